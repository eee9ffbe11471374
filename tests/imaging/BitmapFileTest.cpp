// Pictures drawn in memory written as .bmp files (read back by Pillow, as any other program
// would read them), text drawn in exclusive-or mix, text drawn onto a picture file, and the
// format a surface saves in.

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/gfx/Canvas.h"
#include "platform/imaging/BitmapFile.h"
#include "platform/imaging/ImageFile.h"
#include "platform/imaging/ImageSurface.h"
#include "platform/imaging/MemoryDC.h"
#include "tests/support/TestSupport.h"

namespace {

// The unit of the height depends on the receiver. CMemoryDC::DrawText is given -24, while
// DrawTextOnImage is given 20 and takes it as points, as the measurement in the last test shows.
// Bold strokes leave plenty of pixels in the full text colour, which the pixel counts below depend
// on.
LOGFONT Font(LONG height)
{
    LOGFONT f;
    f.lfHeight = height;
    f.lfWeight = FW_BOLD;
    f.lfCharSet = DEFAULT_CHARSET;
    f.lfPitchAndFamily = FF_SWISS;
    SetFaceName(f, "Arial");
    return f;
}

// A picture with a block of each of a few colours, an odd width so that rows need padding.
CRasterImage Blocks()
{
    // Thirteen pixels take 13 bits at 1 bit each, so 2 bytes padded to 4; at 24 bits they take 39
    // bytes padded to 40.
    CRasterImage image(13, 7, RGB(255, 255, 255));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) {
            // Blue stops after row 3 so that the top and bottom of the picture differ: rows
            // written in the wrong vertical order would put white at (7,1) and blue at (7,6).
            if (x < 3)
                image.SetPixel(x, y, RGB(0, 0, 0));
            else if (x < 6)
                image.SetPixel(x, y, RGB(255, 0, 0));
            else if (x < 9 && y < 4)
                image.SetPixel(x, y, RGB(0, 0, 255));
        }
    return image;
}

// Checks the written files through an independent decoder, so a mistake shared by this program's
// own writer and reader can't hide.
class ImagingBitmap : public TwTest
{
protected:
    // What Pillow reads of a file: "format mode width height" and the colours at the points.
    std::string PillowReads(const CString& path, const std::vector<std::pair<int, int>>& points)
    {
        // The script prints one line such as "BMP 13 7", then one "r,g,b" line per point in the
        // order given. Opening in Pillow is lazy, so load() is what forces the pixel data to be
        // decoded; converting to RGB makes palette and one-bit files yield triples as well. The
        // path stands inside single quotes and must not contain one.
        std::ostringstream script;
        script << "from PIL import Image\n"
               << "im = Image.open('" << path.str() << "')\n"
               << "im.load()\n"
               << "print(im.format, im.size[0], im.size[1])\n"
               << "rgb = im.convert('RGB')\n";
        for (const auto& [x, y] : points)
            script << "print('%d,%d,%d' % rgb.getpixel((" << x << ", " << y << ")))\n";
        WriteTempFile("read.py", script.str());
        std::string out;
        // EXPECT rather than ASSERT, because a function that returns a value can't use the fatal
        // form. Error output is merged into the result, so a Python traceback appears in the
        // failure message.
        EXPECT_EQ(RunCommand("/usr/bin/python3 '" + std::string(TempDir().str()) + "read.py' 2>&1", &out), 0) << out;
        return out;
    }
};

// Must match the script's '%d,%d,%d' exactly, since the results are compared as text: RGB(200, 0,
// 0) gives "200,0,0".
std::string Channels(COLORREF c)
{
    return std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," + std::to_string(GetBValue(c));
}

