#include <gtest/gtest.h>

#include <map>

#include "platform/gfx/Canvas.h"
#include "platform/gfx/RasterImage.h"
#include "platform/imaging/ImageFile.h"
#include "tests/support/TestSupport.h"
#include "elements/HTMLDoc.h"
#include "view/ElementLayout.h"
#include "view/LayoutHost.h"
#include "view/ImageCache.h"
#include "view/LineList.h"
#include "view/ImageRef.h"
#include "view/PageView.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace {

// Pictures made from their names: "WxH" or "WxH@orientation", in one colour from the name's
// length; "missing..." cannot be loaded. Every decode is counted.
struct FakePictures
{
    std::map<std::string, int> decodes;
    CImageCache::Loader Loader()
    {
        return [this](const CString& path, CRasterImage& image, int& orientation) {
            ++decodes[std::string(path)];
            const std::string name(path);
            if (name.rfind("missing", 0) == 0) return false;
            int w = 0, h = 0;
            orientation = 0;
            std::sscanf(name.c_str(), "%dx%d@%d", &w, &h, &orientation);
            image = CRasterImage(w, h, RGB(10, 20, static_cast<int>(name.size())));
            return true;
        };
    }
};

CString Name(int i)
{
    CString name;
    name.Format("%dx%d-%d", 1 + i % 5, 1 + i % 3, i);
    return name;
}

TEST(LayoutImageCache, DecodesOnceAndSharesThePicture)
{
    FakePictures pictures;
    CImageCache cache(pictures.Loader());
    CCachedImage a, b;
    cache.LookupCachedImage(a, "3x2");
    cache.LookupCachedImage(b, "3x2");
    EXPECT_EQ(pictures.decodes["3x2"], 1);
    ASSERT_FALSE(a.IsNull());
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(a.Get()->GetRefCount(), 3); // the cache's entry and the two handles

    RECT extent;
    EXPECT_EQ(cache.GetImageExtent("3x2", extent), 1);
    EXPECT_EQ(extent, (RECT{0, 0, 3, 2}));
    // A picture turned a quarter is measured with its sides exchanged.
    for (int orientation : {4, 8}) {
        const CString name = CString("5x7@") + CString(std::to_string(orientation).c_str());
        cache.GetImageExtent(name, extent);
        EXPECT_EQ(extent, (RECT{0, 0, 7, 5})) << orientation;
    }
    cache.GetImageExtent("5x7@1", extent);
    EXPECT_EQ(extent, (RECT{0, 0, 5, 7}));

    // A picture that cannot be loaded throws and leaves the cache as it was.
    const std::size_t count = cache.GetCount();
    CCachedImage c;
    EXPECT_THROW(cache.LookupCachedImage(c, "missing.gif"), CBmpCacheException);
    EXPECT_THROW(cache.GetImageExtent("missing.gif", extent), CBmpCacheException);
    EXPECT_TRUE(c.IsNull());
    EXPECT_EQ(cache.GetCount(), count);
    EXPECT_FALSE(cache.Contains("missing.gif"));
    // A picture without pixels is refused too, so tiling never steps by zero.
    EXPECT_THROW(cache.LookupCachedImage(c, "0x0"), CBmpCacheException);
    CRasterImage target(4, 4);
    CCanvas canvas(target);
    EXPECT_THROW(cache.PaintCachedImageBuffered(canvas, "0x5", POINT{}, nullptr), CBmpCacheException);
}

