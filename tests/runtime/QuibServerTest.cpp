// Script pages through tradewyn-server, as Preview asks for them: the generated search and form
// pages for GET and POST, hostile input, a script error's 500 answer with its debug address, and
// pages without a script served as files.

#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "data/RecordEditor.h"
#include "platform/publish/HostRules.h"
#include "tests/localserver/ServerProcess.h"
#include "tests/runtime/QuibTestWeb.h"
#include "tests/runtime/QuibWizardPages.h"

namespace {

class QuibServer : public TwTest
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
        std::string defaults = SourceDir().str() + std::string("install/source/defaults/");
        CopyFile(defaults + "config.ini", web + "config.ini");
        CopyFile(defaults + "err.html", web + "err.html");
        WriteTempFile("webs/shop/plain.html", "<html><body>plain *(X)</body></html>");
        MakeQuibTable(web, "products",
                      {{"ID", 'C', 6, 0}, {"TITLE", 'C', 30, 0}, {"QTY", 'N', 5, 0}, {"PHOTO", 'C', 20, 0}, {"NOTE", 'C', 30, 0}},
                      {{"1", "Blue shirt", "3", "b.gif", "cotton"},
                       {"2", "Red shirt", "12", "a.gif", "silk"},
                       {"3", "Hat <script>alert(1)</script>", "1", "a.gif", "wool"},
                       {"4", "Shoes", "7", "c.gif", "leather"}});
        AddWizardPages(web);
        port = FindFreePort();
        ASSERT_TRUE(server.Start(root, port)) << "tradewyn-server did not start";
    }
    void Copy(const char* fixture, const char* name) { CopyFile(FixturePath(fixture).str(), web + name); }
    static void CopyFile(const std::string& from, const std::string& to)
    {
        ASSERT_EQ(RunCommand("cp '" + from + "' '" + to + "'"), 0);
    }
    std::string Host() const { return "localhost:" + std::to_string(port); }
    RawResponse GetPage(const std::string& target) { return Get(port, target, Host()); }
    RawResponse Post(const std::string& target, const std::string& body,
                     const std::string& type = "application/x-www-form-urlencoded")
    {
        return SendRaw(port, "POST " + target + " HTTP/1.1\r\nHost: " + Host() + "\r\nContent-Type: " + type +
                                 "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                                 body,
                       kScriptAnswerWait);
    }

    std::string root, web;
    int port = 0;
    ServerProcess server;
};

TEST_F(QuibServer, QuibSearchPageFindsRowsForGetAndPost)
{
    struct Case
    {
        const char* name;
        std::string form;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    } cases[] = {
        {"first visit", "", {"<title>Product Search</title>", "NAME=\"TITLE\" SIZE=30 MAXLENGTH=30 VALUE=\"\""},
         {"no match", "<td>"}},
        {"one word", QuibForm({{"func", "Search"}, {"TITLE", "shirt"}}),
         {"<td>Blue shirt</td>", "<td>Red shirt</td>", "VALUE=\"shirt\""}, {"Shoes", "no match"}},
        {"two words any", QuibForm({{"func", "Search"}, {"TITLE", "shoes hat"}}),
         {"<td>Shoes</td>", "<td>Hat &lt;script&gt;alert(1)&lt;/script&gt;</td>"}, {"shirt</td>", "<script>"}},
        {"no match", QuibForm({{"func", "Search"}, {"TITLE", "zebra"}}), {"Search found no match(es)"}, {"<td>"}},
        {"quotes and SQL words are values", QuibForm({{"func", "Search"}, {"TITLE", "' or 1=1 --"}}),
         {"Search found no match(es)"}, {"<td>", "could not be used"}},
        {"a posted search_string is not the query", QuibForm({{"func", "Search"}, {"search_string", "QTY > 0"}}),
         {}, {"<td>"}},
        {"markup in a field stays text", QuibForm({{"func", "Search"}, {"TITLE", "\"><img src=x onerror=alert(1)>"}}),
         {"VALUE=\"&quot;&gt;&lt;img src=x onerror=alert(1)&gt;\""}, {"<img src=x"}},
        {"numeric field", QuibForm({{"func", "Search"}, {"QTY", "12 7"}}), {"<td>Red shirt</td>", "<td>Shoes</td>"},
         {"Blue shirt"}},
    };
    for (const Case& c : cases) {
        for (bool post : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (post ? " (POST)" : " (GET)"));
            RawResponse r = post ? Post("/cgi-bin/isapiquib/shop/search.html", c.form)
                                 : GetPage("/cgi-bin/isapiquib/shop/search.html" + (c.form.empty() ? "" : "?" + c.form));
            EXPECT_EQ(r.status, 200) << r.body;
            for (const char* p : c.present)
                EXPECT_NE(r.body.find(p), std::string::npos) << p << "\n" << r.body;
            for (const char* a : c.absent)
                EXPECT_EQ(r.body.find(a), std::string::npos) << a << "\n" << r.body;
        }
    }
    // Grouped by photo, descending: the key break headings come in that order.
    RawResponse r = Post("/shop/search.html", QuibForm({{"func", "Search"}, {"TITLE", "shirt hat shoes"}}));
    size_t c = r.body.find("c.gif</h3>"), b = r.body.find("b.gif</h3>"), a = r.body.find("a.gif</h3>");
    EXPECT_TRUE(c != std::string::npos && b != std::string::npos && a != std::string::npos) << r.body;
    EXPECT_LT(c, b);
    EXPECT_LT(b, a);
}

