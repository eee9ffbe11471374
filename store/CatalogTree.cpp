/*
 * Keeps the catalogue tree in memory in step with the category table and carries out the commands
 * on it. Items live in one vector and refer to each other by index, with the root first; a removed
 * item stays there marked as not live, so the other numbers hold until Rebuild. Changes that store
 * something go to CCatalogTables first and reach the tree only afterwards. m_paths and m_ids are
 * parallel lists that must be changed together. Selecting an item also reloads m_products for it.
 */
#include "store/CatalogTree.h"

#include <algorithm>
#include <functional>

#include "store/StoreTableText.h"

namespace {

// The width of the category name field: a longer name would be cut when stored.
constexpr int kCategoryNameLength = 48;

} // namespace

CCatalogTree::CCatalogTree(const CString& webFolder, CUserRequests& requests)
    : m_tables(webFolder), m_requests(requests)
{
    Rebuild();
}

// Item numbers held from before are void after this. When the table cannot be read, the records
// are empty and the tree is just the root with the default label.
void CCatalogTree::Rebuild()
{
    std::vector<CategoryRecord> records;
    m_tables.ReadCategories(records);
    CategoryTreeModel model = ArrangeCategories(records);
    m_items.clear();
    m_itemById.clear();
    m_rootLabel = model.rootLabel;
    m_nextId = model.nextId;
    Item root;
    root.text = m_rootLabel;
    m_items.push_back(root);
    for (const CategoryPlacement& p : model.items) {
        int parent = p.parentId == 0 ? kRoot : FindItem(p.parentId);
        // A parent that cannot be found gives -1, and the item then goes under the root.
        AddItem(parent < 0 ? kRoot : parent, p.id, p.name, p.image);
    }
    m_paths = model.paths;
    m_ids = model.ids;
    Select(kRoot);
}

int CCatalogTree::FindItem(int id) const
{
    auto found = m_itemById.find(id);
    return found == m_itemById.end() ? -1 : found->second;
}

// Climbs the parent links from the item upwards; an item does not count as its own ancestor.
bool CCatalogTree::IsAncestor(int ancestor, int item) const
{
    for (int p = GetItem(item).parent; p >= 0; p = GetItem(p).parent)
        if (p == ancestor) return true;
    return false;
}

int CCatalogTree::AddItem(int parent, int id, const CString& text, int image, bool sorted)
{
    Item item;
    item.id = id;
    item.text = text;
    item.image = image;
    item.parent = parent;
    int number = static_cast<int>(m_items.size());
    m_items.push_back(item);
    m_itemById.emplace(id, number); // a second record of an id keeps the first one's item
    // Taken only after the push_back, which may move the vector's contents and would leave an
    // earlier reference dangling.
    std::vector<int>& siblings = m_items[static_cast<size_t>(parent)].children;
    auto at = siblings.end();
    // Goes before the first sibling with a greater name, ignoring case: "games" lands between
    // "Books" and "Toys". Equal names keep their order of insertion.
    if (sorted)
        at = std::find_if(siblings.begin(), siblings.end(),
                          [&](int s) { return GetItem(s).text.CompareNoCase(text) > 0; });
    siblings.insert(at, number);
    return number;
}

// Removes the subtree from the bottom up. Nothing is erased from m_items, so the reference stays
// valid through the recursion.
void CCatalogTree::RemoveItem(int item)
{
    Item& it = m_items[static_cast<size_t>(item)];
    // Walks a copy, because each child removes itself from this item's list of children.
    for (int child : std::vector<int>(it.children))
        RemoveItem(child);
    it.children.clear();
    it.live = false;
    auto entry = m_itemById.find(it.id);
    // When two records share an id, the entry may belong to the other item and must then stay.
    if (entry != m_itemById.end() && entry->second == item) m_itemById.erase(entry);
    if (it.parent >= 0) {
        std::vector<int>& siblings = m_items[static_cast<size_t>(it.parent)].children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
    }
}

// A number out of range or of a removed item selects the root instead, so the selection afterwards
// is a live item.
void CCatalogTree::Select(int item)
{
    if (item < 0 || item >= GetItemCount() || !GetItem(item).live) item = kRoot;
    m_selection = item;
    RefreshProducts();
}

void CCatalogTree::RefreshProducts()
{
    int item = m_selection < 0 ? kRoot : m_selection;
    m_tables.ReadProducts(GetItem(item).id, m_products);
}

