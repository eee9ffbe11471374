// The banner text sheet without its window: the region rules, the font flags, the output type
// and name, and the drawing it shares with the page generator.

#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/imaging/ImageFile.h"
#include "site/styles/BannerTextModel.h"
#include "site/styles/StyleFile.h"
#include "site/styles/StyleGraphics.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/TestSupport.h"

namespace {

// Exercises the banner text model on two flat 300 x 60 pictures, a GIF and a JPEG, written afresh
// for each test. A test fills the model's description, loads the picture, and then changes the
// region, font or output settings or reads the drawn result. The order matters: text, rectangle
// and font are set before loading, which checks the rectangle and reports a missing font. Most
// rules are tried as tables of cases, with rectangles printed in the failure messages.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class StyleEditorBanner : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        gif = TempDir() + "banner.gif";
        jpg = TempDir() + "photo.jpg";
        // The size fixes the numbers used below: one pixel inside 300 x 60 gives the limits 1, 1,
        // 299, 59. The flat colour lets later tests find drawn text as pixels that differ from it.
        ASSERT_EQ(SaveImageFile(gif, CRasterImage(300, 60, RGB(30, 60, 120)), kImageFormatGif), 1);
        ASSERT_EQ(SaveImageFile(jpg, CRasterImage(300, 60, RGB(200, 180, 60)), kImageFormatJpeg), 1);
    }
    // The description is filled before Load, since Load judges the stored rectangle; the default
    // of four zeros stands for the whole image. A failed load is only a nonfatal failure, because
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    CBannerTextModel Loaded(const CString& path, bool styleMode, RECT stored = {})
    {
        CBannerTextModel model(path, styleMode);
        model.m_desc.text = "Sample";
        model.m_desc.rect = stored;
        CString error;
        EXPECT_TRUE(model.Load(error)) << error.c_str();
        return model;
    }
    CString gif, jpg;
};

TEST_F(StyleEditorBanner, RubberBandsAreTakenWhenOneSideSpansEightPixels)
{
    // One long side is enough: 10 x 3 passes by its width, while 7 x 7 has no side of eight. The
    // last band is 30 high but has no width, so the long side does not save it.
    const struct
    {
        RECT band;
        bool taken;
        RECT region;
    } cases[] = {
        {{20, 20, 30, 23}, true, {20, 20, 30, 23}}, // 10 x 3
        {{20, 20, 27, 27}, false, {}},              // 7 x 7
        {{40, 30, 10, 5}, true, {10, 5, 40, 30}},   // dragged up and left
        {{-5, -5, 400, 90}, true, {1, 1, 299, 59}}, // beyond the image: kept one pixel inside
        {{20, 10, 20, 40}, false, {}},              // a line is no region
    };
    for (const auto& c : cases) {
        CBannerTextModel model = Loaded(gif, true);
        const bool taken = model.TakeBand(c.band);
        EXPECT_EQ(taken, c.taken) << Show(c.band);
        if (c.taken) {
            EXPECT_TRUE(SameRect(model.GetRegion(), c.region)) << Show(model.GetRegion());
        } else {
            // The model started with the whole image, so a refused band must have left that as it
            // was.
            EXPECT_TRUE(model.IsEntireRegion());
        }
    }
}

TEST_F(StyleEditorBanner, AMovedRegionKeepsItsSizeInsideTheImage)
{
    CBannerTextModel model = Loaded(gif, true, {1, 1, 51, 21});
    // The region is 50 x 20 and moves as a block: the right edge stops at 299, so left becomes 299
    // - 50 = 249, and the bottom stops at 59, so top becomes 59 - 20 = 39.
    model.MoveRegion({280, 50, 330, 70}, true);
    EXPECT_TRUE(SameRect(model.GetRegion(), {249, 39, 299, 59})) << Show(model.GetRegion());
    model.MoveRegion({-20, -3, 30, 17}, true);
    EXPECT_TRUE(SameRect(model.GetRegion(), {1, 1, 51, 21})) << Show(model.GetRegion());
    // Resized past the edge: cut at the margin instead.
    model.MoveRegion({100, 10, 320, 30}, false);
    // Only the right edge is cut, from 320 to 299; the left stays at 100, so the width shrinks
    // from 220 to 199.
    EXPECT_TRUE(SameRect(model.GetRegion(), {100, 10, 299, 30})) << Show(model.GetRegion());
}

