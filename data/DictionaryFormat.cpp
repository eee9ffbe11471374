/*
 * Holds the column list of the dictionary file and turns a record's texts into what a data table
 * is built from. AddDictionaryFields and AddDictionaryTag fill the lists for a new dictionary
 * file. A key text goes through ParseKeyType to TagUniqueOfKeyType, and KeyTypeOfTagUnique leads
 * back from a tag's code.
 */
#include "data/DictionaryFormat.h"

#include <cstdlib>
#include <cstring>

#include "data/TableFunctions.h"
#include "platform/dbase/DbaseCodes.h"
#include "platform/dbase/Field4info.h"
#include "platform/dbase/Tag4info.h"

// AddDictionaryFields adds the columns in this order, so moving an entry moves the column in new
// files.
const DictionaryColumnSpec kDictionaryColumns[kDictionaryFileColumns] = {
    {"NAME", 'C', 10},       {"DESC", 'C', 254},     {"INTERNAL", 'C', 10},  {"TYPE", 'C', 80},
    {"LENGTH", 'N', 20},     {"DECIMAL", 'N', 2},    {"FORMTYPE", 'C', 10},  {"FORMLEN", 'N', 20},
    {"FORMHEIGHT", 'N', 20}, {"OPTION", 'C', 80},    {"VALUE", 'C', 254},    {"CHECKED", 'L', 1},
    {"REQUIRED", 'L', 1},    {"KEYTYPE", 'C', 20},   {"SORTORDER", 'C', 20}, {"VALIDTYPE", 'C', 80},
    {"VALIDLOW", 'C', 80},   {"VALIDHIGH", 'C', 80}, {"VALIDWIDE", 'C', 80}, {"VALIDSPEC1", 'C', 80},
    {"VALIDSPEC2", 'C', 80}, {"VALIDMSG", 'C', 80},  {"OPTIONDB", 'C', 80},
};

const char* const kDictionaryTagName = "NAME_TAG";
const char* const kNotDeletedFilter = ".NOT. DELETED()";

void AddDictionaryFields(Field4info& fields)
{
    for (const auto& column : kDictionaryColumns)
        fields.add(column.name, column.type, column.width, 0);
}

void AddDictionaryTag(Tag4info& tags)
{
    // The option records of a list column carry that column's NAME, so the tag must allow
    // duplicate keys: a unique tag refused every option record.
    tags.add(kDictionaryTagName, "NAME", kNotDeletedFilter, 0, 0);
}

int ParseKeyType(const char* text)
{
    static const char* const kWords[] = {"NoKey", "PrimaryKey", "DuplicateNotAllowed", "DuplicateAllowed"};
    static const char* const kDigits[] = {"0", "1", "2", "3"};
    // The text is not trimmed: "1" gives 1, but "1 " matches neither list and gives -1.
    CString value(text);
    for (int i = 0; i < 4; ++i)
        if (value.CompareNoCase(kWords[i]) == 0 || value == kDigits[i]) return i;
    return -1;
}

int ParseSortOrder(const char* text)
{
    CString value(text);
    if (value.CompareNoCase("Descending") == 0 || value == "1") return 1;
    if (value.CompareNoCase("Ascending") == 0 || value == "0") return 0;
    // Catches numbers with other text around them: " 1" and "1x" give 1, while "2", "x" and an
    // empty text give 0.
    return std::atoi(value) == 1 ? 1 : 0;
}

int TagUniqueOfKeyType(int keyType)
{
    switch (keyType) {
    case 1: return r4unique;
    case 2: return r4uniqueContinue;
    default: return 0;
    }
}

int KeyTypeOfTagUnique(int unique)
{
    switch (unique) {
    case r4unique: return 1;
    case r4uniqueContinue: return 2;
    // Kinds 0 and 3 both become code 0, so a kind 0 that went through a tag comes back as 3.
    default: return 3;
    }
}

CString TagNameOfColumn(const char* column)
{
    return CString(column) + "_TAG";
}

ColumnLayout ColumnLayoutOf(const char* typeName, const char* length, const char* decimal)
{
    CString type(typeName);
    ColumnLayout layout;
    // A length that does not start with a number gives width 0; the caller gets no error.
    layout.width = std::atoi(CString(length));
    if (type.CompareNoCase("Numeric") == 0 || type.CompareNoCase("Number") == 0) {
        layout.letter = 'N';
        layout.decimals = std::atoi(CString(decimal));
    } else if (type.CompareNoCase("Currency") == 0) {
        layout.letter = 'N';
        // The decimal text is ignored for this type.
        layout.decimals = 2;
    } else {
        char letter = GetTypeLetterOfName(type);
        // Dates are kept as YYYYMMDD text; every unknown type is text as well.
        layout.letter = (letter == 0 || letter == 'D') ? 'C' : letter;
    }
    return layout;
}
