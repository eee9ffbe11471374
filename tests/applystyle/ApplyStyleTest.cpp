// Applying the style to the web: which pages are prepared and how, the order of the walk, what
// is written at the end, and the image spacing read from the style's page.

#include <sys/inotify.h>
#include <unistd.h>

#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/UserPrompt.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "site/WebIndex.h"
#include "site/designer/DesignProgress.h"
#include "site/designer/PageGenerator.h"
#include "site/designer/StyleApplier.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/support/TestSupport.h"

namespace {

// Records what the progress window would show.
class RecordingProgress : public CDesignProgress
{
public:
    void ShowProgress(const CString& caption, const CString& detail) override
    {
        shown.emplace_back(caption.str(), detail.str());
    }
    void HideProgress() override { ++hidden; }

    std::vector<std::pair<std::string, std::string>> shown;
    int hidden = 0;
};

// A page the user has worked on: own header, own body text and an old footer.
const char kOwnPage[] = "<html><head><title>Mine</title></head><body bgcolor=\"#000000\">\n"
                        "<!-- tagname=\"BODY\" -->\n<p>My own words</p>\n"
                        "<!-- tagname=\"FOOTER\" -->\n<p>old footer</p></body></html>\n";

class ApplyStyleTest : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(MakeDesignerWeb(TempDir(), m_web, false));
        m_generator = std::make_unique<CPageGenerator>(*m_web.tree, m_web.web, m_web.install, "meadow");
        m_applier = std::make_unique<CStyleApplier>(*m_generator);
        m_applier->SetProgress(&m_progress);
    }

    CString PagePath(HSITEITEM item) const { return m_web.web + item->GetPage()->GetHtmlFile(); }
    std::string Page(HSITEITEM item) const { return FileBytes(PagePath(item)); }
    void SetDirty(int dirty)
    {
        for (HSITEITEM i = m_web.tree->GetRootItem(); i; i = m_web.tree->GetNextItemDepthFirst(i))
            i->GetPage()->m_nDirty = dirty;
    }
    static bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
    // Discussion pages take their files from `package`.
    void UseDiscussionPackage(const CString& package)
    {
        m_kinds.clear();
        m_kinds.push_back(std::make_unique<CWebPageKind>());
        m_kinds.back()->m_nPageType = PAGE_DISCUSSION;
        m_kinds.back()->m_strPackageFolder = package;
        m_applier->SetPageKinds(&m_kinds);
    }

    DesignerWeb m_web;
    std::unique_ptr<CPageGenerator> m_generator;
    std::unique_ptr<CStyleApplier> m_applier;
    RecordingProgress m_progress;
    std::vector<std::unique_ptr<CWebPageKind>> m_kinds;
};

