#include "store/ProductListCommand.h"

ProductListDecision DecideProductListCommand(int operation, long selectedRow, int categorySelection)
{
    ProductListDecision decision;
    if (operation < static_cast<int>(ProductListOp::kAdd) || operation > static_cast<int>(ProductListOp::kProperties))
        return decision;
    auto op = static_cast<ProductListOp>(operation);
    if (selectedRow < 0) op = ProductListOp::kAdd;
    switch (op) {
    case ProductListOp::kAdd:
    case ProductListOp::kInsert:
        // A new product goes into the category the tree shows; Insert on a row adds one too
        // rather than leaving the dialog without a task.
        decision.action = categorySelection < 0 ? ProductListDecision::kNeedCategory : ProductListDecision::kNewProduct;
        break;
    case ProductListOp::kDelete:
        decision.action = ProductListDecision::kDeleteProduct;
        decision.row = selectedRow;
        break;
    case ProductListOp::kProperties:
        decision.action = ProductListDecision::kEditProduct;
        decision.row = selectedRow;
        break;
    }
    return decision;
}
