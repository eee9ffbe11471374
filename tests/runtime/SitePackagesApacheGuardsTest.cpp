// The logon and admin pages on a real Apache 2.4 host as Debian starts it (mpm_event with
// mod_cgid) with quib-cgi: guesses sent side by side, from one address and from many.

#include <functional>
#include <thread>

#include "platform/publish/HostRules.h"
#include "tests/runtime/SitePackagesWeb.h"
#include "tests/support/ApacheHost.h"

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

    std::string base, docroot, web;
    int port = 0;
    pid_t apache = -1;
};

TEST_F(SitePackagesApacheGuards, SitePackagesParallelGuessesGetNoMoreChecksThanTheLimit)
{
    // Forty guesses at once from one address: five passwords are checked, whatever the order.
    Tally one = Burst(40, "admin", [](int) { return std::string("127.0.0.2"); });
    EXPECT_EQ(one.checked, 5) << one.sample;
    EXPECT_EQ(one.waited, 35) << one.sample;
    EXPECT_EQ(one.other, 0) << one.sample;
    // Forty at once from forty addresses: each is checked and each is counted.
    Tally many = Burst(40, "admin", [](int i) { return "127.0.1." + std::to_string(10 + i); });
    EXPECT_EQ(many.checked, 40) << many.sample;
    EXPECT_EQ(many.other, 0) << many.sample;
    const std::string rows = DbfreadRows(web + "db/sec_fail.dbf");
    EXPECT_NE(rows.find("u:ADMIN@127.0.0.2|5|"), std::string::npos) << rows;
    EXPECT_NE(rows.find("a:127.0.0.2|5|"), std::string::npos) << rows;
    for (int i = 0; i < 40; ++i) {
        const std::string address = "127.0.1." + std::to_string(10 + i);
        EXPECT_NE(rows.find("u:ADMIN@" + address + "|1|"), std::string::npos) << address << "\n" << rows;
        EXPECT_NE(rows.find("a:" + address + "|1|"), std::string::npos) << address << "\n" << rows;
    }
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
