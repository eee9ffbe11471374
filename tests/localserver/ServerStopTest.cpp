// The local web server ends as soon as it is asked to, as the desktop program's exit waits for it:
// connections a browser keeps open between requests do not hold it, and an answer it is sending
// when asked still gets its answer.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/localserver/ServerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::chrono_literals;

// The server ends with status 0 once nothing holds it; what is still at work when its drain time
// (a second and a half) runs out makes it end with status 3, and a server that has not ended
// after five seconds is killed (-1).
constexpr int kEndedAtOnce = 0;

bool SendAll(int fd, const std::string& text)
{
    return send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// Reads until the answer's head is whole; returns it with whatever of the body came along.
std::string ReadHead(int fd, std::string& bodyStart)
{
    std::string all;
    char buffer[4096];
    while (all.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return {};
        all.append(buffer, static_cast<size_t>(n));
    }
    const size_t end = all.find("\r\n\r\n") + 4;
    bodyStart = all.substr(end);
    return all.substr(0, end);
}

size_t ContentLength(const std::string& head)
{
    const size_t at = head.find("Content-Length: ");
    return at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
}

class LocalServerStop : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        m_root = std::string(TempDir().c_str()) + "install";
        WriteTempFile("install/shop/home.html", "<html><body>Home page of the shop</body></html>\r\n");
        WriteTempFile("install/shop/order.html", "<html><body>Order</body></html>\r\n");
        WriteTempFile("install/shop/order.quib",
                      "<SERVER language=quib version=2.0>\n<!--\nmain() { print(\"order \" & item); }\n-->\n</SERVER>");
        m_port = FindFreePort();
        ASSERT_TRUE(m_server.Start(m_root, m_port)) << "tradewyn-server did not start";
    }

    std::string Request(const char* target) const
    {
        return std::string("GET ") + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(m_port) + "\r\n\r\n";
    }

    std::string m_root;
    int m_port = 0;
    ServerProcess m_server;
};

TEST_F(LocalServerStop, EndsAtOnceWhileBrowsersKeepConnectionsOpen)
{
    // A connection kept open after its answer, one that has sent half a request, and one that has
    // sent nothing yet: none of them is a request in hand.
    const int answered = ConnectLoopback(m_port, 10);
    ASSERT_GE(answered, 0);
    ASSERT_TRUE(SendAll(answered, Request("/shop/home.html")));
    std::string body;
    const std::string head = ReadHead(answered, body);
    ASSERT_EQ(0u, head.find("HTTP/1.1 200")) << head;
    const int half = ConnectLoopback(m_port, 10);
    ASSERT_GE(half, 0);
    ASSERT_TRUE(SendAll(half, "GET /shop/home.html HTTP/1.1\r\nHo"));
    const int silent = ConnectLoopback(m_port, 10);
    ASSERT_GE(silent, 0);
    std::this_thread::sleep_for(50ms);

    EXPECT_EQ(kEndedAtOnce, m_server.Stop()) << "the open connections held the server until its drain time";
    for (int fd : {answered, half, silent})
        close(fd);
}

TEST_F(LocalServerStop, RequestInHandWhenAskedIsAnswered)
{
    // A form sent to a script page whose body is still on its way when the server is asked to
    // stop; the rest comes only well after the wait the server once had before it ended.
    const int fd = ConnectLoopback(m_port, 10);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(
        SendAll(fd, "POST /cgi-bin/isapiquib/shop/order.html HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(m_port) +
                        "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 9\r\n"
                        "Connection: close\r\n\r\nitem="));
    std::this_thread::sleep_for(100ms);

    int status = -2;
    std::thread stopping([&] { status = m_server.Stop(); });
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(SendAll(fd, "1234"));
    std::string body;
    const std::string head = ReadHead(fd, body);
    char buffer[4096];
    while (body.size() < ContentLength(head)) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        body.append(buffer, static_cast<size_t>(n));
    }
    stopping.join();
    close(fd);
    EXPECT_EQ(0u, head.find("HTTP/1.1 200")) << "no answer: " << head;
    EXPECT_EQ("order 1234", body);
    // It ended once the answer was out, not when its drain time ran out.
    EXPECT_EQ(kEndedAtOnce, status);
}

} // namespace
