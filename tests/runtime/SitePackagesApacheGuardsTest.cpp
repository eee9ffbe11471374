// The logon and admin pages on a real Apache 2.4 host as Debian starts it (mpm_event with
// mod_cgid) with quib-cgi: guesses sent side by side, from one address and from many.

#include <functional>
#include <memory>
#include <thread>

#include "platform/publish/HostRules.h"
#include "tests/runtime/SitePackagesWeb.h"
#include "tests/support/ApacheHost.h"
#include "tests/support/ScriptClock.h"

namespace {

class SitePackagesApacheGuards : public TwTest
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
        const std::string bin = BinaryDir().str() + std::string("bin/");
        MakeNewWeb(docroot, web, "meadow", 2);
        InstallLogonPackages(web);
        WriteProtectedPages(web);
        SetUserPassword(web, "admin", "admin password 1");
        WriteSecuritySettings(web, "On", "On", "Off");
        CString error;
        ASSERT_TRUE(WriteHostRules(CString(web.c_str()), error)) << error.str();
        clock = std::make_unique<ScriptClock>(base + "clock");
        port = FindFreePort();
        ASSERT_TRUE(OpenToApacheUser(docroot));
        WriteTempFile("apache.conf", ApacheConfig(base, docroot, bin, port, 2));
        apache = Spawn({"/usr/sbin/apache2", "-f", base + "apache.conf", "-DFOREGROUND"}, base + "apache.log");
        ASSERT_TRUE(WaitForHostPort(port))
            << SitePackagesRead(base + "apache.log") << SitePackagesRead(base + "apache-error.log");
    }
    void TearDown() override
    {
        StopGroup(apache);
        clock.reset();
        TwTest::TearDown();
    }
    RawResponse Post(const std::string& from, const std::string& target, const std::string& body,
                     const std::string& extraHeaders = "")
    {
        const std::string head = "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                 "\r\nConnection: close\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                 "Content-Length: " +
                                 std::to_string(body.size()) + "\r\n" + extraHeaders + "\r\n";
        return SendRawFrom(from, port, head + body, 60);
    }
    RawResponse Logon(const std::string& from, const std::string& user, const std::string& password)
    {
        return Post(from, "/shop/secure.html", QuibForm({{"func", "logon"}, {"USERID", user}, {"PASSWORD", password}}));
    }
    // What each answer said: the password was checked and wrong, the visitor must wait, or other.
    struct Tally
    {
        int checked = 0, waited = 0, other = 0;
        std::string sample;
    };
    // Wrong passwords for `user` (empty: user i for the i-th), all at once, the i-th from fromOf(i).
    Tally Burst(int count, const std::string& user, const std::function<std::string(int)>& fromOf)
    {
        std::vector<RawResponse> answers(static_cast<size_t>(count));
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i)
            threads.emplace_back([&, i] {
                const std::string who = user.empty() ? "user" + std::to_string(i) : user;
                answers[static_cast<size_t>(i)] = Logon(fromOf(i), who, "guess " + std::to_string(i));
            });
        for (std::thread& t : threads)
            t.join();
        Tally tally;
        for (const RawResponse& r : answers) {
            if (r.body.find("The user id or the password is not right") != std::string::npos)
                ++tally.checked;
            else if (r.body.find("Too many failed logons") != std::string::npos)
                ++tally.waited;
            else {
                ++tally.other;
                tally.sample = r.head + r.body;
            }
        }
        return tally;
    }

    // The browser cookie a logon answer sets by this name ("QUIBDEV=..."), or empty.
    static std::string CookieSet(const RawResponse& r, const std::string& name)
    {
        const std::string line = "\r\nSet-Cookie: " + name + "=";
        const size_t at = r.head.find(line);
        if (at == std::string::npos) return std::string();
        const size_t from = at + line.size();
        return r.head.substr(from, r.head.find_first_of(";\r", from) - from);
    }

    std::string base, docroot, web;
    int port = 0;
    pid_t apache = -1;
    std::unique_ptr<ScriptClock> clock;
};