bool CCatalogTree::HasPath(int item) const
{
    // Orphans (shown under the root without a parent of theirs) have no path entry.
    return item != kRoot && GetItem(item).image != 3;
}

// The root's label is left out. A child of an orphan gets a path that starts at the orphan, as in
// ArrangeCategories.
CString CCatalogTree::PathOf(int item) const
{
    CString path = GetItem(item).text;
    for (int p = GetItem(item).parent; p > kRoot; p = GetItem(p).parent)
        path = GetItem(p).text + ";" + path;
    return path;
}

// Lists parents before their children in tree order, which can differ from the table order Rebuild
// takes over. Code that needs an entry must look it up by id and not rely on its position.
void CCatalogTree::RebuildPathLists()
{
    m_paths.clear();
    m_ids.clear();
    std::function<void(int)> walk = [&](int item) {
        if (HasPath(item)) {
            m_paths.push_back(PathOf(item));
            m_ids.push_back(DecimalText(GetItem(item).id));
        }
        for (int child : GetItem(item).children)
            walk(child);
    };
    walk(kRoot);
}

// Edits the stored paths in place, for the category itself and for those below it, so the order of
// the lists stays as it is.
void CCatalogTree::RenamePathEntries(int id, const CString& newName)
{
    int item = FindItem(id);
    if (item < 0) return;
    // Counts the names in front of this one: 0 for a top-level category, 1 for one directly below
    // it.
    int depth = 0;
    for (int p = GetItem(item).parent; p > kRoot; p = GetItem(p).parent)
        ++depth;
    for (size_t i = 0; i < m_ids.size(); ++i) {
        int other = FindItem(WholeNumber(m_ids[i]));
        if (other < 0 || (other != item && !IsAncestor(item, other))) continue;
        // Replace the component at the category's depth; what comes before and after stays.
        CString& path = m_paths[i];
        int start = 0;
        for (int d = 0; d < depth && start >= 0; ++d) {
            int semi = path.Find(';', start);
            start = semi < 0 ? -1 : semi + 1;
        }
        if (start < 0) continue;
        // Renaming "Trains" to "Models" in "Toys;Trains;Steam" has depth 1, start 5 and end 11, so
        // "Toys;" and ";Steam" stay around the new name.
        int end = path.Find(';', start);
        CString rest = end < 0 ? CString() : path.Mid(end);
        path = path.Left(start) + newName + rest;
    }
}

// Add and delete are carried out here. For properties and rename the result only tells the caller
// what to open, and nothing has changed yet.
CCatalogTree::Result CCatalogTree::DoCommand(int command)
{
    if (command < kAdd || command > kRename) return {kInvalidRequest, -1, {}};
    if (m_items.empty()) Rebuild();
    int selected = m_selection;
    switch (command) {
    case kAdd:
    case kAddBelow: return Add(selected < 0 ? kRoot : selected);
    case kDelete:
        if (selected < 0) return {kNoSelection, -1, {}};
        return Delete(selected);
    case kProperties:
        // The root has no record of its own to edit in the dialog unless the table holds one.
        if (selected < 0) return {kNoSelection, -1, {}};
        return {kShowProperties, selected, {}};
    default: // kRename
        if (selected < 0) return {kNoSelection, -1, {}};
        return {kEditLabel, selected, {}};
    }
}

CCatalogTree::Result CCatalogTree::Add(int parent)
{
    CUserResult told;
    int id = m_tables.AddCategoryRecord(m_nextId, GetItem(parent).id, CCatalogTables::kNewCategoryName, told);
    // Without its record the category would vanish on the next start: no item for it.
    if (id < 0) return {kTableUnavailable, -1, std::move(told)};
    // Uses the id that was written, which may be higher than the one asked for.
    m_nextId = id + 1;
    int image = parent == kRoot ? 1 : 4;
    int item = AddItem(parent, id, CCatalogTables::kNewCategoryName, image);
    m_paths.push_back(PathOf(item));
    m_ids.push_back(DecimalText(id));
    Select(item);
    return {kEditLabel, item, std::move(told)};
}

