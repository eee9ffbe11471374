// The page adder answers "which page has this file?" from an index that holds for one change
// count of the tree. These tests check that every way of changing the tree's pages or their file
// names changes that count, that the index then answers as walking the tree does (the same page,
// the same refusals with the same messages), and that adding a large web's pages no longer slows
// down with every page added.

#include <time.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "site/WebIndex.h"
#include "site/designer/PageAdder.h"
#include "site/designer/PageGenerator.h"
#include "site/designer/StyleApplier.h"
#include "tests/addpage/FakeAddPageUi.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/support/TestSupport.h"
#include "wizards/ResultsPageSettings.h"

namespace {

// What FindPage(0, name, -1) answered before it had an index: the first page in display order
// whose file is the name, without regard to case.
HSITEITEM WalkForFile(const CSiteTree& tree, const CString& htmlFile)
{
    for (HSITEITEM item = tree.GetRootItem(); item; item = tree.GetNextItemDepthFirst(item))
        if (item->GetPage() && item->GetPage()->GetHtmlFile().CompareNoCase(htmlFile) == 0) return item;
    return nullptr;
}

CString Html(const char* base)
{
    return CString(base) + ".html";
}

// The small designer web with an adder over it.
struct AdderWeb
{
    DesignerWeb web;
    FakeAddPageUi ui;
    ScriptedPageRequests requests;
    // What the last Add told.
    CUserResult told;
    std::unique_ptr<CPageGenerator> generator;
    std::unique_ptr<CStyleApplier> applier;
    std::unique_ptr<CPageAdder> adder;

