// The logon package through tradewyn-server: registration in each of the logon page's modes,
// logon, protected pages, logoff, the admin's users page, and hostile visitors.

#include <algorithm>
#include <memory>

#include "tests/runtime/SitePackagesWeb.h"
#include "tests/support/ScriptClock.h"

namespace {

class SitePackagesLogon : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        folder = TempDir().str();
        root = folder + "webs";
        web = root + "/shop/";
        mkdir(root.c_str(), 0755);
        mkdir(web.c_str(), 0755);
        InstallLogonPackages(web);
        WriteProtectedPages(web);
        SetUserPassword(web, "admin", "admin password 1");
        smtpPort = FindFreePort();
        SetMailPort(web, smtpPort);
        mailDir = folder + "mail";
        smtp = StartSmtpSink(smtpPort, mailDir, folder + "smtp.log");
        clock = std::make_unique<ScriptClock>(folder + "clock");
        port = FindFreePort();
        ASSERT_TRUE(server.Start(root, port)) << "tradewyn-server did not start";
    }
    void TearDown() override
    {
        server.Stop();
        StopGroup(smtp);
        clock.reset();
        TwTest::TearDown();
    }
    std::string Host() const { return "localhost:" + std::to_string(port); }
    std::string Base() const { return "http://localhost:" + std::to_string(port) + "/cgi-bin/isapiquib/shop/"; }
    RawResponse Request(const std::string& method, const std::string& target, const std::string& body = "",
                        const std::string& cookie = "")
    {
        std::string head = method + " " + target + " HTTP/1.1\r\nHost: " + Host() + "\r\nConnection: close\r\n";
        if (!cookie.empty()) head += "Cookie: " + cookie + "\r\n";
        if (method == "POST")
            head +=
                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\n";
        return SendRaw(port, head + "\r\n" + body, kScriptAnswerWait);
    }
    // The token the web's pages carry in their forms for the session of `cookie` (empty when the
    // logon page shows none).
    std::string Token(const std::string& cookie)
    {
        const std::string page = Request("GET", "/shop/secure.html", "", cookie).body;
        const std::string field = "name=\"QUIBTOKEN\" value=\"";
        const size_t at = page.find(field);
        return at == std::string::npos ? std::string() : page.substr(at + field.size(), 32);
    }
    // A form's fields with the session's token, as the web's own page sends them.
    std::string WithToken(const std::string& form, const std::string& cookie)
    {
        return form + "&QUIBTOKEN=" + Token(cookie);
    }
    // Logs on; the session cookie ("QUIBSID=...") or empty.
    std::string Logon(const std::string& user, const std::string& password, RawResponse* answer = nullptr)
    {
        RawResponse r = Request("POST", "/shop/secure.html",
                                QuibForm({{"func", "logon"}, {"USERID", user}, {"PASSWORD", password}}));
        if (answer) *answer = r;
        std::string line = r.Header("Set-Cookie");
        return line.empty() ? std::string() : line.substr(0, line.find(';'));
    }

    std::string folder, root, web, mailDir;
    int port = 0, smtpPort = 0;
    pid_t smtp = -1;
    std::unique_ptr<ScriptClock> clock;
    ServerProcess server;
};

class SitePackagesLogonRegistration : public SitePackagesLogon, public testing::WithParamInterface<RegistrationCase>
{
};

TEST_P(SitePackagesLogonRegistration, SitePackagesVisitorsRegisterLogOnAndOff)
{
    const RegistrationCase& c = GetParam();
    WriteSecuritySettings(web, "On", c.status, c.code);
    VisitorRegistersAndLogsOn(Base(), web, mailDir, folder, c.mode, c.user);
}

INSTANTIATE_TEST_SUITE_P(SitePackagesModes, SitePackagesLogonRegistration, testing::ValuesIn(kRegistrationCases),
                         RegistrationCaseName);

