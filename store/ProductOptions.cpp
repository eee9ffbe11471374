/*
 * Holds a product's options, and the values of one option, as rows of text in memory and moves
 * them to and from two 4-field tables. ReadRows and AppendRows do the moving for both classes.
 * Edits set a row's status or m_changed; Done and Apply then replace the owner's records as a
 * whole instead of updating them singly. Deleting an option, or turning it into "Text", removes
 * its stored values at once, while the option's own record and a single deleted value wait for
 * Done or Apply. Done writes only after a successful Open.
 */
#include "store/ProductOptions.h"

#include <algorithm>
#include <cstdlib>

#include "data/SharedCode4.h"
#include "data/TableFunctions.h"
#include "platform/core/UserPrompt.h"
#include "platform/dbase/TableLibrary.h"
#include "store/StoreOptionTables.h"
#include "store/StoreTableText.h"

namespace {

CString Text(const char* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

// "Read" is the status that counts as unchanged; Done and Apply set it again after writing, so a
// second call finds nothing to do.
bool IsChangedStatus(const CString& status)
{
    return status.CompareNoCase("Modify") == 0 || status.CompareNoCase("New") == 0;
}

void TellCannotOpen(CUserResult& told, const CString& path)
{
    CString text;
    text.Format("Unable to open option file:\n(%s)", path.str().c_str());
    told.Tell(text);
}

// Opens a 4-field option table on the shared library object, or tells why not.
Data4* OpenFourFieldTable(CUserResult& told, const CString& path, const char* wrongCountMessage, int& result)
{
    // The caller tells the failures apart by `result`: 0 means the table did not open and nothing
    // was told here, -1 means the field count was wrong and the message is already in `told`. On
    // both the pointer is null and there is nothing to close.
    result = 0;
    if (!CanOpenDbfTable(path)) return nullptr;
    Data4* table = TableOpen(GetSharedCode4(), path);
    if (!table) return nullptr;
    if (TableFieldCount(table) != 4) {
        TableClose(table);
        told.Tell(wrongCountMessage);
        result = -1;
        return nullptr;
    }
    result = 1;
    return table;
}

// Appends the rows' four field columns as records (fields 1 to 4 from columns 2, 3, 0, 1).
void AppendRows(Data4* table, const std::vector<OptionRow>& rows, CUserResult& told)
{
    // The inverse of kFieldOfColumn in ReadRows: field 1 is the id in column 2, field 2 the parent
    // id in column 3, fields 3 and 4 the columns 0 and 1. Change both arrays together, or a load
    // followed by a write swaps the fields.
    static const int kColumnOfField[4] = {2, 3, 0, 1};
    for (const OptionRow& row : rows) {
        TableAppendStart(table, 0);
        // The blank record has to come before the assignments, which it would otherwise wipe.
        TableBlank(table);
        for (int f = 1; f <= 4; ++f)
            AssignField4Value(TableField(table, f), row[size_t(kColumnOfField[f - 1])]);
        AppendStoreRecord(table, told);
    }
}

// Both tables' rows: the record's two own fields, its id, its parent's id, then the two hidden
// columns.
constexpr size_t kRecordNumberColumn = 4, kStatusColumn = 5;
// The helpers here index the hidden columns by number for both classes' rows, so an enum that
// moves one must stop the build.
static_assert(CProductOptions::kRecordNumber == kRecordNumberColumn && CProductOptions::kStatus == kStatusColumn &&
              COptionValues::kRecordNumber == kRecordNumberColumn && COptionValues::kStatus == kStatusColumn);

// The live records whose parent id (field 2) is `parentId`, appended as rows the way AppendRows
// writes them back (columns 0 to 3 from fields 3, 4, 1, 2), each with its record number and
// "Read"; `shown` makes column 1's text from field 4's.
template <class Shown> void ReadRows(Data4* table, double parentId, std::vector<OptionRow>& rows, Shown shown)
{
    static const int kFieldOfColumn[4] = {3, 4, 1, 2};
    for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1)) {
        if (TableIsDeleted(table)) continue;
        // Ids are compared as numbers, so the spelling of the field's text does not matter: "7"
        // and "7.00" both match parent 7. An empty field reads as 0.
        if (std::atof(FieldTextTrimmed(TableField(table, 2))) != parentId) continue;
        OptionRow row(6);
        for (size_t c = 0; c < 4; ++c)
            row[c] = FieldTextTrimmed(TableField(table, kFieldOfColumn[c]));
        row[1] = shown(row[1]);
        // Kept for the row only: AppendRows writes columns 0 to 3 and takes no notice of the
        // record number.
        row[kRecordNumberColumn].Format("%ld", TableRecordNumber(table));
        row[kStatusColumn] = "Read";
        rows.push_back(std::move(row));
    }
}

