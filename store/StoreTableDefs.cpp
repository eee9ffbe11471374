/*
 * Holds the layouts of the store's tables and creates the ones that are missing. A layout is
 * turned into data dictionary rows, from which CDataDictionary writes both the table and its
 * dictionary. CreateMissingStoreTables goes through the layouts by way of CreateStoreTable, which
 * hands the work down to CreateSpecTable and CreateTableWithDictionary. The result code passes
 * back up unchanged: 0 for created, 1 for already there, negative for a failure.
 */
#include "store/StoreTableDefs.h"

#include "data/DataDictionary.h"
#include "data/TableFunctions.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "store/CatalogTables.h"
#include "store/StoreTableText.h"

namespace {

// Widths the store's pages rely on: ids as whole numbers of up to 10 digits, the category name
// as the 48 characters the catalogue tree keeps, prices and rates wide enough for the largest
// value their dialogs accept (9999999999999.99, 99999999.99, 100.0000).
std::vector<TableSpec> MakeSpecs()
{
    // Field order matters as well as names. The list pages and the st_prodopt walk address fields
    // by number, so VALIDATE must stay third in ST_CC and PID first in st_prodopt, while
    // CStoreOptionTables looks up ID, PID and OID by name. The widths count the decimal point:
    // 99999999.99 takes 11 characters, hence 11 with 2 decimals, and 100.0000 takes 8 with 4.
    return {
        {"st_category.dbf",
         {{"ID", "Number", 10, 0, "Category ID"},
          {"PARENTID", "Number", 10, 0, "Parent Category ID"},
          {"CATNAME1", "Text", 48, 0, "Category Name"},
          {"SUBCAT", "Text", 1, 0, "Subcategories"},
          {"CATCOLS", "Number", 2, 0, "Category Columns"},
          {"SUBCATCOLS", "Number", 2, 0, "Subcategory Columns"},
          {"CATDESC", "Memo", 10, 0, "Description"},
          {"BANNER", "Imagename", 128, 0, "Banner"},
          {"ICON", "Imagename", 128, 0, "Icon"}}},
        {"st_products.dbf",
         {{"ID", "Number", 10, 0, "ID"},
          {"CATEGORY", "Number", 10, 0, "Category"},
          {"NAME", "Text", 80, 0, "Product Name"},
          {"SUMMARY", "Text", 254, 0, "Summary"},
          {"DETAIL", "Memo", 10, 0, "Detail"},
          {"PRICE", "Currency", 12, 2, "Price"},
          {"IMAGE", "Imagename", 128, 0, "Image"},
          {"KEYWORDS", "Text", 254, 0, "Keywords"},
          {"SHIPUNITS", "Number", 10, 2, "Ship Units"}}},
        {"ST_CC.dbf",
         {{"ID", "Text", 10, 0, "ID"},
          {"CCNAME", "Text", 50, 0, "Credit Card Name"},
          {"VALIDATE", "Text", 1, 0, "Validate Credit Card Number"}}},
        {"ST_SHIPPING.dbf",
         {{"ID", "Text", 10, 0, "ID"},
          {"SHIPBY", "Text", 50, 0, "Ship by"},
          {"LESSTHAN", "Number", 11, 2, "Less Than"},
          {"RATE", "Number", 11, 2, "Rate"}}},
        {"ST_TAX.dbf",
         {{"ID", "Text", 10, 0, "ID"},
          {"AREATYPE", "Text", 10, 0, "Tax/VAT/GST Area"},
          {"AREA", "Text", 50, 0, "Tax/VAT/GST Value"},
          {"RATE", "Number", 8, 4, "Tax/VAT/GST Rate"}}},
        {"st_option.dbf",
         {{"ID", "Number", 10, 0, "ID"},
          {"PID", "Number", 10, 0, "Product ID"},
          {"NAME", "Text", 50, 0, "Name"},
          {"TYPE", "Text", 10, 0, "Type"}}},
        {"st_optionval.dbf",
         {{"ID", "Number", 10, 0, "ID"},
          {"OID", "Number", 10, 0, "Option ID"},
          {"VALUE", "Text", 50, 0, "Value"},
          {"PRICE", "Number", 16, 2, "Price Adjustment"}}},
        {"st_prodopt.dbf",
         {{"PID", "Text", 10, 0, "Product ID"}, {"NAME", "Text", 50, 0, "Name"}, {"OPTION", "Text", 254, 0, "Option"}}},
    };
}

} // namespace

const std::vector<TableSpec>& StoreTableSpecs()
{
    // Built on the first call and kept until the program ends, so the pointers FindStoreTableSpec
    // gives out stay valid and need no freeing.
    static const std::vector<TableSpec> specs = MakeSpecs();
    return specs;
}

const TableSpec* FindStoreTableSpec(const char* file)
{
    CString wanted(file);
    for (const TableSpec& spec : StoreTableSpecs())
        if (wanted.CompareNoCase(spec.file) == 0) return &spec;
    return nullptr;
}

