// The style sheet editor's model: a new style written with its page, style file and images; a
// style read back with its corrections; and every refused or failed save leaving the style
// folder as it was. Also the gallery's handling of a style's files once it exists.

#include <sys/stat.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/CopyFile.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/core/UserPrompt.h"
#include "platform/imaging/ImageFile.h"
#include "site/gallery/StyleGallery.h"
#include "site/styles/StyleFile.h"
#include "site/styles/StyleSheetModel.h"
#include "tagdoc/TagDocument.h"
#include "tagdoc/TagRecord.h"
#include "tests/support/TestSupport.h"

namespace {

// Hands back the whole file as one string, so a comparison covers binary images and text files
// alike and shows a difference in a single byte.
std::string Bytes(const CString& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

// Every file of a folder with its bytes: what a refused save must leave untouched.
std::map<std::string, std::string> Snapshot(const CString& folder)
{
    // The keys are bare file names and the values whole contents, so comparing two snapshots of
    // one folder with == finds a file added, removed or altered. Tests take one before the call
    // under test and one after it.
    std::map<std::string, std::string> files;
    for (const CString& file : ListFolder(folder, "*", ListKind::All))
        files[file.str()] = Bytes(folder + file);
    return files;
}

// Each test gets its own temporary folders: styles, where the model and the gallery work, and
// pics, which holds images a user might pick. Apart from the template page, styles starts out
// empty, so other files found there were put there by the code under test or by the test itself.
class StyleEditorModel : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        // Both paths end in a slash because the tests append file names to them by plain
        // concatenation.
        styles = TempDir() + "install/styles/";
        pics = TempDir() + "pics.v2/";
        ASSERT_TRUE(CreateFolder(styles));
        ASSERT_TRUE(CreateFolder(pics));
        ASSERT_TRUE(
            CopyFileKeepStatus(SourceDir() + "install/styles/template.htmp", styles + "template.htmp", FALSE).ok());
        // Chosen images of distinct sizes, from a folder whose name holds a ".".
        for (const auto& [file, w, h] : kPictures)
            ASSERT_EQ(SaveImageFile(pics + file, CRasterImage(w, h, RGB(20, 90, 160)), kImageFormatGif), 1);
    }

    // A model for a new style with every image chosen from the pictures folder.
    CStyleSheetModel NewStyle(const CString& name)
    {
        CStyleSheetModel model(styles);
        model.m_strName = name;
        // Slot i takes picture i; entries 5 and 6 become the ruler and the bullet. Entry 7,
        // back.gif, is left unchosen: a test that wants a background sets both m_strBackground and
        // m_bCustomBackground.
        for (int i = 0; i < kStyleSlotCount; ++i)
            model.m_arImages[i] = pics + kPictures[i].file;
        model.m_strRuler = pics + kPictures[5].file;
        model.m_strBullet = pics + kPictures[6].file;
        return model;
    }

    // One image that SetUp creates in pics, with its size in pixels.
    struct Picture
    {
        const char* file;
        int width;
        int height;
    };
    // The order is part of the contract: the first five entries follow the slot order of
    // m_arImages, then come ruler, bullet and background. The suffixes array of the first test
    // runs in parallel with it, so moving or inserting an entry here shifts both.
    static constexpr Picture kPictures[] = {{"top.gif", 300, 60}, {"m.gif", 100, 20},  {"mon.gif", 110, 22},
                                            {"s.gif", 90, 18},    {"son.gif", 95, 19}, {"line.gif", 200, 4},
                                            {"dot.gif", 8, 8},    {"back.gif", 16, 16}};

    CString styles, pics;
};

