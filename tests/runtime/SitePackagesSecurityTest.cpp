// The pieces of logon security: stored password hashes, the security header of a page, and who
// may see a page marked secure.

#include <array>
#include <atomic>
#include <fstream>
#include <thread>

#include "platform/crypto/PasswordHash.h"
#include "runtime/QuibPage.h"
#include "runtime/QuibSecurity.h"
#include "tests/runtime/QuibTestWeb.h"

namespace {

// A stored hash is one string of four parts split by dollar signs: the scheme name, the number of
// rounds, the salt in hex and the key in hex. The test cuts it up by fixed offsets, so a change in
// the default number of rounds or the salt length moves each of them.
TEST(SitePackagesSecurity, SitePackagesPasswordHashesAreSaltedAndChecked)
{
    const std::string a = PasswordHash("correct horse");
    const std::string b = PasswordHash("correct horse");
    // The 118 characters are 21 for the scheme and rounds with their dollar signs, 32 for the
    // salt, 1 for the dollar sign after it and 64 for the 32-byte SHA-256 key.
    ASSERT_EQ(a.size(), 118u) << a;
    EXPECT_EQ(a.substr(0, 21), "pbkdf2-sha256$600000$");
    EXPECT_NE(a, b); // a fresh salt each time
    EXPECT_TRUE(IsPasswordHash(a));
    EXPECT_TRUE(PasswordCheck("correct horse", a));
    EXPECT_TRUE(PasswordCheck("correct horse", b));
    // The near misses show that the password is compared exactly: nothing is trimmed from its end,
    // and upper and lower case differ.
    for (const char* wrong : {"", "correct hors", "correct horse ", "Correct horse", "correct horse\n"})
        EXPECT_FALSE(PasswordCheck(wrong, a)) << wrong;
    // The salt is part of the hash: another user's salt does not give the same key.
    std::string swapped = b.substr(0, 21) + a.substr(21, 33) + b.substr(54);
    // The swapped value is well formed: it has the salt of a (characters 21 to 52, then the dollar
    // sign) and the key of b (from 54 on). It must fail because the key no longer belongs to the
    // salt, not because of its shape.
    EXPECT_FALSE(PasswordCheck("correct horse", swapped));
    // A value made by another implementation (Python's hashlib.pbkdf2_hmac("sha256", b"password",
    // b"saltsaltsaltsalt", 1000)): the stored form is plain PBKDF2, readable elsewhere.
    EXPECT_TRUE(PasswordCheck("password", "pbkdf2-sha256$1000$73616c7473616c7473616c7473616c74$"
                                          "f275fb870144cc807c68f6a325360af3078741ce4d833d2915500abd2bb88d00"));
}

// PasswordCheck and IsPasswordHash have to agree on what a stored hash looks like, so each damaged
// value goes through both.
TEST(SitePackagesSecurity, SitePackagesMalformedStoredHashesNeverMatch)
{
    // 1000 rounds is a number the check still accepts, and it keeps the test quick. The prefix
    // with its dollar sign is then 19 characters long, and the offsets in the cases below count on
    // that.
    const std::string good = PasswordHash("pw", 1000);
    ASSERT_TRUE(PasswordCheck("pw", good));
    // Each case spoils one thing in the good hash. Cutting at 13 keeps the dollar sign before the
    // rounds, and cutting at 18 keeps the one after them. Index 30 lies inside the salt, where G
    // is no hex digit. The capital A at the end shows that only lower-case hex is accepted, and
    // the doubled dollar sign at 19 adds an empty part.
    const std::string cases[] = {
        "",
        "pw",
        "pbkdf2-sha256$",
        good.substr(0, good.size() - 1),
        good + "0",
        "pbkdf2-sha1" + good.substr(13),
        "pbkdf2-sha256$999" + good.substr(18),        // too few rounds
        "pbkdf2-sha256$10000000" + good.substr(18),   // too many rounds (the check would take minutes)
        "pbkdf2-sha256$-1000" + good.substr(18),
        [&] { std::string s = good; s[30] = 'G'; return s; }(),
        [&] { std::string s = good; s[s.size() - 1] = 'A'; return s; }(),
        [&] { std::string s = good; s.replace(19, 1, "$$"); return s; }(),
    };
    for (const std::string& stored : cases) {
        EXPECT_FALSE(PasswordCheck("pw", stored)) << stored;
        EXPECT_FALSE(IsPasswordHash(stored)) << stored;
    }
    // PasswordHash reports a refusal by returning an empty string, which as a stored value matches
    // no password. It refuses an empty password, one longer than kPasswordMaxLength and, below, a
    // number of rounds as low as 10.
    EXPECT_EQ(PasswordHash(""), "");
    EXPECT_EQ(PasswordHash(std::string(kPasswordMaxLength + 1, 'x')), "");
    EXPECT_FALSE(PasswordCheck(std::string(kPasswordMaxLength + 1, 'x'), good));
    EXPECT_EQ(PasswordHash("pw", 10), "");
}

// The reader has to cope with headers as people write them: tags and names in either case, values
// without quotes, attributes in either order, and blanks around names and values. A tag that the
// text ends in the middle of still protects the page.
TEST(SitePackagesSecurity, SitePackagesPageSecurityHeaders)
{
    struct Case
    {
        const char* page;
        bool on;
        const char* user;
        const char* group;
    } cases[] = {
        {"<html><head><title>x</title></head><body></body></html>", false, "", ""},
        {"<html><head><meta name=\"QUIB_SECURITY\" content=\"Off\"></head>", false, "", ""},
        {"<html><head><meta name=\"QUIB_SECURITY\" content=\"On\"><meta name=\"QUIB_USER\" content=\"ann\">"
         "<meta name=\"QUIB_GROUP\" content=\"vip\"></head>", true, "ann", "vip"},
        {"<HTML><HEAD><META NAME=quib_security CONTENT=on></HEAD>", true, "", ""},
        {"<head><meta content='On' name='QUIB_SECURITY'/></head>", true, "", ""},
        {"<head><meta name=\" QUIB_SECURITY \" content=\" off \"></head>", false, "", ""},
        // Anything but Off protects: a damaged header never opens a page.
        {"<head><meta name=\"QUIB_SECURITY\" content=\"\"></head>", true, "", ""},
        {"<head><meta name=\"QUIB_SECURITY\"></head>", true, "", ""},
        {"<head><meta name=\"QUIB_SECURITY\" content=\"Off\"><meta name=\"QUIB_SECURITY\" content=\"On\"></head>", true, "", ""},
        // Only the head counts: a page's text that shows a header is no header.
        {"<head></head><body><meta name=\"QUIB_SECURITY\" content=\"On\"></body>", false, "", ""},
        {"<head><metadata name=\"QUIB_SECURITY\" content=\"On\"></head>", false, "", ""},
        {"<head><meta name=\"QUIB_SECURITY\" content=\"On", true, "", ""},
        {"<head><meta name=QUIB_SECURITY content=On", true, "", ""},
    };
    for (const Case& c : cases) {
        // The reader gets the page's text alone, so the cases need no file or server. User and
        // group are compared for the open pages too, where both must come back empty.
        PageSecurity s = ReadPageSecurityText(c.page);
        EXPECT_EQ(s.on, c.on) << c.page;
        EXPECT_EQ(s.user, c.user) << c.page;
        EXPECT_EQ(s.group, c.group) << c.page;
    }
}

// A secure page with no user and no group is open to whoever is logged on. When it names a user, a
// group or both, each one named must fit: ann in group users is refused a page for ann and vip.
// The user admin passes in both rows, even where the page names bob.
TEST(SitePackagesSecurity, SitePackagesWhoMaySeeAPage)
{
    struct Case
    {
        PageSecurity page;
        const char* user;
        // The visitor's groups come as one text, split at commas or semicolons with blanks
        // ignored. Names are compared whole and without regard to case, so VIP fits vip but vips
        // does not.
        const char* groups;
        bool sees;
    } cases[] = {
        {{false, "", ""}, "", "", true},
        {{true, "", ""}, "", "", false},
        {{true, "", ""}, "ann", "users", true},
        {{true, "ann", ""}, "ann", "users", true},
        {{true, "ann", ""}, "ANN", "users", true},
        {{true, "ann", ""}, "bob", "users", false},
        {{true, "", "vip"}, "ann", "users", false},
        {{true, "", "vip"}, "ann", "users, vip", true},
        {{true, "", "vip"}, "ann", "users;VIP", true},
        {{true, "", "vip"}, "ann", "vips", false},
        {{true, "", "vip"}, "ann", "", false},
        {{true, "ann", "vip"}, "ann", "users", false},
        {{true, "", "admin"}, "admin", "", true},
        {{true, "bob", "vip"}, "admin", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UserMaySee(c.page, c.user, c.groups), c.sees)
            << c.page.on << " " << c.page.user << " " << c.page.group << " / " << c.user << " " << c.groups;
}

} // namespace

namespace {

TEST(SitePackagesSecurity, SitePackagesPasswordBuiltinsInScriptsAndTheTimeCap)
{
    char folder[] = "/tmp/tw-pw-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string web = std::string(folder) + "/";
    // The script prints five results without separators, so the output is read digit by digit. The
    // fourth check adds blanks to the end of the stored hash, as a fixed-width table field does,
    // and must still match.
    QuibRun run = RunQuibText(web, "main(){ h = passwordhash(P); print(length(h) > 100, passwordcheck(P, h), "
                                   "passwordcheck(\"x\" & P, h), passwordcheck(P, h & \"   \"), passwordhash(\"\") == \"\"); }",
                              {{"P", "se<cr>et"}});
    ASSERT_TRUE(run.ok) << run.error.message;
    // In order: the hash is longer than 100 characters, the right password passes, the one with x
    // before it fails (the only 0), the padded hash passes, and an empty password gives an empty
    // hash.
    EXPECT_EQ(run.output, "11011");
    // A script that hashes in a loop is stopped by the run-time cap.
    QuibLimits limits;
    // The loop in the script has no end of its own, so this cap is what lets the test finish.
    limits.maxMilliseconds = 300;
    run = RunQuibText(web, "main(){ while (1) passwordhash(\"pw\"); }", {}, "", limits);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.error.message, "the script ran longer than a request may take");
    // The cap is looked at before each hash: once the run's time is up, not one more is made.
    limits.maxMilliseconds = 0;
    for (const char* script :
         {"main(){\n print(1);\n passwordhash(\"pw\");\n}", "main(){\n print(1);\n passwordcheck(\"pw\", \"x\");\n}"}) {
        run = RunQuibText(web, script, {}, "", limits);
        EXPECT_FALSE(run.ok) << script;
        EXPECT_EQ(run.error.line, 3) << script;
        EXPECT_EQ(run.error.message, "the script ran longer than a request may take") << script;
    }
    RunCommand(std::string("rm -rf '") + folder + "'");
}

} // namespace

