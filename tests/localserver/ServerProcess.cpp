/*
 * Starts the server program as a child process on a loopback port, sends it hand-written HTTP text
 * over plain sockets and ends it again. The request helpers funnel into SendRawFrom, which opens a
 * socket through ConnectLoopback and cuts the answer into status, head and body. Start uses the
 * same ConnectLoopback to find out when the server accepts connections. The child's pid ties Start
 * and Stop together: it is -1 while there is no child to signal, and goes back to -1 once the
 * child has been reaped.
 */
#include "tests/localserver/ServerProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <thread>

#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

std::string ServerBinary()
{
    return BuiltProgram("tradewyn-server").c_str();
}

std::string Lower(std::string text)
{
    // The cast matters because tolower is undefined for negative values, which a plain char may
    // hold. The length stays the same, so Header can use positions found in the lowered text on
    // the original.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// The caller owns the descriptor returned and must close it; the failure paths here close it
// themselves.
int ConnectLoopback(int port, int waitSeconds, const std::string& fromAddress)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    if (!fromAddress.empty()) {
        // The port stays 0, so the system picks a free one and only the source address is fixed.
        // This has to come before connect, which would otherwise choose the address itself.
        sockaddr_in from{};
        from.sin_family = AF_INET;
        if (inet_pton(AF_INET, fromAddress.c_str(), &from.sin_addr) != 1 ||
            bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
            close(fd);
            return -1;
        }
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    // A receive timeout of zero means no timeout at all on a socket, so waitSeconds 0 would let a
    // read block without end.
    timeval timeout{waitSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return fd;
}

std::string RawResponse::Header(const std::string& name) const
{
    std::string lowerHead = Lower(head);
    // The line break before the name and the colon after it make the match a whole header name:
    // asking for "Length" does not find "Content-Length".
    std::string key = "\r\n" + Lower(name) + ":";
    size_t at = lowerHead.find(key);
    if (at == std::string::npos) return {};
    size_t start = at + key.size();
    // The last header has no line break after it, since head stops before the blank line. Then end
    // is npos and substr takes the rest.
    size_t end = head.find("\r\n", start);
    std::string value = head.substr(start, end - start);
    while (!value.empty() && value.front() == ' ')
        value.erase(0, 1);
    return value;
}

RawResponse SendRaw(int port, const std::string& request, int waitSeconds)
{
    return SendRawFrom(std::string(), port, request, waitSeconds);
}

RawResponse SendRawFrom(const std::string& fromAddress, int port, const std::string& request, int waitSeconds)
{
    RawResponse response;
    int fd = ConnectLoopback(port, waitSeconds, fromAddress);
    if (fd < 0) return response;
    size_t sent = 0;
    while (sent < request.size()) {
        // MSG_NOSIGNAL turns a connection closed by the server into an error return; SIGPIPE would
        // end the test program. After a failed send the answer is still read, as the server may
        // have replied before taking the whole request.
        ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    // Read the head, then as much body as Content-Length says: after a refused request the
    // server may keep the connection open, so the end of the stream is not awaited.
    std::string all;
    char buffer[8192];
    size_t wanted = std::string::npos;
    while (wanted == std::string::npos || all.size() < wanted) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        all.append(buffer, static_cast<size_t>(n));
        size_t end = all.find("\r\n\r\n");
        if (wanted == std::string::npos && end != std::string::npos) {
            RawResponse probe;
            probe.head = all.substr(0, end);
            std::string length = probe.Header("Content-Length");
            bool headOnly = request.compare(0, 5, "HEAD ") == 0;
            // With the blank line found at 100 and a Content-Length of 20, wanted is 100 + 4 + 20
            // = 124 bytes. A HEAD answer stops at 104, because its Content-Length announces a body
            // that is not sent. With neither, wanted stays npos and reading goes on until close or
            // timeout.
            if (headOnly || !length.empty()) wanted = end + 4 + (headOnly ? 0 : std::stoul(length));
        }
    }
    size_t split = all.find("\r\n\r\n");
    response.head = all.substr(0, split);
    if (split != std::string::npos) response.body = all.substr(split + 4);
    // The status is the three characters after the nine of "HTTP/1.1 ", hence at least 12 bytes;
    // otherwise it stays 0.
    if (all.compare(0, 9, "HTTP/1.1 ") == 0 && all.size() >= 12) response.status = std::stoi(all.substr(9, 3));
    return response;
}

RawResponse Get(int port, const std::string& target, const std::string& host)
{
    std::string request = "GET " + target + " HTTP/1.1\r\n";
    if (!host.empty()) request += "Host: " + host + "\r\n";
    request += "Connection: close\r\n\r\n";
    return SendRaw(port, request);
}

bool ServerProcess::Start(const std::string& root, int port, bool rootAsWorkingFolder)
{
    std::string binary = ServerBinary();
    std::string portText = std::to_string(port);
    // These arrays point into binary, root and portText, which must stay unchanged until
    // posix_spawn has returned.
    const char* withRoot[] = {binary.c_str(), "--root", root.c_str(), "--port", portText.c_str(), nullptr};
    const char* inRoot[] = {binary.c_str(), "--port", portText.c_str(), nullptr};
    const char** argv = rootAsWorkingFolder ? inRoot : withRoot;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // File actions run in the child before the program starts, so the test's own working folder
    // does not change.
    if (rootAsWorkingFolder) posix_spawn_file_actions_addchdir_np(&actions, root.c_str());
    int rc = posix_spawn(&m_pid, binary.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        m_pid = -1;
        return false;
    }
    // Up to 100 tries with 50 ms between them, about five seconds in all.
    for (int i = 0; i < 100; ++i) {
        int fd = ConnectLoopback(port);
        if (fd >= 0) {
            close(fd);
            return true;
        }
        int status = 0;
        // A child that has already ended is reaped here, so its pid is forgotten: the system may
        // give that number to another process.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The child is still running but unreachable; m_pid is kept so that Stop or the destructor can
    // end it.
    return false;
}

int ServerProcess::Stop(std::chrono::milliseconds* took)
{
    // Besides covering a repeated Stop, this keeps -1 and 0 away from kill, where they mean many
    // processes and not one child.
    if (m_pid <= 0) return -1;
    // The process's descriptor wakes the wait the moment it ends, so that `took` is exact.
    const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
    const auto start = std::chrono::steady_clock::now();
    kill(m_pid, SIGTERM);
    int status = 0;
    bool ended = false;
    // Long enough for a loaded machine and the sanitized build: what is checked is that the
    // server ends on SIGTERM by itself, not how fast.
    const auto deadline = start + std::chrono::seconds(60);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        ended = waitpid(m_pid, &status, WNOHANG) == m_pid;
        if (ended) break;
        pollfd p{pidFd, POLLIN, 0};
        // The poll returns after 50 ms at the latest, so the deadline is looked at again. Without
        // a usable descriptor the loop falls back to asking every 5 ms.
        if (pidFd < 0 || poll(&p, 1, 50) < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (took) *took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (pidFd >= 0) close(pidFd);
    if (!ended) {
        kill(m_pid, SIGKILL);
        // SIGKILL cannot be caught, so this blocking wait ends, and it reaps the child.
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return -1;
    }
    m_pid = -1;
    // A server ended by a signal has no exit status and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ServerProcess::RunToExit(const std::string& args, std::string& errors)
{
    // The order of the redirections counts: stderr first takes over the place of stdout, then
    // stdout alone is dropped. args stands outside the quotes so that the shell splits it into
    // separate arguments.
    return RunCommand("timeout 10 '" + ServerBinary() + "' " + args + " 2>&1 >/dev/null", &errors);
}
