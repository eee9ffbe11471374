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
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/StringTable.h"
#include "server/RequestPath.h"
#include "server/ScriptPages.h"

namespace {

// Requests are small: a page address and a browser's headers. The header and address limits are
// the library's own (8 KB each); bodies are never wanted.
constexpr size_t kMaxBody = 64 * 1024;
// The library checks the address and header lengths only once a line has been read whole, so
// one request that never ends its line, or sends headers without end, would be held in memory
// entire. No request of a browser comes near this many bytes (head and body together).
constexpr size_t kMaxRequestBytes = 64 * 1024 + kMaxBody;
// A request head longer than this is not waited for to its end.
constexpr size_t kMaxHeadBytes = 64 * 1024;
// Files up to this size are sent from memory, larger ones streamed in pieces.
constexpr size_t kWholeFileLimit = 1024 * 1024;

const char* ReasonFor(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 416: return "Range Not Satisfiable";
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

// Refusals say no more than their status line.
void SendRefusal(httplib::Response& res, int status)
{
    res.status = status;
    SetCommonHeaders(res);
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

// A connection's socket as the library reads and writes it while one request is served: the
// bytes received before (at least the whole request head) are read first. Reading what follows
// (a body) has a budget of bytes and of time, after which reading fails and the library gives up.
class BoundedStream : public httplib::Stream
{
public:
    BoundedStream(int sock, std::string received, std::chrono::milliseconds limit, time_t writeSeconds)
        : m_sock(sock), m_buffer(std::move(received)), m_deadline(std::chrono::steady_clock::now() + limit),
          m_writeMs(static_cast<int>(writeSeconds * 1000))
    {
    }

    // The bytes received and not read: the start of the connection's next request.
    std::string TakeUnread() { return m_buffer.substr(m_next); }

    bool is_readable() const override { return m_next < m_buffer.size() || Wait(POLLIN, MillisecondsLeft()) > 0; }
    bool is_writable() const override { return Wait(POLLOUT, m_writeMs) > 0; }

    ssize_t read(char* ptr, size_t size) override
    {
        if (m_taken >= kMaxRequestBytes) return -1;
        size = std::min(size, kMaxRequestBytes - m_taken);
        if (m_next == m_buffer.size()) {
            if (Wait(POLLIN, MillisecondsLeft()) <= 0) return -1;
            char chunk[4096];
            ssize_t n;
            do
                n = recv(m_sock, chunk, sizeof chunk, 0);
            while (n < 0 && errno == EINTR);
            if (n <= 0) return n;
            m_buffer.assign(chunk, static_cast<size_t>(n));
            m_next = 0;
        }
        size_t n = std::min(size, m_buffer.size() - m_next);
        std::memcpy(ptr, m_buffer.data() + m_next, n);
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
    int MillisecondsLeft() const
    {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - std::chrono::steady_clock::now());
        return static_cast<int>(std::max<long long>(0, left.count()));
    }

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
    std::string m_buffer;
    size_t m_next = 0;
    size_t m_taken = 0;
    std::chrono::steady_clock::time_point m_deadline;
    int m_writeMs;
};

// Connections wait here, all of them in one thread, until a whole request head has arrived; only
// then does a worker thread take the request. A client that sends its request slowly, or keeps
// an idle connection open, so holds no worker, and it is closed once its time is up.
class Reception
{
public:
    // Called in the reception thread with a connection whose request head has arrived.
    using Dispatch = std::function<void(int sock, std::string received, size_t requestsLeft)>;

    explicit Reception(Dispatch dispatch) : m_dispatch(std::move(dispatch))
    {
        if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) m_wake[0] = m_wake[1] = -1;
        m_thread = std::thread([this] { Loop(); });
    }

    ~Reception()
    {
        Stop();
        m_thread.join();
        for (int fd : m_wake)
            if (fd >= 0) close(fd);
    }

    // Takes a connection to wait for its next request for at most `limit`; bytes already
    // received of it come along.
    void Add(int sock, std::string received, size_t requestsLeft, std::chrono::milliseconds limit)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_stopped) {
                m_incoming.push_back(
                    {sock, std::move(received), requestsLeft, std::chrono::steady_clock::now() + limit});
                sock = -1;
            }
        }
        if (sock >= 0)
            CloseConnection(sock);
        else
            Wake();
    }

    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        Wake();
    }

    static void CloseConnection(int sock)
    {
        shutdown(sock, SHUT_RDWR);
        close(sock);
    }

