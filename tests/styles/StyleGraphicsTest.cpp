// Style graphics: which base image each page image is drawn on, which images are left alone,
// what is measured, and what happens when a base image or a page cannot be read.

#include <string>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/imaging/ImageFile.h"
#include "platform/imaging/ImageSurface.h"
#include "site/styles/StyleFile.h"
#include "site/styles/StyleGraphics.h"
#include "tagdoc/TagDocument.h"
#include "tagdoc/TagRecord.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/TestSupport.h"

namespace {

// Each blank base image has a size of its own, so the size of a drawn image tells which base it
// was drawn on.
struct Blank
{
    // Joined to "default" and ".gif" it names the base image, as in "default_menu.gif". Width and
    // height below belong to that image.
    const char* suffix;
    int width;
    int height;
};
// No two sizes here are equal. A new entry must keep that, or the size checks could no longer tell
// one base from another.
constexpr Blank kBlanks[] = {{"_banner", 300, 60},   {"_menu", 100, 20}, {"_menuon", 110, 22}, {"_submenu", 90, 18},
                             {"_submenuon", 95, 19}, {"_ruler", 200, 4}, {"_bullet", 8, 8}};

// A failed ASSERT in a helper leaves only the helper. The calling test carries on, though it is
// marked as failed.
void WriteImage(const CString& path, int width, int height, COLORREF fill, int format = kImageFormatGif)
{
    ASSERT_EQ(SaveImageFile(path, CRasterImage(width, height, fill), format), 1) << path.c_str();
}

// Comparing whole files byte by byte shows that an image or page was not written anew, which a
// comparison of sizes could miss.
std::string Bytes(const CString& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

// The size is taken from the image file itself, so tests can check it separately from the width
// and height stored in the page's tag.
SIZE SizeOf(const CString& path)
{
    SIZE size;
    CImageSurface::GetImageFileSize(path, size);
    return size;
}

// Builds a small installation with one style, "blue", and a web that holds the blank base images.
// Each test then adds its own pages and page images, runs CStyleGraphics and inspects the files it
// leaves.
class StylesGraphicsTest : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        // The folder members end in a slash and file names are appended directly, so a folder
        // given without one would run into the name.
        m_install = TempDir() + "inst/";
        m_web = m_install + "web/";
        ASSERT_TRUE(CreateFolder(m_install + "styles/"));
        ASSERT_TRUE(CreateFolder(m_web));
        m_style = m_install + "styles/blue.sty";
        // Stamp 1 writes the file title as the style's name, here "blue".
        CStyleFile style(m_style, 1);
        for (const Blank& b : kBlanks) {
            // Ruler and bullet have a base image but no entry in the style file, as they are
            // measured and never drawn on.
            if (CString(b.suffix) != "_ruler" && CString(b.suffix) != "_bullet") {
                // This gives names such as "blue_menu.gif". RenderPageGraphic compares the image
                // name it is handed with this value and refuses a different one.
                style.SetFile(b.suffix, (CString("blue") + b.suffix + ".gif").c_str());
                // Black text on the white bases makes the drawn text show up in the pixel
                // comparisons.
                style.SetColor(b.suffix, RGB(0, 0, 0));
                style.SetFont(b.suffix, "Arial", 9, 0);
            }
            WriteImage(m_web + "default" + b.suffix + ".gif", b.width, b.height, RGB(255, 255, 255));
        }
    }

    // A page of the web holding one img record per source (alt text "Item").
    CString WritePage(const char* name, std::initializer_list<const char*> sources)
    {
        // The tags carry no width or height, so they load as -1. A test can then tell an image the
        // run has measured from one it left alone.
        CString html = "<html><head><title>Page</title></head><body>\n";
        for (const char* src : sources)
            html += CString("<img src=\"") + src + "\" alt=\"Item\">\n";
        html += "</body></html>\n";
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one.
        EXPECT_TRUE(WriteWholeFile(m_web + name, html.str()));
        return m_web + name;
    }

    // Every page image starts as a small picture of its own.
    void WritePageImage(const char* name) { WriteImage(m_web + name, 10, 10, RGB(200, 30, 30)); }

    std::unique_ptr<CStyleGraphics> Graphics()
    {
        // The style is given by name alone; its file is found under the styles folder of the
        // installation.
        return std::make_unique<CStyleGraphics>(m_web, m_install, CString("blue"));
    }