TEST_F(StyleEditorBanner, EntireRegionAndTheStoredRegionOfAStyleGraphic)
{
    const struct
    {
        RECT stored;
        bool entire;
        bool note;
    } cases[] = {
        {{0, 0, 0, 0}, true, false},
        {{0, 0, 300, 60}, true, false}, // the image's own size
        {{10, 5, 100, 50}, false, false},
        {{10, 5, 400, 50}, true, true}, // outside the image: said, and the whole image used
        {{-4, 5, 100, 50}, true, true},
    };
    for (const auto& c : cases) {
        // Built by hand instead of through Loaded, because the notes that Load collects are needed
        // here.
        CBannerTextModel model(gif, true);
        model.m_desc.rect = c.stored;
        CString error;
        std::vector<CString> notes;
        ASSERT_TRUE(model.Load(error, &notes));
        EXPECT_EQ(model.IsEntireRegion(), c.entire) << Show(c.stored);
        EXPECT_EQ(notes.size(), c.note ? 1u : 0u) << Show(c.stored);
        model.StoreRegion();
        // A whole-image region is stored as the full size, not as zeros, and a rectangle that did
        // not fit is replaced by it too; a fitting one comes back unchanged.
        const RECT expected = c.entire ? RECT{0, 0, 300, 60} : c.stored;
        EXPECT_TRUE(SameRect(model.m_desc.rect, expected)) << Show(model.m_desc.rect);
    }
    CBannerTextModel model = Loaded(gif, true);
    // With no earlier region to return to, switching the whole image off gives the largest region
    // that keeps the one pixel margin.
    model.SetEntireRegion(false);
    EXPECT_TRUE(SameRect(model.GetRegion(), {1, 1, 299, 59}));
    model.SetEntireRegion(true);
    EXPECT_TRUE(model.IsEntireRegion());
}

TEST_F(StyleEditorBanner, BoldExactlyWhenTheWeightIs700)
{
    // Bold depends on exactly 700, so neither 600 nor 800 sets 0x1000. The styles add up: 800 with
    // italic gives 0x0100 alone, and 700 with all three gives 0x1111.
    const struct
    {
        int weight;
        bool italic, underline, strike;
        WORD flags;
    } cases[] = {{700, false, false, false, 0x1000},
                 {600, false, false, false, 0},
                 {800, true, false, false, 0x0100},
                 {400, false, true, true, 0x0011},
                 {700, true, true, true, 0x1111}};
    for (const auto& c : cases)
        EXPECT_EQ(CBannerTextModel::FlagsFor(c.weight, c.italic, c.underline, c.strike), c.flags) << c.weight;

    CBannerTextModel model = Loaded(gif, true);
    model.SetFont("Times New Roman", 14, 700, true, false, false, RGB(1, 2, 3));
    EXPECT_EQ(model.m_desc.face.str(), "Times New Roman");
    EXPECT_EQ(model.m_desc.size, 14);
    EXPECT_EQ(model.m_desc.flags, kStyleFontBold | kStyleFontItalic);
    EXPECT_EQ(model.m_desc.colour, RGB(1, 2, 3));
    // The weight is not kept as a number in the description; it comes back from the bold flag.
    const LOGFONT font = model.GetFont();
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(font.lfHeight, 14);
}

TEST_F(StyleEditorBanner, OutputNamesTakeTheTypesExtension)
{
    // Only the last extension of the file name is replaced, so a.b.jpg keeps its first dot, and a
    // dot in the folder name is not taken for an extension. A name without one gets it appended.
    const struct
    {
        const char* name;
        int type;
        const char* result;
    } cases[] = {{"/s/banner.gif", CBannerTextModel::kOutputJpeg, "/s/banner.jpg"},
                 {"/s/banner", CBannerTextModel::kOutputJpeg, "/s/banner.jpg"},
                 {"/s.v2/banner", CBannerTextModel::kOutputGif, "/s.v2/banner.gif"},
                 {"/s/a.b.jpg", CBannerTextModel::kOutputGif, "/s/a.b.gif"}};
    for (const auto& c : cases)
        EXPECT_EQ(CBannerTextModel::WithTypeExtension(c.name, c.type).str(), c.result) << c.name;
    // The proposed name lies in the source's folder and takes the source's type.
    EXPECT_EQ(Loaded(gif, false).DefaultOutputName().str(), (TempDir() + "untitled1.gif").str());
    EXPECT_EQ(Loaded(jpg, false).DefaultOutputName().str(), (TempDir() + "untitled1.jpg").str());
}

TEST_F(StyleEditorBanner, AJpegSourceIsWrittenBackAsJpegUnlessAnotherTypeIsPicked)
{
    // -1 leaves the type as Load set it.
    for (int picked : {-1, int(CBannerTextModel::kOutputGif)}) {
        // Written anew in each round, so the second starts from the plain colour whatever the
        // first save did to the file.
        ASSERT_EQ(SaveImageFile(jpg, CRasterImage(300, 60, RGB(200, 180, 60)), kImageFormatJpeg), 1);
        CBannerTextModel model = Loaded(jpg, false);
        EXPECT_EQ(model.m_nOutputType, CBannerTextModel::kOutputJpeg);
        if (picked >= 0) {
            model.m_nOutputType = picked;
            // Type and path are set together, so that the extension matches the format written.
            model.m_strOutputPath = CBannerTextModel::WithTypeExtension(jpg, picked);
        }
        CString error;
        ASSERT_TRUE(model.SaveImage(error));
        ImageFileInfo info;
        ASSERT_TRUE(GetImageFileInfo(model.m_strOutputPath, info));
        EXPECT_EQ(info.format, picked < 0 ? kImageFormatJpeg : kImageFormatGif);
        // The file holds the text: it no longer reads as the plain colour.
        CRasterImage written, plain(300, 60, RGB(200, 180, 60));
        ASSERT_TRUE(LoadImageFile(model.m_strOutputPath, written));
        EXPECT_GT(DifferingPixels(written, plain), 100);
    }
}

