// The store's tables as the catalogue and the store's pages read them: a category table, a
// product table, the option and option-value tables and a shipping table (parts of the input,
// in that order; the sixth part is the category table's memo file, the seventh a product-option
// table). The catalogue tree is built
// and every category's products listed; the options of a few products and the values of their
// options are read; the shipping table is listed and written back through its side table.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/core/UserPrompt.h"
#include "store/CatalogTree.h"
#include "store/CategoryProperties.h"
#include "store/ProductOptionRecords.h"
#include "store/ProductOptions.h"
#include "store/StoreDataLists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool silenced = (fuzz::SilenceMessageBoxes(), true);
    (void)silenced;
    const std::string web = fuzz::ScratchFolder() + "web/";
    const std::string db = web + "db/";
    static const bool made = (std::system(("mkdir -p " + db).c_str()) == 0);
    (void)made;

    std::string_view parts[7];
    fuzz::SplitParts(data, size, parts, 7);
    const char* names[7] = {"st_category.dbf", "st_products.dbf", "st_option.dbf", "st_optionval.dbf",
                            "ST_SHIPPING.dbf", "st_category.fpt", "st_prodopt.dbf"};
    // Nothing of the last run stays: not an index or memo file a reader made, nor a side table.
    for (const char* base : {"st_category", "st_products", "st_option", "st_optionval", "ST_SHIPPING",
                             ".ST_SHIPPING-rewrite", "st_prodopt"})
        for (const char* ext : {".dbf", ".cdx", ".fpt"})
            std::remove((db + base + ext).c_str());
    for (int i = 0; i < 7; ++i)
        if (!parts[i].empty()) fuzz::WriteScratchFile(std::string("web/db/") + names[i], parts[i]);

    CCatalogTree tree(web.c_str(), UnansweredRequests());
    CUserResult told;
    for (int item = 0; item < tree.GetItemCount() && item < 64; ++item) {
        tree.Select(item);
        CategoryProperties properties;
        ReadCategoryProperties((db + names[0]).c_str(), tree.GetItem(item).id, properties);
        for (size_t row = 0; row < tree.GetProducts().size() && row < 4; ++row) {
            const double productId = std::atof(tree.GetProducts()[row][kProductIdColumn]);
            CProductOptions options(web.c_str(), productId, UnansweredRequests());
            if (options.Open(told) == 1)
                for (int option = 0; option < options.GetRowCount() && option < 4; ++option) {
                    COptionValues values(web.c_str(), options.GetOptionId(option), options.GetNextValueId());
                    values.Load(told);
                    QueryOptionTablesById(web.c_str(), options.GetOptionId(option));
                }
        }
    }

    // The product-option table's editor: a product's options beside every product's, duplicates
    // removed and the result written back.
    if (!parts[6].empty()) {
        CProductOptionRecords records(web.c_str(), "1");
        if (records.Load(told) == 1) {
            records.Copy({0, 1, 2});
            records.RemoveDuplicates();
            records.Done(told);
        }
    }

    CShippingRates shipping(web.c_str());
    if (shipping.Load() == CStoreListTable::kLoaded && shipping.GetRowCount() > 0) {
        shipping.DeleteRow(0);
        shipping.Apply(told);
    }
    return 0;
}