    // The img records of a page file, as loaded.
    std::vector<CTagImg> Images(const CString& path)
    {
        // The page is loaded afresh from disk, so the records show what a run saved and not what
        // it held in memory.
        CTagDocument doc(path.c_str());
        EXPECT_TRUE(doc.Load(FALSE));
        std::vector<CTagImg> images;
        // Empty entries are skipped before the tag is asked for. The records are copied into the
        // result, because the document that owns them goes away when the function returns.
        for (auto& r : doc.m_arRecords)
            if (r && r->GetTagId() == TAG_IMG) images.push_back(static_cast<CTagImg&>(*r));
        return images;
    }

    // SetUp fills these. The web lies inside the installation folder, and the style file is in the
    // styles folder next to it.
    CString m_install, m_web, m_style;
};

} // namespace

TEST_F(StylesGraphicsTest, EachSourceIsDrawnOnTheBaseOfItsSuffix)
{
    // Some suffixes are contained in others: "_menuon" begins with "_menu". Matching on the
    // shorter one first would draw home_menuon.gif at 100 by 20 instead of 110 by 22.
    struct Case
    {
        const char* source;
        SIZE drawnOn; // size of the base the image was drawn on
    } cases[] = {
        {"home_menuon.gif", {110, 22}},                                 // never taken for "_menu"
        {"news_menu.gif", {100, 20}},    {"x_submenuon.gif", {95, 19}}, // never taken for "_submenu" or "_menuon"
        {"y_submenu.gif", {90, 18}},                                    // never taken for "_menu"
        {"about_banner.gif", {300, 60}},
    };
    for (const Case& c : cases)
        WritePageImage(c.source);
    CString page = WritePage(
        "about.html", {"home_menuon.gif", "news_menu.gif", "x_submenuon.gif", "y_submenu.gif", "about_banner.gif"});
    auto graphics = Graphics();
    // The two lists run in parallel: entry i of the names belongs to entry i of the files, so they
    // must be filled together and in the same order.
    graphics->m_arPageFiles = {"about.html"};
    graphics->m_arPageNames = {"About"};
    CUserResult told;
    // The object receives the address of the collector, which therefore has to live until the run
    // is over.
    graphics->SetNotices(&told);
    // With no document passed, the run loads each listed page itself and saves it, which is why
    // the results can be read back from the file.
    graphics->CopyStyleGraphics(nullptr);
    EXPECT_EQ(graphics->m_nPagesDone, 1);
    EXPECT_TRUE(told.notices.empty());

    std::vector<CTagImg> images = Images(page);
    // The page lists its images in the order of the cases, so one index serves both. The count is
    // checked first to keep that index in range.
    ASSERT_EQ(images.size(), std::size(cases));
    for (size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(cases[i].source);
        // The image file and the tag must agree: the picture takes the base's size, replacing the
        // 10 by 10 one, and the tag receives the same numbers.
        EXPECT_EQ(SizeOf(m_web + cases[i].source), cases[i].drawnOn);
        EXPECT_EQ(images[i].m_nWidth, cases[i].drawnOn.cx);
        EXPECT_EQ(images[i].m_nHeight, cases[i].drawnOn.cy);
        // The alternate text is on the picture: it is no longer the blank base.
        const CString source = cases[i].source;
        // The base name is built from the underscore on: "home_menuon.gif" has it at position 4,
        // which gives "_menuon.gif" and so "default_menuon.gif".
        const CString blank = m_web + "default" + source.Mid(source.Find('_'));
        EXPECT_GT(DifferingPixels(m_web + cases[i].source, blank), 10);
    }
}

TEST_F(StylesGraphicsTest, OnlyTheStylesAndThePagesBannerAreRedrawn)
{
    // The style is "blue" and the page is "about", so the first two banners belong to the run.
    // "other" matches neither and must stay as it is.
    for (const char* name : {"blue_banner.gif", "about_banner.gif", "other_banner.gif"})
        WritePageImage(name);
    const std::string foreign = Bytes(m_web + "other_banner.gif");
    CString page = WritePage("about.html", {"blue_banner.gif", "about_banner.gif", "other_banner.gif"});
    auto graphics = Graphics();
    graphics->m_arPageFiles = {"about.html"};
    graphics->m_arPageNames = {"About"};
    graphics->CopyStyleGraphics(nullptr);

    std::vector<CTagImg> images = Images(page);
    ASSERT_EQ(images.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(SizeOf(m_web + images[i].m_strSrc), (SIZE{300, 60})) << images[i].m_strSrc.c_str();
        EXPECT_EQ(images[i].m_nWidth, 300);
        EXPECT_EQ(images[i].m_nHeight, 60);
    }
    EXPECT_EQ(Bytes(m_web + "other_banner.gif"), foreign);
    // The value is still -1, so the foreign banner was not even measured.
    EXPECT_EQ(images[2].m_nWidth, -1);
    EXPECT_EQ(images[2].m_nHeight, -1);
}

