#pragma once
// The web's page tree as a model: items in display order, each owning its page entry, and the
// structure operations on them. It knows no window and no file: the site index is read into it
// and written from it by site/SiteIndexFile, and CSiteTree adds the state a tree control keeps
// (selection, folding).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/CString.h"
#include "site/WebIndexPage.h"

class CPageTree;
class CSiteTree;

// One item of the tree. The item owns its page entry and its children; deleting the item
// deletes both.
class CSiteTreeItem
{
public:
    const CString& GetText() const { return m_strText; }
    int GetImage() const { return m_nImage; }
    CWebIndexPage* GetPage() const { return m_pPage.get(); }
    CSiteTreeItem* GetParent() const { return m_pParent; }
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CSiteTreeItem* GetChild(int index) const { return m_children[static_cast<size_t>(index)].get(); }
    const std::vector<std::unique_ptr<CSiteTreeItem>>& Children() const { return m_children; }
    int GetIndex() const { return m_nIndex; } // position among its siblings

private:
    friend class CPageTree;
    CString m_strText;
    int m_nImage = 0;
    std::unique_ptr<CWebIndexPage> m_pPage;
    CSiteTreeItem* m_pParent = nullptr;
    int m_nIndex = 0;
    std::vector<std::unique_ptr<CSiteTreeItem>> m_children;
};

using HSITEITEM = CSiteTreeItem*;
// Where InsertItem puts the new item among its siblings.
inline CSiteTreeItem* const SITE_FIRST = reinterpret_cast<CSiteTreeItem*>(-1);
inline CSiteTreeItem* const SITE_LAST = nullptr;

// Told of every change, so that a window can mirror the tree.
class ISiteTreeObserver
{
public:
    virtual ~ISiteTreeObserver() = default;
    virtual void OnItemInserted(HSITEITEM item) = 0;
    virtual void OnItemDeleting(HSITEITEM item) = 0; // before the item and its subtree go
    virtual void OnAllItemsDeleting() = 0;
    virtual void OnItemChanged(HSITEITEM item) = 0; // text or image
    virtual void OnSelectionChanged(HSITEITEM item) = 0;
    virtual void OnExpandChanged(HSITEITEM item) = 0;
    virtual void OnEnsureVisible(HSITEITEM item) = 0;
    virtual void OnSetRedraw(bool redraw) = 0;
    virtual void OnModelDestroyed() = 0; // the model goes before its window
};

class CPageTree
{
public:
    CPageTree() = default;
    virtual ~CPageTree();
    CPageTree(const CPageTree&) = delete;
    CPageTree& operator=(const CPageTree&) = delete;

    void SetObserver(ISiteTreeObserver* observer) { m_pObserver = observer; }

    // Inserts an item under `parent` (none: top level) after `after` (SITE_FIRST, SITE_LAST or
    // a child of `parent`); the item takes ownership of the page.
    HSITEITEM InsertItem(const CString& text, int image, std::unique_ptr<CWebIndexPage> page,
                         HSITEITEM parent = nullptr, HSITEITEM after = SITE_LAST);
    void DeleteItem(HSITEITEM item);
    void DeleteAllItems();
    // Takes the page away from its item (the item stays, without a page).
    std::unique_ptr<CWebIndexPage> DetachPage(HSITEITEM item);
    HSITEITEM GetRootItem() const;
    HSITEITEM GetChildItem(HSITEITEM item) const;
    HSITEITEM GetNextSiblingItem(HSITEITEM item) const;
    HSITEITEM GetPrevSiblingItem(HSITEITEM item) const;
    HSITEITEM GetParentItem(HSITEITEM item) const { return item ? item->m_pParent : nullptr; }
    bool ItemHasChildren(HSITEITEM item) const;
    // The next item in display order (depth-first), or none after the last.
    HSITEITEM GetNextItemDepthFirst(HSITEITEM item) const;
    CWebIndexPage* GetItemData(HSITEITEM item) const { return item ? item->GetPage() : nullptr; }
    void SetItemText(HSITEITEM item, const CString& text);
    bool IsEmpty() const { return m_top.empty(); }
    int GetCount() const { return m_nCount; }
    const std::vector<std::unique_ptr<CSiteTreeItem>>& TopItems() const { return m_top; }
    // The first item whose page has this type, in display order.
    HSITEITEM FindPageOfType(int type) const;
    // One more than the largest page number in the tree (0 when there is none).
    int GetNextPageNumber() const;
    // Grows with every change of the tree's structure (an item in, out or moved, a page taken
    // away) and of a page's file names, through whatever code makes it. Equal counts mean the
    // same pages in the same places under the same file names, so what was learnt from them
    // still holds.
    std::uint64_t GetChangeCount() const { return m_nChangeCount; }
    // Steps taken by GetNextItemDepthFirst on this tree so far: what walking it has cost.
    std::uint64_t GetStepsWalked() const { return m_nStepsWalked; }

    // Image indices of the tree's image list.
    static constexpr int IMAGE_PAGE = 0;
    static constexpr int IMAGE_LINK = 1;
    static int GetPageImage(int pageType) { return IsLinkPageType(pageType) ? IMAGE_LINK : IMAGE_PAGE; }

protected:
    // Told of each item that goes (its subtree one by one, or all at once), so that state kept
    // about items elsewhere can let go of them.
    virtual void ForgetItem(HSITEITEM /*item*/) {}
    virtual void ForgetAllItems() {}

    ISiteTreeObserver* m_pObserver = nullptr;

private:
    void DeleteSubtree(CSiteTreeItem* item);
    void Renumber(std::vector<std::unique_ptr<CSiteTreeItem>>& list, size_t from);
    std::vector<std::unique_ptr<CSiteTreeItem>>& SiblingsOf(HSITEITEM parent);

    void Changed() { ++m_nChangeCount; }
    // The page tells this tree of its file names' changes while the tree holds it.
    void Hold(CWebIndexPage& page) { page.m_link.m_pChangeCount = &m_nChangeCount; }
    static void LetGo(CWebIndexPage& page) { page.m_link.m_pChangeCount = nullptr; }

    std::vector<std::unique_ptr<CSiteTreeItem>> m_top;
    int m_nCount = 0;
    std::uint64_t m_nChangeCount = 0;
    mutable std::uint64_t m_nStepsWalked = 0;
};
