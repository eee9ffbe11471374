/*
 * Finds a picture's size by way of the site's resolver and an image cache, and picks the host that
 * answers for a page or node: the page's own if it carries one, else a single shared default.
 */
#include "view/LayoutHost.h"

#include "elements/HTMLDoc.h"
#include "view/ImageCache.h"

bool CLayoutHost::GetPictureSize(const CString& src, SIZE& size) const
{
    if (!m_pictures.m_resolve) return false;
    const CString path = m_pictures.m_resolve(src);
    if (path.IsEmpty()) return false;
    RECT extent;
    try {
        // The site's own cache goes before the global one. An exception from it ends as false,
        // with size untouched.
        CImageCache& cache = m_pictures.m_pCache ? *m_pictures.m_pCache : CImageCache::Global();
        if (!cache.GetImageExtent(path, extent)) return false;
    } catch (const CBmpCacheException&) {
        return false;
    }
    size = SIZE{RectWidth(extent), RectHeight(extent)};
    return true;
}

const ILayoutHost& DefaultLayoutHost()
{
    static const CLayoutHost host;
    return host;
}

const ILayoutHost& LayoutHostOf(const CHTMLDoc& page)
{
    const ILayoutHost* host = page.GetLayoutHost();
    return host ? *host : DefaultLayoutHost();
}

const ILayoutHost& LayoutHostOf(const CHtmlNode& node)
{
    const CHTMLDoc* page = node.GetPage();
    return page ? LayoutHostOf(*page) : DefaultLayoutHost();
}
