#pragma once
// Decoded pictures shared by everything the page view shows: image elements, the page's tiled
// background, bullets and rules made of pictures. A picture file is decoded once and kept under
// its file name; handles count the users of each decoded picture, so an entry dropped from the
// cache stays alive while something still paints it.
//
// The cache is bounded: adding a picture to a cache that holds kEvictAt entries first removes
// entries, in bucket order, until fewer than kEvictTo remain.

#include <array>
#include <exception>
#include <functional>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/RefCounted.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/RasterImage.h"

class CCanvas;

// Thrown when a picture cannot be loaded; it propagates to the operation that asked for it.
class CBmpCacheException : public std::exception
{
public:
    const char* what() const noexcept override { return "the picture cannot be loaded"; }
};

// One decoded picture; its count is the number of handles on it (the cache's entry is one), and
// the last handle frees it.
struct CCachedBitmap : public CRefCounted
{
    CRasterImage m_image;
    // Orientation of the stored pixels: 4 and 8 mean the picture is shown turned a quarter,
    // so its width and height are exchanged when it is measured.
    int m_nOrientation = 0;

    // Width and height as shown.
    SIZE GetShownSize() const;
};

// A counted handle on a decoded picture.
class CCachedImage
{
public:
    // Takes a reference on the new record and drops one on the old; a record whose count falls
    // below 1 is freed.
    void Assign(CCachedBitmap* record) { m_record.reset(record); }
    CCachedBitmap* Get() const { return m_record.get(); }
    bool IsNull() const { return !m_record; }

private:
    CRefPtr<CCachedBitmap> m_record;
};

class CImageCache
{
public:
    static constexpr unsigned kBuckets = 17;
    static constexpr std::size_t kEvictAt = 200;
    static constexpr std::size_t kEvictTo = 125;

    // Decodes a file into true colour and tells the picture's orientation; false when it cannot.
    using Loader = std::function<bool(const CString& path, CRasterImage& image, int& orientation)>;
    // The image files the program reads (GIF, JPEG, PNG).
    static Loader FileLoader();

    explicit CImageCache(Loader loader = FileLoader()) : m_loader(std::move(loader)) {}
    CImageCache(const CImageCache&) = delete;
    CImageCache& operator=(const CImageCache&) = delete;

    // The handle takes a reference on the cached picture of the name, which is decoded and
    // added when the cache does not hold it. Throws CBmpCacheException (the cache unchanged)
    // when the file cannot be loaded.
    void LookupCachedImage(CCachedImage& handle, const CString& name);
    // (0, 0, width, height) of the picture as shown. Returns 1; throws like the lookup.
    int GetImageExtent(const CString& name, RECT& extent);

    // Paints the picture with its top left at the point, in the given size or its own.
    void PaintCachedImage(CCanvas& canvas, const CString& name, POINT topLeft, const SIZE* size);
    // Tiles the picture over the area (the page's background picture) in whole tiles, which the
    // caller's clipping cuts at the area's edges: tiles line up with the
    // origin, so the pattern stays in place whatever part of the page is painted. A null area
    // paints one tile at the origin. The picture is kept as the tile until another name comes.
    // Returns 1.
    int PaintCachedImageBuffered(CCanvas& canvas, const CString& name, POINT origin, const RECT* area);
    // Paints the picture at the point, its width and height multiplied by the factors.
    void PaintCachedImageScaled(CCanvas& canvas, const CString& name, POINT topLeft, double scaleX, double scaleY);

    // Drops every entry and the tile; pictures still held by handles live on until released.
    void PurgeImageCache();

    std::size_t GetCount() const { return m_nCount; }
    bool Contains(const CString& name) const;
    // Names in the order eviction takes them.
    std::vector<CString> GetNamesInOrder() const;

    // The class library's string hash, which picks a name's bucket.
    static unsigned HashName(const char* name);

    // The one cache of the program.
    static CImageCache& Global();

private:
    struct Entry
    {
        CString name;
        CCachedImage handle;
    };
    void EvictDownTo(std::size_t limit);

    Loader m_loader;
    // Each bucket holds its newest entry first; the table exists from the first addition.
    std::array<std::vector<Entry>, kBuckets> m_buckets;
    std::size_t m_nCount = 0;

    CString m_strTileName;
    CCachedImage m_tile;
    SIZE m_tileSize;
};