    bool Make(const CString& folder)
    {
        // No page files: a name the tree lets go of can then be added again without a file in the way.
        if (!MakeDesignerWeb(folder, web, false)) return false;
        generator = std::make_unique<CPageGenerator>(*web.tree, web.web, web.install, "meadow");
        applier = std::make_unique<CStyleApplier>(*generator);
        adder = std::make_unique<CPageAdder>(*web.tree, *applier, ui, requests);
        adder->SetWebName("Acme");
        return true;
    }
    CSiteTree& Tree() { return *web.tree; }
    CWebIndexPage& Page(HSITEITEM item) { return *item->GetPage(); }
    // Adds a Blank Page named `base` below the home page, as the New Web Page dialog would.
    BOOL Add(const char* base)
    {
        ui.title = base;
        ui.baseName = base;
        Tree().SelectItem(Tree().GetRootItem());
        told = CUserResult();
        return adder->AddPage(PLACE_HOME, PAGE_BLANK, CString(), CString(), told);
    }
};

// A private temporary folder for each test's webs.
class SpeedPageNames : public TwTest
{
};

TEST_F(SpeedPageNames, TreeCountsEveryChangeOfItsPagesAndFileNames)
{
    struct Case
    {
        const char* name;
        std::function<void(AdderWeb&)> change;
        bool counted;
    };
    const Case cases[] = {
        {"page file set", [](AdderWeb& w) { w.Page(w.web.about).SetHtmlFile("other.html"); }, true},
        {"script file set", [](AdderWeb& w) { w.Page(w.web.about).SetCgiFile("other.quib"); }, true},
        {"data file set", [](AdderWeb& w) { w.Page(w.web.about).SetDataFile("other.dat"); }, true},
        {"mail template set", [](AdderWeb& w) { w.Page(w.web.about).SetEmailFile("other.txt"); }, true},
        {"readme set", [](AdderWeb& w) { w.Page(w.web.about).SetReadmeFile("other.txt"); }, true},
        {"stored fields copied in",
         [](AdderWeb& w) { w.Page(w.web.about).CopyStoredFields(*MakePage(PAGE_BLANK, "O", "other.html", 1)); }, true},
        {"page assigned whole", [](AdderWeb& w) { w.Page(w.web.about) = *MakePage(PAGE_BLANK, "O", "o.html", 1); },
         true},
        {"page moved into",
         [](AdderWeb& w) { w.Page(w.web.about) = std::move(*MakePage(PAGE_BLANK, "O", "o.html", 1)); }, true},
        {"page moved out of",
         [](AdderWeb& w) {
             CWebIndexPage taken(std::move(w.Page(w.web.about)));
             EXPECT_EQ(taken.GetHtmlFile(), "about.html");
         },
         true},
        {"pages swapped", [](AdderWeb& w) { std::swap(w.Page(w.web.about), w.Page(w.web.widgets)); }, true},
        {"search results registered", [](AdderWeb& w) { RegisterResultsPages(w.web.web, w.Page(w.web.products)); },
         true},
        {"item inserted",
         [](AdderWeb& w) { w.Tree().InsertItem("N", 0, MakePage(PAGE_BLANK, "N", "n.html", 1), w.web.about); }, true},
        {"item deleted", [](AdderWeb& w) { w.Tree().DeleteItem(w.web.widgets); }, true},
        {"page detached", [](AdderWeb& w) { w.Tree().DetachPage(w.web.about); }, true},
        {"all items deleted", [](AdderWeb& w) { w.Tree().DeleteAllItems(); }, true},
        {"page moved",
         [](AdderWeb& w) {
             CUserResult moverTold;
             CWebIndex mover(CString(), &w.Tree(), nullptr, FALSE, moverTold);
             mover.MovePages(w.web.widgets, w.web.about, FALSE);
         },
         true},
        {"index read again",
         [](AdderWeb& w) {
             ASSERT_TRUE(w.Tree().SaveIndex().ok());
             ASSERT_EQ(w.Tree().LoadIndex().outcome, IndexReadResult::Read);
         },
         true},
        // What leaves the pages and their files alone leaves the count alone, so that the
        // index outlives it.
        {"selection", [](AdderWeb& w) { w.Tree().SelectItem(w.web.widgets); }, false},
        {"folding", [](AdderWeb& w) { w.Tree().Expand(w.web.products); }, false},
        {"item text", [](AdderWeb& w) { w.Tree().SetItemText(w.web.about, "Renamed"); }, false},
        {"page title and state",
         [](AdderWeb& w) {
             w.Page(w.web.about).m_strTitle = "Renamed";
             w.Page(w.web.about).m_nDirty = 1;
         },
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdderWeb w;
        ASSERT_TRUE(w.Make(TempDir() + CString(std::to_string(n++).c_str()) + "/"));
        const auto before = w.Tree().GetChangeCount();
        c.change(w);
        EXPECT_EQ(w.Tree().GetChangeCount() != before, c.counted);
    }
}

TEST_F(SpeedPageNames, PagesOutsideTheTreeChangeNothingInIt)
{
    DesignerWeb web;
    ASSERT_TRUE(MakeDesignerWeb(TempDir(), web, false));
    CSiteTree& tree = *web.tree;

    CWebIndexPage copy = *web.about->GetPage();
    const auto start = tree.GetChangeCount();
    copy.SetHtmlFile("copy.html");
    EXPECT_EQ(tree.GetChangeCount(), start) << "a copy of a page is no page of the tree";

    std::unique_ptr<CWebIndexPage> detached = tree.DetachPage(web.products);
    const auto afterDetach = tree.GetChangeCount();
    detached->SetHtmlFile("detached.html");
    EXPECT_EQ(tree.GetChangeCount(), afterDetach) << "a page taken off its item is no page of the tree";

    HSITEITEM again = tree.InsertItem("Again", 0, std::move(detached), web.home);
    const auto afterInsert = tree.GetChangeCount();
    EXPECT_GT(afterInsert, afterDetach);
    again->GetPage()->SetCgiFile("again.quib");
    EXPECT_GT(tree.GetChangeCount(), afterInsert) << "a page put back tells its tree again";

    // A page that outlives its tree (taken off before the tree went) has nobody to tell.
    std::unique_ptr<CWebIndexPage> kept = tree.DetachPage(web.widgets);
    web.tree.reset();
    kept->SetHtmlFile("kept.html");
    CWebIndexPage other;
    *kept = other;
    EXPECT_EQ(kept->GetHtmlFile(), "");
}

TEST_F(SpeedPageNames, IndexAnswersAsTheWalkAfterEveryChange)
{
    struct Probe
    {
        const char* base;
        bool taken; // a page of the tree has this file after the change
    };
    struct Case
    {
        const char* name;
        std::function<void(AdderWeb&)> change;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"renamed by its setter",
         [](AdderWeb& w) { w.Page(w.web.about).SetHtmlFile("Clash.html"); },
         {{"clash", true}, {"about", false}}},
        // The walk finds the earlier of two pages with one file: the index must too.
        {"renamed to a later page's file",
         [](AdderWeb& w) { w.Page(w.web.about).SetHtmlFile("WIDGETS.html"); },
         {{"Widgets", true}, {"about", false}}},
        {"given another page's stored fields",
         [](AdderWeb& w) { w.Page(w.web.about).CopyStoredFields(*MakePage(PAGE_BLANK, "C", "copied.html", 1)); },
         {{"COPIED", true}, {"about", false}}},
        {"assigned another page whole",
         [](AdderWeb& w) { w.Page(w.web.about) = *MakePage(PAGE_BLANK, "A", "assigned.html", 1); },
         {{"assigned", true}, {"about", false}}},
        {"search results registered",
         [](AdderWeb& w) { ASSERT_TRUE(RegisterResultsPages(w.web.web, w.Page(w.web.products))); },
         {{"products", true}}},
        {"removed by the designer",
         [](AdderWeb& w) {
             w.requests.Script().Answer<CRemovePagesRequest>(RemovePages::Remove);
             w.Tree().SelectItem(w.web.about);
             CUserResult told;
             ASSERT_TRUE(w.adder->RemovePage(told));
         },
         {{"about", false}, {"products", true}}},
        {"deleted from the tree", [](AdderWeb& w) { w.Tree().DeleteItem(w.web.widgets); }, {{"widgets", false}}},
        {"moved below another page",
         [](AdderWeb& w) {
             CUserResult moverTold;
             CWebIndex mover(CString(), &w.Tree(), nullptr, FALSE, moverTold);
             mover.MovePages(w.web.widgets, w.web.about, FALSE);
         },
         {{"widgets", true}}},
        {"taken off its item", [](AdderWeb& w) { w.Tree().DetachPage(w.web.about); }, {{"about", false}}},
        {"inserted without the adder",
         [](AdderWeb& w) { w.Tree().InsertItem("G", 0, MakePage(PAGE_BLANK, "G", "guest.html", 1), w.web.about); },
         {{"guest", true}}},
        {"index read again",
         [](AdderWeb& w) {
             ASSERT_TRUE(w.Tree().SaveIndex().ok());
             ASSERT_EQ(w.Tree().LoadIndex().outcome, IndexReadResult::Read);
         },
         {{"about", true}, {"first", true}}},
        {"all pages removed and a home page put back",
         [](AdderWeb& w) {
             w.Tree().DeleteAllItems();
             w.Tree().InsertItem("H", 0, MakePage(PAGE_HOME, "H", "home.html", 0));
         },
         {{"home", true}, {"about", false}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdderWeb w;
        ASSERT_TRUE(w.Make(TempDir() + CString(std::to_string(n++).c_str()) + "/"));
        // Pages added through the adder make its index and keep it up to date.
        ASSERT_TRUE(w.Add("first"));
        ASSERT_TRUE(w.Add("second"));
        for (const char* base : {"home", "about", "products", "widgets", "first", "second", "none"})
            ASSERT_EQ(w.adder->FindPage(0, Html(base), -1), WalkForFile(w.Tree(), Html(base))) << base;

        c.change(w);
        if (testing::Test::HasFatalFailure()) return;

        for (const Probe& p : c.probes) {
            SCOPED_TRACE(p.base);
            const CString file = Html(p.base);
            HSITEITEM walked = WalkForFile(w.Tree(), file);
            EXPECT_EQ(walked != nullptr, p.taken);
            EXPECT_EQ(w.adder->FindPage(0, file, -1), walked);
            // Adding a page of that name is refused exactly when the walk finds one, and says so.
            std::vector<CString> texts;
            if (p.taken) texts = {file + " is already a page of this web.", "Adding page(s) to the web has failed!"};
            EXPECT_EQ(w.Add(p.base), p.taken ? FALSE : TRUE);
            EXPECT_EQ(w.told.Texts(), texts);
        }
    }
}

// Adding a page asks whether its file is a page of the tree already. Asked of the whole tree,
// the question costs more with every page, and the last thousand of ten thousand pages took
// many times as long as the first thousand. Counted in steps of walks through the tree: the last
// thousand pages take no more of them than the first (bench/regen times the adding).
TEST_F(SpeedPageNames, TheLastThousandPagesWalkTheTreeNoMoreThanTheFirst)
{
    AdderWeb w;
    ASSERT_TRUE(w.Make(TempDir()));
    CSiteTree& tree = w.Tree();
    HSITEITEM root = tree.GetRootItem();
    HSITEITEM section = root;
    constexpr int kPages = 10000;
    constexpr int kBlock = 1000;
    std::uint64_t first = 0, last = 0, start = 0;
    CUserResult told;
    // As a new web's pages are added: the web folder listed once, the new files synced together.
    CFolderListingScope listings;
    CSafeSaveBatch batch;
    for (int i = 1; i <= kPages; ++i) {
        if (i == 1 || i == kPages - kBlock + 1) start = tree.GetStepsWalked();
        // A section every 20 pages below the home page, the others below their section.
        const bool newSection = (i - 1) % 20 == 0;
        w.ui.title.Format("Page %d", i);
        w.ui.baseName.Format("page%d", i);
        tree.SelectItem(newSection ? root : section);
        ASSERT_TRUE(w.adder->AddPage(newSection ? PLACE_HOME : PLACE_CURRENT, PAGE_BLANK, CString(), CString(), told))
            << i;
        if (newSection) section = tree.GetSelectedItem();
        if (i == kBlock) first = tree.GetStepsWalked() - start;
        if (i == kPages) last = tree.GetStepsWalked() - start;
    }
    EXPECT_TRUE(told.notices.empty());
    // The same name is still refused at the end, and says so.
    w.ui.baseName = "PAGE5000";
    EXPECT_FALSE(w.adder->AddPage(PLACE_HOME, PAGE_BLANK, CString(), CString(), told));
    EXPECT_EQ(told.Texts(), (std::vector<CString>{"PAGE5000.html is already a page of this web.",
                                                  "Adding page(s) to the web has failed!"}));
    // A walk of the whole tree per page takes ten times the steps in the last block, and more.
    EXPECT_LE(last, 2 * first + kBlock) << "first " << first << " steps, last " << last << " steps";
}

} // namespace
