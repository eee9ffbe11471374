// What the local web server does with the connection around a request: a request it cannot read
// one way only is refused and its connection closed, so that nothing after it is taken for another
// request; a body that is slow to come holds no worker that other visitors need.

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "server/LocalWebServer.h"
#include "tests/localserver/ServerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

const char kShapesPage[] = "<html><body>Home page of the shop</body></html>\r\n";

// A server in this process over a web with a page and a script page that prints its parameter.
class ConnectionShapes : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        WriteTempFile("install/shop/home.html", kShapesPage);
        WriteTempFile("install/shop/search.quib",
                      "<SERVER language=quib version=2.0>\n<!--\nmain() { print(\"item \" & item); }\n-->\n</SERVER>");
    }
    void TearDown() override
    {
        if (m_runner.joinable()) {
            m_server.Stop();
            m_runner.join();
        }
        TwTest::TearDown();
    }
    // Starts the server; a request (head and body) may take `limit` to arrive.
    void Start(std::chrono::milliseconds limit)
    {
        m_server.SetRequestTimeLimit(limit);
        m_port = FindFreePort();
        ASSERT_EQ(LocalWebServer::StartResult::Listening,
                  m_server.Bind(std::string(TempDir().c_str()) + "install", m_port));
        m_runner = std::thread([this] { m_server.Run(); });
    }
    std::string Host() const { return "127.0.0.1:" + std::to_string(m_port); }
    std::string PageRequest() const { return "GET /shop/home.html HTTP/1.1\r\nHost: " + Host() + "\r\n\r\n"; }

    LocalWebServer m_server;
    std::thread m_runner;
    int m_port = 0;
};

void SendBytes(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

// Everything the server sends until it closes the connection (reads wait as long as it takes).
std::string ReadToEnd(int fd)
{
    std::string all;
    char buffer[8192];
    for (;;) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return all;
        all.append(buffer, static_cast<size_t>(n));
    }
}

