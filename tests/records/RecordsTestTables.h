#pragma once
// Tables and dictionaries made for the record editor's tests.

#include <map>
#include <string>
#include <vector>

#include "data/DictionaryFormat.h"
#include "platform/dbase/TableLibrary.h"
#include "tests/dictionary/DictionaryTestSupport.h"

struct ColumnSpec
{
    const char* name;
    char type;
    int width;
    int decimals = 0;
};

// Creates a table (with a unique tag on `uniqueColumn` when given) and closes it.
inline void MakeTable(const CString& path, const std::vector<ColumnSpec>& columns,
                      const std::vector<std::vector<std::string>>& rows = {}, const char* uniqueColumn = nullptr)
{
    Code4 code;
    Field4info fields(code);
    for (const ColumnSpec& c : columns)
        fields.add(c.name, c.type, c.width, c.decimals);
    Tag4info tags(code);
    if (uniqueColumn) tags.add((std::string(uniqueColumn) + "_TAG").c_str(), uniqueColumn, nullptr, r4unique);
    Data4* t = TableCreate(code, path, fields, uniqueColumn ? &tags : nullptr);
    ASSERT_NE(t, nullptr) << LibraryErrorText(code, code.errorCode).c_str();
    for (const auto& row : rows)
        ASSERT_EQ(AppendValues(t, row), 0);
    TableClose(t);
}

// Creates a dictionary file beside a table: one record per map of column name to text.
inline void MakeDictionary(const CString& path, const std::vector<std::map<std::string, std::string>>& rows)
{
    Code4 code;
    Field4info fields(code);
    AddDictionaryFields(fields);
    Data4* t = TableCreate(code, path, fields);
    ASSERT_NE(t, nullptr);
    for (const auto& row : rows) {
        TableAppendStart(t, 0);
        TableBlank(t);
        for (const auto& [column, text] : row)
            ASSERT_EQ(TableFieldByName(t, column.c_str())->assign(text), 0) << column;
        ASSERT_EQ(TableAppend(t), 0);
    }
    TableClose(t);
}
