/*
 * Checks measuring, loading and saving of GIF, JPEG and PNG pictures through real files. Expected
 * sizes and colours come from fixtures, or from pictures computed in memory whose pixels follow a
 * formula. The round-trip tests save such a picture, load it back and compare: exactly where the
 * format can hold the colours, by mean channel difference where it loses some. Failure cases look
 * at what is left behind as well as at the return value, since an output must be reset and an old
 * file must survive.
 */
#include <cstdlib>
#include <set>
#include <string>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/imaging/ImageFile.h"
#include "platform/imaging/ImageSurface.h"
#include "tests/gfx/GfxTestUtil.h"
#include "tests/support/TestSupport.h"

namespace {

class ImagingFiles : public TwTest
{
};

// Uses EXPECT because gtest's fatal ASSERT macros need a function returning void. After a failed
// read the caller goes on with whatever bytes there are, so its own checks may fail as well.
std::string Read(const CString& path)
{
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path.c_str();
    return bytes;
}

// Mean absolute difference per channel between two images of the same size.
double MeanDifference(const CRasterImage& a, const CRasterImage& b)
{
    // The loops follow the size of `a` and read `b` at the same places, so callers check the sizes
    // first. A single channel off by 6 in a picture of two pixels gives 6 / (3 * 2) = 1.0.
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            COLORREF p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            sum += std::abs(int(GetRValue(p)) - int(GetRValue(q))) + std::abs(int(GetGValue(p)) - int(GetGValue(q))) +
                   std::abs(int(GetBValue(p)) - int(GetBValue(q)));
        }
    return sum / (3.0 * a.Width() * a.Height());
}

// A picture with far more than 256 colours: smooth gradients.
CRasterImage Gradient(int width, int height)
{
    // Integer division keeps each channel below 255: at 120 x 90 the last pixel has 119 * 255 /
    // 120 = 252 in red, and 252 in green and blue too.
    CRasterImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, RGB(x * 255 / width, y * 255 / height, (x + y) * 255 / (width + height)));
    return image;
}

TEST_F(ImagingFiles, HeaderInfoGivesFormatAndSizeWithoutDecoding)
{
    struct Case
    {
        const char* fixture;
        int format;
        int width;
        int height;
    } cases[] = {
        {"gfx/button.gif", kImageFormatGif, 140, 32},
        {"gfx/photo.jpg", kImageFormatJpeg, 64, 48},
        {"gfx/halfclear.png", kImageFormatPng, 20, 10},
    };
    for (const Case& c : cases) {
        ImageFileInfo info;
        ASSERT_TRUE(GetImageFileInfo(FixturePath(c.fixture), info)) << c.fixture;
        EXPECT_EQ(info.format, c.format) << c.fixture;
        EXPECT_EQ(info.width, c.width) << c.fixture;
        EXPECT_EQ(info.height, c.height) << c.fixture;
        // Starts at a size no picture has, so a call that leaves it untouched fails the comparison
        // below.
        SIZE size{-1, -1};
        CImageSurface::GetImageFileSize(FixturePath(c.fixture), size);
        EXPECT_EQ(size, (SIZE{c.width, c.height})) << c.fixture;
    }
    // The header alone is enough: a JPEG cut just after its frame header still tells its size.
    std::string jpeg = Read(FixturePath("gfx/photo.jpg"));
    // FF C0 is the marker of a baseline JPEG frame header, which holds the height and width.
    std::size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    ImageFileInfo info;
    // 19 bytes are the whole header of a frame with three components: 2 for the marker, then 17
    // for length (2), precision (1), height (2), width (2), component count (1) and 3 bytes for
    // each component.
    EXPECT_TRUE(GetImageInfo(std::string_view(jpeg).substr(0, sof + 19), info));
    EXPECT_EQ(info.width, 64);
}

TEST_F(ImagingFiles, UnreadableFilesMeasureZeroByZero)
{
    CString text = WriteTempFile("notes.gif", "This is not a picture.");
    CString empty = WriteTempFile("empty.jpg", "");
    // Seven bytes: the signature and half of the two-byte width, so the type is recognisable but
    // the size is not.
    CString shortGif = WriteTempFile("short.gif", "GIF89a\x10");
    // The last two entries are no name at all and a folder, which exists but has no picture bytes
    // to read.
    for (const CString& path : {TempDir() + "missing.gif", text, empty, shortGif, CString(""), TempDir()}) {
        // Not zero beforehand, so 0 x 0 can only come from the call writing it on failure.
        SIZE size{7, 7};
        CImageSurface::GetImageFileSize(path, size);
        EXPECT_EQ(size, (SIZE{0, 0})) << path.c_str();
        CString error;
        ImageFileInfo info;
        EXPECT_FALSE(GetImageFileInfo(path, info, &error)) << path.c_str();
        EXPECT_FALSE(error.IsEmpty());
    }
}

