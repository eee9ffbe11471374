// Importing pages: the page and its images are copied into the web, references and links are
// made to fit the web, the section comments are added once, and an entry joins the site tree.
// Nothing of the user's is replaced and nothing outside the web is written.

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/CopyFile.h"
#include "platform/core/UserPrompt.h"
#include "site/WebAssets.h"
#include "site/designer/PageAdder.h"
#include "site/designer/PageGenerator.h"
#include "site/designer/PageImporter.h"
#include "site/designer/StyleApplier.h"
#include "tests/addpage/FakeAddPageUi.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

namespace {

class ImportPageTest : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(MakeDesignerWeb(TempDir(), m_web, true));
        m_generator = std::make_unique<CPageGenerator>(*m_web.tree, m_web.web, m_web.install, "meadow");
        m_applier = std::make_unique<CStyleApplier>(*m_generator);
        m_adder = std::make_unique<CPageAdder>(*m_web.tree, *m_applier, m_ui, m_requests);
        m_importer = std::make_unique<CPageImporter>(*m_web.tree, *m_applier, *m_adder, m_ui);
        // The source files: a copy of the fixture folder, so that file times can be changed.
        m_source = TempDir() + "source/";
        const CString fixture = FixturePath("addpage/import/");
        ASSERT_TRUE(CreateFolder(m_source + "images"));
        for (const char* name : {"catalogue.htm", "notes.txt", "sections.html", "images/logo.gif", "images/bg.gif"})
            ASSERT_TRUE(CopyFileKeepStatus(fixture + name, m_source + name, FALSE).ok());
    }

    CSiteTree& Tree() { return *m_web.tree; }
    bool Exists(const char* name) const { return FileExists(m_web.web + name); }
    std::string Web(const char* name) const { return FileBytes(m_web.web + name); }
    static bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
    static int Count(const std::string& text, const char* part)
    {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
    CUserResult Import(std::vector<CString> files, int place = PLACE_HOME)
    {
        m_ui.files = std::move(files);
        m_ui.place = place;
        return m_importer->OnImportPage();
    }
    // Scripts whether the style applies to each imported page, in turn.
    void AnswerStyle(std::initializer_list<ImportedPageStyle> answers)
    {
        ScriptedRequests& script = m_requests.Script();
        for (ImportedPageStyle a : answers)
            script.Answer<CImportedPageStyleRequest>(a);
    }
    // The pages the style question was put for, in order.
    std::vector<CString> StyleAskedFor() const
    {
        std::vector<CString> names;
        for (size_t i = 0; i < m_requests.Made().Count(); ++i)
            if (const auto* r = m_requests.Made().Made<CImportedPageStyleRequest>(i)) names.push_back(r->baseName);
        return names;
    }
    // What the i-th style question was preceded by.
    std::vector<CString> ToldBeforeStyle(size_t i) const
    {
        std::vector<CString> texts;
        if (const auto* r = m_requests.Made().Made<CImportedPageStyleRequest>(i))
            for (const CUserNotice& n : r->toldBefore)
                texts.push_back(n.Text());
        return texts;
    }

    DesignerWeb m_web;
    FakeAddPageUi m_ui;
    ScriptedPageRequests m_requests;
    CString m_source;
    std::unique_ptr<CPageGenerator> m_generator;
    std::unique_ptr<CStyleApplier> m_applier;
    std::unique_ptr<CPageAdder> m_adder;
    std::unique_ptr<CPageImporter> m_importer;
};

