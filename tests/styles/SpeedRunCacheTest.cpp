// The style run cache as pages built side by side use it: what it remembers of a file is
// forgotten through any spelling of the path, each drawing is claimed by one thread only, and
// the graphics step takes each style file's own description of a graphic.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/imaging/ImageFile.h"
#include "site/styles/StyleFile.h"
#include "site/styles/StyleGraphics.h"
#include "site/styles/StyleRunCache.h"
#include "tests/support/TestSupport.h"

namespace {

class SpeedRunCacheTest : public TwTest
{
protected:
    void WriteGif(const CString& path, int width, int height)
    {
        ASSERT_EQ(SaveImageFile(path, CRasterImage(width, height, RGB(255, 255, 255)), kImageFormatGif), 1)
            << path.c_str();
    }
};

// One path spelled as the page asked for it, and the spelling its writer told the cache.
struct Spelling
{
    const char* looked;
    const char* forgotten;
};
constexpr Spelling kSpellings[] = {
    {"img/page7_menu.gif", "img/page7_menu.gif"},
    {"img/page7_menu.gif", "IMG/PAGE7_MENU.GIF"},
    {"Img/Page7_Menu.gif", "img/page7_menu.GIF"},
};

} // namespace

TEST_F(SpeedRunCacheTest, WhatIsKnownOfAFileIsForgottenThroughAnySpelling)
{
    for (const Spelling& s : kSpellings) {
        SCOPED_TRACE(s.forgotten);
        ASSERT_TRUE(CreateFolder(TempDir() + "img/"));
        const CString looked = TempDir() + s.looked;
        const CString forgotten = TempDir() + s.forgotten;
        CStyleRunCache cache;
        EXPECT_FALSE(cache.FileExists(looked));
        EXPECT_EQ(cache.ImageSize(looked).cx, 0);

        WriteGif(TempDir() + "img/page7_menu.gif", 40, 12);
        // Until its writer says so, the run keeps what it found.
        EXPECT_FALSE(cache.FileExists(looked));
        EXPECT_EQ(cache.ImageSize(looked).cx, 0);

        cache.Forget(forgotten);
        EXPECT_TRUE(cache.FileExists(looked));
        EXPECT_EQ(cache.ImageSize(looked).cx, 40);
        EXPECT_EQ(cache.ImageSize(looked).cy, 12);
        ASSERT_TRUE(RemoveFile(TempDir() + "img/page7_menu.gif"));
    }
}

// Every thread asks for every image of a long menu, half of them spelling the paths in capitals:
// each image is drawn by exactly one of them, and afterwards the drawing's result is known to
// all, but only for the same inputs.
TEST_F(SpeedRunCacheTest, EachDrawingIsClaimedByOneThreadOnly)
{
    constexpr int kThreads = 8;
    constexpr int kImages = 600;
    CStyleRunCache cache;
    auto target = [](int image, bool capitals) {
        CString path;
        path.Format(capitals ? "/WEB/PAGE%d_MENU.GIF" : "/web/page%d_menu.gif", image);
        return path;
    };
    auto key = [](int image) {
        CString k;
        k.Format("_menu\nstyle.sty\ndefault_menu.gif\nPage %d", image);
        return k;
    };
    std::vector<std::atomic<int>> claims(kImages);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int n = 0; n < kImages; ++n) {
                const int image = (n + t * 37) % kImages; // each thread starts elsewhere
                if (!cache.DrawnWith(target(image, t % 2 == 1), key(image))) {
                    ++claims[static_cast<size_t>(image)];
                    cache.NoteDrawn(target(image, t % 2 == 0), key(image), image % 2);
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    for (int image = 0; image < kImages; ++image) {
        SCOPED_TRACE(image);
        EXPECT_EQ(claims[static_cast<size_t>(image)].load(), 1);
        EXPECT_EQ(cache.DrawnWith(target(image, false), key(image)), std::optional<int>(image % 2));
        // Other text on the same image: drawn again, by the one who asks first.
        EXPECT_EQ(cache.DrawnWith(target(image, true), key(image) + "!"), std::nullopt);
        EXPECT_EQ(cache.DrawnWith(target(image, false), key(image) + "!"), std::optional<int>(1));
    }
}

// One graphics object asked about two styles: each style's own image name decides whether it
// draws, also after the other style's description was read.
TEST_F(SpeedRunCacheTest, GraphicsTakeEachStyleFilesOwnDescription)
{
    const CString install = TempDir() + "inst/";
    const CString web = install + "web/";
    ASSERT_TRUE(CreateFolder(install + "styles/"));
    ASSERT_TRUE(CreateFolder(web));
    for (const char* name : {"blue", "red"}) {
        CStyleFile style(install + "styles/" + name + ".sty", 1);
        style.SetFile("_menu", (CString(name) + "_menu.gif").c_str());
        style.SetColor("_menu", RGB(0, 0, 0));
        style.SetFont("_menu", "Arial", 9, 0);
    }
    WriteGif(web + "default_menu.gif", 100, 20);

    struct Case
    {
        const char* style;
        const char* styleImage;
        int drawn;
    } cases[] = {
        {"blue", "blue_menu.gif", 1}, {"red", "blue_menu.gif", 0}, {"red", "red_menu.gif", 1},
        {"blue", "red_menu.gif", 0},  {"blue", "blue_menu.gif", 1},
    };
    CStyleRunCache cache;
    CStyleGraphics graphics(web, install, CString("blue"));
    graphics.SetRunCache(&cache);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style) + " " + c.styleImage);
        CString name = c.styleImage;
        CString page;
        page.Format("page%d_menu.gif", ++n);
        EXPECT_EQ(graphics.RenderPageGraphic("_menu", install + "styles/" + c.style + ".sty", web, web, name,
                                             "default_menu.gif", page, "Item"),
                  c.drawn);
        EXPECT_EQ(FileExists(web + page), c.drawn == 1);
    }
}
