#include "view/ImageRef.h"

#include "platform/gfx/Canvas.h"
#include "view/ImageCache.h"

namespace {
std::map<CString, std::unique_ptr<CImageInfo>>& Table()
{
    static std::map<CString, std::unique_ptr<CImageInfo>> table;
    return table;
}

CString& PlaceholderName()
{
    static CString name;
    return name;
}

CImageCache& CacheOf(const CImageSite& site)
{
    return site.m_pCache ? *site.m_pCache : CImageCache::Global();
}

CImageInfo* FindOrMeasure(const CString& name, const CImageSite& site)
{
    auto& table = Table();
    auto it = table.find(name);
    if (it != table.end()) return it->second.get();
    auto info = std::make_unique<CImageInfo>();
    info->Measure(name, site);
    CImageInfo* raw = info.get();
    table.emplace(name, std::move(info));
    return raw;
}
} // namespace

void CImageInfo::Measure(const CString& name, const CImageSite& site)
{
    m_strName.Empty();
    m_nWidth = m_nHeight = 14;
    m_rcExtent = RECT{0, 0, 14, 14};
    m_bMeasured = false;
    if (name.IsEmpty()) return;
    const CString path = name == PlaceholderName() ? name : (site.m_resolve ? site.m_resolve(name) : name);
    m_strName = path;
    if (path.IsEmpty()) return;
    try {
        m_bMeasured = CacheOf(site).GetImageExtent(path, m_rcExtent) != 0;
        m_nWidth = RectWidth(m_rcExtent);
        m_nHeight = RectHeight(m_rcExtent);
    } catch (const CBmpCacheException&) {
        m_rcExtent = RECT{0, 0, 14, 14};
    }
}

CImageRef::CImageRef(const CString& name, const CImageSite& site) : m_strName(name), m_pCache(&CacheOf(site))
{
    m_pInfo = FindOrMeasure(name, site);
    if (!m_pInfo->m_bMeasured && name != PlaceholderName()) {
        // Only a record in use stays in the table; this one may have been made just now.
        if (m_pInfo->m_nUseCount == 0) Table().erase(name);
        m_strName = PlaceholderName();
        m_pInfo = FindOrMeasure(m_strName, site);
    }
    ++m_pInfo->m_nUseCount;
}

std::unique_ptr<CImageRef> CImageRef::Copy() const
{
    std::unique_ptr<CImageRef> copy(new CImageRef);
    copy->m_pInfo = m_pInfo;
    copy->m_strName = m_strName;
    copy->m_pCache = m_pCache;
    if (m_pInfo) ++m_pInfo->m_nUseCount;
    return copy;
}

void CImageRef::Release()
{
    if (!m_pInfo) return;
    if (--m_pInfo->m_nUseCount <= 0) Table().erase(m_strName);
    m_pInfo = nullptr;
}

bool CImageRef::IsPlaceholder() const
{
    return m_strName == PlaceholderName();
}

bool CImageRef::Create(const CString& name, const CImageSite& site, std::unique_ptr<CImageRef>& out)
{
    out = std::make_unique<CImageRef>(name, site);
    return out->IsPlaceholder();
}

bool CImageRef::Probe(const CString& name, const CImageSite& site)
{
    std::unique_ptr<CImageRef> ref;
    const bool missing = Create(name, site, ref);
    Delete(ref);
    return missing;
}

CImageCache& CImageRef::Cache() const
{
    return m_pCache ? *m_pCache : CImageCache::Global();
}

void CImageRef::Paint(CCanvas& canvas, const RECT& rect) const
{
    if (m_pInfo && m_pInfo->m_bMeasured) {
        const SIZE size{RectWidth(rect), RectHeight(rect)};
        try {
            Cache().PaintCachedImage(canvas, m_pInfo->m_strName, POINT{rect.left, rect.top}, &size);
            return;
        } catch (const CBmpCacheException&) {
            // The file went away after it was measured: shown like a missing picture.
        }
    }
    canvas.FillRect(rect, RGB(255, 255, 255));
    canvas.FrameRect(rect, RGB(128, 128, 128));
}

void CImageRef::PaintScaled(CCanvas& canvas, const RECT& rect, double scaleX, double scaleY) const
{
    if (m_pInfo && m_pInfo->m_bMeasured) {
        try {
            Cache().PaintCachedImageScaled(canvas, m_pInfo->m_strName, POINT{rect.left, rect.top}, scaleX, scaleY);
            return;
        } catch (const CBmpCacheException&) {
        }
    }
    const RECT scaled{rect.left, rect.top, static_cast<LONG>(rect.left + RectWidth(rect) * scaleX),
                      static_cast<LONG>(rect.top + RectHeight(rect) * scaleY)};
    canvas.FillRect(scaled, RGB(255, 255, 255));
    canvas.FrameRect(scaled, RGB(128, 128, 128));
}

void CImageRef::SetPlaceholderName(const CString& name)
{
    PlaceholderName() = name;
}

const CString& CImageRef::GetPlaceholderName()
{
    return PlaceholderName();
}

std::size_t CImageRef::GetTableCount()
{
    return Table().size();
}
