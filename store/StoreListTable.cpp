/*
 * Moves the records of a store list table into rows of text and back. Load takes the counts, has
 * SetColumns work out which field each column shows, then walks the live records; Write opens the
 * table again for fresh counts and fills the replacement from the rows. Both go by m_columnFields,
 * so a value returns to the field it was read from. The table is open only during a call, and the
 * outcome comes back as a result code.
 */
#include "store/StoreListTable.h"

#include <cstdlib>

#include "data/SharedCode4.h"
#include "data/TableFiles.h"
#include "data/TableFunctions.h"
#include "data/TableRewrite.h"
#include "platform/core/Paths.h"
#include "platform/dbase/TableLibrary.h"
#include "store/StoreTableText.h"

namespace {

const char* const kHiddenColumns[] = {"Field Number", "Field Status", "Field Position"};

CString Trimmed(const Field4* field)
{
    return FieldTextTrimmed(field);
}

bool IsValidateOn(const CString& text)
{
    return text == "T" || text == "Y" || text == "1";
}

} // namespace

CStoreListTable::CStoreListTable(const CString& tablePath, StoreListKind kind) : m_path(tablePath), m_kind(kind) {}

// Needs an open table and m_fieldCount already set, since some headers are the table's own field
// names. A payment table of 3 fields gives the column order 2, 1, 3; a shipping table of 4 gives
// 2, 3, 4, 1, with field 1 last.
void CStoreListTable::SetColumns(Data4* table)
{
    m_headers.clear();
    m_columnFields.clear();
    m_hasValidate = 0;
    auto fieldName = [&](int number) {
        CString name(FieldName(TableField(table, number)));
        name.Trim();
        return name;
    };
    if (m_kind == kPaymentList) {
        m_columnFields = {2, 1};
        m_headers.push_back("Credit Card Name");
        m_headers.push_back(fieldName(1));
        if (m_fieldCount == 3) {
            m_columnFields.push_back(3);
            m_headers.push_back(fieldName(3));
            m_hasValidate = 1;
        }
    } else {
        static const char* const kShipping[] = {"Ship by", "Less Than", "Rate"};
        static const char* const kTax[] = {"Tax/VAT/GST Area", "Tax/VAT/GST Value", "Tax/VAT/GST Rate"};
        const char* const* captions = m_kind == kShippingList ? kShipping : kTax;
        for (int f = 2; f <= m_fieldCount; ++f) {
            m_columnFields.push_back(f);
            // Field 2 takes captions[0] and field 4 takes captions[2]; a fifth field would run
            // past the array, so it shows its own name.
            if (f <= 4)
                m_headers.push_back(captions[f - 2]);
            else
                m_headers.push_back(fieldName(f));
        }
        if (m_fieldCount >= 1) {
            m_columnFields.push_back(1);
            m_headers.push_back(fieldName(1));
        }
    }
    for (const char* hidden : kHiddenColumns)
        m_headers.push_back(hidden);
}

int CStoreListTable::Load(std::vector<StoreListRow>& rows)
{
    rows.clear();
    if (!CanOpenDbfTable(m_path)) return kCannotOpen;
    Data4* table = TableOpen(GetSharedCode4(), m_path);
    if (!table) return kCannotOpen;
    m_recordCount = TableRecordCount(table);
    m_fieldCount = TableFieldCount(table);
    if (m_kind == kPaymentList && m_fieldCount != 2 && m_fieldCount != 3) {
        TableClose(table);
        return kBadFieldCount;
    }
    SetColumns(table);
    long n = 0;
    // The count n includes deleted records, so the walk stops after m_recordCount steps even when
    // no end of table is reported.
    for (int rc = TableTop(table); rc == 0 && !TableEof(table) && n < m_recordCount; rc = TableSkip(table, 1), ++n) {
        // A deleted record is gone for the user: listing it would write it back as live.
        if (TableIsDeleted(table)) continue;
        StoreListRow row;
        for (int field : m_columnFields) {
            CString text = Trimmed(TableField(table, field));
            // A stored "Y" or "1" becomes "T" here, and Write later puts that "T" in the table.
            if (m_kind == kPaymentList && field == 3)
                row.push_back(CString(IsValidateOn(text) ? 'T' : 'F'));
            else
                row.push_back(text);
        }
        // Record 7 of a payment table holding "1", "Check", "Y" ends up as the row "Check", "1",
        // "T", "7", "Read", "0".
        CString recno;
        recno.Format("%ld", TableRecordNumber(table));
        row.push_back(recno);
        row.push_back("Read");
        row.push_back("0");
        rows.push_back(std::move(row));
    }
    TableClose(table);
    return kLoaded;
}

int CStoreListTable::Write(const std::vector<StoreListRow>& rows, CUserResult& told)
{
    if (!CanOpenDbfTable(m_path)) return 0;
    Data4* existing = TableOpen(GetSharedCode4(), m_path);
    if (!existing) return 0;
    m_recordCount = TableRecordCount(existing);
    m_fieldCount = TableFieldCount(existing);
    // Without an earlier successful Load there is no column map yet; an existing one is kept,
    // because the rows were built in its order.
    if (m_columnFields.empty()) SetColumns(existing);
    TableClose(existing);

    long written = 0;
    const bool replaced = RewriteTableRecords(m_path, [&](Data4* table) {
        bool complete = true;
        for (const StoreListRow& row : rows) {
            TableAppendStart(table, 0);
            TableBlank(table);
            // The hidden columns lie beyond m_columnFields, so the loop ends before them and they
            // do not reach the table.
            for (size_t c = 0; c < m_columnFields.size() && c < row.size(); ++c) {
                Field4* field = TableField(table, m_columnFields[c]);
                // A number too wide for its column would be stored blank: that row is not
                // written as it stands, so the table keeps its old records.
                char type = FieldType(field);
                if (type == 'N' || type == 'F') {
                    CString text = row[c];
                    text.Trim();
                    if (!text.IsEmpty() && field->assignDouble(std::strtod(text, nullptr)) < 0) complete = false;
                } else {
                    AssignField4Value(field, row[c]);
                }
            }
            int rc = AppendStoreRecord(table, told);
            if (rc != 0 && rc != r4eof) complete = false;
        }
        written = TableRecordCount(table);
        // A short count refuses the replacement too: 5 rows that leave 4 records give false, and
        // Write returns 0.
        return complete && written == static_cast<long>(rows.size());
    });
    if (!replaced) return 0;
    m_recordCount = written;
    return 1;
}
