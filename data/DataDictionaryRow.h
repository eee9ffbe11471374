#pragma once
// One row of a table's data dictionary: the 23 dictionary columns NAME .. OPTIONDB, then three
// columns of bookkeeping (the column's position in the table when read, its status, its new
// list position).

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/CString.h"

enum DictionaryColumn {
    DD_NAME = 0,
    DD_DESC,
    DD_INTERNAL,
    DD_TYPE,
    DD_LENGTH,
    DD_DECIMAL,
    DD_FORMTYPE,
    DD_FORMLEN,
    DD_FORMHEIGHT,
    DD_OPTION,
    DD_VALUE,
    DD_CHECKED,
    DD_REQUIRED,
    DD_KEYTYPE,
    DD_SORTORDER,
    DD_VALIDTYPE,
    DD_VALIDLOW,
    DD_VALIDHIGH,
    DD_VALIDWIDE,
    DD_VALIDSPEC1,
    DD_VALIDSPEC2,
    DD_VALIDMSG,
    DD_OPTIONDB,
    DD_FIELDNUMBER,
    DD_FIELDSTATUS,
    DD_NEWLOCATION,
    DD_COLUMN_COUNT
};

// The labels of the 26 columns (the header row's texts).
extern const char* const kDictionaryRowLabels[DD_COLUMN_COUNT];

class CDataDictionaryRow
{
public:
    // 26 empty texts, status "NEW".
    CDataDictionaryRow();
    // The texts in column order (missing ones empty, extra ones ignored).
    explicit CDataDictionaryRow(const std::vector<CString>& texts);
    CDataDictionaryRow(const CDataDictionaryRow&) = default;
    CDataDictionaryRow& operator=(const CDataDictionaryRow&) = default;
    virtual ~CDataDictionaryRow() = default;

    // A row of the column labels.
    static std::unique_ptr<CDataDictionaryRow> MakeHeaderRow();

    const CString& GetAt(int column) const { return m_columns[static_cast<size_t>(column)]; }
    void SetAt(int column, const CString& text) { m_columns[static_cast<size_t>(column)] = text; }
    CString& operator[](int column) { return m_columns[static_cast<size_t>(column)]; }
    const CString& operator[](int column) const { return m_columns[static_cast<size_t>(column)]; }

private:
    CString m_columns[DD_COLUMN_COUNT];
};

// The rows of one dictionary: element 0 is the header row, the others the table's columns and
// option records in order.
using CDataDictionaryRowArray = std::vector<std::unique_ptr<CDataDictionaryRow>>;

// A design that may be cancelled works on copies: `edit` gets a copy of every row, and only when
// it answers true do the copies replace the rows (the array itself stays where it is, so a
// dictionary that points at it keeps working). Answers what `edit` answered.
bool EditRowCopies(CDataDictionaryRowArray& rows, const std::function<bool(CDataDictionaryRowArray&)>& edit);

// Field status words. The pieces of the program spell them differently ("Modify" and
// "MODIFIED", "Delete" and "DELETE"), so they are compared through these.
bool IsStatusDelete(const CString& status);
bool IsStatusModify(const CString& status);
// INTERNAL kinds, compared without regard to case.
bool IsOptionRow(const CDataDictionaryRow& row);
bool IsUserRow(const CDataDictionaryRow& row);
