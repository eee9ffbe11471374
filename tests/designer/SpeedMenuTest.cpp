// A run keeps each top menu once, as written, and every other page of the run with the same menu
// takes that text: the pages and images must be byte for byte those of building every page on
// its own, whatever the menu depends on, and a change between runs must show in the next run.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/CopyFile.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "site/WebIndexPage.h"
#include "site/designer/MenuBlockCache.h"
#include "site/designer/PageGenerator.h"
#include "site/designer/StyleApplier.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/support/TestSupport.h"

namespace {

// home > about (image entry) > team, history
//      > products (text entry) > widgets
//      > services (image entry) > repairs, rentals
struct SpeedWeb : DesignerWeb
{
    HSITEITEM team = nullptr;
    HSITEITEM history = nullptr;
    HSITEITEM services = nullptr;
    HSITEITEM repairs = nullptr;
    HSITEITEM rentals = nullptr;
};

// A page as the style's page lays it out: the menus, then the body.
const char* const kMenuFirst = "<html><head><title>t</title></head><body>\n"
                               "<img src=\"meadow_banner.gif\" alt=\"x\">\n"
                               "<!-- MIRVAN: MENU BEGIN -->\n<!-- MIRVAN: MENU END -->\n"
                               "<!-- MIRVAN: SUBMENU BEGIN -->\n<!-- MIRVAN: SUBMENU END -->\n"
                               "<!-- tagname=\"BODY\" -->\n<p>Text</p>\n</body></html>\n";
// The body first: links the page would add to its body may already be in its menu.
const char* const kBodyFirst = "<html><head><title>t</title></head><body>\n"
                               "<img src=\"meadow_banner.gif\" alt=\"x\">\n"
                               "<!-- tagname=\"BODY\" -->\n<p>Text</p>\n"
                               "<!-- MIRVAN: MENU BEGIN -->\n<!-- MIRVAN: MENU END -->\n"
                               "<!-- MIRVAN: SUBMENU BEGIN -->\n<!-- MIRVAN: SUBMENU END -->\n</body></html>\n";
// The menus inside preformatted text, where blanks are written otherwise.
const char* const kPreformatted = "<html><head><title>t</title></head><body>\n<pre>\n"
                                  "<!-- MIRVAN: MENU BEGIN -->\n<!-- MIRVAN: MENU END -->\n"
                                  "<!-- MIRVAN: SUBMENU BEGIN -->\n<!-- MIRVAN: SUBMENU END -->\n</pre>\n"
                                  "<!-- tagname=\"BODY\" -->\n<p>Text</p>\n</body></html>\n";

std::vector<HSITEITEM> Pages(const CSiteTree& tree)
{
    std::vector<HSITEITEM> pages;
    for (HSITEITEM i = tree.GetRootItem(); i; i = tree.GetNextItemDepthFirst(i))
        if (i->GetPage() && !i->GetPage()->GetHtmlFile().IsEmpty()) pages.push_back(i);
    return pages;
}

void WritePages(SpeedWeb& web, const char* text)
{
    for (HSITEITEM item : Pages(*web.tree))
        ASSERT_TRUE(WriteWholeFile(web.web + item->GetPage()->GetHtmlFile(), ToCrLf(text)));
}

HSITEITEM AddPage(SpeedWeb& web, HSITEITEM parent, const char* title, const char* file, int menuItem)
{
    auto page = MakePage(PAGE_BLANK, title, file, menuItem);
    HSITEITEM item = web.tree->InsertItem(title, 0, std::move(page), parent, SITE_LAST);
    EXPECT_TRUE(WriteWholeFile(web.web + file, ToCrLf(kMenuFirst)));
    return item;
}

void MakeSpeedWeb(const CString& folder, SpeedWeb& web)
{
    ASSERT_TRUE(CreateFolder(folder));
    ASSERT_TRUE(MakeDesignerWeb(folder, web, false));
    web.team = AddPage(web, web.about, "Team", "team.html", 1);
    web.history = AddPage(web, web.about, "History", "history.html", 1);
    web.services = AddPage(web, web.home, "Services", "services.html", 1);
    web.repairs = AddPage(web, web.services, "Repairs", "repairs.html", 1);
    web.rentals = AddPage(web, web.services, "Rentals", "rentals.html", 1);
    WritePages(web, kMenuFirst);
}

// Every file of the web folder with its bytes, by name.
std::vector<std::pair<std::string, std::string>> Snapshot(const CString& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const CString& name : ListFolder(folder, "*", ListKind::Files))
        files.emplace_back(name.str(), FileBytes(folder + name));
    return files;
}

void ExpectSameFiles(const CString& expectedFolder, const CString& actualFolder)
{
    const auto expected = Snapshot(expectedFolder);
    const auto actual = Snapshot(actualFolder);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].first, expected[i].first);
        EXPECT_TRUE(actual[i].second == expected[i].second) << "differs: " << expected[i].first;
    }
}