TEST_F(SitePackagesApacheGuards, SitePackagesParallelGuessesGetNoMoreChecksThanTheLimit)
{
    // Forty guesses at once from one address: five passwords are checked, whatever the order.
    Tally one = Burst(40, "admin", [](int) { return std::string("127.0.0.2"); });
    EXPECT_EQ(one.checked, 5) << one.sample;
    EXPECT_EQ(one.waited, 35) << one.sample;
    EXPECT_EQ(one.other, 0) << one.sample;
    // Forty at once from forty addresses: the user's ten over all addresses are checked (five of
    // them above), each counted at its address as well.
    Tally many = Burst(40, "admin", [](int i) { return "127.0.1." + std::to_string(10 + i); });
    EXPECT_EQ(many.checked, 5) << many.sample;
    EXPECT_EQ(many.waited, 35) << many.sample;
    EXPECT_EQ(many.other, 0) << many.sample;
    const std::string rows = DbfreadRows(web + "db/sec_fail.dbf");
    EXPECT_NE(rows.find("u:ADMIN@127.0.0.2|5|"), std::string::npos) << rows;
    EXPECT_NE(rows.find("a:127.0.0.2|5|"), std::string::npos) << rows;
    EXPECT_NE(rows.find("n:ADMIN|10|"), std::string::npos) << rows;
    int counted = 0;
    for (int i = 0; i < 40; ++i) {
        const std::string address = "127.0.1." + std::to_string(10 + i);
        const bool user = rows.find("u:ADMIN@" + address + "|1|") != std::string::npos;
        EXPECT_EQ(rows.find("a:" + address + "|1|") != std::string::npos, user) << address << "\n" << rows;
        counted += user ? 1 : 0;
    }
    EXPECT_EQ(counted, 5) << rows;
    // Forty users guessed at once from one more address: its own limit of thirty holds.
    Tally users = Burst(40, "", [](int) { return std::string("127.0.0.3"); });
    EXPECT_EQ(users.checked, 30) << users.sample;
    EXPECT_EQ(users.waited, 10) << users.sample;
}

TEST_F(SitePackagesApacheGuards, SitePackagesAStrangersGuessesNeverLockTheOwnerOut)
{
    // A stranger guesses the admin's password until made to wait.
    Tally stranger = Burst(12, "admin", [](int) { return std::string("127.0.0.5"); });
    EXPECT_EQ(stranger.checked, 5) << stranger.sample;
    EXPECT_EQ(Logon("127.0.0.5", "admin", "admin password 1").body.find("Welcome"), std::string::npos);
    // The owner, from an address without failures, logs on with the right password.
    RawResponse owner = Logon("127.0.0.6", "admin", "admin password 1");
    EXPECT_NE(owner.body.find("Welcome, Administrator."), std::string::npos) << owner.body;
    EXPECT_NE(owner.Header("Set-Cookie").find("QUIBSID="), std::string::npos) << owner.head;
    // The stranger's address still waits.
    EXPECT_NE(Logon("127.0.0.5", "admin", "guess").body.find("Too many failed logons"), std::string::npos);
}

// Guesses spread over many addresses, as a botnet sends them, meet the user's own limit over all
// addresses; the owner's browser, and an address the owner logged on from, still get in at once,
// while a new browser at a new address waits as the guessers do. The wait is the same growing one.
TEST_F(SitePackagesApacheGuards, SitePackagesGuessesFromManyAddressesMeetTheUsersLimit)
{
    // The owner logged on once, from home with this browser.
    const RawResponse first = Logon("127.0.0.6", "admin", "admin password 1");
    ASSERT_NE(first.body.find("Welcome, Administrator."), std::string::npos) << first.body;
    const std::string device = CookieSet(first, "QUIBDEV");
    ASSERT_EQ(device.size(), 32u) << first.head;
    // Forty addresses, six guesses each, all at once.
    Tally spread = Burst(240, "admin", [](int i) { return "127.0.2." + std::to_string(10 + i / 6); });
    EXPECT_EQ(spread.checked, 10) << spread.sample;
    EXPECT_EQ(spread.waited, 230) << spread.sample;
    EXPECT_EQ(spread.other, 0) << spread.sample;
    const std::string form = QuibForm({{"func", "logon"}, {"USERID", "admin"}, {"PASSWORD", "admin password 1"}});
    const struct
    {
        const char* name;
        std::string from, cookie;
        bool in;
    } owners[] = {
        {"the owner's address", "127.0.0.6", "", true},
        {"the owner's browser elsewhere", "127.0.0.7", "QUIBDEV=" + device, true},
        {"a made-up browser cookie", "127.0.0.8", "QUIBDEV=" + std::string(32, 'a'), false},
        {"a new browser at a new address", "127.0.0.8", "", false},
        {"a guesser's address", "127.0.2.10", "", false},
    };
    for (const auto& c : owners) {
        SCOPED_TRACE(c.name);
        const RawResponse r =
            Post(c.from, "/shop/secure.html", form, c.cookie.empty() ? "" : "Cookie: " + c.cookie + "\r\n");
        EXPECT_EQ(r.body.find("Welcome, Administrator.") != std::string::npos, c.in) << r.body;
        if (!c.in) EXPECT_NE(r.body.find("Too many failed logons"), std::string::npos) << r.body;
    }
    // A minute after the tenth failure the guessers get one more check, and wait longer after it.
    clock->Advance(60);
    Tally later = Burst(6, "admin", [](int i) { return "127.0.3." + std::to_string(10 + i); });
    EXPECT_EQ(later.checked, 1) << later.sample;
    EXPECT_EQ(later.waited, 5) << later.sample;
    clock->Advance(60);
    EXPECT_NE(Logon("127.0.3.20", "admin", "guess").body.find("Too many failed logons"), std::string::npos);
    clock->Advance(60);
    EXPECT_NE(Logon("127.0.3.20", "admin", "guess").body.find("not right"), std::string::npos);
}

