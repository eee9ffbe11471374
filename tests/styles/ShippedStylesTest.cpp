// The styles that come with the program: each one is listed by the gallery, reads without a
// message, names images that exist at the sizes its page gives, carries what the page generator
// and the gallery look for in its page, and gets readable texts drawn onto its buttons.

#include <cmath>
#include <cstdlib>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/gfx/Canvas.h"
#include "platform/imaging/ImageFile.h"
#include "platform/imaging/ImageSurface.h"
#include "site/styles/StyleFile.h"
#include "site/styles/StyleGraphics.h"
#include "tagdoc/TagDocument.h"
#include "tagdoc/TagRecord.h"
#include "tagdoc/TaggedSections.h"
#include "tests/styles/StyleShowcase.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr const char* kTextGraphics[] = {"_banner", "_menu", "_menuon", "_submenu", "_submenuon"};

CString ShippedFolder()
{
    return SourceDir() + "install/styles/";
}

// The styles the gallery lists: every <name>.html but "style-error" and names holding "preview".
std::vector<CString> ShippedStyles()
{
    std::vector<CString> names;
    for (const CString& file : ListFolder(ShippedFolder(), "*.html")) {
        // Cuts the five characters of ".html", so "harbour.html" gives "harbour".
        CString name = file.Left(file.GetLength() - 5);
        // The search for "preview" heeds case, the comparison with "style-error" does not.
        if (name.Find("preview") >= 0 || name.CompareNoCase("style-error") == 0) continue;
        names.push_back(name);
    }
    return names;
}