// Keeps what the pages tell about the web's files (the web folder written as "WEB/"). The
// graphics step's notices about drawing are told once per run in a run and on every page outside
// one: they are not kept.
class Notices
{
public:
    explicit Notices(const CString& web) : m_web(web.str()) {}
    void Keep(const CUserResult& page)
    {
        for (const CString& told : page.Texts()) {
            std::string text = told.str();
            if (const size_t at = text.find(m_web); at != std::string::npos)
                texts.push_back(text.replace(at, m_web.size(), "WEB/"));
        }
    }
    std::vector<std::string> texts;

private:
    std::string m_web;
};

// Every page on its own, as outside a run: no menu is kept.
// What the pages tell goes to `notices` when given.
void BuildAlone(SpeedWeb& web, BOOL force, Notices* notices = nullptr)
{
    CPageGenerator generator(*web.tree, web.web, web.install, "meadow");
    CStyleApplier(generator).ReadImageSpacing();
    for (HSITEITEM item : Pages(*web.tree)) {
        const CResult<GenerateResult> built =
            generator.GeneratePage(item, web.web + item->GetPage()->GetHtmlFile(), force);
        if (notices) notices->Keep(built);
        ASSERT_EQ(built.code(), GenerateResult::Saved);
    }
}

// Every page in one run of `generator`; the number of menus the run took from those it kept
// (and in `entryUses`, of entries a section's menu took from other sections' menus).
int BuildInRun(CPageGenerator& generator, SpeedWeb& web, BOOL force, int* entryUses = nullptr,
               Notices* notices = nullptr)
{
    CStyleApplier(generator).ReadImageSpacing();
    generator.BeginRun();
    for (HSITEITEM item : Pages(*web.tree)) {
        const CResult<GenerateResult> built =
            generator.GeneratePage(item, web.web + item->GetPage()->GetHtmlFile(), force);
        if (notices) notices->Keep(built);
        EXPECT_EQ(built.code(), GenerateResult::Saved);
    }
    const int uses = generator.GetMenuBlocks() ? generator.GetMenuBlocks()->Uses() : -1;
    if (entryUses) *entryUses = generator.GetMenuBlocks() ? generator.GetMenuBlocks()->EntryUses() : -1;
    generator.EndRun();
    return uses;
}

struct MenuCase
{
    const char* name;
    void (*change)(SpeedWeb&); // made to both webs before they are built
    // Made to both webs after a first build, before the compared builds; none: no first build.
    void (*between)(SpeedWeb&);
    bool kept; // the run takes menus from those it kept
};

const MenuCase kMenuCases[] = {
    // Pages of different sections, the home page, section pages and their children.
    {"sections", [](SpeedWeb&) {}, nullptr, true},
    {"custom images",
     [](SpeedWeb& w) {
         // The user's own images, of another size than the style's.
         for (const char* name : {"services_menu.gif", "about_menuon.gif"})
             ASSERT_TRUE(CopyFileKeepStatus(w.web + "default_banner.gif", w.web + name, FALSE).ok());
     },
     nullptr, true},
    {"text entries",
     [](SpeedWeb& w) {
         w.about->GetPage()->m_nMenuItem = 2;
         w.services->GetPage()->m_nMenuItem = 2;
     },
     nullptr, true},
    {"one page stacks its menu", [](SpeedWeb& w) { w.team->GetPage()->m_bVerticalMenu = TRUE; }, nullptr, true},
    {"the menu's owner stacks it", [](SpeedWeb& w) { w.home->GetPage()->m_bVerticalMenu = TRUE; }, nullptr, true},
    {"entries switched off",
     [](SpeedWeb& w) {
         w.services->GetPage()->m_nMenuItem = 0;
         w.repairs->GetPage()->m_nMenuItem = 0;
     },
     nullptr, true},
    {"a page without its menu", [](SpeedWeb& w) { w.rentals->GetPage()->m_bDisableMenu = TRUE; }, nullptr, true},
    {"preformatted menus",
     [](SpeedWeb& w) {
         WritePages(w, kPreformatted);
         // Runs of blanks are written as they are only in preformatted text.
         w.products->GetPage()->m_strMenuText = "Products  and  more";
     },
     nullptr, false},
    {"a default image missing", [](SpeedWeb& w) { ASSERT_TRUE(RemoveFile(w.web + "default_menuon.gif")); }, nullptr,
     false},
    {"body links already in the menu",
     [](SpeedWeb& w) {
         WritePages(w, kBodyFirst);
         // A link entry below history whose address the menu shows: its body link is not added.
         auto link = MakePage(PAGE_WIZARD_LINK, "See Services", "", 1);
         link->m_strLinkPage = "services.html";
         link->m_bBodyLink = TRUE;
         w.tree->InsertItem("See Services", 0, std::move(link), w.history, SITE_LAST);
         w.team->GetPage()->m_bBodyLink = TRUE;
     },
     nullptr, true},
    {"images drawn by a later page", [](SpeedWeb&) {},
     [](SpeedWeb& w) {
         // The menu images are there but not drawn; the first pages of about's section draw no
         // graphics, history does (its own image is missing) and so draws the menu's too.
         for (const char* name : {"about_menuon.gif", "services_menu.gif", "home_menu.gif"})
             ASSERT_TRUE(CopyFileKeepStatus(w.web + "default_menu.gif", w.web + name, FALSE).ok());
         ASSERT_TRUE(RemoveFile(w.web + "history_submenuon.gif"));
     },
     true},
};

