#include "server/LocalWebServer.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/StringTable.h"
#include "runtime/QuibPage.h"
#include "server/ConnectionLoop.h"
#include "server/FileCaches.h"
#include "server/PageContentType.h"
#include "server/RequestFraming.h"
#include "server/RequestPath.h"
#include "server/ScriptPages.h"

namespace {

// Requests are small: a page address and a browser's headers. The header and address limits are
// the library's own (8 KB each). Only the forms of script pages post a body, and they take as much
// here as the runtime takes on a host: a long message that a published page stores is stored in
// the preview too.
constexpr size_t kMaxBody = kQuibMaxBody;
// The library checks the address and header lengths only once a line has been read whole, so
// one request that never ends its line, or sends headers without end, would be held in memory
// entire. No request of a browser comes near this many bytes (head and body together).
constexpr size_t kMaxRequestBytes = 64 * 1024 + kMaxBody;
// Connections not yet accepted that the system keeps waiting.
constexpr int kListenQueue = 1024;
// How long a connection is kept open for its next request.
constexpr int kKeepAliveSeconds = 5;
// Files up to this size are sent from memory, where they can be sent in one piece with the head.
constexpr size_t kSmallFile = 32 * 1024;
// Files up to this size are sent from memory (compressed where the client asks for it), larger
// ones streamed.
constexpr size_t kWholeFileLimit = 1024 * 1024;

// The body of a request as it was sent, into `req.body`. The library reads a multipart body only
// into its parts, so for the time of reading the request does not say it is one.
// 0 when read, else the status to answer.
int ReadWholeBody(httplib::Request& req, httplib::Response& res, const httplib::ContentReader& content)
{
    std::vector<std::pair<std::string, std::string>> types;
    auto [from, to] = req.headers.equal_range("Content-Type");
    for (auto it = from; it != to; ++it)
        types.emplace_back(it->first, it->second);
    req.headers.erase("Content-Type");
    req.body.clear();
    bool tooLarge = false;
    bool read = content([&req, &tooLarge](const char* data, size_t length) {
        // (The library refuses a declared length over the limit before reading; a chunked body
        // is counted here.)
        tooLarge = req.body.size() + length > kMaxBody;
        if (tooLarge) return false;
        req.body.append(data, length);
        return true;
    });
    for (auto& type : types)
        req.headers.emplace(std::move(type));
    if (read) return 0;
    return tooLarge || res.status == 413 ? 413 : 400;
}

const char* ReasonFor(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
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
    res.set_content("<html><head><meta charset=\"windows-1252\"><title>" + reason + "</title></head><body><h1>" +
                        std::to_string(status) + " " + reason + "</h1></body></html>\n",
                    "text/html; charset=windows-1252");
}

// Whether a request's target may be served; when not, the response says why.
bool Servable(PathVerdict verdict, httplib::Response& res)
{
    switch (verdict) {
    case PathVerdict::BadRequest: SendError(res, 400); return false;
    case PathVerdict::Forbidden: SendRefusal(res, 403); return false;
    case PathVerdict::NotFound: SendError(res, 404); return false;
    case PathVerdict::Serve: break;
    }
    return true;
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
    FileStamp stamp; // what the file was when it was opened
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

// Opens the regular file that `found` checked and makes sure that the file opened is that one, or
// else lies inside `root` (the name may have been replaced by a link since it was checked); none
// otherwise.
std::shared_ptr<OpenFile> OpenSendFile(const ResolvedRequest& found, const std::string& root)
{
    auto file = std::make_shared<OpenFile>();
    struct stat info;
    file->fd = OpenCheckedFile(found, root, info);
    if (file->fd < 0) return nullptr;
    file->size = static_cast<size_t>(info.st_size);
    file->stamp = FileStamp::Of(info);
    return file;
}

// A connection's socket as the library reads and writes it while one request is served: the
// bytes received before (at least the whole request head) are read first. Reading what follows
// (a body) has a budget of bytes and of time, after which reading fails and the library gives up.
class BoundedStream : public httplib::Stream
{
public:
    BoundedStream(int sock, std::string received, std::chrono::milliseconds limit, time_t writeSeconds,
                  ConnectionAddresses& addresses)
        : m_sock(sock), m_buffer(std::move(received)), m_deadline(std::chrono::steady_clock::now() + limit),
          m_writeMs(static_cast<int>(writeSeconds * 1000)), m_addresses(addresses)
    {
    }

    // Sends what write() has gathered; false when the connection broke down.
    bool Flush() const
    {
        size_t done = 0;
        return SendAll(nullptr, 0, done);
    }

    // The bytes received and not read: the start of the connection's next request.
    std::string TakeUnread() { return m_buffer.substr(m_next); }

    // Whatever was written goes out before waiting for the client (which may be waiting for it,
    // as for "100 Continue").
    bool is_readable() const override
    {
        return m_next < m_buffer.size() || (Flush() && Wait(POLLIN, MillisecondsLeft()) > 0);
    }
    bool is_writable() const override { return m_sentAside > 0 || Wait(POLLOUT, m_writeMs) > 0; }

    ssize_t read(char* ptr, size_t size) override
    {
        if (m_taken >= kMaxRequestBytes) return -1;
        size = std::min(size, kMaxRequestBytes - m_taken);
        if (m_next == m_buffer.size()) {
            if (!Flush() || Wait(POLLIN, MillisecondsLeft()) <= 0) return -1;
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
        NoteStatus(ptr, size);
        // Bytes that SendFile has put on the socket already are counted, not sent again.
        if (m_sentAside > 0) {
            size_t n = std::min(size, m_sentAside);
            m_sentAside -= n;
            return static_cast<ssize_t>(n);
        }
        // The head of an answer and a small body go out together, in one packet where they fit,
        // rather than one packet each.
        if (m_pending.size() + size <= kGatherBytes) {
            m_pending.append(ptr, size);
            return static_cast<ssize_t>(size);
        }
        size_t done = 0;
        if (!SendAll(ptr, size, done)) return done > 0 ? static_cast<ssize_t>(done) : -1;
        return static_cast<ssize_t>(size);
    }

    // Sends `length` bytes of the file `fd` from `offset` straight from the file to the socket;
    // the number of bytes sent (fewer only when the client stops reading, or the file is shorter
    // now). The library is then to write as many bytes through write(), which only counts them.
    size_t SendFile(int fd, size_t offset, size_t length)
    {
        if (!Flush()) return 0;
        off_t at = static_cast<off_t>(offset);
        size_t done = 0;
        while (done < length) {
            ssize_t n = sendfile(m_sock, fd, &at, length - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && Wait(POLLOUT, m_writeMs) > 0) continue;
            break;
        }
        m_sentAside += done;
        return done;
    }

    // The status of the answer (from its status line; 0 before it is written).
    int AnswerStatus() const { return m_status; }

    // The stream of the request the calling thread serves, if any.
    static BoundedStream* Current() { return s_current; }

    // Makes this stream the calling thread's current one for its lifetime.
    struct Serving
    {
        explicit Serving(BoundedStream& stream) { s_current = &stream; }
        ~Serving() { s_current = nullptr; }
    };

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        if (!m_addresses.remoteKnown)
            m_addresses.remoteKnown = AddressOf(getpeername, m_addresses.remoteIp, m_addresses.remotePort);
        if (m_addresses.remoteKnown) {
            ip = m_addresses.remoteIp;
            port = m_addresses.remotePort;
        }
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        if (!m_addresses.localKnown)
            m_addresses.localKnown = AddressOf(getsockname, m_addresses.localIp, m_addresses.localPort);
        if (m_addresses.localKnown) {
            ip = m_addresses.localIp;
            port = m_addresses.localPort;
        }
    }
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

    template <typename Query> bool AddressOf(Query query, std::string& ip, int& port) const
    {
        sockaddr_in addr{};
        socklen_t length = sizeof addr;
        char text[INET_ADDRSTRLEN] = {};
        if (query(m_sock, reinterpret_cast<sockaddr*>(&addr), &length) == 0 && addr.sin_family == AF_INET &&
            inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text)) {
            ip = text;
            port = ntohs(addr.sin_port);
            return true;
        }
        return false;
    }

    // Sends the gathered bytes and then `size` bytes from `ptr`, waiting while the socket's
    // buffer is full; `done` counts the bytes of `ptr` sent. False when the connection broke
    // down or the client read nothing for the write time limit.
    bool SendAll(const char* ptr, size_t size, size_t& done) const
    {
        while (!m_pending.empty() || done < size) {
            iovec parts[2];
            int count = 0;
            if (!m_pending.empty()) parts[count++] = {m_pending.data(), m_pending.size()};
            if (done < size) parts[count++] = {const_cast<char*>(ptr) + done, size - done};
            msghdr message{};
            message.msg_iov = parts;
            message.msg_iovlen = static_cast<size_t>(count);
            ssize_t n = sendmsg(m_sock, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EINTR) continue;
                if ((errno == EAGAIN || errno == EWOULDBLOCK) && Wait(POLLOUT, m_writeMs) > 0) continue;
                return false;
            }
            size_t sent = static_cast<size_t>(n);
            const size_t fromPending = std::min(sent, m_pending.size());
            m_pending.erase(0, fromPending);
            done += sent - fromPending;
        }
        return true;
    }

