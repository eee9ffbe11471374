/*
 * Keeps decoded pictures in hash buckets by name and paints them plain, scaled or tiled. Measuring
 * and painting go through LookupCachedImage, which finds or loads the picture, and a failed load
 * throws out through them. Tiling skips the lookup while its name stays the same. m_nCount has to
 * equal the entries in all buckets together, so insertion, eviction and purging each update it.
 */
#include "view/ImageCache.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/gfx/Canvas.h"
#include "platform/imaging/ImageFile.h"

SIZE CCachedBitmap::GetShownSize() const
{
    const SIZE size{m_image.Width(), m_image.Height()};
    // Stored as 300 by 200 with orientation 8, a picture measures 200 by 300.
    if (m_nOrientation == 4 || m_nOrientation == 8) return SIZE{size.cy, size.cx};
    return size;
}

CImageCache::Loader CImageCache::FileLoader()
{
    return [](const CString& path, CRasterImage& image, int& orientation) {
        orientation = 0;
        return LoadImageFile(path, image);
    };
}

// Each step is hash * 33 plus the character, wrapping as unsigned: "ab" gives 97 * 33 + 98 = 3299,
// bucket 1 of 17. The name must not be null. Changing the hash also changes the eviction order,
// which follows the buckets.
unsigned CImageCache::HashName(const char* name)
{
    unsigned hash = 0;
    // The class library hashed signed characters: bytes above 0x7F count negative.
    for (const char* p = name; *p; ++p)
        hash = (hash << 5) + hash + static_cast<unsigned>(static_cast<int>(static_cast<signed char>(*p)));
    return hash;
}

bool CImageCache::Contains(const CString& name) const
{
    const auto& bucket = m_buckets[HashName(name) % kBuckets];
    return std::any_of(bucket.begin(), bucket.end(), [&](const Entry& e) { return e.name == name; });
}

std::vector<CString> CImageCache::GetNamesInOrder() const
{
    std::vector<CString> names;
    for (const auto& bucket : m_buckets)
        for (const Entry& e : bucket)
            names.push_back(e.name);
    return names;
}

// Empties the first buckets before touching later ones, and within a bucket takes the newest entry
// first; use does not count. With 200 entries and limit 125 it removes 76 and leaves 124.
void CImageCache::EvictDownTo(std::size_t limit)
{
    // One entry at a time, always the first in bucket order.
    for (auto& bucket : m_buckets)
        while (m_nCount >= limit && !bucket.empty()) {
            bucket.erase(bucket.begin());
            --m_nCount;
        }
}

void CImageCache::LookupCachedImage(CCachedImage& handle, const CString& name)
{
    auto& bucket = m_buckets[HashName(name) % kBuckets];
    for (const Entry& e : bucket)
        if (e.name == name) {
            handle.Assign(e.handle.Get());
            return;
        }
    auto record = std::make_unique<CCachedBitmap>();
    // Loading comes before any change to the table, so a throw leaves the cache as it was and the
    // unique_ptr frees the record. A missing loader or an empty image counts as a failure too.
    if (!m_loader || !m_loader(name, record->m_image, record->m_nOrientation) || record->m_image.IsNull())
        throw CBmpCacheException();
    // Evicting before the insertion keeps the new entry from being evicted at once. `bucket` stays
    // valid, since the array of buckets itself does not move.
    if (m_nCount >= kEvictAt) EvictDownTo(kEvictTo);
    Entry entry{name, {}};
    entry.handle.Assign(record.release());
    handle.Assign(entry.handle.Get());
    bucket.insert(bucket.begin(), std::move(entry));
    ++m_nCount;
}

int CImageCache::GetImageExtent(const CString& name, RECT& extent)
{
    CCachedImage handle;
    LookupCachedImage(handle, name);
    const SIZE size = handle.Get()->GetShownSize();
    extent = RECT{0, 0, size.cx, size.cy};
    return 1;
}

void CImageCache::PaintCachedImage(CCanvas& canvas, const CString& name, POINT topLeft, const SIZE* size)
{
    // The local handle keeps the picture alive until the drawing is done.
    CCachedImage handle;
    LookupCachedImage(handle, name);
    const SIZE own = handle.Get()->GetShownSize();
    const SIZE shown = size ? *size : own;
    canvas.DrawImage(handle.Get()->m_image, RECT{topLeft.x, topLeft.y, topLeft.x + shown.cx, topLeft.y + shown.cy});
}

namespace {
// The first tile edge at or before the area's edge, on the grid that runs through the origin.
long long FirstTileEdge(long long areaEdge, long long origin, long long step)
{
    // Division rounds towards zero, so negative offsets are rounded down by hand: with origin 0
    // and step 10, edge 25 gives 20 and edge -5 gives -10. The step must be positive.
    long long offset = areaEdge - origin;
    long long tiles = offset >= 0 ? offset / step : -((-offset + step - 1) / step);
    return origin + tiles * step;
}
} // namespace

int CImageCache::PaintCachedImageBuffered(CCanvas& canvas, const CString& name, POINT origin, const RECT* area)
{
    // The name is stored only after the lookup succeeds, so a throw leaves the previous tile
    // usable. The tile's own handle keeps its picture through evictions.
    if (name != m_strTileName || m_tile.IsNull()) {
        CCachedImage handle;
        LookupCachedImage(handle, name);
        m_tile = handle;
        m_strTileName = name;
        m_tileSize = handle.Get()->GetShownSize();
    }
    // A picture without pixels has no tile to repeat: nothing is painted (stepping by its
    // size would never move on).
    if (m_tileSize.cx < 1 || m_tileSize.cy < 1) return 1;
    const RECT paintArea = area ? *area : RECT{origin.x, origin.y, origin.x + m_tileSize.cx, origin.y + m_tileSize.cy};
    if (IsRectEmpty(paintArea)) return 1;
    const CRasterImage& image = m_tile.Get()->m_image;
    // The counters are long long so that stepping past an edge near the end of the LONG range
    // cannot overflow.
    for (long long y = FirstTileEdge(paintArea.top, origin.y, m_tileSize.cy); y < paintArea.bottom; y += m_tileSize.cy)
        for (long long x = FirstTileEdge(paintArea.left, origin.x, m_tileSize.cx); x < paintArea.right;
             x += m_tileSize.cx)
            canvas.DrawImage(image, RECT{static_cast<LONG>(x), static_cast<LONG>(y),
                                         static_cast<LONG>(x + m_tileSize.cx), static_cast<LONG>(y + m_tileSize.cy)});
    return 1;
}

void CImageCache::PaintCachedImageScaled(CCanvas& canvas, const CString& name, POINT topLeft, double scaleX,
                                         double scaleY)
{
    CCachedImage handle;
    LookupCachedImage(handle, name);
    const SIZE own = handle.Get()->GetShownSize();
    // The cast cuts the far edge, not the size, to a whole number: 15 wide at x 10 with factor 0.5
    // ends at 17.
    const RECT dest{topLeft.x, topLeft.y, static_cast<LONG>(topLeft.x + own.cx * scaleX),
                    static_cast<LONG>(topLeft.y + own.cy * scaleY)};
    canvas.DrawImage(handle.Get()->m_image, dest);
}

void CImageCache::PurgeImageCache()
{
    for (auto& bucket : m_buckets)
        bucket.clear();
    m_nCount = 0;
    // The tile holds a reference of its own, so clearing the buckets alone would keep its picture
    // in memory.
    m_tile.Assign(nullptr);
    m_strTileName.Empty();
    m_tileSize = SIZE{};
}

CImageCache& CImageCache::Global()
{
    static CImageCache cache;
    return cache;
}
