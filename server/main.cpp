// tradewyn-server [--root DIR] [--port N]
// Serves the webs below DIR (default: the working folder) on 127.0.0.1:N (default 7011) until it
// receives SIGTERM or SIGINT.

#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <chrono>
#include <thread>

#include "platform/core/CString.h"
#include "platform/core/StringTable.h"
#include "server/LocalWebServer.h"

namespace {

bool ParsePort(const char* text, int& port)
{
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < 1 || value > 65535) return false;
    port = static_cast<int>(value);
    return true;
}

int Usage()
{
    std::fprintf(stderr, "%s\n", LoadResString(61854));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string root = ".";
    int port = 7011;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--root") && i + 1 < argc)
            root = argv[++i];
        else if (!std::strcmp(argv[i], "--port") && i + 1 < argc) {
            if (!ParsePort(argv[++i], port)) return Usage();
        } else
            return Usage();
    }

    // Signals are taken by one watcher thread, so that stopping happens outside a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    // Each request of a page up to 1 MB reads it into memory; the memory is kept for the next
    // request instead of being given back to the system and taken again every time, which under
    // many connections costs more than the copying itself.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);

    LocalWebServer server;
    CString message;
    switch (server.Bind(root, port)) {
    case LocalWebServer::StartResult::Listening: break;
    case LocalWebServer::StartResult::BadRoot:
        message.Format(LoadResString(61853), root.c_str());
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    case LocalWebServer::StartResult::PortInUse:
        message.Format(LoadResString(61851), port);
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    case LocalWebServer::StartResult::CannotListen:
        message.Format(LoadResString(61852), port);
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }

    std::thread watcher([&server, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        server.Stop();
        // Connections kept alive hold their threads until a read times out; a file server has
        // nothing to save, so it does not wait that long.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::fflush(nullptr);
        _exit(0);
    });
    message.Format(LoadResString(61855), server.Root().c_str(), port);
    std::printf("%s\n", message.c_str());
    std::fflush(stdout);

    if (!server.Run()) {
        message.Format(LoadResString(61852), port);
        std::fprintf(stderr, "%s\n", message.c_str());
        _exit(1);
    }
    // Run returned after a stop request; the watcher ends the process.
    watcher.join();
    return 0;
}
