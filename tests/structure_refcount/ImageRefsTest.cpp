// The page view's pictures: a decoded picture lives while a handle paints it, also after the cache
// dropped its entry; a measured record leaves the table of records with its last reference.

#include "view/ImageCache.h"
#include "view/ImageRef.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {
// Pictures "WxH" made from their names; "missing..." cannot be loaded.
CImageCache::Loader FakeLoader(std::map<std::string, int>& decodes)
{
    return [&decodes](const CString& path, CRasterImage& image, int& orientation) {
        const std::string name(path);
        ++decodes[name];
        orientation = 0;
        if (name.rfind("missing", 0) == 0) return false;
        int w = 0, h = 0;
        std::sscanf(name.c_str(), "%dx%d", &w, &h);
        image = CRasterImage(w, h, RGB(1, 2, 3));
        return true;
    };
}
} // namespace

TEST(StructureImageRefs, AHandleKeepsItsPictureAfterTheCacheLetItGo)
{
    std::map<std::string, int> decodes;
    CImageCache cache(FakeLoader(decodes));
    CCachedImage held;
    cache.LookupCachedImage(held, "3x2");
    CCachedBitmap* picture = held.Get();
    EXPECT_EQ(picture->GetRefCount(), 2); // the entry and the handle
    cache.PurgeImageCache();
    EXPECT_EQ(picture->GetRefCount(), 1);
    {
        CCachedImage painting = held; // as a paint that is still drawing it
        EXPECT_EQ(picture->GetRefCount(), 2);
        held.Assign(nullptr);
        EXPECT_EQ(picture->GetRefCount(), 1);
        EXPECT_EQ(painting.Get()->m_image.Width(), 3);
    }
    // Asked for again, the picture is decoded anew into a record of its own.
    cache.LookupCachedImage(held, "3x2");
    EXPECT_EQ(decodes["3x2"], 2);
    EXPECT_EQ(held.Get()->GetRefCount(), 2);
}

TEST(StructureImageRefs, TheLastReferenceTakesTheRecordOutOfTheTable)
{
    std::map<std::string, int> decodes;
    CImageCache cache(FakeLoader(decodes));
    CImageSite site;
    site.m_pCache = &cache;
    const CString oldPlaceholder = CImageRef::GetPlaceholderName();
    CImageRef::SetPlaceholderName("5x3");
    const std::size_t before = CImageRef::GetTableCount();
    {
        CImageRef a("4x4", site);
        std::unique_ptr<CImageRef> copy = a.Copy();
        EXPECT_EQ(a.GetInfo(), copy->GetInfo());
        EXPECT_EQ(a.GetInfo()->GetRefCount(), 2);
        EXPECT_EQ(CImageRef::GetTableCount(), before + 1);
        a.Release();
        a.Release(); // a second release gives nothing back
        EXPECT_EQ(copy->GetInfo()->GetRefCount(), 1);
        EXPECT_EQ(CImageRef::GetTableCount(), before + 1);
        copy.reset();
        EXPECT_EQ(CImageRef::GetTableCount(), before);

        // A name that cannot be measured shows the placeholder; its own record, made just now,
        // does not stay in the table.
        CImageRef missing("missing.gif", site);
        EXPECT_TRUE(missing.IsPlaceholder());
        EXPECT_EQ(missing.GetInfo()->m_nWidth, 5);
        EXPECT_EQ(CImageRef::GetTableCount(), before + 1);
        CImageRef again("missing.gif", site);
        EXPECT_EQ(again.GetInfo(), missing.GetInfo());
        EXPECT_EQ(missing.GetInfo()->GetRefCount(), 2);
    }
    EXPECT_EQ(CImageRef::GetTableCount(), before);
    CImageRef::SetPlaceholderName(oldPlaceholder);
}
