// The local web server under many connections at once, as a browser with several tabs, or a page
// with many images, makes them: connections kept open between requests hold no worker, busy
// connections do not keep the others waiting, and large files (sent straight from the file)
// arrive whole, in ranges, and leave a kept-alive connection in step for its next request.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/localserver/ServerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kShopPage[] = "<html><body>A small page of the shop</body></html>\r\n";

// One kept-alive connection: each Ask sends a request and reads exactly its answer, so that
// the next answer must start right where this one ended.
class KeepAliveClient
{
public:
    explicit KeepAliveClient(int port) : m_port(port), m_fd(ConnectLoopback(port, 10)) {}
    ~KeepAliveClient()
    {
        if (m_fd >= 0) close(m_fd);
    }
    bool Connected() const { return m_fd >= 0; }

    RawResponse Ask(const std::string& method, const std::string& target, const std::string& extra = "")
    {
        RawResponse r;
        const std::string request =
            method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(m_port) + "\r\n" + extra + "\r\n";
        if (send(m_fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return r;
        size_t end;
        while ((end = m_buffer.find("\r\n\r\n")) == std::string::npos)
            if (!Receive()) return r;
        r.head = m_buffer.substr(0, end);
        if (r.head.compare(0, 9, "HTTP/1.1 ") != 0 || r.head.size() < 12) return r;
        r.status = std::stoi(r.head.substr(9, 3));
        const std::string length = r.Header("Content-Length");
        const size_t bodyLength = method == "HEAD" || length.empty() ? 0 : std::stoul(length);
        while (m_buffer.size() < end + 4 + bodyLength)
            if (!Receive()) return RawResponse();
        r.body = m_buffer.substr(end + 4, bodyLength);
        m_buffer.erase(0, end + 4 + bodyLength);
        return r;
    }

    // No byte came, or is waiting, after the last answer.
    bool NothingMore() const
    {
        char byte;
        return m_buffer.empty() && recv(m_fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) < 0 && errno == EAGAIN;
    }

private:
    bool Receive()
    {
        char chunk[65536];
        ssize_t n = recv(m_fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        m_buffer.append(chunk, static_cast<size_t>(n));
        return true;
    }

    int m_port;
    int m_fd;
    std::string m_buffer;
};

class SpeedServer : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        m_root = std::string(TempDir().c_str()) + "install";
        WriteTempFile("install/shop/home.html", kShopPage);
        m_port = FindFreePort();
        ASSERT_TRUE(m_server.Start(m_root, m_port)) << "tradewyn-server did not start";
    }

    void TearDown() override
    {
        EXPECT_EQ(0, m_server.Stop());
        TwTest::TearDown();
    }

    // How long fresh connections wait for the small page over `rounds` tries: the median and
    // the longest wait.
    struct Waits
    {
        std::chrono::milliseconds median{0}, longest{0};
        int failures = 0;
    };
    Waits FreshAnswers(int rounds)
    {
        Waits waits;
        std::vector<std::chrono::milliseconds> took;
        for (int i = 0; i < rounds; ++i) {
            const auto start = Clock::now();
            RawResponse r = Get(m_port, "/shop/home.html", "127.0.0.1:" + std::to_string(m_port));
            took.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start));
            if (r.status != 200 || r.body != kShopPage) ++waits.failures;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::sort(took.begin(), took.end());
        waits.median = took[took.size() / 2];
        waits.longest = took.back();
        return waits;
    }

    std::string m_root;
    int m_port = 0;
    ServerProcess m_server;
};

// Far more kept-alive connections than the server has workers, all idle after a first request:
// another client is answered at once, and each idle connection still gets its next answer.
TEST_F(SpeedServer, SpeedIdleKeepAliveConnectionsHoldNoWorker)
{
    std::vector<std::unique_ptr<KeepAliveClient>> idle;
    for (int i = 0; i < 200; ++i) {
        idle.push_back(std::make_unique<KeepAliveClient>(m_port));
        ASSERT_TRUE(idle.back()->Connected()) << "connection " << i;
        RawResponse r = idle.back()->Ask("GET", "/shop/home.html");
        ASSERT_EQ(200, r.status) << "connection " << i;
        ASSERT_EQ(kShopPage, r.body);
    }
    // Were the idle connections holding the workers, a fresh request would get no answer before
    // its read gave up.
    const Waits waits = FreshAnswers(20);
    EXPECT_EQ(0, waits.failures);
    for (size_t i = 0; i < idle.size(); i += 10) {
        RawResponse r = idle[i]->Ask("GET", "/shop/home.html");
        EXPECT_EQ(200, r.status) << "idle connection " << i << " lost";
        EXPECT_EQ(kShopPage, r.body);
    }
}

