// The image properties sheet's values and rules: what it takes from an image and its link, the
// checks of OK with their questions, and the attribute record, link and target it gives back.
// Also the writers' encoding of quote marks and "<" in image sources and link addresses.

#include <gtest/gtest.h>

#include "editor/imagelink/ImageMapEditor.h"
#include "editor/imagelink/ImagePropertiesModel.h"
#include "elements/Inline.h"
#include "elements/MemoryFormatter.h"
#include "platform/core/Paths.h"
#include "tests/support/TestSupport.h"

namespace {

using Model = CImagePropertiesModel;

// A measurer that knows one picture.
PictureMeasurer Knows(const char* link, int width, int height)
{
    // The name is copied into a CString that the closure owns, so the measurer does not depend on
    // the caller's pointer staying alive after this function returns.
    CString known = link;
    return [known, width, height](const CString& asked, SIZE& size) {
        // An unknown link returns false and leaves size as it was. The "bad.gif" rows of the
        // checks table rely on this to stand for a picture that cannot be loaded.
        if (asked != known) return false;
        size = {width, height};
        return true;
    };
}

// Which decision OK puts, if any, and the answer the user gives (as the number of the enum's
// value).
enum class Asked { Nothing, LinkNotPage, PictureNotShown, PictureTooBig };

// Queues at most one answer before OK is run. Nothing queues none, and the table then also expects
// a request count of 0. The number is cast to the enum of the request at hand, so the same number
// means different things: 1 is "change" for LinkNotPage and PictureNotShown, but "cancel" for
// PictureTooBig.
void Script(ScriptedRequests& requests, Asked asked, int answer)
{
    switch (asked) {
    case Asked::Nothing: break;
    case Asked::LinkNotPage: requests.Answer<CLinkNotPageRequest>(LinkNotPage(answer)); break;
    case Asked::PictureNotShown: requests.Answer<CPictureNotShownRequest>(PictureNotShown(answer)); break;
    case Asked::PictureTooBig: requests.Answer<CPictureTooBigRequest>(PictureTooBig(answer)); break;
    }
}

TEST(ImageLinkImageSheet, OkChecksTable)
{
    using End = Model::SheetEnd;
    // The answers as numbers for Script. The too-big question has no "keep" among its answers
    // here, so its "change" is 0 and its "cancel" is 1, and it needs constants of its own.
    constexpr int keep = 0, change = 1, cancel = 2, tooBigChange = 0, tooBigCancel = 1;
    struct Case
    {
        const char* name;
        bool existing;
        const char* link;
        int activation;
        const char* hyperlink;
        int width;
        Asked asked;
        int answer;
        End end;
        // Compared only when end is Stay. In rows that end in Apply or Cancel the value is a
        // filler and proves nothing.
        Model::Page stayOn;
        // Null means that OK must give no notice at all, which the loop checks as well.
        const char* notice = nullptr;
    } cases[] = {
        {"empty new link", false, "", Model::NoActivation, "", 0, Asked::Nothing, 0, End::Stay, Model::UrlPage,
         "URL not specified"},
        // An existing image with an empty source passes (its page is locked) and is not measured.
        {"empty locked link", true, "", Model::NoActivation, "", 0, Asked::Nothing, 0, End::Apply, Model::UrlPage},
        {"hyperlink .htm", false, "pic.gif", Model::Hyperlink, "a.HTM", 0, Asked::Nothing, 0, End::Apply,
         Model::UrlPage},
        {"hyperlink .html, kept", false, "pic.gif", Model::Hyperlink, "a.html", 0, Asked::LinkNotPage, keep, End::Apply,
         Model::UrlPage},
        {"hyperlink no dot, changed", false, "pic.gif", Model::Hyperlink, "page", 0, Asked::LinkNotPage, change,
         End::Stay, Model::ActivationPage},
        {"hyperlink empty, cancelled", false, "pic.gif", Model::Hyperlink, "", 0, Asked::LinkNotPage, cancel,
         End::Cancel, Model::UrlPage},
        {"unloadable, changed", false, "bad.gif", Model::NoActivation, "", 0, Asked::PictureNotShown, change, End::Stay,
         Model::UrlPage},
        // Unloadable and kept: the size check does not run.
        {"unloadable, kept, huge", false, "bad.gif", Model::NoActivation, "", 10001, Asked::PictureNotShown, keep,
         End::Apply, Model::UrlPage},
        {"unloadable locked", true, "bad.gif", Model::NoActivation, "", 0, Asked::Nothing, 0, End::Apply,
         Model::UrlPage},
        {"too big, changed", false, "pic.gif", Model::NoActivation, "", 10001, Asked::PictureTooBig, tooBigChange,
         End::Stay, Model::PropertiesPage},
        {"too big, cancelled", false, "pic.gif", Model::NoActivation, "", 10001, Asked::PictureTooBig, tooBigCancel,
         End::Cancel, Model::UrlPage},
        {"limit", false, "pic.gif", Model::NoActivation, "", 10000, Asked::Nothing, 0, End::Apply, Model::UrlPage},
    };
    for (const Case& c : cases) {
        CImage image;
        CImageAttributes a;
        a.m_strSrc = c.link;
        image.SetAttributes(a);
        // Only an existing row hands the image to the model, and that is what locks its URL page.
        // A new row passes null, so the image built above has no effect there, and the link has to
        // be set on the page by hand.
        Model model(c.existing ? &image : nullptr, nullptr);
        model.m_urlPage.m_strLink = c.link;
        model.m_nActivation = c.activation;
        model.m_strHyperlink = c.hyperlink;
        // The declared width is what trips the size question. The measurer reports 120 by 60 for
        // pic.gif, so 10001 can come only from here. The limit is inclusive: 10000 applies without
        // a question, 10001 asks.
        model.m_nWidth = c.width;
        model.m_measure = Knows("pic.gif", 120, 60);
        ScriptedRequests requests;
        Script(requests, c.asked, c.answer);
        const Model::Check check = model.CheckOK(requests);
        EXPECT_EQ(check.end, c.end) << c.name;
        if (c.end == End::Stay) {
            EXPECT_EQ(check.stayOn, c.stayOn) << c.name;
        }
        // The exact count shows that one OK puts no second question. In the row "unloadable, kept,
        // huge" both the picture and the width of 10001 could raise one, and the count must still
        // be 1.
        EXPECT_EQ(requests.Count(), c.asked == Asked::Nothing ? 0u : 1u) << c.name;
        if (c.asked == Asked::LinkNotPage) {
            if (auto* r = requests.Made<CLinkNotPageRequest>(0)) {
                // This request carries the address of the hyperlink, whereas the picture request
                // below carries the image's own source. Mixing up the two fields would show here.
                EXPECT_EQ(r->link, CString(c.hyperlink)) << c.name;
            }
        } else if (c.asked == Asked::PictureNotShown) {
            if (auto* r = requests.Made<CPictureNotShownRequest>(0)) {
                EXPECT_EQ(r->link, CString(c.link)) << c.name;
            }
        } else if (c.asked == Asked::PictureTooBig) {
            if (auto* r = requests.Made<CPictureTooBigRequest>(0)) {
                EXPECT_EQ(r->width, c.width) << c.name;
            }
        }
        if (c.notice) {
            // ASSERT rather than EXPECT, because the lines below index the first notice. A failure
            // leaves the whole test, so the later rows are then not run.
            ASSERT_EQ(check.told.notices.size(), 1u) << c.name;
            EXPECT_EQ(check.told.notices[0].Text(), CString(c.notice)) << c.name;
            EXPECT_EQ(check.told.notices[0].caption, CString("Stavemark")) << c.name;
            EXPECT_EQ(check.told.notices[0].kind, NoticeKind::Stop) << c.name;
        } else {
            EXPECT_TRUE(check.told.notices.empty()) << c.name;
        }
    }
}

TEST(ImageLinkImageSheet, NewImageTakesThePicturesSizeAndWritesZeroSpacings)
{
    Model model(nullptr, nullptr);
    EXPECT_TRUE(model.HasActivationPage());
    // Page indexes count from 0 and depend on whether the Activation page is there: Properties is
    // 3 with it, and 2 for an image input, which lacks it.
    EXPECT_EQ(model.PageIndex(Model::PropertiesPage), 3);
    model.m_urlPage.OnInitDialog();
    model.m_urlPage.m_strLink = "pic.gif";
    model.m_measure = Knows("pic.gif", 120, 60);
    // Only the width is left for the picture to supply. The result is therefore 120 from the
    // measurer and 30 from here, not the measured 60.
    model.m_nHeight = 30; // a declared size stays
    ScriptedRequests requests;
    ASSERT_EQ(model.CheckOK(requests).end, Model::SheetEnd::Apply);
    CImageAttributes a;
    // The strings start with text so that the empty results further down prove that GetAttributes
    // clears them when the image has no link, rather than leaving them untouched.
    CString link = "stale", target = "stale";
    EXPECT_TRUE(model.GetAttributes(a, link, target, {}, requests).notices.empty());
    EXPECT_EQ(a.m_strSrc, CString("pic.gif"));
    EXPECT_EQ(a.m_nWidth, 120);
    EXPECT_EQ(a.m_nHeight, 30);
    EXPECT_EQ(link, CString());
    EXPECT_EQ(target, CString());
    CImage image(a);
    CMemoryHtmlFormatter out(false);
    image.WriteHtml(out);
    // The zero spacings and border come from the model's record. An image made from default
    // attributes writes none of the three, as the expected texts in
    // QuotesAndLessThanInLinksAreEncoded show.
    EXPECT_EQ(out.Take(), std::string("<img src=\"pic.gif\" width=120 height=30 hspace=0 vspace=0 border=0>"));
}

TEST(ImageLinkImageSheet, ExistingImageLinkAndMapModes)
{
    CImageAttributes a;
    a.m_strSrc = "logo.gif";
    // The align code goes two ways: the sheet turns 6 into button 1614, and GetAttributes must
    // give 6 back in the record.
    a.m_nAlign = 6;
    a.m_strAlt = "Logo";
    a.m_nBorder = 2;
    a.m_nWidth = 40;
    CImage image(a);
    CAnchor anchor("about.htm", "_top");

    Model plain(&image, nullptr);
    EXPECT_EQ(plain.m_nActivation, Model::NoActivation);
    EXPECT_EQ(plain.AlignButtonOfCode(), 1614);
    EXPECT_TRUE(plain.m_urlPage.ControlsLocked());

    // The anchor alone makes the difference from the model above: the same image without one opens
    // with NoActivation, with one it opens as Hyperlink and takes over the anchor's address.
    Model linked(&image, &anchor);
    EXPECT_EQ(linked.m_nActivation, Model::Hyperlink);
    EXPECT_EQ(linked.m_strHyperlink, CString("about.htm"));
    CImageAttributes out;
    CString link, target;
    ScriptedRequests requests;
    linked.GetAttributes(out, link, target, {}, requests);
    EXPECT_EQ(link, CString("about.htm"));
    EXPECT_EQ(out.m_strAlt, CString("Logo"));
    EXPECT_EQ(out.m_nAlign, 6);
    EXPECT_EQ(out.m_nBorder, 2);

    // With the server map flag set, the same anchor is read differently: its address becomes the
    // map file and the activation is MappedImage instead of Hyperlink.
    a.m_bIsMap = 1;
    CImage serverMapped(a);
    Model serverMap(&serverMapped, &anchor);
    EXPECT_EQ(serverMap.m_nActivation, Model::MappedImage);
    EXPECT_EQ(serverMap.m_strMapFile, CString("about.htm"));

    // A map edited in the map editor is named after the picture and goes into the record.
    CImageMapEditor editor(nullptr);
    editor.Start(100, 100);
    // The new shape must be the current one before OnObjectCreated runs, and the link is typed
    // only after that call. Typed earlier, it would belong to the object shown before.
    editor.m_drawing.m_nCurrent = editor.m_drawing.Add(CMapShape{MapObject::Rectangle, "", {1, 2, 3, 4}, {}});
    editor.OnObjectCreated();
    editor.m_strLink = "x.htm";
    linked.TakeEditedMap(editor.BuildMap(), "/web/logo.gif");
    // The model was opened as Hyperlink, so the mode is switched by hand. With MappedImage and an
    // edited map, GetAttributes returns the map and an empty link, although the anchor's address
    // was given at the start.
    linked.m_nActivation = Model::MappedImage;
    linked.GetAttributes(out, link, target, {}, requests);
    EXPECT_EQ(link, CString());
    ASSERT_NE(out.m_pMap, nullptr);
    EXPECT_EQ(out.m_strUseMap, CString("logo_map"));
    // One rectangle was drawn, but BuildMap also puts out a default area for the picture, which
    // makes two.
    EXPECT_EQ(out.m_pMap->m_areas.size(), 2u);
    EXPECT_NE(out.m_pMap.get(), linked.m_pMap.get()); // the record owns a copy

    // An image input has no Activation page and gives no link.
    CImage input(a);
    input.m_bInputImage = 1;
    Model inputModel(&input, &anchor);
    EXPECT_FALSE(inputModel.HasActivationPage());
    EXPECT_EQ(inputModel.PageIndex(Model::PropertiesPage), 2);
    EXPECT_EQ(inputModel.PageIndex(Model::ActivationPage), -1);
    inputModel.GetAttributes(out, link, target, {}, requests);
    EXPECT_EQ(link, CString());
    // The same record still held the map from the call before, so null here shows that
    // GetAttributes removes an old map and does not merely skip setting one.
    EXPECT_EQ(out.m_pMap, nullptr);
}

class ImageLinkImageFiles : public TwTest
{
};

TEST_F(ImageLinkImageFiles, MapPictureAndMeasuring)
{
    Model model(nullptr, nullptr);
    model.m_urlPage.m_strLink = "missing.gif";
    // Starts filled, so that the empty result below shows that a failed lookup clears the path and
    // leaves no old one behind.
    CString picture = "stale";
    const CUserResult missing = model.MapPictureFile(TempDir(), picture);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(picture, CString());
    EXPECT_EQ(missing.Texts(), std::vector<CString>{"File not accessible: missing.gif"});

    // A real one-pixel GIF beside the page, and the same named by an absolute "file://" link.
    static const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x03, 0x00, 0x02, 0x00, 0x80, 0x00,
                                         0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00,
                                         0x03, 0x00, 0x02, 0x00, 0x00, 0x02, 0x02, 0x84, 0x51, 0x00, 0x3b};
    const CString gif =
        WriteTempFile("web/dot.gif", std::string_view(reinterpret_cast<const char*>(kGif), sizeof kGif));
    model.m_urlPage.m_strLink = "dot.gif";
    // The relative link is joined to the folder given, which ends in a slash. The result is the
    // full path that WriteTempFile returned.
    EXPECT_TRUE(model.MapPictureFile(TempDir() + "web/", picture).ok());
    EXPECT_EQ(picture, gif);
    SIZE size{0, 0};
    EXPECT_TRUE(MeasurePictureFile("dot.gif", TempDir() + "web/", size));
    // Width and height differ, 3 and 2, so swapping cx and cy would make the test fail.
    EXPECT_EQ(size.cx, 3);
    EXPECT_EQ(size.cy, 2);
    // An absolute link does not use the folder, which is why a folder that does not exist does no
    // harm. The relative name below fails as soon as the folder is the wrong one.
    EXPECT_TRUE(MeasurePictureFile("file://" + gif, "/nowhere/", size));
    EXPECT_FALSE(MeasurePictureFile("dot.gif", TempDir(), size));
    EXPECT_FALSE(MeasurePictureFile("", TempDir() + "web/", size));
}

