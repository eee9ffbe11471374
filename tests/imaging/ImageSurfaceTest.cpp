#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/gfx/Canvas.h"
#include "platform/imaging/ImageFile.h"
#include "platform/imaging/ImageSurface.h"
#include "tests/gfx/GfxTestUtil.h"
#include "tests/support/TestSupport.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);

LOGFONT PointFont(const char* face, LONG points, LONG weight = FW_NORMAL)
{
    LOGFONT f;
    f.lfHeight = points;
    f.lfWeight = weight;
    f.lfCharSet = DEFAULT_CHARSET;
    f.lfPitchAndFamily = FF_SWISS;
    SetFaceName(f, face);
    return f;
}

class ImagingSurface : public TwTest
{
protected:
    // A plain white picture file to draw on.
    CString WhiteImage(int width, int height, int format = kImageFormatPng)
    {
        CString path = TempDir() + (format == kImageFormatGif    ? "white.gif"
                                    : format == kImageFormatJpeg ? "white.jpg"
                                                                 : "white.png");
        EXPECT_EQ(SaveImageFile(path, CRasterImage(width, height, kWhite), format), 1);
        return path;
    }
};

// The canvas font DrawFittedText must use for a description in points.
LOGFONT PixelFont(LOGFONT f)
{
    f.lfHeight = -MulDiv(f.lfHeight, 96, 72);
    return f;
}

TEST_F(ImagingSurface, FitTextShortensWithTheEllipsisStepByStep)
{
    CCanvas canvas;
    canvas.SelectFont(PixelFont(PointFont("Arial", 12)));
    const CString text = "Products and Services";
    const int full = canvas.GetTextExtent(text).cx;
    auto width = [&](const CString& s) { return int(canvas.GetTextExtent(s).cx); };

    // A text narrower than the width is kept; one exactly as wide is not narrower and is cut.
    EXPECT_EQ(CImageSurface::FitText(canvas, text, full + 1), text);
    EXPECT_NE(CImageSurface::FitText(canvas, text, full), text);
    EXPECT_EQ(CImageSurface::FitText(canvas, "", 0), "");
    // Nothing fits: the ellipsis alone is left.
    EXPECT_EQ(CImageSurface::FitText(canvas, text, 0), "\x85");
    EXPECT_EQ(CImageSurface::FitText(canvas, text, width("\x85")), "\x85");
    EXPECT_EQ(CImageSurface::FitText(canvas, "\x85", 1), "\x85");
    // The first step appends the ellipsis to the whole text, later steps drop one byte each:
    // the result is the longest prefix that fits with the ellipsis after it.
    for (int w = 1; w <= full; ++w) {
        CString expected = "\x85";
        for (int keep = text.GetLength(); keep >= 1; --keep)
            if (width(text.Left(keep) + "\x85") < w) {
                expected = text.Left(keep) + "\x85";
                break;
            }
        EXPECT_EQ(CImageSurface::FitText(canvas, text, w), expected) << "width " << w;
    }
    // A concrete case: "Menu" in a width that "Me" plus the ellipsis just fits.
    EXPECT_EQ(CImageSurface::FitText(canvas, "Menu", width("Me\x85") + 1), "Me\x85");
}

TEST_F(ImagingSurface, TextIsAlignedInTheRectangleWithItsShadow)
{
    CString base = WhiteImage(220, 90);
    LOGFONT font = PointFont("Arial", 14, FW_BOLD);
    struct Case
    {
        int h, v;
        RECT rect;
        int shadow;
        const char* text;
    } cases[] = {
        {1, 1, {10, 10, 200, 80}, 0, "Home"},
        {2, 2, {10, 10, 200, 80}, 0, "Home"},
        {3, 3, {10, 10, 200, 80}, 0, "Home"},
        {0, 7, {10, 10, 200, 80}, 0, "Home"}, // unknown codes: left, top
        {4, 2, {30, 5, 150, 60}, 0, "About us"},
        {2, 3, {0, 0, 0, 0}, 0, "Whole picture"}, // all zero: the whole image
        {2, 2, {10, 10, 200, 80}, 2, "Shadow"},   // shadow 6 pixels right and down
        {1, 2, {20, 10, 90, 50}, 1, "Much too long a menu text"},
    };
    for (const Case& c : cases) {
        CImageSurface surface;
        LOGFONT description = font;
        surface.SetFont(&description);
        ASSERT_TRUE(surface.DrawFittedText(base, c.text, c.rect, c.h, c.v, RGB(0, 0, 0), c.shadow, RGB(255, 0, 0)));
        EXPECT_EQ(description.lfHeight, 14) << "the description keeps its height in points";

        // The same drawing made by hand on the canvas.
        CRasterImage expected(220, 90, kWhite);
        {
            CCanvas canvas(expected);
            canvas.SelectFont(PixelFont(font));
            canvas.SetBkMode(TRANSPARENT);
            RECT r = IsRectNull(c.rect) ? RECT{0, 0, 220, 90} : c.rect;
            CString line = CImageSurface::FitText(canvas, c.text, RectWidth(r));
            SIZE e = canvas.GetTextExtent(line);
            int x = c.h == 2 ? r.left + (RectWidth(r) - e.cx) / 2 : c.h == 3 ? r.right - e.cx : r.left;
            int y = c.v == 2 ? r.top + (RectHeight(r) - e.cy) / 2 : c.v == 3 ? r.bottom - e.cy : r.top;
            if (c.shadow > 0) {
                int d = 3 * c.shadow;
                RECT moved = OffsetRect(r, d, d);
                canvas.SetClipRect(&moved);
                canvas.SetTextColor(RGB(255, 0, 0));
                canvas.TextOut(x + d, y + d, line);
            }
            canvas.SetClipRect(&r);
            canvas.SetTextColor(RGB(0, 0, 0));
            canvas.TextOut(x, y, line);
        }
        EXPECT_EQ(DifferentPixels(surface.GetImage(), expected), 0) << c.text << " h " << c.h << " v " << c.v;
        EXPECT_NE(InkBounds(surface.GetImage(), kWhite), RECT{}) << c.text;
    }
}

