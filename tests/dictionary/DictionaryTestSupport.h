#pragma once
// Helpers of the data dictionary tests: rows made from a few columns, tables read back through
// the engine and through python3-dbfread.

#include <string>
#include <vector>

#include "data/DataDictionary.h"
#include "platform/core/File.h"
#include "platform/dbase/TableLibrary.h"
#include "tests/support/TestSupport.h"

struct RowSpec
{
    const char* name;
    const char* type;
    const char* length;
    const char* keyType = "";
    const char* sortOrder = "";
    const char* internal = "User";
};

inline std::vector<CString> RowTexts(const RowSpec& spec, const char* status = "NEW", const char* fieldNumber = "0")
{
    std::vector<CString> texts(DD_COLUMN_COUNT);
    texts[DD_NAME] = spec.name;
    texts[DD_DESC] = CString("The ") + spec.name;
    texts[DD_INTERNAL] = spec.internal;
    texts[DD_TYPE] = spec.type;
    texts[DD_LENGTH] = spec.length;
    texts[DD_KEYTYPE] = spec.keyType;
    texts[DD_SORTORDER] = spec.sortOrder;
    texts[DD_FIELDNUMBER] = fieldNumber;
    texts[DD_FIELDSTATUS] = status;
    texts[DD_NEWLOCATION] = "0";
    return texts;
}

// Creates a table and its dictionary from row specs; the rows stay in `rows`.
inline void CreateTableWithDictionary(CDataDictionaryRowArray& rows, const CString& table,
                                      const std::vector<RowSpec>& specs)
{
    CDataDictionary dictionary(&rows, table);
    for (const RowSpec& spec : specs)
        dictionary.AddRow(RowTexts(spec));
    ASSERT_EQ(dictionary.CreateDataTable(table), 0);
    ASSERT_EQ(dictionary.CreateDictionaryFile(table), 0);
}

inline std::string Trim(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    return s.substr(i);
}

// Appends one record; values in field order (memo fields get their text).
inline int AppendValues(Data4* t, const std::vector<std::string>& values)
{
    TableAppendStart(t, 0);
    TableBlank(t);
    for (size_t i = 0; i < values.size(); ++i) {
        Field4* f = TableField(t, static_cast<int>(i) + 1);
        if (FieldType(f) == 'M')
            Field4memo(*f).assign(values[i]);
        else
            f->assign(values[i]);
    }
    return TableAppend(t);
}

// Runs a script with Debian's interpreter (where python3-dbfread lives) and gives its output.
inline std::string RunPython(const CString& folder, const std::string& script)
{
    CString file = folder + "script.py";
    WriteWholeFile(file, script);
    std::string out;
    int rc = RunCommand("/usr/bin/python3 " + std::string(file.str()) + " 2>&1", &out);
    EXPECT_EQ(rc, 0) << out;
    return out;
}

// One line per record as python3-dbfread reads it: "field=value|..." (deleted records left out),
// after a first line with the field definitions "NAME:T:len:dec ...".
inline std::string DbfreadDump(const CString& folder, const CString& dbf)
{
    return RunPython(
        folder, "import dbfread\n"
                "t = dbfread.DBF('" +
                    std::string(dbf.str()) +
                    "', encoding='cp1252', char_decode_errors='strict')\n"
                    "print(' '.join('%s:%s:%d:%d' % (f.name, f.type, f.length, f.decimal_count) for f in t.fields))\n"
                    "for r in t:\n"
                    "    print('|'.join('%s=%r' % (k, v) for k, v in r.items()))\n");
}
