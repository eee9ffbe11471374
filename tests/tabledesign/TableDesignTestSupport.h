#pragma once
// Helpers of the table design tests: field entries in one line, and a design with a few listed
// fields to check entries against.

#include "data/TableDesign.h"
#include "tests/dictionary/DictionaryTestSupport.h"

inline CFieldEntry Entry(const char* name, const char* type, int width, int keyState = 0, int keyKind = -1,
                         int decimals = 0)
{
    CFieldEntry e;
    e.name = name;
    e.display = CString("The ") + name;
    e.type = type;
    e.width = width;
    e.decimals = decimals;
    e.keyState = keyState;
    e.keyKind = keyKind;
    e.key = keyState != 0;
    e.sortOrder = keyState != 0 ? 0 : -1;
    return e;
}

// The list row of a field.
inline int ListRowNamed(CTableDesign& design, const char* name)
{
    for (size_t i = 0; i < design.List().size(); ++i)
        if (design.List()[i][DD_NAME] == name) return static_cast<int>(i);
    ADD_FAILURE() << "no list row " << name;
    return -1;
}

// What the Remove command leaves behind for a field of the stored table: out of the list, its
// rows marked.
inline void RemoveStoredField(CTableDesign& design, const char* name)
{
    int listRow = ListRowNamed(design, name);
    CString number = design.List()[static_cast<size_t>(listRow)][DD_FIELDNUMBER];
    design.List().erase(design.List().begin() + listRow);
    for (size_t i = 1; i < design.FieldRows().size(); ++i)
        if ((*design.FieldRows()[i])[DD_FIELDNUMBER] == number)
            (*design.FieldRows()[i])[DD_FIELDSTATUS] = "MarkedAsDeleted";
}
