// The page generator: whole pages against golden files, the choice of menu owner, branch,
// link-back and banner pages, marker checks, style settings, the copies of default images and
// the page-security header.

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include "platform/core/ActiveCodePage.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/imaging/ImageSurface.h"
#include "site/designer/PageGenerator.h"
#include "site/designer/PageRoles.h"
#include "site/designer/StyleApplier.h"
#include "tagdoc/TagDocument.h"
#include "tagdoc/TagRecord.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/support/TestSupport.h"
#include "tests/support/GoldenFile.h"

namespace {

class GeneratorTest : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(MakeDesignerWeb(TempDir(), m_web, true));
        m_generator = std::make_unique<CPageGenerator>(*m_web.tree, m_web.web, m_web.install, "meadow");
        // The spacing the style's page gives (read as applying the style reads it).
        CStyleApplier applier(*m_generator);
        ASSERT_TRUE(applier.ReadImageSpacing().notices.empty());
    }
    void TearDown() override
    {
        SetActiveCodePage(PageCharset::Windows1252);
        TwTest::TearDown();
    }

    // Builds the page; what it tells is added to m_told.
    GenerateResult Generate(HSITEITEM item, BOOL force = FALSE)
    {
        const CResult<GenerateResult> built =
            m_generator->GeneratePage(item, m_web.web + item->GetPage()->GetHtmlFile(), force);
        for (const CString& text : built.Texts())
            m_told.push_back(text);
        return built.code();
    }

    CString PagePath(HSITEITEM item) const { return m_web.web + item->GetPage()->GetHtmlFile(); }
    std::string Page(HSITEITEM item) const { return FileBytes(PagePath(item)); }

    void SetStyleKey(const char* section, const char* key, const char* value)
    {
        WritePrivateProfileString(section, key, value, (m_web.web + "default.sty").c_str());
    }

    // The text between two marker comments of a saved page.
    static std::string Block(const std::string& page, const char* begin, const char* end)
    {
        const size_t b = page.find(begin);
        const size_t e = page.find(end);
        if (b == std::string::npos || e == std::string::npos || e < b) return "<no block>";
        const size_t from = page.find("-->", b) + 3;
        const size_t to = page.rfind("<!--", e);
        return to < from ? std::string("<no block>") : page.substr(from, to - from);
    }

    DesignerWeb m_web;
    std::unique_ptr<CPageGenerator> m_generator;
    std::vector<CString> m_told;
};

TEST_F(GeneratorTest, GeneratorGoldenPages)
{
    m_told.clear();
    struct Case
    {
        HSITEITEM DesignerWeb::*item;
        const char* golden;
    };
    const Case cases[] = {{&DesignerWeb::home, "home.html"},
                          {&DesignerWeb::about, "about.html"},
                          {&DesignerWeb::products, "products.html"},
                          {&DesignerWeb::widgets, "widgets.html"}};
    for (const Case& c : cases) {
        HSITEITEM item = m_web.*c.item;
        ASSERT_EQ(Generate(item), GenerateResult::Saved) << c.golden;
        const std::string page = Page(item);
        ExpectMatchesGolden(page, FixturePath("generator/golden/") + c.golden);
        // A second run replaces what the first one made and adds nothing.
        ASSERT_EQ(Generate(item), GenerateResult::Saved) << c.golden;
        EXPECT_TRUE(SameBytes(page, Page(item))) << c.golden << " changed on the second run";
    }
    EXPECT_TRUE(m_told.empty());
    // The grandchild took the security of its secured parent, and the tree keeps it.
    const CWebIndexPage& widgets = *m_web.widgets->GetPage();
    EXPECT_EQ(widgets.m_nSecure, 2);
    EXPECT_EQ(widgets.m_strUser, "staff");
    EXPECT_EQ(widgets.m_strGroup, "sales");
    EXPECT_EQ(m_web.products->GetPage()->m_nSecure, 1);
    EXPECT_EQ(m_web.about->GetPage()->m_nSecure, 0);
    EXPECT_EQ(m_web.about->GetPage()->m_strBannerImage, "home_banner.gif");
}