TEST_F(SitePackagesLogon, SitePackagesSessionCookieAndProtectedPages)
{
    WriteSecuritySettings(web, "On", "On", "Off");
    EXPECT_EQ(Logon("admin", "wrong password"), "");
    RawResponse r;
    std::string cookie = Logon("admin", "admin password 1", &r);
    ASSERT_EQ(cookie.size(), std::string("QUIBSID=").size() + 32) << r.head << r.body;
    std::string line = r.Header("Set-Cookie");
    EXPECT_NE(line.find("; Path=/; HttpOnly; SameSite=Lax; Max-Age=7200"), std::string::npos) << line;
    // The session is kept in the web's table, with its end.
    std::string sessions = DbfreadRows(web + "db/sec_sess.dbf");
    EXPECT_NE(sessions.find(cookie.substr(8) + "|admin|"), std::string::npos) << sessions;

    struct Case
    {
        const char* name;
        std::string cookie;
        bool sees;
    } cases[] = {
        {"no cookie", "", false},
        {"the session", cookie, true},
        {"the session among others", "a=1; " + cookie + "; b=2", true},
        {"a guessed session", "QUIBSID=" + std::string(32, '0'), false},
        {"a session one digit off", cookie.substr(0, cookie.size() - 1) + (cookie.back() == 'a' ? "b" : "a"), false},
        {"the session in upper case",
         "QUIBSID=" +
             [&] {
                 std::string s = cookie.substr(8);
                 for (char& ch : s)
                     ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                 return s;
             }(),
         false},
        {"SQL in the cookie", "QUIBSID=' or '1'='1", false},
        {"a user name as session", "QUIBSID=admin", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* target : {"/shop/members.html", "/cgi-bin/isapiquib/shop/members.html", "/shop/admin.html",
                                   "/shop/sec_users.html"}) {
            r = Request("GET", target, "", c.cookie);
            if (c.sees) {
                EXPECT_EQ(r.status, 200) << target << r.body;
                EXPECT_EQ(r.Header("Cache-Control"), "no-store") << target;
            } else {
                EXPECT_EQ(r.status, 302) << target << r.body;
                EXPECT_EQ(r.Header("Location").substr(0, 16), "secure.html?ref=") << target;
                EXPECT_EQ(r.body.find("Members only"), std::string::npos);
                EXPECT_EQ(r.body.find("USERS_HEAD"), std::string::npos);
                EXPECT_EQ(r.body.find("id=\"users\""), std::string::npos);
            }
        }
    }
    // A page of another group stays closed to a user outside it; admin passes every page.
    EXPECT_EQ(Request("GET", "/shop/vip.html", "", cookie).status, 200);

    // Logging off ends the session on the server: the old cookie opens nothing any more.
    r = Request("POST", "/shop/secure.html", WithToken("func=logoff", cookie), cookie);
    EXPECT_NE(r.Header("Set-Cookie").find("QUIBSID=; Path=/; HttpOnly; SameSite=Lax; Max-Age=0"), std::string::npos)
        << r.head;
    EXPECT_EQ(Request("GET", "/shop/members.html", "", cookie).status, 302);
    EXPECT_EQ(DbfreadRows(web + "db/sec_sess.dbf").find(cookie.substr(8)), std::string::npos);

    // An expired session opens nothing.
    cookie = Logon("admin", "admin password 1");
    ASSERT_FALSE(cookie.empty());
    long count = 0;
    std::string error, sid = cookie.substr(8);
    ASSERT_EQ(QuibUpdate(
                  {web, "db", "sec_sess"}, "EXPIRES", "1000", "SID = :S", [&](const std::string&) { return sid; },
                  QuibTableLimits(), count, error),
              0);
    EXPECT_EQ(Request("GET", "/shop/members.html", "", cookie).status, 302);
}

