#pragma once
// The rules of the store's three list pages (payment methods, shipping rates, tax rates) without
// windows: the rows a page lists, what its dialogs accept, and what its OK writes. A page's
// window shows the rows and the messages these give; it keeps no rule of its own.
//
// Rows hold the table's fields in the page's column order, then "Field Number" (record number,
// "0" for a new row), "Field Status" ("Read", "New", "Modify") and "Field Position".

#include <vector>

#include "platform/core/CString.h"
#include "store/StoreListTable.h"

struct CUserResult;

class CStoreListModel
{
public:
    CStoreListModel(const CString& tablePath, StoreListKind kind);
    virtual ~CStoreListModel() = default;

    // Reads the table (CStoreListTable's load results). A table that cannot be read leaves the
    // list empty; its later writes do nothing.
    int Load();
    int IsLoaded() const { return m_loaded; }

    const std::vector<StoreListRow>& GetRows() const { return m_rows; }
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    const std::vector<CString>& GetHeaders() const { return m_table.GetHeaders(); }
    // The number of columns that hold fields (the hidden ones follow).
    int GetFieldColumnCount() const { return static_cast<int>(m_fields.size()); }
    // The column that shows field `field`, or -1.
    int ColumnOfField(int field) const;
    CString GetField(int row, int field) const;
    CString GetStatus(int row) const;

    // Removes a row after the user confirmed it: a row read from the table marks the page
    // changed. False for a row that is not there.
    bool DeleteRow(int row);

    int IsChanged() const { return m_changed; }
    // The sheet's OK: when anything changed, rewrites the table from the rows, in list order,
    // keeping its indexes. 1 written, 0 nothing to write, -1 the table could not be written
    // (its old records stay). A record that cannot be added is a notice added to `told`.
    int Apply(CUserResult& told);

protected:
    // Whether the rows differ from the table (beyond deletions, which set the flag themselves).
    virtual bool RowsChanged() const;
    StoreListRow NewRow() const;
    void SetField(StoreListRow& row, int field, const CString& text) const;
    void SetStatus(StoreListRow& row, const char* status) const;
    int HiddenColumn(int n) const { return GetFieldColumnCount() + n; }

    CStoreListTable m_table;
    std::vector<StoreListRow> m_rows;
    std::vector<int> m_fields; // field number by column
    int m_loaded = 0;
    int m_changed = 0;
};

// The page "Payment Methods": db/ST_CC.dbf, a method's name and, in a 3-field table, whether
// its card number is validated.
class CPaymentMethods : public CStoreListModel
{
public:
    explicit CPaymentMethods(const CString& webFolder);

    int HasValidateField() const { return m_table.HasValidateField(); }
    // What the dialog's OK accepts: a name, not one the list already has (another row's name,
    // compared without regard to case). "" when accepted; a message otherwise ("" with `ok`
    // false for an empty name, which only keeps OK disabled).
    CString CheckName(const CString& name, int modifiedRow, bool& ok) const;
    // A new method: its sequence number is the row count before it plus 1.
    void Add(const CString& name, bool validate);
    void Modify(int row, const CString& name, bool validate);
    CString GetName(int row) const { return GetField(row, 2); }
    bool GetValidate(int row) const { return GetField(row, 3) == "T"; }

protected:
    bool RowsChanged() const override;
};

// The page "Shipping Rates": db/ST_SHIPPING.dbf. Rows of one "Ship by" name stand together in
// ascending order of their "Less Than" bound, and each group ends with the closing row
// 99999999.99.
class CShippingRates : public CStoreListModel
{
public:
    static constexpr const char* kClosingBound = "99999999.99";

    explicit CShippingRates(const CString& webFolder);

    struct Entry
    {
        CString shipBy, lessThan, rate;
    };
    // OK of the dialog is enabled exactly when the three texts are there.
    static bool IsComplete(const Entry& entry);
    // The dialog's OK: "" when the entry may go in (the bound in 0.01 to 99999999.99, no other
    // row of the group with the same bound); otherwise the message the dialog shows.
    // `modifiedRow` is the row being modified (-1 when adding).
    CString CheckEntry(const Entry& entry, int modifiedRow) const;
    // The column (3 "Less Than", 4 "Rate") of the first of the entry's numbers that cannot be
    // read, 0 when both can; `message` then says which and quotes the text.
    static int UnreadableNumber(const Entry& entry, CString& message);
    // Adds a checked entry in its group's order (a new group goes at the end) and gives the
    // group its closing row when it has none. Returns the new row's index.
    int Add(const Entry& entry);
    // Changes a row's bound and rate (its "Ship by" stays), keeping the group in order, and
    // puts back the group's closing row when the change took it away. Returns the row's index.
    int Modify(int row, const Entry& entry);
    // The message that refuses deleting a row (a group's closing row while other rows of the
    // group stand before it), or "".
    CString CheckDelete(int row) const;
    // "Start From" of the dialog: the bound of the row before, when it is of the same group.
    CString StartFrom(int row) const;
    // Inserts the group's closing row after its last row when the group has none.
    void EnsureClosingRow(const CString& shipBy);

    // "%8.2f" of the text's value, without the leading blanks.
    static CString Amount(const CString& text);

private:
    bool SameGroup(int row, const CString& shipBy) const;
    // Where a bound goes in its group: before the first row with a greater bound, else after the
    // group's last row; -1 when the group has no row. `skip` is left out of the walk.
    int InsertPosition(const CString& shipBy, double bound, int skip) const;
};

// The page "Tax/VAT/GST Rates": db/ST_TAX.dbf, a rate in percent per state or zip code.
class CTaxRates : public CStoreListModel
{
public:
    explicit CTaxRates(const CString& webFolder);

    struct Entry
    {
        CString kind; // "State" or "Zipcode"
        CString area;
        double rate = 0;
    };
    // "" when the rate is in 0 to 100, else the message the dialog shows.
    static CString CheckRate(double rate);
    // OK is enabled exactly when the rate is valid and the area is not empty.
    static bool CanConfirm(const Entry& entry);
    // Whether a row's area kind opens the dialog on State/Province/County.
    static bool IsStateKind(const CString& kind);
    void Add(const Entry& entry);
    void Modify(int row, const Entry& entry);
    Entry GetEntry(int row) const;
    // The rate as the page shows and writes it.
    static CString RateText(double rate);

private:
    // The entry's kind, area (both trimmed and in capitals) and rate into a row.
    void SetEntry(StoreListRow& row, const Entry& entry) const;
};
