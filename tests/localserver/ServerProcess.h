#pragma once
// Runs the built tradewyn-server on a free loopback port for the length of a test, and talks
// plain HTTP to it over a socket (so that targets and Host headers go out exactly as written).

#include <sys/types.h>

#include <chrono>
#include <string>

#include "tests/support/FreePort.h"

struct RawResponse
{
    int status = 0;   // 0 when the connection closed without a status line
    std::string head; // status line and headers
    std::string body;
    std::string Header(const std::string& name) const; // value of a header, any case; "" if absent
};

// How long a test waits for a script page's answer: longer than a request may run (a submit may
// wait its turn for the table most of that time, a logon derives its key), with room for a
// sanitized build on a busy machine.
constexpr int kScriptAnswerWait = 60;

// Sends `request` (a complete request text) to 127.0.0.1:port and reads until the server closes.
// A read that waits longer than `waitSeconds` ends the answer.
RawResponse SendRaw(int port, const std::string& request, int waitSeconds = 5);
// The same from another loopback address (127.x.y.z), as a visitor elsewhere would come.
RawResponse SendRawFrom(const std::string& fromAddress, int port, const std::string& request, int waitSeconds = 5);
// A GET with "Connection: close"; `host` empty means no Host header at all.
RawResponse Get(int port, const std::string& target, const std::string& host);

// A connection to 127.0.0.1:port whose reads wait at most `waitSeconds`; -1 when none is made.
int ConnectLoopback(int port, int waitSeconds = 5, const std::string& fromAddress = std::string());

class ServerProcess
{
public:
    ~ServerProcess() { Stop(); }
    // Starts the server over `root` on `port`; true once it answers on the port. With
    // `rootAsWorkingFolder` the server runs in `root` and is not told its root.
    bool Start(const std::string& root, int port, bool rootAsWorkingFolder = false);
    // SIGTERM, then waits; returns the exit status (-1 when it had to be killed). `took`, when
    // given, gets the time from the signal to the server's end.
    int Stop(std::chrono::milliseconds* took = nullptr);
    pid_t Pid() const { return m_pid; }
    // Runs the server to its end (for starts that must fail); returns exit status and stderr.
    static int RunToExit(const std::string& args, std::string& errors);

private:
    pid_t m_pid = -1;
};
