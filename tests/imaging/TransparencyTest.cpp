// See-through parts of pictures survive a load, drawing and a save: the style graphics draw
// button texts on GIF buttons with transparent corners and on PNG pictures with alpha.

#include <gd.h>

#include <memory>
#include <string>

#include "platform/core/File.h"
#include "platform/imaging/ImageFile.h"
#include "platform/imaging/ImageSurface.h"
#include "tests/support/TestSupport.h"

namespace {

struct GdDeleter
{
    void operator()(gdImagePtr im) const { gdImageDestroy(im); }
};
using Gd = std::unique_ptr<gdImage, GdDeleter>;

// Reads a written file with libgd itself, not with the code under test.
Gd ReadWithGd(const CString& path)
{
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes));
    void* data = bytes.data();
    const int size = static_cast<int>(bytes.size());
    if (bytes.compare(0, 3, "GIF") == 0) return Gd(gdImageCreateFromGifPtr(size, data));
    return Gd(gdImageCreateFromPngPtr(size, data));
}

// gd's alpha of a pixel: 0 opaque .. 127 clear (a palette picture's transparent entry is clear).
int GdAlpha(gdImagePtr im, int x, int y)
{
    const int c = gdImageGetPixel(im, x, y);
    if (!gdImageTrueColor(im)) return c == gdImageGetTransparent(im) ? gdAlphaTransparent : im->alpha[c];
    return gdTrueColorGetAlpha(c);
}

COLORREF GdColour(gdImagePtr im, int x, int y)
{
    const int c = gdImageGetPixel(im, x, y);
    return RGB(gdImageRed(im, c), gdImageGreen(im, c), gdImageBlue(im, c));
}

class ImagingTransparency : public TwTest
{
};

TEST_F(ImagingTransparency, GifButtonKeepsItsClearCornersThroughDrawingAndSaving)
{
    const CString source = FixturePath("imaging/clear_corners.gif");
    Gd original = ReadWithGd(source);
    ASSERT_TRUE(original);
    ASSERT_EQ(gdImageGetTransparent(original.get()), 0);

    // Small text in the middle, well away from the corners.
    LOGFONT font;
    font.lfHeight = 7;
    font.lfWeight = FW_BOLD;
    SetFaceName(font, "Arial");
    CImageSurface surface;
    surface.SetFont(&font);
    ASSERT_TRUE(surface.DrawFittedText(source, "OK", RECT{8, 3, 32, 13}, 2, 2, RGB(255, 255, 255), 0, 0));
    EXPECT_TRUE(surface.GetTransparency().keyed);
    const CString saved = TempDir() + "button.gif";
    ASSERT_TRUE(surface.Save(saved));

    Gd result = ReadWithGd(saved);
    ASSERT_TRUE(result);
    ASSERT_GE(gdImageGetTransparent(result.get()), 0) << "the saved button lost its transparent entry";
    int drawn = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool wasClear = GdAlpha(original.get(), x, y) == gdAlphaTransparent;
            ASSERT_EQ(GdAlpha(result.get(), x, y) == gdAlphaTransparent, wasClear) << x << "," << y;
            if (!wasClear && GdColour(result.get(), x, y) != GdColour(original.get(), x, y)) ++drawn;
        }
    }
    EXPECT_GT(drawn, 10) << "the text was not drawn";
    // The opaque spot of the transparent entry's colour stays an opaque spot of that colour.
    EXPECT_EQ(GdColour(result.get(), 3, 6), RGB(255, 0, 255));
    EXPECT_EQ(GdColour(result.get(), 0, 8), RGB(10, 20, 60));

    // Saved again without drawing, nothing changes either.
    CImageSurface again;
    ASSERT_TRUE(again.LoadImage(saved));
    ASSERT_TRUE(again.Save(TempDir() + "again.gif"));
    Gd second = ReadWithGd(TempDir() + "again.gif");
    ASSERT_TRUE(second);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(GdAlpha(second.get(), x, y), GdAlpha(result.get(), x, y)) << x << "," << y;
}

TEST_F(ImagingTransparency, TextInTheKeyColourStaysVisible)
{
    CImageSurface surface;
    ASSERT_TRUE(surface.LoadImage(FixturePath("imaging/clear_corners.gif")));
    const COLORREF key = surface.GetTransparency().key;
    surface.DrawAlignedText("OK", RECT{8, 3, 32, 13}, 2, 2, key, 0, 0, false);
    ASSERT_NE(surface.GetTransparency().key, key);
    int drawn = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x)
            if (surface.GetImage().GetPixel(x, y) == key) ++drawn;
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(surface.GetImage().GetPixel(0, 0), surface.GetTransparency().key);

    ASSERT_TRUE(surface.Save(TempDir() + "keyed.gif"));
    Gd result = ReadWithGd(TempDir() + "keyed.gif");
    ASSERT_TRUE(result);
    int clear = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x)
            if (GdAlpha(result.get(), x, y) == gdAlphaTransparent) ++clear;
    EXPECT_EQ(clear, 4 * 6) << "only the corners are see-through";
}

