#include "data/TableNames.h"

#include <algorithm>

#include "data/TableFunctions.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"

namespace {

bool IsNameChar(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
}

// A letter the table's code page holds but a file name on every system the web may be published
// to does not: it is kept as typed and refused on OK, with the rule, instead of being replaced.
bool IsBeyondAscii(char ch)
{
    return static_cast<unsigned char>(ch) >= 0x80;
}

bool HasCharBeyondAscii(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (IsBeyondAscii(text[i])) return true;
    return false;
}

bool EndsWithNoCase(const CString& text, const char* ending)
{
    CString end(ending);
    return text.GetLength() >= end.GetLength() && text.Right(end.GetLength()).CompareNoCase(end) == 0;
}

} // namespace

bool FilterTableNameChars(CString& name, int* caret)
{
    bool changed = false;
    if (caret) *caret = -1;
    for (int i = 0; i < name.GetLength(); ++i) {
        if (IsNameChar(name[i]) || IsBeyondAscii(name[i])) continue;
        name.SetAt(i, '_');
        changed = true;
        if (caret) *caret = i + 1;
    }
    return changed;
}

TableNameCheck CheckNewTableName(const CString& folder, const CString& name)
{
    TableNameCheck check;
    check.name = name;
    check.name.Trim();
    if (check.name.IsEmpty()) {
        check.result = TableNameCheck::kEmpty;
        check.message = "Please enter table name.";
        return check;
    }
    CString filtered = check.name;
    // A rebuild deletes <table>TempTbl and every table keeps its dictionary as <table>_DEF: a
    // user table of such a name would be destroyed or hidden.
    if (FilterTableNameChars(filtered) || HasCharBeyondAscii(check.name) || IsDictionaryName(check.name) ||
        EndsWithNoCase(check.name, "TempTbl")) {
        check.result = TableNameCheck::kReserved;
        check.message.Format("The table name (%s) can't be used: a table name is made of the letters A to Z, the "
                             "digits 0 to 9 and \"_\", and does not end in \"_DEF\" or \"TempTbl\".\nPlease "
                             "choose another name.",
                             check.name.c_str());
        return check;
    }
    CString path = folder + check.name;
    if (path.GetLength() > kMaxTablePathLength) {
        int keep = check.name.GetLength() - path.GetLength() + kMaxTablePathLength;
        if (keep < 1) {
            check.result = TableNameCheck::kFolderTooLong;
            check.message = "ERROR: Your current Web Site Directory Path exceeds the maximum number of characters "
                            "allowed.\nUnable to save table name.";
        } else {
            check.result = TableNameCheck::kCut;
            check.name = check.name.Left(keep);
            check.message = "Due to ODBC and directory limitations you have reached\nthe maximum number of "
                            "characters for the table name.";
        }
        return check;
    }
    // Any file of the table's name counts, not only one that opens: a damaged table is not
    // replaced by a new one.
    if (CanOpenDbfTable(path) || FileExists(path + ".dbf")) {
        check.result = TableNameCheck::kExists;
        check.message = "The database " + path + " already exists, please choose a different name";
        return check;
    }
    return check;
}

namespace {

CString TableOfFile(const CString& fileName)
{
    if (EndsWithNoCase(fileName, ".dbf"))
        return fileName.Left(fileName.GetLength() - (EndsWithNoCase(fileName, "_def.dbf") ? 8 : 4));
    if (EndsWithNoCase(fileName, "_def")) return fileName.Left(fileName.GetLength() - 4);
    return fileName;
}

} // namespace

CString TableNameFromFile(const CString& fileName, CUserResult& told)
{
    if (fileName.IsEmpty()) {
        told.Tell("Unable to locate internal filename for database modification. Severe");
        return CString();
    }
    return TableOfFile(fileName);
}

std::vector<CString> ListTablesInFolder(const CString& folder)
{
    std::vector<CString> tables;
    for (const CString& file : ListFolder(folder, "*.dbf"))
        if (!EndsWithNoCase(file, "_def.dbf")) tables.push_back(TableOfFile(file));
    std::stable_sort(tables.begin(), tables.end(),
                     [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    return tables;
}

bool FolderHasTables(const CString& folder)
{
    return !ListFolder(folder, "*.dbf").empty();
}