const char* const kOptionFieldCount = "The ST_OPTION Database doesn't have the correct amount of fields.";
const char* const kValueFieldCount = "The ST_OPTIONVAL Database doesn't have the correct amount of fields.";

} // namespace

int QueryOptionTablesById(const CString& webFolder, double optionId)
{
    // Only counted: nothing changes, so nothing is packed and there is nothing to tell.
    CUserResult told;
    CStoreOptionTables tables(webFolder, told);
    if (!tables.IsOpen() || !tables.IsOptionMode()) return 0;
    // The id goes over with six decimals, 12 as "12.000000".
    return tables.HasOptionRecords(Text("%f", optionId));
}

// `names` includes the option being edited, so a name equal to `originalName` skips the duplicate
// search; otherwise it would clash with itself. Opened as "Size", "size" passes, while "color" is
// refused when another row is "Color".
CString CheckOptionName(const CString& name, const CString& originalName, const std::vector<CString>& names)
{
    const CString wanted = TrimmedText(name);
    if (wanted.IsEmpty()) return "An option Name must be specified.";
    if (wanted.CompareNoCase(TrimmedText(originalName)) != 0)
        for (const CString& other : names)
            if (TrimmedText(other).CompareNoCase(wanted) == 0)
                return "Duplicate Value Option Names are not allowed.  Please modify.";
    return CString();
}

CString NormalOptionType(const CString& type)
{
    static const char* const kTypes[] = {"Radio", "CheckBox", "ListBox", "Text"};
    // Returns the table's own spelling, so "listbox" comes back as "ListBox" and later code can
    // rely on one form.
    for (const char* known : kTypes)
        if (TrimmedText(type).CompareNoCase(known) == 0) return known;
    return "Radio";
}

// ---------------------------------------------------------------------------------------------

CProductOptions::CProductOptions(const CString& webFolder, double productId, CUserRequests& requests)
    : m_webFolder(webFolder), m_requests(requests), m_optionPath(StoreTablePath(webFolder, kOptionTable)),
      m_valuePath(StoreTablePath(webFolder, kOptionValTable)), m_productId(productId)
{
}

// Everything is reset first and m_loaded is set last, so each early return leaves an empty list
// that Done will not write.
int CProductOptions::Open(CUserResult& told)
{
    m_rows.clear();
    m_changed = 0;
    m_loaded = 0;
    m_nextOptionId = 0;
    m_nextValueId = 0;
    if (!CanOpenDbfTable(m_optionPath) || !CanOpenDbfTable(m_valuePath)) {
        TellCannotOpen(told, m_optionPath);
        return 0;
    }
    // Values still naming an option id (of an option that was never written, or is gone) keep
    // that id from a new option, which would otherwise show them as its own.
    m_nextOptionId =
        std::max(GetHighestFieldValue(m_optionPath, "ID", told), GetHighestFieldValue(m_valuePath, "OID", told));
    m_nextValueId = GetHighestFieldValue(m_valuePath, "ID", told);
    int result = 0;
    Data4* table = OpenFourFieldTable(told, m_optionPath, kOptionFieldCount, result);
    if (!table) {
        // Only result 0 still needs a message; the wrong field count was told by
        // OpenFourFieldTable.
        if (result == 0) TellCannotOpen(told, m_optionPath);
        return result;
    }
    ReadRows(table, m_productId, m_rows, [](const CString& type) { return type; });
    TableClose(table);
    m_loaded = 1;
    return 1;
}

std::vector<CString> CProductOptions::GetNames() const
{
    std::vector<CString> names;
    for (const OptionRow& row : m_rows)
        names.push_back(row[kName]);
    return names;
}

// Gives -1 for a row outside the list.
double CProductOptions::GetOptionId(int row) const
{
    if (row < 0 || row >= GetRowCount()) return -1;
    return std::atof(m_rows[size_t(row)][kId]);
}

