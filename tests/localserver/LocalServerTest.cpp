// The local web server program, run as the desktop program runs it, over a small installation
// folder with one web, a file outside it, and links that lead out.

#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/core/File.h"
#include "server/LocalWebServer.h"
#include "tests/localserver/ServerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

const char kSecret[] = "SECRET-OUTSIDE-THE-ROOT";
const char kPage[] = "<html><body>Home page of the shop</body></html>\r\n";
const char kGreekPage[] = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1253\">"
                          "</head><body>\xC1\xED\xE8\xEF\xF0\xF9\xEB\xE5\xDF\xEF</body></html>";
const char kUtf8Page[] = "<html><body>Caf\xC3\xA9 M\xC3\xBCller</body></html>";
const char kHtml1252[] = "text/html; charset=windows-1252";

class LocalServerTest : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        std::string temp = TempDir().c_str();
        m_root = temp + "install";
        WriteTempFile("secret.txt", kSecret);
        WriteTempFile("install/shop/home.html", kPage);
        WriteTempFile("install/shop/Mixed Case.HTM", kPage);
        WriteTempFile("install/shop/greek.html", kGreekPage);
        WriteTempFile("install/shop/utf8.html", kUtf8Page);
        WriteTempFile("install/shop/search.quib",
                      "<SERVER language=quib version=2.0>\n<!--\nmain() { print(\"item \" & item); }\n-->\n</SERVER>");
        WriteTempFile("install/shop/sub/deep.htm", "deep");
        std::string gif;
        ASSERT_TRUE(ReadWholeFile(FixturePath("localserver/dot.gif"), gif));
        m_gif = gif;
        WriteTempFile("install/shop/images/dot.gif", gif);
        ASSERT_EQ(0, symlink((temp + "secret.txt").c_str(), (m_root + "/shop/out.txt").c_str()));
        ASSERT_EQ(0, symlink(temp.c_str(), (m_root + "/shop/outdir").c_str()));
        ASSERT_EQ(0, symlink("home.html", (m_root + "/shop/inside.html").c_str()));
        m_port = FindFreePort();
        ASSERT_TRUE(m_server.Start(m_root, m_port)) << "tradewyn-server did not start";
    }

    void TearDown() override
    {
        EXPECT_EQ(0, m_server.Stop()) << "the server should end cleanly on SIGTERM";
        TwTest::TearDown();
    }

    std::string Host() const { return "127.0.0.1:" + std::to_string(m_port); }
    RawResponse Fetch(const std::string& target) const { return Get(m_port, target, Host()); }

    std::string m_root;
    std::string m_gif;
    int m_port = 0;
    ServerProcess m_server;
};

TEST_F(LocalServerTest, ServesPagesAndImagesWithTheirTypesAndNoStore)
{
    struct Case
    {
        const char* target;
        const char* type;
        std::string body;
    } cases[] = {
        // A page says its charset, so that a browser sends its forms back in it: Windows-1252 for a
        // page that declares none and is no UTF-8, as the program writes its pages.
        {"/cgi-bin/isapiquib/shop/home.html", kHtml1252, kPage},
        {"/shop/home.html", kHtml1252, kPage},                    // the web folder itself
        {"/cgi-bin/isapiquib/shop\\home.html", kHtml1252, kPage}, // preview addresses may carry "\"
        {"/cgi-bin/isapiquib/shop/HOME.HTML", kHtml1252, kPage},  // links written for a case-blind system
        {"/shop/Mixed%20Case.HTM?x=1", kHtml1252, kPage},
        {"/shop/inside.html", kHtml1252, kPage}, // a link that stays inside
        {"/cgi-bin/isapiquib/shop/images/dot.gif", "image/gif", m_gif},
        {"/shop/sub/./../sub/deep.htm", kHtml1252, "deep"},
        {"/shop/greek.html", "text/html; charset=windows-1253", kGreekPage},
        {"/shop/utf8.html", "text/html; charset=utf-8", kUtf8Page},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        RawResponse r = Fetch(c.target);
        EXPECT_EQ(200, r.status);
        EXPECT_EQ(c.type, r.Header("Content-Type"));
        EXPECT_EQ("no-store", r.Header("Cache-Control"));
        EXPECT_EQ(c.body, r.body);
    }
}