TEST_F(StylesGraphicsTest, AStyleWithJpegMenusOnlyMeasuresThem)
{
    {
        CStyleFile style(m_style, 0);
        // Only the menu entry changes to a JPEG name; the page still refers to a GIF.
        style.SetFile("_menu", "blue_menu.jpg");
    }
    // The JPEG base does exist, so a missing base cannot be the reason that nothing is drawn.
    WriteImage(m_web + "default_menu.jpg", 100, 20, RGB(255, 255, 255), kImageFormatJpeg);
    // The size differs from the base's 100 by 20. The tag must end up with 64 by 16, the image's
    // own size, which shows it was measured and not redrawn.
    WriteImage(m_web + "home_menu.gif", 64, 16, RGB(10, 10, 10));
    const std::string before = Bytes(m_web + "home_menu.gif");
    CString page = WritePage("about.html", {"home_menu.gif", "default_ruler.gif", "default_bullet.gif", "photo.gif"});
    auto graphics = Graphics();
    graphics->m_arPageFiles = {"about.html"};
    graphics->m_arPageNames = {"About"};
    graphics->CopyStyleGraphics(nullptr);

    EXPECT_EQ(Bytes(m_web + "home_menu.gif"), before);
    std::vector<CTagImg> images = Images(page);
    ASSERT_EQ(images.size(), 4u);
    EXPECT_EQ(images[0].m_nWidth, 64);
    EXPECT_EQ(images[0].m_nHeight, 16);
    // Ruler and bullet are measured only; other images are left as they are.
    EXPECT_EQ(images[1].m_nWidth, 200);
    EXPECT_EQ(images[2].m_nHeight, 8);
    // No file named photo.gif is created, and the tag keeps its -1 because the name has none of
    // the known suffixes.
    EXPECT_EQ(images[3].m_nWidth, -1);
}

TEST_F(StylesGraphicsTest, AFileNameWithoutDotIsSkippedButCounted)
{
    WritePageImage("home_menu.gif");
    CString page = WritePage("about.html", {"home_menu.gif"});
    // The file holds an image tag the run would normally fill in, so unchanged bytes show that it
    // was passed over.
    WriteWholeFile(m_web + "readme", "<img src=\"home_menu.gif\">");
    const std::string readme = Bytes(m_web + "readme");
    auto graphics = Graphics();
    // The skipped file comes first, so the page after it also shows that skipping does not end the
    // run.
    graphics->m_arPageFiles = {"readme", "about.html"};
    graphics->m_arPageNames = {"Read me", "About"};
    graphics->CopyStyleGraphics(nullptr);
    // The count covers entries dealt with, not pages changed: one skipped and one updated make 2.
    EXPECT_EQ(graphics->m_nPagesDone, 2);
    EXPECT_EQ(Bytes(m_web + "readme"), readme);
    EXPECT_EQ(Images(page)[0].m_nWidth, 100);
}

TEST_F(StylesGraphicsTest, CallersDocumentIsChangedButNotSaved)
{
    WritePageImage("home_menu.gif");
    CString page = WritePage("about.html", {"home_menu.gif"});
    // Taken before the run, so the later comparison covers the page file as a whole.
    const std::string before = Bytes(page);
    CTagDocument doc(page.c_str());
    ASSERT_TRUE(doc.Load(FALSE));
    auto graphics = Graphics();
    graphics->m_arPageFiles = {"about.html"};
    graphics->m_arPageNames = {"About"};
    // The run works on the caller's records in place of loading the page. Saving is left to the
    // caller, but the image files are still redrawn on disk.
    graphics->CopyStyleGraphics(&doc);

    EXPECT_EQ(Bytes(page), before);
    // The result is used as an index into the records, so a negative value, meaning no such tag,
    // has to stop the test first.
    int img = doc.FindTag(0, TAG_IMG);
    ASSERT_GE(img, 0);
    EXPECT_EQ(static_cast<CTagImg&>(*doc.m_arRecords[img]).m_nWidth, 100);
    EXPECT_EQ(SizeOf(m_web + "home_menu.gif"), (SIZE{100, 20}));
}

