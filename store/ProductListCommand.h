#pragma once
// What a command of the catalogue's product list does (its pop-up menu, a double click, the
// Delete key and the page's "Add Product..." button all come here), decided without a window.

enum class ProductListOp { kAdd = 1, kDelete = 2, kInsert = 3, kProperties = 4 };

struct ProductListDecision
{
    enum Action {
        kInvalidRequest, // an unknown operation: "Warning:  Invalid request." and nothing opens
        kNeedCategory,   // a new product before any category is chosen: "Please select a category"
        kNewProduct,     // the products dialog on a new record of the tree's current category
        kEditProduct,    // the products dialog on the row's record
        kDeleteProduct,  // the products dialog deletes the row's record after its confirmation
    };
    Action action = kInvalidRequest;
    long row = -1; // the list row the dialog works on; -1 for a new product
};

// operation: 1 Add, 2 Delete, 3 Insert, 4 Properties. selectedRow: the first selected row or -1.
// categorySelection: the tree's current category, -1 while none has been chosen. Without a
// selected row every operation becomes Add, so Delete and Properties then start a new product.
ProductListDecision DecideProductListCommand(int operation, long selectedRow, int categorySelection);