TEST_F(LocalServerTest, LargeFilesArriveWhole)
{
    std::string big;
    for (int i = 0; big.size() < 3 * 1024 * 1024; ++i)
        big += "line " + std::to_string(i) + " of a large page\n";
    WriteTempFile("install/shop/big.txt", big);
    RawResponse r = Fetch("/shop/big.txt");
    EXPECT_EQ(200, r.status);
    EXPECT_EQ("text/plain", r.Header("Content-Type"));
    EXPECT_EQ("no-store", r.Header("Cache-Control"));
    EXPECT_TRUE(r.body == big) << "body of " << r.body.size() << " bytes differs";
}

TEST_F(LocalServerTest, QuibScriptPageIsRunForThePreview)
{
    RawResponse r = Fetch("/cgi-bin/isapiquib/shop/search.quib?item=%3Cb%3E3");
    EXPECT_EQ(200, r.status);
    EXPECT_EQ(kHtml1252, r.Header("Content-Type"));
    EXPECT_EQ("item &lt;b&gt;3", r.body);
    EXPECT_EQ(std::string::npos, r.body.find("<SERVER")) << "the script itself must not be sent";
    EXPECT_EQ(404, Fetch("/shop/missing.quib").status);
}

TEST_F(LocalServerTest, RefusesEveryWayOutOfTheRoot)
{
    struct Case
    {
        const char* target;
        int status;
    } cases[] = {
        {"/../secret.txt", 403},
        {"/cgi-bin/isapiquib/../../secret.txt", 403},
        {"/shop/../../secret.txt", 403},
        {"/shop/%2e%2e/%2e%2e/secret.txt", 403},
        {"/shop/%2E%2E%2F%2E%2E%2Fsecret.txt", 403},
        {"/shop/%252e%252e/%252e%252e/secret.txt", 404}, // decoded once: a name, not a step up
        {"/shop/..%5c..%5csecret.txt", 403},
        {"/shop\\..\\..\\secret.txt", 403},
        {"/shop/out.txt", 403},           // a link to a file outside
        {"/shop/outdir/secret.txt", 403}, // a link to a folder outside
        {"/%2F..%2Fsecret.txt", 403},
        {"/shop/home.html%00.gif", 400},
        {"/shop/%zz.html", 400},
        {"shop/home.html", 400},
        {"/shop/", 403}, // no listings
        {"/shop", 403},
        {"/", 403},
        {"/cgi-bin/isapiquib/", 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        RawResponse r = Fetch(c.target);
        EXPECT_EQ(c.status, r.status);
        EXPECT_EQ(std::string::npos, r.body.find(kSecret));
        EXPECT_EQ(std::string::npos, r.body.find("home.html")) << "no listing";
    }
}

TEST_F(LocalServerTest, AcceptsOnlyHostNamesOfThisMachine)
{
    std::string port = std::to_string(m_port);
    struct Case
    {
        std::string host;
        int status;
    } cases[] = {
        {"localhost:" + port, 200},
        {"LOCALHOST:" + port, 200},
        {"127.0.0.1:" + port, 200},
        {"localhost", 200},
        {"evil.example", 421},
        {"evil.example:" + port, 421},
        {"localhost.evil.example:" + port, 421},
        {"127.0.0.1.evil.example", 421},
        {"127.0.0.1:" + std::to_string(m_port + 1), 421},
        {"127.0.0.1:abc", 421},
        {"", 421}, // no Host header at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        RawResponse r = Get(m_port, "/shop/home.html", c.host);
        EXPECT_EQ(c.status, r.status);
        if (c.status != 200) {
            EXPECT_EQ(std::string::npos, r.body.find("Home page"));
        }
    }
}

TEST_F(LocalServerTest, BoundsRequestsAndTakesOnlyReads)
{
    RawResponse longTarget = Fetch("/shop/" + std::string(10000, 'a') + ".html");
    EXPECT_GE(longTarget.status, 400);
    EXPECT_LT(longTarget.status, 500);

    std::string bigHeader = "GET /shop/home.html HTTP/1.1\r\nHost: " + Host() +
                            "\r\nX-Filler: " + std::string(20000, 'x') + "\r\nConnection: close\r\n\r\n";
    EXPECT_NE(200, SendRaw(m_port, bigHeader).status);

    std::string post =
        "POST /shop/home.html HTTP/1.1\r\nHost: " + Host() + "\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello";
    RawResponse posted = SendRaw(m_port, post);
    EXPECT_EQ(405, posted.status);

    std::string head = "HEAD /shop/home.html HTTP/1.1\r\nHost: " + Host() + "\r\nConnection: close\r\n\r\n";
    RawResponse headed = SendRaw(m_port, head);
    EXPECT_EQ(200, headed.status);
    EXPECT_TRUE(headed.body.empty());
}

// A request that never ends its line or its headers must not make the server hold it all in
// memory: the server gives up on it once it is far larger than any browser request.
TEST_F(LocalServerTest, GivesUpOnEndlessRequests)
{
    const std::string start = "GET /shop/home.html HTTP/1.1\r\nHost: " + Host() + "\r\n";
    struct Case
    {
        const char* what;
        std::string head;
        std::string filler;
    } cases[] = {
        {"endless request line", "GET /", std::string(64 * 1024, 'a')},
        {"endless header line", start + "X-Filler: ", std::string(64 * 1024, 'x')},
        {"endless header count", start,
         [] {
             std::string lines;
             while (lines.size() < 64 * 1024)
                 lines += "X-A: b\r\n";
             return lines;
         }()},
    };
    const size_t offered = 48u * 1024 * 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(m_port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(0, connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
        timeval timeout{3, 0}; // a server that stops reading without closing also ends the loop
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        size_t accepted = 0;
        bool open = send(fd, c.head.data(), c.head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(c.head.size());
        while (open && accepted < offered) {
            ssize_t n = send(fd, c.filler.data(), c.filler.size(), MSG_NOSIGNAL);
            if (n <= 0)
                open = false;
            else
                accepted += static_cast<size_t>(n);
        }
        close(fd);
        EXPECT_LT(accepted, offered / 4) << "the server took " << accepted << " bytes of one request";
    }
    // Still serving afterwards.
    EXPECT_EQ(200, Fetch("/shop/home.html").status);
}

// The file sent is the file checked: a page replaced by a link that leads out, between the
// check and the reading, must not carry the outside file out.
TEST_F(LocalServerTest, LinkSwappedInAfterTheCheckIsNotFollowed)
{
    const std::string page = m_root + "/shop/race.html";
    const std::string asFile = m_root + "/shop/race.file";
    const std::string asLink = m_root + "/shop/race.link";
    std::string outside = std::string(TempDir().c_str()) + "secret.txt";
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop) {
            // Both renames replace the name in one step, so the page always exists.
            std::ofstream(asFile) << kPage;
            rename(asFile.c_str(), page.c_str());
            symlink(outside.c_str(), asLink.c_str());
            rename(asLink.c_str(), page.c_str());
        }
    });
    int served = 0;
    int leaked = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < until) {
        RawResponse r = Fetch("/shop/race.html");
        if (r.status == 200) ++served;
        if (r.body.find(kSecret) != std::string::npos) ++leaked;
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(0, leaked) << "of " << served << " pages served";
    EXPECT_GT(served, 0);
}

