/*
 * Keeps the store's payment, shipping and tax tables as lists of text rows that are edited in
 * memory and written back whole. Load fills the rows and learns which table field each column
 * holds; the code then reaches cells by field number, so the column order may differ between
 * tables. Behind the field columns each row has hidden ones, among them a status that Apply uses
 * to see whether anything changed. Shipping rows are also grouped by name, ordered by bound and
 * ended by a closing row. Load has to succeed before Apply writes.
 */
#include "store/StoreDataLists.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/NumberText.h"
#include "store/StoreTableText.h"

namespace {

const char* const kRead = "Read";
const char* const kNew = "New";
const char* const kModify = "Modify";

} // namespace

CStoreListModel::CStoreListModel(const CString& tablePath, StoreListKind kind) : m_table(tablePath, kind)
{
    // The layout of the shipped tables, until a table is read.
    m_fields = kind == kPaymentList ? std::vector<int>{2, 1} : std::vector<int>{2, 3, 4, 1};
}

// The table's own result is passed on; only kLoaded sets m_loaded. After a failure the earlier
// column layout stays in use and the list is empty.
int CStoreListModel::Load()
{
    m_rows.clear();
    m_changed = 0;
    const int result = m_table.Load(m_rows);
    m_loaded = result == CStoreListTable::kLoaded;
    if (m_loaded) m_fields = m_table.GetColumnFields();
    return result;
}

// With the layout {2, 3, 4, 1}, field 4 is column 2 and field 1 is column 3. A field without a
// column gives -1, which GetField turns into an empty text and SetField ignores.
int CStoreListModel::ColumnOfField(int field) const
{
    for (size_t c = 0; c < m_fields.size(); ++c)
        if (m_fields[c] == field) return static_cast<int>(c);
    return -1;
}

CString CStoreListModel::GetField(int row, int field) const
{
    const int column = ColumnOfField(field);
    if (row < 0 || row >= GetRowCount() || column < 0) return CString();
    return m_rows[size_t(row)][size_t(column)];
}

CString CStoreListModel::GetStatus(int row) const
{
    if (row < 0 || row >= GetRowCount()) return CString();
    return m_rows[size_t(row)][size_t(HiddenColumn(1))];
}

// The row is as wide as the present layout plus three hidden columns, so it fits only rows built
// under that layout. Load clears the list before it changes the layout.
StoreListRow CStoreListModel::NewRow() const
{
    StoreListRow row(m_fields.size() + 3);
    row[size_t(HiddenColumn(0))] = "0";
    row[size_t(HiddenColumn(1))] = kNew;
    row[size_t(HiddenColumn(2))] = "0";
    return row;
}

void CStoreListModel::SetField(StoreListRow& row, int field, const CString& text) const
{
    const int column = ColumnOfField(field);
    if (column >= 0) row[size_t(column)] = text;
}

void CStoreListModel::SetStatus(StoreListRow& row, const char* status) const
{
    row[size_t(HiddenColumn(1))] = status;
}

bool CStoreListModel::DeleteRow(int row)
{
    if (row < 0 || row >= GetRowCount()) return false;
    // A "New" row was never stored, so adding and then deleting it leaves nothing to write. For
    // other rows the flag is the only trace, as their status goes with them.
    if (GetStatus(row) != kNew) m_changed = 1;
    m_rows.erase(m_rows.begin() + row);
    return true;
}

bool CStoreListModel::RowsChanged() const
{
    for (int r = 0; r < GetRowCount(); ++r) {
        const CString status = GetStatus(r);
        if (status.CompareNoCase(kModify) == 0 || status.CompareNoCase(kNew) == 0) return true;
    }
    return false;
}

// The change test comes before the m_loaded test, so an unread list nobody touched returns 0, not
// -1. When writing fails, the flag and the statuses stay, and a later call tries again.
int CStoreListModel::Apply(CUserResult& told)
{
    if (RowsChanged()) m_changed = 1;
    if (!m_changed) return 0;
    // A table that could not be read is not written over with what the page made of nothing.
    if (!m_loaded) return -1;
    // An empty list empties the table: the user removed every row and confirmed it.
    if (!m_table.Write(m_rows, told)) return -1;
    // Only after a successful write, or the edits would no longer count as changes.
    for (StoreListRow& row : m_rows)
        SetStatus(row, kRead);
    m_changed = 0;
    return 1;
}

