/*
 * Runs a server program as a detached process and finds out who answers on its port. Starting
 * yields just a process id; WaitForLocalServer then repeats ProbeLocalServer until the wanted
 * server answers, its process has ended or the time is up. ProbeLocalServer sends one HTTP request
 * over loopback and leaves the judgement to ReadIdentityAnswer, whose result
 * LocalServerProblemText turns into words for the user. Waits count against an absolute
 * steady-clock deadline, so steps that follow each other share one time budget. No state is kept
 * between calls: the caller holds the process id and hands it to StopLocalServerProcess.
 */
#include "app/LocalServerProcess.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/StringTable.h"
#include "platform/localserver/ServerIdentity.h"

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsUntil(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped at 0 because poll takes a negative timeout as "wait without end".
    return left > 0 ? static_cast<int>(left) : 0;
}

// 1 when the socket is ready for `events`, 0 on timeout, -1 on an error.
int WaitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        int n = poll(&p, 1, MillisecondsUntil(deadline));
        // A signal may interrupt poll; the next round works out the time left anew, so
        // interruptions do not lengthen the wait.
        if (n < 0 && errno == EINTR) continue;
        // poll reports errors and hang-ups even when not asked for. A hang-up counts as ready for
        // reading, since recv then delivers what is left or the end of the stream; for writing it
        // is an error.
        if (n > 0 && !(p.revents & events)) return (p.revents & POLLHUP) && (events & POLLIN) ? 1 : -1;
        return n;
    }
}

// The real path of a folder without a trailing "/", as the server reports the folder it serves.
std::string CanonicalFolder(const CString& folder)
{
    std::string path = FsPath(RemoveTrailingSlash(folder));
    char real[PATH_MAX];
    // When realpath fails, for example because the folder does not exist, the path stays as it was
    // given.
    if (realpath(path.c_str(), real)) path = real;
    // The size test keeps the root folder "/" from becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Waits until the process has ended (and reaps it, when it is our child), at most until
// `deadline`. The process's descriptor, when there is one, wakes the wait the moment it ends.
bool WaitUntilEnded(pid_t pid, int pidFd, Clock::time_point deadline)
{
    for (;;) {
        // Asked before the time is checked, so a process that has already ended gives true even
        // when the deadline has passed.
        if (!IsProcessRunning(pid)) return true;
        const int left = MillisecondsUntil(deadline);
        if (left <= 0) return false;
        if (pidFd >= 0) {
            pollfd p{pidFd, POLLIN, 0};
            // The result of poll is not needed: on an event, a timeout or an interruption the loop
            // asks again whether the process runs.
            poll(&p, 1, left);
        } else {
            // Without a descriptor nothing wakes the wait, so the process is looked at every 10 ms
            // or so.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 10)));
        }
    }
}

} // namespace

CString LocalServerProgram(const CString& installFolder)
{
    return JoinPath(installFolder, "server/tradewyn-server");
}

CString LocalServerFolder(const CString& installFolder)
{
    return JoinPath(installFolder, "server/");
}

pid_t StartLocalServerProcess(const CString& installFolder, int port)
{
    CString program = LocalServerProgram(installFolder);
    CString resolved;
    // A program that cannot be found ends here, before any process is created.
    if (!ResolvePath(program, resolved)) return -1;
    CString portText;
    portText.Format("%d", port);
    // It runs in its own folder but serves the webs of the whole installation folder.
    return StartDetachedProcess(resolved, {"--root", RemoveTrailingSlash(installFolder), "--port", portText},
                                LocalServerFolder(installFolder));
}

bool StopLocalServerProcess(pid_t pid, int waitMs)
{
    if (!IsProcessRunning(pid)) return true;
    // Taken before the signal: the descriptor stays this process's even once its id is free.
    const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    ::kill(pid, SIGTERM);
    // When pidfd_open failed, pidFd is negative and WaitUntilEnded falls back to short sleeps.
    bool ended = WaitUntilEnded(pid, pidFd, Clock::now() + std::chrono::milliseconds(waitMs));
    if (!ended) {
        ::kill(pid, SIGKILL);
        // SIGKILL cannot be caught, but the kernel still needs a moment to end the process. With a
        // waitMs of 2000 the whole call can thus take about 3 seconds.
        ended = WaitUntilEnded(pid, pidFd, Clock::now() + std::chrono::seconds(1));
    }
    if (pidFd >= 0) close(pidFd);
    return ended;
}

