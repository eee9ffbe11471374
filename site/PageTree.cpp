/*
 * Keeps the pages of a web as a tree of CSiteTreeItem objects and tells an observer of inserted,
 * renamed and deleted items. Each list owns its items, and an item owns its page and children, so
 * erasing it from its list frees the whole branch. Sibling steps rely on m_nIndex being the item's
 * place in its list, which Renumber restores after inserting and deleting. Searches walk depth
 * first from GetRootItem.
 */
#include "site/PageTree.h"

#include <algorithm>
#include <utility>

CPageTree::~CPageTree()
{
    // Pages go with their items; a window still showing the tree lets go of it.
    if (ISiteTreeObserver* observer = std::exchange(m_pObserver, nullptr)) observer->OnModelDestroyed();
}

std::vector<std::unique_ptr<CSiteTreeItem>>& CPageTree::SiblingsOf(HSITEITEM parent)
{
    return parent ? parent->m_children : m_top;
}

void CPageTree::Renumber(std::vector<std::unique_ptr<CSiteTreeItem>>& list, size_t from)
{
    for (size_t i = from; i < list.size(); ++i)
        list[i]->m_nIndex = static_cast<int>(i);
}

HSITEITEM CPageTree::InsertItem(const CString& text, int image, std::unique_ptr<CWebIndexPage> page, HSITEITEM parent,
                                HSITEITEM after)
{
    auto& list = SiblingsOf(parent);
    // Appending is the fallback: `after` counts only if it is a child of `parent` and the list
    // holds it at its index. An `after` with index 1 gives position 2.
    size_t pos = list.size();
    if (after == SITE_FIRST)
        pos = 0;
    else if (after && after->m_pParent == parent && static_cast<size_t>(after->m_nIndex) < list.size() &&
             list[static_cast<size_t>(after->m_nIndex)].get() == after)
        pos = static_cast<size_t>(after->m_nIndex) + 1;

    auto item = std::make_unique<CSiteTreeItem>();
    item->m_strText = text;
    item->m_nImage = image;
    if (page) Hold(*page);
    item->m_pPage = std::move(page);
    item->m_pParent = parent;
    HSITEITEM raw = item.get();
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos), std::move(item));
    Renumber(list, pos);
    ++m_nCount;
    Changed();
    if (m_pObserver) m_pObserver->OnItemInserted(raw);
    return raw;
}

// Only counts the branch out and forgets each item, children first; the memory is freed by the
// erase in DeleteItem.
void CPageTree::DeleteSubtree(CSiteTreeItem* item)
{
    for (auto& child : item->m_children)
        DeleteSubtree(child.get());
    --m_nCount;
    ForgetItem(item);
}

void CPageTree::DeleteItem(HSITEITEM item)
{
    if (!item) return;
    if (m_pObserver) m_pObserver->OnItemDeleting(item);
    DeleteSubtree(item);
    // The erase frees `item`, so its list and position are read beforehand.
    auto& list = SiblingsOf(item->m_pParent);
    const size_t pos = static_cast<size_t>(item->m_nIndex);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(pos));
    Renumber(list, pos);
    Changed();
}

void CPageTree::DeleteAllItems()
{
    if (m_pObserver) m_pObserver->OnAllItemsDeleting();
    m_top.clear();
    m_nCount = 0;
    Changed();
    ForgetAllItems();
}

// The item stays in the tree without a page, which is why the searches below test m_pPage.
std::unique_ptr<CWebIndexPage> CPageTree::DetachPage(HSITEITEM item)
{
    if (!item || !item->m_pPage) return nullptr;
    std::unique_ptr<CWebIndexPage> page = std::move(item->m_pPage);
    LetGo(*page);
    Changed();
    return page;
}

HSITEITEM CPageTree::GetRootItem() const
{
    return m_top.empty() ? nullptr : m_top.front().get();
}

HSITEITEM CPageTree::GetChildItem(HSITEITEM item) const
{
    if (!item) return GetRootItem();
    return item->m_children.empty() ? nullptr : item->m_children.front().get();
}

HSITEITEM CPageTree::GetNextSiblingItem(HSITEITEM item) const
{
    if (!item) return nullptr;
    const auto& list = item->m_pParent ? item->m_pParent->m_children : m_top;
    const size_t next = static_cast<size_t>(item->m_nIndex) + 1;
    return next < list.size() ? list[next].get() : nullptr;
}

HSITEITEM CPageTree::GetPrevSiblingItem(HSITEITEM item) const
{
    if (!item || item->m_nIndex == 0) return nullptr;
    const auto& list = item->m_pParent ? item->m_pParent->m_children : m_top;
    return list[static_cast<size_t>(item->m_nIndex) - 1].get();
}

bool CPageTree::ItemHasChildren(HSITEITEM item) const
{
    return item && !item->m_children.empty();
}

// With A holding B and C, and D beside A, the order is A, B, C, D: from C the climb reaches A,
// whose next sibling is D. The walk does not stop at the end of a branch.
HSITEITEM CPageTree::GetNextItemDepthFirst(HSITEITEM item) const
{
    if (!item) return nullptr;
    ++m_nStepsWalked;
    if (!item->m_children.empty()) return item->m_children.front().get();
    for (HSITEITEM up = item; up; up = up->m_pParent) {
        if (HSITEITEM next = GetNextSiblingItem(up)) return next;
    }
    return nullptr;
}

void CPageTree::SetItemText(HSITEITEM item, const CString& text)
{
    if (!item) return;
    item->m_strText = text;
    if (m_pObserver) m_pObserver->OnItemChanged(item);
}

HSITEITEM CPageTree::FindPageOfType(int type) const
{
    for (HSITEITEM item = GetRootItem(); item; item = GetNextItemDepthFirst(item))
        if (item->m_pPage && item->m_pPage->m_nPageType == type) return item;
    return nullptr;
}

int CPageTree::GetNextPageNumber() const
{
    // Starting at -1 makes the first number 0 when the tree has no pages. Numbers 0 and 4 give 5;
    // gaps are not filled.
    int highest = -1;
    for (HSITEITEM item = GetRootItem(); item; item = GetNextItemDepthFirst(item))
        if (item->m_pPage) highest = std::max(highest, item->m_pPage->m_nPageNumber);
    return highest + 1;
}