// ---------------------------------------------------------------------------------------------

CPaymentMethods::CPaymentMethods(const CString& webFolder)
    : CStoreListModel(StoreTablePath(webFolder, kPaymentTable), kPaymentList)
{
}

// An empty name returns no message but leaves `ok` false, so the caller has to look at `ok`, not
// at the text. `modifiedRow` is left out of the search so that a row may keep its name; a number
// that matches no row, such as -1, checks them all.
CString CPaymentMethods::CheckName(const CString& name, int modifiedRow, bool& ok) const
{
    const CString wanted = TrimmedText(name);
    ok = false;
    if (wanted.IsEmpty()) return CString();
    for (int r = 0; r < GetRowCount(); ++r)
        if (r != modifiedRow && GetName(r).CompareNoCase(wanted) == 0)
            return "Duplicate Payment Method Names are not allowed.  Please modify.";
    ok = true;
    return CString();
}

void CPaymentMethods::Add(const CString& name, bool validate)
{
    StoreListRow row = NewRow();
    SetField(row, 2, TrimmedText(name));
    // Counted before the row is pushed: with three rows in the list the new one gets "4".
    SetField(row, 1, DecimalText(GetRowCount() + 1));
    if (HasValidateField()) SetField(row, 3, validate ? "T" : "F");
    m_rows.push_back(std::move(row));
}

void CPaymentMethods::Modify(int row, const CString& name, bool validate)
{
    if (row < 0 || row >= GetRowCount()) return;
    StoreListRow& r = m_rows[size_t(row)];
    SetField(r, 2, TrimmedText(name));
    if (HasValidateField()) SetField(r, 3, validate ? "T" : "F");
    SetStatus(r, kModify);
}

bool CPaymentMethods::RowsChanged() const
{
    // A row count that differs from the table's record count is a change too, even when every
    // status says "Read".
    return GetRowCount() != m_table.GetRecordCount() || CStoreListModel::RowsChanged();
}

// ---------------------------------------------------------------------------------------------

CShippingRates::CShippingRates(const CString& webFolder)
    : CStoreListModel(StoreTablePath(webFolder, kShippingTable), kShippingList)
{
}

// Brings an amount to one form with two decimals, "5" to "5.00", so that bounds can be compared as
// texts in CheckEntry, CheckDelete and EnsureClosingRow. Text that holds no number ends as "0.00";
// UnreadableNumber has to catch it earlier.
CString CShippingRates::Amount(const CString& text)
{
    // Typed with the user's decimal comma or the point; the table's own texts have the point.
    double value = 0;
    if (!ParseUserNumber(text, value)) value = std::atof(TrimmedText(text));
    CString out;
    out.Format("%8.2f", value);
    return TrimmedText(out);
}

// Returns the field number of the first text that is no number, 3 for the bound or 4 for the rate,
// and 0 when both can be read.
int CShippingRates::UnreadableNumber(const Entry& entry, CString& message)
{
    double value = 0;
    if (!ParseUserNumber(entry.lessThan, value)) {
        message = NotANumberMessage("Less Than", TrimmedText(entry.lessThan));
        return 3;
    }
    if (!ParseUserNumber(entry.rate, value)) {
        message = NotANumberMessage("Rate", TrimmedText(entry.rate));
        return 4;
    }
    return 0;
}

bool CShippingRates::IsComplete(const Entry& entry)
{
    return !TrimmedText(entry.lessThan).IsEmpty() && !TrimmedText(entry.rate).IsEmpty() &&
           !TrimmedText(entry.shipBy).IsEmpty();
}

// Group names match without regard to case. A row outside the list has an empty name and so
// matches only an empty `shipBy`.
bool CShippingRates::SameGroup(int row, const CString& shipBy) const
{
    return GetField(row, 2).CompareNoCase(TrimmedText(shipBy)) == 0;
}

