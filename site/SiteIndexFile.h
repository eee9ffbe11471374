#pragma once
// The one reader and writer of the site index, "webindex.web", and of the page-package files,
// which share its format. The reader hands out the page entries of either kind of file one by
// one and reports each faulty line; the writer puts a page tree into a site index.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"
#include "site/IndexFormat.h"
#include "site/PageTree.h"
#include "site/WebIndexPage.h"

struct CUserResult;

enum class IndexFileKind {
    SiteIndex, // "webindex.web": pages keep their numbers and dirty flags; copy blocks are checked only
    Package    // a page package: pages are new (dirty) and unnumbered; the copy block lists files
};

class CIndexEntryReader
{
public:
    explicit CIndexEntryReader(IndexFileKind kind) : m_kind(kind) {}

    // Reads lines of `in` until an entry is complete and returns it; none at the end of the
    // text. Each faulty line adds its notice to `told`, one per line, and reading goes on.
    std::unique_ptr<CWebIndexPage> Next(CIndexLineSource& in, CUserResult& told);

    // The text ended inside an entry (which is dropped).
    bool EndedInsideEntry() const { return m_pEntry != nullptr; }
    // Some line (not only empty ones) was read.
    bool SawText() const { return m_bSawText; }
    // An entry of the site index is marked dirty (its page waits to be generated).
    bool SawDirtyPage() const { return m_bSawDirty; }
    // The package's copy block: file names, and "MKDIR:<folder>" for its folder lines.
    std::vector<CString>& CopyList() { return m_copyList; }
    // A new file starts outside any copy block.
    void Restart();

private:
    IndexFileKind m_kind;
    std::unique_ptr<CWebIndexPage> m_pEntry;
    std::vector<CString> m_copyList;
    bool m_bInCopy = false;
    bool m_bSawText = false;
    bool m_bSawDirty = false;
};

// The copy-list entry of a folder line.
extern const char kIndexMkdirPrefix[];

// Writes the whole tree to `path` as a site index, each page's level following the tree (the
// pages' level fields are set to it); false when the file could not be written, which leaves
// an existing file as it was.
bool WriteSiteIndex(const CString& path, const CPageTree& tree);
// A digest of the text WriteSiteIndex would write for the tree (levels set alike): equal
// digests, equal indexes. A rebuild compares it with the last build's to tell whether the tree
// any page's menus and links come from is still the same.
std::string SiteIndexDigest(const CPageTree& tree);

// Flags of the application that the pages of a site index set: they are only ever set.
struct CSiteAppFlags
{
    BOOL bHasDiscussionGroups = FALSE;
    BOOL bHasOnlineStore = FALSE;
    BOOL bHasLogonPage = FALSE;
};
void NoteSiteFeatures(const CPageTree& tree, CSiteAppFlags& flags);