    // The library writes the status line in one piece, before anything else of the answer.
    void NoteStatus(const char* ptr, size_t size)
    {
        if (m_status != 0 || size < 12 || std::memcmp(ptr, "HTTP/1.", 7) != 0) return;
        const int status = (ptr[9] - '0') * 100 + (ptr[10] - '0') * 10 + (ptr[11] - '0');
        if (status >= 200 && status <= 599) m_status = status;
    }

    // Gathered answer bytes up to this many before they are sent.
    static constexpr size_t kGatherBytes = 16 * 1024;

    int m_sock;
    std::string m_buffer;
    size_t m_next = 0;
    size_t m_taken = 0;
    std::chrono::steady_clock::time_point m_deadline;
    int m_writeMs;
    size_t m_sentAside = 0;
    int m_status = 0;
    mutable std::string m_pending;
    ConnectionAddresses& m_addresses;
    static thread_local BoundedStream* s_current;
};

thread_local BoundedStream* BoundedStream::s_current = nullptr;

// Runs a task at once in the thread that hands it over: the library's accepting thread, whose
// only task per connection is to pass it to the connection loop.
class InlineQueue : public httplib::TaskQueue
{
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

// The library's server with its connections in a ConnectionLoop.
class BoundedServer : public httplib::Server
{
public:
    BoundedServer(size_t threads, std::chrono::milliseconds headLimit, std::chrono::milliseconds keepAliveLimit)
        : m_headLimit(headLimit),
          m_loop(
              threads, [this](Connection& c) { return Serve(c); }, headLimit, keepAliveLimit, kMaxBody)
    {
        new_task_queue = [] { return new InlineQueue; };
    }

