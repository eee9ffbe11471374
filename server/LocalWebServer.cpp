#include "server/LocalWebServer.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "platform/core/StringTable.h"
#include "server/RequestPath.h"

namespace {

// Requests are small: a page address and a browser's headers. The header and address limits are
// the library's own (8 KB each); bodies are never wanted.
constexpr size_t kMaxBody = 64 * 1024;
// Files up to this size are sent from memory, larger ones streamed in pieces.
constexpr size_t kWholeFileLimit = 1024 * 1024;

const char* ReasonFor(int status)
{
    switch (status)
    {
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
    res.set_content("<html><head><title>" + reason + "</title></head><body><h1>" + std::to_string(status) + " " + reason +
                        "</h1></body></html>\n",
                    "text/html");
}

// Whether another socket already holds the address (EADDRINUSE), which deserves its own message.
bool PortIsTaken(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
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

} // namespace

LocalWebServer::LocalWebServer() = default;
LocalWebServer::~LocalWebServer() = default;

LocalWebServer::StartResult LocalWebServer::Bind(const std::string& root, int port)
{
    char real[PATH_MAX];
    if (!realpath(root.c_str(), real))
        return StartResult::BadRoot;
    m_root = real;
    if (m_root.size() > 1 && m_root.back() == '/')
        m_root.pop_back();
    m_port = port;
    m_scriptNotice = std::string("<html><head><title>Server script page</title></head><body><p>") + LoadResString(61850) +
                     "</p></body></html>\n";

    if (PortIsTaken(port))
        return StartResult::PortInUse;
    m_server = std::make_unique<httplib::Server>();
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

    std::vector<std::string> machineNames = MachineHostNames();
    int port = m_port;
    server.set_pre_routing_handler([machineNames, port](const httplib::Request& req, httplib::Response& res) {
        // A page of some other site whose name was rebound to 127.0.0.1 sends its own name.
        if (!IsLocalHostHeader(req.get_header_value("Host"), port, machineNames))
        {
            SendError(res, 421);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.method != "GET" && req.method != "HEAD")
        {
            SendError(res, 405);
            res.set_header("Allow", "GET, HEAD");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    const std::string& root = m_root;
    const std::string& notice = m_scriptNotice;
    server.Get(".*", [&root, &notice](const httplib::Request& req, httplib::Response& res) {
        ResolvedRequest found = ResolveRequestTarget(root, req.target);
        switch (found.verdict)
        {
        case PathVerdict::BadRequest: SendError(res, 400); return;
        case PathVerdict::Forbidden: SendError(res, 403); return;
        case PathVerdict::NotFound: SendError(res, 404); return;
        case PathVerdict::Serve: break;
        }
        SetCommonHeaders(res);
        if (found.script)
        {
            res.set_content(notice, "text/html");
            return;
        }
        std::ifstream in(found.file, std::ios::binary | std::ios::ate);
        if (!in)
        {
            SendError(res, 403);
            return;
        }
        size_t size = static_cast<size_t>(in.tellg());
        const char* type = ContentTypeFor(found.file);
        if (size <= kWholeFileLimit)
        {
            std::string body(size, '\0');
            in.seekg(0);
            in.read(body.data(), static_cast<std::streamsize>(size));
            body.resize(static_cast<size_t>(in.gcount()));
            res.set_content(std::move(body), type);
            return;
        }
        std::string path = found.file;
        res.set_content_provider(size, type, [path](size_t offset, size_t length, httplib::DataSink& sink) {
            std::ifstream file(path, std::ios::binary);
            file.seekg(static_cast<std::streamoff>(offset));
            std::string chunk(std::min<size_t>(length, 64 * 1024), '\0');
            file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            if (file.gcount() <= 0)
                return false;
            return sink.write(chunk.data(), static_cast<size_t>(file.gcount()));
        });
    });
}

bool LocalWebServer::Run()
{
    return m_server && m_server->listen_after_bind();
}

void LocalWebServer::Stop()
{
    if (m_server)
        m_server->stop();
}
