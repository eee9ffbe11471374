#include "site/SiteTree.h"

#include <algorithm>
#include <utility>

#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"

const CString& AllowedNameChars()
{
    static const CString chars("0123456789_ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return chars;
}

CSiteTree::CSiteTree(CString webFolder)
{
    SetWebFolder(webFolder);
}

CSiteTree::~CSiteTree()
{
    // Pages go with their items; a window still showing the tree lets go of it.
    if (ISiteTreeObserver* observer = std::exchange(m_pObserver, nullptr)) observer->OnModelDestroyed();
}

void CSiteTree::SetWebFolder(const CString& folder)
{
    m_strWebFolder = AddTrailingSlash(folder);
}

CString CSiteTree::GetIndexPath() const
{
    return m_strWebFolder + "webindex.web";
}

std::vector<std::unique_ptr<CSiteTreeItem>>& CSiteTree::SiblingsOf(HSITEITEM parent)
{
    return parent ? parent->m_children : m_top;
}

void CSiteTree::Renumber(std::vector<std::unique_ptr<CSiteTreeItem>>& list, size_t from)
{
    for (size_t i = from; i < list.size(); ++i)
        list[i]->m_nIndex = static_cast<int>(i);
}

HSITEITEM CSiteTree::InsertItem(const CString& text, int image, std::unique_ptr<CWebIndexPage> page, HSITEITEM parent,
                                HSITEITEM after)
{
    auto& list = SiblingsOf(parent);
    size_t pos = list.size();
    if (after == SITE_FIRST)
        pos = 0;
    else if (after && after->m_pParent == parent && static_cast<size_t>(after->m_nIndex) < list.size() &&
             list[static_cast<size_t>(after->m_nIndex)].get() == after)
        pos = static_cast<size_t>(after->m_nIndex) + 1;

    auto item = std::make_unique<CSiteTreeItem>();
    item->m_strText = text;
    item->m_nImage = image;
    item->m_pPage = std::move(page);
    item->m_pParent = parent;
    HSITEITEM raw = item.get();
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos), std::move(item));
    Renumber(list, pos);
    ++m_nCount;
    if (m_pObserver) m_pObserver->OnItemInserted(raw);
    return raw;
}

void CSiteTree::DeleteSubtree(CSiteTreeItem* item)
{
    for (auto& child : item->m_children)
        DeleteSubtree(child.get());
    --m_nCount;
    if (m_pSelected == item) m_pSelected = nullptr;
    if (m_pTopItem == item) m_pTopItem = nullptr;
}

void CSiteTree::DeleteItem(HSITEITEM item)
{
    if (!item) return;
    if (m_pObserver) m_pObserver->OnItemDeleting(item);
    DeleteSubtree(item);
    auto& list = SiblingsOf(item->m_pParent);
    const size_t pos = static_cast<size_t>(item->m_nIndex);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(pos));
    Renumber(list, pos);
}

void CSiteTree::DeleteAllItems()
{
    if (m_pObserver) m_pObserver->OnAllItemsDeleting();
    m_top.clear();
    m_nCount = 0;
    m_pSelected = nullptr;
    m_pTopItem = nullptr;
}

std::unique_ptr<CWebIndexPage> CSiteTree::DetachPage(HSITEITEM item)
{
    return item ? std::move(item->m_pPage) : nullptr;
}

HSITEITEM CSiteTree::GetRootItem() const
{
    return m_top.empty() ? nullptr : m_top.front().get();
}

HSITEITEM CSiteTree::GetChildItem(HSITEITEM item) const
{
    if (!item) return GetRootItem();
    return item->m_children.empty() ? nullptr : item->m_children.front().get();
}

HSITEITEM CSiteTree::GetNextSiblingItem(HSITEITEM item) const
{
    if (!item) return nullptr;
    const auto& list = item->m_pParent ? item->m_pParent->m_children : m_top;
    const size_t next = static_cast<size_t>(item->m_nIndex) + 1;
    return next < list.size() ? list[next].get() : nullptr;
}

HSITEITEM CSiteTree::GetPrevSiblingItem(HSITEITEM item) const
{
    if (!item || item->m_nIndex == 0) return nullptr;
    const auto& list = item->m_pParent ? item->m_pParent->m_children : m_top;
    return list[static_cast<size_t>(item->m_nIndex) - 1].get();
}