namespace {

// A web whose data folder holds the shipped (empty) table of logon attempts.
std::string AttemptsWeb(const std::string& folder)
{
    const std::string web = folder + "/";
    // The tests work on a copy, so the shipped table stays empty, and its fields are the ones a
    // real web gets.
    RunCommand("mkdir -p '" + web + "db' && cp '" + std::string(SourceDir().str()) +
               "install/source/logon_20/db/sec_fail.dbf' '" + web + "db/'");
    return web;
}

// The wait starts when the count reaches the limit and runs from the last attempt. At the limit it
// is 60 seconds, one above it 120 (so 60 are left after 60), and it stops growing at 900, as the
// rows with 19 and 500 show.
TEST(SitePackagesSecurity, SitePackagesAttemptWaits)
{
    struct Case
    {
        long fails;
        int limit;
        long long ago;
        long wait;
    } cases[] = {
        {0, 5, 0, 0},   {4, 5, 0, 0},    {5, 5, 0, 60},    {5, 5, 59, 1},    {5, 5, 60, 0},
        {6, 5, 60, 60}, {19, 5, 0, 900}, {500, 5, 899, 1}, {500, 5, 900, 0}, {30, 30, 10, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuibAttemptWait(c.fails, c.limit, 1000000 - c.ago, 1000000), c.wait)
            << c.fails << " of " << c.limit << ", " << c.ago << " s ago";
}

// Forty requests at once for one key: exactly as many get through as the limit allows, and the
// count holds every one of them.
TEST(SitePackagesSecurity, SitePackagesAttemptsAreCountedWholeUnderLoad)
{
    char folder[] = "/tmp/tw-attempts-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string web = AttemptsWeb(folder);
    const QuibTableRef table{web, "db", "sec_fail"};
    // All the attempts carry this one fixed time, so no wait can run out during a burst, however
    // slowly the threads run.
    const long long now = 2000000000;
    // Runs forty attempts on threads of their own and returns how many were counted, told to wait,
    // and failed, in that order. keysOf gives the keys for attempt number i, so a burst can share
    // one user or use forty.
    auto burst = [&](auto keysOf) {
        std::vector<std::thread> threads;
        std::atomic<int> counted{0}, waited{0}, failed{0};
        // The index is captured by value because the loop goes on changing it while the threads
        // run; the rest is shared by reference and outlives them, as they are joined below.
        for (int i = 0; i < 40; ++i)
            threads.emplace_back([&, i] {
                long wait = 0;
                std::string error;
                // A result other than 0 is an error of the table, such as one from many writers at
                // once, and must not be taken for a wait. With a result of 0, a wait of 0 means
                // that the attempt was counted and may go on.
                if (QuibCountAttempt(table, keysOf(i), now, QuibTableLimits(), wait, error) != 0)
                    ++failed;
                else if (wait == 0)
                    ++counted;
                else
                    ++waited;
            });
        for (std::thread& t : threads)
            t.join();
        return std::array<int, 3>{counted.load(), waited.load(), failed.load()};
    };
    // One user at one address.
    EXPECT_EQ(burst([](int) {
                  return std::vector<QuibAttemptKey>{{"u:ADMIN@10.0.0.1", 5}, {"a:10.0.0.1", 30}};
              }),
              (std::array<int, 3>{5, 35, 0}));
    // Forty users from one other address: the address's limit holds.
    EXPECT_EQ(burst([](int i) {
                  return std::vector<QuibAttemptKey>{{"u:U" + std::to_string(i) + "@10.0.0.2", 5}, {"a:10.0.0.2", 30}};
              }),
              (std::array<int, 3>{30, 10, 0}));
    std::string rows = DbfreadRows(web + "db/sec_fail.dbf");
    EXPECT_NE(rows.find("u:ADMIN@10.0.0.1|5|2000000000\n"), std::string::npos) << rows;
    // The address stands at 5 and not at 40: an attempt refused for one of its keys is counted for
    // none of them.
    EXPECT_NE(rows.find("a:10.0.0.1|5|2000000000\n"), std::string::npos) << rows;
    EXPECT_NE(rows.find("a:10.0.0.2|30|2000000000\n"), std::string::npos) << rows;
    // The rows are the user and the address of the first burst, then 30 users and one address of
    // the second. The ten users who were told to wait left no row.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 1 + 1 + 30 + 1) << rows;

    // Once the wait is over, one more attempt passes, and the next wait is longer.
    long wait = 0;
    std::string error;
    // Only the user's key is used from here on, so the address keeps its count of 5 for the check
    // at the end.
    const std::vector<QuibAttemptKey> admin = {{"u:ADMIN@10.0.0.1", 5}};
    // 59 seconds after the fifth attempt one second is left. This attempt is refused and changes
    // neither count nor time; otherwise the one at 60 seconds would have to wait as well.
    ASSERT_EQ(QuibCountAttempt(table, admin, now + 59, QuibTableLimits(), wait, error), 0) << error;
    EXPECT_EQ(wait, 1);
    ASSERT_EQ(QuibCountAttempt(table, admin, now + 60, QuibTableLimits(), wait, error), 0) << error;
    EXPECT_EQ(wait, 0);
    // The attempt at 60 seconds was the sixth, which brings a wait of 120 seconds from that
    // moment. One second later 119 are left.
    ASSERT_EQ(QuibCountAttempt(table, admin, now + 61, QuibTableLimits(), wait, error), 0) << error;
    EXPECT_EQ(wait, 119);

    // A right password gives its attempt back: the user's count goes, the address's goes down.
    ASSERT_EQ(QuibForgetAttempt(table, "u:ADMIN@10.0.0.1", true, QuibTableLimits(), error), 0) << error;
    // With true the key's row is removed; with false its count drops by one, here from 5 to 4, so
    // the address's other failures still count.
    ASSERT_EQ(QuibForgetAttempt(table, "a:10.0.0.1", false, QuibTableLimits(), error), 0) << error;
    rows = DbfreadRows(web + "db/sec_fail.dbf");
    EXPECT_EQ(rows.find("u:ADMIN@"), std::string::npos) << rows;
    EXPECT_NE(rows.find("a:10.0.0.1|4|"), std::string::npos) << rows;
    RunCommand(std::string("rm -rf '") + folder + "'");
}

TEST(SitePackagesSecurity, SitePackagesLongAttemptKeysStayApart)
{
    char folder[] = "/tmp/tw-attempts-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string web = AttemptsWeb(folder);
    const QuibTableRef table{web, "db", "sec_fail"};
    // Two keys longer than the KEY field that differ only at their ends (a long user id at two
    // IPv6 addresses): each has its own count.
    const std::string user = "u:" + std::string(30, 'A') + "@2001:db8:aaaa:bbbb:cccc:dddd:eeee:";
    long wait = 0;
    std::string error;
    // These five attempts use up the limit, so the sixth with the same key has to wait, while the
    // key ending in 2 starts at nothing. If keys were simply cut to the field's width, both would
    // share one count.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(QuibCountAttempt(table, {{user + "1", 5}}, 1000, QuibTableLimits(), wait, error), 0) << error;
    ASSERT_EQ(QuibCountAttempt(table, {{user + "1", 5}}, 1000, QuibTableLimits(), wait, error), 0);
    EXPECT_EQ(wait, 60);
    ASSERT_EQ(QuibCountAttempt(table, {{user + "2", 5}}, 1000, QuibTableLimits(), wait, error), 0);
    EXPECT_EQ(wait, 0);
    std::string rows = DbfreadRows(web + "db/sec_fail.dbf");
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 2) << rows;
    RunCommand(std::string("rm -rf '") + folder + "'");
}

} // namespace

