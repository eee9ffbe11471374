/*
 * Works out, by climbing parent links from a page towards the root, which tree entries supply its
 * menu, link-back and banner, and derives names and links from a page's own fields. The functions
 * keep no state and only read the tree and its pages. Both link functions end in the same helper,
 * so parameters are appended in one place.
 */
#include "site/designer/PageRoles.h"

namespace {

CWebIndexPage* PageOf(HSITEITEM item)
{
    return item ? item->GetPage() : nullptr;
}

CString WithParms(CString link, const CWebIndexPage& page)
{
    if (!page.m_strLinkParms.IsEmpty()) {
        link += '?';
        link += page.m_strLinkParms;
    }
    return link;
}

bool IsOutsideAddress(const CString& link)
{
    return link.Left(4).CompareNoCase("http") == 0;
}

} // namespace

// A null item gives false, even against a null ancestor.
bool IsSameOrBelow(HSITEITEM item, HSITEITEM ancestor)
{
    for (HSITEITEM i = item; i; i = i->GetParent())
        if (i == ancestor) return true;
    return false;
}

CPageRoles FindPageRoles(const CSiteTree& tree, HSITEITEM page)
{
    CPageRoles roles;
    roles.root = tree.GetRootItem();
    if (!roles.root || !page) return roles;
    roles.parent = page->GetParent();

    // The searches stop below the home page: the home page is only ever the fallback.
    HSITEITEM previous = nullptr;
    // The climb goes upwards and each role is taken only while unset, so the nearest page wins.
    // The loop header moves previous on even for an entry without a page, so it stays exactly one
    // step below i.
    for (HSITEITEM i = page; i && i != roles.root; previous = i, i = i->GetParent()) {
        const CWebIndexPage* p = PageOf(i);
        if (!p) continue;
        if (!roles.menuOwner && p->m_bMenuNew) {
            roles.menuOwner = i;
            roles.branch = previous;
        }
        if (!roles.linkBack && !p->m_strLinkBack.IsEmpty()) roles.linkBack = i;
        if (!roles.bannerOwner && p->m_nBannerOptions != 0) roles.bannerOwner = i;
    }
    if (!roles.menuOwner) {
        roles.menuOwner = roles.root;
        // The child of the home page on the way down (none when the page is the home page or
        // not below it).
        roles.branch = nullptr;
        for (HSITEITEM i = page; i && i != roles.root; i = i->GetParent())
            if (i->GetParent() == roles.root) roles.branch = i;
    }
    if (!roles.bannerOwner) roles.bannerOwner = roles.root;
    return roles;
}

CString BaseNameOf(const CWebIndexPage& page)
{
    const int at = page.GetHtmlFile().Find(".html");
    return at < 0 ? CString() : page.GetHtmlFile().Left(at);
}

CString EntryNameOf(const CWebIndexPage& page)
{
    // Cuts at the first dot of any kind: "news.v2.html" gives "news" here but "news.v2" from
    // BaseNameOf.
    const int dot = page.GetHtmlFile().Find('.');
    CString name = dot < 0 ? page.GetHtmlFile() : page.GetHtmlFile().Left(dot);
    if (page.m_nPageType == PAGE_WIZARD_LINK) name.AppendFormat("%d", page.m_nPageNumber);
    return name;
}

CString EntryTextOf(const CWebIndexPage& page)
{
    return page.m_strMenuText.IsEmpty() ? page.m_strTitle : page.m_strMenuText;
}

CString ScriptPrefixOf(const CString& webFolder, const CString& installFolder)
{
    CString below;
    // With "/w/" installed, "/w/shop/" leaves "shop/". Equal folders fail the length test and take
    // the other branch, so the remainder is never empty.
    if (!installFolder.IsEmpty() && webFolder.GetLength() > installFolder.GetLength() &&
        webFolder.Left(installFolder.GetLength()) == installFolder) {
        below = webFolder.Mid(installFolder.GetLength());
    } else {
        // Webs live in the installation folder; one elsewhere is known by its own name.
        CString folder = webFolder;
        folder.TrimRight('/');
        below = folder.Mid(folder.ReverseFind('/') + 1) + "/";
    }
    below = below.Left(below.GetLength() - 1); // the closing "/"
    return "/cgi-bin/isapiquib/" + below + "/";
}

CString PlainLinkOf(const CWebIndexPage& page)
{
    return WithParms(page.m_strLinkPage.IsEmpty() ? page.GetHtmlFile() : page.m_strLinkPage, page);
}

CString LinkOf(const CWebIndexPage& page, bool home)
{
    if (!home) return PlainLinkOf(page);
    // A local link page is passed over here: with page file "index.html" and link page
    // "start.html", home links to "index.html".
    if (IsOutsideAddress(page.m_strLinkPage)) return WithParms(page.m_strLinkPage, page);
    return WithParms(page.GetHtmlFile(), page);
}