TEST_F(ImagingTransparency, PngAlphaIsKeptWhereNothingWasDrawn)
{
    // Every gd alpha step in one row, over one colour; the second row fully opaque.
    Gd made(gdImageCreateTrueColor(128, 2));
    gdImageAlphaBlending(made.get(), 0);
    gdImageSaveAlpha(made.get(), 1);
    for (int x = 0; x < 128; ++x) {
        gdImageSetPixel(made.get(), x, 0, gdTrueColorAlpha(0, 128, 255, x));
        gdImageSetPixel(made.get(), x, 1, gdTrueColorAlpha(200, 10, 10, 0));
    }
    int size = 0;
    void* data = gdImagePngPtr(made.get(), &size);
    const CString source = WriteTempFile("alpha.png", std::string_view(static_cast<char*>(data), size));
    gdFree(data);

    CRasterImage image;
    ImageTransparency transparency;
    int format = 0;
    ASSERT_TRUE(LoadImageFile(source, image, transparency, &format));
    EXPECT_EQ(format, kImageFormatPng);
    EXPECT_FALSE(transparency.keyed);
    ASSERT_EQ(transparency.loaded.size(), 256u);
    // The picture shows over white: a clear pixel is white, an opaque one its colour.
    EXPECT_EQ(image.GetPixel(127, 0), RGB(255, 255, 255));
    EXPECT_EQ(image.GetPixel(0, 0), RGB(0, 128, 255));

    // Drawn on: one clear pixel and one half-clear one.
    image.SetPixel(120, 0, RGB(0, 0, 0));
    image.SetPixel(64, 0, RGB(0, 0, 0));
    const CString saved = TempDir() + "saved.png";
    ASSERT_EQ(SaveImageFile(saved, image, transparency, kImageFormatPng), 1);

    Gd result = ReadWithGd(saved);
    ASSERT_TRUE(result);
    for (int x = 0; x < 128; ++x) {
        const bool drawn = x == 120 || x == 64;
        EXPECT_EQ(GdAlpha(result.get(), x, 0), drawn ? 0 : x) << x;
        EXPECT_EQ(GdColour(result.get(), x, 0), drawn ? RGB(0, 0, 0) : RGB(0, 128, 255)) << x;
        EXPECT_EQ(GdAlpha(result.get(), x, 1), 0) << x;
    }

    // The calls without transparency still write an opaque picture.
    ASSERT_EQ(SaveImageFile(TempDir() + "flat.png", image, kImageFormatPng), 1);
    Gd flat = ReadWithGd(TempDir() + "flat.png");
    ASSERT_TRUE(flat);
    EXPECT_EQ(GdAlpha(flat.get(), 127, 0), 0);
    EXPECT_EQ(GdColour(flat.get(), 127, 0), RGB(255, 255, 255));
}

TEST_F(ImagingTransparency, WhiteTextOnAClearPartOfAPngIsKept)
{
    // Over white, white text changes no pixel of the clear half: only the text's own coverage
    // can tell where it went.
    LOGFONT font;
    font.lfHeight = 8;
    font.lfWeight = FW_BOLD;
    SetFaceName(font, "Arial");
    CImageSurface surface;
    surface.SetFont(&font);
    ASSERT_TRUE(surface.DrawFittedText(FixturePath("gfx/halfclear.png"), "II", RECT{10, 0, 20, 10}, 2, 2,
                                       RGB(255, 255, 255), 0, 0));
    ASSERT_TRUE(surface.Save(TempDir() + "text.png"));
    Gd result = ReadWithGd(TempDir() + "text.png");
    ASSERT_TRUE(result);
    int opaque = 0, partial = 0, clear = 0;
    for (int y = 0; y < 10; ++y) {
        for (int x = 10; x < 20; ++x) {
            const int a = GdAlpha(result.get(), x, y);
            if (a == gdAlphaTransparent) {
                ++clear;
                continue;
            }
            a == 0 ? ++opaque : ++partial;
            EXPECT_EQ(GdColour(result.get(), x, y), RGB(255, 255, 255)) << x << "," << y;
        }
    }
    EXPECT_GT(opaque + partial, 4) << "the text was lost";
    EXPECT_GT(clear, 20) << "the clear half around the text stays clear";
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(GdAlpha(result.get(), x, y), 0) << x << "," << y;
}

TEST_F(ImagingTransparency, ClearPartsChangeFormatSensibly)
{
    // A keyed GIF written as PNG gets an alpha channel; a PNG with alpha written as GIF gets a
    // transparent entry for its mostly clear pixels; JPEG has none and shows them as they look.
    CRasterImage gif;
    ImageTransparency keyed;
    ASSERT_TRUE(LoadImageFile(FixturePath("imaging/clear_corners.gif"), gif, keyed));
    ASSERT_TRUE(keyed.keyed);
    EXPECT_NE(keyed.key, RGB(255, 0, 255)) << "the key must differ from the visible spot of that colour";
    EXPECT_EQ(gif.GetPixel(0, 0), keyed.key);
    EXPECT_EQ(gif.GetPixel(3, 6), RGB(255, 0, 255));

    ASSERT_EQ(SaveImageFile(TempDir() + "button.png", gif, keyed, kImageFormatPng), 1);
    Gd png = ReadWithGd(TempDir() + "button.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(GdAlpha(png.get(), 0, 0), gdAlphaTransparent);
    EXPECT_EQ(GdAlpha(png.get(), 3, 6), 0);
    EXPECT_EQ(GdAlpha(png.get(), 20, 8), 0);

    CRasterImage half;
    ImageTransparency alpha;
    ASSERT_TRUE(LoadImageFile(FixturePath("gfx/halfclear.png"), half, alpha));
    ASSERT_EQ(SaveImageFile(TempDir() + "half.gif", half, alpha, kImageFormatGif), 1);
    Gd halfGif = ReadWithGd(TempDir() + "half.gif");
    ASSERT_TRUE(halfGif);
    EXPECT_EQ(GdAlpha(halfGif.get(), 2, 5), 0);
    EXPECT_EQ(GdColour(halfGif.get(), 2, 5), RGB(255, 0, 0));
    EXPECT_EQ(GdAlpha(halfGif.get(), 17, 5), gdAlphaTransparent);

    std::string jpeg;
    EXPECT_TRUE(EncodeImage(half, alpha, kImageFormatJpeg, jpeg));
}

} // namespace
