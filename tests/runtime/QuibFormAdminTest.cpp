// The form wizard's administration page through tradewyn-server: the entries visitors sent
// through a form, the newest first, shown as text, to the web's administrators only.

#include <sys/stat.h>

#include "runtime/QuibTables.h"
#include "tests/localserver/ServerProcess.h"
#include "tests/runtime/QuibWizardPages.h"
#include "tests/runtime/SitePackagesWeb.h"

namespace {

// Starts a server process over a throwaway web and checks its raw HTTP answers. SetUp must finish
// the web on disk (tables, logon packages, wizard pages, the admin's password) before the server
// starts on a free port. Logon posts the logon form and hands back a cookie, which the tests pass
// to later Send calls to be the administrator. The first test sends entries through the public
// form, then writes their dates straight into the GUESTS table, because entries sent within one
// run would lie too close together to show an order.
class QuibFormAdmin : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        root = std::string(TempDir().str()) + "webs";
        web = root + "/shop/";
        mkdir(root.c_str(), 0755);
        mkdir(web.c_str(), 0755);
        mkdir((web + "db").c_str(), 0755);
        MakeQuibTable(
            web, "products",
            {{"ID", 'C', 6, 0}, {"TITLE", 'C', 30, 0}, {"QTY", 'N', 5, 0}, {"PHOTO", 'C', 20, 0}, {"NOTE", 'C', 30, 0}},
            {{"1", "Blue shirt", "3", "b.gif", "cotton"}});
        // Building the web put a copy of default.quib where the page's script belongs.
        InstallLogonPackages(web);
        // RunCommand gives the command's exit status, so a copy that fails ends SetUp here, and
        // the test body is not run.
        ASSERT_EQ(RunCommand("cp '" + web + "default.quib' '" + web + "fm_admin.quib'"), 0);
        AddWizardPages(web);
        SetUserPassword(web, "admin", "admin password 1");
        port = FindFreePort();
        ASSERT_TRUE(server.Start(root, port)) << "tradewyn-server did not start";
    }
    // Builds the request by hand. "Connection: close" lets the end of the connection mark the end
    // of the answer. The length header is written for POST alone, so a body given with another
    // method would go out unannounced; callers leave it empty there.
    RawResponse Send(const std::string& method, const std::string& target, const std::string& body = "",
                     const std::string& cookie = "")
    {
        std::string head = method + " " + target + " HTTP/1.1\r\nHost: localhost:" + std::to_string(port) +
                           "\r\nConnection: close\r\n";
        if (!cookie.empty()) head += "Cookie: " + cookie + "\r\n";
        if (method == "POST")
            head +=
                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\n";
        return SendRaw(port, head + "\r\n" + body, kScriptAnswerWait);
    }
    // Keeps the name and value and drops the attributes: "a=b; Path=/" gives "a=b". Without a ';'
    // the whole header value comes back.
    std::string Logon(const std::string& user, const std::string& password)
    {
        RawResponse r =
            Send("POST", "/shop/secure.html", QuibForm({{"func", "logon"}, {"USERID", user}, {"PASSWORD", password}}));
        const std::string line = r.Header("Set-Cookie");
        return line.substr(0, line.find(';'));
    }

    std::string root, web;
    int port = 0;
    ServerProcess server;
};