TEST_F(ImportPageTest, ImportPageCopiesThePageAndItsImages)
{
    AnswerStyle({ImportedPageStyle::Apply});
    const CUserResult imported = Import({m_source + "catalogue.htm"});
    EXPECT_TRUE(imported.ok());
    EXPECT_TRUE(imported.notices.empty());
    EXPECT_EQ(StyleAskedFor(), std::vector<CString>{"catalogue"});
    EXPECT_TRUE(ToldBeforeStyle(0).empty());

    // The page as imported: images and background by bare name, ".htm" links made ".html"
    // where they are relative page links, section comments added.
    const std::string page = Web("catalogue.html");
    ExpectMatchesGolden(page, FixturePath("addpage/catalogue.golden.html"));
    EXPECT_EQ(FileBytes(m_source + "catalogue.htm"), FileBytes(FixturePath("addpage/import/catalogue.htm")))
        << "the source is left alone";

    EXPECT_EQ(Web("logo.gif"), "GIF89a logo");
    EXPECT_EQ(Web("bg.gif"), "GIF89a bg");
    EXPECT_FALSE(Exists("remote.gif"));

    CUserResult assetsTold;
    CWebAssets assets(assetsTold);
    ASSERT_TRUE(assets.Read(WebAssetsPath(m_web.web)));
    ASSERT_NE(assets.Find("logo.gif"), nullptr);
    EXPECT_EQ(assets.Find("logo.gif")->m_nCount, 1) << "an image used twice is copied and counted once";
    ASSERT_NE(assets.Find("bg.gif"), nullptr);
    EXPECT_EQ(assets.Assets().size(), 2u);
    assets.Clear();

    HSITEITEM item = m_adder->FindPage(0, "catalogue.html", -1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Tree().GetParentItem(item), m_web.home);
    const CWebIndexPage& entry = *item->GetPage();
    EXPECT_EQ(entry.m_nPageType, PAGE_IMPORTED);
    EXPECT_EQ(entry.m_strTitle, "Our Catalogue");
    EXPECT_EQ(entry.GetCgiFile(), "catalogue.quib");
    EXPECT_EQ(entry.m_nStyleMode, 0);
    EXPECT_EQ(entry.m_nDirty, 1);
    EXPECT_EQ(m_ui.importFolders, std::vector<CString>{"."});
    EXPECT_EQ(m_importer->GetImportFolder(), m_source);

    CSiteTree back(m_web.web);
    ASSERT_EQ(back.LoadIndex().outcome, IndexReadResult::Read);
    EXPECT_EQ(back.GetCount(), 5);
}

TEST_F(ImportPageTest, ImportPageSeveralFilesGoUnderTheChosenPage)
{
    AnswerStyle({ImportedPageStyle::Apply, ImportedPageStyle::KeepOwn});
    Tree().SelectItem(m_web.about);
    WriteTempFile("source/catalogue.quib", "script");
    EXPECT_TRUE(Import({m_source + "catalogue.htm", m_source + "notes.txt"}, PLACE_CURRENT).ok());
    EXPECT_EQ(StyleAskedFor(), (std::vector<CString>{"catalogue", "notes"}));
    HSITEITEM catalogue = m_adder->FindPage(0, "catalogue.html", -1);
    HSITEITEM notes = m_adder->FindPage(0, "notes.html", -1);
    ASSERT_NE(catalogue, nullptr);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(Tree().GetParentItem(catalogue), m_web.about);
    EXPECT_EQ(Tree().GetParentItem(notes), m_web.about);
    EXPECT_EQ(notes->GetPage()->m_nStyleMode, 1) << "answered No: the style leaves the page alone";
    EXPECT_EQ(Web("catalogue.quib"), "script") << "the page's script page comes along";
    EXPECT_EQ(m_ui.placeQuestions.size(), 1u);
    EXPECT_TRUE(m_ui.placeQuestions[0].currentPage);

    // A text file becomes a page with the text's lines, the html and body records and the
    // section comments; its title is its path in the web.
    ExpectMatchesGolden(Web("notes.html"), FixturePath("addpage/notes.golden.html"));
    EXPECT_EQ(notes->GetPage()->m_strTitle, m_web.web + "notes.html");

    // The next file dialog opens where the last import came from.
    m_ui.filesOk = FALSE;
    EXPECT_FALSE(m_importer->OnImportPage().ok()) << "cancelled";
    EXPECT_EQ(m_ui.importFolders.back(), m_source);
}

