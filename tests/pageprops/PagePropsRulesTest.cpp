// The page properties sheet's rules without windows: entry to values and back, the names of the
// page's own images, the image copies into the web folder and the enabling of the pages.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "site/WebIndexPage.h"
#include "site/designer/PagePropsRules.h"
#include "tests/support/TestSupport.h"

namespace {

// Returns the raw bytes as a std::string, so that pictures compare by length and content even when
// they hold NUL bytes.
std::string Bytes(const CString& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

// Gives each test a fresh web folder that holds nothing but the style's default banner, and one
// plain entry, "About Us" in about.html. The tests load that entry into a rules object, change the
// object as the sheet would, and look at the entry and the folder afterwards.
class PagePropsRules : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        // The closing slash matters: the tests build file names by appending straight to this
        // string.
        web = TempDir() + "web/";
        ASSERT_TRUE(CreateFolder(web));
        // Not a real picture but a text that can be recognised. The tests compare bytes, so this
        // string in another file shows that the default banner was copied there.
        ASSERT_TRUE(WriteWholeFile(web + "default_banner.gif", std::string("GIF89a-default-banner")));
        page.m_nPageType = PAGE_BLANK;
        page.m_strTitle = "About Us";
        page.SetHtmlFile("about.html");
        // Menu item 1 is link mode 0 in the rules, the image link.
        page.m_nMenuItem = 1;
    }
    CString web;
    CWebIndexPage page;
};

TEST_F(PagePropsRules, PagePropsNamesComeFromThePageFile)
{
    struct Case
    {
        const char* html;
        const char* bannerBase;
        const char* menuStem;
    };
    // The two names are cut differently. The banner base loses a closing ".html" and nothing else,
    // while the menu stem ends at the first dot: "my.page.html" gives "my.page" and "my", and
    // "old.htm" gives "old.htm" and "old".
    const Case cases[] = {
        {"about.html", "about", "about"},
        {"my.page.html", "my.page", "my"},
        {"plain", "plain", "plain"},
        {"old.htm", "old.htm", "old"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPagePropsRules::BannerBase(c.html), c.bannerBase) << c.html;
        EXPECT_EQ(CPagePropsRules::MenuStem(c.html), c.menuStem) << c.html;
    }
    CPagePropsRules rules(web);
    page.SetHtmlFile("my.page.html");
    rules.Load(page);
    EXPECT_EQ(rules.DefaultBannerName(), "my.page_banner.gif");
    EXPECT_TRUE(rules.IsDefaultBanner("my.page_banner.gif"));
    // The full path inside the web folder counts as the default banner just as the bare name does;
    // PrepareAdvancedBanner leaves the name in that longer form.
    EXPECT_TRUE(rules.IsDefaultBanner(web + "my.page_banner.gif"));
    EXPECT_FALSE(rules.IsDefaultBanner("my_banner.gif"));
    // A main menu picture is also written under the submenu name, while a submenu picture goes to
    // its own name alone. The order of the list is part of the check.
    EXPECT_EQ(rules.MenuImageTargets(MENU_IMAGE), (std::vector<CString>{"my_menu.gif", "my_submenu.gif"}));
    EXPECT_EQ(rules.MenuImageTargets(MENU_IMAGE_ON), (std::vector<CString>{"my_menuon.gif", "my_submenuon.gif"}));
    EXPECT_EQ(rules.MenuImageTargets(SUBMENU_IMAGE), (std::vector<CString>{"my_submenu.gif"}));
    EXPECT_EQ(rules.MenuImageTargets(SUBMENU_IMAGE_ON), (std::vector<CString>{"my_submenuon.gif"}));
}

TEST_F(PagePropsRules, PagePropsLinkModeAndImageTypes)
{
    // Pairs of stored menu item and link mode on the sheet, checked in both directions. The
    // numbers differ: item 1 is mode 0 (image), 2 is mode 1 (text) and 0 is mode 2 (no menu
    // entry).
    const int modes[][2] = {{1, 0}, {2, 1}, {0, 2}};
    for (const auto& m : modes) {
        EXPECT_EQ(CPagePropsRules::LinkModeFromMenuItem(m[0]), m[1]);
        EXPECT_EQ(CPagePropsRules::MenuItemFromLinkMode(m[1]), m[0]);
    }
    // The last extension decides, in any mix of capitals. A name without a dot has no type, so
    // "gif" is refused, and "a.gif.txt" counts as a text file.
    const std::pair<const char*, bool> types[] = {{"a.gif", true},    {"a.GIF", true},     {"a.JpEg", true},
                                                  {"/x/a.jpg", true}, {"a.bmp", false},    {"a.png", false},
                                                  {"gif", false},     {"a.gif.txt", false}};
    for (const auto& t : types)
        EXPECT_EQ(CPagePropsRules::IsImageType(t.first) != FALSE, t.second) << t.first;
}