TEST(LayoutImageCache, EvictsInBucketOrderFrom200ToBelow125)
{
    FakePictures pictures;
    CImageCache cache(pictures.Loader());
    for (int i = 0; i < 200; ++i) {
        CCachedImage handle;
        cache.LookupCachedImage(handle, Name(i));
    }
    ASSERT_EQ(cache.GetCount(), 200u);
    const std::vector<CString> before = cache.GetNamesInOrder();
    // Bucket order: by the string hash modulo 17, the newest first within a bucket.
    for (std::size_t i = 1; i < before.size(); ++i)
        ASSERT_LE(CImageCache::HashName(before[i - 1]) % 17, CImageCache::HashName(before[i]) % 17);

    CCachedImage kept; // the first to go
    cache.LookupCachedImage(kept, before[0]);
    CCachedImage handle;
    cache.LookupCachedImage(handle, "9x9-new");
    EXPECT_EQ(cache.GetCount(), 125u); // down to 124, then the new one
    EXPECT_TRUE(cache.Contains("9x9-new"));
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(cache.Contains(before[i]), i >= 76) << before[i];

    // An evicted picture lives on while a handle holds it, and is decoded again when asked for.
    EXPECT_EQ(kept.Get()->GetRefCount(), 1);
    EXPECT_GE(kept.Get()->m_image.Width(), 1);
    CCachedImage again;
    cache.LookupCachedImage(again, before[0]);
    EXPECT_EQ(pictures.decodes[std::string(before[0])], 2);
    EXPECT_NE(again.Get(), kept.Get());
}

TEST(LayoutImageCache, PurgeDropsEntriesButNotHeldPictures)
{
    FakePictures pictures;
    CImageCache cache(pictures.Loader());
    CCachedImage held;
    cache.LookupCachedImage(held, "2x2");
    for (int i = 0; i < 10; ++i) {
        CCachedImage handle;
        cache.LookupCachedImage(handle, Name(i));
    }
    CRasterImage target(8, 8);
    CCanvas canvas(target);
    cache.PaintCachedImageBuffered(canvas, "4x4", POINT{}, nullptr);
    cache.PurgeImageCache();
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_TRUE(cache.GetNamesInOrder().empty());
    EXPECT_EQ(held.Get()->GetRefCount(), 1);
    EXPECT_EQ(held.Get()->m_image.Width(), 2);
    // The cache fills again afterwards, decoding anew (the tile too).
    CCachedImage again;
    cache.LookupCachedImage(again, "2x2");
    EXPECT_EQ(pictures.decodes["2x2"], 2);
    cache.PaintCachedImageBuffered(canvas, "4x4", POINT{}, nullptr);
    EXPECT_EQ(pictures.decodes["4x4"], 2);
    EXPECT_EQ(cache.GetCount(), 2u);
}

// A 2 x 2 picture with four colours, written as a PNG file.
class LayoutImagePaint : public TwTest
{
protected:
    static constexpr COLORREF kColours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
    CString WriteQuad()
    {
        CRasterImage quad(2, 2);
        for (int i = 0; i < 4; ++i)
            quad.SetPixel(i % 2, i / 2, kColours[i]);
        const CString path = TempDir() + "quad.png";
        EXPECT_EQ(SaveImageFile(path, quad, kImageFormatPng), 1);
        return path;
    }
};

TEST_F(LayoutImagePaint, DirectScaledAndTiled)
{
    CImageCache cache;
    const CString path = WriteQuad();
    CRasterImage target(20, 20, RGB(1, 1, 1));
    CCanvas canvas(target);

    cache.PaintCachedImage(canvas, path, POINT{3, 4}, nullptr);
    EXPECT_EQ(target.GetPixel(3, 4), kColours[0]);
    EXPECT_EQ(target.GetPixel(4, 5), kColours[3]);
    EXPECT_EQ(target.GetPixel(5, 4), RGB(1, 1, 1)); // its own size: two pixels wide

    const SIZE size{2, 2};
    cache.PaintCachedImage(canvas, path, POINT{10, 10}, &size);
    EXPECT_EQ(target.GetPixel(11, 10), kColours[1]);

    cache.PaintCachedImageScaled(canvas, path, POINT{0, 12}, 3.0, 2.5); // 6 x 5 (5.0 truncated)
    EXPECT_EQ(target.GetPixel(0, 12), kColours[0]);
    EXPECT_EQ(target.GetPixel(5, 16), kColours[3]);
    EXPECT_EQ(target.GetPixel(6, 12), RGB(1, 1, 1));
    EXPECT_EQ(target.GetPixel(0, 17), RGB(1, 1, 1));

    // Tiles line up with the origin (1, 1), also left of and above it.
    CRasterImage tiled(12, 12, RGB(1, 1, 1));
    CCanvas tileCanvas(tiled);
    const RECT area{0, 0, 12, 12};
    EXPECT_EQ(cache.PaintCachedImageBuffered(tileCanvas, path, POINT{1, 1}, &area), 1);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const int col = ((x - 1) % 2 + 2) % 2, row = ((y - 1) % 2 + 2) % 2;
            ASSERT_EQ(tiled.GetPixel(x, y), kColours[row * 2 + col]) << x << "," << y;
        }
    // A null area is one tile at the origin.
    CRasterImage one(6, 6, RGB(1, 1, 1));
    CCanvas oneCanvas(one);
    cache.PaintCachedImageBuffered(oneCanvas, path, POINT{2, 2}, nullptr);
    EXPECT_EQ(one.GetPixel(2, 2), kColours[0]);
    EXPECT_EQ(one.GetPixel(3, 3), kColours[3]);
    EXPECT_EQ(one.GetPixel(4, 4), RGB(1, 1, 1));
    EXPECT_EQ(one.GetPixel(1, 1), RGB(1, 1, 1));
}

