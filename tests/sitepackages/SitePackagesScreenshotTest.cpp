// The store's and the discussion's pages in each shipped style, as a visitor's browser shows
// them: every page carries its web's style (the style sheet's name, the web's banner and menu)
// like the web's home page, and a screenshot of each goes to build/test-output/sitepackages/ to
// be looked at.

#include "tests/sitepackages/SitePackagesWeb.h"

namespace {

using namespace sitepackages;

// The text goes between the quotes unescaped, so it must hold no double quote or backslash of its
// own; the names, paths and URLs passed below become JSON strings this way.
std::string InQuotes(const std::string& s)
{
    return "\"" + s + "\"";
}

// One test per style, each with its own web and server, so that the four run side by side.
class SitePackagesScreens : public testing::TestWithParam<const char*>
{
};

// One browser run walks through the whole web and collects a dump and a picture per page; the
// checks come afterwards, on what was collected.
TEST_P(SitePackagesScreens, SitePackagesPagesWearEachShippedStyle)
{
    const char* style = GetParam();
    const std::string base = std::string(BinaryDir().str()) + "test-output/sitepackages/";
    const std::string root = base + "webs-" + style;
    // The star stands outside the single quotes so that the shell expands it. Old pictures must
    // go, or one left from an earlier run could satisfy the size check below. The style in both
    // names keeps tests running side by side from deleting each other's files.
    ASSERT_EQ(RunCommand("rm -rf '" + root + "' '" + base + style + "_'*.png && mkdir -p '" + root + "'"), 0);
    // The server is started on the parent folder, so the web's folder name becomes a part of the
    // URL: for "ember", /cgi-bin/isapiquib/ember/.
    const std::string web = root + "/" + style + "/";
    std::string failed = BuildWeb(web, style);
    ASSERT_EQ(failed, "") << style;
    failed = FillWeb(web);
    ASSERT_EQ(failed, "") << style;
    ServerProcess server;
    const int port = FindFreePort();
    ASSERT_TRUE(server.Start(root, port));
    // Each name here must also be given to shot() in the steps, since it is the key of the dump
    // and part of the picture's file name.
    const char* pages[] = {"home",    "st_main",  "st_prod",   "st_orderview",    "st_orderform",  "st_orderconfirm",
                           "dg_main", "dg_topic", "dg_thread", "st_admin_orders", "dg_admin_posts"};
    const std::string site = "http://127.0.0.1:" + std::to_string(port) + "/cgi-bin/isapiquib/" + style + "/";
    // Records whatever page the browser is on at that moment, without going anywhere; for "home"
    // in "ember" the picture is ember_home.png.
    auto shot = [&](const char* page) {
        return "{\"dump\":" + InQuotes(page) + "},{\"shot\":" + InQuotes(base + style + "_" + page + ".png") + "}";
    };
    // The order of the steps matters: the cart is filled before the order form opens, and the
    // order and the message are sent before the admin pages that come last. The doubled backslash
    // in the message leaves \n for the JSON, so the line breaks before "Mine".
    std::string steps =
        "[{\"goto\":" + InQuotes(site + "home.html") + "}," + shot("home") +
        ",{\"goto\":" + InQuotes(site + "st_main.html?p_catid=1") + "}," + shot("st_main") +
        ",{\"goto\":" + InQuotes(site + "st_prod.html?p_prodid=1") + "}," + shot("st_prod") +
        ",{\"check\":\"input[name=p_opt_1][value='2']\"},{\"fill\":\"input[name=p_opt_2]\",\"value\":\"For Mum\"},"
        "{\"click\":\"input[name=add]\"},{\"goto\":" +
        InQuotes(site + "st_prod.html?p_prodid=2") + "},{\"click\":\"input[name=add]\"}," + shot("st_orderview") +
        ",{\"click\":\"a[href*='st_orderform.html']\"}," + shot("st_orderform") +
        ",{\"fill\":\"input[name=NAME]\",\"value\":\"Ann Smith\"},{\"fill\":\"input[name=ADDRESS]\",\"value\":\"1 "
        "Road\"},"
        "{\"fill\":\"input[name=CITY]\",\"value\":\"Mountain "
        "View\"},{\"fill\":\"input[name=STATE]\",\"value\":\"CA\"},"
        "{\"click\":\"input[name=order]\"}," +
        shot("st_orderconfirm") + ",{\"goto\":" + InQuotes(site + "dg_main.html") + "}," + shot("dg_main") +
        ",{\"click\":\"a[href*='dg_topic.html']\"},{\"fill\":\"input[name=p_name]\",\"value\":\"Bob\"},"
        "{\"fill\":\"input[name=p_subject]\",\"value\":\"Roses in May\"},"
        "{\"fill\":\"textarea[name=p_text]\",\"value\":\"Which roses?\\nMine are "
        "red.\"},{\"click\":\"input[name=post]\"}," +
        shot("dg_topic") + ",{\"click\":\"a[href*='dg_thread.html']\"}," + shot("dg_thread") + "," +
        AdminLogonSteps(site) + ",{\"goto\":" + InQuotes(site + "st_admin_orders.html") + "}," +
        shot("st_admin_orders") + ",{\"goto\":" + InQuotes(site + "dg_admin_posts.html") + "}," +
        shot("dg_admin_posts") + "]";
    BrowserRun run = RunBrowser(base + style + "_", steps);
    ASSERT_TRUE(run.errors.empty()) << run.errors[0];
    const std::string& home = run.dumps["home"];
    const std::string styleMeta = "content=\"" + std::string(style) + "\"";
    ASSERT_NE(home.find(styleMeta), std::string::npos) << home;
    for (const char* page : pages) {
        SCOPED_TRACE(page);
        const std::string& dom = run.dumps[page];
        EXPECT_NE(dom.find(styleMeta), std::string::npos) << dom;
        EXPECT_NE(dom.find("home_banner.gif"), std::string::npos) << "the web's banner";
        EXPECT_NE(dom.find("Copyright"), std::string::npos) << "the style's footer";
        EXPECT_EQ(dom.find("default_banner.gif"), std::string::npos) << "the package's own stand-in header";
        const std::string png = base + style + "_" + page + ".png";
        EXPECT_GT(ReadText(png).size(), 8000u) << png;
    }
    // The style checks would pass on a page that refused the form; these two texts show that the
    // order and the message went through.
    EXPECT_NE(run.dumps["st_orderconfirm"].find("Thank You for Your Order"), std::string::npos);
    EXPECT_NE(run.dumps["dg_thread"].find("Mine are red."), std::string::npos);
}

// The style names the test as well as its folder and pictures, so each value must be unique and
// use only letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(SitePackagesStyles, SitePackagesScreens,
                         testing::Values("harbour", "meadow", "ember", "slate"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
