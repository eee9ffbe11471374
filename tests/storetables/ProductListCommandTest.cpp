#include <gtest/gtest.h>

#include "store/ProductListCommand.h"

namespace {

struct Case
{
    int operation;
    long row;
    int category;
    ProductListDecision::Action action;
    long dialogRow;
};

TEST(StoreProductList, CommandsDecideWhatTheProductsDialogDoes)
{
    using D = ProductListDecision;
    const Case cases[] = {
        // Add and Insert start a new product of the tree's category, with or without a row.
        {1, -1, 2, D::kNewProduct, -1},
        {1, 4, 2, D::kNewProduct, -1},
        {3, 4, 0, D::kNewProduct, -1},
        // Without a category chosen a new product cannot be placed.
        {1, -1, -1, D::kNeedCategory, -1},
        {3, 2, -1, D::kNeedCategory, -1},
        // Properties and Delete work on the selected row whatever the tree shows.
        {4, 3, 1, D::kEditProduct, 3},
        {2, 0, 1, D::kDeleteProduct, 0},
        {4, 3, -1, D::kEditProduct, 3},
        // Without a selected row they become Add.
        {2, -1, 1, D::kNewProduct, -1},
        {4, -1, 1, D::kNewProduct, -1},
        {2, -1, -1, D::kNeedCategory, -1},
        // Operations outside 1..4 are refused before anything else is looked at.
        {0, 1, 1, D::kInvalidRequest, -1},
        {5, -1, -1, D::kInvalidRequest, -1},
        {32828, 2, 1, D::kInvalidRequest, -1},
    };
    for (const Case& c : cases) {
        const D decision = DecideProductListCommand(c.operation, c.row, c.category);
        EXPECT_EQ(decision.action, c.action)
            << "operation " << c.operation << " row " << c.row << " category " << c.category;
        EXPECT_EQ(decision.row, c.dialogRow) << "operation " << c.operation << " row " << c.row;
    }
}

} // namespace