// Follows one style through the whole round trip: saved from a filled model, checked as image
// files, as a page and as a style file, then loaded into a second model. Fields the test leaves
// alone show the defaults.
TEST_F(StyleEditorModel, NewStyleWritesPageStyleFileAndImagesUnderItsLowerCaseName)
{
    CStyleSheetModel model = NewStyle("Spring");
    model.m_strBackground = pics + "back.gif";
    model.m_bCustomBackground = 1;
    model.m_arColours[kColourBackground] = RGB(255, 250, 240);
    model.m_arColours[kColourLink] = RGB(0, 128, 0);
    model.m_arText[kSlotBanner].text = "Spring Fair";
    // The region has to lie inside its image: 10 to 290 across and 5 to 55 down fit the 300 by 60
    // banner. A region that crosses the edge makes the save refuse.
    model.m_arText[kSlotBanner].rect = {10, 5, 290, 55};
    model.m_arText[kSlotBanner].flags = kStyleFontBold | kStyleFontItalic;
    model.m_arText[kSlotMenu].colour = RGB(255, 0, 0);
    model.m_options.nMenuOrientation = 1;
    model.m_options.bBannerPerPage = 1;

    const StyleSaveResult result = model.SaveStyle();
    ASSERT_EQ(result.code, StyleSave::Saved) << result.message.c_str();
    // The save folds the name to lower case in the model itself, not just in the file names, so a
    // caller can use m_strName afterwards to find the files.
    EXPECT_EQ(model.m_strName.str(), "spring");

    const char* suffixes[] = {"_banner",    "_menu",  "_menuon", "_submenu",
                              "_submenuon", "_ruler", "_bullet", "_background"};
    // The images must be copied as they are, not decoded and written again, so the bytes have to
    // match. The eighth, the background, exists here only because m_bCustomBackground is set.
    for (int i = 0; i < 8; ++i) {
        const CString image = styles + "spring" + suffixes[i] + ".gif";
        EXPECT_EQ(Bytes(image), Bytes(pics + kPictures[i].file)) << suffixes[i];
    }

    // The page: every graphic renamed after the style with its own size, the colours, the background.
    CTagDocument page((styles + "spring.html").c_str());
    ASSERT_TRUE(page.Load(FALSE));
    // Keyed by file name, so a graphic used more than once on the page counts once. Comparing the
    // entire map below also catches an image tag that still carries a name outside the style's own
    // set.
    std::map<std::string, std::pair<int, int>> seen;
    for (const auto& record : page.m_arRecords) {
        if (record && record->GetTagId() == TAG_IMG) {
            // The cast relies on the tag id tested just before it; a record of another kind must
            // not reach this line.
            const auto& img = static_cast<const CTagImg&>(*record);
            seen[img.m_strSrc.str()] = {img.m_nWidth, img.m_nHeight};
        }
        // The closing body tag has the same id and differs by m_bEnd. The attributes belong to the
        // opening tag, so the closing one is passed over.
        if (record && record->GetTagId() == TAG_BODY && !record->m_bEnd) {
            const auto& body = static_cast<const CTagBody&>(*record);
            // Colours appear as red, green, blue in hexadecimal: 255, 250, 240 becomes ff, fa, f0.
            // The visited link colour was not set by this test, so #800080 is its default.
            EXPECT_EQ(body.m_strBgColor.str(), "#fffaf0");
            EXPECT_EQ(body.m_strLink.str(), "#008000");
            EXPECT_EQ(body.m_strVLink.str(), "#800080");
            EXPECT_EQ(body.m_strBackground.str(), "spring_background.gif");
        }
    }
    const std::map<std::string, std::pair<int, int>> expected = {
        {"spring_banner.gif", {300, 60}}, {"spring_menu.gif", {100, 20}},     {"spring_menuon.gif", {110, 22}},
        {"spring_submenu.gif", {90, 18}}, {"spring_submenuon.gif", {95, 19}}, {"spring_ruler.gif", {200, 4}},
        {"spring_bullet.gif", {8, 8}}};
    EXPECT_EQ(seen, expected);

    // The style file, read back through its accessors.
    CStyleFile sty(styles + "spring.sty", 0);
    char buffer[kStyleValueSize];
    EXPECT_STREQ(sty.GetName(buffer), "spring");
    // The accessors take the slot's suffix with its leading underscore, while the sections in the
    // file are written without it, as in [banner].
    EXPECT_STREQ(sty.GetFile("_submenuon", buffer), "spring_submenuon.gif");
    EXPECT_STREQ(sty.GetText("_banner", buffer), "Spring Fair");
    RECT rect;
    sty.GetRect("_banner", rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.bottom, 55);
    char face[LF_FACESIZE];
    int size = 0;
    WORD flags = 0;
    sty.GetFont("_banner", face, size, flags);
    EXPECT_EQ(flags, kStyleFontBold | kStyleFontItalic);
    sty.GetFont("_menu", face, size, flags);
    // The test sets no size for the menu text, so 8 is the default of that slot; the banner has a
    // different one, 20.
    EXPECT_EQ(size, 8);
    COLORREF colour = 0;
    sty.GetColor("_menu", colour);
    EXPECT_EQ(colour, RGB(255, 0, 0));
    int value = 0;
    sty.GetOrientation("_menu", value);
    // The value 1 stands in the file as the word Vertical, which the check on the file's text
    // below relies on; the accessor turns it back into the number.
    EXPECT_EQ(value, 1);
    sty.GetBannerDefaults(value);
    EXPECT_EQ(value, 1);
    // Keys in the order the editor writes them; no work files left behind.
    const std::string text = Bytes(styles + "spring.sty");
    EXPECT_LT(text.find("[banner]"), text.find("[menu]"));
    EXPECT_LT(text.find("Type=Graphic"), text.find("Orientation=Vertical"));
    // The save first writes under names ending in .tw-new. A successful save has to leave none of
    // them in the folder.
    EXPECT_EQ(ListFolder(styles, "*.tw-new").size(), 0u);

    // Loaded again, the style shows what was saved.
    CStyleSheetModel again(styles);
    CString error;
    ASSERT_TRUE(again.LoadStyle("spring", error)) << error.c_str();
    // After a load the images are bare names inside the styles folder, whereas a freshly chosen
    // image is a full path. The save has to accept both forms.
    EXPECT_EQ(again.m_arImages[kSlotMenuOn].str(), "spring_menuon.gif");
    EXPECT_EQ(again.m_strRuler.str(), "spring_ruler.gif");
    EXPECT_EQ(again.m_strBackground.str(), "spring_background.gif");
    EXPECT_EQ(again.m_bCustomBackground, 1);
    EXPECT_EQ(again.m_arColours[kColourBackground], RGB(255, 250, 240));
    EXPECT_EQ(again.m_arText[kSlotBanner].text.str(), "Spring Fair");
    EXPECT_EQ(again.m_options.nMenuOrientation, 1);
}