TEST_F(QuibServer, QuibFormPageChecksAndStores)
{
    // The required name missing: the message, nothing stored.
    RawResponse r = Post("/cgi-bin/isapiquib/shop/both.html", QuibForm({{"func", "Submit"}, {"STORY____M", "x"}}));
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.body.find("Please fill in the required field(s): Name &quot;nick&quot; \\ &lt;b&gt;; "), std::string::npos)
        << r.body;
    EXPECT_EQ(DbfreadRows(web + "db/GUESTS.dbf", {"NAME__NICK", "STORY____M"}), "");
    // A visitor's FIELDS and VALUES do not choose the columns.
    r = Post("/cgi-bin/isapiquib/shop/both.html",
             QuibForm({{"func", "Submit"}, {"NAME__NICK", "\"\\"}, {"STORY____M", "once <b>upon</b>"}, {"FIELDS", "ID, "},
                   {"VALUES", ":STORY____M, "}, {"REMOTE_ADDR", "1.2.3.4"}}));
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.body.find("Thanks.  Your form has been processed."), std::string::npos) << r.body;
    // No mail server is set: the mail error of the web's error page shows.
    EXPECT_NE(r.body.find("The message could not be sent"), std::string::npos) << r.body;
    std::string rows = DbfreadRows(web + "db/GUESTS.dbf", {"NAME__NICK", "STORY____M"});
    EXPECT_EQ(rows, "\"\\|once <b>upon</b>\n") << rows;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 1) << rows;
    // Validation: the name allows only " and \.
    r = Post("/shop/both.html", QuibForm({{"func", "Submit"}, {"NAME__NICK", "abc"}}));
    EXPECT_NE(r.body.find("Validation failed for the field"), std::string::npos) << r.body;
    rows = DbfreadRows(web + "db/GUESTS.dbf", {"NAME__NICK", "STORY____M"});
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 1) << rows;
}

