// A published web on a real Apache 2.4 host, started by the test on 127.0.0.1 with its own
// configuration: quib-cgi runs the script pages under the menus' addresses, the rules file that
// Publish writes refuses the web's working files, mail goes to a local SMTP sink (aiosmtpd), and
// headless Chromium reads the pages as a visitor's browser does.

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <set>
#include <thread>

#include "platform/core/File.h"
#include "platform/publish/HostRules.h"
#include "tests/support/ApacheHost.h"
#include "tests/support/ChildProcess.h"
#include "tests/localserver/ServerProcess.h"
#include "tests/runtime/QuibTestWeb.h"
#include "tests/runtime/QuibWizardPages.h"

namespace {

bool WaitForPort(int port)
{
    for (int i = 0; i < 200; ++i) {
        if (Get(port, "/", "127.0.0.1").status != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

int CountFiles(const std::string& folder)
{
    int n = 0;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir))
            if (e->d_name[0] != '.') ++n;
        closedir(dir);
    }
    return n;
}

class QuibApache : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        if (access("/usr/sbin/apache2", X_OK) != 0) GTEST_FAIL() << "apache2 is not installed (scripts/deps/runtime.txt)";
        base = TempDir().str();
        docroot = base + "htdocs";
        web = docroot + "/shop/";
        const std::string bin = BinaryDir().str() + std::string("bin/");
        // A web as the program builds it, with the search and form pages the wizards generate.
        std::string out;
        ASSERT_EQ(RunCommand("mkdir -p '" + docroot + "' && TRADEWYN_HOME='" + std::string(SourceDir().str()) +
                                 "install/' '" + bin + "regen-web' --new '" + web + "' --style ember --pages 4 2>&1",
                             &out),
                  0)
            << out;
        mkdir((web + "db").c_str(), 0755);
        MakeQuibTable(web, "products",
                      {{"ID", 'C', 6, 0}, {"TITLE", 'C', 30, 0}, {"QTY", 'N', 5, 0}, {"PHOTO", 'C', 20, 0}, {"NOTE", 'C', 30, 0}},
                      {{"1", "Blue shirt", "3", "b.gif", "cotton"},
                       {"2", "Red shirt", "12", "a.gif", "silk"},
                       {"3", "Hat <script>alert(1)</script>", "1", "a.gif", "wool"}});
        AddWizardPages(web);
        smtpPort = FindFreePort();
        std::string config;
        ASSERT_TRUE(ReadWholeFile(CString((web + "config.ini").c_str()), config));
        config += "\r\nSMTP_SERVER=127.0.0.1\r\nSMTP_PORT=" + std::to_string(smtpPort) + "\r\n";
        WriteTempFile("htdocs/shop/config.ini", config);
        CString error;
        ASSERT_TRUE(WriteHostRules(CString(web.c_str()), error)) << error.str();

        // The SMTP sink keeps each message as a file of its own.
        mailDir = base + "mail";
        smtp = Spawn({"/usr/bin/python3", "-m", "aiosmtpd", "-n", "-l", "127.0.0.1:" + std::to_string(smtpPort), "-c",
                      "aiosmtpd.handlers.Mailbox", mailDir},
                     base + "smtp.log");