bool CSiteTree::ItemHasChildren(HSITEITEM item) const
{
    return item && !item->m_children.empty();
}

HSITEITEM CSiteTree::GetNextItemDepthFirst(HSITEITEM item) const
{
    if (!item) return nullptr;
    if (!item->m_children.empty()) return item->m_children.front().get();
    for (HSITEITEM up = item; up; up = up->m_pParent) {
        if (HSITEITEM next = GetNextSiblingItem(up)) return next;
    }
    return nullptr;
}

void CSiteTree::SetItemText(HSITEITEM item, const CString& text)
{
    if (!item) return;
    item->m_strText = text;
    if (m_pObserver) m_pObserver->OnItemChanged(item);
}

void CSiteTree::SetItemImage(HSITEITEM item, int image)
{
    if (!item) return;
    item->m_nImage = image;
    if (m_pObserver) m_pObserver->OnItemChanged(item);
}

void CSiteTree::SelectItem(HSITEITEM item)
{
    m_pSelected = item;
    if (m_pObserver) m_pObserver->OnSelectionChanged(item);
}

void CSiteTree::Expand(HSITEITEM item, bool expand)
{
    if (!item || item->m_bExpanded == expand) return;
    item->m_bExpanded = expand;
    if (m_pObserver) m_pObserver->OnExpandChanged(item);
}

void CSiteTree::EnsureVisible(HSITEITEM item)
{
    if (item && m_pObserver) m_pObserver->OnEnsureVisible(item);
}

void CSiteTree::SetRedraw(bool redraw)
{
    if (m_pObserver) m_pObserver->OnSetRedraw(redraw);
}

HSITEITEM CSiteTree::FindPageOfType(int type) const
{
    for (HSITEITEM item = GetRootItem(); item; item = GetNextItemDepthFirst(item))
        if (item->m_pPage && item->m_pPage->m_nPageType == type) return item;
    return nullptr;
}

int CSiteTree::GetNextPageNumber() const
{
    int highest = -1;
    for (HSITEITEM item = GetRootItem(); item; item = GetNextItemDepthFirst(item))
        if (item->m_pPage) highest = std::max(highest, item->m_pPage->m_nPageNumber);
    return highest + 1;
}

CIndexLineSource* CSiteTree::OpenIndexForRead(const CString& path)
{
    if (!m_reader.Open(path.IsEmpty() ? GetIndexPath() : path)) return nullptr;
    return &m_reader;
}

bool CSiteTree::OpenIndexForWrite(const CString& fileName)
{
    if (fileName.IsEmpty()) return false;
    const CString name = ToSlashes(fileName);
    if (!IsPlainRelativeName(name)) return false;
    return m_writer.Open(m_strWebFolder + name);
}

