// The logon package on a real Apache 2.4 host with quib-cgi: a web as the program builds it, with
// the logon and admin pages and the rules file Publish writes; visitors in headless Chromium.

#include "platform/core/Paths.h"
#include "platform/publish/HostRules.h"
#include "site/SiteTree.h"
#include "site/designer/PageAdder.h"
#include "site/designer/PageGenerator.h"
#include "site/designer/StyleApplier.h"
#include "tests/addpage/FakeAddPageUi.h"
#include "tests/support/ApacheHost.h"
#include "tests/runtime/SitePackagesWeb.h"

namespace {

// SetUp lays out a web on disk, then starts a mail sink and Apache as child processes. Tests reach
// that host over HTTP with Fetch, SendRaw or a browser, and TearDown stops both processes. The
// fixture is built afresh for each test, so files, sessions and mail from one test do not reach
// the next.
class SitePackagesApache : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        // A missing Apache fails the test instead of skipping it. GoogleTest still runs TearDown
        // after a fatal failure here, so the process ids need their initial values.
        if (access("/usr/sbin/apache2", X_OK) != 0)
            GTEST_FAIL() << "apache2 is not installed (scripts/deps/runtime.txt)";
        base = TempDir().str();
        docroot = base + "htdocs";
        web = docroot + "/shop/";
        const std::string bin = BinaryDir().str() + std::string("bin/");
        MakeNewWeb(docroot, web, "meadow", 3);
        InstallLogonPackages(web);
        WriteProtectedPages(web);
        SetUserPassword(web, "admin", "admin password 1");
        // The port is chosen first because the web's mail settings and the sink started below must
        // use the same one.
        smtpPort = FindFreePort();
        SetMailPort(web, smtpPort);
        CString error;
        // WriteHostRules is given only the folder, so the protected pages have to be in place
        // before this call.
        ASSERT_TRUE(WriteHostRules(CString(web.c_str()), error)) << error.str();
        mailDir = base + "mail";
        smtp = StartSmtpSink(smtpPort, mailDir, base + "smtp.log");

        port = FindFreePort();
        // This comes after the web's files are written. A test that adds files later has to call
        // it again.
        ASSERT_TRUE(OpenToApacheUser(docroot));
        WriteTempFile("apache.conf", ApacheConfig(base, docroot, bin, port, 5));
        // With -DFOREGROUND Apache does not detach, so the id kept here stays that of the running
        // server and TearDown can stop it.
        apache = Spawn({"/usr/sbin/apache2", "-f", base + "apache.conf", "-DFOREGROUND"}, base + "apache.log");
        ASSERT_TRUE(WaitForHostPort(port)) << ReadLog("apache.log") << ReadLog("apache-error.log");
    }
    void TearDown() override
    {
        StopGroup(apache);
        StopGroup(smtp);
        TwTest::TearDown();
    }
    std::string ReadLog(const char* name) { return SitePackagesRead(base + name); }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port) + "/shop/"; }
    // The target goes into the request line unchanged, so forms such as "/shop/./members.html" and
    // "/shop//members.html" reach Apache as written. A cookie is passed as "name=value", and an
    // empty one sends no Cookie header.
    RawResponse Fetch(const std::string& target, const std::string& cookie = "")
    {
        std::string head = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        if (!cookie.empty()) head += "Cookie: " + cookie + "\r\n";
        return SendRaw(port, head + "\r\n", kScriptAnswerWait);
    }

    // base ends in a slash and is joined directly to file names. docroot has no final slash, while
    // web has one.
    std::string base, docroot, web, mailDir;
    int port = 0, smtpPort = 0;
    pid_t apache = -1, smtp = -1;
};

// Each registration case is a test of its own, with its own web, mail sink and Apache.
class SitePackagesApacheRegistration : public SitePackagesApache, public testing::WithParamInterface<RegistrationCase>
{
};