// A page of another origin of the same site (here another port of the host) that the logged-on
// admin opens in the browser: its form to the users page and its picture that logs off change
// nothing.
TEST_F(SitePackagesApacheGuards, SitePackagesAPageOfAnotherOriginCannotActAsTheAdmin)
{
    const std::string site = "http://127.0.0.1:" + std::to_string(port) + "/shop/";
    const std::string other = base + "other/";
    ASSERT_EQ(RunCommand("mkdir -p '" + other + "'"), 0);
    std::ofstream(other + "prize.html")
        << "<html><body><h1>You won</h1>\n<form method=\"post\" action=\"" << site
        << "sec_users.html\"><input type=\"hidden\" name=\"func\" value=\"reset\">"
           "<input type=\"hidden\" name=\"USERID\" value=\"admin\"><input type=\"hidden\" name=\"NEWPASSWORD\" "
           "value=\"attacker pw 1\"><input type=\"submit\" id=\"claim\" value=\"Claim\"></form>\n</body></html>\n";
    std::ofstream(other + "pixel.html") << "<html><body><img src=\"" << site
                                        << "secure.html?func=logoff\" alt=\"\"></body></html>\n";
    // A visitor the admin gives a new password through the users page's own form.
    ASSERT_NE(Post("127.0.0.9", "/shop/secure.html", DanaRegistration()).body.find("Your registration is active"),
              std::string::npos);
    const int otherPort = FindFreePort();
    const pid_t server = Spawn({"/usr/bin/python3", "-m", "http.server", std::to_string(otherPort), "--bind",
                                "127.0.0.1", "--directory", other},
                               base + "other.log");
    ASSERT_TRUE(WaitForHostPort(otherPort)) << SitePackagesRead(base + "other.log");
    std::string raw;
    auto pages =
        RunBrowser(base,
                   {Step("go", site + "secure.html"), Step("fill", "#logonform input[name=USERID]", "admin"),
                    Step("fill", "#logonform input[name=PASSWORD]", "admin password 1"), Step("click", "#logon"),
                    Step("dom", "welcome"), Step("go", "http://127.0.0.1:" + std::to_string(otherPort) + "/prize.html"),
                    Step("dom", "prize"), Step("click", "#claim"), Step("dom", "claimed"),
                    Step("go", "http://127.0.0.1:" + std::to_string(otherPort) + "/pixel.html"),
                    Step("go", site + "sec_users.html"), Step("dom", "users"),
                    Step("fill", "#user-dana input[name=NEWPASSWORD]", "dana second password"),
                    Step("click", "#user-dana input.reset"), Step("dom", "reset")},
                   &raw);
    StopGroup(server);
    EXPECT_NE(pages["welcome"].html.find("Welcome, Administrator."), std::string::npos) << raw;
    EXPECT_NE(pages["prize"].html.find("You won"), std::string::npos) << raw;
    EXPECT_EQ(pages["claimed"].html.find("is changed"), std::string::npos) << raw;
    EXPECT_NE(pages["claimed"].html.find("another site"), std::string::npos) << raw;
    // The picture did not log the admin off.
    EXPECT_NE(pages["users"].html.find("id=\"user-admin\""), std::string::npos) << raw;
    // The users page's own form, which carries the session's token, still works.
    EXPECT_NE(pages["users"].html.find("name=\"QUIBTOKEN\""), std::string::npos) << raw;
    EXPECT_NE(pages["reset"].html.find("The password of dana is changed"), std::string::npos) << raw;
    EXPECT_NE(Logon("127.0.0.9", "dana", "dana second password").body.find("Welcome"), std::string::npos);
    // The admin's password is the owner's still.
    EXPECT_EQ(Logon("127.0.0.7", "admin", "attacker pw 1").body.find("Welcome"), std::string::npos);
    EXPECT_NE(Logon("127.0.0.8", "admin", "admin password 1").body.find("Welcome, Administrator."), std::string::npos);
}