LocalServerProbe ProbeLocalServer(int port, const CString& installFolder, int timeoutMs)
{
    LocalServerProbe probe;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Non-blocking, so that connecting, sending and receiving are all bounded by the deadline
    // through WaitFor.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return probe;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // A non-blocking connect normally reports EINPROGRESS; once the socket is writable,
        // SO_ERROR holds the real outcome and replaces `error`. On a timeout `error` is still
        // EINPROGRESS, which makes the answer OtherProgram, while ECONNREFUSED, at once or later,
        // makes it Nobody.
        int error = errno;
        socklen_t length = sizeof error;
        if (error != EINPROGRESS || WaitFor(fd, POLLOUT, deadline) <= 0 ||
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            close(fd);
            // Refused: nobody listens. Anything slower is a listener that does not answer.
            probe.answer = error == ECONNREFUSED ? LocalServerAnswer::Nobody : LocalServerAnswer::OtherProgram;
            return probe;
        }
    }
    // "Connection: close" asks the server to end the stream after its reply, which is what ends
    // the reading loop below before the deadline.
    const std::string request = "GET " + std::string(kIdentityTarget) +
                                " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nConnection: close\r\n\r\n";
    size_t sent = 0;
    // send may take just a part of the request, so the rest is offered again from `sent` on.
    while (sent < request.size()) {
        if (WaitFor(fd, POLLOUT, deadline) <= 0) break;
        ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    std::string answer;
    // Nothing is read unless the whole request went out; the empty answer is then judged as
    // another program's. The size is tested before each read of up to 4096 bytes, so an endless
    // reply stops at 16383 + 4096 = 20479 bytes at most.
    while (sent == request.size() && answer.size() < 16 * 1024 && WaitFor(fd, POLLIN, deadline) > 0) {
        char chunk[4096];
        ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        // Nothing was lost here; the loop condition waits again and still keeps to the deadline.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        answer.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    return ReadIdentityAnswer(answer, installFolder);
}

LocalServerProbe ReadIdentityAnswer(std::string_view answer, const CString& installFolder)
{
    LocalServerProbe probe;
    // Each early return below leaves this answer standing, so a reply has to pass all the checks
    // to count as a server of ours.
    probe.answer = LocalServerAnswer::OtherProgram;
    size_t body = answer.find("\r\n\r\n");
    // The 13 characters include the blank after 200, so a longer number does not match. A reply
    // without the blank line that ends its head is refused as well.
    if (answer.substr(0, 13) != "HTTP/1.1 200 " || body == std::string_view::npos) return probe;
    std::string_view text = answer.substr(body + 4);
    const std::string first = std::string(kIdentityFirstLine) + "\n";
    if (text.substr(0, first.size()) != first) return probe;
    size_t end = text.find('\n', first.size());
    // The folder line must be complete: a reply cut off in the middle of the path must not be
    // compared as if it were a shorter folder.
    if (end == std::string_view::npos) return probe;
    const std::string served(text.substr(first.size(), end - first.size()));
    // Compared as real paths, so an installation folder reached through a link still matches what
    // the server reports.
    if (served == CanonicalFolder(installFolder)) {
        probe.answer = LocalServerAnswer::Ours;
    } else {
        probe.answer = LocalServerAnswer::OtherFolder;
        probe.servedFolder = PathFromFs(served);
    }
    return probe;
}

LocalServerProbe WaitForLocalServer(int port, const CString& installFolder, pid_t pid, int waitMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        // Whether the process still runs is asked before the port: a server that has ended has
        // left the port to whoever holds it now.
        const bool running = IsProcessRunning(pid);
        // One probe gets between 100 and 1000 ms: 1000 with 5000 left, 400 with 400 left, 100 with
        // 20 left. The port is therefore asked at least once even for a waitMs of 0, and the last
        // probe may run slightly past the deadline.
        LocalServerProbe probe =
            ProbeLocalServer(port, installFolder, std::max(100, std::min(1000, MillisecondsUntil(deadline))));
        if (probe.answer == LocalServerAnswer::Ours || !running || Clock::now() >= deadline) return probe;
        // A refused connection fails at once; the pause keeps the loop from spinning while the
        // server starts.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

CString LocalServerProblemText(const LocalServerProbe& probe, int port)
{
    CString problem;
    CString advice;
    switch (probe.answer) {
    // An empty text means that there is no problem to tell.
    case LocalServerAnswer::Ours: return CString();
    case LocalServerAnswer::Nobody:
        problem.Format(LoadResString(61864), port);
        advice = LoadResString(61865);
        break;
    case LocalServerAnswer::OtherFolder:
        problem.Format(LoadResString(61866), port, probe.servedFolder.c_str());
        advice = LoadResString(61867);
        break;
    case LocalServerAnswer::OtherProgram:
        problem.Format(LoadResString(61868), port);
        advice.Format(LoadResString(61869), port);
        break;
    }
    return problem + "\n\n" + advice;
}
