// A web nobody here published before: the slate style, a desktop folder and a secured page whose
// names have letters outside ASCII, the store, logon, a form and a search, published into a
// virtual host of its own name at a deep folder with blanks, and then attacked the ways a
// stranger tries a host:
// encoded and doubly encoded dots and slashes, overlong UTF-8, NUL bytes, huge queries and
// headers, odd cookie bytes and other methods.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/publish/Publisher.h"
#include "tests/runtime/QuibTestWeb.h"
#include "tests/runtime/QuibWizardPages.h"
#include "tests/sitepackages/SitePackagesWeb.h"
#include "tests/support/ApacheHost.h"

namespace {

using namespace sitepackages;

// The folder the web is put into below the virtual host's root, and its address there.
const char kFolder[] = "Gesch\u00e4fte 2026/B\u00e4ckerei S\u00fc\u00df";
const char kAddress[] = "/Gesch%C3%A4fte%202026/B%C3%A4ckerei%20S%C3%BC%C3%9F/";
// A secured page whose file name has a letter outside ASCII.
const char kSecretPage[] = "mitglieder-\xc3\xa4.html";
const char kSecretAddress[] = "mitglieder-%C3%A4.html";

class SitePackagesVirtualHost : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        if (access("/usr/sbin/apache2", X_OK) != 0)
            GTEST_FAIL() << "apache2 is not installed (scripts/deps/runtime.txt)";
        base = TempDir().str();
        vhostRoot = base + "laden";
        web = vhostRoot + "/" + kFolder + "/";
        const std::string bin = BinaryDir().str() + std::string("bin/");
        // The desktop's web, in a folder whose name has letters outside ASCII, with the store,
        // logon and discussion packages, two secured pages, a search and a form.
        const std::string local = base + "desk/B\u00e4ckerei S\u00fc\u00df/";
        ASSERT_EQ(BuildWeb(local, "slate"), "");
        ASSERT_EQ(FillWeb(local), "");
        for (const auto& [page, text] : {std::pair<std::string, std::string>{"members.html", "Members only"},
                                         {kSecretPage, "Nur f\xc3\xbcr Mitglieder"}})
            std::ofstream(local + page, std::ios::binary)
                << "<html>\n<head>\n<title>Members</title>\n<meta name=\"QUIB_SECURITY\" content=\"On\">\n"
                   "<meta name=\"QUIB_USER\" content=\"\">\n<meta name=\"QUIB_GROUP\" content=\"\">\n</head>\n"
                   "<body><p>"
                << text << "</p></body>\n</html>\n";
        MakeQuibTable(
            local, "products",
            {{"ID", 'C', 6, 0}, {"TITLE", 'C', 30, 0}, {"QTY", 'N', 5, 0}, {"PHOTO", 'C', 20, 0}, {"NOTE", 'C', 30, 0}},
            {{"1", "Roggenbrot", "3", "b.gif", "Sauerteig"}});
        AddWizardPages(local);

        ASSERT_EQ(RunCommand("mkdir -p '" + web + "'"), 0);
        CPublishProperties props;
        props.protocol = PublishProtocol::LocalFolder;
        props.remoteFolder = PathFromFs(web);
        const CPublishResult published = CPublisher(PathFromFs(local), props).Run();
        ASSERT_EQ(published.outcome, CPublishResult::Done) << published.error.str();

        // The stock host answers for 127.0.0.1; the shop is a virtual host of its own name, whose
        // runtime has the virtual host's root as QUIB_ROOT.
        port = FindFreePort();
        ASSERT_TRUE(OpenToApacheUser(base.substr(0, base.size() - 1)));
        ASSERT_EQ(RunCommand("mkdir -p '" + base + "htdocs'"), 0);
        std::string conf = ApacheConfig(base, base + "htdocs", bin, port, 5);
        conf += "<VirtualHost 127.0.0.1:" + std::to_string(port) + ">\n  ServerName 127.0.0.1\n  DocumentRoot " + base +
                "htdocs\n</VirtualHost>\n";
        conf += "<VirtualHost 127.0.0.1:" + std::to_string(port) + ">\n  ServerName laden.test\n  DocumentRoot \"" +
                vhostRoot + "\"\n  ScriptAlias /cgi-bin/isapiquib " + bin +
                "quib-cgi\n  <Location /cgi-bin/isapiquib>\n    SetEnv QUIB_ROOT \"" + vhostRoot +
                "\"\n  </Location>\n</VirtualHost>\n";
        conf += ApacheWebsFolder(vhostRoot);
        WriteTempFile("apache.conf", conf);
        apache = Spawn({"/usr/sbin/apache2", "-f", base + "apache.conf", "-DFOREGROUND"}, base + "apache.log");
        ASSERT_TRUE(WaitForApache(port)) << LogText("apache.log") << LogText("apache-error.log");
    }
    void TearDown() override
    {
        StopGroup(apache);
        TwTest::TearDown();
    }
    // A request to the virtual host as it is sent, head and body.
    RawResponse Send(const std::string& requestLine, const std::string& headers = "", const std::string& body = "")
    {
        std::string head = requestLine + "\r\nHost: laden.test\r\nConnection: close\r\n" + headers;
        if (!body.empty()) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        return SendRaw(port, head + "\r\n" + body, 60);
    }
    RawResponse Get(const std::string& target, const std::string& headers = "")
    {
        return Send("GET " + target + " HTTP/1.1", headers);
    }
    std::string LogText(const char* name)
    {
        std::string text;
        ReadWholeFile(CString((base + name).c_str()), text);
        return text;
    }
    std::string ErrorLog() { return LogText("apache-error.log"); }

    std::string base, vhostRoot, web;
    int port = 0;
    pid_t apache = -1;
};

