#pragma once
// The web's page tree without a window: items in display order, each owning its page entry.
// It reads and writes "webindex.web" and the page-package files; `CSiteTreeCtrl` shows it in a
// tree control and generators and tests use it directly.

#include <memory>
#include <vector>

#include "platform/core/CString.h"
#include "site/IndexFormat.h"
#include "site/WebIndexPage.h"

class CSiteTree;

// One item of the tree. The item owns its page entry and its children; deleting the item
// deletes both.
class CSiteTreeItem
{
public:
    const CString& GetText() const { return m_strText; }
    int GetImage() const { return m_nImage; }
    bool IsExpanded() const { return m_bExpanded; }
    CWebIndexPage* GetPage() const { return m_pPage.get(); }
    CSiteTreeItem* GetParent() const { return m_pParent; }
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CSiteTreeItem* GetChild(int index) const { return m_children[static_cast<size_t>(index)].get(); }
    int GetIndex() const { return m_nIndex; } // position among its siblings

private:
    friend class CSiteTree;
    CString m_strText;
    int m_nImage = 0;
    bool m_bExpanded = false;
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

// Flags of the application that reading the site index sets (the app keeps them; the reader
// only ever sets them).
struct CSiteAppFlags
{
    BOOL bHasDiscussionGroups = FALSE;
    BOOL bHasOnlineStore = FALSE;
    BOOL bHasLogonPage = FALSE;
};

// What reading the site index gave.
enum class IndexReadResult {
    Read,      // the tree holds the file's pages
    NotOpened, // no file (or unreadable): the tree is as it was
    Invalid    // the file ends inside an entry, or holds text but no page: the tree is empty and
               // the file must be kept (the designer must not start a new web over it)
};

// The set of characters allowed in generated names.
const CString& AllowedNameChars();

class CSiteTree
{
public:
    explicit CSiteTree(CString webFolder = CString());
    ~CSiteTree();
    CSiteTree(const CSiteTree&) = delete;
    CSiteTree& operator=(const CSiteTree&) = delete;

    // The web folder (ending in "/") whose "webindex.web" this tree reads and writes.
    void SetWebFolder(const CString& folder);
    const CString& GetWebFolder() const { return m_strWebFolder; }
    CString GetIndexPath() const;

    void SetObserver(ISiteTreeObserver* observer) { m_pObserver = observer; }
    // The application flags the reader sets; by default the tree's own.
    void SetAppFlags(CSiteAppFlags* flags) { m_pAppFlags = flags ? flags : &m_ownFlags; }
    const CSiteAppFlags& GetAppFlags() const { return *m_pAppFlags; }

    // ---- tree operations (the tree control's own) ----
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
    void SetItemImage(HSITEITEM item, int image);
    HSITEITEM GetSelectedItem() const { return m_pSelected; }
    void SelectItem(HSITEITEM item);
    void Expand(HSITEITEM item, bool expand = true);
    void EnsureVisible(HSITEITEM item);
    void SetRedraw(bool redraw);
    bool IsEmpty() const { return m_top.empty(); }
    int GetCount() const { return m_nCount; }
    const std::vector<std::unique_ptr<CSiteTreeItem>>& TopItems() const { return m_top; }
    // The first item whose page has this type, in display order.
    HSITEITEM FindPageOfType(int type) const;

    // ---- the site index ----
    // Fills the tree from "webindex.web" in the web folder.
    IndexReadResult LoadIndex() { return ReadIndex(CString()); }
    // The tree reader; `path` empty means "webindex.web" in the web folder. Line errors are
    // shown one box per line; a file that ends inside an entry shows "Invalid webindex.web
    // file!", empties the tree and returns Invalid (so does a file with text but no page). Until a later read succeeds,
    // SaveIndex then refuses to write, so the damaged file is kept for repair instead of being replaced by whatever the
    // tree holds.
    IndexReadResult ReadIndex(const CString& path);
    // Writes the whole tree to "webindex.web" (levels follow the tree) and the two database
    // folder keys; true when the file was written.
    bool SaveIndex();
    bool IsSomePageDirty() const { return m_bSomePageDirty; }
    void SetSomePageDirty(bool dirty) { m_bSomePageDirty = dirty; }
    bool IsIndexDamaged() const { return m_bIndexDamaged; }
    // The top item of the last level-1 entry read.
    HSITEITEM GetTopItem() const { return m_pTopItem; }

    // ---- writing index and package files (the wizards use these) ----
    // Opens a file in the web folder for writing; false for an empty name or when it cannot
    // be created. The file is put in place by CloseIndexFile.
    bool OpenIndexForWrite(const CString& fileName);
    void WritePageEntry(const CWebIndexPage& page) { m_writer.WritePageEntry(page); }
    void WriteBeginCopy() { m_writer.WriteBeginCopy(); }
    void WriteEndCopy() { m_writer.WriteEndCopy(); }
    void WriteMkdir(const CString& folder) { m_writer.WriteMkdir(folder); }
    void WriteCopyFile(const CString& file) { m_writer.WriteCopyFile(file); }
    bool CloseIndexFile() { return m_writer.Close(); }
    // Opens a file for reading (`path` empty: the web's "webindex.web") and keeps it; returns
    // the line source or none.
    CIndexLineSource* OpenIndexForRead(const CString& path);

    static int FindKeyword(const char* text) { return FindIndexKeyword(text ? text : ""); }
    static CString GetKeywordName(int id) { return GetIndexKeywordName(id); }
    static void ReportIndexError(int line, int code) { ::ReportIndexError(line, code); }

    // Image indices of the tree's image list.
    static constexpr int IMAGE_PAGE = 0;
    static constexpr int IMAGE_LINK = 1;
    int GetPageImage(int pageType) const { return IsLinkPageType(pageType) ? IMAGE_LINK : IMAGE_PAGE; }
    // One more than the largest page number in the tree (0 when there is none).
    int GetNextPageNumber() const;

private:
    void DeleteSubtree(CSiteTreeItem* item);
    void Renumber(std::vector<std::unique_ptr<CSiteTreeItem>>& list, size_t from);
    std::vector<std::unique_ptr<CSiteTreeItem>>& SiblingsOf(HSITEITEM parent);

    CString m_strWebFolder;
    std::vector<std::unique_ptr<CSiteTreeItem>> m_top;
    int m_nCount = 0;
    HSITEITEM m_pSelected = nullptr;
    HSITEITEM m_pTopItem = nullptr;
    ISiteTreeObserver* m_pObserver = nullptr;
    CSiteAppFlags m_ownFlags;
    CSiteAppFlags* m_pAppFlags = &m_ownFlags;
    bool m_bSomePageDirty = false;
    bool m_bIndexDamaged = false;
    CIndexWriter m_writer;
    CIndexLineSource m_reader;
};