// Relative luminance as the web accessibility guidelines define it, from 0 for black to 1 for
// white. Each channel is made linear before weighting, and the weights add up to 1.
double Luminance(COLORREF c)
{
    auto channel = [](int v) {
        double s = v / 255.0;
        // Dark values follow a straight line, the rest a power curve: 10 / 255 is about 0.0392 and
        // still on the line, 11 / 255 is about 0.0431 and on the curve.
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

// Contrast ratio from 1 for equal luminance to 21 for black on white, (1 + 0.05) / (0 + 0.05). The
// swap makes the order of the arguments irrelevant, and the 0.05 keeps black from dividing by
// zero.
double Contrast(COLORREF a, COLORREF b)
{
    double la = Luminance(a), lb = Luminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

// Average colour of the picture inside the rectangle (all zeros: the whole picture).
COLORREF AverageColour(const CRasterImage& image, RECT r)
{
    // A null rectangle in a style file stands for the whole picture, so callers can pass what
    // GetRect gave them unchanged.
    if (IsRectNull(r)) r = {0, 0, image.Width(), image.Height()};
    double red = 0, green = 0, blue = 0;
    int n = 0;
    // Clamped to the picture, so a rectangle reaching beyond it reads no pixel outside. Right and
    // bottom are exclusive.
    for (int y = std::max<LONG>(0, r.top); y < std::min<LONG>(image.Height(), r.bottom); ++y)
        for (int x = std::max<LONG>(0, r.left); x < std::min<LONG>(image.Width(), r.right); ++x) {
            COLORREF p = image.GetPixel(x, y);
            red += GetRValue(p);
            green += GetGValue(p);
            blue += GetBValue(p);
            ++n;
        }
    // A rectangle wholly outside the picture, or an empty one, gives black instead of a division
    // by zero.
    if (n == 0) return 0;
    return RGB(static_cast<int>(red / n), static_cast<int>(green / n), static_cast<int>(blue / n));
}

// The trimmed texts of the comments of a document, in order.
std::vector<CString> Comments(const CTagDocument& doc)
{
    std::vector<CString> comments;
    for (const auto& r : doc.m_arRecords)
        if (r && r->GetTagId() == TAG_COMMENT) {
            // Works on a copy, so trimming leaves the document's record as it was. The cast relies
            // on the tag id checked just before.
            CString text = static_cast<const CTagComment&>(*r).m_strText;
            text.Trim();
            comments.push_back(text);
        }
    return comments;
}

// Gives the position of a text that occurs exactly once, ignoring case, and -1 if it is missing or
// repeated. In {"a", "B", "b"} a search for "A" gives 0 and one for "b" gives -1, so a doubled
// marker fails the callers' checks just as a missing one does.
int IndexOf(const std::vector<CString>& texts, const char* text)
{
    int found = -1, count = 0;
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i].CompareNoCase(text) == 0) {
            found = static_cast<int>(i);
            ++count;
        }
    return count == 1 ? found : -1;
}

// What the page generator, the header and footer replacement and the gallery need of a style
// page or template: the "STYLE_SHEET" meta record, the two marker pairs in order, the BODY and
// FOOTER sections after them, and the image of every graphic.
void CheckStylePage(const CString& path, const CString& imagePrefix)
{
    SCOPED_TRACE(path.c_str());
    CTagDocument doc(path.c_str());
    // A fatal failure here leaves this helper only; the calling test carries on with its next
    // statement.
    ASSERT_TRUE(doc.Load(FALSE));
    ASSERT_GT(doc.GetRecordCount(), 0);

    bool styleSheetMeta = false;
    for (const auto& r : doc.m_arRecords)
        if (r && r->GetTagId() == TAG_META) {
            CString name = static_cast<const CTagMeta&>(*r).m_strName;
            name.Trim();
            if (name.CompareNoCase("STYLE_SHEET") == 0) styleSheetMeta = true;
        }
    EXPECT_TRUE(styleSheetMeta);

    std::vector<CString> comments = Comments(doc);
    // These are positions in the list of comments, not record numbers; they serve to compare
    // order.
    int menuBegin = IndexOf(comments, "MIRVAN: MENU BEGIN"), menuEnd = IndexOf(comments, "MIRVAN: MENU END");
    int subBegin = IndexOf(comments, "MIRVAN: SUBMENU BEGIN"), subEnd = IndexOf(comments, "MIRVAN: SUBMENU END");
    int body = IndexOf(comments, "tagname=\"BODY\""), footer = IndexOf(comments, "tagname=\"FOOTER\"");
    EXPECT_GE(menuBegin, 0);
    // Since the begin marker must be at 0 or later, a missing end marker, being -1, fails here as
    // well.
    EXPECT_GT(menuEnd, menuBegin);
    EXPECT_GE(subBegin, 0);
    EXPECT_GT(subEnd, subBegin);
    // The menus belong to the header, which every page takes from the style.
    EXPECT_GT(body, std::max(menuEnd, subEnd));
    EXPECT_GT(footer, body);

    // Every graphic appears, named after the style.
    for (const char* suffix : kStyleGraphicSuffixes) {
        // A graphic may appear several times; each appearance must have the expected name, and at
        // least one must exist.
        bool seen = false;
        for (const auto& r : doc.m_arRecords)
            if (r && r->GetTagId() == TAG_IMG) {
                const CString& src = static_cast<const CTagImg&>(*r).m_strSrc;
                if (GraphicSuffixOf(src) == suffix) {
                    seen = true;
                    EXPECT_EQ(src, imagePrefix + suffix + ".gif");
                }
            }
        EXPECT_TRUE(seen) << suffix;
    }
    int bodyRecord = doc.FindTag(0, TAG_BODY);
    ASSERT_GE(bodyRecord, 0);
}

// Adds nothing to TwTest; it groups the tests under one name.
class StylesShippedTest : public TwTest
{
};

} // namespace

TEST_F(StylesShippedTest, AtLeastFourStylesAreListedWithTheirFiles)
{
    std::vector<CString> styles = ShippedStyles();
    // The other tests loop over this list and would pass without checking anything if it were
    // empty, so its size is asserted here.
    EXPECT_GE(styles.size(), 4u);
    for (const CString& name : styles) {
        SCOPED_TRACE(name.c_str());
        // MakeLower changes the string it is called on, hence the temporary copy.
        EXPECT_EQ(name, CString(name).MakeLower()); // the editor writes names in lower case
        EXPECT_TRUE(FileExists(ShippedFolder() + name + ".sty"));
        for (const char* suffix : kStyleGraphicSuffixes)
            EXPECT_TRUE(FileExists(ShippedFolder() + name + suffix + ".gif")) << suffix;
        EXPECT_TRUE(FileExists(ShippedFolder() + name + "_background.gif"));
    }
    EXPECT_TRUE(FileExists(ShippedFolder() + "template.htmp"));
    EXPECT_TRUE(FileExists(ShippedFolder() + "style-error.html"));
    // Preview drawings must not be left among the shipped files.
    EXPECT_TRUE(ListFolder(ShippedFolder(), "preview_*").empty());
}