// Reads until `all` holds `marker`; false when the connection closed first.
bool ReadUntil(int fd, std::string& all, const std::string& marker)
{
    char buffer[8192];
    while (all.find(marker) == std::string::npos) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        all.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

size_t CountOf(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// Each request is followed on its connection by a request for the page: after a request the
// server refuses, that one is never answered, and the connection closes.
TEST_F(ConnectionShapes, RequestsReadInTwoWaysAreRefusedAndTheirConnectionClosed)
{
    Start(std::chrono::seconds(10));
    const std::string host = "Host: " + Host() + "\r\n";
    const std::string post =
        "POST /shop/search.quib HTTP/1.1\r\n" + host + "Content-Type: application/x-www-form-urlencoded\r\n";
    const std::string smuggled = PageRequest();
    const struct
    {
        const char* what;
        std::string request;
    } cases[] = {
        {"a blank before a coding's colon", post + "Transfer-Encoding : chunked\r\n\r\n5\r\nitem=\r\n0\r\n\r\n"},
        {"a blank before a length's colon",
         post + "Content-Length : " + std::to_string(smuggled.size()) + "\r\n\r\n" + smuggled},
        {"a header line that goes on from the one before", post + "X-A: 1\r\n Transfer-Encoding: chunked\r\n\r\n"},
        {"a header line without a colon", "GET /shop/home.html HTTP/1.1\r\n" + host + "Garbage\r\n\r\n"},
        {"a GET with a length and a body", "GET /shop/home.html HTTP/1.1\r\n" + host + "Content-Length: " +
                                               std::to_string(smuggled.size()) + "\r\n\r\n" + smuggled},
        {"a GET with a chunked body",
         "GET /shop/home.html HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n5\r\nitem=\r\n0\r\n\r\n"},
        {"a HEAD with a body", "HEAD /shop/home.html HTTP/1.1\r\n" + host + "Content-Length: 4\r\n\r\nabcd"},
        {"a target that does not decode", "GET /shop/%zz HTTP/1.1\r\n" + host + "\r\n"},
        {"two Host lines", "GET /shop/home.html HTTP/1.1\r\n" + host + host + "\r\n"},
        {"a request line that is none", "GARBAGE\r\n" + host + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int fd = ConnectLoopback(m_port, 0);
        ASSERT_GE(fd, 0);
        SendBytes(fd, c.request + PageRequest());
        const std::string answer = ReadToEnd(fd);
        close(fd);
        EXPECT_EQ(0u, answer.rfind("HTTP/1.1 400 ", 0)) << answer;
        EXPECT_EQ(1u, CountOf(answer, "HTTP/1.1 ")) << answer;
        EXPECT_EQ(std::string::npos, answer.find("Home page")) << answer;
    }
    // A sound request on its own connection is answered as ever, and the connection stays.
    const int fd = ConnectLoopback(m_port, 0);
    ASSERT_GE(fd, 0);
    SendBytes(fd, PageRequest() + "GET /shop/home.html HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n");
    const std::string answer = ReadToEnd(fd);
    close(fd);
    EXPECT_EQ(2u, CountOf(answer, "HTTP/1.1 200 ")) << answer;
}

// Connections that send a request head and then stall on the body: more of them than the server
// has workers, each allowed far longer than this test waits. A visitor's request is answered all
// the same, and a stalled body that comes at last is served.
TEST_F(ConnectionShapes, StalledBodiesHoldNoWorker)
{
    Start(std::chrono::hours(1));
    const unsigned stalled = 2 * std::max(1u, std::thread::hardware_concurrency()) + 32;
    std::vector<int> fds;
    for (unsigned i = 0; i < stalled; ++i) {
        const int fd = ConnectLoopback(m_port, 0);
        ASSERT_GE(fd, 0);
        SendBytes(fd, "POST /shop/search.quib HTTP/1.1\r\nHost: " + Host() +
                          "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 100000\r\n"
                          "Connection: close\r\n\r\nitem=");
        fds.push_back(fd);
    }
    // Waits for the answer however long it takes: it never comes while the workers wait for bodies.
    RawResponse r =
        SendRaw(m_port, "GET /shop/home.html HTTP/1.1\r\nHost: " + Host() + "\r\nConnection: close\r\n\r\n", 0);
    EXPECT_EQ(200, r.status) << r.head;
    EXPECT_EQ(kShapesPage, r.body);

    SendBytes(fds[0], "slow" + std::string(100000 - 9, 'x'));
    const std::string answer = ReadToEnd(fds[0]);
    EXPECT_EQ(0u, answer.rfind("HTTP/1.1 200 ", 0)) << answer.substr(0, 200);
    EXPECT_NE(std::string::npos, answer.find("item slowxxx")) << answer.substr(0, 200);
    for (int fd : fds)
        close(fd);
}

// A client that waits for "100 Continue" before its body gets it once, then its answer.
TEST_F(ConnectionShapes, ABodyAwaitingContinueIsTakenWhole)
{
    Start(std::chrono::seconds(30));
    for (const char* framing : {"Content-Length: 10\r\n", "Transfer-Encoding: chunked\r\n"}) {
        SCOPED_TRACE(framing);
        const bool chunked = std::string(framing).find("chunked") != std::string::npos;
        const int fd = ConnectLoopback(m_port, 0);
        ASSERT_GE(fd, 0);
        SendBytes(fd, "POST /shop/search.quib HTTP/1.1\r\nHost: " + Host() +
                          "\r\nContent-Type: application/x-www-form-urlencoded\r\nExpect: 100-continue\r\n" + framing +
                          "Connection: close\r\n\r\n");
        std::string answer;
        ASSERT_TRUE(ReadUntil(fd, answer, "\r\n\r\n")) << answer;
        EXPECT_EQ("HTTP/1.1 100 Continue\r\n\r\n", answer);
        SendBytes(fd, chunked ? "5\r\nitem=\r\n5\r\nabcde\r\n0\r\n\r\n" : "item=abcde");
        answer += ReadToEnd(fd);
        close(fd);
        EXPECT_EQ(1u, CountOf(answer, "100 Continue")) << answer;
        EXPECT_NE(std::string::npos, answer.find("HTTP/1.1 200 ")) << answer;
        EXPECT_NE(std::string::npos, answer.find("item abcde")) << answer;
    }
}

} // namespace