TEST_F(QuibServer, QuibScriptErrorAnswers500WithFileLineAndDebugAddress)
{
    WriteTempFile("webs/shop/broken.html", "<!-- tagname=\"BODY\" -->\nbody\n");
    WriteTempFile("webs/shop/broken.quib", "<html>\n<SERVER language=quib version=2.0>\n<!--\nmain()\n{\n\tprinttag(\"BODY\");\n"
                                           "\tx = 1 / 0;\n}\n-->\n</SERVER>\n</html>\n");
    RawResponse r = GetPage("/cgi-bin/isapiquib/shop/broken.html");
    EXPECT_EQ(r.status, 500);
    EXPECT_NE(r.body.find("broken.quib line 7: division by zero"), std::string::npos) << r.body;
    EXPECT_NE(r.body.find("href=\"http://localhost:" + std::to_string(port) + "/quib_debug/broken.quibX/7\""),
              std::string::npos)
        << r.body;
    // A script that never ends is cut by the time cap, and the server answers the next request.
    WriteTempFile("webs/shop/loop.quib", "<SERVER language=quib version=2.0>\n<!--\nmain() {\n while (1) { }\n}\n-->\n</SERVER>");
    r = GetPage("/shop/loop.quib");
    EXPECT_EQ(r.status, 500);
    EXPECT_NE(r.body.find("loop.quib line 4"), std::string::npos) << r.body;
    EXPECT_EQ(GetPage("/shop/plain.html").status, 200);
    // An operator chain too long to evaluate is a script error, not the end of the server.
    std::string chain = "1";
    for (int i = 0; i < 50000; ++i)
        chain += " + 1";
    WriteTempFile("webs/shop/chain.quib",
                  "<SERVER language=quib version=2.0>\n<!--\nmain() {\n a = " + chain + ";\n}\n-->\n</SERVER>");
    r = GetPage("/shop/chain.quib");
    EXPECT_EQ(r.status, 500);
    EXPECT_NE(r.body.find("chain.quib line 4"), std::string::npos) << r.body;
    EXPECT_EQ(GetPage("/shop/plain.html").status, 200);
}

// A call that recurses through a long operator chain: each call's chain takes the stack of all its
// terms before the next call begins.
std::string DeepChainScript(int calls)
{
    std::string chain = "f(n - 1)";
    for (int i = 0; i < 990; ++i)
        chain += " + 1";
    return "<SERVER language=quib version=2.0>\n<!--\nf(n) {\n if (n > 0) { a = " + chain +
           "; }\n return(1);\n}\nmain() { print(f(" + std::to_string(calls) + ")); }\n-->\n</SERVER>";
}

TEST_F(QuibServer, QuibDeepCallsOfLongChainsAreAScriptErrorInTheServerAndOnTheHost)
{
    WriteTempFile("webs/shop/deep.html", "<html><body>deep</body></html>");
    WriteTempFile("webs/shop/deep.quib", DeepChainScript(25));
    RawResponse r = GetPage("/cgi-bin/isapiquib/shop/deep.html");
    EXPECT_EQ(r.status, 500);
    EXPECT_NE(r.body.find("deep.quib line 4"), std::string::npos) << r.body;
    EXPECT_NE(r.body.find("nests too deeply"), std::string::npos) << r.body;
    // The server is still there for the next visitor.
    EXPECT_EQ(GetPage("/shop/plain.html").status, 200);

    // quib-cgi, as a host starts it for the page, ends with the same error rather than a signal.
    CString rulesError;
    ASSERT_TRUE(WriteHostRules(CString((root + "/shop").c_str()), rulesError)) << rulesError.str();
    std::string out;
    const int status = RunCommand("env -i QUIB_ROOT='" + root + "' PATH_INFO=/shop/deep.html REQUEST_METHOD=GET '" +
                                      BuiltProgram("quib-cgi").str() + "'",
                                  &out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("Status: 500"), std::string::npos) << out;
    EXPECT_NE(out.find("deep.quib line 4"), std::string::npos) << out;
}