CString CShippingRates::CheckEntry(const Entry& entry, int modifiedRow) const
{
    CString unreadable;
    if (UnreadableNumber(entry, unreadable)) return unreadable;
    double bound = 0;
    // The result needs no test, because UnreadableNumber has already read the same text.
    ParseUserNumber(entry.lessThan, bound);
    // Compared as the page stores it: a bound that rounds to 0.00 is no bound.
    const double stored = std::atof(Amount(entry.lessThan));
    // The lower limit is tested on the rounded amount and the upper on the typed one: 0.004 is
    // stored as "0.00" and refused, 0.006 as "0.01" and accepted, while 99999999.991 is refused
    // although it would round down.
    if (!(stored > 0) || bound > 99999999.99) return "Please enter a value in the valid range:\n0.01 to 99999999.99.";
    const CString key = Amount(entry.lessThan);
    for (int r = 0; r < GetRowCount(); ++r)
        if (r != modifiedRow && SameGroup(r, entry.shipBy) && Amount(GetField(r, 3)) == key)
            return "Duplicate 'Less Than' units aren't allowed.\nPlease enter another value for 'Less Than:'.";
    return CString();
}

// Gives the first row of the group with a larger bound, else the place after the group's last row,
// or -1 when the group has no rows. For bounds 10, 50 and 100 at rows 2 to 4, a bound of 20 gives
// row 3. An equal bound goes behind the existing one.
int CShippingRates::InsertPosition(const CString& shipBy, double bound, int skip) const
{
    int position = -1;
    for (int r = 0; r < GetRowCount(); ++r) {
        if (r == skip || !SameGroup(r, shipBy)) continue;
        // Ordered by value: the bounds' texts would put 100000.00 before 20000.00.
        if (bound < std::atof(GetField(r, 3))) return r;
        position = r + 1;
    }
    return position;
}

int CShippingRates::Add(const Entry& entry)
{
    CString name = TrimmedText(entry.shipBy);
    // An existing group's spelling wins over the typed one, so the group keeps one name; Modify
    // compares that name exactly.
    for (int r = 0; r < GetRowCount(); ++r)
        if (SameGroup(r, name)) {
            name = GetField(r, 2);
            break;
        }
    const CString bound = Amount(entry.lessThan);
    int position = InsertPosition(name, std::atof(bound), -1);
    if (position < 0) position = GetRowCount();
    StoreListRow row = NewRow();
    SetField(row, 2, name);
    SetField(row, 3, bound);
    SetField(row, 4, Amount(entry.rate));
    SetField(row, 1, DecimalText(position + 1));
    m_rows.insert(m_rows.begin() + position, std::move(row));
    // A closing row goes in behind the group's last row, after `position`, so the index returned
    // still points to the new row.
    if (bound != kClosingBound) EnsureClosingRow(name);
    return position;
}

// The group name comes from the stored row; entry.shipBy is not used, so a row cannot change
// groups here.
int CShippingRates::Modify(int row, const Entry& entry)
{
    if (row < 0 || row >= GetRowCount()) return -1;
    StoreListRow changed = m_rows[size_t(row)];
    const CString name = GetField(row, 2);
    const CString bound = Amount(entry.lessThan);
    SetField(changed, 3, bound);
    SetField(changed, 4, Amount(entry.rate));
    SetStatus(changed, kModify);
    // The row is taken out first so that its old bound does not affect the search. With 10, 20 and
    // 50, changing 10 to 30 leaves 20 and 50, and the row goes between them. If it was alone in
    // its group, it returns to its old index.
    m_rows.erase(m_rows.begin() + row);
    // A new bound takes its place in the group's order; a rate alone leaves the row where it is.
    int position = InsertPosition(name, std::atof(bound), -1);
    if (position < 0) position = row;
    m_rows.insert(m_rows.begin() + position, std::move(changed));
    // Lowering the closing row's own bound leaves the group without one, so a new one is added
    // here.
    EnsureClosingRow(name);
    for (int r = 0; r < GetRowCount(); ++r)
        if (GetStatus(r) == kModify && GetField(r, 2) == name && GetField(r, 3) == bound) return r;
    return position;
}

// An empty text allows the deletion. The closing row may go only when no row of its group stands
// above it, as the others would lose their upper end.
CString CShippingRates::CheckDelete(int row) const
{
    if (row < 0 || row >= GetRowCount()) return "You must highlight a Shipping Unit before one can be deleted.";
    const CString name = GetField(row, 2);
    int before = 0;
    for (int r = 0; r < row; ++r)
        if (SameGroup(r, name)) ++before;
    if (Amount(GetField(row, 3)) == kClosingBound && before > 0)
        return "This is the last item that can be deleted from\nthis group of 'Ship by' items.\nIf you really want to "
               "delete this item, you must\nfirst delete the others of the same 'Ship by'\nname and then you can "
               "delete this one.";
    return CString();
}