// A tree with every role in play:
//   home
//   +- a   (own menu, own banner)
//   |  +- a1  (link-back text)
//   |  |  +- a11
//   |  +- a2
//   +- b   (link-back text)
//      +- b1  (own banner)
//         +- b11 (own menu)
TEST(GeneratorRoles, GeneratorMenuBranchLinkBackAndBannerOwners)
{
    CSiteTree tree;
    std::map<std::string, HSITEITEM> items;
    auto add = [&](const char* name, const char* parent, bool menuNew, bool banner, const char* linkBack) {
        auto page = MakePage(PAGE_BLANK, name, (std::string(name) + ".html").c_str(), 1);
        page->m_bMenuNew = menuNew;
        page->m_nBannerOptions = banner ? 1 : 0;
        page->m_strLinkBack = linkBack;
        items[name] = tree.InsertItem(name, 0, std::move(page), parent ? items.at(parent) : nullptr);
    };
    add("home", nullptr, true, true, "home back");
    add("a", "home", true, true, "");
    add("a1", "a", false, false, "back to a1");
    add("a11", "a1", false, false, "");
    add("a2", "a", false, false, "");
    add("b", "home", false, false, "back to b");
    add("b1", "b", false, true, "");
    add("b11", "b1", true, false, "");

    struct Case
    {
        const char* page;
        const char* menuOwner;
        const char* branch; // "" none
        const char* linkBack;
        const char* bannerOwner;
    };
    const Case cases[] = {
        // The home page's own settings never count: it is only the fallback.
        {"home", "home", "", "", "home"}, {"a", "a", "", "", "a"},       {"a1", "a", "a1", "a1", "a"},
        {"a11", "a", "a1", "a1", "a"},    {"a2", "a", "a2", "", "a"},    {"b", "home", "b", "b", "home"},
        {"b1", "home", "b", "b", "b1"},   {"b11", "b11", "", "b", "b1"},
    };
    auto name = [&](HSITEITEM item) { return item ? std::string(item->GetText().c_str()) : std::string(); };
    for (const Case& c : cases) {
        const CPageRoles roles = FindPageRoles(tree, items.at(c.page));
        EXPECT_EQ(name(roles.root), "home") << c.page;
        EXPECT_EQ(name(roles.menuOwner), c.menuOwner) << c.page;
        EXPECT_EQ(name(roles.branch), c.branch) << c.page;
        EXPECT_EQ(name(roles.linkBack), c.linkBack) << c.page;
        EXPECT_EQ(name(roles.bannerOwner), c.bannerOwner) << c.page;
        EXPECT_EQ(roles.parent, items.at(c.page)->GetParent()) << c.page;
    }
}

TEST(GeneratorRoles, GeneratorNamesAndLinks)
{
    CWebIndexPage page;
    page.SetHtmlFile("catalog.page.html");
    EXPECT_EQ(BaseNameOf(page), "catalog.page");
    EXPECT_EQ(EntryNameOf(page), "catalog");
    page.m_nPageType = PAGE_WIZARD_LINK;
    page.m_nPageNumber = 7;
    EXPECT_EQ(EntryNameOf(page), "catalog7");
    page.SetHtmlFile("notes.txt");
    EXPECT_EQ(BaseNameOf(page), "");

    struct Case
    {
        const char* html;
        const char* linkPage;
        const char* parms;
        bool home;
        const char* link;
    };
    const Case cases[] = {
        {"a.html", "", "", false, "a.html"},
        {"a.html", "b.html", "x=1", false, "b.html?x=1"},
        {"a.html", "http://example.com/", "", false, "http://example.com/"},
        // On the home page local pages are linked by their page file, relative to the home page
        // wherever the web is put; outside addresses stay outside.
        {"a.html", "", "x=1", true, "a.html?x=1"},
        {"a.html", "b.html", "", true, "a.html"},
        {"", "HTTP://example.com/q", "id=2", true, "HTTP://example.com/q?id=2"},
    };
    for (const Case& c : cases) {
        CWebIndexPage p;
        p.SetHtmlFile(c.html);
        p.m_strLinkPage = c.linkPage;
        p.m_strLinkParms = c.parms;
        EXPECT_EQ(LinkOf(p, c.home), c.link) << c.html << " " << c.linkPage << " " << c.home;
    }

    EXPECT_EQ(ScriptPrefixOf("/opt/tw/web/", "/opt/tw/"), "/cgi-bin/isapiquib/web/");
    EXPECT_EQ(ScriptPrefixOf("/opt/tw/webs/shop/", "/opt/tw/"), "/cgi-bin/isapiquib/webs/shop/");
    EXPECT_EQ(ScriptPrefixOf("/elsewhere/shop/", "/opt/tw/"), "/cgi-bin/isapiquib/shop/");
}