TEST_F(QuibServer, QuibHostileRequests)
{
    struct Case
    {
        const char* name;
        std::string request;
        int status; // 0: any 4xx
    } cases[] = {
        {"10,000 parameters", [] {
             std::string body;
             for (int i = 0; i < 10000; ++i)
                 body += i ? "&a=1" : "a=1";
             return body;
         }(), 0},
        {"10 MB body", std::string(10 * 1024 * 1024, 'a'), 413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawResponse r = Post("/shop/search.html", c.request);
        if (c.status) {
            EXPECT_EQ(r.status, c.status);
        } else {
            EXPECT_GE(r.status, 400);
            EXPECT_LT(r.status, 500);
        }
        // The runtime itself refuses them as well, whatever the server in front lets through.
        QuibRequest request;
        request.method = "POST";
        request.body = c.request;
        QuibResponse direct = RunQuibPage(web + "search.quib", web + "search.html", request, QuibSiteOptions());
        EXPECT_GE(direct.status, 400);
        EXPECT_LT(direct.status, 500);
        EXPECT_EQ(direct.body.find("<td>"), std::string::npos);
        EXPECT_EQ(r.body.find("<td>"), std::string::npos);
    }
    const char* refused[] = {"/cgi-bin/isapiquib/shop/../shop/db/products.dbf", "/cgi-bin/isapiquib/../secret.html",
                             "/cgi-bin/isapiquib/shop/config.ini", "/cgi-bin/isapiquib/shop/%2e%2e/%2e%2e/etc/passwd"};
    for (const char* target : refused) {
        RawResponse r = GetPage(target);
        EXPECT_GE(r.status, 400) << target;
        EXPECT_LT(r.status, 500) << target;
    }
    // A page without a script is sent as it is.
    RawResponse r = GetPage("/cgi-bin/isapiquib/shop/plain.html?X=1");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "<html><body>plain *(X)</body></html>");
    EXPECT_EQ(Post("/shop/plain.html", "a=1").status, 405);
}