// A row's range begins where the row above ends: after a bound of 10.00 the next row of the group
// starts from "10.00". The first row of a group starts from "0". This relies on a group's rows
// standing together.
CString CShippingRates::StartFrom(int row) const
{
    if (row > 0 && row < GetRowCount() && SameGroup(row - 1, GetField(row, 2))) return GetField(row - 1, 3);
    return "0";
}

// Does nothing when the group already has a closing row. Otherwise the new row follows the group's
// last and takes its rate: after 10.00 at 4.00 and 50.00 at 6.00 it gets 6.00. A name without rows
// gets a closing row at the end of the list with rate "0.00".
void CShippingRates::EnsureClosingRow(const CString& shipBy)
{
    int last = -1;
    CString rate;
    for (int r = 0; r < GetRowCount(); ++r) {
        if (!SameGroup(r, shipBy)) continue;
        if (Amount(GetField(r, 3)) == kClosingBound) return;
        last = r;
        rate = GetField(r, 4);
    }
    const int position = last < 0 ? GetRowCount() : last + 1;
    StoreListRow row = NewRow();
    SetField(row, 2, last < 0 ? TrimmedText(shipBy) : GetField(last, 2));
    SetField(row, 3, kClosingBound);
    SetField(row, 4, last < 0 ? CString("0.00") : Amount(rate));
    SetField(row, 1, DecimalText(position + 1));
    m_rows.insert(m_rows.begin() + position, std::move(row));
}

// ---------------------------------------------------------------------------------------------

CTaxRates::CTaxRates(const CString& webFolder) : CStoreListModel(StoreTablePath(webFolder, kTaxTable), kTaxList) {}

CString CTaxRates::CheckRate(double rate)
{
    // The negated comparison also refuses a rate that is not a number; 0 and 100 themselves are
    // allowed.
    if (!(rate >= 0.0) || rate > 100.0) return "Valid Tax/VAT/GST Rate is from 0.00% to 100.00%";
    return CString();
}

bool CTaxRates::CanConfirm(const Entry& entry)
{
    return CheckRate(entry.rate).IsEmpty() && !TrimmedText(entry.area).IsEmpty();
}

// An empty kind counts as a state, and GetEntry shows whatever fails this test as "Zipcode".
bool CTaxRates::IsStateKind(const CString& kind)
{
    // The page stores the kind as "STATE": a stored row opens in the mode it was written in.
    const CString k = TrimmedText(kind);
    return k.IsEmpty() || k.CompareNoCase("STATE/PROVINCE/COUNTY") == 0 || k.CompareNoCase("STATE") == 0;
}

CString CTaxRates::RateText(double rate)
{
    CString text;
    // The dialog keeps the rate as a single-precision number, as the page always did.
    text.Format("%3.4f", static_cast<double>(static_cast<float>(rate)));
    return text;
}

// Fills only the fields the user enters; the row's number and status are left to Add and Modify.
void CTaxRates::SetEntry(StoreListRow& row, const Entry& entry) const
{
    CString kind = TrimmedText(entry.kind), area = TrimmedText(entry.area);
    kind.MakeUpper();
    area.MakeUpper();
    SetField(row, 2, kind);
    SetField(row, 3, area);
    SetField(row, 4, RateText(entry.rate));
}

void CTaxRates::Add(const Entry& entry)
{
    StoreListRow row = NewRow();
    SetEntry(row, entry);
    SetField(row, 1, DecimalText(GetRowCount() + 1));
    m_rows.push_back(std::move(row));
}

void CTaxRates::Modify(int row, const Entry& entry)
{
    if (row < 0 || row >= GetRowCount()) return;
    StoreListRow& r = m_rows[size_t(row)];
    SetEntry(r, entry);
    SetStatus(r, kModify);
}

// For a row outside the list the fields read as empty, which gives kind "State", no area and rate
// 0.
CTaxRates::Entry CTaxRates::GetEntry(int row) const
{
    Entry entry;
    entry.kind = IsStateKind(GetField(row, 2)) ? "State" : "Zipcode";
    entry.area = GetField(row, 3);
    entry.rate = std::atof(GetField(row, 4));
    return entry;
}
