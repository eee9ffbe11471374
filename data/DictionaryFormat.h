#pragma once
// The data dictionary file <table>_DEF.dbf: its 23 columns, its tag, and how its texts (TYPE,
// KEYTYPE, SORTORDER) turn into the data table's columns and tags.

#include "platform/core/CString.h"

class Field4info;
class Tag4info;

struct DictionaryColumnSpec
{
    const char* name;
    char type;
    int width;
};

// The 23 file columns in their order (every one with 0 decimals).
enum { kDictionaryFileColumns = 23 };
extern const DictionaryColumnSpec kDictionaryColumns[kDictionaryFileColumns];

// The dictionary's own tag: NAME_TAG on NAME over the records not deleted.
extern const char* const kDictionaryTagName;
extern const char* const kNotDeletedFilter;

// The field and tag lists of a new dictionary file.
void AddDictionaryFields(Field4info& fields);
void AddDictionaryTag(Tag4info& tags);

// KEYTYPE: "NoKey"/"0" 0, "PrimaryKey"/"1" 1, "DuplicateNotAllowed"/"2" 2, "DuplicateAllowed"/"3"
// 3 (words in any case, digits exactly); -1 for anything else.
int ParseKeyType(const char* text);
// SORTORDER: 1 for "Descending", "1" or any text whose leading number is 1; else 0.
int ParseSortOrder(const char* text);
// The unique code of a key kind's tag (20, 25, 0), and the kind of a tag's unique code.
int TagUniqueOfKeyType(int keyType);
int KeyTypeOfTagUnique(int unique);
// The tag name of a column: the column name followed by "_TAG".
CString TagNameOfColumn(const char* column);

// The data-table column a dictionary record describes.
struct ColumnLayout
{
    char letter = 'C';
    int width = 0;
    int decimals = 0;
};
ColumnLayout ColumnLayoutOf(const char* typeName, const char* length, const char* decimal);
