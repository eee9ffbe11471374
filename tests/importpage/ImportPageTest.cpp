// Importing pages: the page and its images are copied into the web, references and links are
// made to fit the web, the section comments are added once, and an entry joins the site tree.
// Nothing of the user's is replaced and nothing outside the web is written.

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

const char kApplyQuestion[] = "Apply style sheet to : %s.html";

CString ApplyQuestion(const char* base)
{
    CString text = kApplyQuestion;
    text.Replace("%s", base);
    return text;
}

class ImportPageTest : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(MakeDesignerWeb(TempDir(), m_web, true));
        m_generator =
            std::make_unique<CPageGenerator>(*m_web.tree, m_web.web, m_web.install, "meadow", MessageBoxPrompt());
        m_applier = std::make_unique<CStyleApplier>(*m_generator);
        m_adder = std::make_unique<CPageAdder>(*m_web.tree, *m_applier, m_ui, MessageBoxPrompt());
        m_importer = std::make_unique<CPageImporter>(*m_web.tree, *m_applier, *m_adder, m_ui, MessageBoxPrompt());
        // The source files: a copy of the fixture folder, so that file times can be changed.
        m_source = TempDir() + "source/";
        const CString fixture = FixturePath("addpage/import/");
        ASSERT_TRUE(CreateFolder(m_source + "images"));
        for (const char* name : {"catalogue.htm", "notes.txt", "sections.html", "images/logo.gif", "images/bg.gif"})
            ASSERT_TRUE(CopyFileKeepStatus(fixture + name, m_source + name, FALSE, &MessageBoxPrompt()));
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
    void Import(std::vector<CString> files, int place = PLACE_HOME)
    {
        m_ui.files = std::move(files);
        m_ui.place = place;
        m_importer->OnImportPage();
    }

    DesignerWeb m_web;
    FakeAddPageUi m_ui;
    CString m_source;
    std::unique_ptr<CPageGenerator> m_generator;
    std::unique_ptr<CStyleApplier> m_applier;
    std::unique_ptr<CPageAdder> m_adder;
    std::unique_ptr<CPageImporter> m_importer;
};

TEST_F(ImportPageTest, ImportPageCopiesThePageAndItsImages)
{
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    Import({m_source + "catalogue.htm"});
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{ApplyQuestion("catalogue")});

    // The page as imported: images and background by bare name, ".htm" links made ".html"
    // where they are relative page links, section comments added.
    const std::string page = Web("catalogue.html");
    ExpectMatchesGolden(page, FixturePath("addpage/catalogue.golden.html"));
    EXPECT_EQ(FileBytes(m_source + "catalogue.htm"), FileBytes(FixturePath("addpage/import/catalogue.htm")))
        << "the source is left alone";

    EXPECT_EQ(Web("logo.gif"), "GIF89a logo");
    EXPECT_EQ(Web("bg.gif"), "GIF89a bg");
    EXPECT_FALSE(Exists("remote.gif"));

    CWebAssets assets(DefaultAnswerPrompt());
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
    ASSERT_EQ(back.LoadIndex(DefaultAnswerPrompt()), IndexReadResult::Read);
    EXPECT_EQ(back.GetCount(), 5);
}

TEST_F(ImportPageTest, ImportPageSeveralFilesGoUnderTheChosenPage)
{
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES).Answer(IDNO);
    Tree().SelectItem(m_web.about);
    WriteTempFile("source/catalogue.quib", "script");
    Import({m_source + "catalogue.htm", m_source + "notes.txt"}, PLACE_CURRENT);
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{ApplyQuestion("catalogue"), ApplyQuestion("notes")}));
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
    m_importer->OnImportPage();
    EXPECT_EQ(m_ui.importFolders.back(), m_source);
}

TEST_F(ImportPageTest, ImportPageWithSectionsGetsNoNewComments)
{
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    Import({m_source + "sections.html"});
    const std::string page = Web("sections.html");
    EXPECT_EQ(Count(page, "tagname=\"BODY\""), 1);
    EXPECT_EQ(Count(page, "tagname=\"FOOTER\""), 1);
    EXPECT_TRUE(Has(page, "<p>Mine</p>"));
}