TEST_F(PagePropsRules, PagePropsLoadShowsDefaults)
{
    // Load splits this value of 17: the 1 becomes the banner radio and the 16 the text option.
    page.m_nBannerOptions = 1 | 16;
    // The check box knows 0 and 1, so a stored 5 has to show as 1.
    page.m_nSecure = 5;
    CPagePropsRules rules(web);
    rules.Load(page);
    EXPECT_EQ(rules.m_strMenuText, "About Us"); // the title stands in for an empty menu text
    EXPECT_EQ(rules.m_strBannerText, "About Us");
    EXPECT_EQ(rules.m_strBannerFile, "about_banner.gif");
    EXPECT_EQ(rules.m_nBannerRadio, 1);
    EXPECT_EQ(rules.m_nBannerTextOption, 16u);
    EXPECT_EQ(rules.m_nLinkMode, 0);
    EXPECT_EQ(rules.m_bSecure, 1);
    EXPECT_FALSE(rules.m_bHasLinkPage);

    struct Case
    {
        int type;
        const char* link;
        bool hasLink;
        bool startOnLink;
    };
    // A Link page is there for both link types and for a plain entry that already has a target.
    // The sheet starts on it in one case alone: a PAGE_LINK entry whose target is still empty.
    const Case cases[] = {{PAGE_LINK, "", true, true},
                          {PAGE_LINK, "http://example.com/", true, false},
                          {PAGE_WIZARD_LINK, "", true, false},
                          {PAGE_BLANK, "other.html", true, false},
                          {PAGE_BLANK, "", false, false}};
    // One rules object loads all the cases in turn, so Load must also clear what the entry before
    // it set: the first case turns both flags on and the last expects both off.
    for (const Case& c : cases) {
        page.m_nPageType = c.type;
        page.m_strLinkPage = c.link;
        rules.Load(page);
        EXPECT_EQ(rules.m_bHasLinkPage, c.hasLink) << c.type << " " << c.link;
        EXPECT_EQ(rules.m_bStartOnLink, c.startOnLink) << c.type << " " << c.link;
    }
}