private:
    struct Waiting
    {
        int sock;
        std::string received;
        size_t requestsLeft;
        std::chrono::steady_clock::time_point deadline;
        // Answered already (a request too large): what the client still sends is read and
        // dropped for a moment, so that it gets to read the answer instead of a reset.
        size_t drained = 0;
        bool answered = false;
    };

    // How long, and how many bytes, an answered connection is read on before it is closed.
    static constexpr auto kDrainTime = std::chrono::seconds(2);
    static constexpr size_t kMaxDrained = 4 * 1024 * 1024;

    // Answers a request head that is too large with its status, and starts the drain.
    static void Refuse(Waiting& w, int status)
    {
        const std::string answer = "HTTP/1.1 " + std::to_string(status) +
                                   (status == 414 ? " URI Too Long" : " Request Header Fields Too Large") +
                                   "\r\nContent-Length: 0\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
        (void)!send(w.sock, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        shutdown(w.sock, SHUT_WR);
        w.answered = true;
        w.received.clear();
        w.received.shrink_to_fit();
        w.deadline = std::chrono::steady_clock::now() + kDrainTime;
    }

    // Hands the connection on once its request head is whole, or answers one that has grown too
    // large; false when it stays waiting.
    bool Settle(std::vector<Waiting>& waiting, size_t i)
    {
        Waiting& w = waiting[i];
        if (w.answered) return false;
        if (const int status = OversizedRequestStatus(w.received)) {
            Refuse(w, status);
            return false;
        }
        if (RequestHeadLength(w.received) == 0) return false;
        Hand(waiting, i);
        return true;
    }

    // More waiting connections than this: the one that has waited longest goes.
    static constexpr size_t kMaxWaiting = 512;

    void Wake()
    {
        char byte = 1;
        if (m_wake[1] >= 0) (void)!::write(m_wake[1], &byte, 1);
    }

    void Loop()
    {
        std::vector<Waiting> waiting;
        std::vector<pollfd> polled;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stopped) break;
                for (Waiting& w : m_incoming)
                    waiting.push_back(std::move(w));
                m_incoming.clear();
            }
            // A request that came whole with the previous one (pipelined) goes on at once.
            for (size_t i = 0; i < waiting.size();) {
                if (!Settle(waiting, i)) ++i;
            }
            while (waiting.size() > kMaxWaiting) {
                auto oldest = std::min_element(waiting.begin(), waiting.end(), [](const Waiting& a, const Waiting& b) {
                    return a.deadline < b.deadline;
                });
                CloseConnection(oldest->sock);
                waiting.erase(oldest);
            }

            auto now = std::chrono::steady_clock::now();
            int timeout = 1000;
            for (const Waiting& w : waiting) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(w.deadline - now).count();
                timeout = static_cast<int>(std::clamp<long long>(left + 1, 0, timeout));
            }
            polled.clear();
            polled.push_back({m_wake[0], POLLIN, 0});
            for (const Waiting& w : waiting)
                polled.push_back({w.sock, POLLIN, 0});
            int ready = poll(polled.data(), polled.size(), timeout);
            if (ready < 0 && errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (polled[0].revents & POLLIN) {
                char drain[64];
                while (::read(m_wake[0], drain, sizeof drain) > 0) {}
            }

            now = std::chrono::steady_clock::now();
            // From the back, so that the poll entries and the waiting list stay in step.
            for (size_t i = waiting.size(); i-- > 0;) {
                Waiting& w = waiting[i];
                bool drop = false;
                if (ready > 0 && polled[i + 1].revents) {
                    char chunk[4096];
                    ssize_t n = recv(w.sock, chunk, sizeof chunk, MSG_DONTWAIT);
                    if (n > 0 && w.answered) {
                        w.drained += static_cast<size_t>(n);
                        drop = w.drained > kMaxDrained;
                    } else if (n > 0) {
                        w.received.append(chunk, static_cast<size_t>(n));
                        // No browser's request head comes near the limits: one that passes
                        // them is answered at once rather than held in memory.
                        if (Settle(waiting, i)) continue;
                    } else
                        drop = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
                }
                if (drop || now >= w.deadline) {
                    CloseConnection(w.sock);
                    waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
        }
        for (Waiting& w : waiting)
            CloseConnection(w.sock);
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Waiting& w : m_incoming)
            CloseConnection(w.sock);
        m_incoming.clear();
    }

    void Hand(std::vector<Waiting>& waiting, size_t i)
    {
        Waiting w = std::move(waiting[i]);
        waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
        m_dispatch(w.sock, std::move(w.received), w.requestsLeft);
    }

    Dispatch m_dispatch;
    std::mutex m_mutex;
    std::vector<Waiting> m_incoming;
    bool m_stopped = false;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};