TEST_F(ApplyStyleTest, ApplyStyleBuildsANewWeb)
{
    SetDirty(1);
    m_applier->SetModified();
    const CUserResult run = m_applier->Apply(TRUE, FALSE);
    EXPECT_TRUE(run.ok());
    EXPECT_TRUE(run.notices.empty());

    // Every page was made from the style's page and then generated.
    for (HSITEITEM item : {m_web.home, m_web.about, m_web.products, m_web.widgets}) {
        const std::string page = Page(item);
        EXPECT_TRUE(Has(page, "Page Heading")) << item->GetText().c_str();
        EXPECT_TRUE(Has(page, "<meta name=\"QUIB_SECURITY\"")) << item->GetText().c_str();
        EXPECT_EQ(item->GetPage()->m_nDirty, 0) << item->GetText().c_str();
    }
    const std::string home = Page(m_web.home);
    EXPECT_TRUE(Has(home, "<a href=\"about.html\"><img src=\"about_menu.gif\""));
    // The spacing of the style's page reaches the generated entries.
    EXPECT_TRUE(Has(home, "hspace=1 vspace=0"));
    EXPECT_TRUE(
        Has(Page(m_web.widgets),
            "<img src=\"widgets_submenuon.gif\" alt=\"Widgets\" width=110 height=24 border=0 hspace=2 vspace=3>"));
    // The style's own sample menu is gone.
    EXPECT_FALSE(Has(home, "meadow_menu"));
    EXPECT_FALSE(m_applier->IsModified());
    EXPECT_EQ(m_applier->GetStartItem(), nullptr);

    // Index and profiles.
    CSiteTree reread(m_web.web);
    ASSERT_EQ(reread.LoadIndex().outcome, IndexReadResult::Read);
    ASSERT_EQ(reread.GetCount(), 4);
    HSITEITEM widgets = reread.GetChildItem(reread.GetNextSiblingItem(reread.GetChildItem(reread.GetRootItem())));
    ASSERT_NE(widgets, nullptr);
    EXPECT_EQ(widgets->GetPage()->GetHtmlFile(), "widgets.html");
    EXPECT_EQ(widgets->GetPage()->m_nSecure, 2);
    EXPECT_EQ(widgets->GetPage()->m_nDirty, 0);
    EXPECT_EQ(GetPrivateProfileCString("config.ini", "DB_DIR", "", m_web.web + "config.ini"), m_web.web + "db");
    EXPECT_EQ(GetPrivateProfileCString("security.ini", "USER_DB_DIR", "", m_web.web + "security.ini"),
              m_web.web + "db");

    // What the progress window showed, in order: pages in tree order, first prepared, then made.
    using Step = std::pair<std::string, std::string>;
    const std::vector<Step> expected = {
        {"Updating Index...", ""},
        {"Updating web page menus...", "Acme Trading (home.html)"},
        {"Apply Style Sheet Template...", "Acme Trading (home.html)"},
        {"Updating web page menus...", "About Us (about.html)"},
        {"Apply Style Sheet Template...", "About Us (about.html)"},
        {"Updating web page menus...", "Products & <Services> (products.html)"},
        {"Apply Style Sheet Template...", "Products & <Services> (products.html)"},
        {"Updating web page menus...", "Widgets (widgets.html)"},
        {"Apply Style Sheet Template...", "Widgets (widgets.html)"},
        {"Updating web page menus...", "Acme Trading (home.html)"},
        {"Updating web page menus...", "About Us (about.html)"},
        {"Updating web page menus...", "Products & <Services> (products.html)"},
        {"Updating web page menus...", "Widgets (widgets.html)"},
        {"Updating profiles...", ""},
        {"Updating Index...", ""},
    };
    EXPECT_EQ(m_progress.shown, expected);
    EXPECT_EQ(m_progress.hidden, 1);
}

TEST_F(ApplyStyleTest, ApplyStyleWithoutRegeneratingOnlyPreparesDirtyPages)
{
    SetDirty(0);
    m_web.about->GetPage()->m_nDirty = 1;
    EXPECT_TRUE(m_applier->Apply(FALSE, FALSE).notices.empty());
    // Only the dirty page got a file, and the generator did not touch it.
    EXPECT_FALSE(FileExists(PagePath(m_web.home)));
    EXPECT_FALSE(FileExists(PagePath(m_web.widgets)));
    const std::string about = Page(m_web.about);
    EXPECT_TRUE(Has(about, "meadow_menuon.gif"));
    EXPECT_FALSE(Has(about, "QUIB_SECURITY"));
    EXPECT_EQ(m_web.about->GetPage()->m_nDirty, 0);
    EXPECT_TRUE(FileExists(m_web.web + "webindex.web"));
    EXPECT_EQ(GetPrivateProfileCString("config.ini", "DB_DIR", "", m_web.web + "config.ini"), m_web.web + "db");
}

TEST_F(ApplyStyleTest, ApplyStyleNeverOverwritesAnExistingPage)
{
    SetDirty(0);
    m_web.about->GetPage()->m_nDirty = 1;
    ASSERT_TRUE(WriteWholeFile(PagePath(m_web.about), kOwnPage));
    EXPECT_TRUE(m_applier->Apply(FALSE, FALSE).notices.empty());
    const std::string about = Page(m_web.about);
    // The user's body stays; header and footer are the style's.
    EXPECT_TRUE(Has(about, "My own words"));
    EXPECT_FALSE(Has(about, "old footer"));
    EXPECT_FALSE(Has(about, "#000000"));
    EXPECT_TRUE(Has(about, "Copyright"));
    EXPECT_TRUE(Has(about, "<title>Green Meadow</title>"));
    EXPECT_FALSE(Has(about, "Page Heading"));
}