// A page that owns its menu lists its own children, none of them on, has an empty submenu, and
// its link-back entry (from an ancestor) takes the submenu-on image.
TEST_F(GeneratorTest, GeneratorOwnMenuOwner)
{
    m_told.clear();
    CWebIndexPage& widgets = *m_web.widgets->GetPage();
    widgets.m_bMenuNew = TRUE;
    auto child = MakePage(PAGE_BLANK, "Spare Parts", "parts.html", 1);
    m_web.tree->InsertItem("Spare Parts", 0, std::move(child), m_web.widgets);
    ASSERT_EQ(Generate(m_web.widgets), GenerateResult::Saved);
    const std::string page = Page(m_web.widgets);
    const std::string menu = Block(page, "MIRVAN: MENU BEGIN", "MIRVAN: MENU END");
    EXPECT_NE(menu.find("<a href=\"parts.html\"><img src=\"parts_menu.gif\""), std::string::npos) << menu;
    EXPECT_EQ(menu.find("menuon"), std::string::npos) << menu;
    EXPECT_EQ(menu.find("about"), std::string::npos) << menu;
    EXPECT_NE(menu.find("<a href=\"home.html\"><img src=\"home_menu.gif\""), std::string::npos) << menu;
    const std::string submenu = Block(page, "mirvan: submenu begin", "MIRVAN: SUBMENU END");
    EXPECT_EQ(submenu,
              "<a href=\"products.html?cat=1&sort=&quot;a&quot;\"><img src=\"products_linkback_submenuon.gif\" "
              "alt=\"All Products\" width=110 height=24 border=0 hspace=2 vspace=3></a>");
    EXPECT_TRUE(FileExists(m_web.web + "products_linkback_submenuon.gif"));
    // The banner is the menu owner's.
    EXPECT_NE(page.find("<img src=\"home_banner.gif\""), std::string::npos);
    EXPECT_TRUE(m_told.empty());
}

// A link-back page that is itself a submenu entry gets no second entry; the entry above the page
// is on.
TEST_F(GeneratorTest, GeneratorLinkBackInTheSubmenuIsNotRepeated)
{
    m_told.clear();
    m_web.widgets->GetPage()->m_strLinkBack = "Back to Widgets";
    HSITEITEM gizmo = m_web.tree->InsertItem("Gizmo", 0, MakePage(PAGE_BLANK, "Gizmo", "gizmo.html", 1), m_web.widgets);
    ASSERT_TRUE(WriteWholeFile(m_web.web + "gizmo.html", FileBytes(FixturePath("generator/page.html"))));
    ASSERT_EQ(Generate(gizmo), GenerateResult::Saved);
    const std::string page = Page(gizmo);
    EXPECT_EQ(Block(page, "mirvan: submenu begin", "MIRVAN: SUBMENU END"),
              "<a href=\"widgets.html\"><img src=\"widgets_submenuon.gif\" alt=\"Widgets\" width=110 height=24 "
              "border=0 hspace=2 vspace=3></a>");
    // The branch the page is on is a text entry; the other entry is not on.
    const std::string menu = Block(page, "MIRVAN: MENU BEGIN", "MIRVAN: MENU END");
    EXPECT_NE(menu.find("<img src=\"about_menu.gif\""), std::string::npos) << menu;
    EXPECT_EQ(menu.find("menuon"), std::string::npos) << menu;
}