TEST_F(StylesShippedTest, StyleFilesHoldEveryKeyInRange)
{
    for (const CString& name : ShippedStyles()) {
        SCOPED_TRACE(name.c_str());
        const CString path = ShippedFolder() + name + ".sty";
        CStyleFile style(path, 0);
        // Shared by the string getters below; each result is wrapped in a CString before the next
        // call overwrites the buffer.
        char buffer[kStyleValueSize];
        EXPECT_EQ(CString(style.GetName(buffer)), name);

        // The keys the style sheet editor writes, in its order.
        EXPECT_EQ(GetProfileSectionNames(path.c_str()),
                  (std::vector<CString>{"Style", "banner", "menu", "menuon", "submenu", "submenuon"}));
        EXPECT_EQ(GetProfileKeyNames("Style", path.c_str()),
                  (std::vector<CString>{"Name", "Banner Defaults", "Automatic Banner Text", "Automatic Menus"}));
        // The keys of every text graphic. Comparing whole vectors checks their order too, and lets
        // no extra key pass.
        const std::vector<CString> nine = {
            "File",  "Text",        "Rect",        "Font", "Horizontal Alignment", "Vertical Alignment",
            "Color", "Shadow Size", "Shadow Color"};
        // Menu and submenu sections have eleven keys: these two in front of the nine.
        std::vector<CString> typed = {"Type", "Orientation"};
        typed.insert(typed.end(), nine.begin(), nine.end());
        for (const char* suffix : kTextGraphics) {
            SCOPED_TRACE(suffix);
            // Compared in full, so "_menuon" and "_submenuon" do not count; their sections have
            // just the nine keys.
            bool withType = CString(suffix) == "_menu" || CString(suffix) == "_submenu";
            // Adding 1 skips the underscore: "_menuon" reads the section "menuon".
            EXPECT_EQ(GetProfileKeyNames(suffix + 1, path.c_str()), withType ? typed : nine);

            EXPECT_EQ(CString(style.GetFile(suffix, buffer)), name + suffix + ".gif");
            EXPECT_FALSE(CString(style.GetText(suffix, buffer)).IsEmpty());
            SIZE size;
            CImageSurface::GetImageFileSize(ShippedFolder() + name + suffix + ".gif", size);
            RECT rect;
            style.GetRect(suffix, rect);
            // Either null, for the whole picture, or a non-empty area inside it. Right and bottom
            // are exclusive, so in a picture of 100 x 20 the values 0, 0, 100, 20 still pass.
            EXPECT_TRUE(IsRectNull(rect) || (rect.left >= 0 && rect.top >= 0 && rect.right <= size.cx &&
                                             rect.bottom <= size.cy && !IsRectEmpty(rect)));
            char face[LF_FACESIZE];
            // Starts below the accepted range, so a size that GetFont leaves unset fails the
            // check.
            int points = 0;
            WORD attributes = 0;
            style.GetFont(suffix, face, points, attributes);
            EXPECT_GE(points, 6);
            EXPECT_LE(points, 255);
            // Each starting value lies outside its accepted range, so a getter that leaves it
            // untouched is noticed. Shadow needs -1 because 0 is a valid size.
            int h = 0, v = 0, shadow = -1;
            style.GetHorizontalAlignment(suffix, h);
            style.GetVerticalAlignment(suffix, v);
            style.GetShadowSize(suffix, shadow);
            EXPECT_TRUE(h >= 1 && h <= 3 && v >= 1 && v <= 3);
            EXPECT_TRUE(shadow >= 0 && shadow <= 4);
        }
    }
}