TEST_F(ApplyStyleTest, ApplyStyleForceGivesTheTemplateAgain)
{
    // A link entry made by a wizard and a page that keeps its own look.
    auto link = MakePage(PAGE_WIZARD_LINK, "Partner", "partner.html", 2);
    link->m_strLinkPage = "partner.html";
    m_web.tree->InsertItem("Partner", 0, std::move(link), m_web.home);
    m_web.products->GetPage()->m_nStyleMode = 1;
    HSITEITEM partner = m_web.tree->GetChildItem(m_web.home);
    while (partner && partner->GetPage()->GetHtmlFile() != "partner.html")
        partner = m_web.tree->GetNextSiblingItem(partner);
    ASSERT_NE(partner, nullptr);
    for (HSITEITEM item : {m_web.home, m_web.about, m_web.products, m_web.widgets, partner})
        ASSERT_TRUE(WriteWholeFile(PagePath(item), kOwnPage));
    SetDirty(0);

    EXPECT_TRUE(m_applier->Apply(TRUE, TRUE).notices.empty());
    struct Case
    {
        HSITEITEM item;
        bool template_;
    };
    for (const Case& c :
         {Case{m_web.about, true}, Case{m_web.widgets, true}, Case{m_web.products, false}, Case{partner, false}}) {
        const std::string page = Page(c.item);
        EXPECT_TRUE(Has(page, "My own words")) << c.item->GetText().c_str();
        EXPECT_EQ(Has(page, "Copyright"), c.template_) << c.item->GetText().c_str();
        EXPECT_EQ(Has(page, "old footer"), !c.template_) << c.item->GetText().c_str();
    }
    // Without force nothing is replaced: the footer put back by hand stays.
    ASSERT_TRUE(WriteWholeFile(PagePath(m_web.about), kOwnPage));
    EXPECT_TRUE(m_applier->Apply(TRUE, FALSE).notices.empty());
    EXPECT_TRUE(Has(Page(m_web.about), "old footer"));
}

TEST_F(ApplyStyleTest, ApplyStyleEmptyTreeIsReported)
{
    m_web.tree->DeleteAllItems();
    EXPECT_EQ(m_applier->Apply(TRUE, FALSE).Texts(),
              std::vector<CString>{"Internal Error: Can't save an empty web file."});
    EXPECT_FALSE(FileExists(m_web.web + "webindex.web"));
    EXPECT_FALSE(FileExists(m_web.web + "config.ini"));
    EXPECT_EQ(m_progress.hidden, 0);
}

TEST_F(ApplyStyleTest, ApplyStyleReadsImageSpacing)
{
    struct Case
    {
        const char* page;    // "" : the style's own page as copied into the web
        const char* message; // after the path; "" none
        CImageSpacing menu, menuOn, submenu, submenuOn;
    };
    const Case cases[] = {
        {"", "", {1, 0}, {1, 0}, {2, 3}, {2, 3}},
        // The first image of a kind counts; the first suffix found decides the kind.
        {"<!-- MIRVAN: MENU BEGIN --><img src=a_menuon.gif hspace=5 vspace=6><img src=b_menuon.gif hspace=9 vspace=9>"
         "<img src=c_banner_menu.gif hspace=7 vspace=7><img src=d_submenuon_menu.gif hspace=4 vspace=4>"
         "<!-- MIRVAN: MENU END -->",
         "",
         {-1, -1},
         {5, 6},
         {-1, -1},
         {4, 4}},
        {"<!-- MIRVAN: MENU BEGIN --><img src=a_menu.gif hspace=5 vspace=6>",
         " contains an incomplete menu.\nPage skipped.",
         {-1, -1},
         {-1, -1},
         {-1, -1},
         {-1, -1}},
        {"<img src=a_menu.gif hspace=5 vspace=6><!-- MIRVAN: SUBMENU END -->",
         " contains an incomplete submenu.\nPage skipped.",
         {-1, -1},
         {-1, -1},
         {-1, -1},
         {-1, -1}},
    };
    const CString path = m_web.web + "default_html.html";
    const std::string shipped = FileBytes(path);
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteWholeFile(path, *c.page ? std::string(c.page) : shipped));
        m_generator->m_menuSpacing = {8, 8}; // read values replace whatever was there
        const CUserResult read = m_applier->ReadImageSpacing();
        if (*c.message)
            EXPECT_EQ(read.Texts(), std::vector<CString>{path + c.message}) << c.page;
        else
            EXPECT_TRUE(read.notices.empty()) << c.page;
        auto same = [](const CImageSpacing& a, const CImageSpacing& b) {
            return a.nHSpace == b.nHSpace && a.nVSpace == b.nVSpace;
        };
        EXPECT_TRUE(same(m_generator->m_menuSpacing, c.menu)) << c.page;
        EXPECT_TRUE(same(m_generator->m_menuOnSpacing, c.menuOn)) << c.page;
        EXPECT_TRUE(same(m_generator->m_submenuSpacing, c.submenu)) << c.page;
        EXPECT_TRUE(same(m_generator->m_submenuOnSpacing, c.submenuOn)) << c.page;
    }
}