TEST_F(GeneratorTest, GeneratorBannerChoice)
{
    struct Case
    {
        const char* label;
        HSITEITEM DesignerWeb::*page;
        int homeBanner;         // the home page's own-banner setting
        int pageBanner;         // the page's
        const char* pageText;   // the page's banner text
        const char* pageSource; // the page's banner source file
        const char* parentText; // the parent's banner text
        const char* src;
        const char* alt;
        const char* copied; // the page's own banner made from the default one; "" none
    };
    const Case cases[] = {
        {"home's banner", &DesignerWeb::about, 1, 0, "", "", "", "home_banner.gif", "Acme Trading", ""},
        {"own banner and text", &DesignerWeb::about, 1, 1, "Hello", "", "", "about_banner.gif", "Hello",
         "about_banner.gif"},
        // The text stays the menu owner's: the picture is the user's own.
        {"own picture", &DesignerWeb::about, 1, 1, "", "pic.gif", "", "about_custom.gif", "Acme Trading", ""},
        {"menu owner's", &DesignerWeb::about, 0, 0, "", "", "", "home_banner.gif", "Acme Trading", ""},
        // A parent with a banner text lends its title.
        {"parent's title", &DesignerWeb::widgets, 0, 0, "", "", "Prod", "home_banner.gif",
         "Products & &lt;Services&gt;", ""},
    };
    for (const Case& c : cases) {
        HSITEITEM item = m_web.*c.page;
        CWebIndexPage& page = *item->GetPage();
        m_web.home->GetPage()->m_nBannerOptions = static_cast<UINT>(c.homeBanner);
        page.m_nBannerOptions = static_cast<UINT>(c.pageBanner);
        page.m_strBannerText = c.pageText;
        page.m_strBannerSourceFile = c.pageSource;
        item->GetParent()->GetPage()->m_strBannerText = c.parentText;
        m_told.clear();
        ASSERT_EQ(Generate(item), GenerateResult::Saved) << c.label;
        const std::string text = Page(item);
        EXPECT_NE(text.find(std::string("<img src=\"") + c.src + "\" alt=\"" + c.alt + "\""), std::string::npos)
            << c.label << "\n"
            << text;
        EXPECT_EQ(page.m_strBannerImage, c.src) << c.label;
        if (*c.copied) {
            EXPECT_TRUE(FileExists(m_web.web + c.copied)) << c.label;
        }
        // Put the page back for the next case.
        ASSERT_TRUE(WriteWholeFile(PagePath(item), FileBytes(FixturePath("generator/page.html"))));
    }
}

TEST_F(GeneratorTest, GeneratorIncompleteMarkersSkipThePage)
{
    struct Case
    {
        const char* body;
        const char* message; // before the path
    };
    const Case cases[] = {
        {"<!-- MIRVAN: MENU BEGIN --><a href=x.html>x</a>", "The style sheet menu is incomplete.\nPage skipped: "},
        {"<a href=x.html>x</a><!-- mirvan: menu end -->", "The style sheet menu is incomplete.\nPage skipped: "},
        {"<!-- MIRVAN: MENU END --><a href=x.html>x</a><!-- MIRVAN: MENU BEGIN -->",
         "The style sheet menu is incomplete.\nPage skipped: "},
        {"<!-- MIRVAN: MENU BEGIN --><!-- MIRVAN: MENU END --><!-- MIRVAN: SUBMENU BEGIN -->",
         "The style sheet submenu is incomplete.\nPage skipped: "},
        {"<!-- MIRVAN: SUBMENU END -->", "The style sheet submenu is incomplete.\nPage skipped: "},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("<html><head><title>t</title></head><body>") + c.body + "</body></html>";
        const CString path = WriteTempFile("web/about.html", text);
        m_told.clear();
        EXPECT_EQ(Generate(m_web.about), GenerateResult::MenuIncomplete) << c.body;
        EXPECT_EQ(FileBytes(path), text) << c.body;
        ASSERT_EQ(m_told.size(), 1u) << c.body;
        EXPECT_EQ(m_told[0], CString(c.message) + path) << c.body;
    }
    // Neither marker of a pair is a valid page: it is regenerated without a word.
    WriteTempFile("web/about.html", "<html><head><title>t</title></head><body><p>x</p></body></html>");
    m_told.clear();
    EXPECT_EQ(Generate(m_web.about), GenerateResult::Saved);
    EXPECT_NE(Page(m_web.about).find("<title>About Us</title>"), std::string::npos);
    EXPECT_NE(Page(m_web.about).find("QUIB_SECURITY"), std::string::npos);
}

