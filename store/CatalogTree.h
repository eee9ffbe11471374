#pragma once
// The catalogue tree without a window: the categories of st_category.dbf as the tree shows them,
// the selection with its product rows, the category path and id lists, and the commands the tree
// offers (add, delete, properties, rename, drag-move). Every change goes to the category table at
// once; the window only mirrors the model, answers the tree's decisions and shows what it tells.

#include <unordered_map>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"
#include "store/CatalogTables.h"

// Deleting a category that lists products or has subcategories: whether it goes, with its
// products, their options and every category below it.
enum class DeleteCategory { Delete, Keep };
struct CDeleteCategoryRequest : CUserDecision<CDeleteCategoryRequest, DeleteCategory>
{
    CDeleteCategoryRequest(const CString& categoryName, size_t productCount, size_t subcategoryCount)
        : CUserDecision(DeleteCategory::Keep), name(categoryName), products(productCount),
          subcategories(subcategoryCount)
    {
    }
    CString name;
    size_t products = 0;      // listed in the category itself
    size_t subcategories = 0; // directly below it
};

class CCatalogTree
{
public:
    // The tree's commands (the pop-up menu's items; the Delete key gives kDelete).
    enum Command { kAdd = 1, kDelete = 2, kAddBelow = 3, kProperties = 4, kRename = 5 };

    // What a command asks of the window.
    enum Outcome {
        kDone,             // applied; nothing more to do
        kInvalidRequest,   // an unknown command: show string 61482, nothing changed
        kNoSelection,      // the command needs a selected category
        kKept,             // the user kept the category: nothing changed
        kEditLabel,        // open the label of `item` for editing (after Add and Rename)
        kShowProperties,   // run the category dialog for `item`, then ApplyProperties
        kTableUnavailable, // the category table cannot be written: the tree is unchanged
    };

    struct Result
    {
        Outcome outcome = kDone;
        int item = -1;    // the item the outcome is about
        CUserResult told; // what the tables had to tell on the way (a failed append or pack)
    };

    struct Item
    {
        int id = 0;
        CString text;
        int image = 0; // 0 the root, 1 top level, 4 nested, 3 orphan
        int parent = -1;
        std::vector<int> children;
        bool live = true;
    };

    // The web folder ends in "/". Whether a category with contents is deleted is put to
    // `requests`, which outlive the tree; what the tables have to tell comes back with each
    // command's result.
    CCatalogTree(const CString& webFolder, CUserRequests& requests);

    // Reads the category table again and selects the root.
    void Rebuild();

    // Items are numbered; the root is item 0. Removed items keep their number but are not live.
    static constexpr int kRoot = 0;
    const Item& GetItem(int item) const { return m_items[static_cast<size_t>(item)]; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const std::vector<int>& GetChildren(int item) const { return GetItem(item).children; }
    // The live item showing the category, or -1.
    int FindItem(int id) const;
    bool IsAncestor(int ancestor, int item) const;

    // The selection (-1: none; the root stands in for it) and its product rows.
    int GetSelection() const { return m_selection; }
    void Select(int item);
    const std::vector<ProductRow>& GetProducts() const { return m_products; }
    // Reads the selected category's products again (after the products dialog saved).
    void RefreshProducts();

    const CString& GetRootLabel() const { return m_rootLabel; }
    int GetNextId() const { return m_nextId; }
    // Each category's path (its ancestors' names below the root and its own, joined by ";") and
    // its id, in the same order. Orphans have no entry; their subcategories' paths start at them.
    const std::vector<CString>& GetPaths() const { return m_paths; }
    const std::vector<CString>& GetIds() const { return m_ids; }

    // Runs a command on the selection. Delete of a category that lists products or has
    // subcategories is decided first (a CDeleteCategoryRequest): kKept when it stays.
    Result DoCommand(int command);

    // The end of label editing: an empty or unchanged text keeps the old name; otherwise the
    // name (cut to the table's 48 characters) is written to the record and the paths follow.
    // False when nothing changed.
    bool CommitLabel(int item, const CString& text);
    // After the category dialog's OK: the name it wrote becomes the item's text.
    void ApplyProperties(int item, const CString& name);

    // Whether a dragged item may be dropped on the target: never on itself, on its own
    // descendants or on its present parent (an orphan may be dropped on the root), and the root
    // never moves.
    bool CanDrop(int dragged, int target) const;
    // Files the category (with everything under it) under the target; false when refused or the
    // record could not be written.
    bool Move(int dragged, int target);

    // Replaces, in the paths of the category and of everything below it, the category's own name
    // (at its depth in the path) by the new one.
    void RenamePathEntries(int id, const CString& newName);

    CCatalogTables& Tables() { return m_tables; }

private:
    int AddItem(int parent, int id, const CString& text, int image, bool sorted = false);
    void RemoveItem(int item);
    CString PathOf(int item) const;
    bool HasPath(int item) const;
    void RebuildPathLists();
    Result Add(int parent);
    Result Delete(int item);

    CCatalogTables m_tables;
    CUserRequests& m_requests;
    std::vector<Item> m_items;
    int m_selection = -1;
    std::vector<ProductRow> m_products;
    CString m_rootLabel;
    int m_nextId = 1;
    std::vector<CString> m_paths;
    std::vector<CString> m_ids;
    std::unordered_map<int, int> m_itemById; // the first live item of each id
};