// Names of the files made in a folder while it is watched: a safe save makes its temporary file
// ".NAME.~XXXXXX" and renames it, so each file made is counted under the name it is made for.
// With IN_OPEN, the files opened (each time a file is read or written; IN_CLOSE keeps the
// kernel from folding repeated opens into one event).
class CreatedFiles
{
public:
    explicit CreatedFiles(const CString& folder, uint32_t events = IN_CREATE) : m_fd(inotify_init1(IN_NONBLOCK))
    {
        if (m_fd >= 0) inotify_add_watch(m_fd, FsPath(folder).c_str(), events);
    }
    ~CreatedFiles()
    {
        if (m_fd >= 0) close(m_fd);
    }
    CreatedFiles(const CreatedFiles&) = delete;
    CreatedFiles& operator=(const CreatedFiles&) = delete;
    bool Watching() const { return m_fd >= 0; }

    // How often each target was made since the watch began.
    std::map<std::string, int> Take()
    {
        std::map<std::string, int> made;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                std::string name = event->len ? event->name : "";
                if (std::string target; TargetOfSaveTemporary(name, target)) name = target;
                // Closes are watched too, only so that the kernel does not fold two opens of a
                // file in a row into one event.
                if (!name.empty() && (event->mask & (IN_CREATE | IN_OPEN))) ++made[name];
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return made;
    }

private:
    int m_fd;
};

// A button image the graphics step draws is written once: the style's default is not first
// copied to it only to be drawn over. What is drawn stays what it was (the golden pages).
TEST_F(ApplyStyleTest, ApplyStyleWritesEachButtonImageOnce)
{
    SetDirty(1);
    m_applier->SetModified();
    CreatedFiles created(m_web.web);
    ASSERT_TRUE(created.Watching());
    ASSERT_TRUE(m_applier->Apply(TRUE, FALSE).ok());
    const std::map<std::string, int> made = created.Take();
    int buttons = 0;
    for (const auto& [name, count] : made) {
        if (name.find("menu") == std::string::npos || name.size() < 4 || name.substr(name.size() - 4) != ".gif")
            continue;
        ++buttons;
        EXPECT_EQ(count, 1) << name;
        EXPECT_TRUE(FileExists(m_web.web + name.c_str())) << name;
    }
    // The home page's menu (About Us, Products) and the submenu of Products, highlighted or not.
    for (const char* button : {"about_menu.gif", "products_menu.gif", "products_menuon.gif", "widgets_submenuon.gif"})
        EXPECT_EQ(made.count(button), 1u) << button;
    EXPECT_GE(buttons, 4);
}