    ~BoundedServer() override { m_loop.Stop(); }

    void StopServing()
    {
        stop();
        m_loop.Stop();
    }

    // The library listens with a queue of 5 connections not yet accepted: a browser opening
    // several at once, or clients reconnecting together, would have the others' first packets
    // dropped and sent again a second or more later.
    void WidenListenQueue() { ::listen(svr_sock_, kListenQueue); }

protected:
    bool process_and_close_socket(socket_t sock) override
    {
        m_loop.Add(sock, keep_alive_max_count_);
        return true;
    }

private:
    // Serves the request whose head is whole at the start of the connection's bytes.
    bool Serve(Connection& c)
    {
        BoundedStream stream(c.sock, std::move(c.received), m_headLimit, write_timeout_sec_, c.addresses);
        BoundedStream::Serving serving(stream);
        bool closed = false;
        bool ok = process_request(stream, c.requestsLeft <= 1, closed, nullptr);
        // The answer goes out whole also when the connection is closed after it. After a request
        // the server could not read, what follows it on the connection cannot be told apart
        // from the rest of that request.
        if (!stream.Flush() || !ok || closed || c.requestsLeft <= 1 || stream.AnswerStatus() == 400) return false;
        --c.requestsLeft;
        c.received = stream.TakeUnread();
        return true;
    }