// The new row takes m_nextOptionId as it stands, so values entered for it must have been given
// GetNextOptionId() as read before this call. The id is not handed out again if the row is deleted
// later.
void CProductOptions::Add(const CString& name, const CString& type, double nextValueId)
{
    OptionRow row(6);
    row[kName] = TrimmedText(name);
    row[kType] = type;
    row[kId] = Text("%.0f", m_nextOptionId);
    row[kProductId] = Text("%.0f", m_productId);
    row[kRecordNumber] = "0";
    row[kStatus] = "New";
    m_rows.push_back(std::move(row));
    m_nextOptionId += 1;
    // COptionValues counts on from the id it was given, and its final count has to come back here.
    // With a start of 40 and three values added it is 43; keeping 40 would give the next option's
    // values the same ids.
    m_nextValueId = nextValueId;
    m_changed = 1;
}

// The id and product id columns stay untouched, which keeps the option's stored values attached to
// it.
void CProductOptions::Modify(int row, const CString& name, const CString& type, double nextValueId)
{
    if (row < 0 || row >= GetRowCount()) return;
    OptionRow& r = m_rows[size_t(row)];
    r[kName] = TrimmedText(name);
    r[kType] = type;
    r[kStatus] = "Modify";
    m_nextValueId = nextValueId;
    m_changed = 1;
}

bool CProductOptions::Delete(int row, CUserResult& told)
{
    if (row < 0 || row >= GetRowCount()) return false;
    if (Decide(m_requests, CDeleteOptionsRequest(false, m_rows[size_t(row)][kName])) != DeleteOptions::Delete)
        return false;
    {
        CStoreOptionTables tables(m_webFolder, told);
        // The id is read from the row, so this has to happen before the erase below.
        if (tables.IsOpen() && tables.IsOptionMode()) tables.DeleteOptionValues(GetOptionId(row));
    }
    m_rows.erase(m_rows.begin() + row);
    m_changed = 1;
    return true;
}

bool CProductOptions::DeleteAll(CUserResult& told)
{
    if (m_rows.empty()) return false;
    if (Decide(m_requests, CDeleteOptionsRequest(true, CString())) != DeleteOptions::Delete) return false;
    m_changed = 1;
    {
        CStoreOptionTables tables(m_webFolder, told);
        // The rows stay in place during the loop because GetOptionId needs them; they are cleared
        // together afterwards.
        for (int row = GetRowCount() - 1; row >= 0; --row)
            if (tables.IsOpen() && tables.IsOptionMode()) tables.DeleteOptionValues(GetOptionId(row));
    }
    m_rows.clear();
    return true;
}

int CProductOptions::Done(CUserResult& told)
{
    // Returns 0 before looking at m_loaded, so closing an unread, untouched list is no failure.
    if (!m_changed)
        for (const OptionRow& row : m_rows)
            if (IsChangedStatus(row[kStatus])) m_changed = 1;
    if (!m_changed) return 0;
    // Without a loaded list, the rows would be only what was added since, and writing them would
    // drop the product's other options.
    if (!m_loaded) return -1;
    int result = 0;
    Data4* table = OpenFourFieldTable(told, m_optionPath, kOptionFieldCount, result);
    if (!table) return -1;
    // Every record of the product goes (not only the first run of them: records written apart
    // would stay behind as options the list no longer shows), then the list is the product's.
    bool deleted = false;
    for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1))
        if (!TableIsDeleted(table) && std::atof(FieldTextTrimmed(TableField(table, 2))) == m_productId) {
            TableDelete(table);
            deleted = true;
        }
    // Appending has to follow the deleting loop: the new records carry the same product id and
    // would be deleted with the old ones.
    AppendRows(table, m_rows, told);
    if (deleted) PackStoreTable(table, told);
    TableClose(table);
    // The rows now match the table. The failing returns above skip this, so the changes stay
    // marked for another Done.
    for (OptionRow& row : m_rows)
        row[kStatus] = "Read";
    m_changed = 0;
    return 1;
}

// ---------------------------------------------------------------------------------------------

COptionValues::COptionValues(const CString& webFolder, double optionId, double nextValueId)
    : m_webFolder(webFolder), m_valuePath(StoreTablePath(webFolder, kOptionValTable)), m_optionId(optionId),
      m_nextValueId(nextValueId)
{
}

int COptionValues::Load(CUserResult& told)
{
    m_rows.clear();
    m_changed = 0;
    if (!CanOpenDbfTable(m_valuePath)) {
        told.Tell("Unable to open Store Product Option Value file (ST_OPTIONVAL.DBF)");
        return 0;
    }
    int result = 0;
    Data4* table = OpenFourFieldTable(told, m_valuePath, kValueFieldCount, result);
    if (!table) return result;
    ReadRows(table, m_optionId, m_rows, [](const CString& price) { return PriceText(std::atof(price)); });
    TableClose(table);
    return 1;
}

