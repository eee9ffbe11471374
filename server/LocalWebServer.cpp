#include "server/LocalWebServer.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/core/StringTable.h"
#include "server/RequestPath.h"

namespace {

// Requests are small: a page address and a browser's headers. The header and address limits are
// the library's own (8 KB each); bodies are never wanted.
constexpr size_t kMaxBody = 64 * 1024;
// The library checks the address and header lengths only once a line has been read whole, so
// one request that never ends its line, or sends headers without end, would be held in memory
// entire. No request of a browser comes near this many bytes (head and body together).
constexpr size_t kMaxRequestBytes = 64 * 1024 + kMaxBody;
// Files up to this size are sent from memory, larger ones streamed in pieces.
constexpr size_t kWholeFileLimit = 1024 * 1024;

const char* ReasonFor(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 421: return "Misdirected Request";
    default: return "Error";
    }
}

void SetCommonHeaders(httplib::Response& res)
{
    // The preview must always show the page as it is on disk now.
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
}

void SendError(httplib::Response& res, int status)
{
    res.status = status;
    SetCommonHeaders(res);
    std::string reason = ReasonFor(status);
    res.set_content("<html><head><title>" + reason + "</title></head><body><h1>" + std::to_string(status) + " " +
                        reason + "</h1></body></html>\n",
                    "text/html");
}

// Whether another socket already holds the address (EADDRINUSE), which deserves its own message.
bool PortIsTaken(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool taken = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno == EADDRINUSE;
    close(fd);
    return taken;
}