TEST_F(ImagingSurface, ImageThatFailsToLoadShowsTheMessageAndWritesNothing)
{
    std::string gif;
    ASSERT_TRUE(ReadWholeFile(FixturePath("gfx/button.gif"), gif));
    CString truncated = WriteTempFile("cut.gif", std::string_view(gif).substr(0, gif.size() / 2));
    CString target = WriteTempFile("page/home_menu.gif", "the page's old image");
    LOGFONT font = PointFont("Arial", 12);
    for (const CString& source : {TempDir() + "missing.gif", truncated}) {
        CImageSurface surface;
        surface.SetFont(&font);
        EXPECT_FALSE(surface.DrawFittedText(source, "Home", RECT{}, 2, 2, RGB(0, 0, 0), 0, 0));
        EXPECT_EQ(surface.GetError(), CString("Image loading failed"));
        EXPECT_FALSE(surface.Save(target));
        EXPECT_FALSE(surface.Save(TempDir() + "new.gif"));
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(target, bytes));
        EXPECT_EQ(bytes, "the page's old image");
        EXPECT_FALSE(FileExists(TempDir() + "new.gif"));
    }
    // An empty path fails at once, without a message.
    CImageSurface surface;
    EXPECT_FALSE(surface.DrawFittedText("", "Home", RECT{}, 2, 2, RGB(0, 0, 0), 0, 0));
    EXPECT_FALSE(surface.Save(""));
}

TEST_F(ImagingSurface, SaveWritesTheFormatTheImageWasLoadedFrom)
{
    struct Case
    {
        int format;
        const char* signature;
    } cases[] = {
        {kImageFormatGif, "GIF8"},
        {kImageFormatJpeg, "\xFF\xD8\xFF"},
        {kImageFormatPng, "\x89PNG"},
    };
    for (const Case& c : cases) {
        CString base = WhiteImage(90, 30, c.format);
        CImageSurface surface;
        ASSERT_TRUE(surface.DrawFittedText(base, "Go", RECT{}, 2, 2, RGB(0, 0, 200), 1, RGB(128, 128, 128)));
        EXPECT_EQ(surface.GetFormat(), c.format);
        CString out = TempDir() + "out/result.img";
        ASSERT_TRUE(CreateFolder(TempDir() + "out"));
        ASSERT_TRUE(surface.Save(out));
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(out, bytes));
        EXPECT_EQ(bytes.rfind(c.signature, 0), 0u);
        if (c.format == kImageFormatJpeg) {
            EXPECT_NE(bytes.find("quality = 30"), std::string::npos);
        }
        SIZE size;
        CImageSurface::GetImageFileSize(out, size);
        EXPECT_EQ(size, (SIZE{90, 30}));
        CRasterImage back;
        ASSERT_TRUE(LoadImageFile(out, back));
        // The text is in the file: the middle of the picture is no longer plain white.
        EXPECT_NE(InkBounds(back, kWhite), RECT{});
    }
}

// A menu button drawn as the style graphics draw it, compared with the reviewed picture.
// Set TW_UPDATE_GOLDEN=1 to write a new golden file (and say why in its commit).
TEST_F(ImagingSurface, ButtonTextMatchesTheGoldenPicture)
{
    LOGFONT font = PointFont("Arial", 13, FW_BOLD);
    CImageSurface surface;
    surface.SetFont(&font);
    ASSERT_TRUE(surface.DrawFittedText(FixturePath("gfx/button.gif"), "Products & Services", RECT{6, 2, 134, 30}, 2, 2,
                                       RGB(255, 255, 255), 1, RGB(10, 20, 60)));
    CString golden = FixturePath("gfx/button_text_golden.png");
    if (const char* update = std::getenv("TW_UPDATE_GOLDEN"); update && *update == '1') {
        ASSERT_EQ(SaveImageFile(golden, surface.GetImage(), kImageFormatPng), 1);
    }

    CRasterImage expected;
    ASSERT_TRUE(LoadImageFile(golden, expected)) << golden.c_str();
    const CRasterImage& drawn = surface.GetImage();
    ASSERT_EQ(drawn.Width(), expected.Width());
    ASSERT_EQ(drawn.Height(), expected.Height());
    // Small tolerance for antialiasing differences between library versions.
    long far = 0;
    double sum = 0;
    for (int y = 0; y < drawn.Height(); ++y)
        for (int x = 0; x < drawn.Width(); ++x) {
            COLORREF a = drawn.GetPixel(x, y), b = expected.GetPixel(x, y);
            int d = std::max({std::abs(int(GetRValue(a)) - int(GetRValue(b))),
                              std::abs(int(GetGValue(a)) - int(GetGValue(b))),
                              std::abs(int(GetBValue(a)) - int(GetBValue(b)))});
            sum += d;
            far += d > 64;
        }
    long pixels = long(drawn.Width()) * drawn.Height();
    EXPECT_LE(far, pixels / 200) << "pixels far from the golden picture";
    EXPECT_LE(sum / pixels, 1.5) << "mean difference from the golden picture";
}

} // namespace
