// The store's and the logon page's forms on Apache 2.4 with quib-cgi, against a page of another
// origin of the same site (another port of the host, whose forms the browser sends with the
// visitor's cookies), against links that carry a form's fields in the address, and against cart
// lines without the options their product asks for.

#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/publish/HostRules.h"
#include "tests/sitepackages/SitePackagesWeb.h"
#include "tests/support/ApacheHost.h"

namespace {

using namespace sitepackages;

class SitePackagesGuards : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        if (access("/usr/sbin/apache2", X_OK) != 0)
            GTEST_FAIL() << "apache2 is not installed (scripts/deps/runtime.txt)";
        base = TempDir().str();
        docroot = base + "htdocs";
        web = docroot + "/shop/";
        std::string failed = BuildWeb(web, "meadow");
        ASSERT_EQ(failed, "");
        failed = FillWeb(web);
        ASSERT_EQ(failed, "");
        std::ofstream(web + "security.ini", std::ios::binary)
            << "[security.ini]\r\nSECURITY=On\r\nNEWUSER_CODE=Off\r\nNEWUSER_STATUS=On\r\nUSER_DB_DIR=db\r\n";
        CString error;
        ASSERT_TRUE(WriteHostRules(CString(web.c_str()), error)) << error.str();
        port = FindFreePort();
        ASSERT_TRUE(OpenToApacheUser(docroot));
        WriteTempFile("apache.conf", ApacheConfig(base, docroot, Bin(), port, 4));
        apache = Spawn({"/usr/sbin/apache2", "-f", base + "apache.conf", "-DFOREGROUND"}, base + "apache.log");
        ASSERT_TRUE(WaitForApache(port)) << ReadText(base + "apache-error.log");
        site = "http://127.0.0.1:" + std::to_string(port) + "/cgi-bin/isapiquib/shop/";
    }
    void TearDown() override
    {
        StopGroup(other);
        StopGroup(apache);
        TwTest::TearDown();
    }
    // A request as a browser of the web's own pages sends it; `cookie` ("name=value") when given.
    RawResponse Send(const std::string& method, const std::string& page, const std::string& form,
                     const std::string& cookie = "")
    {
        const bool post = method == "POST";
        std::string request = method + " /cgi-bin/isapiquib/shop/" + page + (post || form.empty() ? "" : "?" + form) +
                              " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nConnection: close\r\nOrigin: http://127.0.0.1:" + std::to_string(port) + "\r\n";
        if (!cookie.empty()) request += "Cookie: " + cookie + "\r\n";
        if (post)
            request +=
                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(form.size()) +
                "\r\n";
        return SendRaw(port, request + "\r\n" + (post ? form : ""), kScriptAnswerWait);
    }
    // Serves `pages` (name, HTML) from another port of this host; the address of that folder.
    std::string OtherOrigin(const std::vector<std::pair<std::string, std::string>>& pages)
    {
        const std::string folder = base + "other/";
        EXPECT_EQ(RunCommand("mkdir -p '" + folder + "'"), 0);
        for (const auto& [name, html] : pages)
            std::ofstream(folder + name, std::ios::binary) << html;
        const int otherPort = FindFreePort();
        other = Spawn({"/usr/bin/python3", "-m", "http.server", std::to_string(otherPort), "--bind", "127.0.0.1",
                       "--directory", folder},
                      base + "other.log");
        // Waits for as long as the server lives, however long a busy machine takes to start it.
        bool listening = false;
        while (!listening && waitpid(other, nullptr, WNOHANG) == 0) {
            const int fd = ConnectLoopback(otherPort, 1);
            listening = fd >= 0;
            if (fd >= 0)
                close(fd);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(listening) << ReadText(base + "other.log");
        return "http://127.0.0.1:" + std::to_string(otherPort) + "/";
    }
    std::vector<std::string> Table(const char* name) { return DbfRecords(web + "db/" + name); }

    std::string base, docroot, web, site;
    int port = 0;
    pid_t apache = -1, other = -1;
};

// A form of hidden fields that posts to `action` with a button "#send".
std::string HiddenForm(const std::string& action, const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string html = "<html><body><h1>You won</h1><form method=\"post\" action=\"" + action + "\">";
    for (const auto& [name, value] : fields)
        html += "<input type=\"hidden\" name=\"" + name + "\" value=\"" + value + "\">";
    return html + "<input type=\"submit\" id=\"send\" value=\"Claim\"></form></body></html>\n";
}

std::string Step(const char* kind, const std::string& value)
{
    return std::string("{\"") + kind + "\":\"" + value + "\"}";
}

