#pragma once
// The store wizard without its windows: the product table's fields as the first page lists them
// (over the product table's data dictionary), the second page's choice of summary and detail
// fields with its store settings file (store.dat), the generators of the product tables of
// "st_main.html" and "st_prod.html", and the Finish that writes them all.
//
// Finish writes every file beside its target first; only when all of them were written do they
// take their places, so a failed write leaves the store's files as they were.

#include <functional>
#include <memory>
#include <vector>

#include "data/DataDictionary.h"
#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"
#include "tagdoc/PageDefinition.h"

// One product field as the lists show it: column name, description and dictionary type name.
struct CStoreProductField
{
    CString name;
    CString desc;
    CString type;
};

constexpr char kStoreSettingsFile[] = "store.dat";
constexpr char kStoreSummaryPage[] = "st_main.html";
constexpr char kStoreDetailPage[] = "st_prod.html";
constexpr char kSummaryGroup[] = "PRODUCTSUMMARYFIELDS";
constexpr char kDetailGroup[] = "PRODUCTDETAILFIELDS";
constexpr char kSummaryBeginMarker[] = "MIRVAN: PRODUCT_SUMMARY_TABLE BEGIN";
constexpr char kSummaryEndMarker[] = "MIRVAN: PRODUCT_SUMMARY_TABLE END";
constexpr char kDetailBeginMarker[] = "MIRVAN: PRODUCT_DETAIL_TABLE BEGIN";
constexpr char kDetailEndMarker[] = "MIRVAN: PRODUCT_DETAIL_TABLE END";

// The product table's name for the settings file: "ST_PRODUCTS_DEF" when its dictionary opens,
// else "ST_PRODUCTS" when the table opens, else empty. `webFolder` ends in "/".
CString StoreProductTableName(const CString& webFolder);

// The custom product fields page: the product table's dictionary rows and the fields listed.
class CStoreProductFieldsModel
{
public:
    CStoreProductFieldsModel() = default;
    CStoreProductFieldsModel(const CStoreProductFieldsModel&) = delete;
    CStoreProductFieldsModel& operator=(const CStoreProductFieldsModel&) = delete;

    // Loads the dictionary of the web's product table (or the table's own columns when it has
    // no dictionary). `webFolder` ends in "/".
    void Begin(const CString& webFolder);
    // The fields the list shows, in row order: rows marked "Delete" and option rows left out.
    std::vector<CStoreProductField> Fields() const;
    CDataDictionary* Dictionary() const { return m_dictionary.get(); }
    CDataDictionaryRowArray& Rows() { return m_rows; }
    const CString& DictionaryPath() const { return m_strDictionaryPath; }
    // Modify...: the table design on copies of the rows; when it answers true (OK) the copies
    // become the rows (the list and Finish read them). Cancel leaves the rows as they were.
    BOOL ModifyDesign(const std::function<bool(CDataDictionaryRowArray&)>& runDesign)
    {
        return EditRowCopies(m_rows, runDesign) ? TRUE : FALSE;
    }
    // Rebuilds the product table from the rows (its records carried over) and writes its
    // dictionary only when that worked. Failed, telling why, when either could not be written.
    CUserResult Rebuild();
    // Drops the rows and the dictionary (finish or cancel).
    void Release();

private:
    CString m_strWebFolder;
    CString m_strDictionaryPath;
    CDataDictionaryRowArray m_rows;
    std::unique_ptr<CDataDictionary> m_dictionary;
};

// One line of the summary and detail field page: the field and its two ticks.
struct CStoreFieldChoiceEntry
{
    CStoreProductField field;
    bool summary = false;
    bool detail = false;
};

// The summary and detail field page.
class CStoreFieldChoice
{
public:
    // The fields of the first page, the product table's name and the choice stored in the
    // web's settings file (defaults without one). The page begins either way; a missing product
    // table is told.
    CUserResult Begin(const CString& webFolder, const std::vector<CStoreProductField>& fields);
    // The page shown again: lines whose field is gone leave, new fields come last, unticked.
    void Resync(const std::vector<CStoreProductField>& fields);

    // The five detail fields every product page shows: always ticked, never chosen.
    static bool IsFixedDetail(const CString& desc);

    std::vector<CStoreFieldChoiceEntry>& Entries() { return m_entries; }
    const std::vector<CStoreFieldChoiceEntry>& Entries() const { return m_entries; }
    const CString& TableName() const { return m_strTableName; }
    const CString& WebFolder() const { return m_strWebFolder; }

    // The finish lists: ticked summary descriptions; ticked detail fields that are not fixed.
    std::vector<CString> SummaryDescriptions() const;
    std::vector<CStoreProductField> DetailFields() const;
    std::vector<CStoreProductField> AllFields() const;
    // The two groups written anew at the end of the settings.
    void StoreChoice(CPageDefinition& definition) const;

private:
    void Tick(const CPageDefinition& definition, const char* group, bool summary);
    CString m_strWebFolder;
    CString m_strTableName;
    std::vector<CStoreFieldChoiceEntry> m_entries;
};

// Results of the product table generators.
enum StoreTableResult {
    STORE_TABLE_WRITTEN = 0,
    STORE_TABLE_SKIPPED = 1,         // the page cannot be loaded, or no field is chosen
    STORE_TABLE_MISSING_MARKERS = 2, // a warning told; nothing written
    STORE_TABLE_SAVE_FAILED = 3
};

// Replaces the block between the summary markers of the page at `pagePath` by the product list
// table and saves the page at `savePath` (the page itself when empty). Descriptions resolve to
// the first field of `fields` with that description. The warning about missing markers is added
// to `told`.
int GenerateSummaryTable(const CString& pagePath, const std::vector<CString>& summary,
                         const std::vector<CStoreProductField>& fields, CUserResult& told,
                         const CString& savePath = CString());
// The same for the detail table of the product page.
int GenerateDetailTable(const CString& pagePath, const std::vector<CStoreProductField>& detail, CUserResult& told,
                        const CString& savePath = CString());

class CFormDesignModel;

// The order form's field list (the form wizard's Design Form page in its store-order mode) over
// the dictionary of the web's ST_ORDER table. Failed, telling why, when it cannot begin.
CUserResult BeginStoreOrderDesign(CFormDesignModel& order, const CString& webFolder);

// Finish of the store wizard over the pages' models: the order form and order confirmation pages
// (when an order design is given), the settings file and the two product pages; then the order
// table and the product table with their dictionaries. Done when the files were written (a failed
// table rebuild is told but does not undo them); failed, telling why after what the writers told,
// when one of them could not be written: then none of them was changed and no table was touched.
CUserResult FinishStoreWizard(CStoreProductFieldsModel& fields, const CStoreFieldChoice& choice,
                              CFormDesignModel* order = nullptr);

constexpr char kStoreOrderTable[] = "ST_ORDER";
constexpr char kStoreOrderFormPage[] = "st_orderform.html";
constexpr char kStoreOrderConfirmPage[] = "st_orderconfirm.html";