        // The host's own configuration: the runtime as CGI under the menus' addresses.
        port = FindFreePort();
        ASSERT_TRUE(OpenToApacheUser(docroot));
        WriteTempFile("apache.conf", ApacheConfig(base, docroot, bin, port, 55, 60));
        apache = Spawn({"/usr/sbin/apache2", "-f", base + "apache.conf", "-DFOREGROUND"}, base + "apache.log");
        ASSERT_TRUE(WaitForPort(port)) << ReadLog("apache.log") << ReadLog("apache-error.log");
    }
    void TearDown() override
    {
        StopGroup(apache);
        StopGroup(smtp);
        TwTest::TearDown();
    }
    std::string ReadLog(const char* name)
    {
        std::string text;
        ReadWholeFile(CString((base + name).c_str()), text);
        return text;
    }
    void Copy(const char* fixture, const char* name)
    {
        ASSERT_EQ(RunCommand("cp '" + std::string(FixturePath(fixture).str()) + "' '" + web + name + "'"), 0);
    }
    // Requests through curl, which waits long enough on a busy machine; the status is its last line.
    RawResponse Curl(const std::string& target, const std::string* body)
    {
        std::string out;
        std::string data;
        if (body) {
            CString file = WriteTempFile("post.txt", *body);
            data = " -H 'Content-Type: application/x-www-form-urlencoded' --data-binary @'" + std::string(file.str()) + "'";
        }
        RunCommand("curl -s --path-as-is --max-time 120 -w '\\n%{http_code}'" + data + " 'http://127.0.0.1:" +
                       std::to_string(port) + target + "'",
                   &out);
        RawResponse r;
        size_t nl = out.rfind('\n');
        r.status = nl == std::string::npos ? 0 : std::atoi(out.c_str() + nl + 1);
        r.body = nl == std::string::npos ? out : out.substr(0, nl);
        return r;
    }
    RawResponse Fetch(const std::string& target) { return Curl(target, nullptr); }
    RawResponse Post(const std::string& target, const std::string& body) { return Curl(target, &body); }
    std::string Browser(const std::string& target)
    {
        std::string dom;
        RunCommand("chromium --headless --no-sandbox --disable-gpu --virtual-time-budget=2000 --dump-dom "
                   "'http://127.0.0.1:" +
                       std::to_string(port) + target + "' 2>/dev/null",
                   &dom);
        return dom;
    }

    std::string base, docroot, web, mailDir;
    int port = 0, smtpPort = 0;
    pid_t apache = -1, smtp = -1;
};

