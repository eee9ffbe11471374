/*
 * Builds table paths, reads field values as trimmed text, and wraps three table calls so that
 * their failures become notices. The text readers build on one another: the memo-aware one and the
 * one trimming both sides pass through the right-trimming one, except that memo text is fetched
 * separately. The wrappers hand back the table call's result unchanged, so a caller still has to
 * test it; `told` only carries the message.
 */
#include "store/StoreTableText.h"

#include <cstdlib>

#include "platform/core/UserPrompt.h"
#include "platform/dbase/TableLibrary.h"

const char* const kCategoryTable = "st_category.dbf";
const char* const kProductTable = "st_products.dbf";
const char* const kOptionTable = "st_option.dbf";
const char* const kOptionValTable = "st_optionval.dbf";
const char* const kProdOptTable = "st_prodopt.dbf";
const char* const kPaymentTable = "ST_CC.dbf";
const char* const kShippingTable = "ST_SHIPPING.dbf";
const char* const kTaxTable = "ST_TAX.dbf";

CString StoreTablePath(const CString& webFolder, const char* tableFile)
{
    CString folder = webFolder;
    // "web" and "web/" both give "web/db/ST_CC.dbf"; an empty folder gets no slash and gives the
    // relative "db/ST_CC.dbf".
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/') folder += "/";
    return folder + "db/" + tableFile;
}

CString FieldTextRight(const Field4* field)
{
    if (!field || !field->isValid()) return CString();
    CString text(FieldData(field), FieldLength(field));
    text.TrimRight();
    return text;
}

CString FieldTextTrimmed(const Field4* field)
{
    CString text = FieldTextRight(field);
    text.TrimLeft();
    return text;
}

CString FieldValueText(Field4* field)
{
    if (!field || !field->isValid()) return CString();
    // A memo field's bytes in the record only refer to text kept in the memo file, so the text is
    // read through Field4memo.
    if (FieldType(field) == 'M') {
        Field4memo memo(*field);
        CString text(std::string_view(memo.ptr(), memo.len()));
        text.TrimRight();
        return text;
    }
    return FieldTextRight(field);
}

int WholeNumber(const CString& text)
{
    return std::atoi(text);
}

int AppendStoreRecord(Data4* table, CUserResult& told)
{
    int rc = TableAppend(table);
    if (rc == r4eof)
        TableBottom(table);
    else if (rc > 0 && rc != r4unique)
        told.TellString(61484);
    else if (rc < 0)
        told.TellString(61483);
    return rc;
}

int GoStoreRecordForUpdate(Data4* table, long recno, CUserResult& told)
{
    int rc = TableGo(table, recno);
    if (rc == r4entry || rc == r4unique || rc == 0) return rc;
    told.TellString(rc < 0 ? 61485 : 61486);
    return rc;
}

int PackStoreTable(Data4* table, CUserResult& told)
{
    int rc = TablePack(table);
    if (rc < 0) told.TellString(61497, NoticeKind::Information);
    return rc;
}