TEST_F(ImagingFiles, FileNamesAreFoundWithoutRegardToCase)
{
    // Both the folder and the file name differ in case from the path asked for below, so each part
    // of the path has to be matched, not just the last.
    CString copy = WriteTempFile("Styles/Blue_Menu.GIF", Read(FixturePath("gfx/button.gif")));
    SIZE size;
    CImageSurface::GetImageFileSize(TempDir() + "styles/blue_menu.gif", size);
    EXPECT_EQ(size, (SIZE{140, 32}));
}

TEST_F(ImagingFiles, LoadingGivesTheFilesColours)
{
    CRasterImage gif, jpeg, png;
    int format = 0;
    ASSERT_TRUE(LoadImageFile(FixturePath("gfx/button.gif"), gif, &format));
    EXPECT_EQ(format, kImageFormatGif);
    EXPECT_EQ(gif.Width(), 140);
    EXPECT_EQ(gif.GetPixel(70, 5), RGB(90, 120, 210));
    EXPECT_EQ(gif.GetPixel(70, 20), RGB(40, 70, 160));
    EXPECT_EQ(gif.GetPixel(0, 0), RGB(10, 20, 60));
    EXPECT_EQ(gif.GetPixel(139, 31), RGB(10, 20, 60));

    ASSERT_TRUE(LoadImageFile(FixturePath("gfx/photo.jpg"), jpeg, &format));
    EXPECT_EQ(format, kImageFormatJpeg);
    // The formula the fixture is compared with. JPEG is lossy, so single pixels may be off and
    // only the mean is limited.
    CRasterImage photo(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            photo.SetPixel(x, y, RGB(x * 4, y * 5, 128));
    EXPECT_LT(MeanDifference(jpeg, photo), 3.0);

    // Transparent parts of a PNG come out white.
    ASSERT_TRUE(LoadImageFile(FixturePath("gfx/halfclear.png"), png, &format));
    EXPECT_EQ(format, kImageFormatPng);
    EXPECT_EQ(png.GetPixel(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(png.GetPixel(15, 2), RGB(255, 255, 255));
}

TEST_F(ImagingFiles, SavedImagesReloadWithTheirSizeInTheirFormat)
{
    // 34 colours in all: the background and one for each of the 33 columns, well within a GIF
    // palette of 256.
    CRasterImage few(33, 17, RGB(200, 10, 10));
    for (int x = 0; x < 33; ++x)
        few.SetPixel(x, x % 17, RGB(0, x * 7, 255));
    CRasterImage many = Gradient(120, 90);
    struct Case
    {
        const char* name;
        const CRasterImage* image;
        int format;
        const char* signature;
        double tolerance; // mean channel difference allowed after the round trip
    } cases[] = {
        {"few.gif", &few, kImageFormatGif, "GIF8", 0.0}, // few colours: the palette keeps them exactly
        {"many.gif", &many, kImageFormatGif, "GIF8", 4.0},
        {"many.jpg", &many, kImageFormatJpeg, "\xFF\xD8\xFF", 6.0},
        {"many.png", &many, kImageFormatPng, "\x89PNG", 0.0},
    };
    for (const Case& c : cases) {
        CString path = TempDir() + c.name;
        ASSERT_EQ(SaveImageFile(path, *c.image, c.format), 1) << c.name;
        std::string bytes = Read(path);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(bytes.rfind(c.signature, 0), 0u) << c.name;
        SIZE size;
        CImageSurface::GetImageFileSize(path, size);
        EXPECT_EQ(size, (SIZE{c.image->Width(), c.image->Height()})) << c.name;
        CRasterImage back;
        int format = 0;
        ASSERT_TRUE(LoadImageFile(path, back, &format)) << c.name;
        EXPECT_EQ(format, c.format);
        // These must be fatal: MeanDifference takes its bounds from `back` and would read outside
        // the other picture if the sizes differed.
        ASSERT_EQ(back.Width(), c.image->Width());
        ASSERT_EQ(back.Height(), c.image->Height());
        // With a tolerance of 0.0 every channel of every pixel must be equal, as absolute
        // differences cannot cancel out.
        EXPECT_LE(MeanDifference(back, *c.image), c.tolerance) << c.name;
        if (c.format == kImageFormatGif) {
            // 8 bits per pixel: a global colour table of 256 entries at most.
            unsigned char packed = static_cast<unsigned char>(bytes[10]);
            EXPECT_TRUE(packed & 0x80);
            EXPECT_LE((packed & 7) + 1, 8);
        }
    }
}

// `count` different colours, each in runs and met again further on, and where `clear` the
// key colour in every fourth pixel.
CRasterImage Colours(int count, bool clear, COLORREF key)
{
    CRasterImage image(48, 40);
    int pixel = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x, ++pixel) {
            // Runs of three pixels make 1920 / 3 = 640 runs, so even 257 colours each come up at
            // least twice. A run holds at most one multiple of four, so the key colour never wipes
            // out a whole run.
            const int i = (pixel / 3) % count;
            // Red and green tell the colours apart; blue spreads them over the cube.
            const COLORREF colour = RGB(i & 0xFF, (i >> 8) * 128, (i * 37) & 0xFF);
            image.SetPixel(x, y, clear && pixel % 4 == 0 ? key : colour);
        }
    return image;
}

TEST_F(ImagingFiles, AGifKeepsEveryColourUpToAFullPaletteAndChoosesOneBeyond)
{
    const COLORREF key = RGB(255, 0, 255);
    // The limit is 256 entries including the clear one: 255 colours and a key just fit, 256
    // colours and a key are one too many.
    struct Case
    {
        const char* name;
        int colours;
        bool clear; // one palette entry goes to the clear pixels
        bool exact;
    } cases[] = {
        {"full.gif", 256, false, true},
        {"over.gif", 257, false, false},
        {"clearfull.gif", 255, true, true},
        {"clearover.gif", 256, true, false},
    };
    for (const Case& c : cases) {
        const CRasterImage image = Colours(c.colours, c.clear, key);
        ImageTransparency transparency;
        transparency.keyed = c.clear;
        transparency.key = key;
        const CString path = TempDir() + c.name;
        ASSERT_EQ(SaveImageFile(path, image, transparency, kImageFormatGif), 1) << c.name;
        CRasterImage back;
        ImageTransparency read;
        ASSERT_TRUE(LoadImageFile(path, back, read)) << c.name;
        EXPECT_EQ(read.keyed, c.clear) << c.name;
        std::set<COLORREF> shown;
        int differing = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                const bool clearPixel = c.clear && image.GetPixel(x, y) == key;
                if (clearPixel) {
                    // Compared with the key the load reports, which need not be the colour the
                    // picture was saved with.
                    EXPECT_EQ(back.GetPixel(x, y), read.key) << c.name << " " << x << "," << y;
                    continue;
                }
                // Only opaque pixels are collected, so the set's size is the number of palette
                // colours really in use.
                shown.insert(back.GetPixel(x, y));
                if (back.GetPixel(x, y) != image.GetPixel(x, y)) ++differing;
            }
        if (c.exact) {
            EXPECT_EQ(differing, 0) << c.name;
            EXPECT_EQ(shown.size(), static_cast<size_t>(c.colours)) << c.name;
        } else {
            // One colour too many cannot survive, so some pixel has to change, while the mean
            // below keeps the replacements close to the originals.
            EXPECT_GT(differing, 0) << c.name;
            EXPECT_LE(shown.size(), c.clear ? 255u : 256u) << c.name;
            EXPECT_LE(MeanDifference(back, image), 4.0) << c.name;
        }
    }
}

TEST_F(ImagingFiles, JpegIsWrittenWithTheQualityAsked)
{
    CRasterImage many = Gradient(160, 120);
    for (int x = 0; x < 160; x += 3) // some edges, which the quality shows on
        for (int y = 0; y < 120; ++y)
            many.SetPixel(x, y, RGB(255, 255, 255));
    ASSERT_EQ(SaveImageFile(TempDir() + "default.jpg", many, kImageFormatJpeg), 1);
    ASSERT_EQ(SaveImageFile(TempDir() + "fine.jpg", many, kImageFormatJpeg, 90), 1);
    std::string coarse = Read(TempDir() + "default.jpg"), fine = Read(TempDir() + "fine.jpg");
    // The encoder leaves its quality as text in the file. The first save passes none, so 30 is the
    // default.
    EXPECT_NE(coarse.find("quality = 30"), std::string::npos);
    EXPECT_NE(fine.find("quality = 90"), std::string::npos);
    EXPECT_LT(coarse.size(), fine.size());
}

TEST_F(ImagingFiles, FailedSavesReportZeroAndKeepTheOldFile)
{
    CString existing = WriteTempFile("keep.gif", "old bytes");
    CRasterImage image(10, 10);
    EXPECT_EQ(SaveImageFile(existing, CRasterImage(), kImageFormatGif), 0); // no picture
    EXPECT_EQ(SaveImageFile(existing, image, 5), 0);                        // format we cannot write
    EXPECT_EQ(SaveImageFile("", image, kImageFormatGif), 0);                // no name
    EXPECT_EQ(SaveImageFile(TempDir() + "no/such/folder/x.gif", image, kImageFormatGif), 0);
    // Read after all the refusals: a save that emptied its target before finding the problem would
    // show here.
    EXPECT_EQ(Read(existing), "old bytes");
    EXPECT_FALSE(FileExists(TempDir() + "no/such/folder/x.gif"));
}

} // namespace