// Preparing dirty pages: a page of a kind takes the kind's files, a script page starts as the
// web's "default.quib", and only the subtree of the start item is prepared.
TEST_F(ApplyStyleTest, ApplyStyleCopyStyleFilesPreparesTheSubtree)
{
    const CString package = TempDir() + "source/forum_20/";
    ASSERT_TRUE(CreateFolder(package));
    ASSERT_TRUE(WriteWholeFile(package + "forum.html", kOwnPage));
    ASSERT_TRUE(WriteWholeFile(package + "forum.quib", "package script\n"));
    UseDiscussionPackage(package);
    ASSERT_TRUE(WriteWholeFile(m_web.web + "default.quib", "default script\n"));

    auto forum = MakePage(PAGE_DISCUSSION, "Forum", "forum.html", 1);
    forum->SetCgiFile("forum.quib");
    m_web.tree->InsertItem("Forum", 0, std::move(forum), m_web.products);
    m_web.widgets->GetPage()->SetCgiFile("widgets.quib");
    SetDirty(1);

    m_applier->SetStartItem(m_web.products);
    EXPECT_TRUE(m_applier->CopyStyleFiles().notices.empty());
    EXPECT_EQ(m_applier->GetStartItem(), nullptr);

    const std::string forumPage = FileBytes(m_web.web + "forum.html");
    EXPECT_TRUE(Has(forumPage, "My own words"));
    EXPECT_TRUE(Has(forumPage, "Copyright")); // then given the style's header and footer
    EXPECT_EQ(FileBytes(m_web.web + "forum.quib"), "package script\n");
    EXPECT_EQ(FileBytes(m_web.web + "widgets.quib"), "default script\n");
    EXPECT_TRUE(Has(Page(m_web.products), "Page Heading"));
    // Outside the subtree nothing happened.
    EXPECT_FALSE(FileExists(PagePath(m_web.about)));
    EXPECT_EQ(m_web.about->GetPage()->m_nDirty, 1);
    EXPECT_EQ(m_web.widgets->GetPage()->m_nDirty, 0);
    EXPECT_TRUE(std::find(m_progress.shown.begin(), m_progress.shown.end(),
                          std::make_pair(std::string("Copying files..."), (m_web.web + "forum.quib").str())) !=
                m_progress.shown.end());

    // A script page whose source is missing is reported, and the run goes on.
    RemoveFile(m_web.web + "default.quib");
    m_web.about->GetPage()->SetCgiFile("about.quib");
    m_applier->SetStartItem(m_web.home);
    EXPECT_EQ(m_applier->CopyStyleFiles().Texts(),
              std::vector<CString>{"Copy failed: source file not found.\n" + m_web.web + "default.quib\n"});
    EXPECT_TRUE(FileExists(PagePath(m_web.about)));
    EXPECT_EQ(m_web.about->GetPage()->m_nDirty, 0);
}

// A run reads each style file once, however many values of it each page needs (the web's style
// file for its options, the style's own for the description of each graphic), and each default
// picture the buttons are drawn on once, however many buttons it makes.
TEST_F(ApplyStyleTest, ApplyStyleReadsEachStyleFileAndDefaultPictureOncePerRun)
{
    SetDirty(1);
    m_applier->SetModified();
    CreatedFiles webOpens(m_web.web, IN_OPEN | IN_CLOSE);
    CreatedFiles styleOpens(m_web.install + "styles/", IN_OPEN | IN_CLOSE);
    ASSERT_TRUE(webOpens.Watching() && styleOpens.Watching());
    ASSERT_TRUE(m_applier->Apply(TRUE, FALSE).ok());
    std::map<std::string, int> web = webOpens.Take();
    EXPECT_EQ(web["default.sty"], 1);
    EXPECT_EQ(styleOpens.Take()["meadow.sty"], 1);
    // The buttons of a kind are drawn on one picture, read once for them all (and once more for
    // its size, which its header gives). (The menu's pictures are also copied to the images the
    // menus show as text, so they are read more often.)
    for (const char* picture : {"default_submenu.gif", "default_submenuon.gif"})
        EXPECT_EQ(web[picture], 2) << picture;
}

// A whole run of many pages copies their files side by side: every page still gets its files in
// its own order (the package's first, the style's page and the default script only where the
// package brings none), and what the copies report comes in page order.
TEST_F(ApplyStyleTest, ApplyStyleCopiesManyPagesFilesInPageOrder)
{
    const CString package = TempDir() + "source/forum_20/";
    ASSERT_TRUE(CreateFolder(package));
    UseDiscussionPackage(package);
    ASSERT_TRUE(WriteWholeFile(m_web.web + "default.quib", "default script\n"));
    constexpr int kPages = 48;
    std::vector<CString> expected;
    for (int i = 0; i < kPages; ++i) {
        CString html, script, title;
        html.Format("s%d.html", i);
        script.Format("s%d.quib", i);
        title.Format("Script %d", i);
        // The package brings the script of every third page, never a page file.
        if (i % 3 == 0) {
            ASSERT_TRUE(WriteWholeFile(package + script, ("package script " + title + "\n").str()));
        }
        auto page = MakePage(PAGE_DISCUSSION, title.c_str(), html.c_str(), 1);
        page->SetCgiFile(script);
        m_web.tree->InsertItem(title, 0, std::move(page), i < kPages / 2 ? m_web.about : m_web.products);
    }
    // The tree's order: About's pages, then Products' (before Widgets, which has no kind).
    for (int half = 0; half < 2; ++half) {
        for (int i = half * kPages / 2; i < (half + 1) * kPages / 2; ++i) {
            CString html, script;
            html.Format("s%d.html", i);
            script.Format("s%d.quib", i);
            expected.push_back("Copy failed: source file not found.\n" + package + html + "\n");
            if (i % 3 != 0) expected.push_back("Copy failed: source file not found.\n" + package + script + "\n");
        }
    }
    SetDirty(1);
    m_applier->SetModified();
    m_applier->SetWorkerCount(4);
    const CUserResult run = m_applier->Apply(TRUE, FALSE);
    EXPECT_EQ(run.Texts(), expected);
    for (int i = 0; i < kPages; ++i) {
        CString html, script, title;
        html.Format("s%d.html", i);
        script.Format("s%d.quib", i);
        title.Format("Script %d", i);
        EXPECT_EQ(FileBytes(m_web.web + script),
                  i % 3 == 0 ? ("package script " + title + "\n").str() : "default script\n")
            << i;
        EXPECT_TRUE(Has(FileBytes(m_web.web + html), "Page Heading")) << i;
    }
}