// The item must be the selected one, as DoCommand ensures, because m_products holds the products
// of the selection. The question is asked only when products or subcategories would go too.
CCatalogTree::Result CCatalogTree::Delete(int item)
{
    const size_t subcategories = GetItem(item).children.size();
    if ((!m_products.empty() || subcategories > 0) &&
        Decide(m_requests, CDeleteCategoryRequest(GetItem(item).text, m_products.size(), subcategories)) !=
            DeleteCategory::Delete)
        return {kKept, item, {}};
    std::vector<int> deleted;
    CUserResult told;
    // Only -1 leaves the tree as it was. After another negative result the item is still removed,
    // and the notice travels in told.
    if (m_tables.DeleteCategory(GetItem(item).id, told, &deleted) == -1)
        return {kTableUnavailable, -1, std::move(told)};
    // Deleting the root may have left a newly appended root record, so the tree is read again from
    // the table.
    if (item == kRoot) {
        Rebuild();
        return {kDone, kRoot, std::move(told)};
    }
    int parent = GetItem(item).parent;
    RemoveItem(item);
    for (int id : deleted) {
        auto at = std::find(m_ids.begin(), m_ids.end(), DecimalText(id));
        // Orphans have no entry in the lists.
        if (at == m_ids.end()) continue;
        // The path goes first, because erasing from m_ids invalidates the iterator its index is
        // worked out from.
        m_paths.erase(m_paths.begin() + (at - m_ids.begin()));
        m_ids.erase(at);
    }
    Select(parent);
    return {kDone, parent, std::move(told)};
}

bool CCatalogTree::CommitLabel(int item, const CString& text)
{
    if (item < 0 || item >= GetItemCount() || !GetItem(item).live) return false;
    // Cut before the comparison, so a label that differs from the stored name only past 48
    // characters counts as unchanged.
    CString name = text.Left(kCategoryNameLength);
    name.TrimRight();
    const CString old = GetItem(item).text;
    if (name.IsEmpty() || name == old) return false;
    int id = GetItem(item).id;
    if (item == kRoot) {
        // The root's name lives in the root record, when the table has one.
        m_tables.UpdateCategoryRecord(0, -1, name);
        m_rootLabel = name;
    } else if (!m_tables.UpdateCategoryRecord(id, -1, name)) {
        return false;
    }
    m_items[static_cast<size_t>(item)].text = name;
    if (item != kRoot) RenamePathEntries(id, name);
    return true;
}

// Changes only the tree and its path lists; no table is written here.
void CCatalogTree::ApplyProperties(int item, const CString& name)
{
    if (item < 0 || item >= GetItemCount() || !GetItem(item).live || name.IsEmpty()) return;
    m_items[static_cast<size_t>(item)].text = name;
    if (item == kRoot)
        m_rootLabel = name;
    else
        RenamePathEntries(GetItem(item).id, name);
}

bool CCatalogTree::CanDrop(int dragged, int target) const
{
    if (dragged < 0 || target < 0 || dragged >= GetItemCount() || target >= GetItemCount()) return false;
    if (!GetItem(dragged).live || !GetItem(target).live) return false;
    if (dragged == kRoot || dragged == target) return false;
    // A category dropped below itself would close a loop of parent links and cut the branch off
    // from the root.
    if (IsAncestor(dragged, target)) return false;
    // An orphan hangs under the root without its record saying so: dropping it there files it
    // at the top level for good.
    return GetItem(dragged).parent != target || GetItem(dragged).image == 3;
}

bool CCatalogTree::Move(int dragged, int target)
{
    if (!CanDrop(dragged, target)) return false;
    // A copy, since the old parent is still needed to unhook the item after the record has been
    // written.
    const Item moved = GetItem(dragged);
    if (!m_tables.UpdateCategoryRecord(moved.id, GetItem(target).id, moved.text.Left(kCategoryNameLength)))
        return false;
    // Unhook and file it under the target in name order; what was under it goes along.
    std::vector<int>& oldSiblings = m_items[static_cast<size_t>(moved.parent)].children;
    oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), dragged), oldSiblings.end());
    std::vector<int>& siblings = m_items[static_cast<size_t>(target)].children;
    auto at = std::find_if(siblings.begin(), siblings.end(),
                           [&](int s) { return GetItem(s).text.CompareNoCase(moved.text) > 0; });
    siblings.insert(at, dragged);
    Item& item = m_items[static_cast<size_t>(dragged)];
    item.parent = target;
    // An orphan loses image 3 here and so gains a path; this has to come before the lists are
    // rebuilt, because HasPath looks at the image.
    item.image = target == kRoot ? 1 : 4;
    // The paths of the whole moved branch change, so both lists are made anew.
    RebuildPathLists();
    return true;
}