// A file opened for sending; closed when the last response part that needs it is gone.
struct OpenFile
{
    int fd = -1;
    size_t size = 0;
    ~OpenFile()
    {
        if (fd >= 0) close(fd);
    }
    // Bytes read at `offset` (fewer only at the end of the file or on an error).
    size_t Read(size_t offset, char* buffer, size_t length) const
    {
        size_t done = 0;
        while (done < length) {
            ssize_t n = pread(fd, buffer + done, length - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        return done;
    }
};

// Opens the regular file `path` and makes sure that the file opened lies inside `root` (the
// name may have been replaced by a link since it was checked); none otherwise.
std::shared_ptr<OpenFile> OpenCheckedFile(const std::string& path, const std::string& root)
{
    auto file = std::make_shared<OpenFile>();
    // Non-blocking, so that a pipe put in the file's place cannot hold the thread.
    file->fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file->fd < 0) return nullptr;
    struct stat info;
    if (fstat(file->fd, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    char real[PATH_MAX];
    std::string self = "/proc/self/fd/" + std::to_string(file->fd);
    if (!realpath(self.c_str(), real)) return nullptr;
    std::string_view opened = real;
    if (opened.size() <= root.size() || opened.compare(0, root.size(), root) != 0 || opened[root.size()] != '/')
        return nullptr;
    file->size = static_cast<size_t>(info.st_size);
    return file;
}

// A connection's socket as the library reads and writes it, with a budget of bytes for each
// request: once a request has used it up, reading fails and the library gives up on it.
class BoundedStream : public httplib::Stream
{
public:
    BoundedStream(int sock, time_t readSeconds, time_t writeSeconds)
        : m_sock(sock), m_readMs(static_cast<int>(readSeconds * 1000)), m_writeMs(static_cast<int>(writeSeconds * 1000))
    {
    }

    // A new request begins with a full budget.
    void StartRequest() { m_taken = 0; }

    // Waits for the next request of a kept-alive connection; false on timeout, close or stop.
    bool WaitForRequest(time_t seconds, const std::atomic<int>& listener) const
    {
        if (m_next < m_have) return true;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (listener != INVALID_SOCKET) {
            int ready = Wait(POLLIN, 100);
            if (ready != 0) return ready > 0;
            if (std::chrono::steady_clock::now() > until) return false;
        }
        return false;
    }

    bool is_readable() const override { return m_next < m_have || Wait(POLLIN, m_readMs) > 0; }
    bool is_writable() const override { return Wait(POLLOUT, m_writeMs) > 0; }

    ssize_t read(char* ptr, size_t size) override
    {
        if (m_taken >= kMaxRequestBytes) return -1;
        size = std::min(size, kMaxRequestBytes - m_taken);
        if (m_next == m_have) {
            if (Wait(POLLIN, m_readMs) <= 0) return -1;
            ssize_t n;
            do
                n = recv(m_sock, m_buffer, sizeof m_buffer, 0);
            while (n < 0 && errno == EINTR);
            if (n <= 0) return n;
            m_next = 0;
            m_have = static_cast<size_t>(n);
        }
        size_t n = std::min(size, m_have - m_next);
        std::memcpy(ptr, m_buffer + m_next, n);
        m_next += n;
        m_taken += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!is_writable()) return -1;
        ssize_t n;
        do
            n = send(m_sock, ptr, size, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { AddressOf(getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { AddressOf(getsockname, ip, port); }
    socket_t socket() const override { return m_sock; }

private:
    // 1 when ready, 0 on timeout, -1 on error or a closed connection.
    int Wait(short events, int milliseconds) const
    {
        pollfd p{m_sock, events, 0};
        int n;
        do
            n = poll(&p, 1, milliseconds);
        while (n < 0 && errno == EINTR);
        if (n > 0 && !(p.revents & events)) return -1;
        return n;
    }

    template <typename Query> void AddressOf(Query query, std::string& ip, int& port) const
    {
        sockaddr_in addr{};
        socklen_t length = sizeof addr;
        char text[INET_ADDRSTRLEN] = {};
        if (query(m_sock, reinterpret_cast<sockaddr*>(&addr), &length) == 0 && addr.sin_family == AF_INET &&
            inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text)) {
            ip = text;
            port = ntohs(addr.sin_port);
        }
    }

    int m_sock;
    int m_readMs;
    int m_writeMs;
    char m_buffer[4096];
    size_t m_next = 0;
    size_t m_have = 0;
    size_t m_taken = 0;
};

// The library's server with every connection read through a BoundedStream.
class BoundedServer : public httplib::Server
{
protected:
    bool process_and_close_socket(socket_t sock) override
    {
        BoundedStream stream(sock, read_timeout_sec_, write_timeout_sec_);
        bool ok = true;
        for (size_t count = keep_alive_max_count_;
             count > 0 && stream.WaitForRequest(keep_alive_timeout_sec_, svr_sock_); --count) {
            stream.StartRequest();
            bool closed = false;
            ok = process_request(stream, count == 1, closed, nullptr);
            if (!ok || closed) break;
        }
        shutdown(sock, SHUT_RDWR);
        close(sock);
        return ok;
    }
};

} // namespace

LocalWebServer::LocalWebServer() = default;
LocalWebServer::~LocalWebServer() = default;

LocalWebServer::StartResult LocalWebServer::Bind(const std::string& root, int port)
{
    char real[PATH_MAX];
    if (!realpath(root.c_str(), real)) return StartResult::BadRoot;
    m_root = real;
    if (m_root.size() > 1 && m_root.back() == '/') m_root.pop_back();
    m_port = port;
    m_scriptNotice = std::string("<html><head><title>Server script page</title></head><body><p>") +
                     LoadResString(61850) + "</p></body></html>\n";

    if (PortIsTaken(port)) return StartResult::PortInUse;
    m_server = std::make_unique<BoundedServer>();
    Install();
    if (!m_server->bind_to_port("127.0.0.1", port))
        return PortIsTaken(port) ? StartResult::PortInUse : StartResult::CannotListen;
    return StartResult::Listening;
}

void LocalWebServer::Install()
{
    httplib::Server& server = *m_server;
    // One thread serves one connection while it is kept alive; a browser opens several at once.
    unsigned threads = std::max(16u, 2 * std::thread::hardware_concurrency());
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_keep_alive_max_count(1000);
    server.set_keep_alive_timeout(5);
    server.set_read_timeout(10);
    server.set_write_timeout(10);
    server.set_payload_max_length(kMaxBody);
    server.set_tcp_nodelay(true);
    // The library's default also sets SO_REUSEPORT, which would let another program bind the
    // same port beside this server and receive some of its connections; it would also let a
    // second server start on a port that is taken.
    server.set_socket_options([](socket_t sock) {
        int on = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });

    std::vector<std::string> machineNames = MachineHostNames();
    int port = m_port;
    server.set_pre_routing_handler([machineNames, port](const httplib::Request& req, httplib::Response& res) {
        // A page of some other site whose name was rebound to 127.0.0.1 sends its own name.
        if (!IsLocalHostHeader(req.get_header_value("Host"), port, machineNames)) {
            SendError(res, 421);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.method != "GET" && req.method != "HEAD") {
            SendError(res, 405);
            res.set_header("Allow", "GET, HEAD");
            return httplib::Server::HandlerResponse::Handled;
        }
        // Several ranges are answered in one multipart body that holds each of them, so a short
        // header naming the whole file again and again would build an answer hundreds of times
        // its size. A server may ignore Range; with more than one range this one sends the file
        // once. (The request object is the library's own, not a constant one.)
        if (req.ranges.size() > 1) const_cast<httplib::Request&>(req).ranges.clear();
        return httplib::Server::HandlerResponse::Unhandled;
    });

    const std::string& root = m_root;
    const std::string& notice = m_scriptNotice;
    server.Get(".*", [&root, &notice](const httplib::Request& req, httplib::Response& res) {
        ResolvedRequest found = ResolveRequestTarget(root, req.target);
        switch (found.verdict) {
        case PathVerdict::BadRequest: SendError(res, 400); return;
        case PathVerdict::Forbidden: SendError(res, 403); return;
        case PathVerdict::NotFound: SendError(res, 404); return;
        case PathVerdict::Serve: break;
        }
        SetCommonHeaders(res);
        if (found.script) {
            res.set_content(notice, "text/html");
            return;
        }
        // The name was checked a moment ago, but a link may have taken its place since: the file
        // opened is checked once more, by what was really opened.
        std::shared_ptr<OpenFile> file = OpenCheckedFile(found.file, root);
        if (!file) {
            SendError(res, 403);
            return;
        }
        size_t size = file->size;
        const char* type = ContentTypeFor(found.file);
        if (size <= kWholeFileLimit) {
            std::string body(size, '\0');
            body.resize(file->Read(0, body.data(), size));
            res.set_content(std::move(body), type);
            return;
        }
        res.set_content_provider(size, type, [file](size_t offset, size_t length, httplib::DataSink& sink) {
            std::string chunk(std::min<size_t>(length, 64 * 1024), '\0');
            size_t got = file->Read(offset, chunk.data(), chunk.size());
            if (got == 0) return false;
            return sink.write(chunk.data(), got);
        });
    });
}

bool LocalWebServer::Run()
{
    return m_server && m_server->listen_after_bind();
}

void LocalWebServer::Stop()
{
    if (m_server) m_server->stop();
}