TEST_F(GeneratorTest, GeneratorAutomaticMenusOffLeavesTheBlocks)
{
    m_told.clear();
    SetStyleKey("Style", "Automatic Menus", "No");
    ASSERT_EQ(Generate(m_web.products), GenerateResult::Saved);
    const std::string page = Page(m_web.products);
    const std::string menu = Block(page, "MIRVAN: MENU BEGIN", "MIRVAN: MENU END");
    EXPECT_EQ(menu.find("<a href=\"old.html\"><img src=\"old_menu.gif\" alt=\"Old\""), 0u) << menu;
    EXPECT_EQ(menu.find("<a", 1), std::string::npos) << menu;
    EXPECT_EQ(Block(page, "mirvan: submenu begin", "MIRVAN: SUBMENU END"), "<a href=\"older.html\">Older</a>");
    EXPECT_FALSE(FileExists(m_web.web + "about_menu.gif"));
    EXPECT_FALSE(FileExists(m_web.web + "widgets_submenu.gif"));
    // The rest is still brought up to date.
    EXPECT_NE(page.find("<title>Products & &lt;Services&gt;</title>"), std::string::npos);
}

TEST_F(GeneratorTest, GeneratorVerticalOrientationBreaksLines)
{
    struct Case
    {
        const char* menuOrientation;
        BOOL pageVertical;  // the page's own vertical-menu flag
        BOOL ownerVertical; // the menu owner's (the home page's)
        size_t menuBreaks;
        const char* submenuOrientation;
        BOOL pageVerticalSubmenu;
        size_t submenuBreaks;
    };
    const Case cases[] = {
        {"Horizontal", FALSE, FALSE, 0, "Horizontal", FALSE, 0},
        {"Vertical", FALSE, FALSE, 3, "Vertical", FALSE, 2},
        {"Other", FALSE, FALSE, 3, "vertical", FALSE, 2},
        // The page's flag breaks the lines of its entries; the home entry follows the owner's.
        {"horizontal", TRUE, FALSE, 2, "Horizontal", TRUE, 2},
        {"Horizontal", FALSE, TRUE, 1, "Horizontal", FALSE, 0},
    };
    auto count = [](const std::string& s) {
        size_t n = 0;
        for (size_t at = s.find("<br>"); at != std::string::npos; at = s.find("<br>", at + 1))
            ++n;
        return n;
    };
    for (const Case& c : cases) {
        SetStyleKey("menu", "Orientation", c.menuOrientation);
        SetStyleKey("submenu", "Orientation", c.submenuOrientation);
        CWebIndexPage& widgets = *m_web.widgets->GetPage();
        widgets.m_bVerticalMenu = c.pageVertical;
        widgets.m_bVerticalSubmenu = c.pageVerticalSubmenu;
        m_web.home->GetPage()->m_bVerticalMenu = c.ownerVertical;
        m_told.clear();
        ASSERT_EQ(Generate(m_web.widgets), GenerateResult::Saved);
        const std::string page = Page(m_web.widgets);
        const std::string menu = Block(page, "MIRVAN: MENU BEGIN", "MIRVAN: MENU END");
        EXPECT_EQ(count(menu), c.menuBreaks) << c.menuOrientation << " " << menu;
        // Every break stands behind an entry's end.
        if (c.menuBreaks == 3) {
            EXPECT_NE(menu.find("</a><br><a href=\"home.html\">"), std::string::npos) << menu;
        }
        EXPECT_EQ(count(Block(page, "mirvan: submenu begin", "MIRVAN: SUBMENU END")), c.submenuBreaks)
            << c.submenuOrientation;
    }
}