TEST_F(ImportPageTest, ImportPageFromTheWebFolderImportsInPlace)
{
    WriteTempFile("web/orphan.html", "<html><head><title>Orphan</title></head><body><p>Mine</p></body></html>");
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    Import({m_web.web + "orphan.html"});
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{ApplyQuestion("orphan")});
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
        ScriptedMessageBoxes boxes;
        for (size_t i = 0; i < c.texts.size(); ++i)
            boxes.Answer(IDOK);
        Import({c.file});
        EXPECT_EQ(boxes.Texts(), c.texts);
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
    ASSERT_TRUE(CopyFileKeepStatus(m_source + "images/bg.gif", m_web.web + "bg.gif", FALSE, &MessageBoxPrompt(),
                                   COPY_KEEP_SOURCE_TIMES));
    WriteTempFile("web/lost.gif", "GIF89a lost");
    WriteTempFile("source/page.htm", "<html><head><title>P</title></head><body background=\"images/bg.gif\">"
                                     "<img src=\"images/logo.gif\"><img src=\"lost.gif\"><img src=\"..\">"
                                     "<img src=\"images/\"></body></html>");
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK).Answer(IDOK).Answer(IDYES);
    Import({m_source + "page.htm"});
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"File exists\nFile: images/logo.gif",
                                                   "Copy failed: source file not found.\n" + m_source + "lost.gif\n",
                                                   ApplyQuestion("page")}));
    EXPECT_EQ(Web("logo.gif"), "GIF89a other logo") << "the web's own file is never replaced";
    EXPECT_EQ(Web("lost.gif"), "GIF89a lost");
    const std::string page = Web("page.html");
    EXPECT_TRUE(Has(page, "src=\"images/logo.gif\"")) << page;
    EXPECT_TRUE(Has(page, "src=\"lost.gif\"")) << page;
    EXPECT_TRUE(Has(page, "background=\"bg.gif\"")) << "the web holds this very file";
    EXPECT_TRUE(Has(page, "src=\"..\"")) << page;
    CWebAssets assets(DefaultAnswerPrompt());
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
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK).Answer(IDYES);
    Import({m_source + "far.htm"});
    // One message only: the drive-letter picture, which cannot be copied.
    EXPECT_EQ(boxes.Texts(),
              (std::vector<CString>{"No such file or directory\nFile: C:\\pictures\\drive.gif", ApplyQuestion("far")}));
    const std::string page = Web("far.html");
    for (const Case& c : cases)
        if (c.outside) EXPECT_TRUE(Has(page, (std::string("src=\"") + c.src + "\"").c_str())) << c.src << "\n" << page;
    EXPECT_TRUE(Has(page, "background=\"https://example.com/bg.gif\"")) << page;
    EXPECT_TRUE(Has(page, "src=\"logo.gif\"")) << page;
    CWebAssets assets(DefaultAnswerPrompt());
    assets.Read(WebAssetsPath(m_web.web));
    ASSERT_EQ(assets.Assets().size(), 1u) << "only the picture beside the page is copied";
    EXPECT_NE(assets.Find("logo.gif"), nullptr);
    assets.Clear();
}

TEST_F(ImportPageTest, ImportPageKeepsItsTextWhenTheStyleIsApplied)
{
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES).Answer(IDNO);
    WriteTempFile("web/default.quib", "script");
    Import({m_source + "catalogue.htm", m_source + "sections.html"});
    m_applier->ApplyStyleSheet(TRUE, FALSE);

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

// The import asks and tells through the prompt it is handed, never in a box: a refused file is
// told and skipped, and the style question's answer decides how the page is kept.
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
        int answer;
        std::vector<CString> texts;
        bool added;
        int styleMode; // of the added page
    };
    const Case cases[] = {
        {"pic.gif", IDOK, {"Invalid file type.\nCan't import \"gif\" files."}, false, 0},
        {"about.html", IDOK, {"about.html is already a page of this web."}, false, 0},
        {"taken.html", IDOK, {"A file using that name already exists.\nFile: " + m_web.web + "taken.html"}, false, 0},
        {"catalogue.htm", IDYES, {ApplyQuestion("catalogue")}, true, 0},
        {"notes.txt", IDNO, {ApplyQuestion("notes")}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScriptedMessageBoxes noBox;
        ScriptedPrompt prompt;
        prompt.Answer(c.answer);
        CPageAdder adder(Tree(), *m_applier, m_ui, prompt);
        CPageImporter importer(Tree(), *m_applier, adder, m_ui, prompt);
        const int before = Tree().GetCount();
        m_ui.files = {m_source + c.file};
        m_ui.place = PLACE_HOME;
        importer.OnImportPage();
        EXPECT_EQ(prompt.Texts(), c.texts);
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