TEST_F(QuibApache, QuibSearchAndFormWorkOnTheHost)
{
    // The search, in the browser: the rows found, markup of a table value shown as text.
    std::string dom = Browser("/cgi-bin/isapiquib/shop/search.html?" + QuibForm({{"func", "Search"}, {"TITLE", "shirt hat"}}));
    EXPECT_NE(dom.find("<td>Blue shirt</td>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("<td>Red shirt</td>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("Hat &lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << dom;
    dom = Browser("/shop/search.html?" + QuibForm({{"func", "Search"}, {"TITLE", "zebra"}}));
    EXPECT_NE(dom.find("Search found no match(es)"), std::string::npos) << dom << ReadLog("apache-error.log");
    // A visitor's markup in a field stays text in the page.
    dom = Browser("/shop/search.html?" + QuibForm({{"func", "Search"}, {"TITLE", "\"><img src=x onerror=alert(1)>"}}));
    EXPECT_EQ(dom.find("<img src=\"x\""), std::string::npos) << dom;

    // The form: the required field missing stores nothing.
    RawResponse r = Post("/cgi-bin/isapiquib/shop/both.html", QuibForm({{"func", "Submit"}, {"STORY____M", "x"}}));
    EXPECT_EQ(r.status, 200) << r.body << ReadLog("apache-error.log");
    EXPECT_NE(r.body.find("Please fill in the required field(s): Name &quot;nick&quot; \\ &lt;b&gt;; "), std::string::npos) << r.body;
    EXPECT_EQ(DbfreadRows(web + "db/GUESTS.dbf", {"NAME__NICK", "STORY____M"}), "");
    // A valid submit: one record and one mail.
    r = Post("/shop/both.html", QuibForm({{"func", "Submit"}, {"NAME__NICK", "\\"}, {"STORY____M", "hello <b>there</b>"}}));
    EXPECT_NE(r.body.find("Your form has been processed"), std::string::npos) << r.body << ReadLog("apache-error.log");
    EXPECT_EQ(r.body.find("The message could not be sent"), std::string::npos) << r.body;
    std::string rows = DbfreadRows(web + "db/GUESTS.dbf", {"NAME__NICK", "STORY____M"});
    EXPECT_EQ(rows, "\\|hello <b>there</b>\n") << rows;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 1) << rows;
    for (int i = 0; i < 50 && CountFiles(mailDir + "/new") < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(CountFiles(mailDir + "/new"), 1) << ReadLog("smtp.log");
}

TEST_F(QuibApache, QuibWorkingFilesAreRefusedAndMenusAnswer)
{
    const char* refused[] = {"/shop/db/GUESTS.dbf", "/shop/db/products.dbf", "/shop/DB/products.DBF", "/shop/config.ini",
                             "/shop/security.ini", "/shop/search.quib", "/shop/default.quib", "/shop/search.dat",
                             "/shop/webindex.web", "/shop/.htaccess", "/shop/db/",
                             "/cgi-bin/isapiquib/shop/db/products.dbf", "/cgi-bin/isapiquib/shop/config.ini",
                             "/cgi-bin/isapiquib/shop/../../etc/passwd"};
    for (const char* target : refused) {
        RawResponse r = Fetch(target);
        EXPECT_TRUE(r.status == 403 || r.status == 404 || r.status == 400) << target << " " << r.status;
        EXPECT_EQ(r.body.find("DB_DIR"), std::string::npos) << target;
    }
    EXPECT_EQ(Fetch("/shop/db/products.dbf").status, 403);
    EXPECT_EQ(Fetch("/shop/config.ini").status, 403);
    EXPECT_EQ(Fetch("/shop/search.quib").status, 403);

    // A crawler from the home page: every link of the site answers 200.
    std::set<std::string> seen, queue = {"/cgi-bin/isapiquib/shop/home.html"};
    std::regex href("(?:href|src)\\s*=\\s*\"([^\"#]+)\"", std::regex::icase);
    int broken = 0;
    while (!queue.empty() && seen.size() < 200) {
        std::string target = *queue.begin();
        queue.erase(queue.begin());
        if (!seen.insert(target).second) continue;
        RawResponse r = Fetch(target);
        if (r.status != 200) {
            ++broken;
            ADD_FAILURE() << target << " answered " << r.status;
            continue;
        }
        if (target.find(".htm") == std::string::npos) continue;
        std::string folder = target.substr(0, target.rfind('/') + 1);
        for (std::sregex_iterator it(r.body.begin(), r.body.end(), href), end; it != end; ++it) {
            std::string link = (*it)[1];
            if (link.find("://") != std::string::npos || link.rfind("mailto:", 0) == 0 ||
                link.rfind("javascript:", 0) == 0 || link.find("*(") != std::string::npos)
                continue;
            link = link.substr(0, link.find('?'));
            std::string full = link[0] == '/' ? link : folder + link;
            if (!seen.count(full)) queue.insert(full);
        }
    }
    EXPECT_EQ(broken, 0);
    EXPECT_GE(seen.size(), 4u);
}

TEST_F(QuibApache, QuibLongMessagesAreTakenUpToTheRuntimesLimitOnTheHost)
{
    // The same posts as in the preview, with the same answers: the host and the preview take the
    // same bodies.
    const LongPosts posts = MakeLongPosts();
    int stored = 0;
    for (const LongPost& c : posts.cases) {
        SCOPED_TRACE(c.name);
        // A sanitized runtime on a busy machine may take more than a few seconds over a long body.
        RawResponse r = SendRaw(port, LongPostRequest(c, "/cgi-bin/isapiquib/shop/both.html", "127.0.0.1"), kScriptAnswerWait);
        EXPECT_EQ(r.status, c.status) << r.head << r.body.substr(0, 2000) << ReadLog("apache-error.log");
        EXPECT_NE(r.body.find(c.shown), std::string::npos) << r.body.substr(0, 2000);
        if (c.stored) ++stored;
        EXPECT_TRUE(StoredLongPosts(web, posts.story, stored));
    }
}

TEST_F(QuibApache, QuibConcurrentSubmitsOnTheHost)
{
    // The form's unique ID index stays: a submit whose ID another took draws again.
    ASSERT_TRUE(FormIdIndexInPlace(web));
    const int kSubmits = 50;
    std::vector<std::thread> threads;
    std::atomic<int> confirmed{0};
    std::atomic<int> failed{0};
    for (int i = 0; i < kSubmits; ++i) {
        threads.emplace_back([&, i] {
            // A busy machine may take longer than the socket helper waits: curl waits a minute.
            std::string body;
            RunCommand("curl -s --max-time 120 --data '" +
                           QuibForm({{"func", "Submit"}, {"NAME__NICK", "\\"}, {"STORY____M", "story " + std::to_string(i)}}) +
                           "' 'http://127.0.0.1:" + std::to_string(port) + "/shop/both.html'",
                       &body);
            RawResponse r;
            r.body = body;
            if (r.body.find("Your form has been processed") != std::string::npos)
                ++confirmed;
            else if (failed++ < 3)
                ADD_FAILURE() << "story " << i << ": " << r.body;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(confirmed.load(), kSubmits) << ReadLog("apache-error.log");
    StoredSubmits stored = ReadStoredSubmits(web);
    EXPECT_EQ(stored.records, kSubmits) << stored.rows;
    EXPECT_EQ(stored.ids.size(), static_cast<size_t>(kSubmits)) << stored.rows;
    EXPECT_EQ(stored.stories.size(), static_cast<size_t>(kSubmits)) << stored.rows;
    EXPECT_EQ(stored.malformed, 0) << stored.rows;
}

} // namespace

namespace {

TEST_F(QuibApache, QuibAnswersOnlyForThePagesAndPicturesOfAPublishedWeb)
{
    // Another application beside the web, a folder that is no published web, files of kinds no
    // page needs, the mail templates, and links that lead out of the web.
    WriteTempFile("htdocs/private/config.php", "<?php $password = 'SECRET-PHP'; ?>");
    WriteTempFile("htdocs/private/.htaccess", "Require all denied\n");
    WriteTempFile("htdocs/notes.txt", "SECRET-NOTES");
    WriteTempFile("htdocs/other/page.html", "<p>SECRET-OTHER</p>");
    WriteTempFile("htdocs/shop/dump.sql", "SECRET-SQL");
    WriteTempFile("htdocs/shop/backup.zip", "SECRET-ZIP");
    WriteTempFile("htdocs/shop/notes.txt", "SECRET-TXT");
    WriteTempFile("htdocs/shop/st_ordermail.txt", "SECRET-ORDERMAIL *(NAME)");
    WriteTempFile("htdocs/shop/secure_EMAIL.txt", "SECRET-SECUREMAIL *(PASSWORD)");
    // A folder that only pretends to be a web: its rules file was not written by Publish.
    WriteTempFile("htdocs/fake/.htaccess", "# rules\n");
    WriteTempFile("htdocs/fake/page.html", "<p>SECRET-FAKE</p>");
    ASSERT_EQ(symlink((docroot + "/private/config.php").c_str(), (web + "leak.html").c_str()), 0);
    ASSERT_EQ(symlink((docroot + "/other").c_str(), (web + "linked").c_str()), 0);
    ASSERT_EQ(symlink(web.c_str(), (docroot + "/alias").c_str()), 0);
    ASSERT_TRUE(OpenToApacheUser(docroot));

    const char* refused[] = {
        "/cgi-bin/isapiquib/private/config.php",
        "/cgi-bin/isapiquib/private/CONFIG.PHP",
        "/cgi-bin/isapiquib/shop/../private/config.php",
        "/cgi-bin/isapiquib/shop/%2e%2e/private/config.php",
        "/cgi-bin/isapiquib/shop%2f..%2fprivate%2fconfig.php",
        "/cgi-bin/isapiquib//private//config.php",
        "/cgi-bin/isapiquib/notes.txt",
        "/cgi-bin/isapiquib/other/page.html",
        "/cgi-bin/isapiquib/fake/page.html",
        "/cgi-bin/isapiquib/shop/dump.sql",
        "/cgi-bin/isapiquib/shop/backup.zip",
        "/cgi-bin/isapiquib/shop/notes.txt",
        "/cgi-bin/isapiquib/shop/st_ordermail.txt",
        "/cgi-bin/isapiquib/shop/ST_ORDERMAIL.TXT",
        "/cgi-bin/isapiquib/shop/st_ordermail.txt.",
        "/cgi-bin/isapiquib/shop/secure_EMAIL.txt",
        "/cgi-bin/isapiquib/shop/secure_email.txt",
        "/cgi-bin/isapiquib/shop/leak.html",
        "/cgi-bin/isapiquib/shop/linked/page.html",
        "/cgi-bin/isapiquib/alias/home.html",
        "/cgi-bin/isapiquib/shop/DB/ST_ORDER.DBF",
        "/shop/st_ordermail.txt",
        "/shop/ST_ORDERMAIL.TXT",
        "/shop/secure_EMAIL.txt",
        "/shop/dump.sql.quib",
    };
    for (const char* target : refused) {
        RawResponse r = Fetch(target);
        EXPECT_TRUE(r.status == 403 || r.status == 404 || r.status == 400) << target << " " << r.status;
        EXPECT_EQ(r.body.find("SECRET"), std::string::npos) << target << "\n" << r.body;
    }

    // The web's pages, pictures and style files still come out through the runtime.
    RawResponse home = Fetch("/cgi-bin/isapiquib/shop/home.html");
    EXPECT_EQ(home.status, 200) << home.body;
    EXPECT_NE(home.body.find("<html"), std::string::npos);
    std::regex picture("src\\s*=\\s*\"([^\"]+\\.gif)\"", std::regex::icase);
    std::smatch found;
    ASSERT_TRUE(std::regex_search(home.body, found, picture)) << home.body;
    EXPECT_EQ(Fetch("/cgi-bin/isapiquib/shop/" + found[1].str()).status, 200) << found[1];
    EXPECT_EQ(Fetch("/cgi-bin/isapiquib/SHOP/HOME.HTML").status, 200);
}

TEST_F(QuibApache, QuibWebAddressShowsTheHomePageAndNoFolderIsListed)
{
    // Debian's own DirectoryIndex names no home.html, and its folders are listed by default.
    mkdir((web + "pictures").c_str(), 0777);
    WriteTempFile("htdocs/shop/pictures/logo.gif", "GIF89a");
    ASSERT_TRUE(OpenToApacheUser(docroot));
    std::string home;
    ASSERT_TRUE(ReadWholeFile(CString((web + "home.html").c_str()), home));
    const std::regex title("<title>([^<]*)</title>", std::regex::icase);
    std::smatch found;
    ASSERT_TRUE(std::regex_search(home, found, title)) << home;

    RawResponse r = Fetch("/shop/");
    EXPECT_EQ(r.status, 200) << r.body << ReadLog("apache-error.log");
    EXPECT_NE(r.body.find(found[0].str()), std::string::npos) << r.body;
    EXPECT_EQ(r.body.find("Index of"), std::string::npos) << r.body;
    for (const char* folder : {"/shop/pictures/", "/shop/db/", "/shop/pictures"}) {
        RawResponse listing = Fetch(folder);
        EXPECT_EQ(listing.body.find("Index of"), std::string::npos) << folder << "\n" << listing.body;
        EXPECT_EQ(listing.body.find("logo.gif"), std::string::npos) << folder << "\n" << listing.body;
    }
}

TEST_F(QuibApache, QuibBodyOverTheLimitIsAnsweredWithTheRefusalPage)
{
    // 20 MB where the runtime takes 1 MB: the visitor gets the 413 page, not a reset connection,
    // by either of the two addresses of a form page.
    const std::string big(20 * 1024 * 1024, 'a');
    const CString file = WriteTempFile("big.txt", "STORY____M=" + big);
    for (const char* target : {"/cgi-bin/isapiquib/shop/both.html", "/shop/both.html"}) {
        std::string out;
        const int exit =
            RunCommand("curl -s --max-time 120 -o '" + base + "answer.html' -w '%{http_code}' " +
                           "-H 'Content-Type: application/x-www-form-urlencoded' --data-binary @'" +
                           std::string(file.str()) + "' 'http://127.0.0.1:" + std::to_string(port) + target + "'",
                       &out);
        EXPECT_EQ(exit, 0) << target << ": curl saw no answer\n" << ReadLog("apache-error.log");
        EXPECT_EQ(out, "413") << target << "\n" << ReadLog("apache-error.log");
        std::string page;
        ReadWholeFile(CString((base + "answer.html").c_str()), page);
        EXPECT_NE(page.find("413"), std::string::npos) << target << "\n" << page;
    }
    EXPECT_EQ(DbfreadRows(web + "db/GUESTS.dbf", {"NAME__NICK"}), "");
}

} // namespace