// Copies of default images never replace a file, forced or not; a forced copy onto an existing
// file fails quietly and starts no redrawing.
TEST_F(GeneratorTest, GeneratorDefaultImagesNeverReplaceFiles)
{
    SetStyleKey("Style", "Automatic Banner Text", "No");
    const std::string bullet = FileBytes(m_web.web + "default_bullet.gif");
    for (const char* name : {"about_menuon.gif", "products_menu.gif", "home_menu.gif"})
        ASSERT_TRUE(WriteWholeFile(m_web.web + name, bullet));
    m_told.clear();
    ASSERT_EQ(Generate(m_web.about, TRUE), GenerateResult::Saved);
    for (const char* name : {"about_menuon.gif", "products_menu.gif", "home_menu.gif"})
        EXPECT_EQ(FileBytes(m_web.web + name), bullet) << name;
    // The size comes from the file that is there.
    EXPECT_NE(Page(m_web.about).find("<img src=\"about_menuon.gif\" alt=\"About &quot;Us&quot;\" width=12 height=12"),
              std::string::npos);
    EXPECT_TRUE(m_told.empty());

    // A missing default image is reported per copy; the page is made all the same.
    RemoveFile(m_web.web + "default_submenu.gif");
    m_told.clear();
    ASSERT_EQ(Generate(m_web.widgets), GenerateResult::Saved);
    const CString text = "Copy failed: source file not found.\n" + m_web.web + "default_submenu.gif\n";
    // The one missing copy is reported once; the graphics step then reports the image it cannot
    // draw on.
    ASSERT_GE(m_told.size(), 1u);
    EXPECT_EQ(m_told[0], text);
    for (size_t i = 1; i < m_told.size(); ++i)
        EXPECT_EQ(m_told[i].Find("Copy failed"), -1) << m_told[i].c_str();
    EXPECT_FALSE(FileExists(m_web.web + "products_linkback_submenu.gif"));
    // No size can be read for the image that is not there: none is written.
    const std::string page = Page(m_web.widgets);
    EXPECT_NE(page.find("<img src=\"products_linkback_submenu.gif\" alt=\"All Products\" border=0 hspace=2"),
              std::string::npos)
        << page;
}

TEST_F(GeneratorTest, GeneratorStyleModeKeepsThePagesLook)
{
    m_told.clear();
    m_web.products->GetPage()->m_nStyleMode = 1;
    ASSERT_EQ(Generate(m_web.products), GenerateResult::Saved);
    const std::string page = Page(m_web.products);
    EXPECT_NE(page.find("background=\"meadow_background.gif\""), std::string::npos);
    EXPECT_NE(page.find("<img src=\"meadow_banner.gif\" alt=\"Green Meadow\" width=780"), std::string::npos);
    // The blocks are emptied, nothing is put in; no body links.
    EXPECT_EQ(Block(page, "MIRVAN: MENU BEGIN", "MIRVAN: MENU END"), "");
    EXPECT_EQ(Block(page, "mirvan: submenu begin", "MIRVAN: SUBMENU END"), "");
    EXPECT_EQ(page.find("widgets.html"), std::string::npos);
    // Title, ruler, bullet and security are up to date.
    EXPECT_NE(page.find("<title>Products & &lt;Services&gt;</title>"), std::string::npos);
    EXPECT_NE(page.find("default_ruler.gif"), std::string::npos);
    EXPECT_NE(page.find("default_bullet.gif"), std::string::npos);
    EXPECT_NE(page.find("<meta name=\"QUIB_SECURITY\" content=\"On\">"), std::string::npos);
}

TEST_F(GeneratorTest, GeneratorPageWithoutHeadIsSavedWithoutSecurity)
{
    WriteTempFile("web/about.html",
                  "<html><body><!-- MIRVAN: MENU BEGIN --><!-- MIRVAN: MENU END --><p>text</p></body></html>");
    m_told.clear();
    ASSERT_EQ(Generate(m_web.about), GenerateResult::Saved);
    ASSERT_EQ(m_told.size(), 1u);
    EXPECT_EQ(m_told[0], "Invalid HTML Header! Can't add page security!");
    const std::string page = Page(m_web.about);
    EXPECT_NE(page.find("about_menuon.gif"), std::string::npos);
    EXPECT_EQ(page.find("QUIB_"), std::string::npos);
}