// Runs a task at once in the thread that hands it over: the library's accepting thread, whose
// only task per connection is to pass it to the reception.
class InlineQueue : public httplib::TaskQueue
{
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

// The library's server with connections waiting in a Reception and requests served by a pool.
class BoundedServer : public httplib::Server
{
public:
    BoundedServer(size_t threads, std::chrono::milliseconds headLimit)
        : m_headLimit(headLimit), m_workers(threads), m_reception([this](int sock, std::string received, size_t left) {
              m_workers.enqueue([this, sock, received = std::move(received), left]() mutable {
                  Serve(sock, std::move(received), left);
              });
          })
    {
        new_task_queue = [] { return new InlineQueue; };
    }

    ~BoundedServer() override
    {
        m_reception.Stop();
        m_workers.shutdown();
    }

    void StopServing()
    {
        stop();
        m_reception.Stop();
    }

protected:
    bool process_and_close_socket(socket_t sock) override
    {
        m_reception.Add(sock, std::string(), keep_alive_max_count_, m_headLimit);
        return true;
    }

private:
    void Serve(int sock, std::string received, size_t left)
    {
        for (;;) {
            BoundedStream stream(sock, std::move(received), m_headLimit, write_timeout_sec_);
            bool closed = false;
            bool ok = process_request(stream, left <= 1, closed, nullptr);
            if (!ok || closed || left <= 1) {
                Reception::CloseConnection(sock);
                return;
            }
            --left;
            received = stream.TakeUnread();
            // A browser that keeps the connection sends its next request at once, as a rule: a
            // head that is there within a moment is served by this worker straight away. One too
            // large is answered by the reception.
            if (!TakeWaitingHead(sock, received) || OversizedRequestStatus(received) != 0) break;
        }
        // Otherwise the connection waits for its next request without a worker, for as long as
        // the library's keep-alive time says.
        m_reception.Add(
            sock, std::move(received), left,
            std::min<std::chrono::milliseconds>(m_headLimit, std::chrono::seconds(keep_alive_timeout_sec_)));
    }

    // Reads what arrives on the socket within a few milliseconds; true when `received` then
    // holds a whole request head.
    static bool TakeWaitingHead(int sock, std::string& received)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
        while (RequestHeadLength(received) == 0 && received.size() <= kMaxHeadBytes) {
            if (std::chrono::steady_clock::now() >= until) return false;
            pollfd p{sock, POLLIN, 0};
            if (poll(&p, 1, 1) <= 0 || !(p.revents & POLLIN)) return false;
            char chunk[4096];
            ssize_t n = recv(sock, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n <= 0) return false; // the reception notices a closed connection too
            received.append(chunk, static_cast<size_t>(n));
        }
        return RequestHeadLength(received) != 0;
    }

