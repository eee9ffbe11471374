// Page packages: reading entries and copy blocks, adding the pages to the tree, the copy list,
// removing a package's files, moving pages, listing pages and the page kinds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "site/WebAssets.h"
#include "site/WebIndex.h"
#include "tests/siteindex/SiteIndexFiles.h"
#include "tests/siteindex/SiteTestUtil.h"
#include "tests/support/TestSupport.h"

namespace {

// Search stands at level 2 and Results at level 3, so Results becomes a child of Search when the
// package is added to a tree. The two entries differ on purpose: Search has neither DATA_FILE nor
// PAGE_DIRTY and shows the defaults, Results gives both. In the copy block the logo comes before
// MKDIR and orders.dbf after it, so only orders.dbf belongs to the db folder.
const char* const kSearchPackage = "BEGIN_PAGE: Search\n"
                                   "\tPAGE_TYPE: 1002\n"
                                   "\tPAGE_LEVEL: 2\n"
                                   "\tHTML_FILE: search.html\n"
                                   "\tCGI_FILE: search.quib\n"
                                   "\tMENU_ITEM: 1\n"
                                   "\tPAGE_DELETE: 1\n"
                                   "END_PAGE\n\n"
                                   "BEGIN_PAGE: Results\n"
                                   "\tPAGE_TYPE: 1012\n"
                                   "\tPAGE_LEVEL: 3\n"
                                   "\tHTML_FILE: results.html\n"
                                   "\tDATA_FILE: results.dat\n"
                                   "\tPAGE_DIRTY: 0\n"
                                   "END_PAGE\n\n"
                                   "BEGIN_COPY\n"
                                   "\tCOPYFILE=\"search_logo.gif\"\n"
                                   "\tMKDIR db\n"
                                   "\tCOPYFILE=\"orders.dbf\"\n"
                                   "END_COPY\n";

// Stands in for the window around the model: it records what the model asks of it, so that a test
// can check the calls and their order afterwards.
class Host : public CWebIndexHost
{
public:
    void EnableView(bool enable) override { enables.push_back(enable); }
    void SetItemToSelect(HSITEITEM item) override { toSelect = item; }
    std::vector<std::unique_ptr<CWebPageKind>>* GetPageKinds() override { return &kinds; }
    // The added pages are null; a test can only check how many there are, through the size of
    // m_arPages.
    void AddMainWindowPages(CWebPageKind& kind, int count) override
    {
        for (int i = 0; i < count; ++i)
            kind.m_arPages.push_back(nullptr);
    }
    std::vector<bool> enables;
    HSITEITEM toSelect = nullptr;
    // The page kinds belong to the host. GetPageKinds hands out the address of this vector, so the
    // model fills it in place and the test reads it here.
    std::vector<std::unique_ptr<CWebPageKind>> kinds;
};

// Each test starts with the tree Home(About(Team),Contact) in memory and an empty web folder.
// WritePackage puts a package beside that folder, and a CWebIndex made by the test works on both.
class SiteIndexPackage : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        CreateFolder(Web());
        m_tree = std::make_unique<CSiteTree>(Web());
        home = AddPage(*m_tree, nullptr, "Home", 1001, 1, "home.html");
        about = AddPage(*m_tree, home, "About", 1004, 2, "about.html");
        AddPage(*m_tree, about, "Team", 1004, 3, "team.html");
        // Contact has page number 2 while the other pages keep -1, so 2 is the highest number in
        // the tree and the next package loaded gets 3.
        AddPage(*m_tree, home, "Contact", 1004, 2, "contact.html", 2);
    }
    CString Web() { return TempDir() + "web/"; }
    // The closing slash matters: file names are appended directly, and the scan test compares this
    // text with the folder stored in a page kind.
    CString Package() { return TempDir() + "source/search_20/"; }
    // Writes the same five source files whatever the text names, then the package file itself with
    // CR LF line ends, and returns its path. The path is the same for each call, so a second call
    // in one test replaces the first package.
    CString WritePackage(const std::string& text)
    {
        WriteTempFile("source/search_20/search.html", "<html>search</html>");
        WriteTempFile("source/search_20/search.quib", "script");
        WriteTempFile("source/search_20/results.html", "<html>results</html>");
        WriteTempFile("source/search_20/search_logo.gif", "GIF89a");
        WriteTempFile("source/search_20/db/orders.dbf", "dbf bytes");
        return WriteTempFile("source/search_20/search_20.web", ToCrLf(text));
    }
    CSiteTree& Tree() { return *m_tree; }

    std::unique_ptr<CSiteTree> m_tree;
    // Handles of items in m_tree. They are good only as long as the item exists, so a test that
    // moves or deletes pages looks them up again by text.
    HSITEITEM home = nullptr;
    HSITEITEM about = nullptr;
};