IndexReadResult CSiteTree::ReadIndex(const CString& path)
{
    CIndexLineSource* in = OpenIndexForRead(path);
    if (!in) return IndexReadResult::NotOpened;

    DeleteAllItems();
    int prevDepth = 1;
    HSITEITEM prevItem = nullptr;
    HSITEITEM firstAdmin = nullptr;
    std::unique_ptr<CWebIndexPage> entry;
    bool inCopy = false;

    CString text;
    bool sawText = false;
    while (in->NextLine(text)) {
        sawText = true;
        const int line = in->LineNumber();
        const IndexLine l = SplitIndexLine(text, false);
        const int id = l.keyword;
        if (id == KW_BEGIN_PAGE) {
            if (entry) {
                ReportIndexError(line, INDEX_ERR_NO_END_PAGE);
                continue;
            }
            entry = std::make_unique<CWebIndexPage>();
            entry->m_strTitle = l.value;
            entry->m_nDirty = 0;
        } else if (IsPageKeyword(id)) {
            if (!entry) {
                ReportIndexError(line, INDEX_ERR_NO_BEGIN_PAGE);
                continue;
            }
            if (!ApplyPageKeyword(*entry, id, l.value, true)) {
                ReportIndexError(line, INDEX_ERR_SYNTAX);
                continue;
            }
            if (id == KW_PAGE_DIRTY && entry->m_nDirty != 0) m_bSomePageDirty = true;
        } else if (id == KW_END_PAGE) {
            if (!entry) {
                ReportIndexError(line, INDEX_ERR_NO_BEGIN_PAGE);
                continue;
            }
            const int type = entry->m_nPageType;
            if (type == PAGE_DISCUSSION) m_pAppFlags->bHasDiscussionGroups = TRUE;
            if (type == PAGE_STORE) m_pAppFlags->bHasOnlineStore = TRUE;
            if (type == PAGE_LOGON) m_pAppFlags->bHasLogonPage = TRUE;

            const int level = entry->m_nLevel;
            const CString title = entry->m_strTitle;
            const int image = GetPageImage(type);
            HSITEITEM item;
            if (level == 1) {
                item = InsertItem(title, image, std::move(entry), nullptr);
                m_pTopItem = item;
            } else if (level > prevDepth) {
                item = InsertItem(title, image, std::move(entry), prevItem);
            } else if (level == prevDepth) {
                item = InsertItem(title, image, std::move(entry), GetParentItem(prevItem));
            } else {
                for (int up = level; up < prevDepth && prevItem; ++up)
                    prevItem = GetParentItem(prevItem);
                item = InsertItem(title, image, std::move(entry), GetParentItem(prevItem));
            }
            if (level > 1) {
                if (!firstAdmin && type == PAGE_ADMIN_HOME) firstAdmin = item;
                Expand(prevItem);
            }
            prevItem = item;
            prevDepth = level;
        } else if (id == KW_SELECT_PAGE) {
            if (entry) ReportIndexError(line, INDEX_ERR_NO_END_PAGE);
        } else if (id == KW_BEGIN_COPY) {
            if (inCopy) ReportIndexError(line, INDEX_ERR_NO_END_COPY);
            inCopy = true;
        } else if (id == KW_MKDIR || id == KW_COPYFILE) {
            if (!inCopy) ReportIndexError(line, INDEX_ERR_NO_BEGIN_COPY);
        } else if (id == KW_END_COPY) {
            if (!inCopy) ReportIndexError(line, INDEX_ERR_NO_BEGIN_COPY);
            inCopy = false;
        } else {
            ReportIndexError(line, INDEX_ERR_SYNTAX);
        }
    }
    in->Close();

    if (entry) {
        AfxMessageBox("Invalid webindex.web file!", MB_OK);
        DeleteAllItems();
        m_bIndexDamaged = true;
        return IndexReadResult::Invalid;
    }
    if (sawText && IsEmpty()) {
        // Text but not one page: the lines were reported; a new web must not be started over
        // this file.
        m_bIndexDamaged = true;
        return IndexReadResult::Invalid;
    }
    m_bIndexDamaged = false;
    EnsureVisible(GetRootItem());
    if (firstAdmin) Expand(firstAdmin, false);
    return IndexReadResult::Read;
}

bool CSiteTree::SaveIndex()
{
    if (m_top.empty()) {
        AfxMessageBox("There are no web pages defined.", MB_OK);
        return false;
    }
    // The last read found the file cut short; it stays as it is until it reads cleanly.
    if (m_bIndexDamaged) return false;

    CIndexWriter out;
    if (!out.Open(GetIndexPath())) {
        AfxMessageBox("Unable to open webindex.web file for writing", MB_OK);
        return false;
    }
    std::vector<std::pair<const std::vector<std::unique_ptr<CSiteTreeItem>>*, size_t>> stack;
    stack.push_back({&m_top, 0});
    while (!stack.empty()) {
        auto& [list, pos] = stack.back();
        if (pos >= list->size()) {
            stack.pop_back();
            continue;
        }
        CSiteTreeItem* item = (*list)[pos++].get();
        if (item->m_pPage) {
            item->m_pPage->m_nLevel = static_cast<int>(stack.size());
            out.WritePageEntry(*item->m_pPage);
        }
        if (!item->m_children.empty()) stack.push_back({&item->m_children, 0});
    }
    if (!out.Close()) {
        AfxMessageBox("Unable to open webindex.web file for writing", MB_OK);
        return false;
    }

    const CString dbDir = m_strWebFolder + "db";
    WritePrivateProfileString("config.ini", "DB_DIR", dbDir, m_strWebFolder + "config.ini");
    WritePrivateProfileString("security.ini", "USER_DB_DIR", dbDir, m_strWebFolder + "security.ini");
    return true;
}