TEST_F(GeneratorTest, GeneratorPageThatCannotBeReadIsNotWritten)
{
    RemoveFile(m_web.web + "about.html");
    m_told.clear();
    EXPECT_EQ(Generate(m_web.about), GenerateResult::NotLoaded);
    EXPECT_FALSE(m_told.empty()) << "the reason the page was not read";
    EXPECT_FALSE(FileExists(m_web.web + "about.html"));
    EXPECT_FALSE(FileExists(m_web.web + "about_menuon.gif"));
}

TEST_F(GeneratorTest, GeneratorSecurityTakenOverFromParent)
{
    struct Case
    {
        int parentSecure;
        int pageSecure;
        BOOL disabled;
        const char* user; // the page's own before the run
        int expectSecure;
        const char* expectContent;
        const char* expectUser;
    };
    const Case cases[] = {
        {1, 0, FALSE, "", 2, "On", "staff"},  {2, 0, FALSE, "", 2, "On", "staff"},
        {1, 1, FALSE, "own", 1, "On", "own"}, // set on the page itself: kept
        {1, 0, TRUE, "", 2, "Off", "staff"},  // disabled
        {0, 0, FALSE, "", 0, "Off", ""},
    };
    for (const Case& c : cases) {
        CWebIndexPage& parent = *m_web.products->GetPage();
        CWebIndexPage& page = *m_web.widgets->GetPage();
        parent.m_nSecure = c.parentSecure;
        page.m_nSecure = c.pageSecure;
        page.m_bSecureDisabled = c.disabled;
        page.m_strUser = c.user;
        page.m_strGroup.Empty();
        m_told.clear();
        ASSERT_EQ(Generate(m_web.widgets), GenerateResult::Saved);
        EXPECT_EQ(page.m_nSecure, c.expectSecure) << c.parentSecure << c.pageSecure;
        const std::string text = Page(m_web.widgets);
        EXPECT_NE(text.find(std::string("<meta name=\"QUIB_SECURITY\" content=\"") + c.expectContent + "\">"),
                  std::string::npos)
            << text;
        const std::string user = *c.expectUser ? std::string(" content=\"") + c.expectUser + "\"" : std::string();
        EXPECT_NE(text.find("<meta name=\"QUIB_USER\"" + user + ">"), std::string::npos) << text;
        // One record of each, however often the page is made.
        EXPECT_EQ(text.find("QUIB_SECURITY"), text.rfind("QUIB_SECURITY"));
    }
}

