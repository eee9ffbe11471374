// tw-import: imports one table of an ODBC data source into a web's table without a window, as
// the data-import wizard's last page does, and prints how many records it wrote.
//   tw-import --connect "ODBC CONNECT STRING" --table SOURCE --web WEBFOLDER --into TARGET
// A target table that does not exist yet is created with its dictionary from the source's
// columns, as Define Data's Import Table does (long or odd column names are shortened); the
// columns then go to the fields made for them. An existing table takes each column into the
// field of the same name. On failure the message is printed and the exit status is 1.

#include <cstdio>
#include <cstring>
#include <string>

#include "data/ImportCatalog.h"
#include "data/DataImportRun.h"
#include "data/TableDesign.h"
#include "data/TableFunctions.h"
#include "data/SharedCode4.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "platform/dbase/TableLibrary.h"

namespace {

std::string g_messages;

void RecordMessage(const CString& text)
{
    if (!g_messages.empty()) g_messages += "\n";
    g_messages += text.str();
}

void RecordNotices(const CUserResult& result)
{
    for (const CString& text : result.Texts())
        RecordMessage(text);
}

// Nobody to ask: long texts are cut, and any other decision keeps its cautious answer.
class CToolRequests final : public CUserRequests
{
public:
    void Decide(CUserRequest& request) override
    {
        if (auto* longer = dynamic_cast<CLongerColumnRequest*>(&request)) longer->answer = LongerColumn::Cut;
        for (const CUserNotice& notice : request.toldBefore)
            RecordMessage(notice.Text());
    }
};

int Usage()
{
    std::fprintf(stderr, "usage: tw-import --connect \"ODBC CONNECT STRING\" --table SOURCE --web WEBFOLDER "
                         "--into TARGET\n");
    return 2;
}

int Fail(const std::string& text)
{
    std::fprintf(stderr, "tw-import: %s\n", text.c_str());
    if (!g_messages.empty()) std::fprintf(stderr, "%s\n", g_messages.c_str());
    return 1;
}

// A field name from a column name: the allowed characters, at most 10, not taken yet.
bool AutoFieldName(CString& name, std::vector<CString>& taken)
{
    CString base = name;
    base.Trim();
    if (base.IsEmpty()) base = "FIELD";
    ReplaceNameChars(base, "_", kAllowedNameChars);
    base = base.Left(10);
    base.MakeUpper();
    CString candidate = base;
    for (int n = 1; n < 1000; ++n) {
        bool used = false;
        for (const CString& t : taken)
            if (t.CompareNoCase(candidate) == 0) used = true;
        if (!used) break;
        CString suffix;
        suffix.Format("%d", n);
        candidate = base.Left(10 - suffix.GetLength()) + suffix;
    }
    taken.push_back(candidate);
    name = candidate;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    CString connect, source, web, target;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--connect") == 0)
            connect = argv[i + 1];
        else if (std::strcmp(argv[i], "--table") == 0)
            source = argv[i + 1];
        else if (std::strcmp(argv[i], "--web") == 0)
            web = argv[i + 1];
        else if (std::strcmp(argv[i], "--into") == 0)
            target = argv[i + 1];
        else
            return Usage();
    }
    if (argc % 2 == 0 || connect.IsEmpty() || source.IsEmpty() || web.IsEmpty() || target.IsEmpty()) return Usage();
    CToolRequests requests;
    LibraryInit(GetSharedCode4());
    const CString dataFolder = AddTrailingSlash(PathFromFs(web.c_str())) + "db/";
    if (!FolderExists(dataFolder)) return Fail("no data folder " + dataFolder.str());

    CDatabase database;
    std::vector<CString> connections;
    try {
        database.OpenEx(CTableList::ConnectStringOf(connect));
        CColumns columns(&database);
        columns.m_strTableNameParam = source;
        columns.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly);
        if (columns.IsEOF()) return Fail("the source has no table " + source.str());
        if (!CanOpenDbfTable(dataFolder + target)) {
            CTableDesign design(dataFolder, CTableDesign::kImport, requests);
            RecordNotices(design.OpenOwnDictionary(CString()));
            CFldContent content(source, &database);
            std::vector<CString> taken;
            if (!design.LoadOdbcColumns(columns, &content,
                                        [&taken](CString& name) { return AutoFieldName(name, taken); }))
                return Fail("the source's columns could not be taken");
            const CUserResult created = design.OnOK(target);
            RecordNotices(created);
            if (!created.ok())
                return Fail("the table " + target.str() + " could not be created: " + GetSharedCode4().lastDetail());
            for (const CString& column : content.m_columnNames) {
                CString line;
                line.Format("%s <==> %s", column.c_str(), content.m_companions[column].c_str());
                connections.push_back(line);
            }
        } else {
            std::vector<CString> sourceColumns, fields;
            for (columns.MoveFirst(); !columns.IsEOF(); columns.MoveNext())
                sourceColumns.push_back(columns.m_strColumnName);
            Data4* table = TableOpen(GetSharedCode4(), dataFolder + target);
            for (int f = 1; table && f <= TableFieldCount(table); ++f)
                fields.push_back(CString(FieldName(TableField(table, f))).Trim());
            if (table) TableClose(table);
            connections = MapExactFields(sourceColumns, fields);
        }
    } catch (const CDBException& e) {
        return Fail(e.m_strError.str());
    }
    database.Close();

    g_messages.clear();
    CDataImportRun run(dataFolder, requests);
    const CUserResult imported =
        run.ImportData(CString(), source, CTableList::ConnectStringOf(connect), target, connections);
    RecordNotices(imported);
    if (!imported.ok()) return Fail("nothing was imported");
    std::printf("%ld\n", run.GetRecordsWritten());
    std::fflush(stdout);
    if (!g_messages.empty()) std::fprintf(stderr, "%s\n", g_messages.c_str());
    return 0;
}
