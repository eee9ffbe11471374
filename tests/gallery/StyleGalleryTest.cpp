// The style gallery without a window: which styles are listed, the preview page and its
// graphics, deleting a style's files and copying a chosen style into a web.

#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "platform/imaging/ImageSurface.h"
#include "platform/core/CopyFile.h"
#include "site/gallery/StyleGallery.h"
#include "tagdoc/TagDocument.h"
#include "tagdoc/TagRecord.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

namespace {

// The paths built here end in "/", so the tests form file names by plain concatenation. The styles
// and web folders lie side by side under the installation folder, which lets a test put files just
// outside both. SetUp gives each test a fresh state, and a test that runs several cases on the
// same folders calls Reset itself when a case must not see what the one before left behind.
class GalleryTest : public TwTest
{
protected:
    // An installation folder whose styles folder holds the fixture style "spring" and the
    // shipped error page.
    void SetUp() override
    {
        TwTest::SetUp();
        install = TempDir() + "install/";
        styles = install + "styles/";
        web = install + "web/";
        Reset();
    }
    // Puts the styles folder back as it was and empties the web.
    void Reset()
    {
        // Reset also runs in the middle of tests, so creating a folder that is already there has
        // to count as success.
        ASSERT_TRUE(CreateFolder(styles));
        ASSERT_TRUE(CreateFolder(web));
        for (const CString& folder : {styles, web}) {
            // Write permission is given back before each removal because a test can leave a
            // read-only file behind: the deletion test sets spring_ruler.gif to 0444, and its
            // "preview" case does not delete that file.
            for (const CString& file : ListFolder(folder, "*")) {
                ::chmod(FsPath(folder + file).c_str(), 0644);
                ASSERT_TRUE(RemoveFile(folder + file));
            }
        }
        // The fixture is copied only after the folder is emptied, so a spring.html edited by an
        // earlier case is replaced by the original and added files do not survive.
        for (const CString& file : ListFolder(FixturePath("gallery/spring/"), "*"))
            ASSERT_TRUE(CopyFileKeepStatus(FixturePath("gallery/spring/") + file, styles + file, FALSE).ok());
        // The error page comes from the installation's own files, not from the fixture, because
        // the failure test compares the preview with this page byte for byte.
        ASSERT_TRUE(
            CopyFileKeepStatus(SourceDir() + "install/styles/style-error.html", styles + "style-error.html", FALSE)
                .ok());
    }
    // The default content is enough where only a file's presence counts, as in listing and
    // deleting. An existing file is replaced, which the tests use to edit spring.html.
    void Put(const CString& path, const std::string& bytes = "x") { ASSERT_TRUE(WriteWholeFile(path, bytes)); }
    static std::string Bytes(const CString& path) { return FileBytes(path); }