TEST_F(StyleEditorModel, EmptyNameSavesAsUntitledAndWithoutBackgroundTheBodyHasNone)
{
    // A name made of blanks counts as empty, and the save puts "untitled" in its place instead of
    // refusing it.
    CStyleSheetModel model = NewStyle("  ");
    model.m_strBackground = pics + "back.gif"; // chosen but not ticked
    ASSERT_EQ(model.SaveStyle().code, StyleSave::Saved);
    for (const char* file : {"untitled.html", "untitled.sty", "untitled_banner.gif", "untitled_bullet.gif"})
        EXPECT_TRUE(FileExists(styles + file)) << file;
    EXPECT_FALSE(FileExists(styles + "untitled_background.gif"));
    // With no colour set the body gets white, as its first attribute. The chosen picture must
    // leave no trace in the page either, since the background attribute follows the tick and not
    // the path.
    EXPECT_NE(Bytes(styles + "untitled.html").find("<body bgcolor=\"#ffffff\""), std::string::npos);
    EXPECT_EQ(Bytes(styles + "untitled.html").find("background="), std::string::npos);
}

TEST_F(StyleEditorModel, ImageTypeComesFromTheFileNamesLastDot)
{
    ASSERT_EQ(SaveImageFile(pics + "logo.final.jpg", CRasterImage(300, 60, RGB(200, 10, 10)), kImageFormatJpeg), 1);
    CStyleSheetModel model = NewStyle("spring");
    model.m_arImages[kSlotBanner] = pics + "logo.final.jpg";
    ASSERT_EQ(model.SaveStyle().code, StyleSave::Saved);
    EXPECT_TRUE(FileExists(styles + "spring_banner.jpg"));
    // Exactly one file may match, so the banner is not also present under a .gif name.
    EXPECT_EQ(ListFolder(styles, "spring_banner*").size(), 1u);
    // The page and the style file name the file that was written.
    EXPECT_NE(Bytes(styles + "spring.html").find("src=\"spring_banner.jpg\""), std::string::npos);
    char buffer[kStyleValueSize];
    CStyleFile sty(styles + "spring.sty", 0);
    EXPECT_STREQ(sty.GetFile("_banner", buffer), "spring_banner.jpg");

    // The extension is what follows the last dot of the file name proper, in lower case and with
    // its dot. Both slash and backslash end the folder part: "/a.b/logo" has its only dot in the
    // folder and yields an empty string, while "logo.final.JPG" yields ".jpg".
    const struct
    {
        const char* path;
        const char* ext;
    } cases[] = {{"/a/pics.v2/logo.gif", ".gif"},
                 {"logo.final.JPG", ".jpg"},
                 {"/a.b/logo", ""},
                 {"C:\\x.y\\banner.jpeg", ".jpeg"},
                 {"banner", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CStyleSheetModel::ImageExtension(c.path).str(), c.ext) << c.path;
}

TEST_F(StyleEditorModel, NamesThatWouldWriteElsewhereAreRefusedAndNothingIsWritten)
{
    // Besides paths, blanks and dots, this covers names ending like a style's own images: a style
    // called spring_menu would share the base name of spring's menu image. An underscore alone is
    // fine, as a_b below shows. The last entry is 41 characters long.
    const char* refused[] = {
        "../evil",    "a/b",       "/tmp/x",      "my style", "spring_menu",
        "big_banner", "mypreview", "style-error", "a.b",      "0123456789012345678901234567890123456789x"};
    const auto before = Snapshot(styles);
    // The parent folder is watched as well, because "../evil" taken from styles would end up as
    // install/evil.html.
    const auto beforeInstall = Snapshot(TempDir() + "install/");
    for (const char* name : refused) {
        CStyleSheetModel model = NewStyle(name);
        const StyleSaveResult result = model.SaveStyle();
        EXPECT_EQ(result.code, StyleSave::Refused) << name;
        // The result's page tells the editor where the faulty input was entered: 0 for the name, 1
        // for the five graphics and their texts, 2 for ruler and bullet, and -1 when no page is to
        // blame, as with a failed write.
        EXPECT_EQ(result.page, 0) << name;
        EXPECT_NE(result.message.Find(name), -1) << result.message.c_str();
        EXPECT_EQ(Snapshot(styles), before) << name;
        EXPECT_EQ(Snapshot(TempDir() + "install/"), beforeInstall) << name;
    }
    EXPECT_FALSE(FileExists(TempDir() + "install/evil.html"));
    for (const char* name : {"spring", "Spring-2", "a_b", "x1"})
        EXPECT_TRUE(CStyleSheetModel::CheckStyleName(name).IsEmpty()) << name;
}

TEST_F(StyleEditorModel, MissingImagesAreReportedByPageBeforeAnythingIsWritten)
{
    const auto before = Snapshot(styles);
    CStyleSheetModel noMenu = NewStyle("spring");
    // BannerImageMissing covers the banner and menu graphics as a group: here the banner is chosen
    // and only the highlighted submenu image is absent. An image left unchosen has its own codes,
    // apart from Refused for a path that is given but unusable.
    noMenu.m_arImages[kSlotSubmenuOn].Empty();
    EXPECT_EQ(noMenu.SaveStyle().code, StyleSave::BannerImageMissing);
    CStyleSheetModel noRuler = NewStyle("spring");
    noRuler.m_strBullet.Empty();
    EXPECT_EQ(noRuler.SaveStyle().code, StyleSave::RulerOrBulletMissing);
    EXPECT_EQ(Snapshot(styles), before);
}

TEST_F(StyleEditorModel, BadInputIsRefusedWithItsMessageAndChangesNoFile)
{
    // The first 20 bytes still begin with a GIF signature, so only an attempt to read the picture
    // itself shows that it is cut. The second file has an image extension but holds plain text, so
    // the extension alone must not be enough.
    ASSERT_TRUE(WriteWholeFile(pics + "cut.gif", Bytes(pics + "top.gif").substr(0, 20)));
    ASSERT_TRUE(WriteWholeFile(pics + "notes.gif", "plain text, not a picture"));
    // Each spoil function changes one thing in an otherwise valid model, so the refusal can have
    // only that cause. The message is matched as a part, because the full text also contains the
    // temporary path.
    const struct
    {
        const char* what;
        std::function<void(CStyleSheetModel&)> spoil;
        int page;
        const char* message;
    } cases[] = {
        {"missing graphic", [&](CStyleSheetModel& m) { m.m_arImages[kSlotMenu] = pics + "gone.gif"; }, 1,
         "gone.gif\" is missing or is not a GIF or JPEG image."},
        {"truncated graphic", [&](CStyleSheetModel& m) { m.m_arImages[kSlotBanner] = pics + "cut.gif"; }, 1,
         "cut.gif\" is missing"},
        {"not an image", [&](CStyleSheetModel& m) { m.m_strRuler = pics + "notes.gif"; }, 2, "notes.gif\" is missing"},
        {"region outside",
         [](CStyleSheetModel& m) {
             // The menu image is 100 by 20, so a right edge of 101 is one pixel too far while the
             // bottom at 18 still fits.
             m.m_arText[kSlotMenu].rect = {10, 2, 101, 18};
         },
         1, "The text region of the Menu image lies outside the image (100 x 20 pixels)."},
        {"region inverted",
         [](CStyleSheetModel& m) {
             // These corners lie within the 300 by 60 banner, but the right edge, 40, is left of
             // the left edge, 50.
             m.m_arText[kSlotBanner].rect = {50, 5, 40, 20};
         },
         1, "The text region of the Banner image"},
        {"font not installed", [](CStyleSheetModel& m) { m.m_arText[kSlotSubmenu].face = "Nowhere Grotesque"; }, 1,
         "The font \"Nowhere Grotesque\" of the Secondary Menu text is not installed."},
    };
    // An existing style of that name must survive each refusal byte for byte.
    {
        CStyleSheetModel first = NewStyle("spring");
        ASSERT_EQ(first.SaveStyle().code, StyleSave::Saved);
    }
    const auto before = Snapshot(styles);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStyleSheetModel model = NewStyle("spring");
        c.spoil(model);
        const StyleSaveResult result = model.SaveStyle();
        EXPECT_EQ(result.code, StyleSave::Refused);
        EXPECT_EQ(result.page, c.page);
        EXPECT_NE(result.message.Find(c.message), -1) << result.message.c_str();
        EXPECT_EQ(Snapshot(styles), before);
    }
}

