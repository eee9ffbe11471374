// What the page-tree pane and the page picker decide without a window: the file a picked page
// stands for, names relative to the web (and paths that are not in it), preview addresses.

#include <gtest/gtest.h>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "site/WebIndexPage.h"
#include "site/designer/WebTreeRules.h"
#include "tests/support/TestSupport.h"

namespace {

class SiteTreePaneRules : public TwTest
{
};

TEST_F(SiteTreePaneRules, PickedFileIsTheScriptUnlessThePageFileIsPreferred)
{
    struct Case
    {
        const char* cgi;
        BOOL preferPage;
        const char* expected;
    } const cases[] = {
        {"", FALSE, "shop.html"},
        {"", TRUE, "shop.html"},
        {"shop.quib", FALSE, "shop.quib"},
        {"shop.quib", TRUE, "shop.html"},
    };
    for (const Case& c : cases) {
        CWebIndexPage page;
        page.SetHtmlFile("shop.html");
        page.SetCgiFile(c.cgi);
        EXPECT_EQ(ChooseBrowsedFile(page, c.preferPage), c.expected) << c.cgi << " " << c.preferPage;
    }
}

TEST_F(SiteTreePaneRules, WebRelativeNamesAndPathsOutsideTheWeb)
{
    const CString web = TempDir() + "webs/shop/";
    ASSERT_TRUE(CreateFolder(web + "pics"));
    ASSERT_TRUE(CreateFolder(TempDir() + "webs/shop2"));
    ASSERT_TRUE(CreateFolder(TempDir() + "elsewhere"));
    // A link inside the web that leads out of it.
    ASSERT_EQ(symlink(FsPath(TempDir() + "elsewhere").c_str(), FsPath(web + "out").c_str()), 0);

    struct Case
    {
        CString path;
        bool inside;
        const char* name;
    } const cases[] = {
        {web + "about.html", true, "about.html"},
        {web + "pics/logo.gif", true, "pics/logo.gif"},
        {web, false, ""},                                 // the folder itself is no page
        {TempDir() + "webs/shop2/about.html", false, ""}, // a web whose name begins the same
        {web + "../shop2/about.html", false, ""},         // climbs out
        {web + "out/secret.html", false, ""},             // a link that leads out
        {"about.html", false, ""},                        // not a path of the web
        {"", false, ""},
    };
    for (const Case& c : cases) {
        CString name = "kept";
        EXPECT_EQ(WebRelativeName(web, c.path, name) != FALSE, c.inside) << c.path;
        EXPECT_EQ(name, c.inside ? CString(c.name) : CString("kept")) << c.path;
    }
    // Without a web folder nothing is inside it.
    CString name;
    EXPECT_FALSE(WebRelativeName("", web + "about.html", name));

    EXPECT_TRUE(IsPageFileInsideWeb(web, "about.html"));
    EXPECT_FALSE(IsPageFileInsideWeb(web, "../shop2/about.html"));
    EXPECT_FALSE(IsPageFileInsideWeb(web, "/etc/passwd"));
    EXPECT_FALSE(IsPageFileInsideWeb(web, ""));
}

TEST_F(SiteTreePaneRules, PreviewAddressOfPagesAndLinks)
{
    struct Case
    {
        const char* linkPage;
        const char* parms;
        const char* expected;
    } const cases[] = {
        {"", "", "http://127.0.0.1:7011/cgi-bin/isapiquib/webs/shop/about.html"},
        {"", "id=3", "http://127.0.0.1:7011/cgi-bin/isapiquib/webs/shop/about.html?id=3"},
        {"HTTP://Example.com/x", "", "HTTP://Example.com/x"}, // the scheme in capitals: kept
        {"http://example.com/q", "a=1", "http://example.com/q?a=1"},
        {"other.html", "", "http://127.0.0.1:7011/cgi-bin/isapiquib/webs/shop/other.html"}, // relative
        {"Https://example.com/", "", "Https://example.com/"},
    };
    for (const Case& c : cases) {
        CWebIndexPage page;
        page.SetHtmlFile("about.html");
        page.m_strLinkPage = c.linkPage;
        page.m_strLinkParms = c.parms;
        EXPECT_EQ(PagePreviewAddress(page, ":7011", "/opt/tw/webs/shop/", "/opt/tw/"), c.expected) << c.linkPage;
    }
}

} // namespace