// Each case edits the loaded values the way a user would and checks what OK stores.
TEST_F(PagePropsRules, PagePropsSaveStoresWhatThePagesShow)
{
    // The steps of a case run in this order: prepare changes the stored entry before it is loaded,
    // edit plays the user on the loaded values, and check reads the entry after Save. They are
    // plain function pointers, so the lambdas cannot capture anything and get all they need as
    // arguments.
    struct Case
    {
        const char* what;
        void (*prepare)(CWebIndexPage&);
        void (*edit)(CPagePropsRules&);
        void (*check)(const CWebIndexPage&);
    };
    const Case cases[] = {
        {"menu text equal to the title stays as it was when the page is renamed", [](CWebIndexPage&) {},
         [](CPagePropsRules& r) { r.m_strTitle = "About the Firm"; },
         [](const CWebIndexPage& p) {
             // Load showed "About Us" here because the stored text was empty. That value came from
             // the title, so Save does not keep it as a text of the page's own, even though the
             // title has changed since.
             EXPECT_EQ(p.m_strMenuText, "");
             EXPECT_EQ(p.m_strTitle, "About the Firm");
         }},
        {"a menu text of its own is stored", [](CWebIndexPage&) {},
         [](CPagePropsRules& r) { r.m_strMenuText = "Who we are"; },
         [](const CWebIndexPage& p) { EXPECT_EQ(p.m_strMenuText, "Who we are"); }},
        {"banner text equal to the old title follows the rename",
         [](CWebIndexPage& p) {
             p.m_nBannerOptions = 1;
             p.m_strBannerText = "About Us";
         },
         [](CPagePropsRules& r) {
             r.m_strTitle = "About the Firm";
             // The argument is the banner text from before the edit. Here it equals the old title,
             // and the stored text ends up as the new one.
             r.BannerOk("About Us");
         },
         [](const CWebIndexPage& p) {
             EXPECT_EQ(p.m_strBannerText, "About the Firm");
             EXPECT_EQ(p.m_nBannerOptions, 1u);
         }},
        {"banner from parent stores options 0, one blank and no image file",
         [](CWebIndexPage& p) {
             p.m_nBannerOptions = 1 | 16;
             p.m_strBannerText = "Old";
             p.m_strBannerSourceFile = "/pictures/old.gif";
         },
         [](CPagePropsRules& r) {
             r.OnBannerFromParent();
             // BannerOk follows the radio change because it stands for leaving the Banner page by
             // OK, which comes before the sheet saves.
             r.BannerOk("Old");
         },
         [](const CWebIndexPage& p) {
             EXPECT_EQ(p.m_nBannerOptions, 0u);
             // One blank, not an empty string, is what is stored for a banner without text of its
             // own.
             EXPECT_EQ(p.m_strBannerText, " ");
             EXPECT_EQ(p.m_strBannerSourceFile, "");
         }},
        {"custom banner keeps the text option", [](CWebIndexPage& p) { p.m_nBannerOptions = 1 | 16; },
         [](CPagePropsRules& r) { r.m_strBannerText = "Welcome"; },
         [](const CWebIndexPage& p) {
             // 17 is the custom banner (1) with the text option (16) that was loaded; changing the
             // text does not lose the option.
             EXPECT_EQ(p.m_nBannerOptions, 17u);
             EXPECT_EQ(p.m_strBannerText, "Welcome");
             EXPECT_EQ(p.m_strBannerSourceFile, ""); // the page's own banner name is not stored
         }},
        {"custom banner without generated text stores one blank", [](CWebIndexPage& p) { p.m_nBannerOptions = 1; },
         [](CPagePropsRules& r) {
             // With the generate check off there is no text to draw, and the stored text becomes
             // the single blank.
             r.m_bGenerateText = 0;
             r.BannerOk("");
         },
         [](const CWebIndexPage& p) { EXPECT_EQ(p.m_strBannerText, " "); }},
        {"user and group typed with capitals are stored in lower case", [](CWebIndexPage&) {},
         [](CPagePropsRules& r) {
             r.m_bSecure = 1;
             r.m_strUser = "Staff";
             r.m_strGroup = "SALES Team";
             r.SecurityOk();
         },
         [](const CWebIndexPage& p) {
             EXPECT_EQ(p.m_nSecure, 1);
             EXPECT_EQ(p.m_strUser, "staff");
             EXPECT_EQ(p.m_strGroup, "sales team");
         }},
        {"clearing the restriction keeps user and group",
         [](CWebIndexPage& p) {
             p.m_nSecure = 1;
             p.m_strUser = "staff";
             p.m_strGroup = "sales";
         },
         [](CPagePropsRules& r) {
             r.m_bSecure = 0;
             // Typed while the restriction is off, so it must not replace the stored user.
             r.m_strUser = "other";
         },
         [](const CWebIndexPage& p) {
             EXPECT_EQ(p.m_nSecure, 0);
             EXPECT_EQ(p.m_strUser, "staff");
             EXPECT_EQ(p.m_strGroup, "sales");
         }},
        {"link mode, menu bar, style mode and body link", [](CWebIndexPage&) {},
         [](CPagePropsRules& r) {
             r.m_nLinkMode = 1;
             r.m_bMenuNew = 1;
             r.m_nStyleMode = 1;
             r.m_bBodyLink = 1;
         },
         [](const CWebIndexPage& p) {
             // Link mode 1 is stored as menu item 2, by the same mapping that the link mode test
             // checks.
             EXPECT_EQ(p.m_nMenuItem, 2);
             EXPECT_TRUE(p.m_bMenuNew);
             EXPECT_EQ(p.m_nStyleMode, 1);
             EXPECT_TRUE(p.m_bBodyLink);
         }},
        {"link fields are stored for link entries only", [](CWebIndexPage&) {},
         [](CPagePropsRules& r) { r.m_strLinkPage = "ignored.html"; },
         [](const CWebIndexPage& p) { EXPECT_EQ(p.m_strLinkPage, ""); }},
        {"a link entry stores target and parameters", [](CWebIndexPage& p) { p.m_nPageType = PAGE_LINK; },
         [](CPagePropsRules& r) {
             r.m_strLinkPage = "http://example.com/";
             r.m_strLinkParms = "a=1";
         },
         [](const CWebIndexPage& p) {
             EXPECT_EQ(p.m_strLinkPage, "http://example.com/");
             EXPECT_EQ(p.m_strLinkParms, "a=1");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy for each case, so that what one case stores cannot show up in the next.
        CWebIndexPage entry = page;
        c.prepare(entry);
        CPagePropsRules rules(web);
        // Load comes after prepare, since the rules work on the values they read at this moment
        // and not on the entry itself.
        rules.Load(entry);
        c.edit(rules);
        EXPECT_TRUE(rules.Save(entry));
        c.check(entry);
        // Save leaves the entry marked as changed in each of these cases, also where the edited
        // value itself was not stored.
        EXPECT_EQ(entry.m_nDirty, 1);
    }
}

TEST_F(PagePropsRules, PagePropsMenuImagesAreCopiedOnSaveOnly)
{
    const CString photo = FixturePath("pageprops/photo.JPG");
    const CString button = FixturePath("pageprops/button.gif");
    {
        // Chosen but never saved (Cancel): nothing reaches the web folder.
        CPagePropsRules rules(web);
        rules.Load(page);
        // Zero means accepted; any other value is the string id of the message to show.
        EXPECT_EQ(rules.ChooseMenuImage(MENU_IMAGE, photo), 0u);
        EXPECT_FALSE(FileExists(web + "about_menu.gif"));
    }
    CPagePropsRules rules(web);
    rules.Load(page);
    EXPECT_EQ(rules.ChooseMenuImage(MENU_IMAGE, FixturePath("pageprops/picture.bmp")), IDS_PAGEPROPS_BAD_IMAGE_TYPE);
    // A refused picture leaves the slot as it was, here empty.
    EXPECT_EQ(rules.m_arImages[MENU_IMAGE], "");
    EXPECT_STREQ(LoadResString(IDS_PAGEPROPS_BAD_IMAGE_TYPE), "Requested Image file isn't a valid type.");
    // A JPEG is copied unchanged under the GIF names.
    EXPECT_EQ(rules.ChooseMenuImage(MENU_IMAGE, photo), 0u);
    EXPECT_EQ(rules.ChooseMenuImage(SUBMENU_IMAGE_ON, button), 0u);
    ASSERT_TRUE(rules.Save(page));
    // The entry remembers where the picture came from, not the name of the copy in the web folder.
    EXPECT_EQ(page.m_strMenuCustomImg, photo);
    EXPECT_EQ(page.m_strSubmenuOnCustomImg, button);
    EXPECT_EQ(Bytes(web + "about_menu.gif"), Bytes(photo));
    // Choosing the main menu picture fills both menu names. The submenu's highlighted picture was
    // chosen separately, and about_menuon.gif must not appear because nothing was chosen for it.
    EXPECT_EQ(Bytes(web + "about_submenu.gif"), Bytes(photo));
    EXPECT_EQ(Bytes(web + "about_submenuon.gif"), Bytes(button));
    EXPECT_FALSE(FileExists(web + "about_menuon.gif"));

    // Choosing the page's own image copies it onto itself: the file stays whole.
    const std::string before = Bytes(web + "about_menu.gif");
    CPagePropsRules again(web);
    again.Load(page);
    EXPECT_EQ(again.ChooseMenuImage(MENU_IMAGE, web + "about_menu.gif"), 0u);
    ASSERT_TRUE(again.Save(page));
    EXPECT_EQ(Bytes(web + "about_menu.gif"), before);
}

TEST_F(PagePropsRules, PagePropsImageNamesMustStayInTheWebFolder)
{
    CPagePropsRules rules(web);
    rules.Load(page);
    struct Case
    {
        const char* name;
        bool accepted;
    };
    // Relative names are followed step by step: "images/../../button.gif" enters images, returns
    // to the web folder and then leaves it, so it is refused although it starts inside.
    const Case cases[] = {{"", true},
                          {"button.gif", true},
                          {"images/button.gif", true},
                          {"/elsewhere/button.gif", true}, // a chosen file, read only
                          {"../button.gif", false},
                          {"images/../../button.gif", false},
                          {"..", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written straight into the field, as typed text would be, since ChooseMenuImage stands
        // for a picture picked as a file.
        rules.m_arImages[MENU_IMAGE_ON] = c.name;
        EXPECT_EQ(rules.CheckMenuImageNames(), c.accepted ? 0u : IDS_PAGEPROPS_IMAGE_OUTSIDE_WEB);
        // The slot is emptied again so that the banner check below is about the banner name alone.
        rules.m_arImages[MENU_IMAGE_ON].Empty();
        // The banner name is looked at for a custom banner only, so the radio has to be 1 here;
        // the check after the loop shows the other side.
        rules.m_nBannerRadio = 1;
        rules.m_strBannerFile = c.name;
        EXPECT_EQ(rules.CheckBannerImageName(), c.accepted ? 0u : IDS_PAGEPROPS_IMAGE_OUTSIDE_WEB);
        // Empty for a refused name, and also for the empty name, which is accepted but points to
        // no file.
        EXPECT_EQ(rules.ResolveImage(c.name).IsEmpty(), !c.accepted || !*c.name);
    }
    // A banner from the parent has no image file to check.
    rules.m_nBannerRadio = 0;
    rules.m_strBannerFile = "../x.gif";
    EXPECT_EQ(rules.CheckBannerImageName(), 0u);

    // A page file name that climbs out of the web never gets its images written outside it.
    page.SetHtmlFile("x/../../escape.html");
    page.m_nBannerOptions = 1;
    CPagePropsRules climbing(web);
    climbing.Load(page);
    EXPECT_EQ(climbing.ChooseBannerImage(FixturePath("pageprops/banner.gif")), 0u);
    // This step still succeeds, because the working copy has a fixed name inside the web folder.
    // Save is the one that refuses, when the page's own name comes into play.
    ASSERT_TRUE(climbing.BannerOk(""));
    EXPECT_FALSE(climbing.Save(page));
    EXPECT_FALSE(FileExists(TempDir() + "escape_custom.gif"));
}

// A chosen banner takes two steps to its place: BannerOk copies it to TEMPFILE_banner.gif, and
// Save brings it from there to the name made from the page, about_custom.gif.
TEST_F(PagePropsRules, PagePropsCustomBannerGoesThroughTheWorkingCopy)
{
    const CString banner = FixturePath("pageprops/banner.gif");
    page.m_nBannerOptions = 1;
    CPagePropsRules rules(web);
    rules.Load(page);
    EXPECT_EQ(rules.ChooseBannerImage(FixturePath("pageprops/picture.bmp")), IDS_PAGEPROPS_BAD_IMAGE_TYPE);
    // The refused bitmap leaves the name that Load put there.
    EXPECT_EQ(rules.m_strBannerFile, "about_banner.gif");
    // Switched on by hand so that the next call can be seen to switch it off.
    rules.m_bGenerateText = 1;
    EXPECT_EQ(rules.ChooseBannerImage(banner), 0u);
    EXPECT_EQ(rules.m_bGenerateText, 0); // a chosen picture has its own text
    ASSERT_TRUE(rules.BannerOk(""));
    EXPECT_EQ(Bytes(web + "TEMPFILE_banner.gif"), Bytes(banner));
    ASSERT_TRUE(rules.Save(page));
    EXPECT_EQ(page.m_strBannerSourceFile, banner);
    // The check was cleared by the chosen picture, so no text is stored but the single blank.
    EXPECT_EQ(page.m_strBannerText, " ");
    EXPECT_EQ(Bytes(web + "about_custom.gif"), Bytes(banner));

    // A later run that never passes the Banner page's OK does not take another page's leftover
    // working copy for this page's banner.
    ASSERT_TRUE(WriteWholeFile(web + "TEMPFILE_banner.gif", std::string("GIF89a-someone-else")));
    // A new object has no BannerOk behind it. Save must then leave about_custom.gif alone instead
    // of copying whatever the working file holds.
    CPagePropsRules later(web);
    later.Load(page);
    ASSERT_TRUE(later.Save(page));
    EXPECT_EQ(Bytes(web + "about_custom.gif"), Bytes(banner));
}

// Advanced... draws on a working copy: of the chosen picture, or of the style's default banner
// when the page's own banner is chosen (its full name then stands in the image file). The text
// of a confirmed dialog is the page's, with the advanced text option.
TEST_F(PagePropsRules, PagePropsAdvancedBannerWorksOnACopy)
{
    const CString banner = FixturePath("pageprops/banner.gif");
    page.m_nBannerOptions = 1;
    CPagePropsRules rules(web);
    rules.Load(page);
    ASSERT_EQ(rules.m_strBannerFile, "about_banner.gif");
    // about_banner.gif does not exist in the folder yet, so the working copy can come from the
    // style's default banner alone.
    ASSERT_TRUE(rules.PrepareAdvancedBanner());
    EXPECT_EQ(Bytes(rules.WorkingBanner()), "GIF89a-default-banner");
    EXPECT_EQ(rules.m_strBannerFile, web + "about_banner.gif");
    // The name has grown to a full path, and it must still be recognised as the page's own banner;
    // otherwise it would be treated as a picture the user chose.
    EXPECT_TRUE(rules.IsDefaultBanner(rules.m_strBannerFile));

    ASSERT_EQ(rules.ChooseBannerImage(banner), 0u);
    ASSERT_TRUE(rules.PrepareAdvancedBanner());
    EXPECT_EQ(Bytes(rules.WorkingBanner()), Bytes(banner));
    EXPECT_EQ(Bytes(banner).size(), Bytes(FixturePath("pageprops/banner.gif")).size()); // the source is untouched
    rules.AdvancedBannerDone("Spring Fair");
    // The dialog's OK sets the option to 16, the value that joins the 1 of a custom banner when
    // the page is stored.
    EXPECT_EQ(rules.m_nBannerTextOption, 16u);
    EXPECT_EQ(rules.m_strBannerText, "Spring Fair");

    // A picture outside the web given by a relative name makes no copy.
    rules.m_strBannerFile = "../outside.gif";
    EXPECT_FALSE(rules.PrepareAdvancedBanner());
}

// A picture that cannot be copied is told by the rules (the window shows it after the step), once,
// naming the file; a copy that succeeds tells nothing.
TEST_F(PagePropsRules, PagePropsACopyThatFailsIsToldOnce)
{
    page.m_nBannerOptions = 1;
    CPagePropsRules rules(web);
    rules.Load(page);
    const CString gone = TempDir() + "gone/banner.gif";
    // Choosing looks at the type of the name and not at the file, so a missing picture is accepted
    // here and comes to light when it is copied.
    ASSERT_EQ(rules.ChooseBannerImage(gone), 0u);
    EXPECT_FALSE(rules.PrepareAdvancedBanner());
    EXPECT_EQ(rules.TakeNotices().Texts(),
              std::vector<CString>{"Copy failed: source file not found.\n" + gone + "\n"});
    // Taking the notices also empties the list; without that the window would show the old message
    // again after the next step.
    EXPECT_TRUE(rules.TakeNotices().notices.empty()) << "each notice is handed over once";

    ASSERT_EQ(rules.ChooseBannerImage(FixturePath("pageprops/banner.gif")), 0u);
    EXPECT_TRUE(rules.PrepareAdvancedBanner());
    EXPECT_TRUE(rules.TakeNotices().notices.empty());
}

TEST_F(PagePropsRules, PagePropsGeneratedTextNeedsTheDefaultBanner)
{
    page.m_nBannerOptions = 1;
    // A picture of the page's own, so that switching on generated text conflicts with it.
    page.m_strBannerSourceFile = "/pictures/own.gif";
    CPagePropsRules rules(web);
    rules.Load(page);
    rules.m_bGenerateText = 1;
    ASSERT_TRUE(rules.GenerateNeedsDefaultBanner());
    // A copy of the whole state, so that both answers can be tried from the same starting point.
    CPagePropsRules no = rules;
    no.AnswerRestoreBanner(FALSE);
    EXPECT_EQ(no.m_bGenerateText, 0);
    EXPECT_EQ(no.m_strBannerText, "");
    // Saying no keeps the picture and gives up the generated text; saying yes, below, keeps the
    // text and goes back to the default banner.
    EXPECT_EQ(no.m_strBannerFile, "/pictures/own.gif");
    rules.AnswerRestoreBanner(TRUE);
    EXPECT_EQ(rules.m_strBannerFile, "about_banner.gif");
    EXPECT_FALSE(rules.GenerateNeedsDefaultBanner());

    // With the default banner and a new text, OK puts the style's banner back under the page's
    // name so that the text is drawn on a clean picture.
    ASSERT_TRUE(WriteWholeFile(web + "about_banner.gif", std::string("GIF89a-old-text")));
    rules.m_strBannerText = "Fresh";
    // The text went from empty to "Fresh", so the banner must be drawn anew. Putting the clean
    // picture back first keeps the new text from landing on top of the old one.
    ASSERT_TRUE(rules.BannerOk(""));
    EXPECT_EQ(Bytes(web + "about_banner.gif"), "GIF89a-default-banner");
    // The same text again copies nothing.
    ASSERT_TRUE(WriteWholeFile(web + "about_banner.gif", std::string("GIF89a-drawn")));
    // The argument equals the present text, so the drawn banner is kept as it is.
    ASSERT_TRUE(rules.BannerOk("Fresh"));
    EXPECT_EQ(Bytes(web + "about_banner.gif"), "GIF89a-drawn");

    // Custom Banner turns the check on again when there is a text.
    rules.OnBannerFromParent();
    // Taking the banner from the parent clears the check and the text option, but "Fresh" itself
    // stays, which is why going back to Custom Banner can turn the check on again.
    EXPECT_EQ(rules.m_bGenerateText, 0);
    EXPECT_EQ(rules.m_nBannerTextOption, 0u);
    rules.OnCustomBanner();
    EXPECT_EQ(rules.m_bGenerateText, 1);
    // The single blank that stands for no text must not count as one here.
    rules.m_strBannerText = " ";
    rules.OnBannerFromParent();
    rules.OnCustomBanner();
    EXPECT_EQ(rules.m_bGenerateText, 0);
}

TEST_F(PagePropsRules, PagePropsPagesEnableTheirControls)
{
    CWebIndexPage parent;
    CWebIndexPage noMenuParent;
    noMenuParent.m_bDisableMenu = TRUE;
    struct Case
    {
        const char* what;
        const CWebIndexPage* parent;
        BOOL isHome;
        BOOL noMenu;
        int linkMode;
        bool imageRadio, textRadio, startNew, menuText, menuImages;
    };
    // In these rows the image and text radios go off for the home page, and for an entry with its
    // own no-menu flag when the parent has the flag too or there is no parent. Starting a new menu
    // bar depends on the entry's own flag. The menu text needs link mode 0 or 1, the menu images
    // mode 0.
    const Case cases[] = {
        {"home page offers no menu only", nullptr, TRUE, FALSE, 2, false, false, true, false, false},
        {"image link", &parent, FALSE, FALSE, 0, true, true, true, true, true},
        {"text link", &parent, FALSE, FALSE, 1, true, true, true, true, false},
        {"no menu", &parent, FALSE, FALSE, 2, true, true, true, false, false},
        {"own no-menu flag", &parent, FALSE, TRUE, 0, true, true, false, true, true},
        {"own and parent's no-menu flags", &noMenuParent, FALSE, TRUE, 0, false, false, false, true, true},
        {"own no-menu flag without parent", nullptr, FALSE, TRUE, 1, false, false, false, true, false},
    };
    CPagePropsRules rules(web);
    rules.Load(page);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set directly and not through the entry, because the enabling follows what the sheet
        // shows at the moment.
        rules.m_nLinkMode = c.linkMode;
        const MenuPageEnabling e = rules.MenuEnabling(c.parent, c.isHome, c.noMenu);
        EXPECT_EQ(e.imageRadio, c.imageRadio);
        EXPECT_EQ(e.textRadio, c.textRadio);
        EXPECT_EQ(e.startNewMenuBar, c.startNew);
        EXPECT_EQ(e.menuText, c.menuText);
        EXPECT_EQ(e.menuImages, c.menuImages);
    }

    // With the radio on the parent's banner, picture and text are both off.
    rules.m_nBannerRadio = 0;
    BannerPageEnabling b = rules.BannerEnabling(FALSE);
    EXPECT_TRUE(b.parentRadio);
    EXPECT_FALSE(b.image);
    EXPECT_FALSE(b.text);
    rules.m_nBannerRadio = 1;
    rules.m_bGenerateText = 1;
    // The TRUE takes away the parent choice, as it is for the home page, while picture and text
    // follow the radio and the generate check.
    b = rules.BannerEnabling(TRUE);
    EXPECT_FALSE(b.parentRadio);
    EXPECT_TRUE(b.image);
    EXPECT_TRUE(b.text);
}

} // namespace