// A JPEG whose name has letters beyond ASCII and blanks is measured by any of the ways a user
// names it: the path typed, a "file://" link, and the link a file manager copies (with %-escapes).
TEST_F(ImageLinkImageFiles, APictureNamedWithUmlautsAndBlanksIsMeasured)
{
    std::string jpeg;
    ASSERT_TRUE(ReadWholeFile(FixturePath("gfx/photo.jpg"), jpeg));
    // The umlaut is the single byte F6 in the program's strings. The hex escape ends before the
    // "t", since that is not a hex digit.
    const CString photo = WriteTempFile("Bilder/Br\xf6tchen mit Leerzeichen.jpg", jpeg);
    SIZE expected{0, 0};
    // The expected size comes from the same picture under its plain name, so the test holds no
    // numbers of its own. ASSERT keeps a failed measurement from leaving 0 by 0 as the size to
    // compare with.
    ASSERT_TRUE(MeasurePictureFile(FixturePath("gfx/photo.jpg"), "/", expected));
    // The escaped link names the letter by its two UTF-8 bytes, %C3%B6, not by the F6 used above.
    // Undoing the escapes is therefore not enough: the bytes must also be converted before the
    // name matches the file.
    const CString escaped =
        CString("file://") + FsPath(TempDir()).c_str() + "Bilder/Br%C3%B6tchen%20mit%20Leerzeichen.jpg";
    for (const CString& link : {photo, "file://" + photo, escaped}) {
        SIZE size{0, 0};
        EXPECT_TRUE(MeasurePictureFile(link, "/nowhere/", size)) << link.c_str();
        EXPECT_EQ(size.cx, expected.cx) << link.c_str();
        EXPECT_EQ(size.cy, expected.cy) << link.c_str();
    }
}

