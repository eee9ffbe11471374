/*
 * Deletes the options that belong to store products, in whichever of two table layouts the web
 * has. Construction detects the layout and opens its tables; the deleting methods find matching
 * records, mark them deleted and set m_changed. Close, which the destructor calls for an open
 * object, uses that flag to decide whether to pack before closing. Option mode matches ids as
 * numbers through a query, while the other mode compares the first field of st_prodopt as text.
 */
#include "store/StoreOptionTables.h"

#include <cmath>
#include <cstdlib>

#include "data/TableFunctions.h"
#include "platform/core/UserPrompt.h"
#include "platform/dbase/TableLibrary.h"
#include "store/StoreTableText.h"

CStoreOptionTables::CStoreOptionTables(const CString& webFolder, CUserResult& told)
    : m_told(told), m_optionPath(StoreTablePath(webFolder, kOptionTable)),
      m_optionValuePath(StoreTablePath(webFolder, kOptionValTable)),
      m_prodOptPath(StoreTablePath(webFolder, kProdOptTable))
{
    // The order counts: m_code must be set up before a table is opened with it, and the mode must
    // be known before Open picks its tables. Open only returns its result, so m_open is set here.
    LibraryInit(m_code, 0, 6200);
    DetectMode();
    m_open = Open();
}

CStoreOptionTables::~CStoreOptionTables()
{
    if (m_open) Close();
}

// Option mode needs both tables; with only one of them the check falls through to st_prodopt. When
// all three open, option mode wins.
void CStoreOptionTables::DetectMode()
{
    m_tablesPresent = 0;
    m_optionMode = 0;
    if (CanOpenDbfTable(m_optionPath) && CanOpenDbfTable(m_optionValuePath)) {
        m_tablesPresent = 1;
        m_optionMode = 1;
    } else if (CanOpenDbfTable(m_prodOptPath)) {
        m_tablesPresent = 1;
    }
}

int CStoreOptionTables::Open()
{
    if (!m_tablesPresent) return 0;
    if (m_optionMode) {
        m_option = TableOpen(m_code, m_optionPath);
        m_errorCode = m_code.errorCode;
        if (!m_option || m_errorCode < 0) return 0;
        m_optionValue = TableOpen(m_code, m_optionValuePath);
        m_errorCode = m_code.errorCode;
        if (!m_optionValue || m_errorCode < 0) {
            // Half open is not open: the option table goes again.
            TableClose(m_option);
            m_option = nullptr;
            if (m_optionValue) TableClose(m_optionValue);
            m_optionValue = nullptr;
            return 0;
        }
        return 1;
    }
    m_prodOpt = TableOpen(m_code, m_prodOptPath);
    m_errorCode = m_code.errorCode;
    return (m_prodOpt && m_errorCode >= 0) ? 1 : 0;
}

// Packing comes before closing because the deleting methods only mark records. One m_changed flag
// serves both option tables, so a change in either packs both. A failed first pack does not stop
// the second or the closing: if the packs give -5 and 0, the tables are still closed and -5 is
// returned.
int CStoreOptionTables::Close()
{
    int result = 0;
    int packFailure = 0;
    if (m_optionMode) {
        if (m_changed && m_option && m_optionValue) {
            int rc = PackStoreTable(m_option, m_told);
            if (rc < 0) packFailure = rc;
            rc = PackStoreTable(m_optionValue, m_told);
            if (rc < 0) packFailure = rc;
        }
        m_changed = 0;
        if (m_option) result = TableClose(m_option);
        m_option = nullptr;
        if (m_optionValue) result = TableClose(m_optionValue);
        m_optionValue = nullptr;
    } else {
        if (m_changed && m_prodOpt) {
            int rc = PackStoreTable(m_prodOpt, m_told);
            if (rc < 0) packFailure = rc;
        }
        m_changed = 0;
        if (m_prodOpt) result = TableClose(m_prodOpt);
        m_prodOpt = nullptr;
    }
    m_open = 0;
    return packFailure < 0 ? packFailure : result;
}

