#pragma once
// The catalogue tree without a window: the categories of st_category.dbf as the tree shows them,
// the selection with its product rows, the category path and id lists, and the commands the tree
// offers (add, delete, properties, rename, drag-move). Every change goes to the category table at
// once; the window only mirrors the model and asks the user where a command needs an answer.

#include <unordered_map>
#include <vector>

#include "platform/core/CString.h"
#include "store/CatalogTables.h"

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
        kConfirmDelete,    // ask the user (Yes/No), then run kDelete again confirmed
        kEditLabel,        // open the label of `item` for editing (after Add and Rename)
        kShowProperties,   // run the category dialog for `item`, then ApplyProperties
        kTableUnavailable, // the category table cannot be written: the tree is unchanged
    };

    struct Result
    {
        Outcome outcome = kDone;
        int item = -1; // the item the outcome is about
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

    // The web folder ends in "/". What the tables have to tell goes to `prompt`, which outlives
    // the tree.
    CCatalogTree(const CString& webFolder, CUserPrompt& prompt);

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

    // Runs a command on the selection. Delete asks for confirmation first (kConfirmDelete) when
    // the category lists products or has subcategories; `confirmed` is the user's Yes.
    Result DoCommand(int command, bool confirmed = false);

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
    Result Delete(int item, bool confirmed);

    CCatalogTables m_tables;
    std::vector<Item> m_items;
    int m_selection = -1;
    std::vector<ProductRow> m_products;
    CString m_rootLabel;
    int m_nextId = 1;
    std::vector<CString> m_paths;
    std::vector<CString> m_ids;
    std::unordered_map<int, int> m_itemById; // the first live item of each id
};