// The applier returns what the run has to say, never in a box:
// pages built on worker threads keep their notices, which come in the order of the pages, as a
// run on one thread tells them.
class StructureQuietStyleApplier : public ApplyStyleTest
{
};

TEST_F(StructureQuietStyleApplier, WorkerNoticesComeInPageOrder)
{
    const char kGood[] = "<html><head><title>t</title></head><body>\n<!-- tagname=\"BODY\" -->\n<p>x</p>\n"
                         "<!-- tagname=\"FOOTER\" --></body></html>\n";
    const char kCut[] = "<html><head><title>t</title></head><body>\n<!-- tagname=\"BODY\" -->\n"
                        "<!-- MIRVAN: MENU BEGIN --><p>x</p>\n<!-- tagname=\"FOOTER\" --></body></html>\n";
    for (HSITEITEM item : {m_web.home, m_web.about, m_web.products, m_web.widgets})
        ASSERT_TRUE(WriteWholeFile(PagePath(item), kGood));
    // Enough pages for a run on several threads; every seventh one's menu is cut short.
    std::vector<CString> expected;
    for (int i = 0; i < 40; ++i) {
        CString title, file;
        title.Format("Page %d", i);
        file.Format("p%d.html", i);
        m_web.tree->InsertItem(title, 0, MakePage(PAGE_BLANK, title.c_str(), file.c_str(), 1), m_web.about, SITE_LAST);
        ASSERT_TRUE(WriteWholeFile(m_web.web + file, i % 7 == 3 ? kCut : kGood));
        if (i % 7 == 3) expected.push_back("The style sheet menu is incomplete.\nPage skipped: " + m_web.web + file);
    }
    SetDirty(0);
    for (const int workers : {1, 4}) {
        SCOPED_TRACE(workers);
        CPageGenerator generator(*m_web.tree, m_web.web, m_web.install, "meadow");
        CStyleApplier applier(generator);
        applier.SetWorkerCount(workers);
        const CUserResult run = applier.Apply(TRUE, FALSE);
        EXPECT_TRUE(run.ok());
        EXPECT_EQ(run.Texts(), expected);
    }
}

TEST_F(StructureQuietStyleApplier, NoticesOfAnEmptyWebAndAnEmptyPreparationComeInTheResult)
{
    struct Case
    {
        const char* name;
        bool copyOnly; // only the preparation of the start item's pages
        const char* text;
    } cases[] = {
        {"whole run", false, "Internal Error: Can't save an empty web file."},
        {"preparation", true, "Internal Eror: No web page has been selected for this operation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignerWeb web;
        ASSERT_TRUE(MakeDesignerWeb(TempDir() + c.name + "/", web, false));
        CSiteTree empty(web.web);
        CPageGenerator generator(empty, web.web, web.install, "meadow");
        CStyleApplier applier(generator);
        CUserResult told;
        if (c.copyOnly) {
            applier.SetStartItem(web.home); // a start item left over from a tree now empty
            told = applier.CopyStyleFiles();
            EXPECT_EQ(applier.GetStartItem(), nullptr);
        } else {
            told = applier.Apply(TRUE, FALSE);
        }
        EXPECT_TRUE(told.ok());
        EXPECT_EQ(told.Texts(), std::vector<CString>{c.text});
        EXPECT_FALSE(FileExists(web.web + "webindex.web"));
    }
}

} // namespace
