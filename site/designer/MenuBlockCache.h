#pragma once
// The top menu as one run of the generator writes it, kept once per menu for the length of the
// run. Every page below a section shows the same menu: the same entries, the same highlighted
// entry, the same links and images. Built record by record for every page, a web of many
// sections spent most of its time making, measuring and writing the same entries again; kept,
// a page takes the menu's written text as it stands.
//
// What a menu depends on is its key: whose children make it, which of them is highlighted,
// whether the home entry follows, the address prefix of the home page, whether the entries are
// stacked and the image spacing. The images' files and sizes are the same for every page of a
// run once the first page has made them (a menu whose images are not all there is not kept).
// Pages built on several threads share one cache; it lives only as long as its run, so a change
// the user makes between runs is always built afresh.

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/CString.h"
#include "site/SiteTree.h"
#include "tagdoc/TagRecord.h"

class CTagPageRecords;

struct CMenuBlockKey
{
    HSITEITEM owner = nullptr;                  // whose children make the menu
    HSITEITEM branch = nullptr;                 // the highlighted entry's page; none when no entry is
    bool homeEntry = false;                     // the menu ends with the link to the home page
    bool lineBreak = false;                     // every entry is followed by a line break
    bool homeLineBreak = false;                 // the home entry is followed by a line break
    bool homeLinks = false;                     // local links name the page file (the home page's menu)
    CString pageFolder;                         // the folder the page's images are drawn in
    std::array<int, 4> spacing{-1, -1, -1, -1}; // menu and menu-on images: horizontal, vertical

    bool operator<(const CMenuBlockKey& other) const
    {
        return std::tie(owner, branch, homeEntry, lineBreak, homeLineBreak, homeLinks, pageFolder.str(), spacing) <
               std::tie(other.owner, other.branch, other.homeEntry, other.lineBreak, other.homeLineBreak,
                        other.homeLinks, other.pageFolder.str(), other.spacing);
    }
};

struct CMenuBlock
{
    std::string text;           // the entries as the saver writes them, line ends as "\n"
    std::vector<CString> links; // the trimmed address of every entry's link, in order
    // The graphics step has drawn and measured the menu's images in this run: a page that shows
    // the kept menu need not hand them to it again.
    bool processed = false;
};

// The context of a menu's entries: a menu's key without what only the menu as a whole depends
// on (which entry is highlighted, the home entry). An entry of a page, highlighted or not, is
// written the same in every menu of one context, so a section's menu needs to build only the
// entries no menu of the run has written yet.
CMenuBlockKey EntryContextOf(const CMenuBlockKey& menu);

class CMenuBlockCache
{
public:
    // The menu kept for the key; none when no page of the run has made it yet.
    std::shared_ptr<const CMenuBlock> Find(const CMenuBlockKey& key) const;
    // Keeps a menu for the key. A menu whose images were drawn replaces one whose were not;
    // otherwise the first menu kept stays.
    void Keep(const CMenuBlockKey& key, std::shared_ptr<const CMenuBlock> block);
    // How many times Find gave a kept menu.
    int Uses() const { return m_uses.load(); }

    // The written entry of `page` in menus of `context`, highlighted or not; none when no menu
    // of the run wrote it with its images drawn.
    std::shared_ptr<const CMenuBlock> FindEntry(const CMenuBlockKey& context, HSITEITEM page, bool highlighted) const;
    // Keeps an entry whose images the graphics step drew in this run; the first kept stays.
    void KeepEntry(const CMenuBlockKey& context, HSITEITEM page, bool highlighted,
                   std::shared_ptr<const CMenuBlock> entry);
    // How many times FindEntry gave a kept entry.
    int EntryUses() const { return m_entryUses.load(); }

    // The text and links of the records [first, first + count) of the page, written as the saver
    // writes them anywhere outside preformatted text. The records stay where they are.
    static std::shared_ptr<CMenuBlock> Written(CTagPageRecords& page, size_t first, size_t count);

private:
    mutable std::shared_mutex m_lock;
    mutable std::atomic<int> m_uses{0};
    mutable std::atomic<int> m_entryUses{0};
    std::map<CMenuBlockKey, std::shared_ptr<const CMenuBlock>> m_blocks;
    using EntryMap = std::map<std::pair<HSITEITEM, bool>, std::shared_ptr<const CMenuBlock>>;
    std::map<CMenuBlockKey, EntryMap> m_entries;
};