TEST_F(StyleEditorModel, AFailedWriteIsReportedAndLeavesTheStyleAsItWas)
{
    CStyleSheetModel first = NewStyle("spring");
    ASSERT_EQ(first.SaveStyle().code, StyleSave::Saved);
    const auto before = Snapshot(styles);
    // The page cannot be written where the save puts it first.
    ASSERT_TRUE(CreateFolder(styles + "spring.html.tw-new"));
    CStyleSheetModel model = NewStyle("spring");
    // A different banner makes the second save distinguishable from the first: if images were
    // replaced before the page failed, spring_banner.gif would no longer match the snapshot.
    model.m_arImages[kSlotBanner] = pics + "m.gif";
    const StyleSaveResult result = model.SaveStyle();
    EXPECT_EQ(result.code, StyleSave::Refused);
    EXPECT_EQ(result.page, -1);
    EXPECT_NE(result.message.Find("spring.html\" could not be written"), -1) << result.message.c_str();
    ::rmdir(FsPath(styles + "spring.html.tw-new").c_str());
    // The blocking folder is removed before the comparison, so whatever still differs is the work
    // of the save.
    EXPECT_EQ(Snapshot(styles), before);
}

TEST_F(StyleEditorModel, SavingAStyleOverItselfKeepsItsImages)
{
    CStyleSheetModel first = NewStyle("spring");
    ASSERT_EQ(first.SaveStyle().code, StyleSave::Saved);
    const auto before = Snapshot(styles);

    CStyleSheetModel model(styles);
    CString error;
    ASSERT_TRUE(model.LoadStyle("spring", error)) << error.c_str();
    // Together with m_strOldName this marks the save as a change to an existing style. LoadStyle
    // is not relied on for it; the caller sets both after loading.
    model.m_bEditing = 1;
    model.m_strOldName = "spring";
    // The images are the style's own files: each is copied onto itself.
    EXPECT_EQ(model.m_arImages[kSlotBanner].str(), "spring_banner.gif");
    ASSERT_EQ(model.SaveStyle().code, StyleSave::Saved);
    for (const auto& [file, bytes] : before)
        if (file.find(".gif") != std::string::npos) {
            EXPECT_EQ(Bytes(styles + file.c_str()), bytes) << file;
        }
    // Loading and saving without a change must give the same bytes, so nothing may be lost,
    // reordered or reformatted between the files and the model.
    EXPECT_EQ(Bytes(styles + "spring.sty"), before.at("spring.sty"));
    EXPECT_EQ(Bytes(styles + "spring.html"), before.at("spring.html"));
}