// Pads on the left to 13 characters: 5 becomes "5.00" after nine blanks. The width is a minimum,
// so longer amounts are not cut.
CString COptionValues::PriceText(double price)
{
    return Text("%13.2f", price);
}

// The price is judged first, so a bad price is reported even when the value is empty. kEmpty comes
// without a message, and the caller has to act on the result itself.
COptionValues::Check COptionValues::CheckValue(const CString& value, double price, const CString& original,
                                               CString& message) const
{
    message.Empty();
    // Written as a negated comparison so that a price that is not a number fails as well.
    if (!(price >= 0.0) || price > 9999999999999.99) {
        message = "Valid Price Adjustment Rate is from 0.00 to 9999999999999.99";
        return kBadPrice;
    }
    const CString wanted = TrimmedText(value);
    if (wanted.IsEmpty()) return kEmpty;
    // The edited row is still in m_rows, so its own value must pass before the search. An empty
    // `original` means adding, where every row counts.
    if (!original.IsEmpty() && wanted.CompareNoCase(TrimmedText(original)) == 0) return kValid;
    for (const OptionRow& row : m_rows)
        if (TrimmedText(row[kValue]).CompareNoCase(wanted) == 0) {
            message = "Duplicate Value Option Names are not allowed.  Please modify.";
            return kDuplicate;
        }
    return kValid;
}

void COptionValues::Add(const CString& value, double price)
{
    OptionRow row(6);
    CString v = value;
    // Only trailing blanks are removed; leading ones are kept as typed.
    v.TrimRight();
    row[kValue] = v;
    row[kPrice] = PriceText(price);
    row[kId] = Text("%.0f", m_nextValueId);
    row[kOptionId] = Text("%.0f", m_optionId);
    row[kRecordNumber] = "0";
    row[kStatus] = "New";
    m_rows.push_back(std::move(row));
    m_nextValueId += 1;
    m_changed = 1;
}

void COptionValues::Modify(int row, const CString& value, double price)
{
    if (row < 0 || row >= GetRowCount()) return;
    OptionRow& r = m_rows[size_t(row)];
    CString v = value;
    v.TrimRight();
    r[kValue] = v;
    r[kPrice] = PriceText(price);
    r[kStatus] = "Modify";
    m_changed = 1;
}

void COptionValues::Delete(int row)
{
    if (row < 0 || row >= GetRowCount()) return;
    // A "New" row has no stored record, so removing it gives no reason of its own to write. The
    // flag is left as it is, not cleared.
    if (m_rows[size_t(row)][kStatus] != "New") m_changed = 1;
    m_rows.erase(m_rows.begin() + row);
}

bool COptionValues::SetDisplayType(const CString& type, CUserResult& told)
{
    // Remembered for CheckLeave, which lets an empty list pass only for "Text". Until this is
    // called the type is empty and at least one value is required.
    m_type = TrimmedText(type);
    if (m_type.CompareNoCase("Text") != 0) return false;
    {
        CStoreOptionTables tables(m_webFolder, told);
        if (tables.IsOpen() && tables.IsOptionMode()) tables.DeleteOptionValues(m_optionId);
    }
    m_rows.clear();
    return true;
}

CString COptionValues::CheckLeave() const
{
    if (m_rows.empty() && m_type.CompareNoCase("Text") != 0) return "You need at least one Option Value to save";
    return CString();
}

int COptionValues::Apply(CUserResult& told)
{
    if (!m_changed)
        for (const OptionRow& row : m_rows)
            if (IsChangedStatus(row[kStatus])) m_changed = 1;
    if (!m_changed) return 0;
    {
        // The old values go before the rows are appended under the same option id, since the
        // deletion goes by that id. The block ends the object's life before the value table is
        // opened again below.
        CStoreOptionTables tables(m_webFolder, told);
        if (tables.IsOpen() && tables.IsOptionMode()) tables.DeleteOptionValues(m_optionId);
    }
    int result = 0;
    Data4* table = OpenFourFieldTable(told, m_valuePath, kValueFieldCount, result);
    if (!table) return -1;
    AppendRows(table, m_rows, told);
    TableClose(table);
    for (OptionRow& row : m_rows)
        row[kStatus] = "Read";
    m_changed = 0;
    return 1;
}