TEST_F(LayoutImagePaint, ReferencesShareRecordsAndFallBackToThePlaceholder)
{
    CImageCache cache;
    const CString quad = WriteQuad();
    CRasterImage placeholder(5, 3, RGB(9, 9, 9));
    const CString placeholderPath = TempDir() + "broken.png";
    ASSERT_EQ(SaveImageFile(placeholderPath, placeholder, kImageFormatPng), 1);
    CImageRef::SetPlaceholderName(placeholderPath);
    CImageSite site;
    site.m_pCache = &cache;
    site.m_resolve = [this](const CString& name) { return TempDir() + name; };
    {
        CImageRef a("quad.png", site);
        auto b = std::make_unique<CImageRef>("quad.png", site);
        EXPECT_EQ(a.GetInfo(), b->GetInfo());
        EXPECT_EQ(a.GetInfo()->GetRefCount(), 2);
        EXPECT_TRUE(a.GetInfo()->m_bMeasured);
        EXPECT_EQ(a.GetInfo()->m_strName, quad);
        EXPECT_EQ(a.GetInfo()->m_nWidth, 2);
        EXPECT_FALSE(a.IsPlaceholder());
        std::unique_ptr<CImageRef> copy = b->Copy();
        EXPECT_EQ(a.GetInfo()->GetRefCount(), 3);
        b.reset();
        copy.reset();
        EXPECT_EQ(a.GetInfo()->GetRefCount(), 1); // deleting the others keeps a's picture
        EXPECT_EQ(CImageRef::GetTableCount(), 1u);

        CImageRef missing("nothere.gif", site);
        EXPECT_TRUE(missing.IsPlaceholder());
        EXPECT_TRUE(missing.GetInfo()->m_bMeasured);
        EXPECT_EQ(missing.GetInfo()->m_nWidth, 5);
        EXPECT_EQ(missing.GetInfo()->m_nHeight, 3);
        // The unmeasured record of the missing name does not stay behind in the table.
        EXPECT_EQ(CImageRef::GetTableCount(), 2u);
        EXPECT_TRUE(CImageRef::Probe("other-missing.gif", site));
        EXPECT_FALSE(CImageRef::Probe("quad.png", site));
        EXPECT_EQ(CImageRef::GetTableCount(), 2u);

        CRasterImage target(10, 10, RGB(1, 1, 1));
        CCanvas canvas(target);
        missing.Paint(canvas, RECT{0, 0, 5, 3});
        EXPECT_EQ(target.GetPixel(4, 2), RGB(9, 9, 9));
        a.Paint(canvas, RECT{6, 6, 10, 10}); // stretched to the box
        EXPECT_EQ(target.GetPixel(6, 6), kColours[0]);
        EXPECT_EQ(target.GetPixel(9, 9), kColours[3]);
    }
    EXPECT_EQ(CImageRef::GetTableCount(), 0u);

    // Without a loadable placeholder a missing picture is a framed empty box of 14 x 14.
    CImageRef::SetPlaceholderName(TempDir() + "no-placeholder.png");
    {
        CImageRef missing("nothere.gif", site);
        EXPECT_TRUE(missing.IsPlaceholder());
        EXPECT_FALSE(missing.GetInfo()->m_bMeasured);
        EXPECT_EQ(missing.GetInfo()->m_nWidth, 14);
        CRasterImage target(14, 14, RGB(1, 1, 1));
        CCanvas canvas(target);
        missing.Paint(canvas, RECT{0, 0, 14, 14});
        EXPECT_EQ(target.GetPixel(0, 0), RGB(128, 128, 128));
        EXPECT_EQ(target.GetPixel(7, 7), RGB(255, 255, 255));
    }
    CImageRef::SetPlaceholderName("");
    EXPECT_EQ(CImageRef::GetTableCount(), 0u);
}

