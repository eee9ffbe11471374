// A shop published to a real Apache 2.4 host (Debian's event MPM with mod_cgid), where visitors
// order; the owner tries the shop in Preview and changes the catalogue; the shop is published
// again. Every order the host took is still there, read back with python3-dbfread, and the new
// catalogue arrived. And an admin password set in the program after the first publish reaches the
// host, while every visitor's account there stays.

#include <fstream>
#include <map>
#include <set>

#include "platform/core/Paths.h"
#include "platform/publish/Publisher.h"
#include "platform/publish/HostRules.h"
#include "tests/runtime/QuibTestWeb.h"
#include "tests/sitepackages/SitePackagesWeb.h"
#include "tests/support/ApacheHost.h"

namespace {

using namespace sitepackages;

class SitePackagesRepublish : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        if (access("/usr/sbin/apache2", X_OK) != 0)
            GTEST_FAIL() << "apache2 is not installed (scripts/deps/runtime.txt)";
        base = TempDir().str();
        desk = base + "desk";
        web = desk + "/shop/";
        docroot = base + "htdocs";
        host = docroot + "/shop/";
        ASSERT_EQ(BuildWeb(web, "ember"), "");
        ASSERT_EQ(FillWeb(web), "");
        ASSERT_TRUE(CreateFolder(CString(host.c_str())));
        props.protocol = PublishProtocol::LocalFolder;
        props.remoteFolder = CString(host.c_str());
    }
    void TearDown() override
    {
        StopGroup(apache);
        preview.Stop();
        TwTest::TearDown();
    }

    // Publish as the program does it: the rules file first, then the web.
    CPublishResult Publish()
    {
        CString error;
        EXPECT_TRUE(WriteHostRules(CString(web.c_str()), error)) << error.str();
        CPublishResult result = CPublisher(CString(web.c_str()), props).Run();
        // Apache serves as www-data when the tests run as root.
        EXPECT_TRUE(OpenToApacheUser(docroot));
        return result;
    }

    void StartApache()
    {
        port = FindFreePort();
        WriteTempFile("apache.conf", ApacheConfig(base, docroot, Bin(), port, 4));
        apache = Spawn({"/usr/sbin/apache2", "-f", base + "apache.conf", "-DFOREGROUND"}, base + "apache.log");
        ASSERT_TRUE(WaitForApache(port)) << ReadText(base + "apache-error.log");
    }

    // One visitor's order through the store's pages at `serverPort`: a shirt into a new cart, then
    // the order form sent. True when the shop thanked the visitor.
    bool Order(int serverPort, const std::string& buyer)
    {
        auto send = [&](const std::string& page, const std::string& body, std::string& cookie) {
            std::string request = "POST /cgi-bin/isapiquib/shop/" + page +
                                  " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(serverPort) +
                                  "\r\nConnection: close\r\n";
            if (!cookie.empty()) request += "Cookie: cartid=" + cookie + "\r\n";
            request +=
                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\n\r\n" + body;
            // A sanitized runtime on a busy machine may take a while over an order.
            RawResponse r = SendRaw(serverPort, request, 60);
            const std::string set = r.Header("Set-Cookie");
            if (set.rfind("cartid=", 0) == 0) cookie = set.substr(7, set.find(';') - 7);
            return r;
        };
        std::string cookie;
        send("st_orderview.html",
             QuibForm({{"func", "Order"}, {"p_prodid", "1"}, {"p_quantity", "1"}, {"p_opt_1", "2"}}), cookie);
        if (cookie.empty()) return false;
        RawResponse r = send("st_orderconfirm.html",
                             QuibForm({{"func", "Order"},
                                       {"NAME", buyer},
                                       {"EMAIL", ""},
                                       {"ADDRESS", "1 Road"},
                                       {"CITY", "Town"},
                                       {"STATE", "CA"},
                                       {"ZIP", ""},
                                       {"PHONE", ""},
                                       {"p_payment", "Invoice"},
                                       {"p_shipby", "Ground"}}),
                             cookie);
        EXPECT_NE(r.body.find("Thank You"), std::string::npos) << buyer << "\n" << r.body;
        return r.body.find("Thank You") != std::string::npos;
    }

    // A visitor's form to the logon page on the host; the page's answer.
    std::string LogonPage(const std::map<std::string, std::string>& fields)
    {
        std::vector<std::pair<std::string, std::string>> form(fields.begin(), fields.end());
        const std::string body = QuibForm(form);
        return SendRaw(port,
                       "POST /shop/secure.html HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                           "\r\nConnection: close\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                           "Content-Length: " +
                           std::to_string(body.size()) + "\r\n\r\n" + body,
                       60)
            .body;
    }
    bool LogsOn(const std::string& user, const std::string& password)
    {
        return LogonPage({{"func", "logon"}, {"USERID", user}, {"PASSWORD", password}}).find("Welcome") !=
               std::string::npos;
    }

    std::string base, desk, web, docroot, host;
    CPublishProperties props;
    int port = 0;
    pid_t apache = -1;
    ServerProcess preview;
};

