#pragma once
// Real servers on 127.0.0.1, started and stopped by a test: FTP (python3-pyftpdlib) and SFTP
// (python3-paramiko).

#include <sys/types.h>

#include <string>
#include <vector>

// Ways an FTP host can misbehave.
struct FtpServerQuirks
{
    bool refuseRenameOver = false;     // no rename onto an existing file
    bool refuseRenameFromPart = false; // no rename of an uploaded temporary copy at all
    int truncateTo = -1;               // keeps only so many bytes of an upload, yet says "done"
    bool refuseSize = false;           // does not know the SIZE command
    bool countInReply = false;         // ends an upload saying how many bytes the file has
};

class CFtpTestServer
{
public:
    CFtpTestServer() = default;
    ~CFtpTestServer() { Stop(); }
    CFtpTestServer(const CFtpTestServer&) = delete;
    CFtpTestServer& operator=(const CFtpTestServer&) = delete;

    using Quirks = FtpServerQuirks;
    // Serves `root` to user/password; port 0 picks a free port. False when it did not come up.
    bool Start(const std::string& root, const std::string& user, const std::string& password, int port = 0,
               const Quirks& quirks = {});
    // An SFTP server; its host key is written as a known_hosts line to `knownHosts`.
    bool StartSftp(const std::string& root, const std::string& user, const std::string& password,
                   const std::string& knownHosts);
    // Kills the server at once (a transfer in flight is cut off).
    void Stop();
    int Port() const { return m_port; }
    // What the server logged so far: one line per command it carried out.
    std::string LogText() const;
    // Every command the FTP server received so far, one a line: "<seconds since 1970> <client
    // port> <command line>" (the password masked).
    std::string CommandLog() const;

    // A loopback port on which nothing listens.
    static int ClosedPort();

private:
    bool Spawn(std::vector<std::string> args, const std::string& root);

    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_log;
    std::string m_commands;
};