TEST_F(StylesShippedTest, StylePagesCarryWhatThePartsReadFromThem)
{
    for (const CString& name : ShippedStyles()) {
        const CString path = ShippedFolder() + name + ".html";
        CheckStylePage(path, name);

        // Every image of the page exists in the style folder at the size the page gives.
        CTagDocument doc(path.c_str());
        ASSERT_TRUE(doc.Load(FALSE));
        for (const auto& r : doc.m_arRecords) {
            if (!r) continue;
            if (r->GetTagId() == TAG_IMG) {
                const auto& img = static_cast<const CTagImg&>(*r);
                SIZE size;
                // The source is appended to the folder as it stands, so the page has to name its
                // images relative to the style folder.
                CImageSurface::GetImageFileSize(ShippedFolder() + img.m_strSrc, size);
                EXPECT_EQ(size, (SIZE{img.m_nWidth, img.m_nHeight})) << img.m_strSrc.c_str();
            } else if (r->GetTagId() == TAG_BODY && !r->m_bEnd) {
                // The closing BODY tag has the same tag id but no attributes, which is why end
                // records are passed over.
                const auto& body = static_cast<const CTagBody&>(*r);
                EXPECT_EQ(body.m_strBackground, name + "_background.gif");
                // Seven characters is the length of the form "#rrggbb"; a missing colour has
                // length 0 and fails.
                for (const CString* colour :
                     {&body.m_strBgColor, &body.m_strText, &body.m_strLink, &body.m_strVLink, &body.m_strALink})
                    EXPECT_EQ(colour->GetLength(), 7) << name.c_str();
            }
        }
    }
    // The template is checked for its records and image names, not for files or sizes; its
    // graphics are prefixed "template".
    CheckStylePage(ShippedFolder() + "template.htmp", "template");
}

TEST_F(StylesShippedTest, PagesTakeTheStylesHeaderAndFooter)
{
    for (const CString& name : ShippedStyles()) {
        SCOPED_TRACE(name.c_str());
        // The page starts with the BODY and FOOTER markers but no menu markers, so any menu marker
        // found afterwards must have come from the style. The words between the two markers are
        // the page's own and have to survive.
        CString page =
            WriteTempFile(name + "_page.html", "<html><body>\n<!-- tagname=\"BODY\" -->\n<p>Our own words</p>\n"
                                               "<!-- tagname=\"FOOTER\" -->\n</body></html>\n");
        ASSERT_EQ(ReplacePageHeaderFooter(page.c_str(), (ShippedFolder() + name + ".html").c_str()), 0);
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(page, bytes));
        EXPECT_NE(bytes.find("MIRVAN: MENU BEGIN"), std::string::npos);
        EXPECT_NE(bytes.find("MIRVAN: SUBMENU END"), std::string::npos);
        EXPECT_NE(bytes.find("<p>Our own words</p>"), std::string::npos);
        EXPECT_NE(bytes.find("</html>"), std::string::npos);
    }
}

TEST_F(StylesShippedTest, PreviewTextsAreDrawnReadably)
{
    // One object draws for all styles in turn, so each call has to work from the style file passed
    // to it.
    CStyleGraphics graphics;
    for (const CString& name : ShippedStyles()) {
        CStyleFile style(ShippedFolder() + name + ".sty", 0);
        for (const char* suffix : kTextGraphics) {
            SCOPED_TRACE(name + suffix);
            const CString blank = ShippedFolder() + name + suffix + ".gif";
            const CString out = TempDir() + "preview_" + name + suffix + ".gif";
            ASSERT_EQ(graphics.RenderPreviewGraphic(suffix, ShippedFolder() + name + ".sty", blank, out, 1), 1);
            // The return value alone does not show that text reached the picture; comparing with
            // the blank does.
            EXPECT_GT(DifferingPixels(out, blank), 30);

            // The text colour stands out from the blank picture behind it.
            CRasterImage image;
            ASSERT_TRUE(LoadImageFile(blank, image));
            RECT rect;
            style.GetRect(suffix, rect);
            COLORREF colour = 0;
            style.GetColor(suffix, colour);
            // Measured on the blank, so the text's own pixels do not count as background. Grey 128
            // on white gives about 1.05 / 0.266, or 3.9, and passes.
            EXPECT_GE(Contrast(colour, AverageColour(image, rect)), 3.0);

            // The sample text fits its rectangle: no ellipsis is needed.
            char text[kStyleValueSize];
            style.GetText(suffix, text);
            char face[LF_FACESIZE];
            int points = 0;
            WORD attributes = 0;
            style.GetFont(suffix, face, points, attributes);
            LOGFONT font = CStyleGraphics::BuildFont(face, points, attributes);
            // BuildFont leaves the size in points; it has to become a canvas height before the
            // font is selected, or the text would be measured at the wrong size.
            font.lfHeight = CCanvas::HeightFromPoints(font.lfHeight);
            CCanvas canvas(image);
            canvas.SelectFont(font);
            // A null rectangle gives a width of 0, so it is replaced by the whole picture before
            // the width is used.
            RECT area = IsRectNull(rect) ? RECT{0, 0, image.Width(), image.Height()} : rect;
            // FitText hands back the text unchanged when it fits the width, so any shortening
            // shows up as a difference.
            EXPECT_EQ(CImageSurface::FitText(canvas, text, RectWidth(area)), CString(text));
        }
    }
}