    std::chrono::milliseconds m_headLimit;
    httplib::ThreadPool m_workers;
    Reception m_reception;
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

    if (PortIsTaken(port)) return StartResult::PortInUse;
    // One thread serves one request at a time; a browser asks for several at once.
    unsigned threads = std::max(16u, 2 * std::thread::hardware_concurrency());
    m_server = std::make_unique<BoundedServer>(threads, m_requestTimeLimit);
    Install();
    if (!m_server->bind_to_port("127.0.0.1", port))
        return PortIsTaken(port) ? StartResult::PortInUse : StartResult::CannotListen;
    return StartResult::Listening;
}

void LocalWebServer::Install()
{
    httplib::Server& server = *m_server;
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
        // Two Host headers leave open which one the request means; each part of a chain of
        // programs may take a different one.
        if (req.get_header_value_count("Host") > 1) {
            SendError(res, 400);
            return httplib::Server::HandlerResponse::Handled;
        }
        // A page of some other site whose name was rebound to 127.0.0.1 sends its own name.
        if (!IsLocalHostHeader(req.get_header_value("Host"), port, machineNames)) {
            SendError(res, 421);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.method != "GET" && req.method != "HEAD" && req.method != "POST") {
            SendError(res, 405);
            res.set_header("Allow", "GET, HEAD, POST");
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
    // Forms of script pages post to their page; nothing else takes a body.
    server.Post(".*", [&root, port](const httplib::Request& req, httplib::Response& res) {
        ResolvedRequest found = ResolveRequestTarget(root, req.target);
        switch (found.verdict) {
        case PathVerdict::BadRequest: SendError(res, 400); return;
        case PathVerdict::Forbidden: SendRefusal(res, 403); return;
        case PathVerdict::NotFound: SendError(res, 404); return;
        case PathVerdict::Serve: break;
        }
        SetCommonHeaders(res);
        if (RunLocalScriptPage(found.file, req, res, port)) return;
        SendError(res, 405);
        res.set_header("Allow", "GET, HEAD");
    });
    server.Get(".*", [&root, port](const httplib::Request& req, httplib::Response& res) {
        if (req.target == kIdentityTarget) {
            SetCommonHeaders(res);
            res.set_content(std::string(kIdentityFirstLine) + "\n" + root + "\n", "text/plain");
            return;
        }
        ResolvedRequest found = ResolveRequestTarget(root, req.target);
        switch (found.verdict) {
        case PathVerdict::BadRequest: SendError(res, 400); return;
        case PathVerdict::Forbidden: SendRefusal(res, 403); return;
        case PathVerdict::NotFound: SendError(res, 404); return;
        case PathVerdict::Serve: break;
        }
        SetCommonHeaders(res);
        if (RunLocalScriptPage(found.file, req, res, port)) return;
        // The name was checked a moment ago, but a link may have taken its place since: the file
        // opened is checked once more, by what was really opened.
        std::shared_ptr<OpenFile> file = OpenCheckedFile(found.file, root);
        if (!file) {
            SendRefusal(res, 403);
            return;
        }
        size_t size = file->size;
        // One range (several were dropped before): the library trusts it as given, so it is
        // checked against the file here and given back with both ends inside the file.
        if (req.ranges.size() == 1) {
            auto& ranges = const_cast<httplib::Request&>(req).ranges;
            unsigned long long from = 0;
            unsigned long long to = 0;
            if (!ResolveByteRange(ranges[0].first, ranges[0].second, size, from, to)) {
                ranges.clear();
                SendRefusal(res, 416);
                res.set_header("Content-Range", "bytes */" + std::to_string(size));
                return;
            }
            ranges[0] = {static_cast<ssize_t>(from), static_cast<ssize_t>(to)};
        }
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
    if (m_server) static_cast<BoundedServer&>(*m_server).StopServing();
}
