#pragma once
// The local web server that previews the webs of the installation folder on 127.0.0.1.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace httplib {
class Server;
}
struct FileMemory;

class LocalWebServer
{
public:
    enum class StartResult { Listening, BadRoot, PortInUse, CannotListen };

    LocalWebServer();
    ~LocalWebServer();
    LocalWebServer(const LocalWebServer&) = delete;
    LocalWebServer& operator=(const LocalWebServer&) = delete;

    // How long a connection may take to send a whole request head (10 s unless set before Bind).
    void SetRequestTimeLimit(std::chrono::milliseconds limit) { m_requestTimeLimit = limit; }
    // Binds 127.0.0.1:port over the folder `root`. Nothing is served before Run.
    StartResult Bind(const std::string& root, int port);
    // Serves until Stop (from another thread or a signal watcher). A Stop that comes before Run,
    // or while Run begins, ends it too.
    bool Run(); // false when listening broke down
    void Stop();

    const std::string& Root() const { return m_root; }

private:
    void Install();

    // Before the server, whose workers use them until the server is gone.
    std::string m_root;
    int m_port = 0;
    std::unique_ptr<FileMemory> m_fileMemory;
    std::unique_ptr<httplib::Server> m_server;
    std::chrono::milliseconds m_requestTimeLimit{10000};
    std::atomic<bool> m_stopAsked{false};
    std::atomic<bool> m_inRun{false};
};