TEST_F(StyleEditorModel, RenamingWhileEditingStartsFromTheOldPageAndKeepsTheOldStyle)
{
    CStyleSheetModel first = NewStyle("spring");
    ASSERT_EQ(first.SaveStyle().code, StyleSave::Saved);
    CStyleSheetModel model(styles);
    CString error;
    ASSERT_TRUE(model.LoadStyle("spring", error));
    model.m_bEditing = 1;
    model.m_strOldName = "spring";
    // Only the name changes. The image fields still hold the spring_ names, so the save must read
    // those files and write copies under summer_.
    model.m_strName = "summer";
    ASSERT_EQ(model.SaveStyle().code, StyleSave::Saved);
    EXPECT_TRUE(FileExists(styles + "spring.html"));
    EXPECT_EQ(Bytes(styles + "summer_menu.gif"), Bytes(styles + "spring_menu.gif"));
    std::string page = Bytes(styles + "spring.html");
    // Builds the expected page from the old one by exchanging the file name prefix, 7 characters
    // each way. The loop ends because the replacement does not contain the text searched for.
    // Whatever else is on the page has to be identical.
    for (std::size_t at; (at = page.find("spring_")) != std::string::npos;)
        page.replace(at, 7, "summer_");
    EXPECT_EQ(Bytes(styles + "summer.html"), page);
}