TEST_F(SitePackagesLogon, SitePackagesHostileLogonAndRegistrationInput)
{
    WriteSecuritySettings(web, "On", "On", "Off");
    const std::string markup[] = {"<script>alert(1)</script>", "\"><img src=x onerror=alert(1)>",
                                  "'><svg onload=alert(1)>"};
    // Script in every text field of every form is shown as text or refused, never as markup.
    for (const std::string& m : markup) {
        for (const char* field : {"USERID", "NAME", "EMAIL", "PASSWORD", "PASSWORD2", "CODE", "ref", "func"}) {
            std::vector<std::pair<std::string, std::string>> form = {
                {"func", "register"},       {"USERID", "hostile1"},    {"NAME", "N"},
                {"EMAIL", "h@example.com"}, {"PASSWORD", "password1"}, {"PASSWORD2", "password1"}};
            bool replaced = false;
            for (auto& [n, v] : form)
                if (n == field) {
                    v = m;
                    replaced = true;
                }
            if (!replaced) form.push_back({field, m});
            for (const char* func : {"register", "logon", "validate"}) {
                form[0].second = std::string(field) == "func" ? m : func;
                RawResponse r = Request("POST", "/shop/secure.html", QuibForm(form));
                EXPECT_EQ(r.status, 200) << field << r.body;
                EXPECT_EQ(r.body.find(m), std::string::npos) << field << " " << func << r.body;
                EXPECT_EQ(r.body.find("<img src=x"), std::string::npos) << field;
                EXPECT_EQ(r.body.find("<svg onload"), std::string::npos) << field;
            }
        }
        // The page a logon goes on to is a page name, never an address of script.
        RawResponse r = Request("GET", "/shop/secure.html?ref=" + QuibFormEncode("javascript:alert(1)"), "",
                                Logon("admin", "admin password 1"));
        EXPECT_EQ(r.body.find("javascript:"), std::string::npos) << r.body;
        EXPECT_NE(r.body.find("href=\"home.html\""), std::string::npos) << r.body;
    }
    // One user came in (the first registration whose fields were all valid): a user id never
    // holds markup; the name it was given is text, and stays text on the admin's users page.
    std::string rows = DbfreadRows(web + "db/users.dbf");
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 2) << rows;
    EXPECT_EQ(rows.find("hostile1|"), rows.find('\n') + 1) << rows;
    RawResponse users = Request("GET", "/shop/sec_users.html", "", Logon("admin", "admin password 1"));
    EXPECT_NE(users.body.find("id=\"user-hostile1\""), std::string::npos) << users.body;
    for (const std::string& m : markup)
        EXPECT_EQ(users.body.find(m), std::string::npos) << users.body;
    EXPECT_NE(users.body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << users.body;

    // The failures above count against this address; the logons below start afresh.
    long cleared = 0;
    std::string error;
    ASSERT_EQ(QuibDelete(
                  {web, "db", "sec_fail"}, "", [](const std::string&) { return std::string(); }, QuibTableLimits(),
                  cleared, error),
              0);
    // Logons with SQL words: bound as values, no user found, no error, nothing changed.
    const char* sql[] = {"' or '1'='1",
                         "admin' --",
                         "admin\" or \"1\"=\"1",
                         "*",
                         "%",
                         "admin' or USERID like '%",
                         "x'); delete from users; --"};
    for (const char* s : sql) {
        RawResponse r;
        EXPECT_EQ(Logon(s, s, &r), "") << s;
        EXPECT_EQ(r.status, 200) << s << r.body;
        EXPECT_NE(r.body.find("The user id or the password is not right"), std::string::npos) << s << r.body;
        EXPECT_EQ(Logon("admin", s), "") << s;
    }
    EXPECT_EQ(DbfreadRows(web + "db/users.dbf"), rows);
}