TEST_F(QuibFormAdmin, QuibFormAdminPageListsEntriesNewestFirstAsText)
{
    // Three visitors send the form; their entries are dated apart.
    const struct
    {
        const char* name;
        const char* story;
        // The dates run January, March, February in the order sent, so the newest first is neither
        // that order nor its reverse, and a page that merely lists rows forwards or backwards
        // fails.
        const char* when;
    } sent[] = {
        {"\\", "first <script>alert(1)</script>", "20260101100000"},
        {"\"", "second & last", "20260301100000"},
        {"\"\\", "middle <b>bold</b>", "20260201100000"},
    };
    for (const auto& s : sent) {
        RawResponse r = Send("POST", "/shop/both.html",
                             QuibForm({{"func", "Submit"}, {"NAME__NICK", s.name}, {"STORY____M", s.story}}));
        ASSERT_EQ(r.status, 200) << r.body;
        long count = 0;
        std::string error;
        // The names differ from each other, so the condition finds one row; a count of 1 also
        // shows that the form stored its entry exactly once.
        ASSERT_EQ(QuibUpdate(
                      {web, "db", "GUESTS"}, "DATETIME", ":W", "NAME__NICK = :N",
                      [&](const std::string& n) { return n == "W" ? std::string(s.when) : std::string(s.name); },
                      QuibTableLimits(), count, error),
                  0)
            << error;
        ASSERT_EQ(count, 1);
    }
    const std::string admin = Logon("admin", "admin password 1");
    ASSERT_FALSE(admin.empty());
    RawResponse r = Send("GET", "/shop/fm_admin.html?p_formdb=GUESTS", "", admin);
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.body.find("Type the text of this page here"), std::string::npos) << r.body;
    EXPECT_EQ(r.body.find("<script>alert"), std::string::npos) << r.body;
    EXPECT_EQ(r.body.find("<b>bold"), std::string::npos) << r.body;
    const size_t last = r.body.find("second &amp; last"), middle = r.body.find("middle &lt;b&gt;bold&lt;/b&gt;"),
                 first = r.body.find("first &lt;script&gt;alert(1)&lt;/script&gt;");
    // These come before the comparisons because npos is the largest size_t: a missing "first"
    // would otherwise count as standing after "middle".
    ASSERT_NE(last, std::string::npos) << r.body;
    ASSERT_NE(middle, std::string::npos) << r.body;
    ASSERT_NE(first, std::string::npos) << r.body;
    EXPECT_LT(last, middle);
    EXPECT_LT(middle, first);
    // Each value under its field's description, also shown as text.
    EXPECT_NE(r.body.find("Story &amp; &lt;more&gt;"), std::string::npos) << r.body;
    EXPECT_NE(r.body.find("20260301100000"), std::string::npos) << r.body;

    struct Case
    {
        const char* name;
        std::string target;
        const char* shown;
    } cases[] = {
        {"no table named", "/shop/fm_admin.html", "There is no form table of that name"},
        {"a table that is no form's", "/shop/fm_admin.html?p_formdb=users", "There is no form table of that name"},
        {"a path for a table", "/shop/fm_admin.html?p_formdb=..%2Fdb%2FGUESTS", "There is no form table of that name"},
        {"a table name in lower case", "/shop/fm_admin.html?p_formdb=guests", "second &amp; last"},
    };
    // A refused table name still answers 200, so the text shown tells refusal from success.
    // "pbkdf2" in an answer would mean that stored password hashes had been printed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r = Send("GET", c.target, "", admin);
        EXPECT_EQ(r.status, 200) << r.body;
        EXPECT_NE(r.body.find(c.shown), std::string::npos) << r.body;
        EXPECT_EQ(r.body.find("pbkdf2"), std::string::npos) << r.body;
    }
    // Nobody else sees it.
    r = Send("GET", "/shop/fm_admin.html?p_formdb=GUESTS");
    // Without the cookie the visitor is sent elsewhere, and the body of that redirect must not
    // carry an entry either.
    EXPECT_EQ(r.status, 302) << r.body;
    EXPECT_EQ(r.body.find("second"), std::string::npos) << r.body;
}

TEST_F(QuibFormAdmin, QuibFormAdminPageSaysWhenNothingWasSent)
{
    const std::string admin = Logon("admin", "admin password 1");
    // Were the logon to fail, the cookie would be empty, Send would leave the header out, and the
    // status check below would not see 200.
    RawResponse r = Send("GET", "/shop/fm_admin.html?p_formdb=GUESTS", "", admin);
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_NE(r.body.find("No visitor has sent the form yet"), std::string::npos) << r.body;
}

} // namespace