class SpeedMenuTest : public TwTest
{
};

TEST_F(SpeedMenuTest, SpeedKeptMenusGiveTheBytesOfMenusBuiltPageByPage)
{
    for (const MenuCase& c : kMenuCases) {
        SCOPED_TRACE(c.name);
        SpeedWeb alone, inRun;
        MakeSpeedWeb(TempDir() + c.name + "/alone/", alone);
        MakeSpeedWeb(TempDir() + c.name + "/run/", inRun);
        c.change(alone);
        c.change(inRun);
        if (c.between) {
            BuildAlone(alone, FALSE);
            BuildAlone(inRun, FALSE);
            c.between(alone);
            c.between(inRun);
        }
        // A build, then a forced one that draws every image again.
        for (BOOL force : {FALSE, TRUE}) {
            Notices aloneNotices(alone.web), runNotices(inRun.web);
            BuildAlone(alone, force, &aloneNotices);
            CPageGenerator generator(*inRun.tree, inRun.web, inRun.install, "meadow");
            int entryUses = 0;
            const int uses = BuildInRun(generator, inRun, force, &entryUses, &runNotices);
            EXPECT_EQ(uses > 0, c.kept) << "force " << force;
            // Each build draws the menus' images: a section's menu takes the other sections'
            // entries as an earlier menu wrote them.
            EXPECT_EQ(entryUses > 0, c.kept) << "force " << force;
            ExpectSameFiles(alone.web, inRun.web);
            // The same notices, as often: a menu that fails to make an image is not kept.
            EXPECT_EQ(runNotices.texts, aloneNotices.texts);
        }
    }
}

TEST_F(SpeedMenuTest, SpeedMenusKeptInOneRunAreBuiltAgainInTheNext)
{
    SpeedWeb alone, inRun;
    MakeSpeedWeb(TempDir() + "alone/", alone);
    MakeSpeedWeb(TempDir() + "run/", inRun);
    // One generator for both runs, as the designer keeps one.
    CPageGenerator generator(*inRun.tree, inRun.web, inRun.install, "meadow");
    BuildAlone(alone, FALSE);
    EXPECT_GT(BuildInRun(generator, inRun, FALSE), 0);
    ExpectSameFiles(alone.web, inRun.web);
    // Between the runs: a page added to the menu, an entry switched off, a text entry turned
    // into an image entry; the tree's pages stay the same objects.
    for (SpeedWeb* web : {&alone, &inRun}) {
        AddPage(*web, web->home, "News", "news.html", 1);
        web->services->GetPage()->m_nMenuItem = 0;
        web->products->GetPage()->m_nMenuItem = 1;
    }
    BuildAlone(alone, FALSE);
    EXPECT_GT(BuildInRun(generator, inRun, FALSE), 0);
    ExpectSameFiles(alone.web, inRun.web);
    EXPECT_EQ(generator.GetMenuBlocks(), nullptr);
}

TEST_F(SpeedMenuTest, SpeedPagesBuiltSideBySideShareTheirSectionsMenus)
{
    SpeedWeb alone, parallel;
    MakeSpeedWeb(TempDir() + "alone/", alone);
    MakeSpeedWeb(TempDir() + "parallel/", parallel);
    // Enough pages for a run on several threads.
    for (SpeedWeb* web : {&alone, &parallel}) {
        for (int i = 0; i < 36; ++i) {
            CString title, file;
            title.Format("Part %d", i);
            file.Format("part%d.html", i);
            AddPage(*web, i % 2 ? web->services : web->about, title.c_str(), file.c_str(), i % 5 == 4 ? 2 : 1);
        }
    }
    // Not forced: a forced run would also give every page the style's header and footer.
    BuildAlone(alone, FALSE);
    CPageGenerator generator(*parallel.tree, parallel.web, parallel.install, "meadow");
    CStyleApplier applier(generator);
    applier.SetWorkerCount(4);
    const CUserResult run = applier.Apply(TRUE, FALSE);
    ASSERT_TRUE(run.ok());
    EXPECT_TRUE(run.notices.empty());
    // The run also writes the web's settings and index: the pages and images are compared.
    int compared = 0;
    for (const auto& [name, bytes] : Snapshot(alone.web)) {
        const CString extension = CString(name.c_str()).Right(4);
        if (extension != "html" && extension != ".gif") continue;
        EXPECT_TRUE(FileBytes(parallel.web + name.c_str()) == bytes) << "differs: " << name;
        ++compared;
    }
    EXPECT_GT(compared, 40);
}

} // namespace