TEST_F(SitePackagesLogon, SitePackagesThousandWrongPasswordsAreSlowedAndNothingBreaks)
{
    WriteSecuritySettings(web, "On", "On", "Off");
    SetUserPassword(web, "admin", "the right one");
    int wrong = 0, waited = 0, other = 0;
    for (int i = 0; i < 1000; ++i) {
        RawResponse r;
        Logon("admin", "guess " + std::to_string(i), &r);
        if (r.body.find("The user id or the password is not right") != std::string::npos)
            ++wrong;
        else if (r.body.find("Too many failed logons") != std::string::npos)
            ++waited;
        else
            ++other;
    }
    // Five tries, then the user waits; nothing else answers, however long the guesses took.
    EXPECT_EQ(wrong, 5);
    EXPECT_EQ(waited, 995);
    EXPECT_EQ(other, 0);
    // Even the right password is refused while the wait lasts, to its last second.
    clock->Advance(59);
    RawResponse r;
    EXPECT_EQ(Logon("admin", "the right one", &r), "");
    EXPECT_NE(r.body.find("Too many failed logons"), std::string::npos) << r.body;
    // The server still answers, at once, for everyone else.
    EXPECT_EQ(Request("GET", "/shop/home.html").status, 200);
    std::string fails = DbfreadRows(web + "db/sec_fail.dbf");
    EXPECT_NE(fails.find("u:ADMIN@127.0.0.1|5|"), std::string::npos) << fails;
    EXPECT_NE(fails.find("a:127.0.0.1|5|"), std::string::npos) << fails;

    // Once the wait has passed, the right password opens the web and clears the user's count.
    clock->Advance(1);
    EXPECT_NE(Logon("admin", "the right one", &r), "") << r.body;
    fails = DbfreadRows(web + "db/sec_fail.dbf");
    EXPECT_EQ(fails.find("u:ADMIN"), std::string::npos) << fails;
    // The right password was no failure of the address either.
    EXPECT_NE(fails.find("a:127.0.0.1|5|"), std::string::npos) << fails;
}

TEST_F(SitePackagesLogon, SitePackagesAdminResetsAPassword)
{
    WriteSecuritySettings(web, "On", "On", "Off");
    ASSERT_NE(Request("POST", "/shop/secure.html", DanaRegistration()).body.find("Your registration is active"),
              std::string::npos);
    std::string user = Logon("dana", "first password");
    ASSERT_FALSE(user.empty());
    // A user who is no admin changes nothing on the users page, even by posting to it directly.
    RawResponse r = Request("POST", "/shop/sec_users.html", "func=reset&USERID=admin&NEWPASSWORD=taken+over", user);
    EXPECT_EQ(r.status, 302);
    EXPECT_EQ(Logon("admin", "taken over"), "");

    std::string admin = Logon("admin", "admin password 1");
    ASSERT_FALSE(admin.empty());
    // A change by GET is not taken.
    r = Request("GET", "/shop/sec_users.html?func=reset&USERID=dana&NEWPASSWORD=by+a+link", "", admin);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body.find("is changed"), std::string::npos);
    r = Request("POST", "/shop/sec_users.html", WithToken("func=reset&USERID=dana&NEWPASSWORD=short", admin), admin);
    EXPECT_NE(r.body.find("A password needs 8 to 128 characters"), std::string::npos) << r.body;
    // The admin's own password is the one the owner set in the program, which publishing brings:
    // a new one here would be shown as changed and never work.
    r = Request("POST", "/shop/sec_users.html", WithToken("func=reset&USERID=Admin&NEWPASSWORD=set+on+the+host", admin),
                admin);
    EXPECT_NE(r.body.find("is set on the Logon page of the program"), std::string::npos) << r.body;
    EXPECT_EQ(r.body.find("is changed"), std::string::npos) << r.body;
    EXPECT_EQ(Logon("admin", "set on the host"), "");
    r = Request("POST", "/shop/sec_users.html", WithToken("func=reset&USERID=dana&NEWPASSWORD=second+password", admin),
                admin);
    EXPECT_NE(r.body.find("The password of dana is changed"), std::string::npos) << r.body;
    // The user's sessions ended with the change; the new password works, the old one not.
    EXPECT_EQ(Request("GET", "/shop/members.html", "", user).status, 302);
    EXPECT_EQ(Logon("dana", "first password"), "");
    EXPECT_NE(Logon("dana", "second password"), "");
}