TEST_P(SitePackagesApacheRegistration, SitePackagesVisitorsRegisterLogOnAndOffOnTheHost)
{
    const RegistrationCase& c = GetParam();
    // Apache is already running when the case's settings are written, so they have to take effect
    // without a restart.
    WriteSecuritySettings(web, "On", c.status, c.code);
    VisitorRegistersAndLogsOn(Base(), web, mailDir, base, c.mode, c.user);
    // Apache's error log also receives what a CGI program writes to stderr, so a mention of
    // quib-cgi would reveal trouble that the visitor's pages may not show.
    EXPECT_EQ(ReadLog("apache-error.log").find("quib-cgi"), std::string::npos) << ReadLog("apache-error.log");
}

INSTANTIATE_TEST_SUITE_P(SitePackagesModes, SitePackagesApacheRegistration, testing::ValuesIn(kRegistrationCases),
                         RegistrationCaseName);

TEST_F(SitePackagesApache, SitePackagesSecurePagesCannotBeFetchedAsFiles)
{
    // Every way to a secure page leads to the runtime, which sends a visitor without a session
    // to the logon page; the tables and settings of logon are refused.
    struct Case
    {
        // The "/cgi-bin/isapiquib" target names the runtime directly instead of relying on a
        // rewrite from the page's address, and must still end at the logon page. The upper-case
        // target must not slip past the rules by its spelling.
        const char* target;
        int status;
    } cases[] = {
        {"/shop/members.html", 302},   {"/shop/MEMBERS.HTML", 302},    {"/shop/members.html?x=1", 302},
        {"/shop/./members.html", 302}, {"/shop//members.html", 302},   {"/cgi-bin/isapiquib/shop/members.html", 302},
        {"/shop/admin.html", 302},     {"/shop/sec_users.html", 302},  {"/shop/vip.html", 302},
        {"/shop/db/users.dbf", 403},   {"/shop/db/sec_sess.dbf", 403}, {"/shop/security.ini", 403},
        {"/shop/secure.quib", 403},    {"/shop/secure.html", 200},
    };
    for (const Case& c : cases) {
        RawResponse r = Fetch(c.target);
        EXPECT_EQ(r.status, c.status) << c.target << "\n" << r.head << ReadLog("apache-error.log");
        // These two checks cover the 200 and 403 answers as well as the redirects, so a right
        // status with leaked content still fails.
        EXPECT_EQ(r.body.find("Members only"), std::string::npos) << c.target;
        EXPECT_EQ(r.body.find("pbkdf2"), std::string::npos) << c.target;
        if (c.status == 302) {
            EXPECT_NE(r.Header("Location").find("secure.html?ref="), std::string::npos) << c.target;
        }
    }
    // With a session the page is there, and no cache keeps it.
    std::string head = "POST /shop/secure.html HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                       "Content-Type: application/x-www-form-urlencoded\r\n";
    // In a form body "+" stands for a space, so this sends "admin password 1", the password SetUp
    // stored.
    const std::string body = "func=logon&USERID=admin&PASSWORD=admin+password+1";
    RawResponse r =
        SendRaw(port, head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body, kScriptAnswerWait);
    std::string cookie = r.Header("Set-Cookie");
    ASSERT_NE(cookie.find("QUIBSID="), std::string::npos) << r.head << r.body;
    // Only the part before the first semicolon goes back to the server. The attributes after it
    // are instructions to the browser and not part of a Cookie header.
    cookie = cookie.substr(0, cookie.find(';'));
    r = Fetch("/shop/members.html", cookie);
    EXPECT_EQ(r.status, 200) << r.head;
    EXPECT_NE(r.body.find("Members only"), std::string::npos);
    EXPECT_EQ(r.Header("Cache-Control"), "no-store");
    // A guessed session is no session.
    EXPECT_EQ(Fetch("/shop/members.html", "QUIBSID=" + std::string(32, 'a')).status, 302);
}