TEST_F(ImportPageTest, ImportPageWithSectionsGetsNoNewComments)
{
    AnswerStyle({ImportedPageStyle::Apply});
    EXPECT_TRUE(Import({m_source + "sections.html"}).notices.empty());
    const std::string page = Web("sections.html");
    EXPECT_EQ(Count(page, "tagname=\"BODY\""), 1);
    EXPECT_EQ(Count(page, "tagname=\"FOOTER\""), 1);
    EXPECT_TRUE(Has(page, "<p>Mine</p>"));
}

TEST_F(ImportPageTest, ImportPageFromTheWebFolderImportsInPlace)
{
    WriteTempFile("web/orphan.html", "<html><head><title>Orphan</title></head><body><p>Mine</p></body></html>");
    AnswerStyle({ImportedPageStyle::Apply});
    EXPECT_TRUE(Import({m_web.web + "orphan.html"}).notices.empty());
    EXPECT_EQ(StyleAskedFor(), std::vector<CString>{"orphan"});
    HSITEITEM item = m_adder->FindPage(0, "orphan.html", -1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetPage()->m_strTitle, "Orphan");
    const std::string page = Web("orphan.html");
    EXPECT_TRUE(Has(page, "<p>Mine</p>"));
    EXPECT_EQ(Count(page, "tagname=\"BODY\""), 1);
    EXPECT_EQ(Count(page, "tagname=\"FOOTER\""), 1);
    EXPECT_EQ(ListFolder(m_web.web, "orphan*").size(), 1u) << "nothing copied beside it";
}