// A visitor with a hat in the cart opens a page of another origin: its form, sent with the
// visitor's cart cookie, places no order to the stranger's address; its logon form does not log
// the visitor on as the stranger's account. The visitor's own order form still works.
TEST_F(SitePackagesGuards, SitePackagesAPageOfAnotherOriginPlacesNoOrderAndLogsNobodyOn)
{
    const std::string elsewhere = OtherOrigin({
        {"order.html", HiddenForm(site + "st_orderconfirm.html", {{"func", "Order"},
                                                                  {"NAME", "Mallory"},
                                                                  {"ADDRESS", "9 Drop Street"},
                                                                  {"CITY", "Elsewhere"},
                                                                  {"STATE", "NV"},
                                                                  {"p_payment", "Invoice"},
                                                                  {"p_shipby", "Ground"}})},
        {"logon.html",
         HiddenForm(site + "secure.html", {{"func", "logon"}, {"USERID", "admin"}, {"PASSWORD", kAdminPassword}})},
    });
    const BrowserRun run = RunBrowser(
        base, "[" + Step("goto", site + "st_prod.html?p_prodid=2") + "," +
                  "{\"select\":\"select[name=p_opt_3]\",\"value\":\"4\"},{\"click\":\"input[name=add]\"}," +
                  Step("dump", "cart") + "," + Step("goto", elsewhere + "order.html") + "," + Step("click", "#send") +
                  "," + Step("dump", "order") + "," + Step("goto", elsewhere + "logon.html") + "," +
                  Step("click", "#send") + "," + Step("dump", "logon") + "," + Step("goto", site + "secure.html") +
                  "," + Step("dump", "after") + "," + Step("goto", site + "st_orderform.html") + "," +
                  "{\"fill\":\"input[name=NAME]\",\"value\":\"Ann\"}," +
                  "{\"fill\":\"input[name=ADDRESS]\",\"value\":\"1 Road\"}," +
                  "{\"fill\":\"input[name=CITY]\",\"value\":\"Town\"}," +
                  "{\"fill\":\"input[name=STATE]\",\"value\":\"CA\"}," +
                  "{\"select\":\"select[name=p_payment]\",\"value\":\"Invoice\"}," +
                  "{\"select\":\"select[name=p_shipby]\",\"value\":\"Ground\"}," + Step("click", "input[name=order]") +
                  "," + Step("dump", "own") + "]");
    ASSERT_TRUE(run.errors.empty()) << run.errors[0];
    ASSERT_NE(run.dumps.at("cart").find("Hat"), std::string::npos) << run.dumps.at("cart");
    EXPECT_NE(run.dumps.at("order").find("another site"), std::string::npos) << run.dumps.at("order");
    EXPECT_NE(run.dumps.at("logon").find("another site"), std::string::npos) << run.dumps.at("logon");
    EXPECT_EQ(run.dumps.at("logon").find("Welcome"), std::string::npos) << run.dumps.at("logon");
    // Not logged on: the logon page shows its form.
    EXPECT_NE(run.dumps.at("after").find("logonform"), std::string::npos) << run.dumps.at("after");
    EXPECT_EQ(run.dumps.at("after").find("Administrator"), std::string::npos) << run.dumps.at("after");
    // Only the visitor's own order, to the visitor's own address.
    EXPECT_NE(run.dumps.at("own").find("Thank You for Your Order"), std::string::npos) << run.dumps.at("own");
    const std::vector<std::string> orders = Table("ST_ORDER.dbf");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_NE(orders[0].find("\"ADDRESS\": \"1 Road\""), std::string::npos) << orders[0];
    EXPECT_EQ(orders[0].find("Drop Street"), std::string::npos) << orders[0];
}

// An order link or button carries no option values: a product with an option that takes one
// stays out of the cart, and a line a cart kept without it is not ordered. A registration in the
// address (where the host's logs keep the password) registers nobody; the same form posted does.
TEST_F(SitePackagesGuards, SitePackagesLinksCarryNoRequiredOptionsNorRegistrations)
{
    const struct
    {
        const char* name;
        std::string link;
        bool taken;
    } links[] = {
        {"a shirt without its size", "func=order&p_prodid.1=1", false},
        {"a hat without its colour", "func=order&p_prodid.1=2&p_quantity.1=2", false},
        {"socks, which ask for nothing", "func=order&p_prodid.1=3", true},
        {"a shirt's size in the address", "func=order&p_prodid.1=1&p_opt_1=2", false},
    };
    for (const auto& c : links) {
        SCOPED_TRACE(c.name);
        const RawResponse r = Send("GET", "st_orderview.html", c.link);
        EXPECT_EQ(r.body.find("choose the product") == std::string::npos, c.taken) << r.body;
        const std::string cookie = r.Header("Set-Cookie");
        EXPECT_EQ(cookie.rfind("cartid=", 0) == 0, c.taken) << r.head;
    }
    std::vector<std::string> cart = Table("ST_CART.dbf");
    ASSERT_EQ(cart.size(), 1u);
    EXPECT_NE(cart[0].find("\"PRODID\": 3"), std::string::npos) << cart[0];

    // A shirt line without a size, kept in a cart from before.
    const std::string kept(32, 'e');
    ASSERT_TRUE(
        AppendRows(web + "db/ST_CART.dbf", {{kept, "line000000000009", "1", "1", "", "", "20260101000000", "", "0"}}));
    RawResponse r = Send("POST", "st_orderconfirm.html",
                         QuibForm({{"func", "Order"},
                                   {"NAME", "Ann"},
                                   {"ADDRESS", "1 Road"},
                                   {"CITY", "Town"},
                                   {"STATE", "CA"},
                                   {"p_payment", "Invoice"},
                                   {"p_shipby", "Ground"}}),
                         "cartid=" + kept);
    EXPECT_NE(r.body.find("Your order was not placed"), std::string::npos) << r.body;
    EXPECT_TRUE(Table("ST_ORDER.dbf").empty());

    const std::string registration = QuibForm({{"func", "register"},
                                               {"USERID", "dana"},
                                               {"NAME", "Dana"},
                                               {"EMAIL", "d@example.com"},
                                               {"PASSWORD", "first password"},
                                               {"PASSWORD2", "first password"}});
    r = Send("GET", "secure.html", registration);
    EXPECT_EQ(r.status, 200) << r.head;
    EXPECT_EQ(r.body.find("registration is active"), std::string::npos) << r.body;
    for (const std::string& user : Table("users.dbf"))
        EXPECT_EQ(user.find("dana"), std::string::npos) << user;
    r = Send("POST", "secure.html", registration);
    EXPECT_NE(r.body.find("Your registration is active"), std::string::npos) << r.body;
}

} // namespace
