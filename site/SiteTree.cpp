/*
 * Keeps the selection, the top item and the unfolded items beside the page tree, and passes
 * changes of selection and folding to the observer if there is one. ReadIndex rebuilds the nesting
 * from the flat list of entries by comparing each level with the one before. Its verdict on the
 * file stays in m_bIndexDamaged, which SaveIndex obeys until a later read clears it.
 */
#include "site/SiteTree.h"

#include <algorithm>
#include <utility>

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

CSiteTree::~CSiteTree() = default;

// These are plain pointers that own nothing. An address left in m_expanded could be reused by a
// new item, which would then seem unfolded.
void CSiteTree::ForgetItem(HSITEITEM item)
{
    if (m_pSelected == item) m_pSelected = nullptr;
    if (m_pTopItem == item) m_pTopItem = nullptr;
    m_expanded.erase(item);
}

void CSiteTree::ForgetAllItems()
{
    m_pSelected = nullptr;
    m_pTopItem = nullptr;
    m_expanded.clear();
}

void CSiteTree::SetWebFolder(const CString& folder)
{
    m_strWebFolder = AddTrailingSlash(folder);
}

CString CSiteTree::GetIndexPath() const
{
    return m_strWebFolder + "webindex.web";
}

// Null clears the selection; the observer is told even when the item was already selected.
void CSiteTree::SelectItem(HSITEITEM item)
{
    m_pSelected = item;
    if (m_pObserver) m_pObserver->OnSelectionChanged(item);
}

void CSiteTree::Expand(HSITEITEM item, bool expand)
{
    // Only a real change reaches the observer. Null is ignored, which ReadIndex relies on when the
    // first entry is deeper than level 1.
    if (!item || IsExpanded(item) == expand) return;
    if (expand)
        m_expanded.insert(item);
    else
        m_expanded.erase(item);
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

// The source returned is the tree's own m_reader, so the next open reuses it and it must not
// outlive the tree.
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

CIndexRead CSiteTree::ReadIndex(const CString& path)
{
    CIndexRead read;
    CIndexLineSource* in = OpenIndexForRead(path);
    // Left before anything is cleared, so a file that cannot be opened costs neither the tree nor
    // the damage flag.
    if (!in) return read;

    DeleteAllItems();
    int prevDepth = 1;
    HSITEITEM prevItem = nullptr;
    HSITEITEM firstAdmin = nullptr;
    CIndexEntryReader reader(IndexFileKind::SiteIndex);
    while (std::unique_ptr<CWebIndexPage> entry = reader.Next(*in, read.told)) {
        // Type, level and title are copied first, since InsertItem takes the entry over.
        const int type = entry->m_nPageType;
        const int level = entry->m_nLevel;
        const CString title = entry->m_strTitle;
        const int image = GetPageImage(type);
        HSITEITEM item;
        if (level == 1) {
            item = InsertItem(title, image, std::move(entry), nullptr);
            m_pTopItem = item;
        } else if (level > prevDepth) {
            // However large the jump, the item goes just one step down: level 3 after level 1
            // becomes a direct child.
            item = InsertItem(title, image, std::move(entry), prevItem);
        } else if (level == prevDepth) {
            item = InsertItem(title, image, std::move(entry), GetParentItem(prevItem));
        } else {
            // Climbs to the ancestor on the new item's level: from 4 to 2 takes two steps, and the
            // new item joins that ancestor's siblings. If skipped levels make the chain run out,
            // prevItem is null and the item lands at the top.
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
    }
    in->Close();
    // Reading only ever sets this flag; clearing it is left to SetSomePageDirty.
    if (reader.SawDirtyPage()) m_bSomePageDirty = true;

    // Pages read before the cut are dropped too, so a partial tree is never taken for the whole
    // web.
    if (reader.EndedInsideEntry()) {
        read.told.Tell("Invalid webindex.web file!");
        DeleteAllItems();
        m_bIndexDamaged = true;
        read.outcome = IndexReadResult::Invalid;
        return read;
    }
    if (reader.SawText() && IsEmpty()) {
        // Text but not one page: the lines were reported; a new web must not be started over
        // this file.
        m_bIndexDamaged = true;
        read.outcome = IndexReadResult::Invalid;
        return read;
    }
    // Faulty lines alone do not prevent this, nor does an empty file, which gives Read with an
    // empty tree.
    m_bIndexDamaged = false;
    EnsureVisible(GetRootItem());
    // Folded last, because adding its children in the loop unfolded it.
    if (firstAdmin) Expand(firstAdmin, false);
    read.outcome = IndexReadResult::Read;
    return read;
}

CUserResult CSiteTree::SaveIndex()
{
    CUserResult result;
    // Checked before the damage flag, so right after an invalid read the user hears of the empty
    // tree; the silent refusal below is met once pages have been added.
    if (IsEmpty()) return result.Tell("There are no web pages defined.").Fail();
    // The last read found the file cut short; it stays as it is until it reads cleanly.
    if (m_bIndexDamaged) return result.Fail();
    if (!WriteSiteIndex(GetIndexPath(), *this))
        return result.Tell("Unable to open webindex.web file for writing").Fail();

    // Reached only after the index was written, so a failed save leaves both ini files alone.
    const CString dbDir = m_strWebFolder + "db";
    WritePrivateProfileString("config.ini", "DB_DIR", dbDir, m_strWebFolder + "config.ini");
    WritePrivateProfileString("security.ini", "USER_DB_DIR", dbDir, m_strWebFolder + "security.ini");
    return result;
}