TEST_F(StylesGraphicsTest, MissingBaseImageLeavesThePageImageUntouched)
{
    // Only the base is removed. The style entry and the page image are in order, so the failure
    // below comes from loading the base.
    RemoveFile(m_web + "default_menu.gif");
    WritePageImage("home_menu.gif");
    const std::string before = Bytes(m_web + "home_menu.gif");
    auto graphics = Graphics();
    // A named variable is needed because the call may change this argument, as the next test
    // shows.
    CString styleImage = "blue_menu.gif";
    CUserResult told; // told as a notice of the run, never as a box of its own
    graphics->SetNotices(&told);
    // The folders are passed without a closing slash, the form in which MakeStylePath returns
    // them; the next test passes them with one.
    EXPECT_EQ(graphics->RenderPageGraphic("_menu", m_style, m_install + "web", m_install + "web", styleImage,
                                          "default_menu.gif", "home_menu.gif", "Home"),
              0);
    EXPECT_EQ(Bytes(m_web + "home_menu.gif"), before);
    ASSERT_EQ(told.Texts().size(), 1u);
    EXPECT_EQ(told.Texts()[0], CString("Image loading failed"));
    EXPECT_EQ(told.notices[0].kind, NoticeKind::Plain);
}

TEST_F(StylesGraphicsTest, RenderPageGraphicNeedsTheStylesOwnImageName)
{
    WritePageImage("home_menu.gif");
    auto graphics = Graphics();
    // The image name goes in and comes back cut to its file part: "styles/BLUE_MENU.GIF" becomes
    // "BLUE_MENU.GIF" with its case kept. It is compared with the style's "blue_menu.gif" without
    // regard to case, so "red_menu.gif" gives 0.
    struct Case
    {
        const char* styleImage;
        int result;
        const char* after;
    } cases[] = {
        {"blue_menu.gif", 1, "blue_menu.gif"},
        {"styles/BLUE_MENU.GIF", 1, "BLUE_MENU.GIF"}, // the file part, case ignored
        {"red_menu.gif", 0, "red_menu.gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.styleImage);
        // Each case gets its own copy, as the call writes the shortened name back into it.
        CString name = c.styleImage;
        EXPECT_EQ(graphics->RenderPageGraphic("_menu", m_style, m_web, m_web, name, "default_menu.gif", "home_menu.gif",
                                              "Home"),
                  c.result);
        EXPECT_EQ(name, CString(c.after));
    }
}

TEST_F(StylesGraphicsTest, UnreadablePageIsNeverSaved)
{
    auto graphics = Graphics();
    graphics->m_arPageFiles = {"missing.html"};
    graphics->m_arPageNames = {"Missing"};
    CUserResult told;
    graphics->SetNotices(&told);
    graphics->CopyStyleGraphics(nullptr);
    // A page that fails to load still counts as done, so the total matches the length of the list.
    EXPECT_EQ(graphics->m_nPagesDone, 1);
    // Saving after the failed load would have created this file with nothing useful in it.
    EXPECT_FALSE(FileExists(m_web + "missing.html"));
    EXPECT_EQ(told.Texts(), std::vector<CString>{"Could not open HTML file"});
}

TEST_F(StylesGraphicsTest, PreviewDrawsTheStylesTextOrNothing)
{
    {
        CStyleFile style(m_style, 0);
        style.SetText("_menu", "Products");
    }
    // The file part has to be "blue_menu.gif", the name the style holds for "_menu", or the
    // preview is refused.
    CString blank = m_install + "styles/blue_menu.gif";
    WriteImage(blank, 100, 20, RGB(255, 255, 255));
    // No folders or style name are needed here, because a preview receives all its paths as
    // arguments.
    CStyleGraphics graphics;
    CString withText = TempDir() + "preview_blue_menu.gif";
    CString without = TempDir() + "plain.gif";
    EXPECT_EQ(graphics.RenderPreviewGraphic("_menu", m_style, blank, withText, 1), 1);
    // The last argument switches the text off. The output is then the blank unchanged, which the
    // zero pixel difference below confirms.
    EXPECT_EQ(graphics.RenderPreviewGraphic("_menu", m_style, blank, without, 0), 1);
    EXPECT_GT(DifferingPixels(withText, blank), 20);
    EXPECT_EQ(DifferingPixels(without, blank), 0);

    // An image the style does not name, or one that cannot be read, gives 0 and no file.
    EXPECT_EQ(graphics.RenderPreviewGraphic("_menuon", m_style, blank, TempDir() + "x.gif", 1), 0);
    EXPECT_FALSE(FileExists(TempDir() + "x.gif"));
    {
        CStyleFile style(m_style, 0);
        style.SetFile("_submenu", "blue_submenu.gif");
    }
    CUserResult told;
    graphics.SetNotices(&told);
    // Here the name does match the style, but SetUp puts no such image in the styles folder. The
    // call gets as far as loading, and so this case gives a notice.
    EXPECT_EQ(graphics.RenderPreviewGraphic("_submenu", m_style, m_install + "styles/blue_submenu.gif",
                                            TempDir() + "y.gif", 1),
              0);
    EXPECT_EQ(told.Texts(), std::vector<CString>{"Image loading failed"});
    EXPECT_FALSE(FileExists(TempDir() + "y.gif"));
}

TEST_F(StylesGraphicsTest, ShadowIsDrawnThreePixelsPerStepAway)
{
    // White text on a black base with a grey shadow two steps away: the shadow's pixels lie
    // 6 pixels right of and below the text's.
    {
        CStyleFile style(m_style, 0);
        style.SetText("_menu", "I");
        style.SetColor("_menu", RGB(255, 255, 255));
        // Each step moves the shadow 3 pixels, so a size of 2 gives the distance of 6 checked at
        // the end.
        style.SetShadowSize("_menu", 2);
        style.SetShadowColor("_menu", RGB(128, 128, 128));
        style.SetFont("_menu", "Arial", 14, kStyleFontBold);
        style.SetHorizontalAlignment("_menu", 1);
        style.SetVerticalAlignment("_menu", 1);
    }
    CString blank = m_install + "styles/blue_menu.gif";
    // A black base lets brightness alone separate the three parts: dark ground, mid-grey shadow
    // and white text.
    WriteImage(blank, 60, 40, RGB(0, 0, 0));
    CString out = TempDir() + "shadow.gif";
    CStyleGraphics graphics;
    ASSERT_EQ(graphics.RenderPreviewGraphic("_menu", m_style, blank, out, 1), 1);
    CRasterImage image;
    ASSERT_TRUE(LoadImageFile(out, image));
    // Bounding boxes of bright (text) and mid-grey (shadow) pixels.
    int textLeft = 1000, textTop = 1000, shadowLeft = 1000, shadowTop = 1000;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            COLORREF p = image.GetPixel(x, y);
            // Text, shadow and ground are all shades of grey, so one colour channel is enough.
            int g = GetGValue(p);
            // The limits are ranges and not exact values, as edge pixels can be blended. The
            // shadow is also sought only from column and row 6 on, since one shifted by 6 cannot
            // start earlier.
            if (g > 240) {
                textLeft = std::min(textLeft, x);
                textTop = std::min(textTop, y);
            } else if (g > 110 && g < 140 && x >= 6 && y >= 6) {
                shadowLeft = std::min(shadowLeft, x);
                shadowTop = std::min(shadowTop, y);
            }
        }
    // Both boxes start at 1000, far outside the 60 by 40 image. If a value is still 1000, no such
    // pixel was found and the distances below would mean nothing.
    ASSERT_LT(textLeft, 1000);
    ASSERT_LT(shadowLeft, 1000);
    // One pixel of tolerance is allowed, because a blended edge pixel may fall outside the
    // brightness range.
    EXPECT_NEAR(shadowLeft - textLeft, 6, 1);
    EXPECT_NEAR(shadowTop - textTop, 6, 1);
}