// Clients that ask again the moment an answer arrives, on more connections than the server has
// workers: a worker that stayed with its connection while it kept asking would leave a new
// visitor's request queued behind them.
TEST_F(SpeedServer, SpeedBusyConnectionsDoNotKeepOthersWaiting)
{
    const unsigned busy = 2 * std::max(1u, std::thread::hardware_concurrency()) + 24;
    std::atomic<bool> stop{false};
    std::atomic<long> answered{0};
    std::atomic<long> wrong{0};
    std::vector<std::thread> clients;
    for (unsigned i = 0; i < busy; ++i)
        clients.emplace_back([&] {
            // A connection ends after the server's limit of requests on one: then a new one.
            while (!stop) {
                KeepAliveClient client(m_port);
                for (bool open = true; open && !stop;) {
                    RawResponse r = client.Ask("GET", "/shop/home.html");
                    if (r.status != 200 || r.body != kShopPage) {
                        ++wrong;
                        return;
                    }
                    ++answered;
                    open = r.Header("Connection") != "close";
                }
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Waits waits = FreshAnswers(40);
    stop = true;
    for (std::thread& t : clients)
        t.join();
    // Each new visitor is answered, whole, while the busy clients keep asking; how long it waits is
    // bench/server's to measure (run-wrk.sh).
    EXPECT_EQ(0, waits.failures) << "a new visitor went unanswered beside " << busy << " busy connections";
    EXPECT_EQ(0, wrong);
    EXPECT_GT(answered.load(), static_cast<long>(busy));
}

// Large files go straight from the file to the socket: each arrives whole and byte for byte,
// ranges of it are the right bytes, a HEAD sends no body, and the next answer on the same
// connection starts exactly where the previous one ended.
TEST_F(SpeedServer, SpeedLargeFilesArriveWholeOnAKeptAliveConnection)
{
    const size_t mb = 1024 * 1024;
    const size_t sizes[] = {mb - 1, mb, mb + 1, 5 * mb + 7};
    std::vector<std::string> files;
    for (size_t size : sizes) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7919 + i / 4096) % 251);
        const std::string name = "shop/big" + std::to_string(size) + ".bin";
        WriteTempFile(("install/" + name).c_str(), bytes);
        files.push_back(bytes);
    }
    const std::string& largest = files.back();
    const std::string largestName = "/shop/big" + std::to_string(sizes[3]) + ".bin";

    KeepAliveClient client(m_port);
    ASSERT_TRUE(client.Connected());
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE("file of " + std::to_string(sizes[i]) + " bytes");
        RawResponse r = client.Ask("GET", "/shop/big" + std::to_string(sizes[i]) + ".bin");
        EXPECT_EQ(200, r.status);
        EXPECT_EQ(std::to_string(sizes[i]), r.Header("Content-Length"));
        EXPECT_TRUE(r.body == files[i]) << "the body differs";
    }
    const struct
    {
        const char* range;
        size_t from, to; // the bytes expected, both ends included
    } ranges[] = {
        {"bytes=0-9", 0, 9},
        {"bytes=1048570-1048580", 1048570, 1048580},
        {"bytes=-5", largest.size() - 5, largest.size() - 1},
        {"bytes=5242000-", 5242000, largest.size() - 1},
        {"bytes=100-99999999", 100, largest.size() - 1},
    };
    for (const auto& c : ranges) {
        SCOPED_TRACE(c.range);
        RawResponse r = client.Ask("GET", largestName, std::string("Range: ") + c.range + "\r\n");
        EXPECT_EQ(206, r.status);
        EXPECT_EQ("bytes " + std::to_string(c.from) + "-" + std::to_string(c.to) + "/" + std::to_string(largest.size()),
                  r.Header("Content-Range"));
        EXPECT_TRUE(r.body == largest.substr(c.from, c.to - c.from + 1)) << "the range's bytes differ";
    }
    RawResponse head = client.Ask("HEAD", largestName);
    EXPECT_EQ(200, head.status);
    EXPECT_EQ(std::to_string(largest.size()), head.Header("Content-Length"));
    // After all of these the connection is still in step: the small page, and nothing more.
    RawResponse last = client.Ask("GET", "/shop/home.html");
    EXPECT_EQ(200, last.status);
    EXPECT_EQ(kShopPage, last.body);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(client.NothingMore()) << "bytes beyond the last answer";
}