TEST_F(GeneratorTest, GeneratorPagesDeclareTheWebsCodePage)
{
    // A page's title is the web's text: a Greek web's pages say they are Windows-1253, so that a
    // browser (and the page editor) reads its letters; a Windows-1252 web's pages stay as they
    // always were. The one declaration follows the code page the page is made in.
    const struct
    {
        PageCharset codePage;
        const char* title;     // in the code page
        const char* titleUtf8; // as a browser reads it
        const char* declared;  // the META the page gets, "" for none
    } cases[] = {
        {PageCharset::Windows1252, "Caf\xe9", "Caf\xc3\xa9", ""},
        {PageCharset::Windows1253, "\xca\xfc\xea\xea\xe9\xed\xe1 \xf1\xfc\xe4\xe1",
         "\xce\x9a\xcf\x8c\xce\xba\xce\xba\xce\xb9\xce\xbd\xce\xb1 \xcf\x81\xcf\x8c\xce\xb4\xce\xb1",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1253\">"},
        {PageCharset::Windows1251, "\xd0\xee\xe7\xfb", "\xd0\xa0\xd0\xbe\xd0\xb7\xd1\x8b",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"},
    };
    for (const auto& c : cases) {
        SetActiveCodePage(c.codePage);
        m_web.widgets->GetPage()->m_strTitle = c.title;
        for (int run = 0; run < 2; ++run)
            ASSERT_EQ(Generate(m_web.widgets, TRUE), GenerateResult::Saved);
        SetActiveCodePage(PageCharset::Windows1252);
        const std::string text = Page(m_web.widgets);
        EXPECT_NE(text.find(std::string("<title>") + c.title + "</title>"), std::string::npos) << text;
        if (*c.declared) {
            EXPECT_NE(text.find(c.declared), std::string::npos) << text;
            EXPECT_EQ(text.find("Content-Type"), text.rfind("Content-Type")) << text;
        } else {
            EXPECT_EQ(text.find("Content-Type"), std::string::npos) << text;
        }
        // Read as browsers read it: by the charset it names.
        const PageEncoding encoding{CharsetNamedInText(text), false};
        EXPECT_NE(PageBytesToUtf8(text, encoding).find(std::string("<title>") + c.titleUtf8 + "</title>"),
                  std::string::npos);
    }
}

TEST_F(GeneratorTest, GeneratorImageSizeFromFile)
{
    struct Case
    {
        const char* src;
        BOOL result;
        int width, height, border;
    };
    const Case cases[] = {
        {"", FALSE, 5, 6, 7}, // untouched
        {"default_bullet.gif", TRUE, 12, 12, 0},
        {"default_menu.gif", TRUE, 124, 34, 0},
        {"missing.gif", FALSE, -1, -1, 0},
    };
    for (const Case& c : cases) {
        CTagImg img(FALSE);
        img.m_strSrc = c.src;
        img.m_nWidth = 5;
        img.m_nHeight = 6;
        img.m_nBorder = 7;
        EXPECT_EQ(m_generator->SetImageSizeFromFile(img), c.result) << c.src;
        EXPECT_EQ(img.m_nWidth, c.width) << c.src;
        EXPECT_EQ(img.m_nHeight, c.height) << c.src;
        EXPECT_EQ(img.m_nBorder, c.border) << c.src;
    }
}

// What a page has to say comes back with what became of it, in one result: never to a box.
class StructureQuietPageGenerator : public GeneratorTest
{
};

TEST_F(StructureQuietPageGenerator, NoticesComeBackInThePagesResult)
{
    struct Case
    {
        const char* name;
        const char* page;
        GenerateResult result;
        const char* text; // the one notice ("<path>" stands for the page's path)
    } cases[] = {
        {"menu cut short", "<html><head><title>t</title></head><body><!-- MIRVAN: MENU BEGIN --></body></html>",
         GenerateResult::MenuIncomplete, "The style sheet menu is incomplete.\nPage skipped: <path>"},
        {"submenu cut short", "<html><head><title>t</title></head><body><!-- MIRVAN: SUBMENU END --></body></html>",
         GenerateResult::MenuIncomplete, "The style sheet submenu is incomplete.\nPage skipped: <path>"},
        {"no head", "<html><body><p>text</p></body></html>", GenerateResult::Saved,
         "Invalid HTML Header! Can't add page security!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CString path = WriteTempFile("web/about.html", c.page);
        CString text = c.text;
        text.Replace("<path>", path);
        CPageGenerator generator(*m_web.tree, m_web.web, m_web.install, "meadow");
        const CResult<GenerateResult> built = generator.GeneratePage(m_web.about, path, FALSE);
        EXPECT_EQ(built.code(), c.result);
        EXPECT_EQ(built.ok(), c.result == GenerateResult::Saved);
        EXPECT_EQ(built.Texts(), std::vector<CString>{text});
        if (c.result == GenerateResult::MenuIncomplete) {
            EXPECT_EQ(FileBytes(path), c.page) << "left as it was";
        }
    }
}

// A page that cannot be saved is left as it was, and its result says why in its reason, apart
// from what else the page told.
TEST_F(StructureQuietPageGenerator, PageNotSavedSaysWhyInItsResult)
{
    const std::string text = FileBytes(PagePath(m_web.about));
    ASSERT_FALSE(text.empty());
    const CString path = TempDir() + "no such folder/about.html";
    const CResult<GenerateResult> built = m_generator->GeneratePage(m_web.about, path, FALSE, &text);
    EXPECT_EQ(built.code(), GenerateResult::NotSaved);
    EXPECT_FALSE(built.ok());
    EXPECT_NE(built.reason.Find(std::strerror(ENOENT)), -1) << built.reason.c_str();
    for (const CString& told : built.Texts())
        EXPECT_NE(told, built.reason);
    EXPECT_FALSE(FileExists(path));
}

} // namespace