TEST(StylesFont, AttributeWordGivesTheFontDescription)
{
    // In the word 0x1100, 0x1000 stands for bold and 0x0100 for italic. The two low bits of 0x0011
    // give underline and strike-out, and a word made of other bits, 0x2222, leaves the font plain.
    struct Case
    {
        WORD attributes;
        LONG weight;
        BYTE italic, underline, strikeOut;
    } cases[] = {
        {0x0000, FW_NORMAL, 0, 0, 0},
        {0x1100, FW_BOLD, 1, 0, 0},
        {0x0011, FW_NORMAL, 0, 1, 1},
        {0x2222, FW_NORMAL, 0, 0, 0}, // other bits mean nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        LOGFONT font = CStyleGraphics::BuildFont("Times New Roman", 14, c.attributes);
        // The height stays positive. In a LOGFONT that asks for the height of the character cell,
        // while a negative one would ask for the height of the characters.
        EXPECT_EQ(font.lfHeight, 14);
        EXPECT_EQ(font.lfWeight, c.weight);
        EXPECT_EQ(font.lfItalic, c.italic);
        EXPECT_EQ(font.lfUnderline, c.underline);
        EXPECT_EQ(font.lfStrikeOut, c.strikeOut);
        EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(font.lfPitchAndFamily, FF_SWISS);
        EXPECT_STREQ(font.lfFaceName, "Times New Roman");
    }
}