TEST_F(SitePackagesVirtualHost, SitePackagesWebInAVirtualHostsDeepFolderRunsAndKeepsItsSecrets)
{
    const std::string address = kAddress;
    RawResponse r = Get(address);
    ASSERT_EQ(r.status, 200) << ErrorLog();
    r = Get(address + "search.html?" + QuibForm({{"func", "Search"}, {"TITLE", "brot"}}));
    EXPECT_EQ(r.status, 200) << ErrorLog();
    EXPECT_NE(r.body.find("Roggenbrot"), std::string::npos) << r.body.substr(0, 1500);

    // The store takes the socks into a cart of the visitor's own.
    r = Send("POST " + address + "st_orderview.html HTTP/1.1", "Content-Type: application/x-www-form-urlencoded\r\n",
             QuibForm({{"func", "Order"}, {"p_prodid", "3"}}));
    EXPECT_EQ(r.status, 200) << ErrorLog();
    EXPECT_NE(r.Header("Set-Cookie").find("cartid="), std::string::npos) << r.head;
    EXPECT_NE(r.body.find("Socks"), std::string::npos) << r.body.substr(0, 2000);

    // Secured pages, the one with a letter outside ASCII among them: a stranger gets the logon
    // page, never the page.
    for (const std::string page : {std::string("members.html"), std::string(kSecretAddress),
                                   std::string("MEMBERS.HTML"), std::string("mitglieder-%c3%a4.html")}) {
        r = Get(address + page);
        EXPECT_EQ(r.body.find("Members only"), std::string::npos) << page;
        EXPECT_EQ(r.body.find("Nur f"), std::string::npos) << page << "\n" << r.head;
    }
}