// A club's web with logon: a page the owner adds below the secure home page is for its members
// from the start, on the host too.
TEST_F(SitePackagesApache, SitePackagesPageAddedBelowTheSecureHomeIsSecured)
{
    // The second web lies beside "shop" in the same docroot, so the Apache that SetUp started
    // serves it too.
    const std::string club = docroot + "/club/";
    MakeStyledLogonWeb(club, "meadow");
    CSiteTree tree(PathFromFs(club));
    ASSERT_EQ(tree.LoadIndex().outcome, IndexReadResult::Read);
    const CString install = PathFromFs(std::string(SourceDir().str()) + "install/");
    CPageGenerator generator(tree, PathFromFs(club), install, "meadow");
    CStyleApplier applier(generator);
    FakeAddPageUi ui;
    ui.place = PLACE_SECURE_HOME;
    ui.title = "Mitglieder";
    ui.baseName = "mitglieder";
    ScriptedPageRequests requests;
    CPageAdder adder(tree, applier, ui, requests);
    adder.SetComboType(PAGE_BLANK);
    // The root is selected while the scripted answer asks for the secure home. The parent check
    // below shows that the answer decides where the page lands.
    tree.SelectItem(tree.GetRootItem());
    ASSERT_TRUE(adder.OnAddPage().ok());
    HSITEITEM added = adder.FindPage(0, "mitglieder.html", -1);
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(tree.GetParentItem(added)->GetPage()->GetHtmlFile(), "secure.html");
    ASSERT_TRUE(generator.GeneratePage(added, PathFromFs(club + "mitglieder.html"), FALSE).ok());
    CString error;
    // The page is added and generated before the rules are written, so that they can cover it.
    // Access is then opened again because these files did not exist at SetUp's call.
    ASSERT_TRUE(WriteHostRules(PathFromFs(club), error)) << error.str();
    ASSERT_TRUE(OpenToApacheUser(docroot));

    for (const char* target : {"/club/mitglieder.html", "/club/MITGLIEDER.HTML", "/club/mitglieder.html?x=1"}) {
        const RawResponse r = Fetch(target);
        EXPECT_EQ(r.status, 302) << target << "\n" << r.head << ReadLog("apache-error.log");
        EXPECT_NE(r.Header("Location").find("secure.html?ref="), std::string::npos) << target;
    }
    // The ordinary home page must stay open, which shows that the redirects are not applied to the
    // whole web.
    EXPECT_EQ(Fetch("/club/home.html").status, 200);
}

// This needs no fixture or Apache, as it compares only the generated text.
TEST(SitePackagesHostRules, SitePackagesSecurePagesInTheRulesFile)
{
    std::string text = HostRulesText({"members.html", "a-b.htm"}).str();
    // Dots and hyphens in file names are escaped, so "members.html" cannot match a name like
    // "membersXhtml". $1 carries the matched file name to the runtime, PT lets Apache map the new
    // address to the CGI program, and QSA keeps the visitor's query.
    EXPECT_NE(text.find("RewriteRule \"(?i)^(members\\.html|a\\-b\\.htm)$\" \"/cgi-bin/isapiquib/$1\" "
                        "[PT,QSA,L,E=QUIB_WEB:%1]"),
              std::string::npos)
        << text;
    // Without mod_rewrite nothing would send these pages through the runtime, and Apache would
    // serve them as plain files. The fallback therefore denies them.
    EXPECT_NE(text.find("<IfModule !mod_rewrite.c>\n    <FilesMatch \"(?i)^(members\\.html|a\\-b\\.htm)$\">\n"
                        "        Require all denied"),
              std::string::npos)
        << text;
    // The secure pages' rule comes before the rule for pages with a script page.
    EXPECT_LT(text.find("members\\.html"), text.find("RewriteCond %1.quib -f"));
    // A web without secure pages gets the rules it had.
    EXPECT_EQ(HostRulesText({}), HostRulesText());
    // Find gives -1 for absent text, so a web with no secure pages has no fallback block.
    EXPECT_EQ(HostRulesText().Find("IfModule !mod_rewrite"), -1);
}

} // namespace