TEST_F(StylesShippedTest, ChoosingAStyleDrawsThePageAndMenuTexts)
{
    for (const CString& name : ShippedStyles()) {
        SCOPED_TRACE(name.c_str());
        StyleShowcase showcase;
        // Each style is built in a folder of its own, so the files of one run cannot stand in for
        // those of another.
        ASSERT_TRUE(BuildStyleShowcase(ShippedFolder(), TempDir() + name + "/", name, showcase));
        EXPECT_EQ(showcase.told.Texts(), std::vector<CString>{}) << "the whole run has nothing to tell";
        // Guards the loop below, which would prove nothing with no drawings.
        ASSERT_GE(showcase.drawn.size(), 5u);
        for (const auto& image : showcase.drawn) {
            SCOPED_TRACE(image.file.c_str());
            EXPECT_GT(DifferingPixels(showcase.webFolder + image.file, image.blank), 30);
        }
        // The page's style images got their sizes from the files.
        CTagDocument page(showcase.pagePath.c_str());
        ASSERT_TRUE(page.Load(FALSE));
        for (const auto& r : page.m_arRecords)
            if (r && r->GetTagId() == TAG_IMG) {
                const auto& img = static_cast<const CTagImg&>(*r);
                SIZE size;
                // Sizes are read from the copies in the web folder, the files this page refers to.
                CImageSurface::GetImageFileSize(showcase.webFolder + img.m_strSrc, size);
                EXPECT_EQ(size, (SIZE{img.m_nWidth, img.m_nHeight})) << img.m_strSrc.c_str();
            }
    }
}

TEST_F(StylesShippedTest, GeneratorScriptRebuildsTheShippedFiles)
{
    // Tried first so that a missing imaging library is reported as such and not as a failure of
    // the script.
    ASSERT_EQ(RunCommand("/usr/bin/python3 -c 'import PIL' 2>/dev/null"), 0)
        << "python3-pil is not installed (scripts/deps/styles.txt)";
    const CString out = TempDir() + "made/";
    // The script takes its output folder as its argument, so the shipped files stay in place to be
    // compared with.
    ASSERT_EQ(
        RunCommand(std::string("/usr/bin/python3 ") + (ShippedFolder() + "make-styles.py ").c_str() + out.c_str()), 0);
    for (const CString& file : ListFolder(ShippedFolder(), "*")) {
        // The script lies in the same folder but is not one of its own products.
        if (file == "make-styles.py") continue;
        SCOPED_TRACE(file.c_str());
        ASSERT_TRUE(FileExists(out + file));
        if (ExtensionOf(file).CompareNoCase(".gif") == 0) {
            // Pixels may differ between imaging library versions; the pictures' sizes may not.
            SIZE shipped, made;
            CImageSurface::GetImageFileSize(ShippedFolder() + file, shipped);
            CImageSurface::GetImageFileSize(out + file, made);
            EXPECT_EQ(shipped, made);
        } else {
            std::string a, b;
            ReadWholeFile(ShippedFolder() + file, a);
            ReadWholeFile(out + file, b);
            // Everything but the pictures must match byte for byte, so an edit made by hand to a
            // shipped page or .sty file has to be made in the script as well.
            EXPECT_EQ(a, b);
        }
    }
}