// An empty result has two meanings that `ok` tells apart: true for a table without records or
// matches, false for a null table, an absent field or a refused query.
std::vector<long> CStoreOptionTables::FindIdRecords(Data4* table, const char* fieldName, double value, bool& ok)
{
    ok = false;
    std::vector<long> found;
    if (!table) return found;
    m_recordCount = TableRecordCount(table);
    m_fieldCount = TableFieldCount(table);
    if (TableTop(table) != 0 || m_recordCount == 0) {
        ok = true;
        return found;
    }
    // An absent field is handled below through the null result, so the library's field name error
    // is switched off for this one lookup and then put back.
    int savedFieldError = m_code.errFieldName;
    m_code.errFieldName = 0;
    Field4* field = TableFieldByName(table, fieldName);
    m_code.errFieldName = savedFieldError;
    if (!field || !field->isValid()) return found;

    CString expression;
    // The literal has to suit the field's type. For OID and 12 this gives OID = "12" on a
    // character field, OID = 12.000000 on a numeric one and OID = 12 otherwise.
    switch (FieldType(field)) {
    case 'C': expression.Format("%s = \"%.0f\"", fieldName, value); break;
    case 'N': expression.Format("%s = %f", fieldName, value); break;
    default: expression.Format("%s = %u", fieldName, static_cast<unsigned>(value)); break;
    }
    Query4 query(*table);
    if (query.querySet(expression) < 0) return found;
    ok = true;
    // Every matching record counts, not only the run that follows the first match: records of
    // one option written apart (by another program, or after an edit) would otherwise stay
    // behind as values of an option that no longer exists.
    for (uint32_t recno : query.matches()) {
        if (TableGo(table, static_cast<long>(recno)) != 0 || TableIsDeleted(table)) continue;
        // The query only proposes records. Reading the field again as a number drops any that is
        // not equal as a whole, such as "120" when 12 is wanted.
        if (std::atof(FieldTextTrimmed(field)) == value) found.push_back(static_cast<long>(recno));
    }
    return found;
}

int CStoreOptionTables::DeleteIdRecords(Data4* table, const char* fieldName, double value)
{
    bool ok = false;
    // The record numbers are collected in full before the first mark, so deleting does not disturb
    // the search. A failed search returns 0, just as no match does.
    std::vector<long> records = FindIdRecords(table, fieldName, value, ok);
    if (!ok) return 0;
    for (long recno : records) {
        if (TableGo(table, recno) != 0) continue;
        TableDelete(table);
        m_changed = 1;
    }
    return static_cast<int>(records.size());
}

void CStoreOptionTables::DeleteOptionValues(double optionId)
{
    DeleteIdRecords(m_optionValue, "OID", optionId);
}

// Works from the option down to its values: for a product with options 3 and 4, the values with
// OID 3 are marked, then option 3, then the same for 4. The option's ID has to be read first, as
// it is the only link to its values.
void CStoreOptionTables::DeleteOptionsOfProduct(double productId)
{
    if (!m_open) {
        CString text;
        text.Format("Unable to open option file:\n(%s)", m_optionPath.str().c_str());
        m_told.Tell(text);
        return;
    }
    bool ok = false;
    std::vector<long> options = FindIdRecords(m_option, "PID", productId, ok);
    if (!ok) return;
    for (long recno : options) {
        if (TableGo(m_option, recno) != 0) continue;
        int savedFieldError = m_code.errFieldName;
        m_code.errFieldName = 0;
        Field4* idField = TableFieldByName(m_option, "ID");
        m_code.errFieldName = savedFieldError;
        if (idField) DeleteOptionValues(std::atof(FieldTextTrimmed(idField)));
        // Positions on the option record again, so that the mark falls on it whatever was done for
        // the values in between.
        if (TableGo(m_option, recno) == 0) {
            TableDelete(m_option);
            m_changed = 1;
        }
    }
}

void CStoreOptionTables::DeleteProductOptions(const CString& productId)
{
    CString id = productId;
    id.Trim();
    // A product without an id has no options; a blank id would read as 0 and take the options
    // of product 0 with it.
    if (id.IsEmpty()) return;
    if (m_optionMode) {
        DeleteOptionsOfProduct(std::atof(id));
        return;
    }
    // A web with no option tables also arrives here, with m_prodOpt null, and returns without a
    // notice.
    if (!m_prodOpt) return;
    int deleted = 0;
    // TableDelete leaves the record in its place until Close packs, so the walk can go on from it.
    for (int rc = TableTop(m_prodOpt); rc == 0 && !TableEof(m_prodOpt); rc = TableSkip(m_prodOpt, 1)) {
        if (FieldTextTrimmed(TableField(m_prodOpt, 1)).CompareNoCase(id) == 0) {
            TableDelete(m_prodOpt);
            deleted = 1;
        }
    }
    if (deleted) m_changed = 1;
}

void CStoreOptionTables::DeleteProductsOptions(const std::vector<CString>& productIds)
{
    for (const CString& id : productIds)
        DeleteProductOptions(id);
}

int CStoreOptionTables::HasOptionRecords(const CString& id)
{
    // Besides reporting 0 for closed tables, this guards the walk below, which uses m_prodOpt
    // without a check of its own.
    if (!m_open) return 0;
    if (m_optionMode) {
        bool ok = false;
        return static_cast<int>(FindIdRecords(m_optionValue, "OID", std::atof(id), ok).size());
    }
    CString wanted = id;
    wanted.Trim();
    int count = 0;
    for (int rc = TableTop(m_prodOpt); rc == 0 && !TableEof(m_prodOpt); rc = TableSkip(m_prodOpt, 1))
        if (!TableIsDeleted(m_prodOpt) && FieldTextTrimmed(TableField(m_prodOpt, 1)).CompareNoCase(wanted) == 0)
            ++count;
    return count;
}