TEST_F(ImportPageTest, ImportPageRefusals)
{
    WriteTempFile("source/picture.gif", "GIF89a");
    WriteTempFile("source/about.htm", "<html><body>other about</body></html>");
    WriteTempFile("source/mine.htm", "<html><body>new mine</body></html>");
    WriteTempFile("web/mine.html", "<html><body>my own page</body></html>");
    struct Case
    {
        const char* name;
        CString file;
        std::vector<CString> texts;
    };
    const Case cases[] = {
        {"not a page", m_source + "picture.gif", {"Invalid file type.\nCan't import \"gif\" files."}},
        {"already a page of the tree", m_source + "about.htm", {"about.html is already a page of this web."}},
        {"another file of that name",
         m_source + "mine.htm",
         {"A file using that name already exists.\nFile: " + m_web.web + "mine.html"}},
        {"missing file", m_source + "gone.htm", {CString("No such file or directory\nFile: ") + m_source + "gone.htm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_requests.Script();
        const CUserResult refused = Import({c.file});
        EXPECT_FALSE(refused.ok());
        EXPECT_EQ(refused.Texts(), c.texts);
        EXPECT_EQ(m_requests.Made().Count(), 0u);
        EXPECT_EQ(Tree().GetCount(), 4);
    }
    EXPECT_FALSE(Exists("picture.html")) << "a refused file leaves nothing in the web";
    EXPECT_FALSE(Exists("gone.html"));
    EXPECT_EQ(Web("mine.html"), "<html><body>my own page</body></html>");
    EXPECT_EQ(Web("about.html"), FileBytes(FixturePath("generator/page.html")));
    EXPECT_FALSE(FileExists(m_web.web + "webindex.web"));
}

TEST_F(ImportPageTest, ImportPageImagesAlreadyInTheWeb)
{
    // The web has a logo of its own (different), the same background file as the source, and
    // an image whose source is missing.
    WriteTempFile("web/logo.gif", "GIF89a other logo");
    ASSERT_TRUE(
        CopyFileKeepStatus(m_source + "images/bg.gif", m_web.web + "bg.gif", FALSE, COPY_KEEP_SOURCE_TIMES).ok());
    WriteTempFile("web/lost.gif", "GIF89a lost");
    WriteTempFile("source/page.htm", "<html><head><title>P</title></head><body background=\"images/bg.gif\">"
                                     "<img src=\"images/logo.gif\"><img src=\"lost.gif\"><img src=\"..\">"
                                     "<img src=\"images/\"></body></html>");
    AnswerStyle({ImportedPageStyle::Apply});
    const CUserResult imported = Import({m_source + "page.htm"});
    // What the copies told comes with the style question, before it.
    EXPECT_EQ(StyleAskedFor(), std::vector<CString>{"page"});
    EXPECT_EQ(ToldBeforeStyle(0),
              (std::vector<CString>{"File exists\nFile: images/logo.gif",
                                    "Copy failed: source file not found.\n" + m_source + "lost.gif\n"}));
    EXPECT_TRUE(imported.ok());
    EXPECT_TRUE(imported.notices.empty()) << "told once";
    EXPECT_EQ(Web("logo.gif"), "GIF89a other logo") << "the web's own file is never replaced";
    EXPECT_EQ(Web("lost.gif"), "GIF89a lost");
    const std::string page = Web("page.html");
    EXPECT_TRUE(Has(page, "src=\"images/logo.gif\"")) << page;
    EXPECT_TRUE(Has(page, "src=\"lost.gif\"")) << page;
    EXPECT_TRUE(Has(page, "background=\"bg.gif\"")) << "the web holds this very file";
    EXPECT_TRUE(Has(page, "src=\"..\"")) << page;
    CUserResult assetsTold;
    CWebAssets assets(assetsTold);
    assets.Read(WebAssetsPath(m_web.web));
    EXPECT_TRUE(assets.Assets().empty()) << "nothing was copied";
    assets.Clear();
}

// Pictures the page takes from elsewhere are not files beside it: they stay as they are, with no
// copy and no message, whatever their address's scheme; a drive letter is no scheme.
TEST_F(ImportPageTest, ImportLeavesPicturesFromElsewhereAlone)
{
    struct Case
    {
        const char* src;
        bool outside;
    };
    const Case cases[] = {
        {"http://example.com/a.gif", true},
        {"HTTPS://example.com/b.gif", true},
        {"https://example.com/c.gif", true},
        {"data:image/gif;base64,R0lGODlhAQABAAAAACw=", true},
        {"ftp://example.com/d.gif", true},
        {"//cdn.example.com/e.gif", true},
        {"/cgi-bin/isapiquib/web/f.gif", true},
        {"C:\\pictures\\drive.gif", false}, // a drive letter: a file to copy, which is not there
        {"images/logo.gif", false},
    };
    std::string body;
    for (const Case& c : cases)
        body += std::string("<img src=\"") + c.src + "\">";
    WriteTempFile("source/far.htm", "<html><head><title>Far</title></head>"
                                    "<body background=\"https://example.com/bg.gif\">" +
                                        body + "</body></html>");
    AnswerStyle({ImportedPageStyle::Apply});
    EXPECT_TRUE(Import({m_source + "far.htm"}).notices.empty());
    // One message only, before the style question: the drive-letter picture, which cannot be copied.
    EXPECT_EQ(StyleAskedFor(), std::vector<CString>{"far"});
    EXPECT_EQ(ToldBeforeStyle(0), std::vector<CString>{"No such file or directory\nFile: C:\\pictures\\drive.gif"});
    const std::string page = Web("far.html");
    for (const Case& c : cases) {
        if (c.outside) {
            EXPECT_TRUE(Has(page, (std::string("src=\"") + c.src + "\"").c_str())) << c.src << "\n" << page;
        }
    }
    EXPECT_TRUE(Has(page, "background=\"https://example.com/bg.gif\"")) << page;
    EXPECT_TRUE(Has(page, "src=\"logo.gif\"")) << page;
    CUserResult assetsTold;
    CWebAssets assets(assetsTold);
    assets.Read(WebAssetsPath(m_web.web));
    ASSERT_EQ(assets.Assets().size(), 1u) << "only the picture beside the page is copied";
    EXPECT_NE(assets.Find("logo.gif"), nullptr);
    assets.Clear();
}

TEST_F(ImportPageTest, ImportPageKeepsItsTextWhenTheStyleIsApplied)
{
    AnswerStyle({ImportedPageStyle::Apply, ImportedPageStyle::KeepOwn});
    WriteTempFile("web/default.quib", "script");
    EXPECT_TRUE(Import({m_source + "catalogue.htm", m_source + "sections.html"}).ok());
    EXPECT_EQ(m_applier->Apply(TRUE, FALSE).Texts(), std::vector<CString>{});

    // The style's header and footer go around the page's own text, found by its section comments.
    const std::string styled = Web("catalogue.html");
    EXPECT_TRUE(Has(styled, "<!-- MIRVAN: MENU BEGIN -->")) << styled;
    EXPECT_TRUE(Has(styled, "Copyright &copy; Your Company")) << styled;
    EXPECT_TRUE(Has(styled, "<h1>Catalogue</h1>")) << styled;
    EXPECT_TRUE(Has(styled, "href=\"prices.html#top\"")) << styled;
    // The page the user kept out of the style keeps its own header.
    const std::string own = Web("sections.html");
    EXPECT_FALSE(Has(own, "Copyright &copy; Your Company")) << own;
    EXPECT_TRUE(Has(own, "<p>Mine</p>")) << own;
}

// The import tells what it refused in its result and puts the style question as a decision,
// never in a box: a refused file is told and skipped, and the answer decides how the page is kept.
class StructureQuietPageImporter : public ImportPageTest
{
};

TEST_F(StructureQuietPageImporter, EachFileTakesThePathOfItsAnswer)
{
    WriteTempFile("source/pic.gif", "GIF89a");
    WriteTempFile("source/about.html", "<html><body>another about</body></html>");
    WriteTempFile("source/taken.html", "<html><body>mine</body></html>");
    WriteTempFile("web/taken.html", "<html><body>already here</body></html>");
    struct Case
    {
        const char* file; // in the source folder
        std::vector<CString> texts;
        bool added; // and so asked about its style, answered `style`
        ImportedPageStyle style;
        int styleMode; // of the added page
    };
    const Case cases[] = {
        {"pic.gif", {"Invalid file type.\nCan't import \"gif\" files."}, false, ImportedPageStyle::Apply, 0},
        {"about.html", {"about.html is already a page of this web."}, false, ImportedPageStyle::Apply, 0},
        {"taken.html",
         {"A file using that name already exists.\nFile: " + m_web.web + "taken.html"},
         false,
         ImportedPageStyle::Apply,
         0},
        {"catalogue.htm", {}, true, ImportedPageStyle::Apply, 0},
        {"notes.txt", {}, true, ImportedPageStyle::KeepOwn, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScriptedPageRequests requests;
        if (c.added) requests.Script().Answer<CImportedPageStyleRequest>(c.style);
        CPageAdder adder(Tree(), *m_applier, m_ui, requests);
        CPageImporter importer(Tree(), *m_applier, adder, m_ui);
        const int before = Tree().GetCount();
        m_ui.files = {m_source + c.file};
        m_ui.place = PLACE_HOME;
        const CUserResult result = importer.OnImportPage();
        EXPECT_EQ(result.ok(), c.added);
        EXPECT_EQ(result.Texts(), c.texts);
        EXPECT_EQ(requests.Made().Count(), c.added ? 1u : 0u);
        const CString page = FileTitleOf(CString(c.file)) + ".html";
        HSITEITEM item = adder.FindPage(0, page, -1);
        EXPECT_EQ(Tree().GetCount(), before + (c.added ? 1 : 0));
        if (c.added) {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetPage()->m_nStyleMode, c.styleMode);
            EXPECT_TRUE(Exists(page.c_str()));
        }
    }
    EXPECT_EQ(Web("taken.html"), "<html><body>already here</body></html>") << "a refused file replaces nothing";
    EXPECT_FALSE(Exists("pic.html"));
}

} // namespace