    CString install, styles, web;
};

// The returned index is the suffix's place in the search order, and the tail is the name from that
// suffix on. A name without a known suffix gives -1 and an empty tail.
TEST_F(GalleryTest, GraphicSuffixesAreTestedInTheirOrder)
{
    // The order matters where one suffix is contained in another: "a_submenuon.gif" also contains
    // "_submenu", so index 1 rather than 2 shows that the longer one is tried first. In
    // "x_menu_banner.gif" the banner wins with 0 although "_menu" stands earlier in the name.
    // "A_MENU.GIF" gives -1, so case counts.
    const struct
    {
        const char* source;
        int index;
        const char* tail;
    } cases[] = {
        {"spring_banner.gif", 0, "_banner.gif"},
        {"a_submenuon.gif", 1, "_submenuon.gif"},
        {"a_submenu.gif", 2, "_submenu.gif"},
        {"a_menuon.gif", 3, "_menuon.gif"},
        {"a_menu.gif", 4, "_menu.gif"},
        {"a_ruler.jpg", 5, "_ruler.jpg"},
        {"a_bullet.gif", 6, "_bullet.gif"},
        {"a_background.gif", -1, ""},
        {"logo.gif", -1, ""},
        {"x_menu_banner.gif", 0, "_banner.gif"},
        {"A_MENU.GIF", -1, ""},
        {"", -1, ""},
    };
    for (const auto& c : cases) {
        // A new string for each case, so that a tail left from the previous name cannot pass for
        // the result of this one.
        CString tail;
        EXPECT_EQ(FindGraphicSuffix(c.source, &tail), c.index) << c.source;
        EXPECT_EQ(tail.str(), c.tail) << c.source;
    }
}

TEST_F(GalleryTest, ListsStylesWithPageAndStyleFile)
{
    Put(styles + "autumn.html");
    Put(styles + "autumn.sty");
    Put(styles + "lonely.html"); // no style file
    // This pair is complete and still must not be listed. Together with preview_spring below it
    // shows that "preview" excludes a style wherever it stands in the name, not just at the start.
    Put(styles + "mypreview.html");
    Put(styles + "mypreview.sty");
    Put(styles + "preview_spring.html");
    Put(styles + "preview_spring.sty");
    // With this file the error page, which Reset put there as style-error.html, has a style file
    // too, though spelt in another case. It must stay out of the list all the same.
    Put(styles + "Style-Error.sty");
    // A style file without a page is passed over in silence. The reverse, lonely.html without its
    // style file, is the one case that gives a notice.
    Put(styles + "nopage.sty");
    CUserResult told;
    // The current style is given in capitals while its files are in lower case. It is still
    // recognised: spring gets image 0, the mark of the current style, and autumn gets 1.
    const std::vector<GalleryStyle> listed = ListGalleryStyles(styles, "SPRING", told);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].name.str(), "autumn");
    EXPECT_EQ(listed[0].image, 1);
    EXPECT_EQ(listed[1].name.str(), "spring");
    EXPECT_EQ(listed[1].image, 0);
    ASSERT_EQ(told.Texts().size(), 1u);
    EXPECT_EQ(told.Texts()[0].str(), "Style file \"" + (styles + "lonely.sty").str() + "\" does not exist.");
}