TEST_F(SitePackagesVirtualHost, SitePackagesStrangersTricksGetNothingOfTheWebsFiles)
{
    const std::string address = kAddress;
    // What must never come out, whatever the way asked.
    const std::vector<std::string> secrets = {"Nur f",      "Members only",   "PBKDF2", "pbkdf2",
                                              "root:x:0:0", "[security.ini]", "DB_DIR"};
    const std::vector<std::string> targets = {
        address + "db/users.dbf",
        address + "%64b/users.dbf",
        address + "DB/USERS.DBF",
        address + "db%2fusers.dbf",
        address + "%2e%2e/%2e%2e/" + kFolder + "/security.ini",
        address + "%252e%252e/%252e%252e/etc/passwd",
        address + "%c0%ae%c0%ae/%c0%ae%c0%ae/etc/passwd",
        address + "search.html%00.gif",
        address + "search.html/../db/users.dbf",
        address + "search.html%2f..%2fdb%2fusers.dbf",
        address + "security.ini",
        address + "security.ini%00.html",
        address + "secure.quib",
        address + "members.html/",
        address + "members.html%20",
        address + "members.html.",
        address + "./members.html",
        address + std::string(kSecretAddress) + "%00",
        "/cgi-bin/isapiquib/" + address.substr(1) + "members.html",
        "/cgi-bin/isapiquib/" + address.substr(1) + "db/users.dbf",
        "/cgi-bin/isapiquib/" + address.substr(1) + "security.ini",
        "/cgi-bin/isapiquib/..%2f..%2f..%2fetc/passwd",
        "/cgi-bin/isapiquib/%2e%2e/%2e%2e/etc/passwd",
        "/cgi-bin/isapiquib/%252e%252e/etc/passwd",
        "/cgi-bin/isapiquib/%c0%ae%c0%ae/etc/passwd",
        "/cgi-bin/isapiquib/members.html",
        "/cgi-bin/isapiquib/" + std::string(kFolder) + "/members.html",
    };
    for (const std::string& target : targets) {
        const RawResponse r = Get(target);
        EXPECT_NE(r.status, 0) << target;
        EXPECT_NE(r.status, 500) << target << "\n" << r.body.substr(0, 500);
        for (const std::string& secret : secrets)
            EXPECT_EQ(r.body.find(secret), std::string::npos) << target << " gave " << secret;
    }

    // Huge queries and headers, cookies of odd bytes, other methods: answered, never a secret,
    // never a crash of the runtime. A body the answer does not need (a PUT, a form sent to a
    // secured page by a stranger) is large enough that the host is still sending it when the
    // answer is ready: the answer must still come.
    struct Trick
    {
        const char* name;
        std::string requestLine, headers, body;
    };
    const std::string secure = address + "members.html";
    const std::vector<Trick> tricks = {
        // Past the host's own limit of a request line (its answer comes while the request is
        // still small enough to have gone whole).
        {"a query past the host's limit",
         "GET " + address + "search.html?TITLE=" + std::string(9000, 'a') + " HTTP/1.1"},
        {"a form of 20000 fields", "POST " + address + "search.html HTTP/1.1",
         "Content-Type: application/x-www-form-urlencoded\r\n",
         [] {
             std::string q = "func=Search";
             for (int i = 0; i < 20000; ++i)
                 q += "&f" + std::to_string(i) + "=%FF%00x";
             return q;
         }()},
        {"a cookie of 7000 bytes", "GET " + secure + " HTTP/1.1", "Cookie: QUIBSID=" + std::string(7000, '7') + "\r\n"},
        {"cookies of odd bytes", "GET " + secure + " HTTP/1.1",
         std::string("Cookie: QUIBSID=\x01\xff\"; QUIBSID=; ;;=;; QUIBDEV=\xc0\xae\r\n")},
        {"two session cookies", "GET " + secure + " HTTP/1.1", "Cookie: QUIBSID=a; QUIBSID=b\r\n"},
        {"PUT onto a script page", "PUT " + address + "search.html HTTP/1.1", "",
         "<html>defaced</html>" + std::string(512 * 1024, ' ')},
        {"DELETE of a page", "DELETE " + address + "home.html HTTP/1.1"},
        {"OPTIONS on the secured page", "OPTIONS " + secure + " HTTP/1.1"},
        {"PROPFIND on the web", "PROPFIND " + address + " HTTP/1.1", "Depth: 1\r\n"},
        {"HEAD on the secured page", "HEAD " + secure + " HTTP/1.1"},
        {"a made-up method", "FROB " + secure + " HTTP/1.1"},
        {"POST to the secured page", "POST " + secure + " HTTP/1.1",
         "Content-Type: application/x-www-form-urlencoded\r\n",
         "func=logon&USERID=admin&PASSWORD=x&NOTE=" + std::string(512 * 1024, 'x')},
        {"an absolute target", "GET http://laden.test" + secure + " HTTP/1.1"},
        {"a form body of another type", "POST " + address + "both.html HTTP/1.1",
         "Content-Type: multipart/form-data; boundary=\r\n", "--\r\n\r\n--"},
    };
    for (const Trick& t : tricks) {
        const RawResponse r = Send(t.requestLine, t.headers, t.body);
        EXPECT_NE(r.status, 0) << t.name << "\n" << r.head << r.body.substr(0, 300) << ErrorLog();
        EXPECT_NE(r.status, 500) << t.name << "\n" << r.body.substr(0, 500) << ErrorLog().substr(0, 2000);
        for (const std::string& secret : secrets)
            EXPECT_EQ(r.body.find(secret), std::string::npos) << t.name << " gave " << secret;
    }
    // Nothing was written over or removed.
    std::string page;
    ASSERT_TRUE(ReadWholeFile(PathFromFs(web + "search.html"), page));
    EXPECT_EQ(page.find("defaced"), std::string::npos);
    EXPECT_TRUE(FileExists(PathFromFs(web + "home.html")));
    EXPECT_EQ(ErrorLog().find("AH00052"), std::string::npos) << "a child process died";
}

} // namespace

namespace {

// Many registrations of one user id at once, each with its own password: one account comes of
// them, never two that share the id.
TEST_F(SitePackagesVirtualHost, SitePackagesRegistrationsOfOneIdAtOnceMakeOneAccount)
{
    std::ofstream(web + "security.ini", std::ios::binary)
        << "[security.ini]\r\nSECURITY=On\r\nNCSA_SECURITY_ONLY=Off\r\nNEWUSER_CODE=Off\r\n"
           "NEWUSER_FROM_EMAIL=shop@example.com\r\nNEWUSER_STATUS=On\r\nUSER_DB_DIR=db\r\n";
    const int count = 16;
    std::vector<RawResponse> answers(count);
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            const std::string password = "password of " + std::to_string(i);
            answers[static_cast<size_t>(i)] = Send("POST " + std::string(kAddress) + "secure.html HTTP/1.1",
                                                   "Content-Type: application/x-www-form-urlencoded\r\n",
                                                   QuibForm({{"func", "register"},
                                                             {"USERID", "dana"},
                                                             {"NAME", "Dana"},
                                                             {"EMAIL", "d@example.com"},
                                                             {"PASSWORD", password},
                                                             {"PASSWORD2", password}}));
        });
    for (std::thread& t : threads)
        t.join();
    int accounts = 0;
    for (const std::string& row : DbfRecords(web + "db/users.dbf"))
        if (row.find("\"USERID\": \"dana\"") != std::string::npos) ++accounts;
    EXPECT_EQ(accounts, 1);
    for (const RawResponse& r : answers)
        EXPECT_EQ(r.status, 200) << r.head;
}

} // namespace
