/*
 * Runs a Python FTP or SFTP server as a child process and waits until it can be reached. Start and
 * StartSftp build the arguments; Spawn launches the child and polls a port file for the port it
 * got; Stop kills and reaps it. m_pid is above zero while a child is held and -1 otherwise. The
 * port, log and command files are named by adding to the root's path, so a root ending in "/"
 * would put them inside the served folder.
 */
#include "tests/publish/FtpTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

extern char** environ;

bool CFtpTestServer::Start(const std::string& root, const std::string& user, const std::string& password, int port,
                           const Quirks& quirks)
{
    std::vector<std::string> args = {FixturePath("publish/ftpserver.py").str(),
                                     "--root",
                                     root,
                                     "--user",
                                     user,
                                     "--password",
                                     password,
                                     "--port",
                                     std::to_string(port)};
    if (quirks.refuseRenameOver) args.push_back("--no-rename-over");
    if (quirks.refuseRenameFromPart) args.push_back("--no-rename-from-part");
    if (quirks.refuseSize) args.push_back("--no-size");
    if (quirks.countInReply) args.push_back("--count-in-reply");
    // The old command log is removed first, so CommandLog tells of this run alone.
    m_commands = root + ".commands";
    ::unlink(m_commands.c_str());
    args.push_back("--command-log");
    args.push_back(m_commands);
    // Zero is a real limit that keeps nothing of an upload; a negative number means no limit.
    if (quirks.truncateTo >= 0) {
        args.push_back("--truncate");
        args.push_back(std::to_string(quirks.truncateTo));
    }
    return Spawn(args, root);
}

bool CFtpTestServer::StartSftp(const std::string& root, const std::string& user, const std::string& password,
                               const std::string& knownHosts)
{
    return Spawn({FixturePath("publish/sftpserver.py").str(), "--root", root, "--user", user, "--password", password,
                  "--known-hosts", knownHosts},
                 root);
}

bool CFtpTestServer::Spawn(std::vector<std::string> args, const std::string& root)
{
    // The object holds one child at a time: a second start without this would overwrite m_pid and
    // leave the first server running.
    Stop();
    // A port file left by an earlier server on the same root would end the wait below at once,
    // with the wrong port.
    const std::string portFile = root + ".port";
    ::unlink(portFile.c_str());
    args.insert(args.begin(), "/usr/bin/python3");
    args.push_back("--port-file");
    args.push_back(portFile);
    // The pointers lead into the strings of args, so args must be complete before this and
    // unchanged until the spawn has returned.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The server's own log goes beside its folder, out of the test's output.
    const std::string logFile = m_log = root + ".log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opened for appending, so a restart on the same root adds to the log and LogText returns the
    // text of both runs.
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Must follow the open: descriptor 2 becomes a copy of 1, which by then is the log file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int spawned = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        m_pid = -1;
        return false;
    }
    // Wait until it listens (it writes its port then), at most ten seconds.
    for (int i = 0; i < 200; ++i) {
        // Opened anew each round, because the file does not exist until the server writes it. An
        // empty file fails the read and the wait goes on.
        std::ifstream in(portFile);
        if (in >> m_port && m_port > 0) return true;
        int status = 0;
        // A child that ended early is reaped here, and m_pid is cleared so that Stop does not
        // signal a process number that is no longer ours.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Stop();
    return false;
}

std::string CFtpTestServer::LogText() const
{
    std::ifstream in(m_log);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string CFtpTestServer::CommandLog() const
{
    std::ifstream in(m_commands);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// May be called again or without a server; it then does nothing. The blocking wait after the kill
// keeps a dead child from staying behind as a zombie.
void CFtpTestServer::Stop()
{
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}

int CFtpTestServer::ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one, which getsockname then reads back. If either call
    // fails the result is 0.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd); // bound but never listening: connections to it are refused
    return port;
}