TEST(ImageLinkWriters, QuotesAndLessThanInLinksAreEncoded)
{
    struct Case
    {
        const char* page;
        const char* src;
        const char* href;
        const char* target;
        // The rows also fix what stays as it is: the "&" between query parameters is not encoded,
        // and an empty target writes no target attribute.
        const char* expected;
    } cases[] = {
        {"/w/page.htm", "a\"b<c.gif", "x\" onclick=\"y<z", "t\"<",
         "<a HREF=\"x&quot; onclick=&quot;y&lt;z\" target = \"t&quot;&lt;\"><img src=\"a&quot;b&lt;c.gif\" "
         "align=left></a>"},
        // A script page keeps its text (a "<" may open a script expression) but never a bare quote.
        {"/w/page.quib", "a\"b<c.gif", "x\"y", "t\"",
         "<a HREF=\"x&quot;y\" target = \"t&quot;\"><img src=\"a&quot;b<c.gif\" align=left></a>"},
        {"/w/page.htm", "plain.gif", "a.htm?x=1&y=2", "",
         "<a HREF=\"a.htm?x=1&y=2\"><img src=\"plain.gif\" align=left></a>"},
    };
    for (const Case& c : cases) {
        CImageAttributes a;
        a.m_strSrc = c.src;
        CAnchor anchor(c.href, c.target);
        anchor.AppendChild(new CImage(a), nullptr);
        CMemoryHtmlFormatter out(false);
        // Must be set before WriteHtml, since it decides how "<" is written: "b<c" becomes
        // "b&lt;c" for page.htm and stays "b<c" for page.quib. The path is used only for this
        // decision; no file is opened under it.
        out.m_bScriptPage = CHtmlNode::IsScriptPagePath(c.page);
        anchor.WriteHtml(out);
        EXPECT_EQ(out.Take(), std::string(c.expected)) << c.page;
    }
}

} // namespace