// A form sent with the admin's session but without the token the web's own pages carry (a request
// no browser marks with an Origin or a Referer, as curl sends it) changes nothing; with the token
// the page gave this session, it does.
TEST_F(SitePackagesApacheGuards, SitePackagesAFormWithoutTheSessionsTokenChangesNothing)
{
    ASSERT_NE(Post("127.0.0.9", "/shop/secure.html", DanaRegistration()).body.find("Your registration is active"),
              std::string::npos);
    auto sessionOf = [](const RawResponse& r) {
        const std::string line = r.Header("Set-Cookie");
        return line.rfind("QUIBSID=", 0) == 0 ? line.substr(0, line.find(';')) : std::string();
    };
    const std::string admin = sessionOf(Logon("127.0.0.6", "admin", "admin password 1"));
    const std::string other = sessionOf(Logon("127.0.0.6", "admin", "admin password 1"));
    ASSERT_FALSE(admin.empty());
    ASSERT_FALSE(other.empty());
    const std::string site = "http://127.0.0.1:" + std::to_string(port) + "/shop/";
    auto curl = [&](const std::string& cookie, const std::string& form) {
        std::string out;
        RunCommand("curl -s -S --max-time 60 -b '" + cookie + "' --data '" + form + "' '" + site +
                       "sec_users.html' 2>&1",
                   &out);
        return out;
    };
    // The token the users page gives each session, in each of its forms.
    auto tokenOf = [&](const std::string& cookie) {
        std::string page;
        RunCommand("curl -s -S --max-time 60 -b '" + cookie + "' '" + site + "sec_users.html' 2>&1", &page);
        const std::string field = "name=\"QUIBTOKEN\" value=\"";
        const size_t at = page.find(field);
        return at == std::string::npos ? std::string() : page.substr(at + field.size(), 32);
    };
    const std::string token = tokenOf(admin);
    ASSERT_EQ(token.size(), 32u);
    EXPECT_NE(token, tokenOf(other)) << "each session has its own";
    const std::string users = DbfreadRows(web + "db/users.dbf");
    const std::string reset = "func=reset&USERID=dana&NEWPASSWORD=taken+over+1";
    const struct
    {
        const char* name;
        std::string form;
    } refused[] = {
        {"no token", reset},
        {"an empty token", reset + "&QUIBTOKEN="},
        {"a made-up token", reset + "&QUIBTOKEN=" + std::string(32, '0')},
        {"another session's token", reset + "&QUIBTOKEN=" + tokenOf(other)},
        {"the token cut short", reset + "&QUIBTOKEN=" + token.substr(0, 31)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const std::string answer = curl(admin, c.form);
        EXPECT_NE(answer.find("nothing was changed"), std::string::npos) << answer;
        EXPECT_EQ(answer.find("is changed"), std::string::npos) << answer;
        EXPECT_EQ(DbfreadRows(web + "db/users.dbf"), users);
    }
    // Logging off is a form of the logon page: without the token the session stays.
    std::string out;
    RunCommand("curl -s -S --max-time 60 -b '" + admin + "' --data 'func=logoff' '" + site + "secure.html' 2>&1", &out);
    EXPECT_EQ(out.find("logged off"), std::string::npos) << out;
    EXPECT_EQ(tokenOf(admin), token) << "the session is live still";

    const std::string answer = curl(admin, reset + "&QUIBTOKEN=" + token);
    EXPECT_NE(answer.find("The password of dana is changed"), std::string::npos) << answer;
    EXPECT_NE(Logon("127.0.0.9", "dana", "taken over 1").body.find("Welcome"), std::string::npos);
}

} // namespace