TEST_F(LayoutImagePaint, PagesPaintTheirBackgroundAndPictures)
{
    WriteQuad();
    CRasterImage tile(3, 3, RGB(0, 200, 0));
    ASSERT_EQ(SaveImageFile(TempDir() + "tile.png", tile, kImageFormatPng), 1);
    // The page's host finds its pictures in the test's folder.
    CLayoutHost host;
    host.m_pictures.m_resolve = [this](const CString& name) { return TempDir() + name; };

    struct Case
    {
        const char* html;
        bool backgroundShown; // the host's View > Background Image
        COLORREF background;  // what shows where nothing is drawn
    } cases[] = {
        {"<body bgcolor=\"#102030\"><p>x<img src=\"quad.png\" width=8 height=8 align=bottom></p></body>", true,
         RGB(0x10, 0x20, 0x30)},
        {"<body bgcolor=\"#102030\" background=\"tile.png\"><p>x<img src=\"quad.png\" width=8 height=8 "
         "align=bottom></p></body>",
         true, RGB(0, 200, 0)},
        // Switched off, the picture gives way to the colour; the page's own pictures still show.
        {"<body bgcolor=\"#102030\" background=\"tile.png\"><p>x<img src=\"quad.png\" width=8 height=8 "
         "align=bottom></p></body>",
         false, RGB(0x10, 0x20, 0x30)},
        // A background picture that cannot be loaded leaves the colour.
        {"<body bgcolor=\"#102030\" background=\"none.png\"><p>x<img src=\"quad.png\" width=8 height=8 "
         "align=bottom></p></body>",
         true, RGB(0x10, 0x20, 0x30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        host.m_bShowsBackground = c.backgroundShown;
        CHTMLDoc page;
        ASSERT_TRUE(page.LoadBuffer(c.html));
        page.SetLayoutHost(&host);
        CCanvas measure;
        CLineList list;
        LayoutInto(page, list, measure, 100);
        CRasterImage image(100, 60, RGB(1, 1, 1));
        CCanvas canvas(image);
        const RECT all{0, 0, 100, 60};
        PaintPageBackground(page, canvas, all);
        PaintLines(list, canvas, all);
        EXPECT_EQ(image.GetPixel(99, 59), c.background);
        const CLayoutBox* picture = nullptr;
        for (const auto& line : list.GetLines())
            for (const auto& box : line->GetBoxes())
                if (box->GetElement()->IsType(ElementType::Image)) picture = box.get();
        ASSERT_NE(picture, nullptr);
        const RECT r = picture->GetRect();
        ASSERT_EQ(RectWidth(r), 8);
        // The 2 x 2 picture stretched to 8 x 8: four blocks of 4 x 4.
        EXPECT_EQ(image.GetPixel(r.left, r.top), kColours[0]);
        EXPECT_EQ(image.GetPixel(r.left + 6, r.top + 1), kColours[1]);
        EXPECT_EQ(image.GetPixel(r.left + 1, r.top + 6), kColours[2]);
        EXPECT_EQ(image.GetPixel(r.right - 1, r.bottom - 1), kColours[3]);
    }
}

TEST_F(LayoutImagePaint, AddressesResolveAsTheServerFindsThem)
{
    const CString install = TempDir() + "install/";
    const CString web = install + "shop/";
    ASSERT_TRUE(CreateFolder(web + "images/sub/"));
    CRasterImage dot(1, 1, RGB(1, 2, 3));
    ASSERT_EQ(SaveImageFile(web + "images/pic.png", dot, kImageFormatPng), 1);
    ASSERT_EQ(SaveImageFile(web + "top.png", dot, kImageFormatPng), 1);
    const CString pic = web + "images/pic.png";
    struct Case
    {
        CString address;
        CString pageFolder;
        CString serverFolder;
        CString expected;
    } cases[] = {
        {"images/pic.png", web, install, pic},
        {"./images//pic.png", web, install, pic},
        // Names are matched without regard to case, as the pages were written for such a system.
        {"IMAGES/Pic.PNG", web, install, pic},
        {"images/pic.png?v=2#top", web, install, pic},
        {"images/p%69c.png", web, install, pic},
        {"images\\pic.png", web, install, pic},
        // From a page in a folder below: up to the folders above it, not above the server's.
        {"../../top.png", web + "images/sub/", install, web + "top.png"},
        {"../../../../top.png", web + "images/sub/", install, ""},
        {"../top.png", web, "", ""},
        // Site addresses, with and without the server-script prefix.
        {"/shop/images/pic.png", web, install, pic},
        {"/cgi-bin/isapiquib/shop/images/pic.png", web, install, pic},
        {"/CGI-BIN/IsapiQuib/shop/images/pic.png", web + "images/", install, pic},
        {"/shop/images/pic.png", web, "", ""},
        {"/../shop/images/pic.png", web, install, ""},
        {"file://" + pic, web, install, pic},
        // Nothing on this machine.
        {"http://example.com/images/pic.png", web, install, ""},
        {"data:image/png;base64,AAAA", web, install, ""},
        {"images/pic%00.png", web, install, ""},
        {"images/pic%zz.png", web, install, ""},
        {"   ", web, install, ""},
        {"images/pic.png", "", install, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address.c_str()) + " from " + c.pageFolder.c_str());
        const CString resolved = ResolveImageAddress(c.address, c.pageFolder, c.serverFolder);
        if (c.expected.IsEmpty())
            EXPECT_TRUE(resolved.IsEmpty()) << resolved.c_str();
        else
            EXPECT_EQ(resolved, c.expected);
    }
}

TEST_F(LayoutImagePaint, AViewOfAPageFileShowsThePicturesNextToIt)
{
    const CString folder = TempDir() + "web/";
    ASSERT_TRUE(CreateFolder(folder + "art/"));
    CRasterImage banner(6, 4, RGB(200, 30, 40));
    ASSERT_EQ(SaveImageFile(folder + "art/banner.png", banner, kImageFormatPng), 1);
    // No width or height: the picture's own size is laid out too.
    const std::string html = "<body bgcolor=white><p><img src=\"art/banner.png\"></p></body>";
    ASSERT_TRUE(WriteWholeFile(folder + "page.html", html));
    CPageView view;
    view.Resize(200, 100);
    CString error;
    ASSERT_TRUE(view.LoadFile(folder + "page.html", &error)) << error.c_str();
    EXPECT_EQ(view.GetPageFolder(), folder);
    view.Update();
    const CLayoutBox* box = nullptr;
    for (const auto& line : view.GetLines().GetLines())
        for (const auto& b : line->GetBoxes())
            if (b->GetElement()->IsType(ElementType::Image)) box = b.get();
    ASSERT_NE(box, nullptr);
    const RECT r = box->GetElementRect();
    EXPECT_EQ(RectWidth(r), 6);
    EXPECT_EQ(RectHeight(r), 4);
    const POINT client = view.PageToClient(POINT{r.left + 3, r.top + 2});
    EXPECT_EQ(view.GetBackingStore().GetPixel(client.x, client.y), RGB(200, 30, 40));
    // The same page from text has no folder: the picture is not found from the working folder.
    CPageView text;
    text.Resize(200, 100);
    ASSERT_TRUE(text.LoadBuffer(html));
    text.Update();
    EXPECT_NE(text.GetBackingStore().GetPixel(client.x, client.y), RGB(200, 30, 40));
}

} // namespace