// The server remembers pages that have no script, so as not to look for one on every request: a
// page that gets a script page beside it, a SERVER block written into it in place, or a new file
// put in its place is run as a script page at the next request. The pages are left alone for
// a few seconds first, as pages a user is not editing.
TEST_F(SpeedServer, SpeedPlainPageThatGetsAScriptIsRunAtOnce)
{
    const std::string script = "<SERVER language=quib version=2.0>\n<!--\nmain() { print(\"run\"); }\n-->\n</SERVER>";
    // The page is as long as the script, so that writing the script over it keeps its size.
    const std::string plain = "<html>" + std::string(script.size() - 13, 'x') + "</html>";
    ASSERT_EQ(script.size(), plain.size());
    const char* ways[] = {"beside", "inplace", "renamed"};
    for (const char* way : ways)
        WriteTempFile(("install/" + std::string(way) + "/page.html").c_str(), plain);
    std::this_thread::sleep_for(std::chrono::milliseconds(3200));
    const std::string host = "127.0.0.1:" + std::to_string(m_port);
    for (int i = 0; i < 2; ++i)
        for (const char* way : ways) {
            RawResponse r = Get(m_port, "/" + std::string(way) + "/page.html", host);
            ASSERT_EQ(200, r.status) << way;
            ASSERT_EQ(plain, r.body) << way;
        }

    WriteTempFile("install/beside/page.quib", script);
    {
        const std::string path = m_root + "/inplace/page.html";
        int fd = open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(static_cast<ssize_t>(script.size()), pwrite(fd, script.data(), script.size(), 0));
        close(fd);
    }
    WriteTempFile("install/renamed/page.tmp", script);
    ASSERT_EQ(0, rename((m_root + "/renamed/page.tmp").c_str(), (m_root + "/renamed/page.html").c_str()));

    for (const char* way : ways) {
        RawResponse r = Get(m_port, "/" + std::string(way) + "/page.html", host);
        EXPECT_EQ(200, r.status) << way;
        EXPECT_EQ("run", r.body) << way;
    }
}

// The server keeps the bytes of pages it sent, so as not to read them on every request: a page
// changed in any way is sent with its new bytes at the next request, even when it keeps its size
// and its time of last change, and a page whose name now leads elsewhere is sent as what it leads
// to. The pages are left alone for a few seconds first, as pages a user is not editing.
TEST_F(SpeedServer, SpeedKeptPageIsSentAnewOnceItChanges)
{
    const std::string before(6000, 'o');
    const std::string after = std::string(5999, 'n') + "!";
    const std::string other = std::string(5999, 'x') + "?";
    WriteTempFile("secret.html", other);
    WriteTempFile("install/shop/other.html", other);
    const struct
    {
        const char* name;
        int status;
        std::string body; // what the page's address answers after the change
    } ways[] = {
        {"inplace", 200, after},     // written over, its time of last change put back
        {"renamed", 200, after},     // a new file of the same size and time put in its place
        {"grown", 200, after + "+"}, // one byte more
        {"linked", 200, other},      // now a link to another page of the web
        {"outside", 403, ""},        // now a link to a page outside the folder served
    };
    for (const auto& way : ways)
        WriteTempFile(("install/shop/" + std::string(way.name) + ".html").c_str(), before);
    std::this_thread::sleep_for(std::chrono::milliseconds(3200));
    const std::string host = "127.0.0.1:" + std::to_string(m_port);
    for (int i = 0; i < 2; ++i)
        for (const auto& way : ways) {
            RawResponse r = Get(m_port, "/shop/" + std::string(way.name) + ".html", host);
            ASSERT_EQ(200, r.status) << way.name;
            ASSERT_EQ(before, r.body) << way.name;
        }

    const std::string shop = m_root + "/shop/";
    struct stat old[2];
    ASSERT_EQ(0, stat((shop + "inplace.html").c_str(), &old[0]));
    ASSERT_EQ(0, stat((shop + "renamed.html").c_str(), &old[1]));
    {
        int fd = open((shop + "inplace.html").c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(static_cast<ssize_t>(after.size()), pwrite(fd, after.data(), after.size(), 0));
        const struct timespec times[2] = {old[0].st_atim, old[0].st_mtim};
        ASSERT_EQ(0, futimens(fd, times));
        close(fd);
    }
    WriteTempFile("install/shop/renamed.tmp", after);
    const struct timespec times[2] = {old[1].st_atim, old[1].st_mtim};
    ASSERT_EQ(0, utimensat(AT_FDCWD, (shop + "renamed.tmp").c_str(), times, 0));
    ASSERT_EQ(0, rename((shop + "renamed.tmp").c_str(), (shop + "renamed.html").c_str()));
    WriteTempFile("install/shop/grown.html", after + "+");
    const std::pair<std::string, std::string> links[] = {{"other.html", "linked"},
                                                         {std::string(TempDir().c_str()) + "secret.html", "outside"}};
    for (const auto& [target, name] : links) {
        ASSERT_EQ(0, symlink(target.c_str(), (shop + name + ".tmp").c_str()));
        ASSERT_EQ(0, rename((shop + name + ".tmp").c_str(), (shop + name + ".html").c_str()));
    }

    for (const auto& way : ways) {
        RawResponse r = Get(m_port, "/shop/" + std::string(way.name) + ".html", host);
        EXPECT_EQ(way.status, r.status) << way.name;
        EXPECT_TRUE(way.body == r.body) << way.name << " sent \"" << r.body.substr(0, 12) << "...\"";
    }
}
} // namespace