// Adds -1, for a file name without a layout, to the results of CreateTableWithDictionary.
int CreateStoreTable(const CString& dataFolder, const char* file, CUserResult& told)
{
    const TableSpec* spec = FindStoreTableSpec(file);
    if (!spec) return -1;
    CString folder = dataFolder;
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/') folder += "/";
    // Anything but 0 ends here, including 1 for a table that already opens, so the root record
    // step below runs only for a category table just created.
    if (const int rc = CreateSpecTable(folder, *spec); rc != 0) return rc;

    if (CString(spec->file).CompareNoCase(kCategoryTable) == 0) {
        // The web folder is the data folder's parent.
        CString web = folder.Left(folder.GetLength() - 1);
        // The closing slash was cut off first so that FolderOf gets the data folder's own name:
        // "/web/db/" is passed as "/web/db", whose parent is the web folder.
        web = FolderOf(web);
        CCatalogTables(web).EnsureRootRecord(told);
    }
    return 0;
}

// The folder must already end in "/", because the table's path is made by joining the file name
// straight to it. Texts not set here stay empty, which for a store table includes the form type,
// form length and required flag.
int CreateSpecTable(const CString& folder, const TableSpec& spec)
{
    const bool orderForm = spec.dictionary == TableDictionary::OrderForm;
    std::vector<std::vector<CString>> rows;
    for (const TableColumnSpec& column : spec.columns) {
        std::vector<CString> texts(DD_COLUMN_COUNT);
        texts[DD_NAME] = column.name;
        texts[DD_DESC] = column.description;
        texts[DD_INTERNAL] = orderForm ? column.internal : "User";
        texts[DD_TYPE] = column.type;
        texts[DD_LENGTH] = DecimalText(column.length);
        texts[DD_DECIMAL] = DecimalText(column.decimals);
        if (orderForm) {
            texts[DD_FORMTYPE] = column.formType;
            // The form length follows the column up to 40: a 10-wide column gives 10, a 254-wide
            // one gives 40.
            texts[DD_FORMLEN] = DecimalText(column.length < 40 ? column.length : 40);
            texts[DD_REQUIRED] = column.required ? "Y" : "N";
        }
        rows.push_back(std::move(texts));
    }
    return CreateTableWithDictionary(folder, folder + spec.file, std::move(rows));
}

// Returns 1 and touches nothing when the table already opens, -2 when a file is in the way or the
// commit fails, -3 when the commit succeeds but reports a dictionary error, and 0 when both are
// written. The rows are taken by value because they are completed here before being added.
int CreateTableWithDictionary(const CString& folder, const CString& path, std::vector<std::vector<CString>> rows)
{
    if (CanOpenDbfTable(path)) return 1;
    // A file that is there but does not open is damaged, not missing: it is the user's to
    // restore, never replaced by an empty table.
    if (FileExists(path)) return -2;
    CreateFolder(folder);
    CDataDictionaryRowArray dictionaryRows;
    CDataDictionary dictionary(&dictionaryRows, path);
    for (std::vector<CString>& texts : rows) {
        // Callers may pass shorter rows; without the resize, the assignments below could write
        // past the end of the vector.
        texts.resize(DD_COLUMN_COUNT);
        texts[DD_KEYTYPE] = "0";
        texts[DD_SORTORDER] = "0";
        texts[DD_FIELDNUMBER] = "0";
        texts[DD_FIELDSTATUS] = "NEW";
        texts[DD_NEWLOCATION] = "0";
        dictionary.AddRow(texts);
    }
    int dictionaryResult = 0;
    if (dictionary.CommitTableAndDictionary(path, dictionaryResult) != 0) return -2;
    return dictionaryResult != 0 ? -3 : 0;
}

std::vector<CString> CreateMissingStoreTables(const CString& dataFolder, bool withProdOpt, std::vector<CString>* failed)
{
    // The notices collected here are dropped on return, so a caller that wants to show them uses
    // the overload with `told`.
    CUserResult told;
    return CreateMissingStoreTables(dataFolder, told, withProdOpt, failed);
}

// One failure does not stop the rest. A table that already opens goes in neither list, so an empty
// result can mean that nothing was missing or that creation failed; only `failed` tells which.
std::vector<CString> CreateMissingStoreTables(const CString& dataFolder, CUserResult& told, bool withProdOpt,
                                              std::vector<CString>* failed)
{
    std::vector<CString> created;
    for (const TableSpec& spec : StoreTableSpecs()) {
        // A store with working st_option and st_optionval tables is read in option mode, where
        // st_prodopt is not used, so it is made only on request.
        if (!withProdOpt && CString(spec.file).CompareNoCase(kProdOptTable) == 0) continue;
        int rc = CreateStoreTable(dataFolder, spec.file, told);
        if (rc == 0)
            created.push_back(spec.file);
        else if (rc < 0 && failed)
            failed->push_back(spec.file);
    }
    return created;
}