TEST_F(SitePackagesRepublish, SitePackagesPublishingAgainKeepsEveryOrderTheHostTook)
{
    CPublishResult first = Publish();
    ASSERT_EQ(first.outcome, CPublishResult::Done) << first.error.str();
    StartApache();

    // Visitors order on the host.
    const std::vector<std::string> buyers = {"Host buyer one", "Host buyer two", "Host buyer three"};
    for (const std::string& buyer : buyers)
        ASSERT_TRUE(Order(port, buyer)) << ReadText(base + "apache-error.log");
    ASSERT_EQ(DbfreadRows(host + "db/ST_ORDER.dbf", {"NAME"}), "Host buyer one\nHost buyer two\nHost buyer three\n");

    // The owner tries the shop once in Preview and adds a product.
    const int previewPort = FindFreePort();
    ASSERT_TRUE(preview.Start(desk, previewPort));
    ASSERT_TRUE(Order(previewPort, "Owner trying the shop"));
    preview.Stop();
    ASSERT_TRUE(AppendRows(web + "db/st_products.dbf", {{"4", "1", "Scarf", "A scarf", "", "9.00", "", "scarf", "1"}}));

    const CPublishResult again = Publish();
    ASSERT_EQ(again.outcome, CPublishResult::Done) << again.error.str();
    EXPECT_NE(again.Summary().Find("tables visitors write"), -1) << again.Summary().str();
    std::set<std::string> sent;
    for (const CString& file : again.sentFiles)
        sent.insert(file.str());
    EXPECT_TRUE(sent.count("db/st_products.dbf")) << again.Summary().str();
    for (const char* table : {"db/ST_ORDER.dbf", "db/ST_ORDERITEM.dbf", "db/ST_CART.dbf"})
        EXPECT_FALSE(sent.count(table)) << table;

    // Every host order, its lines and its buyers are there; the new catalogue too.
    EXPECT_EQ(DbfreadRows(host + "db/ST_ORDER.dbf", {"NAME"}), "Host buyer one\nHost buyer two\nHost buyer three\n");
    const std::string lines = DbfreadRows(host + "db/ST_ORDERITEM.dbf", {"NAME"});
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3) << lines;
    EXPECT_NE(DbfreadRows(host + "db/st_products.dbf", {"NAME"}).find("Scarf"), std::string::npos);

    // The shop goes on taking orders, beside those it had.
    ASSERT_TRUE(Order(port, "Host buyer four")) << ReadText(base + "apache-error.log");
    EXPECT_EQ(DbfreadRows(host + "db/ST_ORDER.dbf", {"NAME"}),
              "Host buyer one\nHost buyer two\nHost buyer three\nHost buyer four\n");
}

// The owner changes the admin's password in the program after the web went to the host and
// visitors registered there, and changes it again. Each publish brings the password the owner set; the
// host's users table, which the visitors write, is never replaced, and every account stays.
TEST_F(SitePackagesRepublish, SitePackagesAnAdminPasswordSetAfterPublishingReachesTheHost)
{
    std::ofstream(web + "security.ini", std::ios::binary)
        << "[security.ini]\r\nSECURITY=On\r\nNCSA_SECURITY_ONLY=Off\r\nNEWUSER_CODE=Off\r\n"
           "NEWUSER_FROM_EMAIL=shop@example.com\r\nNEWUSER_STATUS=On\r\nUSER_DB_DIR=db\r\n";
    CPublishResult first = Publish();
    ASSERT_EQ(first.outcome, CPublishResult::Done) << first.error.str();
    StartApache();
    ASSERT_TRUE(LogsOn("admin", kAdminPassword)) << ReadText(base + "apache-error.log");

    const std::vector<std::string> visitors = {"anna", "bruno", "chiara"};
    auto registers = [&](const std::string& user) {
        const std::string page = LogonPage({{"func", "register"},
                                            {"USERID", user},
                                            {"NAME", user + " Visitor"},
                                            {"EMAIL", user + "@example.com"},
                                            {"PASSWORD", user + " password"},
                                            {"PASSWORD2", user + " password"}});
        EXPECT_NE(page.find("Your registration is active"), std::string::npos) << user << "\n" << page;
    };
    registers(visitors[0]);
    registers(visitors[1]);

    CString why;
    const char* passwords[] = {kAdminPassword, "first owner password", "second owner password"};
    for (int round = 1; round < 3; ++round) {
        SCOPED_TRACE(passwords[round]);
        ASSERT_TRUE(SetWebAdminPassword(CString(web.c_str()), passwords[round], why)) << why.str();
        const CPublishResult again = Publish();
        ASSERT_EQ(again.outcome, CPublishResult::Done) << again.error.str();
        EXPECT_EQ(again.Summary().Find("admin password"), -1) << again.Summary().str();
        std::set<std::string> sent;
        for (const CString& file : again.sentFiles)
            sent.insert(file.str());
        EXPECT_FALSE(sent.count("db/users.dbf")) << again.Summary().str();

        EXPECT_TRUE(LogsOn("admin", passwords[round])) << ReadText(base + "apache-error.log");
        EXPECT_FALSE(LogsOn("admin", passwords[round - 1]));
        // Every visitor who registered on the host is there still, and logs on.
        EXPECT_EQ(DbfreadRows(host + "db/users.dbf", {"USERID"}),
                  round == 1 ? "admin\nanna\nbruno\n" : "admin\nanna\nbruno\nchiara\n");
        for (const std::string& user : visitors) {
            if (round == 2 || user != visitors[2]) {
                EXPECT_TRUE(LogsOn(user, user + " password")) << user;
            }
        }
        if (round == 1) registers(visitors[2]);
    }
}

} // namespace