TEST_F(StyleEditorBanner, ThePreviewOfAStyleGraphicIsWhatTheGeneratorDraws)
{
    const struct
    {
        const char* text;
        RECT rect;
        WORD flags;
        int h, v, shadow;
    } cases[] = {{"Spring Fair", {10, 5, 290, 55}, kStyleFontBold, 1, 2, 2},
                 {"A text far too long for the little region it is given", {20, 10, 120, 50}, 0, 2, 3, 4},
                 {"Whole", {0, 0, 0, 0}, kStyleFontItalic, 3, 1, 0}};
    const CString sty = TempDir() + "look.sty";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The path is shared by all cases, so the file is removed to keep settings of the case
        // before from carrying over.
        RemoveFile(sty);
        {
            // The block ends this object's life before the generator is given the same path.
            CStyleFile style(sty, 0);
            style.SetFile("_banner", "banner.gif");
            style.SetText("_banner", c.text);
            style.SetRect("_banner", c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
            style.SetFont("_banner", "Arial", 18, c.flags);
            style.SetHorizontalAlignment("_banner", c.h);
            style.SetVerticalAlignment("_banner", c.v);
            style.SetColor("_banner", RGB(255, 255, 255));
            style.SetShadowSize("_banner", c.shadow);
            style.SetShadowColor("_banner", RGB(0, 0, 0));
        }
        CStyleGraphics graphics;
        const CString drawn = TempDir() + "drawn.png";
        ASSERT_EQ(graphics.RenderPreviewGraphic("_banner", sty, gif, drawn, 1), 1);

        // These fields repeat the style file's settings one for one; a value changed on one side
        // must be changed on the other, or the pictures differ.
        CBannerTextModel model(gif, true);
        model.m_desc.text = c.text;
        model.m_desc.rect = c.rect;
        model.m_desc.face = "Arial";
        model.m_desc.size = 18;
        model.m_desc.flags = c.flags;
        model.m_desc.hAlign = c.h;
        model.m_desc.vAlign = c.v;
        model.m_desc.colour = RGB(255, 255, 255);
        model.m_desc.shadowSize = c.shadow;
        model.m_desc.shadowColour = RGB(0, 0, 0);
        CString error;
        ASSERT_TRUE(model.Load(error));
        // The generator writes a GIF; compare what it drew before the palette with the preview.
        CRasterImage generated;
        ASSERT_TRUE(LoadImageFile(drawn, generated));
        CRasterImage preview = model.GetDisplayed();
        CRasterImage previewGif;
        std::string bytes;
        // The preview goes through GIF and back, so that its colours pass the same palette step
        // before the exact comparison.
        ASSERT_TRUE(EncodeImage(preview, kImageFormatGif, bytes));
        ASSERT_TRUE(DecodeImage(bytes, previewGif));
        EXPECT_EQ(DifferingPixels(previewGif, generated), 0);
        // Guards against two pictures that agree only because neither has any text drawn on it.
        EXPECT_GT(DifferingPixels(preview, CRasterImage(300, 60, RGB(30, 60, 120))), 50);
    }
}

TEST_F(StyleEditorBanner, AnImageThatCannotBeReadEndsTheSheet)
{
    // The signature is right, but the data ends inside the header, so the failure has to come from
    // decoding, not from opening the file.
    ASSERT_TRUE(WriteWholeFile(TempDir() + "cut.gif", "GIF89a\x10"));
    for (const CString& path : {CString(), TempDir() + "gone.gif", TempDir() + "cut.gif"}) {
        CBannerTextModel model(path, false);
        CString error;
        EXPECT_FALSE(model.Load(error)) << path.c_str();
        // The compared words are exactly 20 characters long; whatever follows them in the message
        // is left open.
        EXPECT_EQ(error.Left(20).str(), "Image loading failed");
        EXPECT_FALSE(model.IsLoaded());
        CString saveError;
        // Saving without a loaded picture must fail as well.
        EXPECT_FALSE(model.SaveImage(saveError));
    }
    CBannerTextModel model(gif, true);
    // A font that is not installed does not stop the load: it succeeds with a single note naming
    // the font.
    model.m_desc.face = "Nowhere Grotesque";
    CString error;
    std::vector<CString> notes;
    ASSERT_TRUE(model.Load(error, &notes));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].Find("\"Nowhere Grotesque\" is not installed"), -1);
}

} // namespace