TEST_F(StyleEditorModel, LoadCorrectsValuesOutOfRange)
{
    CStyleSheetModel first = NewStyle("spring");
    ASSERT_EQ(first.SaveStyle().code, StyleSave::Saved);
    // A bad value does not stop the load. A font size outside the range gives way to the slot's
    // default instead of the nearest limit: 300 in the banner becomes 20, and 0 in the menu
    // becomes 8. The null value removes the key from the file, which leaves the image empty. The
    // last case is a valid setting that is simply read.
    const struct
    {
        const char* section;
        const char* key;
        const char* value;
        std::function<void(const CStyleSheetModel&)> check;
    } cases[] = {
        {"banner", "Vertical Alignment", "7", [](auto& m) { EXPECT_EQ(m.m_arText[kSlotBanner].vAlign, 2); }},
        {"menuon", "Horizontal Alignment", "0", [](auto& m) { EXPECT_EQ(m.m_arText[kSlotMenuOn].hAlign, 2); }},
        {"banner", "Shadow Size", "9", [](auto& m) { EXPECT_EQ(m.m_arText[kSlotBanner].shadowSize, 0); }},
        {"menu", "Font", "Arial,0,0", [](auto& m) { EXPECT_EQ(m.m_arText[kSlotMenu].size, 8); }},
        {"banner", "Font", "Arial,300", [](auto& m) { EXPECT_EQ(m.m_arText[kSlotBanner].size, 20); }},
        {"submenuon", "Text", "", [](auto& m) { EXPECT_EQ(m.m_arText[kSlotSubmenuOn].text.str(), "SubMenuOn"); }},
        {"submenu", "Text", "", [](auto& m) { EXPECT_EQ(m.m_arText[kSlotSubmenu].text.str(), "SubMenu"); }},
        {"menu", "File", nullptr, [](auto& m) { EXPECT_TRUE(m.m_arImages[kSlotMenu].IsEmpty()); }},
        {"submenu", "Type", "Text", [](auto& m) { EXPECT_EQ(m.m_options.nSubmenuType, 1); }},
    };
    const std::string original = Bytes(styles + "spring.sty");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "." + c.key);
        // The saved file is put back before each case, so the changes do not pile up.
        ASSERT_TRUE(WriteWholeFile(styles + "spring.sty", original));
        WritePrivateProfileString(c.section, c.key, c.value, (styles + "spring.sty").c_str());
        CStyleSheetModel model(styles);
        CString error;
        ASSERT_TRUE(model.LoadStyle("spring", error)) << error.c_str();
        c.check(model);
        // A section counts as present even when a key is missing or corrected, including the case
        // that removes File from this very section.
        EXPECT_EQ(model.m_arText[kSlotMenu].bPresent, 1);
    }

    // A page whose body has no colours reads back with the defaults.
    std::string page = Bytes(styles + "spring.html");
    // Cuts out the text between the tag's name and its closing bracket, which leaves a bare body
    // tag. The colours are read from the page and not from the style file, so this alone brings
    // the defaults back.
    const std::size_t body = page.find("<body");
    page.replace(body, page.find('>', body) - body, "<body");
    ASSERT_TRUE(WriteWholeFile(styles + "spring.html", page));
    CStyleSheetModel model(styles);
    CString error;
    ASSERT_TRUE(model.LoadStyle("spring", error));
    for (int i = 0; i < kStyleColourCount; ++i)
        EXPECT_EQ(model.m_arColours[i], DefaultStyleColour(i)) << i;
}