TEST_F(ImagingBitmap, BitmapFilesOfEveryDepthOpenInAStandardReader)
{
    const struct
    {
        // Planes times bits is rounded up to a depth the file format has: 1 x 3 gives 4, 2 x 2
        // gives 4 and 1 x 12 gives 16. Up to 8 bits the colour table has two to the power of the
        // depth entries; above that there is none. At one bit, red and blue both fall to black.
        int planes, bits;
        int depth;
        unsigned colours;
        // What a depth keeps of black, red, blue and white.
        COLORREF black, red, blue, white;
    } cases[] = {
        {1, 1, 1, 2, RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255)},
        {1, 3, 4, 16, RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 255)},
        {2, 2, 4, 16, RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 255)},
        {1, 8, 8, 256, RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 255)},
        {1, 12, 16, 0, RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 255)},
        {1, 24, 24, 0, RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 255)},
        {1, 32, 32, 0, RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 255)},
    };
    const CRasterImage image = Blocks();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.planes) + " x " + std::to_string(c.bits) + " bits");
        const BitmapInfo info = CreateBitmapInfo(image, c.bits, c.planes);
        EXPECT_EQ(info.bitCount, c.depth);
        EXPECT_EQ(info.clrUsed, c.colours);
        EXPECT_EQ(info.colours.size(), c.colours);
        // Rows must be a multiple of four bytes and still hold all 13 pixels. At 24 bits the
        // smallest such row is 40 bytes, making 280 for the seven rows.
        EXPECT_EQ(info.RowBytes() % 4, 0u);
        EXPECT_GE(info.RowBytes() * 8, 13u * info.bitCount);
        EXPECT_EQ(info.sizeImage, info.RowBytes() * 7);

        const CString path =
            TempDir() + ("depth" + std::to_string(c.planes) + "x" + std::to_string(c.bits) + ".bmp").c_str();
        ASSERT_TRUE(WriteBitmapFile(path, info, image));
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(path, bytes));
        // The 14-byte file header and 40-byte info header must be there before the fixed offsets
        // below are read.
        ASSERT_GE(bytes.size(), 54u);
        // Fields are stored low byte first. Each byte goes through unsigned char because a
        // negative char would be sign-extended and spoil the higher bytes.
        auto le32 = [&](size_t at) {
            return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
                   static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
                   static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
                   static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 3])) << 24;
        };
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        EXPECT_EQ(le32(2), bytes.size());
        // Pixels start after the headers and four bytes per table entry: 62 at 1 bit, 118 at 4
        // bits, 1078 at 8 bits and 54 where there is no table.
        EXPECT_EQ(le32(10), 54 + 4 * c.colours);
        EXPECT_EQ(le32(14), 40u);

        // Top left black, red beside it, blue in the upper middle, white below it and at the right.
        const std::string read = PillowReads(path, {{1, 1}, {4, 5}, {7, 1}, {7, 6}, {12, 3}});
        std::string expected = "BMP 13 7\n" + Channels(c.black) + "\n" + Channels(c.red) + "\n" + Channels(c.blue) +
                               "\n" + Channels(c.white) + "\n" + Channels(c.white) + "\n";
        EXPECT_EQ(read, expected);
    }
}

TEST_F(ImagingBitmap, TextInExclusiveOrMixComesOffWhenDrawnAgain)
{
    // Half white, half black.
    CRasterImage bitmap(160, 40, RGB(255, 255, 255));
    for (int x = 80; x < 160; ++x)
        for (int y = 0; y < 40; ++y)
            bitmap.SetPixel(x, y, RGB(0, 0, 0));
    // The copy has to be taken before drawing, because the device context draws straight into
    // `bitmap`.
    const CRasterImage before = bitmap;
    CMemoryDC dc(bitmap);
    EXPECT_EQ(dc.GetMixMode(), R2_XORPEN);
    // The rectangle is centred on x = 80, where white meets black, so the centred text crosses
    // both halves.
    const RECT rect{10, 5, 150, 35};
    dc.DrawText("XOR XOR", rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER, Font(-24), RGB(255, 255, 255));
    int inverted = 0, outside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 160; ++x) {
            const COLORREF was = before.GetPixel(x, y), now = bitmap.GetPixel(x, y);
            if (was == now) continue;
            if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) ++outside;
            // White drawn in exclusive-or turns white into black and black into white.
            if (now == (was ^ RGB(255, 255, 255))) ++inverted;
        }
    EXPECT_GT(inverted, 100);
    EXPECT_EQ(outside, 0);

    const CString path = TempDir() + "xor.bmp";
    ASSERT_TRUE(dc.SaveBitmap(path));
    std::vector<std::pair<int, int>> points;
    std::string expected = "BMP 160 40\n";
    // Twenty samples, x = 10 to 143, along the middle row of the text rectangle; the saved file
    // must agree with the bitmap in memory.
    for (int x = 10; x < 150; x += 7) {
        points.push_back({x, 20});
        expected += Channels(bitmap.GetPixel(x, 20)) + "\n";
    }
    EXPECT_EQ(PillowReads(path, points), expected);

    // Exclusive-or undoes itself only if the second drawing touches the same pixels with the same
    // colour, so text, rectangle, format and font must repeat the first call exactly.
    dc.DrawText("XOR XOR", rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER, Font(-24), RGB(255, 255, 255));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 160; ++x)
            ASSERT_EQ(bitmap.GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
}