namespace {

// The origin is compared by scheme, host and port. Case does not matter, and a missing port equals
// the scheme's default, 80 or 443. Origin decides when it is sent, and Referer only without it. A
// post with neither header passes, but one whose own host is unknown does not match an origin.
TEST(SitePackagesSecurity, SitePackagesPostsFromTheirOwnOrigin)
{
    struct Case
    {
        const char* host;
        const char* https;
        const char* origin;
        const char* referer;
        bool own;
    } cases[] = {
        {"shop.example", "", "", "", true},
        {"shop.example", "", "http://shop.example", "", true},
        {"shop.example", "", "HTTP://Shop.Example", "", true},
        {"shop.example:80", "", "http://shop.example", "", true},
        {"shop.example", "on", "https://shop.example:443", "", true},
        {"shop.example:8080", "", "http://shop.example:8080", "", true},
        {"shop.example", "", "", "http://shop.example/shop/sec_users.html?x=1", true},
        {"shop.example", "", "http://shop.example", "http://elsewhere.example/", true},
        {"shop.example", "", "http://shop.example:8080", "", false},
        {"shop.example", "", "https://shop.example", "", false},
        {"shop.example", "on", "http://shop.example", "", false},
        {"shop.example", "", "http://blog.shop.example", "", false},
        {"shop.example", "", "http://shop.example.evil", "", false},
        {"shop.example", "", "http://evil@shop.example", "", false},
        {"shop.example", "", "null", "", false},
        {"shop.example", "", "", "http://elsewhere.example/shop.example", false},
        {"shop.example", "", "", "about:blank", false},
        {"", "", "http://shop.example", "", false},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> env = {{"HTTP_HOST", c.host}, {"HTTPS", c.https}};
        // An empty entry in the table stands for a header that the browser did not send, so it is
        // left out of the environment and not passed as an empty value.
        if (*c.origin) env.push_back({"HTTP_ORIGIN", c.origin});
        if (*c.referer) env.push_back({"HTTP_REFERER", c.referer});
        EXPECT_EQ(PostFromOwnOrigin(env), c.own) << c.host << " " << c.https << " " << c.origin << " " << c.referer;
    }
}

// The cookies a script sets over HTTPS never travel unencrypted afterwards.
TEST(SitePackagesSecurity, SitePackagesCookiesSetOverHttpsAreSecure)
{
    char folder[] = "/tmp/tw-https-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string web = std::string(folder) + "/";
    std::ofstream(web + "page.html") << "<html><body>page</body></html>\n";
    // The script sets one cookie that lasts and one that ends at once, since a cookie being
    // removed needs the same attributes checked as a new one.
    std::ofstream(web + "page.quib")
        << "<html>\n<SERVER language=quib version=2.0>\n<!--\nmain()\n{\n\tsetcookie(\"cartid\", \"abc\", 60);\n"
           "\tsetcookie(\"QUIBSID\", \"\", 0);\n}\n-->\n</SERVER>\n</html>\n";
    for (const char* https : {"on", "ON", "1", "", "off"}) {
        QuibRequest request;
        request.environment = {{"HTTPS", https}, {"HTTP_HOST", "shop.example"}};
        QuibResponse r = RunQuibPage(web + "page.quib", web + "page.html", request, QuibSiteOptions());
        ASSERT_EQ(r.status, 200) << r.body;
        // HTTPS counts as on for each value here except the empty one and off, so ON and 1 must
        // give secure cookies too.
        const bool secure = std::string(https) != "" && std::string(https) != "off";
        int cookies = 0;
        for (const auto& [name, value] : r.headers)
            if (name == "Set-Cookie") {
                ++cookies;
                EXPECT_EQ(value.find("; Secure") != std::string::npos, secure) << https << " " << value;
            }
        // Without this count the loop above would also pass if the page had sent no cookies at
        // all.
        EXPECT_EQ(cookies, 2) << https;
    }
    RunCommand(std::string("rm -rf '") + folder + "'");
}

} // namespace
