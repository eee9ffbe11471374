/*
 * Small helpers for table names, field types and field values, shared by code that works on dBASE
 * tables. The name functions strip or recognise the dictionary ending and replace characters, the
 * type functions translate between column letters and type names, and the rest go through the
 * table library to test, write or scan a table. CanOpenDbfTable borrows the shared library object
 * and restores its setting, while GetHighestFieldValue sets up one of its own.
 */
#include "data/TableFunctions.h"

#include <cstdlib>
#include <cstring>

#include "data/SharedCode4.h"
#include "platform/core/UserPrompt.h"
#include "platform/dbase/TableLibrary.h"

const char* const kAllowedNameChars = "0123456789_ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

namespace {

bool EndsWithNoCase(const CString& text, const char* ending)
{
    int n = static_cast<int>(std::strlen(ending));
    return text.GetLength() >= n && text.Right(n).CompareNoCase(ending) == 0;
}

} // namespace

// The longer ending is tested first: "orders_def.dbf" loses 8 characters and "orders.dbf" loses 4,
// both giving "orders". A name with neither ending comes back unchanged.
CString GetBaseTableName(const char* name)
{
    CString text(name);
    if (EndsWithNoCase(text, ".dbf")) {
        if (EndsWithNoCase(text, "_def.dbf")) return text.Left(text.GetLength() - 8);
        return text.Left(text.GetLength() - 4);
    }
    if (EndsWithNoCase(text, "_def")) return text.Left(text.GetLength() - 4);
    return text;
}

CString GetBaseTableName(const char* name, CUserResult& told)
{
    if (!name || !*name) {
        told.Tell("Unable to locate internal filename for database modification. Severe");
        return CString();
    }
    return GetBaseTableName(name);
}

int IsDictionaryName(const char* name)
{
    CString text(name);
    return EndsWithNoCase(text, "_def") || EndsWithNoCase(text, "_def.dbf") ? 1 : 0;
}

int CanOpenDbfTable(const char* name)
{
    if (!name || !*name) return 0;
    Code4& code = GetSharedCode4();
    int saved = code.errOpen;
    // A table that does not open is an expected answer here, so the library's open error is
    // switched off for the attempt. The old setting must be put back because the object is shared.
    code.errOpen = 0;
    Data4* table = TableOpen(code, name);
    int ok = (table && code.errorCode >= 0) ? 1 : 0;
    if (table) TableClose(table);
    code.errOpen = saved;
    return ok;
}

CString GetTypeNameOfLetter(char letter)
{
    switch (letter) {
    case 'D': return "Date";
    case 'F': return "Currency";
    case 'L': return "Yes/No";
    case 'M': return "Memo";
    case 'N': return "Number";
    default: return "Text";
    }
}

// Several names share a letter, so the way back is not exact: "Autonumber" gives 'N', which
// GetTypeNameOfLetter reads as "Number". An unlisted name gives 0.
char GetTypeLetterOfName(const char* typeName)
{
    static const struct
    {
        const char* name;
        char letter;
    } kLetters[] = {{"Text", 'C'}, {"Memo", 'M'},     {"Number", 'N'}, {"Numeric", 'N'},
                    {"Date", 'D'}, {"Currency", 'F'}, {"Yes/No", 'L'}, {"Autonumber", 'N'}};
    CString name(typeName);
    for (const auto& entry : kLetters)
        if (name.CompareNoCase(entry.name) == 0) return entry.letter;
    return 0;
}

void AssignField4Value(Field4* field, const char* text)
{
    if (!field || !field->isValid()) return;
    // Null text is treated as empty, which writes 0 to a numeric field.
    const char* value = text ? text : "";
    switch (FieldType(field)) {
    case 'C':
    case 'D':
    case 'G': field->assign(value); break;
    case 'F': field->assignDouble(std::atof(value)); break;
    // A logical field holds one character, so "True" is stored as "T"; empty text passes an empty
    // view.
    case 'L': field->assign(std::string_view(value, *value ? 1 : 0)); break;
    case 'M': {
        Field4memo memo(*field);
        memo.assign(value);
        break;
    }
    case 'N': field->assignDouble(std::strtod(value, nullptr)); break;
    default: break;
    }
}

// Returns the next free number, not the highest one: values "9" and "10" give 11, and a table
// without values gives 1. 0 is returned only with a message in told, when the table or field
// cannot be reached.
double GetHighestFieldValue(const char* tableName, const char* fieldName, CUserResult& told)
{
    CString name(tableName);
    if (!EndsWithNoCase(name, ".dbf")) name.Format("%s.dbf", tableName ? tableName : "");
    Code4 code;
    LibraryInit(code, 0, 6200);
    Data4* table = TableOpen(code, name);
    if (!table) {
        told.Tell(LibraryErrorText(code, code.errorCode));
        return 0;
    }
    Field4* field = TableFieldByName(table, fieldName);
    if (!field) {
        told.Tell(LibraryErrorText(code, code.errorCode));
        TableClose(table);
        return 0;
    }
    // Every record is read and its value taken as a number: a text column sorted as text
    // puts "9" after "10", and right-aligned numbers sort before left-aligned ones, so the
    // first and last record of an ordering do not give the highest value. Marked records count
    // too: their numbers are still taken until the table is packed.
    double highest = 0;
    for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1)) {
        CString value(FieldData(field), FieldLength(field));
        value.Trim();
        if (value.IsEmpty()) continue;
        double number = std::strtod(value, nullptr);
        if (number > highest) highest = number;
    }
    TableClose(table);
    return highest + 1;
}

// Replaces every character outside charSet, except that the set "^" alone turns the test round and
// replaces just that character. A replaced first character becomes 'A', whatever the replacement:
// with the allowed name characters, " my item" becomes "Amy_item". Returns 1 when something
// changed.
int ReplaceNameChars(CString& name, const char* replacement, const char* charSet)
{
    const char* set = charSet ? charSet : "";
    char with = (replacement && *replacement) ? *replacement : '_';
    bool inverted = std::strcmp(set, "^") == 0;
    int changed = 0;
    for (int i = 0; i < name.GetLength(); ++i) {
        char ch = name[i];
        // strchr also finds the terminating zero of the set, so a zero character has to be
        // excluded by hand.
        bool inSet = ch != '\0' && std::strchr(set, ch) != nullptr;
        if (inSet == inverted) {
            name.SetAt(i, i == 0 ? 'A' : with);
            changed = 1;
        }
    }
    return changed;
}

void CapitalizeWord(CString& text)
{
    if (text.IsEmpty()) return;
    CString rest = text.Mid(1);
    CString first = text.Left(1);
    text = first.MakeUpper() + rest.MakeLower();
}

CString PadLeft(int width, const char* text)
{
    CString value(text);
    value.Trim();
    // Text already as long as the width is returned whole, never cut: width 5 turns "42" into
    // three spaces and "42".
    if (value.GetLength() < width) value = CString(' ', width - value.GetLength()) + value;
    return value;
}