    std::chrono::milliseconds m_headLimit;
    ConnectionLoop m_loop;
};

// Whether a file of `size` bytes is sent from memory: a page up to 1 MB is read into memory, where
// the library can compress it for a browser that asks for that; sent as it is, any but a small one
// goes straight from the file.
bool SentFromMemory(size_t size, const httplib::Request& req)
{
    return size <= kWholeFileLimit && (size <= kSmallFile || req.has_header("Accept-Encoding"));
}

// Answers a GET for a file below `root`.
void ServeFile(const std::string& root, int port, FileMemory& memory, const httplib::Request& req,
               httplib::Response& res)
{
    const struct timespec opened = FileClockNow();
    // A file reached without a link on the way is opened by the look that checks it: it is the
    // very file checked, and needs neither a second open nor a second look.
    auto file = std::make_shared<OpenFile>();
    ResolvedRequest found = ResolveRequestTarget(root, req.target, &file->fd);
    if (!Servable(found.verdict, res)) return;
    SetCommonHeaders(res);
    FileStamp checked;
    checked.device = found.device;
    checked.inode = found.inode;
    checked.size = found.size;
    checked.modified = found.modified;
    checked.changed = found.changed;
    file->size = static_cast<size_t>(found.size);
    file->stamp = checked;
    // The bytes of the very file checked just now, when they were read before and it has not
    // changed since.
    std::shared_ptr<const std::string> kept;
    if (SentFromMemory(static_cast<size_t>(found.size), req)) kept = memory.keptFiles.Find(found.file, checked);
    if (kept) {
        file.reset();
    } else if (file->fd < 0) {
        // Found by the full road: the name was checked a moment ago, but a link may have taken its
        // place since. The file opened is checked once more, by what was really opened.
        file = OpenSendFile(found, root);
    }
    const bool known =
        kept ? memory.plainPages.Known(found.file, checked) : file && memory.plainPages.Known(found.file, file->stamp);
    if (!known) {
        const struct timespec asked = FileClockNow();
        bool secured = false;
        if (RunLocalScriptPage(found.file, req, res, port, &secured)) return;
        // A protected page is asked about again for every visitor: only open pages are kept.
        if ((file || kept) && !secured) memory.plainPages.Note(found.file, asked);
    }
    if (!file && !kept) {
        SendRefusal(res, 403);
        return;
    }
    size_t size = kept ? kept->size() : file->size;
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
    // A page's charset is read from its first bytes; other files' types come from their names.
    std::string head(
        kept || std::string_view(ContentTypeFor(found.file)) != "text/html" ? 0 : std::min(size, kPageHeadBytes), '\0');
    if (!head.empty()) head.resize(file->Read(0, head.data(), head.size()));
    const std::string type =
        FileContentType(found.file, kept ? std::string_view(*kept).substr(0, kPageHeadBytes) : head);
    if (kept) {
        res.body = *kept;
        res.set_header("Content-Type", type);
        return;
    }
    if (SentFromMemory(size, req)) {
        std::string body(size, '\0');
        body.resize(file->Read(0, body.data(), size));
        memory.keptFiles.Keep(found.file, file->stamp, opened, body);
        // What set_content does, without copying the page.
        res.body = std::move(body);
        res.set_header("Content-Type", type);
        return;
    }
    res.set_content_provider(size, type, [file](size_t offset, size_t length, httplib::DataSink& sink) {
        // From the file to the socket without passing through this program.
        if (BoundedStream* stream = BoundedStream::Current()) {
            size_t sent = stream->SendFile(file->fd, offset, length);
            static const char counted = 0;
            return sent > 0 && sink.write(&counted, sent);
        }
        std::string chunk(std::min<size_t>(length, 64 * 1024), '\0');
        size_t got = file->Read(offset, chunk.data(), chunk.size());
        if (got == 0) return false;
        return sink.write(chunk.data(), got);
    });
}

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
    m_server = std::make_unique<BoundedServer>(threads, m_requestTimeLimit, std::chrono::seconds(kKeepAliveSeconds));
    m_fileMemory = std::make_unique<FileMemory>();
    Install();
    if (!m_server->bind_to_port("127.0.0.1", port))
        return PortIsTaken(port) ? StartResult::PortInUse : StartResult::CannotListen;
    static_cast<BoundedServer&>(*m_server).WidenListenQueue();
    return StartResult::Listening;
}

void LocalWebServer::Install()
{
    httplib::Server& server = *m_server;
    server.set_keep_alive_max_count(1000);
    server.set_keep_alive_timeout(kKeepAliveSeconds);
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
    auto postPage = [&root, port](const httplib::Request& req, httplib::Response& res) {
        ResolvedRequest found = ResolveRequestTarget(root, req.target);
        if (!Servable(found.verdict, res)) return;
        SetCommonHeaders(res);
        if (RunLocalScriptPage(found.file, req, res, port)) return;
        SendError(res, 405);
        res.set_header("Allow", "GET, HEAD");
    };
    server.Post(".*", postPage);
    // The body is read here, as it came: the library would refuse a url-encoded one over 8 KB by
    // itself (and keep a multipart one only as parts), while the runtime takes either up to its
    // own limit, the one the library enforces (413).
    server.Post(".*",
                [postPage](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& content) {
                    if (const int refused = ReadWholeBody(const_cast<httplib::Request&>(req), res, content)) {
                        SendError(res, refused);
                        return;
                    }
                    postPage(req, res);
                });
    server.Get(".*", [&root, port, memory = m_fileMemory.get()](const httplib::Request& req, httplib::Response& res) {
        if (req.target == kIdentityTarget) {
            SetCommonHeaders(res);
            res.set_content(std::string(kIdentityFirstLine) + "\n" + root + "\n", "text/plain");
            return;
        }
        ServeFile(root, port, *memory, req, res);
    });
}

bool LocalWebServer::Run()
{
    if (!m_server) return false;
    m_inRun = true;
    const bool served = m_stopAsked || m_server->listen_after_bind();
    m_inRun = false;
    return served;
}

void LocalWebServer::Stop()
{
    m_stopAsked = true;
    if (!m_server) return;
    // The library ignores a stop while it is not listening yet. A stop that comes as Run begins
    // (a SIGTERM right after the port was bound) waits until the listening has begun, or until
    // Run has seen the request and returned; otherwise the server would serve on for good.
    while (m_inRun && !m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    static_cast<BoundedServer&>(*m_server).StopServing();
}
