#pragma once
// The payment-method, shipping-rate and tax-rate tables as their pages list them: one row per
// record with the fields in the page's column order, then the hidden columns "Field Number"
// (record number), "Field Status" ("Read", "New", "Modify") and "Field Position". The page edits
// the rows; writing puts the table's records back from them in list order.

#include <vector>

#include "platform/core/CString.h"

class Data4;
struct CUserResult;

enum StoreListKind { kPaymentList, kShippingList, kTaxList };

using StoreListRow = std::vector<CString>;

class CStoreListTable
{
public:
    // Load results.
    enum { kLoaded = 1, kCannotOpen = 0, kBadFieldCount = -1 };

    CStoreListTable(const CString& tablePath, StoreListKind kind);

    // Reads the table's records into rows (and the column headers and map). A payment table
    // must have 2 or 3 fields; its VALIDATE value "T", "Y" or "1" reads as "T", anything else as
    // "F".
    int Load(std::vector<StoreListRow>& rows);

    // Replaces the table's records by the rows, in list order (an empty list empties the table).
    // The records are written to a side table first, which then takes the table's place, so a
    // failure half-way leaves the old records as they were (see data/TableRewrite.h). Append
    // failures are notices (61484, 61483) added to `told`. 1 when written.
    int Write(const std::vector<StoreListRow>& rows, CUserResult& told);

    const std::vector<CString>& GetHeaders() const { return m_headers; }
    // The field number of each field column, in column order (the hidden columns follow).
    const std::vector<int>& GetColumnFields() const { return m_columnFields; }
    int GetFieldColumnCount() const { return static_cast<int>(m_columnFields.size()); }
    int HasValidateField() const { return m_hasValidate; }
    long GetRecordCount() const { return m_recordCount; }
    int GetFieldCount() const { return m_fieldCount; }
    const CString& GetPath() const { return m_path; }

private:
    void SetColumns(Data4* table);

    CString m_path;
    StoreListKind m_kind;
    std::vector<CString> m_headers;
    std::vector<int> m_columnFields;
    int m_hasValidate = 0;
    long m_recordCount = 0;
    int m_fieldCount = 0;
};
