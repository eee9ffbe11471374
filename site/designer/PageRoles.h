#pragma once
// Which pages of the site tree take part in generating one page: whose children make its menu,
// which branch of that menu it lies on, whose link-back entry it shows and whose banner it
// wears. Also the names and links the generator derives from a page entry.

#include "platform/core/CString.h"
#include "site/SiteTree.h"

struct CPageRoles
{
    HSITEITEM root = nullptr;        // R: the home page
    HSITEITEM parent = nullptr;      // Q: none for the home page
    HSITEITEM menuOwner = nullptr;   // M: whose children make the menu
    HSITEITEM branch = nullptr;      // B: M's child on the way down to the page; none when the page is M
    HSITEITEM linkBack = nullptr;    // L: nearest page (below R) with a link-back text; may be none
    HSITEITEM bannerOwner = nullptr; // O: nearest page (below R) with its own banner; R when none
};

// The roles of `page` in `tree`; every member but `parent` and `branch` is set when the tree has
// a root.
CPageRoles FindPageRoles(const CSiteTree& tree, HSITEITEM page);

// True when `item` is `ancestor` or lies below it.
bool IsSameOrBelow(HSITEITEM item, HSITEITEM ancestor);

// The page file up to its first ".html"; empty when there is none. Banner images are named
// after it.
CString BaseNameOf(const CWebIndexPage& page);
// The page file up to its first "." (all of it without one), followed by the second page type
// for a wizard's link entry. Menu images are named after it.
CString EntryNameOf(const CWebIndexPage& page);
// The menu text, or the title when there is no menu text.
CString EntryTextOf(const CWebIndexPage& page);

// "/cgi-bin/isapiquib/" and the web folder's path below the installation folder, ending in "/".
// Both folders end in "/". A web folder outside the installation folder gives its own name.
CString ScriptPrefixOf(const CString& webFolder, const CString& installFolder);

// The address a link to `page` takes: its link page or its page file, and "?" with its link
// parameters when it has any. On the home page (`home`) a local page is linked by its page file,
// outside addresses ("http...") are kept as they are. Local links are relative, so a published
// web works in whatever folder of the host (or at its document root) it is put.
CString LinkOf(const CWebIndexPage& page, bool home);
// The plain address (link page or page file, with parameters) the submenu and link-back
// entries use on every page.
CString PlainLinkOf(const CWebIndexPage& page);
