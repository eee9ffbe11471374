/*
 * Holds one product's options as editable rows and carries the edits back to the option table.
 * Load fills two lists: the live records of all products, from which Copy takes its texts, and the
 * rows whose id equals this product's. Update and Copy only change rows and their status, and Done
 * writes them. Deleting is different: a row that has a record is marked deleted in the table at
 * once, and Done packs the table later. DeleteRecord and Done refuse to work until Load has
 * succeeded.
 */
#include "store/ProductOptionRecords.h"

#include <cstdlib>

#include "data/SharedCode4.h"
#include "data/TableFunctions.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "platform/dbase/TableLibrary.h"
#include "store/StoreTableText.h"

namespace {

CString FieldNameOf(Data4* table, int number)
{
    CString name(FieldName(TableField(table, number)));
    name.Trim();
    return name;
}

} // namespace

CProductOptionRecords::CProductOptionRecords(const CString& webFolder, const CString& productId)
    : m_path(StoreTablePath(webFolder, kProdOptTable)), m_productId(productId)
{
    // Load trims the stored ids on the right too; without the same trim here, an id passed with
    // trailing blanks would match no record.
    m_productId.TrimRight();
}

int CProductOptionRecords::Load(CUserResult& told)
{
    // Both lists and the flag are reset before the table is opened, so after a failed load no old
    // rows remain and Done returns -1.
    m_rows.clear();
    m_all.clear();
    m_loaded = 0;
    Data4* table = CanOpenDbfTable(m_path) ? TableOpen(GetSharedCode4(), m_path) : nullptr;
    if (!table || TableFieldCount(table) < 3) {
        if (table) TableClose(table);
        CString text;
        text.Format("Unable to open option file:\n(%s)", m_path.str().c_str());
        told.Tell(text);
        return 0;
    }
    m_nameLabel = FieldNameOf(table, 2);
    m_optionLabel = FieldNameOf(table, 3);
    for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1)) {
        if (TableIsDeleted(table)) continue;
        // The id as stored, trailing blanks removed: blanks before it make another id.
        const CString id = FieldTextRight(TableField(table, 1));
        const CString name = FieldTextRight(TableField(table, 2));
        const CString option = FieldTextRight(TableField(table, 3));
        m_all.push_back({id, name, option});
        if (id == m_productId) {
            CString recno;
            recno.Format("%ld", TableRecordNumber(table));
            m_rows.push_back({name, option, id, recno, "Read"});
        }
    }
    TableClose(table);
    m_loaded = 1;
    return 1;
}

CString CProductOptionRecords::Update(int row, const CString& name, const CString& option, int& index)
{
    index = -1;
    const CString n = TrimmedText(name), o = TrimmedText(option);
    if (n.IsEmpty() || o.IsEmpty()) return LoadResString(25);
    // A row outside the list, such as -1, means a new option. It gets record number "0" because it
    // has no record yet, and `index` tells the caller where it landed.
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        m_rows.push_back({n, o, m_productId, "0", "New"});
        index = static_cast<int>(m_rows.size()) - 1;
        return CString();
    }
    ProdOptRow& r = m_rows[size_t(row)];
    r[kName] = n;
    r[kOption] = o;
    // A "New" row keeps its status when edited, so Done appends it with the latest text instead of
    // looking for a record it does not have.
    if (r[kStatus] == "Read" || r[kStatus] == "Update") r[kStatus] = "Update";
    index = row;
    return CString();
}

bool CProductOptionRecords::DeleteRecord(long recno)
{
    if (recno < 1 || !m_loaded) return false;
    Data4* table = TableOpen(GetSharedCode4(), m_path);
    if (!table) return false;
    bool done = false;
    if (recno <= TableRecordCount(table) && TableGo(table, recno) == 0) {
        // This only marks the record, and Load skips marked records; the space is reclaimed when
        // Done sees m_deleted and packs.
        TableDelete(table);
        done = TableFlush(table) >= 0;
    }
    TableClose(table);
    if (done) m_deleted = true;
    return done;
}

void CProductOptionRecords::Delete(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    // "New" rows carry "0" or "-1" as their record number and exist only in the list, so the table
    // is left alone for them.
    if (m_rows[size_t(row)][kStatus] != "New") DeleteRecord(std::atol(m_rows[size_t(row)][kRecordNumber]));
    m_rows.erase(m_rows.begin() + row);
}

int CProductOptionRecords::Copy(const std::vector<int>& allRows)
{
    int copied = 0;
    for (int a : allRows) {
        if (a < 0 || a >= static_cast<int>(m_all.size())) continue;
        // Entries of m_all are id, name, option. The source id is dropped for this product's own,
        // so the copy becomes a separate record when Done appends it.
        m_rows.push_back({m_all[size_t(a)][1], m_all[size_t(a)][2], m_productId, "-1", "New"});
        ++copied;
    }
    return copied;
}

int CProductOptionRecords::RemoveDuplicates()
{
    int removed = 0;
    for (size_t i = 0; i < m_rows.size(); ++i)
        for (size_t j = i + 1; j < m_rows.size();) {
            // The first of equal rows stays. After a removal j is not advanced, because the next
            // row has moved into its place: with Size/S, size/s, Size/M, row 1 goes, Size/M
            // becomes row 1 and is compared next, and the result is 1.
            if (m_rows[j][kName].CompareNoCase(m_rows[i][kName]) == 0 &&
                m_rows[j][kOption].CompareNoCase(m_rows[i][kOption]) == 0) {
                Delete(static_cast<int>(j));
                ++removed;
            } else {
                ++j;
            }
        }
    return removed;
}

int CProductOptionRecords::Done(CUserResult& told)
{
    if (!m_loaded) return -1;
    Data4* table = TableOpen(GetSharedCode4(), m_path);
    if (!table) return -1;
    bool appended = false;
    for (ProdOptRow& row : m_rows) {
        if (row[kStatus] == "Update") {
            // The owner is compared only once the record has been reached, since || stops at the
            // first failure. A row passed over here keeps its "Update" status.
            const long recno = std::atol(row[kRecordNumber]);
            // Only a record that still holds this product's option is written over.
            if (GoStoreRecordForUpdate(table, recno, told) != 0 || FieldTextRight(TableField(table, 1)) != m_productId)
                continue;
            AssignField4Value(TableField(table, 2), row[kName]);
            AssignField4Value(TableField(table, 3), row[kOption]);
        } else if (row[kStatus] == "New") {
            TableAppendStart(table, 0);
            TableBlank(table);
            AssignField4Value(TableField(table, 1), m_productId);
            AssignField4Value(TableField(table, 2), row[kName]);
            AssignField4Value(TableField(table, 3), row[kOption]);
            if (AppendStoreRecord(table, told) == 0) appended = true;
        }
        row[kStatus] = "Read";
    }
    if (TableFlush(table) < 0 && appended) told.TellString(61543, NoticeKind::Information);
    // Packing has to follow the loop: it renumbers records, and the loop finds them by the numbers
    // Load stored. If record 3 is removed, the former record 5 becomes 4.
    if (m_deleted) {
        TableTop(table);
        PackStoreTable(table, told);
        m_deleted = false;
    }
    TableClose(table);
    return 1;
}