TEST_F(StyleEditorModel, UnreadableStyleFilesStopTheLoadAndCutOnesAreNamed)
{
    CStyleSheetModel first = NewStyle("spring");
    ASSERT_EQ(first.SaveStyle().code, StyleSave::Saved);
    CStyleSheetModel model(styles);
    // A marker: a load that fails must not have touched the model, so this name has to survive it.
    model.m_strName = "before";
    CString error;

    ASSERT_TRUE(RemoveFile(styles + "spring.sty"));
    EXPECT_FALSE(model.LoadStyle("spring", error));
    EXPECT_EQ(error.str(), "The style file \"" + (styles + "spring.sty").str() + "\" cannot be read.");
    EXPECT_EQ(model.m_strName.str(), "before");

    // The file breaks off inside a key of [banner], and the later sections are absent. That is
    // still readable, so the load succeeds and reports the gaps through the optional warnings
    // list.
    ASSERT_TRUE(
        WriteWholeFile(styles + "spring.sty", "[Style]\r\nName=spring\r\n[banner]\r\nFile=spring_banner.gif\r\nTe"));
    ASSERT_TRUE(RemoveFile(styles + "spring_banner.gif"));
    std::vector<CString> warnings;
    ASSERT_TRUE(model.LoadStyle("spring", error, &warnings));
    std::string all;
    // Joined into one text so that the checks depend neither on the order nor on the number of the
    // warnings.
    for (const CString& w : warnings)
        all += w.str() + "\n";
    EXPECT_NE(all.find("its section [menuon] is missing"), std::string::npos) << all;
    // The banner section is cut short but it does exist, so it must not be named as missing.
    EXPECT_EQ(all.find("[banner] is missing"), std::string::npos) << all;
    EXPECT_NE(all.find("spring_banner.gif\" of this style is missing"), std::string::npos) << all;

    // The page is as necessary as the style file: without it the load fails instead of adding a
    // warning.
    ASSERT_TRUE(RemoveFile(styles + "spring.html"));
    EXPECT_FALSE(model.LoadStyle("spring", error));
    EXPECT_NE(error.Find("cannot be read"), -1);
}

TEST_F(StyleEditorModel, ColoursAreWrittenAndReadAsHtmlText)
{
    // The leading # is optional and the digits may be in either case. An empty string and a
    // colour's name are turned down, and then the output colour is not examined.
    const struct
    {
        const char* text;
        bool ok;
        COLORREF colour;
    } cases[] = {{"#ff0000", true, RGB(255, 0, 0)},
                 {"00ff80", true, RGB(0, 255, 128)},
                 {"", false, 0},
                 {"red", false, 0},
                 {"#0000FF", true, RGB(0, 0, 255)}};
    for (const auto& c : cases) {
        COLORREF colour = 0;
        EXPECT_EQ(CStyleSheetModel::ParseHtmlColor(c.text, colour), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(colour, c.colour) << c.text;
        }
    }
    // A COLORREF keeps red in its lowest byte, so printing the number directly would give 0000ff
    // for red. Black checks that leading zeros are kept.
    EXPECT_EQ(CStyleSheetModel::FormatHtmlColor(RGB(255, 0, 0)).str(), "#ff0000");
    EXPECT_EQ(CStyleSheetModel::FormatHtmlColor(RGB(0, 0, 0)).str(), "#000000");
}

// The gallery side of a saved style.
TEST_F(StyleEditorModel, DeletingAStyleLeavesAStyleWhoseNameStartsWithIt)
{
    // One neighbour continues with an underscore, as the style's own images do, and the other with
    // a letter. Deleting by the bare prefix "spring" would take both.
    for (const char* name : {"spring", "spring_summer", "springtime"}) {
        CStyleSheetModel model = NewStyle(name);
        ASSERT_EQ(model.SaveStyle().code, StyleSave::Saved) << name;
    }
    ASSERT_TRUE(WriteWholeFile(styles + "spring_notes.txt", "mine"));
    // Works out what must remain: files starting with "spring." or "spring_" are left out, except
    // those of spring_summer. An rfind from position 0 that returns 0 means "starts with". It is
    // computed before the deletion, from the folder as it stands.
    const auto others = [&] {
        auto all = Snapshot(styles);
        std::map<std::string, std::string> kept;
        for (const auto& [file, bytes] : all)
            if (file.rfind("spring.", 0) != 0 &&
                !(file.rfind("spring_", 0) == 0 && file.rfind("spring_summer", 0) != 0))
                kept[file] = bytes;
        // The filter also dropped this file because of its prefix. It is put back because it is
        // not one of the style's files, so deleting has to spare it.
        kept["spring_notes.txt"] = "mine";
        return kept;
    }();
    DeleteStyleFiles(styles, "spring");
    EXPECT_EQ(Snapshot(styles), others);
    CUserResult told;
    EXPECT_EQ(ListGalleryStyles(styles, "", told).size(), 2u);
    EXPECT_TRUE(told.notices.empty());
}