TEST_F(StylesGraphicsTest, MakeStylePathGivesStyleFileAndPageFolder)
{
    auto graphics = Graphics();
    CString styleFile, folder;
    // The page's folder comes back without its closing slash, unlike m_web, so a caller must add
    // one before appending a file name.
    EXPECT_EQ(graphics->MakeStylePath(m_web + "about.html", styleFile, folder), 1);
    EXPECT_EQ(styleFile, m_install + "styles/blue.sty");
    EXPECT_EQ(folder, m_install + "web");

    // A missing page folder is created.
    EXPECT_EQ(graphics->MakeStylePath(m_web + "shop/items.html", styleFile, folder), 1);
    EXPECT_EQ(folder, m_install + "web/shop");
    EXPECT_TRUE(FolderExists(folder));

    // A path with no folder fails.
    EXPECT_EQ(graphics->MakeStylePath("about.html", styleFile, folder), -1);

    // Without its style file the call fails, yet still names the page's folder.
    CStyleGraphics other(m_web, m_install, "green");
    // The folder is cleared because an earlier call filled it. Otherwise the check below could
    // pass on an old value.
    folder.Empty();
    EXPECT_EQ(other.MakeStylePath(m_web + "about.html", styleFile, folder), -1);
    EXPECT_EQ(folder, m_install + "web");
}

TEST_F(StylesGraphicsTest, LoadPageListReadsTheSiteIndexInFileOrder)
{
    auto graphics = Graphics();
    graphics->m_arPageFiles = {"kept.html"};
    graphics->m_arPageNames = {"Kept"};
    // An absent index is not an error and does not clear the lists.
    graphics->LoadPageList(); // no index yet: the lists stay as they were
    EXPECT_EQ(graphics->m_arPageFiles.size(), 1u);

    // Each block gives one page: the text after BEGIN_PAGE becomes its name and HTML_FILE its
    // file.
    WriteWholeFile(m_web + "webindex.web", "BEGIN_PAGE: Home\r\n\tPAGE_TYPE: 1001\r\n\tPAGE_LEVEL: 1\r\n"
                                           "\tHTML_FILE: home.html\r\nEND_PAGE\r\n\r\n"
                                           "BEGIN_PAGE: About Us\r\n\tPAGE_TYPE: 1004\r\n\tPAGE_LEVEL: 2\r\n"
                                           "\tHTML_FILE: about.html\r\nEND_PAGE\r\n");
    graphics->LoadPageList();
    // The pages are added behind the entry already there, 1 + 2 = 3, so the first page of the
    // index sits at position 1.
    ASSERT_EQ(graphics->m_arPageFiles.size(), 3u);
    EXPECT_EQ(graphics->m_arPageFiles[1], CString("home.html"));
    EXPECT_EQ(graphics->m_arPageFiles[2], CString("about.html"));
    EXPECT_EQ(graphics->m_arPageNames[2], CString("About Us"));
}

namespace {
// Writes each progress call into one text, so a single comparison checks which calls came, how
// often and in what order.
class RecordingProgress : public CStyleGraphicsProgress
{
public:
    void ShowProgress(bool show) override { log += show ? "show;" : "hide;"; }
    void StepProgress() override { log += "step;"; }
    void SetStatusMessage(const CString& text) override { log += "status:" + text + ";"; }
    CString log;
};
} // namespace

TEST_F(StylesGraphicsTest, WholeWebRunReportsProgressAndFinishes)
{
    WritePageImage("home_menu.gif");
    WritePage("about.html", {"home_menu.gif", "default_ruler.gif"});
    // Declared before the graphics object and so destroyed after it, which keeps the pointer
    // handed over below valid for that object's whole life.
    RecordingProgress progress;
    auto graphics = Graphics();
    graphics->SetProgress(&progress);
    graphics->m_arPageFiles = {"about.html"};
    graphics->m_arPageNames = {"About"};
    graphics->CopyStyleGraphics(nullptr);
    // One step for the page, one for the drawn button; the ruler is measured without a step.
    EXPECT_EQ(progress.log, CString("show;step;step;hide;status:Finish image file updating.;"));
}
