/*
 * Puts delete decisions about product options and categories to the user as Yes/No message boxes.
 * The request's dynamic type picks the question, and the answer is written back into the request
 * object.
 */
#include "store/ui/StoreBoxes.h"

#include "platform/core/MessageBox.h"
#include "store/CatalogTree.h"
#include "store/ProductOptions.h"

namespace {

class CStoreBoxes final : public CBoxRequests
{
protected:
    bool Ask(CUserRequest& request) override
    {
        if (auto* r = dynamic_cast<CDeleteOptionsRequest*>(&request)) {
            const char* question = r->all ? "Please confirm deleting ALL The Current Product Options"
                                          : "Please confirm deleting the current Product Option";
            // Any result other than Yes counts as Keep, so a box that ends without a choice
            // deletes nothing.
            r->answer = AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES ? DeleteOptions::Delete
                                                                                     : DeleteOptions::Keep;
            return true;
        }
        if (auto* r = dynamic_cast<CDeleteCategoryRequest*>(&request)) {
            r->answer = AfxMessageBox("Delete all the Products, Options and subcategories in this category",
                                      MB_YESNO | MB_ICONQUESTION) == IDYES
                            ? DeleteCategory::Delete
                            : DeleteCategory::Keep;
            return true;
        }
        // A request of another type keeps its answer field as it was, and false tells the caller
        // that it was not handled here.
        return false;
    }
};

} // namespace

CUserRequests& StoreBoxes()
{
    // Built on the first call and shared by callers, who must not delete it.
    static CStoreBoxes boxes;
    return boxes;
}
