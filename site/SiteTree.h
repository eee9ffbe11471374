#pragma once
// The site tree as a tree control keeps it, without the window: the page tree (CPageTree) with
// the selection and the folded and unfolded items, loaded from and saved to the web's
// "webindex.web" through the site-index reader and writer. `CSiteTreeCtrl` shows it in a tree
// control; generators and tests use it directly.

#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"
#include "site/IndexFormat.h"
#include "site/PageTree.h"
#include "site/SiteIndexFile.h"
#include "site/WebIndexPage.h"

// What reading the site index gave.
enum class IndexReadResult {
    Read,      // the tree holds the file's pages
    NotOpened, // no file (or unreadable): the tree is as it was
    Invalid    // the file ends inside an entry, or holds text but no page: the tree is empty and
               // the file must be kept (the designer must not start a new web over it)
};

// Reading the site index: what it gave, and a notice for each faulty line (and for a file that
// ends inside an entry), in the order of the file.
struct CIndexRead
{
    IndexReadResult outcome = IndexReadResult::NotOpened;
    CUserResult told;
};

// The set of characters allowed in generated names.
const CString& AllowedNameChars();

class CSiteTree : public CPageTree
{
public:
    explicit CSiteTree(CString webFolder = CString());
    ~CSiteTree() override;

    // The web folder (ending in "/") whose "webindex.web" this tree reads and writes.
    void SetWebFolder(const CString& folder);
    const CString& GetWebFolder() const { return m_strWebFolder; }
    CString GetIndexPath() const;

    // ---- the control's state of the items ----
    HSITEITEM GetSelectedItem() const { return m_pSelected; }
    void SelectItem(HSITEITEM item);
    bool IsExpanded(HSITEITEM item) const { return item && m_expanded.count(item) != 0; }
    void Expand(HSITEITEM item, bool expand = true);
    void EnsureVisible(HSITEITEM item);
    void SetRedraw(bool redraw);

    // ---- the site index ----
    // Fills the tree from "webindex.web" in the web folder.
    CIndexRead LoadIndex() { return ReadIndex(CString()); }
    // The tree reader; `path` empty means "webindex.web" in the web folder. Each faulty line is
    // one notice; a file that ends inside an entry tells "Invalid webindex.web file!", empties the
    // tree and gives Invalid (so does a file with text but no page). Until a later read succeeds,
    // SaveIndex then refuses to write, so the damaged file is kept for repair instead of being
    // replaced by whatever the tree holds.
    CIndexRead ReadIndex(const CString& path);
    // Writes the whole tree to "webindex.web" (levels follow the tree) and the two database
    // folder keys; fails when the file was not written, telling so for an empty tree and for a
    // file that cannot be written.
    CUserResult SaveIndex();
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

protected:
    void ForgetItem(HSITEITEM item) override;
    void ForgetAllItems() override;

private:
    CString m_strWebFolder;
    HSITEITEM m_pSelected = nullptr;
    HSITEITEM m_pTopItem = nullptr;
    std::unordered_set<HSITEITEM> m_expanded;
    bool m_bSomePageDirty = false;
    bool m_bIndexDamaged = false;
    CIndexWriter m_writer;
    CIndexLineSource m_reader;
};