// ReadIndex gives one entry per call and null at the end. The copy block stands after the last
// page, so the copy list is checked only when the reader has reached the end. A folder line
// appears in that list as "MKDIR:db", in its place among the files.
TEST_F(SiteIndexPackage, ReaderReturnsEntriesAndCollectsTheCopyList)
{
    const CString path = WritePackage(kSearchPackage);
    CUserResult modelTold;
    CWebIndex model(path, &Tree(), nullptr, FALSE, modelTold);
    CIndexLineSource in;
    ASSERT_TRUE(in.Open(path));
    auto first = model.ReadIndex(in);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_strTitle, "Search");
    EXPECT_EQ(first->m_nDirty, 1) << "a package entry without PAGE_DIRTY is dirty";
    // Reading alone gives no package number; the entry keeps -1 until Load adds it to a tree.
    EXPECT_EQ(first->m_nPageNumber, -1);
    auto second = model.ReadIndex(in);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_nDirty, 0);
    EXPECT_EQ(model.ReadIndex(in), nullptr);
    EXPECT_EQ(model.CopyList(), (std::vector<CString>{"search_logo.gif", "MKDIR:db", "orders.dbf"}));
}

TEST_F(SiteIndexPackage, ReaderErrors)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::vector<const char*> messages;
        // What remains in the copy list. Backslashes become slashes, so img\a.gif is kept as
        // img/a.gif, while a name leading out of the web is reported and left out.
        std::vector<CString> copyList;
    } cases[] = {
        {"COPYFILE without quotes and colon",
         "BEGIN_COPY\n\tCOPYFILE orders.dbf\nEND_COPY\n",
         {"No BEGIN_COPY was found before line 2"},
         {}},
        {"COPYFILE with a colon", "BEGIN_COPY\n\tCOPYFILE: orders.dbf\nEND_COPY\n", {}, {"orders.dbf"}},
        {"COPYFILE with backslashes", "BEGIN_COPY\n\tCOPYFILE=\"img\\a.gif\"\nEND_COPY\n", {}, {"img/a.gif"}},
        {"COPYFILE leaving the web",
         "BEGIN_COPY\n\tCOPYFILE=\"..\\..\\secret.txt\"\n\tCOPYFILE=\"/etc/passwd\"\nEND_COPY\n",
         {"Syntax error in file webindex.web at line 2", "Syntax error in file webindex.web at line 3"},
         {}},
        {"copy lines outside a block",
         "\tCOPYFILE=\"a.gif\"\n\tMKDIR db\nEND_COPY\n",
         {"No BEGIN_COPY was found before line 1", "No BEGIN_COPY was found before line 2",
          "No BEGIN_COPY was found before line 3"},
         {}},
        {"MKDIR without folder",
         "BEGIN_COPY\n\tMKDIR\nBEGIN_COPY\nEND_COPY\n",
         {"No BEGIN_COPY was found before line 2", "No END_COPY was found before line 3"},
         {}},
        {"select page", "SELECT_PAGE: 1\n", {"Syntax error in file webindex.web at line 1"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CString path = WriteTempFile("pkg.web", c.text);
        CUserResult told;
        CWebIndex model(path, &Tree(), nullptr, FALSE, told);
        CIndexLineSource in;
        ASSERT_TRUE(in.Open(path));
        // The entries themselves are of no interest here; the loop runs for the messages and the
        // copy list it leaves behind.
        while (model.ReadIndex(in)) {}
        std::vector<std::string> texts;
        for (const CString& t : told.Texts())
            texts.push_back(t.str());
        EXPECT_EQ(texts, std::vector<std::string>(c.messages.begin(), c.messages.end()));
        EXPECT_EQ(model.CopyList(), c.copyList);
    }
}

// The fourth constructor argument is TRUE, so the selected item decides the place. Home is at
// level 1 and Search at level 2, so Search becomes the last child of Home and Results goes below
// Search.
TEST_F(SiteIndexPackage, LoadPlacesPagesUnderTheHomePage)
{
    const CString path = WritePackage(kSearchPackage);
    Tree().SelectItem(home);
    Host host;
    CUserResult modelTold;
    CWebIndex model(path, &Tree(), &host, TRUE, modelTold);
    // The result matches the page number of both new pages checked below, one above the 2 of
    // Contact. It is not a count, as the package has only two pages.
    EXPECT_EQ(model.Load(TRUE), 3);
    EXPECT_EQ(TreeShape(Tree()), "Home(About(Team),Contact,Search(Results))");

    HSITEITEM search = FindByText(Tree(), "Search");
    // The new page is announced to the host and selected in the tree as well, and both must name
    // the same item.
    EXPECT_EQ(host.toSelect, search);
    EXPECT_EQ(Tree().GetSelectedItem(), search);
    const CWebIndexPage* page = Tree().GetItemData(search);
    EXPECT_EQ(page->m_nPageNumber, 3);
    EXPECT_EQ(page->m_nDirty, 1);
    EXPECT_EQ(page->GetDataFile(), "search.dat") << "no DATA_FILE: the page file's name + .dat";
    // The pages of one package share one number, so Results has 3 as Search does and not 4.
    EXPECT_EQ(Tree().GetItemData(FindByText(Tree(), "Results"))->m_nPageNumber, 3);

    // Page files, then the copy list: the db file comes from the package's db folder.
    EXPECT_EQ(ReadBytes(Web() + "search.html"), "<html>search</html>");
    EXPECT_EQ(ReadBytes(Web() + "search.quib"), "script");
    EXPECT_EQ(ReadBytes(Web() + "search_logo.gif"), "GIF89a");
    EXPECT_EQ(ReadBytes(Web() + "db/orders.dbf"), "dbf bytes");
    // MKDIR holds for the COPYFILE lines after it, on the source and on the target side:
    // orders.dbf goes from db/ to db/, while the logo named before it goes to the top of the web.
    EXPECT_FALSE(FileExists(Web() + "orders.dbf"));

    CUserResult assetsTold;
    CWebAssets assets(assetsTold);
    ASSERT_TRUE(assets.Read(WebAssetsPath(Web())));
    // Assets are found by the bare file name, without the db folder. Only the two files of the
    // copy list are counted; search.html, search.quib and results.html belong to pages and are not
    // among them.
    ASSERT_NE(assets.Find("orders.dbf"), nullptr);
    EXPECT_EQ(assets.Find("orders.dbf")->m_nCount, 1);
    EXPECT_EQ(assets.Find("search_logo.gif")->m_nCount, 1);
    EXPECT_EQ(assets.Assets().size(), 2u);
}

// About is selected and stands at level 2 like Search, so Search cannot go below it and lands
// right after it, before Contact. The children of About stay where they are.
TEST_F(SiteIndexPackage, LoadAfterADeeperPageLandsAsItsSibling)
{
    const CString path = WritePackage(kSearchPackage);
    Tree().SelectItem(about);
    CUserResult modelTold;
    CWebIndex model(path, &Tree(), nullptr, TRUE, modelTold);
    EXPECT_EQ(model.Load(FALSE), 3);
    EXPECT_EQ(TreeShape(Tree()), "Home(About(Team),Search(Results),Contact)");
    // Without copying no file arrives, but the assets are still counted.
    EXPECT_FALSE(FileExists(Web() + "search.html"));
    CUserResult assetsTold;
    CWebAssets assets(assetsTold);
    assets.Read(WebAssetsPath(Web()));
    EXPECT_NE(assets.Find("orders.dbf"), nullptr);
}

// With FALSE as fourth argument the selection does not count. About is selected here, which would
// give the shape of the test above, yet Search becomes the last child of the first item, Home.
TEST_F(SiteIndexPackage, LoadWithoutSelectionUsesTheFirstItem)
{
    const CString path = WritePackage(kSearchPackage);
    Tree().SelectItem(about);
    CUserResult modelTold;
    CWebIndex model(path, &Tree(), nullptr, FALSE, modelTold);
    model.Load(FALSE);
    EXPECT_EQ(TreeShape(Tree()), "Home(About(Team),Contact,Search(Results))");
    CUserResult quiet;
    // A missing package file gives -1 and no message, so the caller has to look at the result to
    // notice it.
    EXPECT_EQ(CWebIndex(TempDir() + "missing.web", &Tree(), nullptr, FALSE, quiet).Load(TRUE), -1);
    EXPECT_TRUE(quiet.notices.empty());
}

// Orders has the wizard page type 2010 and goes below Admin, after the page Old, although Home is
// selected. Order Detail at level 3 follows it as its child.
TEST_F(SiteIndexPackage, WizardPagesFollowTheAdminPages)
{
    HSITEITEM admin = AddPage(Tree(), nullptr, "Admin", 2012, 1, "admin.html");
    AddPage(Tree(), admin, "Old", 2010, 2);
    const CString path = WritePackage("BEGIN_PAGE: Orders\n\tPAGE_TYPE: 2010\n\tPAGE_LEVEL: 2\n"
                                      "\tHTML_FILE: orders.html\nEND_PAGE\n"
                                      "BEGIN_PAGE: Order Detail\n\tPAGE_TYPE: 2015\n\tPAGE_LEVEL: 3\nEND_PAGE\n");
    Tree().SelectItem(home);
    CUserResult modelTold;
    CWebIndex model(path, &Tree(), nullptr, TRUE, modelTold);
    model.Load(FALSE);
    EXPECT_EQ(TreeShape(Tree()), "Home(About(Team),Contact),Admin(Old,Orders(Order Detail))");
    // This check has to come before the next one, because WritePackage writes the search package
    // to the same path and replaces the wizard package. ContainsWizardPages reads the path it is
    // given, and a missing file counts as no wizard pages.
    EXPECT_TRUE(model.ContainsWizardPages(path));
    EXPECT_FALSE(model.ContainsWizardPages(WritePackage(kSearchPackage)));
    EXPECT_FALSE(model.ContainsWizardPages(TempDir() + "missing.web"));
}

TEST_F(SiteIndexPackage, PackageNamesLeavingTheWebAreNotCopied)
{
    // Seen from source/search_20/, the name ../../secret.html leads to this file. It has to exist,
    // or the test could pass merely because there was nothing to copy.
    WriteTempFile("secret.html", "secret");
    const CString path = WritePackage("BEGIN_PAGE: Evil\n\tPAGE_TYPE: 1004\n\tPAGE_LEVEL: 2\n"
                                      "\tHTML_FILE: ../../secret.html\n\tCGI_FILE: ok.quib\nEND_PAGE\n");
    WriteTempFile("source/search_20/ok.quib", "fine");
    Tree().SelectItem(home);
    CUserResult told;
    CWebIndex model(path, &Tree(), nullptr, TRUE, told);
    model.Load(TRUE);
    // HTML_FILE is the fourth line of the package. Only the name is refused: the page is still
    // added, with an empty page file, and its script is still copied.
    EXPECT_EQ(told.Texts(), std::vector<CString>{"Syntax error in file webindex.web at line 4"});
    EXPECT_EQ(Tree().GetItemData(FindByText(Tree(), "Evil"))->GetHtmlFile(), "");
    EXPECT_EQ(ReadBytes(Web() + "ok.quib"), "fine");
    EXPECT_EQ(ReadBytes(TempDir() + "secret.html"), "secret");
}

TEST_F(SiteIndexPackage, RemovePackageFilesAsksForEachFile)
{
    const CString path = WritePackage(kSearchPackage);
    Tree().SelectItem(home);
    CUserResult quiet;
    // The package has to be loaded with copying first, so that the files are in the web and each
    // asset is counted once before the removal starts.
    CWebIndex(path, &Tree(), nullptr, TRUE, quiet).Load(TRUE);
    EXPECT_TRUE(quiet.notices.empty());

    {
        // Keep for the logo; Delete removes the table and releases it.
        ScriptedRequests requests;
        // The answers are used up in the order of the copy list: the first is for search_logo.gif,
        // the second for orders.dbf.
        requests.Answer<CKeepPackageFileRequest>(PackageFile::Keep)
            .Answer<CKeepPackageFileRequest>(PackageFile::Delete);
        // What the caller had told so far goes with the first question, once.
        CUserResult told;
        told.Tell("Told first.");
        CUserResult quiet;
        CWebIndex(path, &Tree(), nullptr, FALSE, quiet).RemovePackageFiles(requests, told);
        EXPECT_TRUE(quiet.notices.empty());
        // The notice moved into the first request, so the caller's result is empty afterwards and
        // the text cannot be shown twice.
        EXPECT_TRUE(told.notices.empty());
        ASSERT_EQ(requests.Count(), 2u);
        const CKeepPackageFileRequest* logo = requests.Made<CKeepPackageFileRequest>(0);
        const CKeepPackageFileRequest* table = requests.Made<CKeepPackageFileRequest>(1);
        ASSERT_TRUE(logo && table);
        EXPECT_EQ(logo->file, "search_logo.gif");
        ASSERT_EQ(logo->toldBefore.size(), 1u);
        EXPECT_EQ(logo->toldBefore[0].Text(), "Told first.");
        EXPECT_EQ(table->file, "orders.dbf");
        EXPECT_TRUE(table->toldBefore.empty());
    }
    EXPECT_TRUE(FileExists(Web() + "search_logo.gif"));
    EXPECT_FALSE(FileExists(Web() + "db/orders.dbf"));
    CUserResult assetsTold;
    CWebAssets assets(assetsTold);
    assets.Read(WebAssetsPath(Web()));
    // Keep leaves the count at 1. Delete takes it down to 0 and marks the asset as orphaned, but
    // its entry stays in the list, so Find still returns it.
    EXPECT_EQ(assets.Find("search_logo.gif")->m_nCount, 1);
    EXPECT_FALSE(assets.Find("search_logo.gif")->m_bOrphaned);
    EXPECT_EQ(assets.Find("orders.dbf")->m_nCount, 0);
    EXPECT_TRUE(assets.Find("orders.dbf")->m_bOrphaned);
}

TEST_F(SiteIndexPackage, RemoveWithTheDeleteOptionDoesNotAsk)
{
    const CString path = WritePackage(kSearchPackage);
    CUserResult quiet;
    CWebIndex(path, &Tree(), nullptr, FALSE, quiet).Load(TRUE);
    EXPECT_TRUE(quiet.notices.empty());
    CUserResult nothingTold;
    ScriptedRequests nothingAsked; // a decision put to it fails the test
    CUserResult told;
    CWebIndex model(path, &Tree(), nullptr, FALSE, nothingTold);
    // The option is recognised as the second entry of a comma list and with blanks around it.
    model.SetOptionText("x, DELETE ");
    model.RemovePackageFiles(nothingAsked, told);
    EXPECT_FALSE(FileExists(Web() + "search_logo.gif"));
    EXPECT_FALSE(FileExists(Web() + "db/orders.dbf"));
    // nothing to do, nothing asked
    CWebIndex(TempDir() + "missing.web", &Tree(), nullptr, FALSE, nothingTold).RemovePackageFiles(nothingAsked, told);
    // The count covers both removals, the one with the option and the one whose package file is
    // missing.
    EXPECT_EQ(nothingAsked.Count(), 0u);
    EXPECT_TRUE(nothingTold.notices.empty());
    EXPECT_TRUE(told.notices.empty());
}

TEST_F(SiteIndexPackage, MovePages)
{
    HSITEITEM contact = FindByText(Tree(), "Contact");
    HSITEITEM team = FindByText(Tree(), "Team");
    Host host;
    CUserResult modelTold;
    // Moving pages needs no package file, so the path is empty.
    CWebIndex model(CString(), &Tree(), &host, FALSE, modelTold);

    model.MovePages(about, home); // already its parent
    EXPECT_EQ(TreeShape(Tree()), "Home(About(Team),Contact)");
    // A move that changes nothing must not switch the view off and on.
    EXPECT_TRUE(host.enables.empty());
    // Team lies below About, so this move would hang About under its own child; the tree has to
    // stay as it is.
    model.MovePages(about, team); // below itself
    EXPECT_EQ(TreeShape(Tree()), "Home(About(Team),Contact)");

    model.MovePages(about, contact);
    EXPECT_EQ(TreeShape(Tree()), "Home(Contact(About(Team)))");
    // About is looked up again instead of using the handle from SetUp, so the test holds whether
    // or not a move makes a new item.
    HSITEITEM moved = FindByText(Tree(), "About");
    EXPECT_EQ(host.toSelect, moved);
    EXPECT_EQ(Tree().GetSelectedItem(), moved);
    // Exactly one pair, off and then on, for three calls of MovePages: this also shows that the
    // refused move below itself left the view alone.
    EXPECT_EQ(host.enables, (std::vector<bool>{false, true}));
    EXPECT_EQ(Tree().GetItemData(moved)->GetHtmlFile(), "about.html");
    EXPECT_EQ(Tree().GetItemData(FindByText(Tree(), "Team"))->GetHtmlFile(), "team.html");

    // The move takes About from level 2 to 3 and Team from 3 to 4. Saving and reading into a
    // second tree shows that the file holds the new levels, not only the tree in memory.
    ASSERT_TRUE(Tree().SaveIndex().ok());
    CSiteTree again(Web());
    again.LoadIndex();
    EXPECT_EQ(TreeShape(again), "Home(Contact(About(Team)))");
}

// Contact goes behind Team as the last child of About and keeps number 2, since a move does not
// make it part of another package.
TEST_F(SiteIndexPackage, MovedPagesKeepTheirPackageNumber)
{
    HSITEITEM contact = FindByText(Tree(), "Contact");
    CUserResult modelTold;
    CWebIndex model(CString(), &Tree(), nullptr, FALSE, modelTold);
    model.MovePages(contact, about);
    EXPECT_EQ(TreeShape(Tree()), "Home(About(Team,Contact))");
    EXPECT_EQ(Tree().GetItemData(FindByText(Tree(), "Contact"))->m_nPageNumber, 2);
}

TEST_F(SiteIndexPackage, ListPagesAndScanWebFolders)
{
    ASSERT_TRUE(Tree().SaveIndex().ok());
    std::vector<CString> titles, files;
    CUserResult quiet;
    CWebIndex(CString(), &Tree(), nullptr, FALSE, quiet).ListPages(titles, files);
    EXPECT_TRUE(quiet.notices.empty());
    // Titles come depth first, so Team stands before Contact. Both lists run in step: the same
    // index names the same page in each.
    EXPECT_EQ(titles, (std::vector<CString>{"Home", "About", "Team", "Contact"}));
    EXPECT_EQ(files, (std::vector<CString>{"home.html", "about.html", "team.html", "contact.html"}));

    WritePackage(kSearchPackage);
    WriteTempFile("source/store_20/store_20.web", "BEGIN_PAGE: Online Store\n\tPAGE_TYPE: 2003\nEND_PAGE\n");
    WriteTempFile("source/empty_20/empty_20.web", "");
    WriteTempFile("source/other/other.web", "BEGIN_PAGE: Other\n\tPAGE_TYPE: 1\nEND_PAGE\n");
    Host host;
    CUserResult scanned;
    CWebIndex(CString(), &Tree(), &host, FALSE, scanned).ScanWebFolders(TempDir() + "source");
    EXPECT_TRUE(scanned.notices.empty());
    // Four package files lie below source, but the empty one and the one in source/other add no
    // kind. The size is asserted first because the checks below go by index, search_20 before
    // store_20.
    ASSERT_EQ(host.kinds.size(), 2u);
    // A kind takes type and title from the first page of its package, so Results does not show up.
    EXPECT_EQ(host.kinds[0]->m_nPageType, 1002);
    EXPECT_EQ(host.kinds[0]->m_strTitle, "Search");
    EXPECT_EQ(host.kinds[0]->m_strPackageFile, Package() + "search_20.web");
    EXPECT_EQ(host.kinds[0]->m_strPackageFolder, Package());
    EXPECT_TRUE(host.kinds[0]->m_arPages.empty());
    EXPECT_EQ(host.kinds[1]->m_nPageType, 2003);
    EXPECT_EQ(host.kinds[1]->m_arPages.size(), 1u);
}

// Removing a package puts, file by file, whether to keep the file as a decision of its own, and
// each answer decides that file alone; nothing reaches a box.
class StructureQuietWebIndex : public SiteIndexPackage
{
};

// Goes through all four pairs of answers. Each round loads the package, removes its files with the
// scripted answers and compares the web folder and the asset list with them.
TEST_F(StructureQuietWebIndex, EachKeepAnswerTakesItsPath)
{
    struct Case
    {
        PackageFile logo, table; // the answers for "search_logo.gif" and "orders.dbf"
        bool logoKept, tableKept;
    } cases[] = {
        {PackageFile::Keep, PackageFile::Keep, true, true},
        {PackageFile::Keep, PackageFile::Delete, true, false},
        {PackageFile::Delete, PackageFile::Keep, false, true},
        {PackageFile::Delete, PackageFile::Delete, false, false},
    };
    const CString path = WritePackage(kSearchPackage);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.logo)) + "/" + std::to_string(static_cast<int>(c.table)));
        // Files kept in the round before would still be there, so they go first, together with the
        // asset list, whose counts and orphan marks would otherwise carry over.
        RemoveFile(Web() + "search_logo.gif");
        RemoveFile(Web() + "db/orders.dbf");
        RemoveFile(WebAssetsPath(Web()));
        {
            CUserResult nothingToSay;
            // Loading can leave the new page selected, and the end of each round deletes that
            // page, so Home is selected again before the place is worked out from the selection.
            Tree().SelectItem(home);
            CWebIndex(path, &Tree(), nullptr, TRUE, nothingToSay).Load(TRUE);
            EXPECT_TRUE(nothingToSay.notices.empty());
        }
        // Shows that the files really arrived; otherwise a later check for a deleted file would
        // pass without any removal.
        ASSERT_TRUE(FileExists(Web() + "search_logo.gif"));
        ASSERT_TRUE(FileExists(Web() + "db/orders.dbf"));
        CUserResult nothingTold;
        ScriptedRequests requests;
        requests.Answer<CKeepPackageFileRequest>(c.logo).Answer<CKeepPackageFileRequest>(c.table);
        CUserResult told;
        CWebIndex(path, &Tree(), nullptr, FALSE, nothingTold).RemovePackageFiles(requests, told);
        EXPECT_TRUE(told.notices.empty());
        ASSERT_EQ(requests.Count(), 2u);
        EXPECT_EQ(requests.Made<CKeepPackageFileRequest>(0)->file, "search_logo.gif");
        EXPECT_EQ(requests.Made<CKeepPackageFileRequest>(1)->file, "orders.dbf");
        EXPECT_EQ(FileExists(Web() + "search_logo.gif"), c.logoKept);
        EXPECT_EQ(FileExists(Web() + "db/orders.dbf"), c.tableKept);
        CUserResult assetsTold;
        CWebAssets assets(assetsTold);
        assets.Read(WebAssetsPath(Web()));
        ASSERT_NE(assets.Find("search_logo.gif"), nullptr);
        ASSERT_NE(assets.Find("orders.dbf"), nullptr);
        // An asset is orphaned exactly when its file was deleted. The comparison with FALSE turns
        // the flag into a bool for the check.
        EXPECT_EQ(assets.Find("search_logo.gif")->m_bOrphaned != FALSE, !c.logoKept);
        EXPECT_EQ(assets.Find("orders.dbf")->m_bOrphaned != FALSE, !c.tableKept);
        // The pages the package brought go again for the next round.
        while (HSITEITEM added = Tree().FindPageOfType(1002))
            Tree().DeleteItem(added);
    }
}

} // namespace