// A form that a page of another origin (another port or host of the same site, whose POSTs carry
// the SameSite=Lax session cookie) makes the admin's browser send changes nothing; logging off
// takes a POST.
TEST_F(SitePackagesLogon, SitePackagesFormsFromAnotherOriginChangeNothing)
{
    WriteSecuritySettings(web, "On", "On", "Off");
    ASSERT_NE(Request("POST", "/shop/secure.html", DanaRegistration()).body.find("Your registration is active"),
              std::string::npos);
    std::string admin = Logon("admin", "admin password 1");
    ASSERT_FALSE(admin.empty());
    const std::string users = DbfreadRows(web + "db/users.dbf");
    const std::string own = "http://" + Host();
    const std::string reset = WithToken("func=reset&USERID=dana&NEWPASSWORD=taken+over+1", admin);
    struct Case
    {
        const char* name;
        std::string headers;
        bool taken;
    } cases[] = {
        {"another port", "Origin: http://localhost:1\r\n", false},
        {"another host of the site", "Origin: http://shop.localhost:" + std::to_string(port) + "\r\n", false},
        {"another scheme", "Origin: https://" + Host() + "\r\n", false},
        {"a sandboxed frame", "Origin: null\r\n", false},
        {"a referring page elsewhere", "Referer: http://127.0.0.2:" + std::to_string(port) + "/x.html\r\n", false},
        {"an origin that only begins alike", "Origin: " + own + "0\r\n", false},
        {"its own origin, another referrer", "Origin: " + own + "\r\nReferer: http://localhost:1/x\r\n", true},
        {"a referring page of its own", "Referer: " + own + "/shop/sec_users.html\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string head =
            "POST /shop/sec_users.html HTTP/1.1\r\nHost: " + Host() + "\r\nConnection: close\r\nCookie: " + admin +
            "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(reset.size()) +
            "\r\n" + c.headers + "\r\n";
        RawResponse r = SendRaw(port, head + reset, kScriptAnswerWait);
        if (c.taken) {
            EXPECT_NE(r.body.find("The password of dana is changed"), std::string::npos) << r.body;
            SetUserPassword(web, "dana", "first password");
        } else {
            EXPECT_EQ(r.status, 403) << r.body;
            EXPECT_EQ(r.body.find("is changed"), std::string::npos) << r.body;
            EXPECT_EQ(DbfreadRows(web + "db/users.dbf"), users);
        }
    }
    EXPECT_NE(Logon("admin", "admin password 1"), "");
    // A page that acts for no visitor (no session, no cookie it reads) is not asked where a
    // visitor without a session sent the form from; the logon page is, as a logon from another
    // origin would log the visitor on as someone else.
    WriteTempFile("webs/shop/note.quib",
                  "<SERVER language=quib version=2.0>\n<!--\nmain()\n{\n\tprint(\"noted \", func);\n}\n-->\n</SERVER>");
    for (const char* page : {"note.quib", "secure.html"}) {
        SCOPED_TRACE(page);
        const std::string form = QuibForm({{"func", "logon"}, {"USERID", "admin"}, {"PASSWORD", "admin password 1"}});
        RawResponse r = SendRaw(port,
                                "POST /shop/" + std::string(page) + " HTTP/1.1\r\nHost: " + Host() +
                                    "\r\nConnection: close\r\nOrigin: http://localhost:1\r\nContent-Type: "
                                    "application/x-www-form-urlencoded\r\nContent-Length: " +
                                    std::to_string(form.size()) + "\r\n\r\n" + form,
                                kScriptAnswerWait);
        const bool note = std::string(page) == "note.quib";
        EXPECT_EQ(r.status, note ? 200 : 403) << r.body;
        EXPECT_EQ(r.body.find("noted logon") != std::string::npos, note) << r.body;
        EXPECT_EQ(r.Header("Set-Cookie"), "") << r.head;
    }
    RawResponse r;

    // A link or a picture that logs off does nothing; the logoff form does.
    r = Request("GET", "/shop/secure.html?func=logoff", "", admin);
    EXPECT_EQ(r.Header("Set-Cookie"), "") << r.head;
    EXPECT_EQ(Request("GET", "/shop/members.html", "", admin).status, 200);
    r = Request("POST", "/shop/secure.html", WithToken("func=logoff", admin), admin);
    EXPECT_NE(r.body.find("You are logged off"), std::string::npos) << r.body;
    EXPECT_EQ(Request("GET", "/shop/members.html", "", admin).status, 302);
}

} // namespace