// With an empty current style no entry gets image 0. The folder also holds style-error.html, which
// is neither listed nor reported as lacking a style file.
TEST_F(GalleryTest, ListsTheFourShippedStyles)
{
    CUserResult told;
    const std::vector<GalleryStyle> listed = ListGalleryStyles(SourceDir() + "install/styles/", "", told);
    EXPECT_TRUE(told.notices.empty());
    std::vector<std::string> names;
    for (const auto& style : listed) {
        names.push_back(style.name.str());
        EXPECT_EQ(style.image, 1);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ember", "harbour", "meadow", "slate"}));
}

TEST_F(GalleryTest, PreviewPageMatchesGoldenAndPointsAtRedrawnGraphics)
{
    // These stand for the remains of an earlier preview of another style. Building a preview
    // clears them first, so files of only one preview are present at a time.
    Put(styles + "preview_old.html");
    Put(styles + "preview_old_banner.gif");
    const CUserResult preview = BuildPreviewPage(styles, "spring");
    ASSERT_TRUE(preview.ok());
    EXPECT_TRUE(preview.notices.empty());
    EXPECT_FALSE(FileExists(styles + "preview_old.html"));
    EXPECT_FALSE(FileExists(styles + "preview_old_banner.gif"));

    const std::string built = Bytes(styles + "preview_spring.html");
    ExpectMatchesGolden(built, FixturePath("gallery/preview_spring.html"));

    // One preview image per graphic (the banner is referenced twice); the logo is not one.
    std::vector<std::string> previews;
    for (const CString& file : ListFolder(styles, "preview_spring_*"))
        previews.push_back(file.str());
    // The background is missing from this list because it is not among the suffixes
    // FindGraphicSuffix knows, where "a_background.gif" gives -1.
    EXPECT_EQ(previews, (std::vector<std::string>{"preview_spring_banner.gif", "preview_spring_bullet.gif",
                                                  "preview_spring_menu.gif", "preview_spring_menuon.gif",
                                                  "preview_spring_ruler.gif"}));
    // The drawn banner differs from the blank one; the ruler is a plain copy.
    EXPECT_NE(Bytes(styles + "preview_spring_banner.gif"), Bytes(styles + "spring_banner.gif"));
    EXPECT_EQ(Bytes(styles + "preview_spring_ruler.gif"), Bytes(styles + "spring_ruler.gif"));

    // The page is parsed again so that the sizes written into its image tags can be compared with
    // the sizes of the image files they name.
    CTagDocument page((styles + "preview_spring.html").c_str());
    ASSERT_TRUE(page.Load(FALSE));
    int banners = 0;
    for (const auto& record : page.m_arRecords) {
        // Records can be null and are of many kinds, so both are checked before the cast to an
        // image tag.
        if (!record || record->GetTagId() != TAG_IMG) continue;
        const auto& img = static_cast<const CTagImg&>(*record);
        if (img.m_strSrc == "logo.gif") {
            EXPECT_EQ(img.m_nWidth, 12);
            continue;
        }
        // 15 is the length of "preview_spring_": 7 for "preview", 6 for "spring" and 2
        // underscores.
        EXPECT_EQ(img.m_strSrc.Left(15).str(), "preview_spring_");
        SIZE size{};
        CImageSurface::GetImageFileSize(styles + img.m_strSrc, size);
        EXPECT_EQ(img.m_nWidth, size.cx) << img.m_strSrc.str();
        EXPECT_EQ(img.m_nHeight, size.cy) << img.m_strSrc.str();
        if (img.m_strSrc == "preview_spring_banner.gif") ++banners;
    }
    EXPECT_EQ(banners, 2);
}

// Each case breaks one thing the preview needs. PreparePreview must then report failure and still
// leave a page to show, which is a copy of the error page under the preview's usual name.
TEST_F(GalleryTest, PreviewFailuresShowTheErrorPage)
{
    // A case either removes a file or changes the page, and null means that step is left out. The
    // last source contains "_ruler", so it looks like a graphic of the style, but its path climbs
    // out of the styles folder.
    const struct
    {
        const char* what;
        const char* remove;   // file of the style removed first
        const char* pageFrom; // text replaced in the style page
        const char* pageTo;
    } cases[] = {
        {"no STYLE_SHEET meta", nullptr, "style_sheet", "author"},
        {"banner image missing", "spring_banner.gif", nullptr, nullptr},
        {"ruler image missing", "spring_ruler.gif", nullptr, nullptr},
        {"style file missing", "spring.sty", nullptr, nullptr},
        {"graphic outside the style folder", nullptr, "src=\"spring_ruler.gif\"", "src=\"a_ruler/../../../evil.gif\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a complete style, otherwise a file removed by an earlier case
        // would cause the failure instead of the one under test.
        Reset();
        if (c.remove) {
            ASSERT_TRUE(RemoveFile(styles + c.remove));
        }
        if (c.pageFrom) {
            std::string page = Bytes(styles + "spring.html");
            const size_t at = page.find(c.pageFrom);
            // If the fixture no longer held this text, the page would stay unchanged and the case
            // would test nothing, so the test stops here.
            ASSERT_NE(at, std::string::npos);
            page.replace(at, std::string(c.pageFrom).size(), c.pageTo);
            Put(styles + "spring.html", page);
        }
        EXPECT_FALSE(PreparePreview(styles, "spring").ok());
        EXPECT_EQ(Bytes(styles + "preview_spring.html"), Bytes(styles + "style-error.html"));
    }
}

TEST_F(GalleryTest, DeletingStyleFilesTakesItsOwnAndNoOthers)
{
    // The name has to match as a whole: "springtime" begins with "spring" but is another style. A
    // style called "preview" is special, because its name followed by "_" also begins the preview
    // files. Deleting it removes preview_spring.html and its graphics, while preview.html and
    // preview.sty stay.
    const struct
    {
        const char* name;
        std::vector<std::string> gone;
        std::vector<std::string> kept;
    } cases[] = {
        {"spring",
         {"spring.html", "spring.sty", "spring_banner.gif", "spring_ruler.gif"},
         {"springtime.html", "springtime_banner.gif", "logo.gif", "preview_spring.html", "spring_x.txt"}},
        {"preview",
         {"preview_spring.html", "preview_spring_banner.gif"},
         {"preview.html", "preview.sty", "spring.html", "spring_banner.gif"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These come on top of the fixture's files, so that every name in the kept lists exists
        // before the deletion and its presence afterwards means something.
        for (const char* file : {"spring_x.txt", "springtime.html", "springtime_banner.gif", "preview_spring.html",
                                 "preview_spring_banner.gif", "preview.html", "preview.sty"})
            Put(styles + file);
        // A read-only file goes too.
        ASSERT_EQ(::chmod(FsPath(styles + "spring_ruler.gif").c_str(), 0444), 0);
        DeleteStyleFiles(styles, c.name);
        for (const auto& file : c.gone)
            EXPECT_FALSE(FileExists(styles + file.c_str())) << file;
        for (const auto& file : c.kept)
            EXPECT_TRUE(FileExists(styles + file.c_str())) << file;
        Reset();
    }
}

TEST_F(GalleryTest, ChoosingAStyleCopiesItIntoTheWeb)
{
    // A file of the web that happens to carry a style graphic's name. The choice writes
    // default_menu.gif instead, so this content must still be "old" at the end.
    Put(web + "spring_menu.gif", "old");
    CUserResult told;
    // Copied is the outcome for this web, which has no pages to rebuild. The tests with a saved
    // site index get Regenerated instead.
    ASSERT_EQ(ChooseStyleForWeb({install, web, "spring", nullptr}, told), StyleChoiceResult::Copied);
    EXPECT_EQ(told.Texts(), std::vector<CString>{});
    // The style's name is replaced by "default" in its graphics, so spring_menu.gif becomes
    // default_menu.gif, and the page becomes default_html.html. logo.gif does not carry the
    // style's name and keeps its own.
    const struct
    {
        const char* webFile;
        const char* styleFile;
    } copies[] = {
        {"default.sty", "spring.sty"},
        {"default_html.html", "spring.html"},
        {"default_banner.gif", "spring_banner.gif"},
        {"default_menuon.gif", "spring_menuon.gif"},
        {"default_menu.gif", "spring_menu.gif"},
        {"default_ruler.gif", "spring_ruler.gif"},
        {"default_bullet.gif", "spring_bullet.gif"},
        {"default_background.gif", "spring_background.gif"},
        {"logo.gif", "logo.gif"},
    };
    for (const auto& c : copies) {
        // Presence is checked first because FileBytes returns an empty string for a file it cannot
        // read, and two missing files would compare as equal.
        ASSERT_TRUE(FileExists(web + c.webFile)) << c.webFile;
        EXPECT_EQ(Bytes(web + c.webFile), Bytes(styles + c.styleFile)) << c.webFile;
    }
    // Graphics the page does not use are not copied; names of the style itself stay out.
    EXPECT_FALSE(FileExists(web + "default_submenu.gif"));
    EXPECT_FALSE(FileExists(web + "spring_banner.gif"));
    EXPECT_EQ(Bytes(web + "spring_menu.gif"), "old");
}

// The style's page and style file are looked up where the choice starts and handed on to the
// check and the copies, not looked up again by each (each was found three times), also when the
// style's files are spelt in another case than the name chosen.
TEST_F(GalleryTest, ChoosingAStyleLooksUpItsOwnFilesOnce)
{
    for (const char* name : {"spring", "SPRING"}) {
        SCOPED_TRACE(name);
        for (const char* file : {"spring.html", "spring.sty"}) {
            SCOPED_TRACE(file);
            Reset();
            // The counter is made after Reset, so that the copying done there is not counted.
            CPathLookupCounter counter(CString("styles/") + file);
            CUserResult told; // the choice has nothing to tell
            ASSERT_EQ(ChooseStyleForWeb({install, web, name, nullptr}, told), StyleChoiceResult::Copied);
            // The count is read before the contents are compared below, since reading the files
            // looks them up again.
            EXPECT_EQ(counter.Count(), 1);
            EXPECT_TRUE(told.notices.empty());
            EXPECT_EQ(Bytes(web + (CString(file) == "spring.sty" ? "default.sty" : "default_html.html")),
                      Bytes(styles + file));
        }
    }
}

// Each file the choice writes into the web is looked up once, where its copy starts, and the
// save is handed what was found (each was looked up again by the save). The web's folder is looked
// up by the steps of the choice (the check of the page's names, the web's graphics, the pages'
// rebuild), not again for every page (nine times for a web of four pages).
TEST_F(GalleryTest, ChoosingAStyleLooksUpTheWebsFilesAndFolderOnce)
{
    // One file of each kind the choice writes: the style file, the page, a renamed graphic and an
    // image that keeps its name.
    for (const char* file : {"default.sty", "default_html.html", "default_banner.gif", "logo.gif"}) {
        SCOPED_TRACE(file);
        Reset();
        CPathLookupCounter counter(web + file);
        CUserResult told;
        ASSERT_EQ(ChooseStyleForWeb({install, web, "spring", nullptr}, told), StyleChoiceResult::Copied);
        EXPECT_EQ(counter.Count(), 1);
        EXPECT_TRUE(FileExists(web + file));
    }
    DesignerWeb designer;
    ASSERT_TRUE(MakeDesignerWeb(TempDir() + "site/", designer, true));
    // ChooseStyleForWeb is given folders, not the tree, so the pages must be in the index on disk
    // before it can find them.
    ASSERT_TRUE(designer.tree->SaveIndex().ok());
    CPathLookupCounter webFolder(designer.web);
    CUserResult told;
    ASSERT_EQ(ChooseStyleForWeb({designer.install, designer.web, "meadow", nullptr}, told),
              StyleChoiceResult::Regenerated);
    EXPECT_EQ(told.Texts(), std::vector<CString>{});
    // An upper limit, not an exact number: one lookup for each of the three steps named above, so
    // fewer is welcome and a lookup per page would exceed it.
    EXPECT_LE(webFolder.Count(), 3);
    EXPECT_NE(Bytes(designer.web + "home.html").find("MIRVAN: MENU BEGIN"), std::string::npos);
}

TEST_F(GalleryTest, StylePageWithoutBackgroundRemovesTheWebsBackground)
{
    std::string page = Bytes(styles + "spring.html");
    // The leading space belongs to the text removed, so the body tag is left as if the attribute
    // had never been written.
    const std::string attr = " background=\"spring_background.gif\"";
    page.erase(page.find(attr), attr.size());
    Put(styles + "spring.html", page);
    // This stands for the background of the style used before. The new page names none to
    // overwrite it with, so the choice has to remove the file itself.
    Put(web + "default_background.gif", "old");
    CUserResult told;
    ASSERT_EQ(ChooseStyleForWeb({install, web, "spring", nullptr}, told), StyleChoiceResult::Copied);
    EXPECT_EQ(told.Texts(), std::vector<CString>{});
    EXPECT_FALSE(FileExists(web + "default_background.gif"));
    EXPECT_TRUE(FileExists(web + "default_html.html"));
}

TEST_F(GalleryTest, IncompleteMarkersStopTheChoice)
{
    const struct
    {
        const char* removed;
        const char* message;
    } cases[] = {
        {"<!-- MIRVAN: MENU END -->", "The style sheet menu is incomplete, update failed.\nStyle file: "},
        {"<!-- MIRVAN: MENU BEGIN -->", "The style sheet menu is incomplete, update failed.\nStyle file: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        // The page is read from the fixture each time, not from the styles folder, so that just
        // one marker is missing in each case. The web needs no Reset, as a refused choice writes
        // nothing into it.
        std::string page = Bytes(FixturePath("gallery/spring/spring.html"));
        page.erase(page.find(c.removed), std::string(c.removed).size());
        Put(styles + "spring.html", page);
        CUserResult told;
        EXPECT_EQ(ChooseStyleForWeb({install, web, "spring", nullptr}, told), StyleChoiceResult::MenuIncomplete);
        ASSERT_EQ(told.Texts().size(), 1u);
        EXPECT_EQ(told.Texts()[0].str(), c.message + (styles + "spring.html").str());
        // Nothing of the style reaches the web.
        EXPECT_FALSE(FileExists(web + "default.sty"));
        EXPECT_FALSE(FileExists(web + "default_html.html"));
        EXPECT_FALSE(FileExists(web + "default_banner.gif"));
    }
    // The submenu markers are checked as a pair too. Here the menu is whole and a submenu begin
    // marker is added, and the choice must stop with the message for submenus.
    std::string page = Bytes(FixturePath("gallery/spring/spring.html"));
    const std::string sub = "<!-- MIRVAN: SUBMENU BEGIN -->\n";
    page.insert(page.find("<img src=\"logo.gif\""), sub);
    Put(styles + "spring.html", page);
    CUserResult told;
    EXPECT_EQ(ChooseStyleForWeb({install, web, "spring", nullptr}, told), StyleChoiceResult::MenuIncomplete);
    ASSERT_EQ(told.Texts().size(), 1u);
    EXPECT_EQ(told.Texts()[0].str(),
              "The style sheet submenu is incomplete, update failed..\nStyle file:  " + (styles + "spring.html").str());
}

TEST_F(GalleryTest, ImageNamesFromTheStylePageStayInsideTheWeb)
{
    CreateFolder(install + "outside/");
    // The file really exists where "../outside/evil.gif" leads from the styles folder, so a copy
    // could succeed. With a missing source the test would pass without showing anything.
    Put(install + "outside/evil.gif", "evil");
    std::string page = Bytes(styles + "spring.html");
    // Both names are put in front of the logo, so the logo arriving in the web shows that the
    // choice passes over them and carries on.
    page.insert(page.find("<img src=\"logo.gif\""), "<img src=\"../outside/evil.gif\"><img src=\"/tmp/abs.gif\">");
    Put(styles + "spring.html", page);
    Put(install + "evil.gif", "target");
    CUserResult told;
    ASSERT_EQ(ChooseStyleForWeb({install, web, "spring", nullptr}, told), StyleChoiceResult::Copied);
    EXPECT_EQ(told.Texts(), std::vector<CString>{});
    EXPECT_EQ(Bytes(install + "evil.gif"), "target");
    // This path resolves to evil.gif inside the web folder: the image must not be brought in under
    // its bare file name either.
    EXPECT_FALSE(FileExists(install + "outside/../web/evil.gif"));
    EXPECT_TRUE(FileExists(web + "logo.gif"));
}

TEST_F(GalleryTest, ChoosingAStyleRegeneratesAWebWithPages)
{
    DesignerWeb designer;
    ASSERT_TRUE(MakeDesignerWeb(TempDir() + "site/", designer, true));
    ASSERT_TRUE(designer.tree->SaveIndex().ok());
    // The web already uses "meadow", but its page files are plain copies of the fixture page.
    // Choosing the same style again must therefore still change home.html.
    const std::string before = Bytes(designer.web + "home.html");
    CUserResult told;
    ASSERT_EQ(ChooseStyleForWeb({designer.install, designer.web, "meadow", nullptr}, told),
              StyleChoiceResult::Regenerated);
    EXPECT_EQ(told.Texts(), std::vector<CString>{});
    const std::string after = Bytes(designer.web + "home.html");
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("MIRVAN: MENU BEGIN"), std::string::npos);
    EXPECT_NE(after.find("about.html"), std::string::npos);
    EXPECT_EQ(Bytes(designer.web + "default_html.html"), Bytes(designer.install + "styles/meadow.html"));
}

// The gallery's work returns what it has to say as the notices of its result, never in a box,
// with what the web it regenerates told among them.
class StructureQuietStyleGallery : public GalleryTest
{
};

TEST_F(StructureQuietStyleGallery, NoticesComeBackAndEachTakesItsPath)
{
    DesignerWeb designer;
    ASSERT_TRUE(MakeDesignerWeb(TempDir() + "site/", designer, true));
    ASSERT_TRUE(designer.tree->SaveIndex().ok());
    // A faulty line in the web's index: reported, and the web is still regenerated.
    std::string index = Bytes(designer.web + "webindex.web");
    // The faulty line goes directly in front of the first END_PAGE, so it falls inside the block
    // of a page.
    const size_t at = index.find("END_PAGE");
    ASSERT_NE(at, std::string::npos);
    index.insert(at, "\tCOLOUR: red\r\n");
    const std::string faultyLine = "Syntax error in file webindex.web at line " +
                                   std::to_string(std::count(index.begin(), index.begin() + at, '\n') + 1);
    Put(designer.web + "webindex.web", index);
    std::string cut = Bytes(FixturePath("gallery/spring/spring.html"));
    cut.erase(cut.find("<!-- MIRVAN: MENU END -->"), std::string("<!-- MIRVAN: MENU END -->").size());

    // A case runs in two halves: act does the work and collects the notices, check then looks at
    // what it left behind. The expected texts are compared in between.
    struct Case
    {
        const char* name;
        std::function<void(CUserResult&)> act;
        std::vector<std::string> texts;
        std::function<void()> check;
    };
    // Both variables are declared ahead of the cases because the lambdas capture them by
    // reference: act fills them and check reads them.
    std::vector<GalleryStyle> listed;
    StyleChoiceResult chosen = StyleChoiceResult::Copied;
    // The cases run in this order without a Reset. lonely.html and the cut page stay in the styles
    // folder, which does no harm because the later cases do not list styles and the last one uses
    // the designer web's own installation.
    const Case cases[] = {
        {"a page without its style file",
         [&](CUserResult& told) {
             Put(styles + "lonely.html");
             listed = ListGalleryStyles(styles, "", told);
         },
         {"Style file \"" + (styles + "lonely.sty").str() + "\" does not exist."},
         [&] {
             // A failed assertion here leaves only this lambda, which is enough to keep the next
             // line from reading an empty list.
             ASSERT_EQ(listed.size(), 1u);
             EXPECT_EQ(listed[0].name, "spring") << "the page without its style file is left out";
         }},
        {"a style whose menu is cut short",
         [&](CUserResult& told) {
             Put(styles + "spring.html", cut);
             chosen = ChooseStyleForWeb({install, web, "spring", nullptr}, told);
         },
         {"The style sheet menu is incomplete, update failed.\nStyle file: " + (styles + "spring.html").str()},
         [&] {
             EXPECT_EQ(chosen, StyleChoiceResult::MenuIncomplete);
             EXPECT_FALSE(FileExists(web + "default.sty")) << "the web is left as it was";
         }},
        {"a web whose index has a faulty line",
         [&](CUserResult& told) {
             chosen = ChooseStyleForWeb({designer.install, designer.web, "meadow", nullptr}, told);
         },
         // Once as the graphics list the pages, once as the tree is read for the rebuild.
         {faultyLine, faultyLine},
         [&] {
             EXPECT_EQ(chosen, StyleChoiceResult::Regenerated);
             EXPECT_EQ(Bytes(designer.web + "default_html.html"), Bytes(designer.install + "styles/meadow.html"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUserResult told;
        c.act(told);
        std::vector<std::string> texts;
        for (const CString& t : told.Texts())
            texts.push_back(t.str());
        EXPECT_EQ(texts, c.texts);
        c.check();
    }
}

} // namespace
