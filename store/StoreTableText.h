#pragma once
// How the store's tables are named and how their values are read: every value is text, numbers
// are whole numbers read the way atoi reads them.

#include "platform/core/CString.h"

class Field4;
class Data4;
struct CUserResult;

// The store's table file names inside the web's "db/" folder.
extern const char* const kCategoryTable;  // "st_category.dbf"
extern const char* const kProductTable;   // "st_products.dbf"
extern const char* const kOptionTable;    // "st_option.dbf"
extern const char* const kOptionValTable; // "st_optionval.dbf"
extern const char* const kProdOptTable;   // "st_prodopt.dbf"
extern const char* const kPaymentTable;   // "ST_CC.dbf"
extern const char* const kShippingTable;  // "ST_SHIPPING.dbf"
extern const char* const kTaxTable;       // "ST_TAX.dbf"

// The web folder (ending in "/") followed by "db/" and the table's file name.
CString StoreTablePath(const CString& webFolder, const char* tableFile);

// A field's text at its full width with trailing blanks removed ("" for a missing field).
CString FieldTextRight(const Field4* field);
// The same trimmed on both sides.
CString FieldTextTrimmed(const Field4* field);
// A memo field's text, or the text of any other field, trailing blanks removed.
CString FieldValueText(Field4* field);
// Leading blanks skipped, trailing text ignored, no number = 0.
int WholeNumber(const CString& text);

// Appends the buffer prepared by TableAppendStart/TableBlank and handles the result the way the
// store's pages do: r4eof goes to the last record, r4unique is passed over, any other positive
// result adds notice 61484 to `told`, a negative one 61483. Returns TableAppend's result.
int AppendStoreRecord(Data4* table, CUserResult& told);

// Goes to a record that is to be written over. A record that does not exist (r4entry) or a
// unique-key refusal (r4unique) is passed over quietly; any other negative result adds notice
// 61485 to `told`, any other positive one 61486. Returns TableGo's result: 0 when the record is
// current.
int GoStoreRecordForUpdate(Data4* table, long recno, CUserResult& told);

// Packs a table; a negative result adds notice 61497 (information) to `told` and is returned.
int PackStoreTable(Data4* table, CUserResult& told);