namespace {

// The body tag of a page: its colours and background come from the style.
std::string BodyTag(const std::string& html)
{
    size_t at = html.find("<body");
    return at == std::string::npos ? std::string() : html.substr(at, html.find('>', at) - at + 1);
}

// One test per style, each with its own web and server, so that the four run side by side.
class SitePackagesStyles : public testing::TestWithParam<const char*>
{
};

TEST_P(SitePackagesStyles, SitePackagesLogonPagesWearEachStyle)
{
    char pattern[] = "/tmp/tw-styles-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = std::string(pattern) + "/";
    const std::string shots = SitePackagesShotFolder();
    const char* style = GetParam();
    const std::string root = folder + style;
    const std::string web = root + "/shop/";
    MakeStyledLogonWeb(web, style);
    WriteProtectedPages(web);
    SetUserPassword(web, "admin", "admin password 1");
    WriteSecuritySettings(web, "On", "Off", "Off");
    // Dressed like the rest of the web: the style's body, its menu with the logon page in it.
    const std::string home = SitePackagesRead(web + "home.html");
    for (const char* page : {"secure.html", "admin.html", "sec_users.html"}) {
        const std::string text = SitePackagesRead(web + page);
        EXPECT_EQ(BodyTag(text), BodyTag(home)) << page;
        EXPECT_NE(text.find("<!-- MIRVAN: MENU BEGIN --><a href="), std::string::npos) << page;
        EXPECT_NE(text.find("STYLE_SHEET\" content=\"" + std::string(style)), std::string::npos) << page;
    }
    EXPECT_NE(home.find("secure.html\"><img src=\"secure_menu.gif\""), std::string::npos)
        << "the logon page is in the menu";
    EXPECT_EQ(home.find("admin.html"), std::string::npos) << "the admin pages are not";

    ServerProcess server;
    int port = FindFreePort();
    ASSERT_TRUE(server.Start(root, port));
    const std::string base = "http://localhost:" + std::to_string(port) + "/cgi-bin/isapiquib/shop/";
    const std::string prefix = shots + "/logon-" + style;
    std::string raw;
    auto pages =
        RunBrowser(folder,
                   {Step("go", base + "secure.html"), "{\"shot\": [\"" + prefix + "-form.png\", 1000, 1400]}",
                    Step("fill", "#logonform input[name=USERID]", "nobody"),
                    Step("fill", "#logonform input[name=PASSWORD]", "wrong"), Step("click", "#logon"),
                    Step("dom", "wrong"), "{\"shot\": [\"" + prefix + "-wrong.png\", 1000, 900]}",
                    Step("fill", "#logonform input[name=USERID]", "admin"),
                    Step("fill", "#logonform input[name=PASSWORD]", "admin password 1"), Step("click", "#logon"),
                    Step("dom", "welcome"), "{\"shot\": [\"" + prefix + "-welcome.png\", 1000, 700]}",
                    Step("go", base + "sec_users.html"), Step("dom", "users"),
                    "{\"shot\": [\"" + prefix + "-users.png\", 1000, 700]}"},
                   &raw);
    EXPECT_NE(pages["wrong"].html.find("The user id or the password is not right"), std::string::npos) << raw;
    EXPECT_NE(pages["welcome"].html.find("Welcome, Administrator."), std::string::npos) << raw;
    EXPECT_NE(pages["users"].html.find("id=\"user-admin\""), std::string::npos) << raw;
    for (const char* shot : {"-form.png", "-wrong.png", "-welcome.png", "-users.png"}) {
        struct stat info = {};
        EXPECT_EQ(stat((prefix + shot).c_str(), &info), 0) << prefix + shot;
        EXPECT_GT(info.st_size, 10000) << prefix + shot;
    }
    RunCommand("rm -rf '" + folder + "'");
}

INSTANTIATE_TEST_SUITE_P(SitePackagesEachStyle, SitePackagesStyles,
                         testing::Values("harbour", "meadow", "ember", "slate"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