TEST_F(StyleEditorModel, ChoosingABrokenStyleLeavesTheWebAsItWas)
{
    CStyleSheetModel model = NewStyle("spring");
    ASSERT_EQ(model.SaveStyle().code, StyleSave::Saved);
    const CString install = TempDir() + "install/";
    const CString web = install + "web/";
    ASSERT_TRUE(CreateFolder(web));
    ASSERT_TRUE(WriteWholeFile(web + "default.sty", "old style"));
    const std::string good = Bytes(styles + "spring.html");
    // Returns the good page with the first occurrence of one part cut out. If the part were not
    // there, erase would throw, so a case cannot go through with an undamaged page.
    auto without = [&good](const std::string& part) {
        std::string page = good;
        page.erase(page.find(part), part.size());
        return page;
    };
    // These faults share one result code, so it is the message that tells them apart. The user
    // must get exactly one.
    const struct
    {
        const char* what;
        std::string page;
        const char* message;
    } cases[] = {
        {"menu end gone", without("<!-- MIRVAN: MENU END -->"), "The style sheet menu is incomplete"},
        {"submenu begin gone", without("<!-- MIRVAN: SUBMENU BEGIN -->"), "The style sheet submenu is incomplete"},
        {"no style marker", without("<meta name=\"STYLE_SHEET\" content=\"template\">"), "has no style sheet marker"},
    };
    const auto before = Snapshot(web);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteWholeFile(styles + "spring.html", c.page));
        CUserResult told;
        EXPECT_EQ(ChooseStyleForWeb({install, web, "spring", nullptr}, told), StyleChoiceResult::MenuIncomplete);
        ASSERT_EQ(told.Texts().size(), 1u);
        EXPECT_NE(told.Texts()[0].Find(c.message), -1) << told.Texts()[0].c_str();
        EXPECT_EQ(Snapshot(web), before);
    }
    // With the good page back in place, the missing style file is the only fault left.
    ASSERT_TRUE(WriteWholeFile(styles + "spring.html", good));
    ASSERT_TRUE(RemoveFile(styles + "spring.sty"));
    CUserResult told;
    EXPECT_EQ(ChooseStyleForWeb({install, web, "spring", nullptr}, told), StyleChoiceResult::MenuIncomplete);
    EXPECT_EQ(told.Texts().size(), 1u) << "why the style cannot be used";
    EXPECT_EQ(Snapshot(web), before);
}

TEST_F(StyleEditorModel, ASavedStyleChosenForAWebCopiesExactlyTheDefaultSet)
{
    CStyleSheetModel model = NewStyle("spring");
    model.m_strBackground = pics + "back.gif";
    model.m_bCustomBackground = 1;
    ASSERT_EQ(model.SaveStyle().code, StyleSave::Saved);
    const CString install = TempDir() + "install/";
    const CString web = install + "web/";
    ASSERT_TRUE(CreateFolder(web));
    CUserResult told;
    ASSERT_EQ(ChooseStyleForWeb({install, web, "spring", nullptr}, told), StyleChoiceResult::Copied);
    // Success is silent: the code says Copied and the user is told nothing.
    EXPECT_EQ(told.Texts(), std::vector<CString>{});
    std::vector<std::string> files;
    for (const CString& file : ListFolder(web))
        files.push_back(file.str());
    // The comparison is exact and in order, so an extra file in the web fails the test too. The
    // page takes the name default_html.html, while the others swap spring for default.
    const std::vector<std::string> expected = {"default.sty",          "default_background.gif", "default_banner.gif",
                                               "default_bullet.gif",   "default_html.html",      "default_menu.gif",
                                               "default_menuon.gif",   "default_ruler.gif",      "default_submenu.gif",
                                               "default_submenuon.gif"};
    EXPECT_EQ(files, expected);
    // The style file is copied byte for byte, so the File entries inside it still carry the
    // spring_ names.
    EXPECT_EQ(Bytes(web + "default.sty"), Bytes(styles + "spring.sty"));
    EXPECT_EQ(Bytes(web + "default_submenuon.gif"), Bytes(styles + "spring_submenuon.gif"));
}

} // namespace