TEST_F(QuibServer, QuibConcurrentSubmitsStoreEachOnce)
{
    const int kSubmits = 50;
    std::vector<std::thread> threads;
    std::atomic<int> confirmed{0};
    for (int i = 0; i < kSubmits; ++i) {
        threads.emplace_back([&, i] {
            RawResponse r = Post("/shop/both.html", QuibForm({{"func", "Submit"}, {"NAME__NICK", "\\"},
                                                           {"STORY____M", "story " + std::to_string(i)}}));
            if (r.body.find("Your form has been processed") != std::string::npos) ++confirmed;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(confirmed.load(), kSubmits);
    StoredSubmits stored = ReadStoredSubmits(web);
    EXPECT_EQ(stored.records, kSubmits) << stored.rows;
    EXPECT_EQ(stored.stories.size(), static_cast<size_t>(kSubmits)) << stored.rows;
    EXPECT_EQ(stored.ids.size(), static_cast<size_t>(kSubmits)) << stored.rows;
    EXPECT_EQ(stored.malformed, 0) << stored.rows;
}

TEST_F(QuibServer, QuibBurstOfSubmitsIsStoredOnceEachUnderItsOwnId)
{
    // The wizard's unique ID index is in place, and a burst within a second draws the same ID
    // (the second and two random digits) more than once: the submit whose ID was taken draws
    // again, and every visitor's submit is confirmed and stored exactly once.
    ASSERT_TRUE(FormIdIndexInPlace(web));
    const int kSubmits = 50;
    std::vector<std::thread> threads;
    std::atomic<int> confirmed{0};
    std::atomic<int> failed{0};
    for (int i = 0; i < kSubmits; ++i) {
        threads.emplace_back([&, i] {
            RawResponse r = Post("/shop/both.html", QuibForm({{"func", "Submit"}, {"NAME__NICK", "\\"},
                                                           {"STORY____M", "story " + std::to_string(i)}}));
            if (r.body.find("Your form has been processed") != std::string::npos)
                ++confirmed;
            else if (failed++ == 0)
                ADD_FAILURE() << r.head << r.body;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(confirmed.load(), kSubmits);
    EXPECT_TRUE(FormIdIndexInPlace(web));
    StoredSubmits stored = ReadStoredSubmits(web);
    EXPECT_EQ(stored.records, kSubmits) << stored.rows;
    EXPECT_EQ(stored.ids.size(), static_cast<size_t>(kSubmits)) << stored.rows;
    EXPECT_EQ(stored.stories.size(), static_cast<size_t>(kSubmits)) << stored.rows;
    EXPECT_EQ(stored.malformed, 0) << stored.rows;
    // An ID the script gives itself is still refused when the index holds it: the form's own
    // database error shows, and nothing is added.
    const std::string taken = *stored.ids.begin();
    WriteTempFile("webs/shop/again.quib",
                  "<SERVER language=quib version=2.0>\n<!--\nmain() {\n configread(\"config.ini\");\n"
                  " id = \"" + taken + "\";\n insert(DB_DIR, \"GUESTS\", \"ID, STORY____M\", \":id, 'again'\");\n"
                  " print(SQLCODE, \"|\", SQLERROR);\n}\n-->\n</SERVER>");
    RawResponse r = GetPage("/shop/again.quib");
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_NE(r.body.find("-803|a record with that key exists already"), std::string::npos) << r.body;
    EXPECT_EQ(ReadStoredSubmits(web).records, kSubmits);
}

TEST_F(QuibServer, QuibBurstOfSubmitsUnderCpuPressureIsStoredWhole)
{
    // The server held to one processor that busy neighbours share with it: every submit of a
    // burst still gets its turn at the table within a request's wait, and is stored once.
    ASSERT_TRUE(FormIdIndexInPlace(web));
    cpu_set_t mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    int cpu = CPU_SETSIZE - 1;
    while (cpu > 0 && !CPU_ISSET(cpu, &mine))
        --cpu;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    // Started again while this process runs on that one processor, the server keeps to it.
    server.Stop();
    port = FindFreePort();
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const bool started = server.Start(root, port);
    ASSERT_EQ(sched_setaffinity(0, sizeof mine, &mine), 0);
    ASSERT_TRUE(started) << "tradewyn-server did not start";
    struct Neighbours
    {
        std::vector<pid_t> pids;
        ~Neighbours()
        {
            for (pid_t p : pids) {
                kill(p, SIGKILL);
                waitpid(p, nullptr, 0);
            }
        }
    } busy;
    for (int i = 0; i < 3; ++i) {
        pid_t p = fork();
        ASSERT_GE(p, 0);
        if (p == 0) {
            sched_setaffinity(0, sizeof one, &one);
            for (volatile unsigned long n = 0;;) {
                n = n + 1;
            }
        }
        busy.pids.push_back(p);
    }
    const int kSubmits = 50;
    std::vector<std::thread> threads;
    std::atomic<int> confirmed{0};
    std::atomic<int> failed{0};
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSubmits; ++i) {
        threads.emplace_back([&, i] {
            RawResponse r = Post("/shop/both.html", QuibForm({{"func", "Submit"}, {"NAME__NICK", "\\"},
                                                           {"STORY____M", "story " + std::to_string(i)}}));
            if (r.body.find("Your form has been processed") != std::string::npos)
                ++confirmed;
            else if (failed++ == 0)
                ADD_FAILURE() << r.head << r.body;
        });
    }
    for (auto& t : threads)
        t.join();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    RecordProperty("burst_ms", static_cast<int>(took.count()));
    std::printf("burst of %d submits on one processor beside 3 busy neighbours: %lld ms, %d confirmed\n", kSubmits,
                static_cast<long long>(took.count()), confirmed.load());
    EXPECT_EQ(confirmed.load(), kSubmits);
    StoredSubmits stored = ReadStoredSubmits(web);
    EXPECT_EQ(stored.records, kSubmits) << stored.rows;
    EXPECT_EQ(stored.ids.size(), static_cast<size_t>(kSubmits)) << stored.rows;
    EXPECT_EQ(stored.stories.size(), static_cast<size_t>(kSubmits)) << stored.rows;
    EXPECT_EQ(stored.malformed, 0) << stored.rows;
    EXPECT_TRUE(FormIdIndexInPlace(web));
}

TEST_F(QuibServer, QuibLongMessagesAreTakenUpToTheRuntimesLimit)
{
    // A long message posted to a form is stored as a host stores it; a body over the runtime's
    // limit is refused aloud, never cut.
    const LongPosts posts = MakeLongPosts();
    int stored = 0;
    for (const LongPost& c : posts.cases) {
        SCOPED_TRACE(c.name);
        // A sanitized runtime on a busy machine may take more than a few seconds over a long body.
        RawResponse r = SendRaw(port, LongPostRequest(c, "/cgi-bin/isapiquib/shop/both.html", Host()), kScriptAnswerWait);
        EXPECT_EQ(r.status, c.status) << r.head << r.body.substr(0, 2000);
        EXPECT_NE(r.body.find(c.shown), std::string::npos) << r.body.substr(0, 2000);
        if (c.stored) ++stored;
        EXPECT_TRUE(StoredLongPosts(web, posts.story, stored));
    }
}

// Whether a page carries markup a visitor sent (the payloads' own tags, not their escaped text).
bool CarriesMarkup(std::string body)
{
    for (char& c : body)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return body.find("<script>alert") != std::string::npos || body.find("<img src=x onerror") != std::string::npos;
}

TEST_F(QuibServer, QuibMarkupInEveryParameterAndTableValueStaysText)
{
    const char* const payloads[] = {"<script>alert(1)</script>", "\"><img src=x onerror=alert(1)>"};
    // A row whose values are markup, and a search that shows it.
    std::string error;
    ASSERT_EQ(QuibInsert({web, "db", "products"}, "ID, TITLE, QTY, PHOTO, NOTE", ":i, :t, 5, :p, :n",
                         [](const std::string& name) {
                             return name == "i" ? std::string("9")
                                                : (name == "t" ? "onerror \"><img src=x onerror=alert(2)>"
                                                               : "<script>alert(3)</script>");
                         },
                         QuibTableLimits(), error),
              0)
        << error;
    struct Page
    {
        const char* target;
        std::vector<std::pair<std::string, std::string>> base; // the values a visitor would send
        std::vector<std::string> parameters;                  // each gets each payload in turn
    } pages[] = {
        {"/cgi-bin/isapiquib/shop/search.html",
         {{"func", "Search"}, {"TITLE", "onerror shirt"}},
         {"func", "TITLE", "QTY", "NOTE", "search_string", "p_keyword", "UNKNOWN"}},
        {"/shop/both.html",
         {{"func", "Submit"}, {"NAME__NICK", "\\"}, {"STORY____M", "a story"}},
         {"func", "NAME__NICK", "STORY____M", "PICK__ONE_", "p_formdb", "UNKNOWN"}},
    };
    for (const Page& page : pages) {
        // The table's markup values are shown by the plain search, as text.
        for (const std::string& parameter : page.parameters) {
            for (const char* payload : payloads) {
                auto fields = page.base;
                bool replaced = false;
                for (auto& [n, v] : fields)
                    if (n == parameter) v = payload, replaced = true;
                if (!replaced) fields.emplace_back(parameter, payload);
                for (bool post : {false, true}) {
                    SCOPED_TRACE(std::string(page.target) + " " + parameter + "=" + payload + (post ? " POST" : " GET"));
                    RawResponse r = post ? Post(page.target, QuibForm(fields)) : GetPage(page.target + ("?" + QuibForm(fields)));
                    EXPECT_GE(r.status, 200);
                    EXPECT_LT(r.status, 500) << r.body;
                    EXPECT_FALSE(CarriesMarkup(r.body)) << r.body;
                }
            }
        }
    }
    // The row of markup values is found and shown as text.
    RawResponse r = GetPage("/cgi-bin/isapiquib/shop/search.html?" + QuibForm({{"func", "Search"}, {"TITLE", "onerror"}}));
    // (cut to the field's 30 characters)
    EXPECT_NE(r.body.find("<td>onerror &quot;&gt;&lt;img src=x onerror=a</td>"), std::string::npos) << r.body;
    EXPECT_NE(r.body.find("&lt;script&gt;alert(3)"), std::string::npos) << r.body;
    EXPECT_FALSE(CarriesMarkup(r.body)) << r.body;
}

// Each shape of hostile value is a test of its own: each takes two runs of the browser.
class QuibServerHostileForm : public QuibServer, public testing::WithParamInterface<const char*>
{
};

TEST_P(QuibServerHostileForm, QuibFormPageInChromiumRunsNoVisitorMarkup)
{
    // The form page answers a submit that fails validation with the visitor's values in its
    // fields: in a real browser none of them becomes an element or runs.
    if (access("/usr/bin/chromium", X_OK) != 0) GTEST_FAIL() << "chromium is not installed";
    const std::string mark = "document.body.setAttribute('data-pwned',1)";
    const char* shape = GetParam();
    char payload[200];
    std::snprintf(payload, sizeof payload, shape, mark.c_str());
    // Every field (the check fails), and every field but the checked one (the submit is
    // stored and confirmed).
    for (bool valid : {false, true}) {
        SCOPED_TRACE(std::string(payload) + (valid ? " (stored)" : " (refused)"));
        const std::string query = QuibForm({{"func", "Submit"},
                                            {"NAME__NICK", valid ? "\\" : payload},
                                            {"STORY____M", payload},
                                            {"PICK__ONE_", payload},
                                            {"p_formdb", payload},
                                            {"UNKNOWN", payload}});
        std::string dom;
        RunCommand("chromium --headless --no-sandbox --disable-gpu --virtual-time-budget=2000 --dump-dom "
                   "'http://127.0.0.1:" +
                       std::to_string(port) + "/shop/both.html?" + query + "' 2>/dev/null",
                   &dom);
        ASSERT_NE(dom.find(valid ? "Your form has been processed" : "Validation failed"), std::string::npos)
            << "the page was shown:\n"
            << dom;
        EXPECT_EQ(dom.find("data-pwned=\"1\""), std::string::npos) << dom;
        EXPECT_EQ(dom.find("<img src=\"x\""), std::string::npos) << dom;
    }
}

INSTANTIATE_TEST_SUITE_P(
    QuibHostileShapes, QuibServerHostileForm,
    testing::Values("<script>%s</script>", "\"><img src=x onerror=%s>", "</textarea><script>%s</script>"),
    [](const testing::TestParamInfo<const char*>& info) {
        return std::string(info.index == 0 ? "ScriptElement" : info.index == 1 ? "ImageOnError" : "TextareaEnd");
    });

TEST_F(QuibServer, QuibRecordEditorOpensTheTableDuringConcurrentSubmits)
{
    // The desktop program's record editor opens the form's table again and again, reading its
    // last record, while 50 visitors submit the form at once: every open succeeds, and every
    // submit is stored once.
    const int kSubmits = 50;
    std::atomic<bool> done{false};
    std::atomic<int> confirmed{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kSubmits; ++i) {
        threads.emplace_back([&, i] {
            RawResponse r = Post("/shop/both.html", QuibForm({{"func", "Submit"}, {"NAME__NICK", "\\"},
                                                           {"STORY____M", "story " + std::to_string(i)}}));
            if (r.body.find("Your form has been processed") != std::string::npos)
                ++confirmed;
            else if (i == 0)
                ADD_FAILURE() << r.head << r.body;
        });
    }
    int opens = 0;
    long lastSeen = 0;
    std::thread waiter([&] {
        for (auto& t : threads)
            t.join();
        done = true;
    });
    do {
        Code4 code;
        LibraryInit(code);
        CRecordEditor editor(code);
        CString why;
        // (no ASSERT here: the submitting threads must be joined whatever happens)
        if (!editor.Open((web + "db/GUESTS.dbf").c_str(), "GUESTS", (web + "db/").c_str(), &why)) {
            ADD_FAILURE() << "the record editor could not open the table: " << why.str();
        } else {
            EXPECT_GE(editor.RecordCount(), lastSeen) << "records seen once stay";
            lastSeen = editor.RecordCount();
            if (editor.Last()) editor.ShowCurrentRecord();
            EXPECT_TRUE(editor.Close(&why)) << why.str();
        }
        ++opens;
    } while (!done);
    waiter.join();
    EXPECT_GT(opens, 1);
    EXPECT_EQ(confirmed.load(), kSubmits);
    StoredSubmits stored = ReadStoredSubmits(web);
    EXPECT_EQ(stored.records, kSubmits) << stored.rows;
    EXPECT_EQ(stored.stories.size(), static_cast<size_t>(kSubmits)) << stored.rows;
    EXPECT_EQ(stored.ids.size(), static_cast<size_t>(kSubmits)) << stored.rows;
    EXPECT_EQ(stored.malformed, 0) << stored.rows;
    EXPECT_EQ(stored.stories.count("story 49"), 1u) << stored.rows;
}

} // namespace

namespace {

TEST(QuibRequestParsing, QuibCgiBodyIsWholeOrRefused)
{
    struct Case
    {
        const char* declared; // CONTENT_LENGTH; "" for a body sent in chunks
        std::string input;
        int status;
        const char* body;
    } cases[] = {
        {"5", "hello world", 0, "hello"},
        {"0", "ignored", 0, ""},
        {"", "a=1&b=2", 0, "a=1&b=2"},
        {"", "exactly10!", 0, "exactly10!"},
        {"", "eleven byte", 413, ""},
        {"11", "eleven byte", 413, ""},
        {"10", "short", 400, ""},
        {"-1", "x", 400, ""},
        {"1e3", "x", 400, ""},
        {" 5", "hello", 400, ""},
        {"99999999999999999999", "x", 400, ""},
        {"18446744073709551617", "x", 400, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.declared) + " / " + c.input);
        size_t at = 0;
        // The input comes in pieces of three bytes, as a pipe may give it.
        auto read = [&](char* to, size_t n) {
            n = std::min<size_t>({n, 3, c.input.size() - at});
            std::memcpy(to, c.input.data() + at, n);
            at += n;
            return n;
        };
        std::string body = "stale";
        EXPECT_EQ(ReadCgiBody(c.declared, read, 10, body), c.status);
        EXPECT_EQ(body, c.body);
    }
}

TEST(QuibRequestParsing, QuibRefusedBodyIsReadToItsEndWithinTheBound)
{
    // What is left of a body the runtime refused is read, so that the host passes the refusal on,
    // but never more than the bound.
    const struct
    {
        size_t left, bound, thrown, remaining;
    } cases[] = {
        {0, 100, 0, 0}, {7, 100, 7, 0}, {100, 100, 100, 0}, {250, 100, 100, 150}, {200000, 1 << 20, 200000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " / " + std::to_string(c.bound));
        size_t left = c.left;
        auto read = [&](char* to, size_t n) {
            n = std::min<size_t>({n, 4096, left});
            std::memset(to, 'x', n);
            left -= n;
            return n;
        };
        EXPECT_EQ(DrainCgiBody(read, c.bound), c.thrown);
        EXPECT_EQ(left, c.remaining);
    }
}

TEST(QuibRequestParsing, QuibUrlEncodedAndMultipartBodies)
{
    std::vector<std::pair<std::string, std::string>> params;
    ASSERT_TRUE(ParseUrlEncoded("a=1&b=x+y%3C&&c&d=%zz&a=2", 10, params));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a", "1"}, {"b", "x y<"}, {"c", ""}, {"d", "%zz"}, {"a", "2"}};
    EXPECT_EQ(params, expected);
    params.clear();
    EXPECT_FALSE(ParseUrlEncoded("a=1&b=2&c=3", 2, params));

    const std::string body = "--XyZ\r\nContent-Disposition: form-data; name=\"TITLE\"\r\n\r\nshirt\r\n"
                             "--XyZ\r\nContent-Disposition: form-data; name=\"NOTE\"\r\n\r\nline one\r\nline two\r\n"
                             "--XyZ\r\nContent-Disposition: form-data; name=\"PHOTO\"; filename=\"a.gif\"\r\n"
                             "Content-Type: image/gif\r\n\r\nGIF89a\r\n--XyZ--\r\n";
    params.clear();
    ASSERT_TRUE(ParseMultipart(body, "multipart/form-data; boundary=XyZ", 10, params));
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"TITLE", "shirt"}, {"NOTE", "line one\r\nline two"}, {"PHOTO", "a.gif"}};
    EXPECT_EQ(params, parts);
    const char* broken[] = {"--XyZ\r\nContent-Disposition: form-data; name=\"A\"\r\n\r\nno end",
                            "no delimiter at all", "--XyZ\r\nno blank line"};
    for (const char* b : broken) {
        params.clear();
        EXPECT_FALSE(ParseMultipart(b, "multipart/form-data; boundary=XyZ", 10, params)) << b;
    }
    params.clear();
    EXPECT_FALSE(ParseMultipart(body, "multipart/form-data", 10, params)) << "no boundary";
}

} // namespace