// Another program must not be able to join the server's port and take some of its requests.
TEST_F(LocalServerTest, NoOtherSocketSharesThePort)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(m_port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_NE(0, bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    close(fd);
}

// One short request must not make the server build an answer many times the file's size: a
// Range header may name the same bytes again and again.
TEST_F(LocalServerTest, ManyRangesDoNotMultiplyTheAnswer)
{
    WriteTempFile("install/shop/photo.jpg", std::string(200000, 'j'));
    std::string many = "bytes=0-";
    for (int i = 0; i < 200; ++i)
        many += ",0-";
    struct Case
    {
        std::string range;
        int status;
        size_t bodyAtMost;
    } cases[] = {
        {"bytes=0-9", 206, 10},
        {"bytes=0-9,20-29", 200, 200000}, // several ranges: the file, once
        {many, 200, 200000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range.substr(0, 20));
        RawResponse r = SendRaw(m_port, "GET /shop/photo.jpg HTTP/1.1\r\nHost: " + Host() + "\r\nRange: " + c.range +
                                            "\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(c.status, r.status);
        EXPECT_LE(r.body.size(), c.bodyAtMost);
    }
}

// A wildcard listener would also answer on 127.0.0.2; the server is bound to 127.0.0.1 alone.
TEST_F(LocalServerTest, ListensOnLoopbackOnly)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(m_port));
    inet_pton(AF_INET, "127.0.0.2", &addr.sin_addr);
    EXPECT_NE(0, connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    close(fd);
}

// The webs' working files hold the store's orders and customers, passwords and the site's
// settings: the server answers only what a published site shows its visitors.
TEST_F(LocalServerTest, RefusesTheWebsWorkingFiles)
{
    const char kOrders[] = "ORDERS-OF-THE-STORE";
    for (const char* name : {"db/orders.dbf", "db/ORDERS.FPT", "db/orders.cdx", "security.ini", "Config.INI",
                             "webindex.web", "home.dat", "webpublish.lst", ".home.html.a1B2c3",
                             "images/logo.gif.twpart", "home.html~", "home.bak", "www1A2B.tmp", ".git/page.html"})
        WriteTempFile(CString("install/shop/") + name, kOrders);
    ASSERT_EQ(0, symlink("db/orders.dbf", (m_root + "/shop/orders.html").c_str()));
    ASSERT_EQ(0, symlink(".git/page.html", (m_root + "/shop/hidden.html").c_str()));
    const char* refused[] = {
        "/shop/db/orders.dbf",
        "/shop/DB/Orders.DBF", // found without regard to case
        "/shop/db/orders.fpt",
        "/shop/db/orders.cdx",
        "/shop/security.ini",
        "/shop/config.ini",
        "/shop/webindex.web",
        "/shop/home.dat",
        "/shop/webpublish.lst",
        "/shop/.home.html.a1B2c3",
        "/shop/images/logo.gif.twpart",
        "/shop/home.html~",
        "/shop/home.bak",
        "/shop/www1A2B.tmp",
        "/shop/orders.html", // a page's name that links to a table
        "/shop/.git/page.html",
        "/shop/hidden.html", // a link into a hidden folder
        "/shop/db/orders%2Edbf",
        "/shop/db/orders.dbf?x=.html",
        "/cgi-bin/isapiquib/shop/db/orders.dbf",
        "/cgi-bin/isapiquib/shop/security.ini",
        "/cgi-bin/isapiquib/shop/webindex.web",
        "/CGI-BIN/isapiquib/shop\\db\\orders.dbf",
    };
    for (const char* target : refused) {
        SCOPED_TRACE(target);
        RawResponse r = Fetch(target);
        EXPECT_EQ(403, r.status);
        EXPECT_TRUE(r.body.empty()) << r.body;
        RawResponse head = SendRaw(m_port, std::string("HEAD ") + target + " HTTP/1.1\r\nHost: " + Host() +
                                               "\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(403, head.status);
    }
    // Pages, images and script pages beside them are served as before.
    EXPECT_EQ(200, Fetch("/shop/home.html").status);
    EXPECT_EQ(200, Fetch("/cgi-bin/isapiquib/shop/images/dot.gif").status);
    EXPECT_EQ(200, Fetch("/cgi-bin/isapiquib/shop/search.quib").status);
}

// A range that starts at or past the end of the file cannot be met, whatever the file's size;
// one that runs past the end is cut at the end.
TEST_F(LocalServerTest, RangesAreCheckedAgainstTheFile)
{
    const size_t bigSize = 3 * 1024 * 1024 + 17;
    std::string big(bigSize, 'b');
    big[bigSize - 1] = 'E';
    WriteTempFile("install/shop/big.bin", big);
    WriteTempFile("install/shop/small.txt", "0123456789");
    WriteTempFile("install/shop/empty.txt", "");
    const std::string bigText = std::to_string(bigSize);
    struct Case
    {
        const char* file;
        std::string range;
        int status;
        std::string body; // "" for 416; the whole body otherwise, or its last bytes for big.bin
    } cases[] = {
        {"big.bin", "bytes=" + bigText + "-", 416, ""},
        {"big.bin", "bytes=99999999-", 416, ""},
        {"big.bin", "bytes=" + bigText + "-" + std::to_string(bigSize + 10), 416, ""},
        {"big.bin", "bytes=" + std::to_string(bigSize - 2) + "-99999999", 206, "bE"},
        {"big.bin", "bytes=-2", 206, "bE"},
        {"small.txt", "bytes=10-", 416, ""},
        {"small.txt", "bytes=8-99", 206, "89"},
        {"small.txt", "bytes=-3", 206, "789"},
        {"small.txt", "bytes=-30", 206, "0123456789"},
        {"empty.txt", "bytes=0-", 416, ""},
        {"empty.txt", "bytes=-5", 416, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.range);
        RawResponse r = SendRaw(m_port, std::string("GET /shop/") + c.file + " HTTP/1.1\r\nHost: " + Host() +
                                            "\r\nRange: " + c.range + "\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(c.status, r.status);
        EXPECT_EQ(std::to_string(r.body.size()), r.Header("Content-Length"));
        if (c.status == 416) {
            EXPECT_TRUE(r.body.empty());
            EXPECT_EQ(0u, r.Header("Content-Range").find("bytes */")) << r.head;
        } else
            EXPECT_EQ(c.body, r.body);
    }
}

// Two Host headers leave open which one counts: the request is refused, even when both name
// this machine.
TEST_F(LocalServerTest, RefusesTwoHostHeaders)
{
    const std::string twice[] = {"Host: " + Host() + "\r\nHost: evil.example\r\n",
                                 "Host: evil.example\r\nHost: " + Host() + "\r\n",
                                 "Host: " + Host() + "\r\nhost: " + Host() + "\r\n"};
    for (const std::string& hosts : twice) {
        SCOPED_TRACE(hosts);
        RawResponse r = SendRaw(m_port, "GET /shop/home.html HTTP/1.1\r\n" + hosts + "Connection: close\r\n\r\n");
        EXPECT_EQ(400, r.status);
        EXPECT_EQ(std::string::npos, r.body.find("Home page"));
    }
}

int ConnectTo(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Clients that send their request a byte at a time, and clients that connect and say nothing,
// hold no thread that a browser's request needs: it is answered at once all the same.
TEST_F(LocalServerTest, SlowClientsDoNotStallOtherRequests)
{
    const std::string request = "GET /shop/home.html HTTP/1.1\r\nHost: " + Host() + "\r\n";
    std::vector<int> slow;
    for (int i = 0; i < 48; ++i) {
        int fd = ConnectTo(m_port);
        ASSERT_GE(fd, 0);
        if (i % 2 == 0) send(fd, "G", 1, MSG_NOSIGNAL);
        slow.push_back(fd);
    }
    for (size_t round = 1; round < 5; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (size_t i = 0; i < slow.size(); i += 2)
            send(slow[i], request.data() + round, 1, MSG_NOSIGNAL);
        // A request waiting behind the slow ones would get no answer: the read gives up first.
        RawResponse r = Fetch("/shop/home.html");
        EXPECT_EQ(200, r.status) << "round " << round;
    }
    for (int fd : slow)
        close(fd);
}

using LocalServerRequestTime = TwTest;

// However slowly its bytes come, a request head must arrive within the time limit, or the
// connection is closed.
TEST_F(LocalServerRequestTime, ClosesAConnectionWhoseRequestDoesNotArriveInTime)
{
    WriteTempFile("shop/home.html", kPage);
    LocalWebServer server;
    server.SetRequestTimeLimit(std::chrono::milliseconds(700));
    const int port = FindFreePort();
    ASSERT_EQ(LocalWebServer::StartResult::Listening, server.Bind(TempDir().c_str(), port));
    std::thread runner([&] { server.Run(); });

    const std::string request =
        "GET /shop/home.html HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nConnection: close\r\n\r\n";
    int fd = ConnectTo(port);
    ASSERT_GE(fd, 0);
    bool closed = false;
    for (size_t i = 0; i < request.size() && !closed; ++i) {
        closed = send(fd, request.data() + i, 1, MSG_NOSIGNAL) != 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        char byte;
        closed = closed || recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
    }
    close(fd);
    EXPECT_TRUE(closed) << "the whole request was taken at a byte per 100 ms";

    // The same request sent at once is answered.
    RawResponse r = SendRaw(port, request);
    EXPECT_EQ(200, r.status);
    EXPECT_EQ(kPage, r.body);
    server.Stop();
    runner.join();
}

// A stop asked for right after the port was bound (the program or a SIGTERM ending the server
// as soon as it started) ends the server, whether it comes before Run or as Run begins.
TEST_F(LocalServerRequestTime, AStopRightAfterBindingEndsTheServer)
{
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        LocalWebServer server;
        ASSERT_EQ(LocalWebServer::StartResult::Listening, server.Bind(TempDir().c_str(), FindFreePort()));
        std::atomic<bool> ran{false};
        if (round == 0) {
            server.Stop();
            EXPECT_TRUE(server.Run());
            continue;
        }
        // The other rounds start Run and Stop together, so that the stop falls at varying points
        // of Run's start.
        std::thread runner([&] { ran = server.Run(); });
        server.Stop();
        runner.join();
        EXPECT_TRUE(ran);
    }
}

class LocalServerWorkingFolder : public TwTest
{
};

TEST_F(LocalServerWorkingFolder, ServesItsWorkingFolderByDefault)
{
    WriteTempFile("shop/home.html", kPage);
    ServerProcess server;
    int port = FindFreePort();
    ASSERT_TRUE(server.Start(TempDir().c_str(), port, true));
    RawResponse r = Get(port, "/cgi-bin/isapiquib/shop/home.html", "localhost:" + std::to_string(port));
    EXPECT_EQ(200, r.status);
    EXPECT_EQ(kPage, r.body);
    EXPECT_EQ(0, server.Stop());
}

TEST(LocalServerStart, PortInUseIsReportedAndFails)
{
    int holder = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(holder, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    ASSERT_EQ(0, listen(holder, 1));
    socklen_t length = sizeof addr;
    getsockname(holder, reinterpret_cast<sockaddr*>(&addr), &length);
    int port = ntohs(addr.sin_port);

    std::string errors;
    int status = ServerProcess::RunToExit("--root . --port " + std::to_string(port), errors);
    close(holder);
    EXPECT_NE(0, status);
    EXPECT_NE(std::string::npos, errors.find("already in use")) << errors;
    EXPECT_NE(std::string::npos, errors.find(std::to_string(port))) << errors;
}

TEST(LocalServerStart, BadCommandLinesFail)
{
    const char* cases[] = {"--port 0", "--port 70000", "--port x", "--bogus", "--root /no/such/folder/here --port 1"};
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        std::string errors;
        EXPECT_NE(0, ServerProcess::RunToExit(args, errors));
        EXPECT_FALSE(errors.empty());
    }
}

} // namespace

namespace {

// The data folder holds more than tables: order exports, logs. None of it is a page.
TEST_F(LocalServerTest, RefusesEverythingInTheDataFolder)
{
    for (const char* name : {"db/orders.txt", "db/orders.log", "db/export/list.html", "db/readme.html"})
        WriteTempFile(CString("install/shop/") + name, "ORDERS-OF-THE-STORE");
    ASSERT_EQ(0, symlink("db/orders.txt", (m_root + "/shop/orders.txt").c_str()));
    for (const char* target : {"/shop/db/orders.txt", "/shop/db/orders.log", "/shop/DB/ORDERS.TXT",
                               "/shop/db/export/list.html", "/shop/db/readme.html", "/shop/orders.txt",
                               "/cgi-bin/isapiquib/shop/db/orders.log", "/shop/%64%62/orders.txt"}) {
        SCOPED_TRACE(target);
        RawResponse r = Fetch(target);
        EXPECT_EQ(403, r.status);
        EXPECT_EQ(r.body.find("ORDERS"), std::string::npos);
    }
    EXPECT_EQ(200, Fetch("/shop/home.html").status);
}

// Requests far larger than a browser's are answered with their status, not cut off in silence,
// and the server goes on serving.
TEST_F(LocalServerTest, OversizedRequestsAreAnsweredWithTheirStatus)
{
    const std::string start = "GET /shop/home.html HTTP/1.1\r\nHost: " + Host() + "\r\n";
    std::string manyLines;
    for (int i = 0; i < 20000; ++i)
        manyLines += "X-A: b\r\n";
    const struct
    {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        {"1 MB request line",
         "GET /shop/" + std::string(1024 * 1024, 'a') + " HTTP/1.1\r\nHost: " + Host() +
             "\r\nConnection: close\r\n\r\n",
         414},
        {"10 KB request line", "GET /shop/" + std::string(10000, 'a') + " HTTP/1.1\r\nHost: " + Host() + "\r\n\r\n",
         414},
        {"200 KB header", start + "X-Filler: " + std::string(200 * 1024, 'x') + "\r\nConnection: close\r\n\r\n", 431},
        {"9 KB header", start + "X-Filler: " + std::string(9 * 1024, 'x') + "\r\nConnection: close\r\n\r\n", 431},
        {"20,000 header lines", start + manyLines + "Connection: close\r\n\r\n", 431},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawResponse r = SendRaw(m_port, c.request);
        EXPECT_EQ(c.status, r.status) << r.head;
    }
    EXPECT_EQ(200, Fetch("/shop/home.html").status);
}

// A request whose body could end in two places (two lengths, a coding the server does not know,
// chunks without their line ends) is refused at once; a sound chunked body is taken whole.
TEST_F(LocalServerTest, BodiesWhoseEndIsUnclearAreRefused)
{
    const std::string start = "POST /shop/search.quib HTTP/1.1\r\nHost: " + Host() +
                              "\r\nContent-Type: application/x-www-form-urlencoded\r\n";
    const struct
    {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        {"two different lengths", start + "Content-Length: 10\r\nContent-Length: 4\r\n\r\nitem=abcde", 400},
        {"two lengths in one line", start + "Content-Length: 10, 4\r\n\r\nitem=abcde", 400},
        {"a length that is no number", start + "Content-Length: +10\r\n\r\nitem=abcde", 400},
        {"an unknown coding", start + "Transfer-Encoding: xchunked\r\n\r\n5\r\nitem=\r\n0\r\n\r\n", 501},
        {"a coding before chunked", start + "Transfer-Encoding: gzip, chunked\r\n\r\n5\r\nitem=\r\n0\r\n\r\n", 501},
        {"chunked beside a length",
         start + "Transfer-Encoding: chunked\r\nContent-Length: 14\r\n\r\n5\r\nitem=\r\n0\r\n\r\n", 400},
        {"chunk data without its line end", start + "Transfer-Encoding: chunked\r\n\r\n5\r\nitem=abc\r\n0\r\n\r\n",
         400},
        {"a chunk size that is no number", start + "Transfer-Encoding: chunked\r\n\r\nzz\r\nitem=\r\n0\r\n\r\n", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The client keeps its side open: the answer must come without the server waiting for more.
        RawResponse r = SendRaw(m_port, c.request);
        EXPECT_EQ(c.status, r.status) << r.head << r.body;
        EXPECT_EQ(std::string::npos, r.body.find("item")) << r.body;
    }
    EXPECT_EQ(200, Fetch("/shop/home.html").status);
}

TEST_F(LocalServerTest, AChunkedBodyReachesTheScriptWhole)
{
    const std::string request = "POST /shop/search.quib HTTP/1.1\r\nHost: " + Host() +
                                "\r\nContent-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: Chunked\r\n"
                                "Connection: close\r\n\r\n"
                                "5\r\nitem=\r\n3;note=x\r\nchu\r\nA\r\nnky%20pie!\r\n0\r\nX-Trailer: 1\r\n\r\n";
    RawResponse r = SendRaw(m_port, request);
    EXPECT_EQ(200, r.status) << r.head << r.body;
    EXPECT_NE(std::string::npos, r.body.find("item chunky pie!")) << r.body;
}

} // namespace
