// tradewyn-server [--root DIR] [--port N]
// Serves the webs below DIR (default: the working folder) on 127.0.0.1:N (default 7011, or TRADEWYN_SERVER_PORT) until
// it receives SIGTERM, SIGINT or SIGHUP, and then ends as soon as the requests in hand are answered (exit status 0);
// when they are not done within kMostDrainTime it ends anyway, with status 3.

#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/CString.h"
#include "platform/core/StringTable.h"
#include "platform/localserver/ServerPort.h"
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

// Less than the desktop program waits for the server to end before it kills it.
constexpr std::chrono::milliseconds kMostDrainTime{1500};
// The exit status when the drain time ran out: whoever stopped the server can tell that something
// held it (and was cut off) from an end that came as soon as it could.
constexpr int kDrainCutOffStatus = 3;

int Usage()
{
    std::fprintf(stderr, "%s\n", LoadResString(61854));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string root = ".";
    int port = LocalServerPort();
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

    auto owned = std::make_unique<LocalWebServer>();
    LocalWebServer& server = *owned;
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

    // A stop request ends the listening at once: Run returns, and the server is taken down below.
    std::thread watcher([&server, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        server.Stop();
    });
    message.Format(LoadResString(61855), server.Root().c_str(), port);
    std::printf("%s\n", message.c_str());
    std::fflush(stdout);

    if (!server.Run()) {
        message.Format(LoadResString(61852), port);
        std::fprintf(stderr, "%s\n", message.c_str());
        _exit(1);
    }
    watcher.join();
    // Taking the server down lets each worker finish the request it is serving (a script may be
    // writing a table) and closes the connections that wait between requests, which hold no
    // worker; it ends as soon as that is done. A client that stops reading could hold its worker
    // until its write times out, so the end comes after kMostDrainTime whatever is left.
    std::thread([] {
        std::this_thread::sleep_for(kMostDrainTime);
        std::fflush(nullptr);
        _exit(kDrainCutOffStatus);
    }).detach();
    owned.reset();
    std::fflush(nullptr);
    _exit(0);
}