TEST_F(ImagingBitmap, TextDrawnOntoAPictureFileInPointsAndSavedInEachFormat)
{
    const CString source = TempDir() + "plain.png";
    ASSERT_EQ(SaveImageFile(source, CRasterImage(200, 60, RGB(255, 255, 255)), kImageFormatPng), 1);
    CImageSurface surface;
    EXPECT_EQ(surface.GetSaveFormat(), kImageFormatOwn);
    EXPECT_FALSE(surface.GetFormatFlag());
    const RECT rect{20, 10, 180, 50};
    ASSERT_TRUE(
        surface.DrawTextOnImage(source, "Shop", rect, Font(20), RGB(200, 0, 0), DT_SINGLELINE | DT_LEFT | DT_TOP));

    // The text lies in the rectangle, in its colour, as tall as 20 points are at the canvas's
    // 96 pixels an inch.
    int top = 60, bottom = -1, red = 0, outside = 0;
    const CRasterImage& image = surface.GetImage();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            const COLORREF c = image.GetPixel(x, y);
            if (c == RGB(255, 255, 255)) continue;
            if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) ++outside;
            if (c == RGB(200, 0, 0)) ++red;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(red, 50);
    CCanvas measure;
    // At 96 pixels an inch, 20 points are 20 * 96 / 72, about 26.7 pixels. The drawn height is
    // held between two thirds of this font's ascent and its full height, as the letters needn't
    // fill the whole line.
    measure.SelectFont(Font(CCanvas::HeightFromPoints(20)));
    TEXTMETRIC metrics;
    measure.GetTextMetrics(metrics);
    EXPECT_GT(bottom - top + 1, metrics.tmAscent * 2 / 3) << "the height was not scaled from points";
    EXPECT_LE(bottom - top + 1, metrics.tmHeight);

    // The last row shows that the flag outranks both the chosen format and the file name: GIF is
    // set and the name ends in .png, yet a JPEG is written.
    const struct
    {
        const char* name;
        int saveFormat;
        BOOL flag;
        const char* pillowFormat;
        int fileFormat;
    } saves[] = {
        {"own.png", kImageFormatOwn, FALSE, "PNG", kImageFormatPng},
        {"eight.gif", kImageFormatGif, FALSE, "GIF", kImageFormatGif},
        {"photo.jpg", kImageFormatJpeg, FALSE, "JPEG", kImageFormatJpeg},
        {"flagged.png", kImageFormatGif, TRUE, "JPEG", kImageFormatJpeg},
    };
    for (const auto& s : saves) {
        SCOPED_TRACE(s.name);
        // Both settings stay on the surface between saves, so each round sets both.
        surface.SetSaveFormat(s.saveFormat);
        surface.SetFormatFlag(s.flag);
        const CString path = TempDir() + s.name;
        ASSERT_TRUE(surface.Save(path));
        ImageFileInfo info;
        ASSERT_TRUE(GetImageFileInfo(path, info));
        EXPECT_EQ(info.format, s.fileFormat);
        // Only the word before the first space is compared; the sampled colour is not, though
        // reading it proves that the file decodes.
        const std::string read = PillowReads(path, {{5, 5}});
        EXPECT_EQ(read.substr(0, read.find(' ')), s.pillowFormat) << read;
    }

    // A bitmap given to the surface is what it saves, as a .bmp file.
    const CRasterImage bitmap = Blocks();
    // The flag and GIF format from the last round are still set, yet the given bitmap is written
    // as BMP. Point (4,5) lies in the red block.
    surface.SetBitmap(&bitmap);
    ASSERT_TRUE(surface.Save(TempDir() + "given.bmp"));
    EXPECT_EQ(PillowReads(TempDir() + "given.bmp", {{4, 5}}), "BMP 13 7\n255,0,0\n");
    surface.SetBitmap(nullptr);

    EXPECT_FALSE(surface.Save(""));
    // Loading a missing picture fails and leaves nothing to save, so the save after it must fail
    // too; the given bitmap has to be withdrawn first.
    EXPECT_FALSE(surface.DrawTextOnImage(TempDir() + "missing.png", "x", rect, Font(20), 0, DT_SINGLELINE));
    EXPECT_FALSE(surface.Save(TempDir() + "nothing.png"));
}

} // namespace
