// The desktop program's check that the server answering on the preview port is its own: our
// server over this installation folder, not another user's server or some other program.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/LocalServerProcess.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "tests/localserver/ServerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

class LocalServerProbeTest : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        m_install = TempDir() + "install/";
        WriteTempFile("install/styles/preview_ember.html", "<html>mine</html>");
        // The installation folder holds the server program, as the shipped one does.
        CreateFolder(m_install + "server");
        std::filesystem::copy_file(BuiltProgram("tradewyn-server").c_str(),
                                   FsPath(m_install + "server/tradewyn-server"));
        m_port = FindFreePort();
    }

    void TearDown() override
    {
        if (m_pid > 0) StopProcess(m_pid);
        TwTest::TearDown();
    }

    CString m_install;
    int m_port = 0;
    pid_t m_pid = -1;
};

TEST_F(LocalServerProbeTest, OurServerJustStartedIsWaitedForAndKnown)
{
    m_pid = StartLocalServerProcess(m_install, m_port);
    ASSERT_GT(m_pid, 0);
    LocalServerProbe probe = WaitForLocalServer(m_port, m_install, m_pid, 5000);
    EXPECT_EQ(LocalServerAnswer::Ours, probe.answer);
    EXPECT_TRUE(LocalServerProblemText(probe, m_port).IsEmpty());
    // The same folder named another way is the same folder.
    const CString linked = TempDir() + "linked";
    ASSERT_EQ(0, symlink(FsPath(RemoveTrailingSlash(m_install)).c_str(), FsPath(linked).c_str()));
    EXPECT_EQ(LocalServerAnswer::Ours, ProbeLocalServer(m_port, linked + "/", 1000).answer);
}

// A second user of the machine: the first user's server holds the port, ours cannot take it and
// ends; the previews must not show the first user's files.
TEST_F(LocalServerProbeTest, AnotherUsersServerOnThePortIsNamed)
{
    WriteTempFile("other/styles/preview_ember.html", "<html>theirs</html>");
    const std::string other = std::string(TempDir().c_str()) + "other";
    ServerProcess theirs;
    ASSERT_TRUE(theirs.Start(other, m_port));
    m_pid = StartLocalServerProcess(m_install, m_port);
    ASSERT_GT(m_pid, 0);
    LocalServerProbe probe = WaitForLocalServer(m_port, m_install, m_pid, 5000);
    EXPECT_FALSE(IsProcessRunning(m_pid)) << "our server found the port taken and ended";
    EXPECT_EQ(LocalServerAnswer::OtherFolder, probe.answer);
    char real[PATH_MAX];
    ASSERT_TRUE(realpath(other.c_str(), real));
    EXPECT_EQ(CString(real), probe.servedFolder);
    const CString text = LocalServerProblemText(probe, m_port);
    EXPECT_GE(text.Find(std::to_string(m_port).c_str()), 0) << text;
    EXPECT_GE(text.Find(real), 0) << text;
    EXPECT_GE(text.Find("another user"), 0) << text;
    EXPECT_GE(text.Find("exit Tradewyn"), 0) << text;
    EXPECT_EQ(0, theirs.Stop());
}

TEST_F(LocalServerProbeTest, OtherProgramsAndAnEmptyPortAreTold)
{
    // Nothing on the port, and no server process of ours.
    LocalServerProbe none = WaitForLocalServer(m_port, m_install, -1, 3000);
    EXPECT_EQ(LocalServerAnswer::Nobody, none.answer);
    EXPECT_GE(LocalServerProblemText(none, m_port).Find(std::to_string(m_port).c_str()), 0);

    // A web server of some other program, which answers every address.
    httplib::Server web;
    web.Get(".*", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("tradewyn-server\n/somewhere\n", "text/html");
        res.status = 404;
    });
    ASSERT_TRUE(web.bind_to_port("127.0.0.1", m_port));
    std::thread serving([&] { web.listen_after_bind(); });
    m_pid = StartLocalServerProcess(m_install, m_port);
    LocalServerProbe probe = WaitForLocalServer(m_port, m_install, m_pid, 5000);
    web.stop();
    serving.join();
    EXPECT_EQ(LocalServerAnswer::OtherProgram, probe.answer);
    const CString text = LocalServerProblemText(probe, m_port);
    EXPECT_GE(text.Find(std::to_string(m_port).c_str()), 0) << text;
    EXPECT_GE(text.Find("another program"), 0) << text;

    // A program that takes the connection and never answers: the wait is bounded.
    int holder = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(holder, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    ASSERT_EQ(0, listen(holder, 4));
    socklen_t length = sizeof addr;
    getsockname(holder, reinterpret_cast<sockaddr*>(&addr), &length);
    EXPECT_EQ(LocalServerAnswer::OtherProgram, WaitForLocalServer(ntohs(addr.sin_port), m_install, -1, 800).answer);
    close(holder);
}

// Only the whole identity answer of our server over this very folder counts as ours.
TEST_F(LocalServerProbeTest, IdentityAnswersAreReadStrictly)
{
    char real[PATH_MAX];
    ASSERT_TRUE(realpath(FsPath(m_install).c_str(), real));
    const std::string mine = real;
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n";
    struct Case
    {
        std::string answer;
        LocalServerAnswer expected;
        const char* servedFolder;
    } cases[] = {
        {head + "tradewyn-server\n" + mine + "\n", LocalServerAnswer::Ours, ""},
        {head + "tradewyn-server\n/home/other/.local/share/tradewyn\n", LocalServerAnswer::OtherFolder,
         "/home/other/.local/share/tradewyn"},
        {head + "tradewyn-server\n" + mine + "/\n", LocalServerAnswer::OtherFolder, ""},
        {head + "tradewyn-server\n" + mine, LocalServerAnswer::OtherProgram, ""}, // cut short
        {"HTTP/1.1 404 Not Found\r\n\r\ntradewyn-server\n" + mine + "\n", LocalServerAnswer::OtherProgram, ""},
        {"HTTP/1.0 200 OK\r\n\r\ntradewyn-server\n" + mine + "\n", LocalServerAnswer::OtherProgram, ""},
        {head + "<html>It works!</html>", LocalServerAnswer::OtherProgram, ""},
        {head + "tradewyn-serverX\n" + mine + "\n", LocalServerAnswer::OtherProgram, ""},
        {"", LocalServerAnswer::OtherProgram, ""},
        {"HTTP/1.1 200 ", LocalServerAnswer::OtherProgram, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        LocalServerProbe probe = ReadIdentityAnswer(c.answer, m_install);
        EXPECT_EQ(c.expected, probe.answer);
        if (*c.servedFolder) {
            EXPECT_EQ(CString(c.servedFolder), probe.servedFolder);
        }
    }
}

// The program's exit waits for its server: for as long as the server takes to end, no longer.
class LocalServerProcessStop : public LocalServerProbeTest
{
};

TEST_F(LocalServerProcessStop, ReturnsAsSoonAsTheServerHasEnded)
{
    m_pid = StartLocalServerProcess(m_install, m_port);
    ASSERT_GT(m_pid, 0);
    ASSERT_EQ(LocalServerAnswer::Ours, WaitForLocalServer(m_port, m_install, m_pid, 5000).answer);
    EXPECT_TRUE(StopLocalServerProcess(m_pid));
    EXPECT_FALSE(IsProcessRunning(m_pid));
    EXPECT_EQ(LocalServerAnswer::Nobody, ProbeLocalServer(m_port, m_install, 1000).answer);
    if (!IsProcessRunning(m_pid)) m_pid = -1;
}

TEST_F(LocalServerProcessStop, OneThatDoesNotEndIsKilledAfterTheWait)
{
    // A server that notes each SIGTERM and goes on: it is asked first, then killed. (A trapped
    // signal ends the shell's wait at once, so the note is written as the signal comes.)
    const CString server = WriteTempFile("install/server/tradewyn-server",
                                         "#!/bin/sh\ntrap 'echo term >> \"$0.asked\"' TERM\n: > \"$0.ready\"\n"
                                         "while :; do sleep 1 >/dev/null 2>&1 & wait $!; done\n");
    ASSERT_EQ(0, ::chmod(FsPath(server).c_str(), 0755));
    m_pid = StartLocalServerProcess(m_install, m_port);
    ASSERT_GT(m_pid, 0);
    // Until the shell has set its trap, a SIGTERM would end it at once.
    while (!FileExists(server + ".ready") && IsProcessRunning(m_pid))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(IsProcessRunning(m_pid));
    EXPECT_TRUE(StopLocalServerProcess(m_pid, 1000));
    EXPECT_FALSE(IsProcessRunning(m_pid));
    std::string asked;
    EXPECT_TRUE(ReadWholeFile(server + ".asked", asked)) << "it was not asked to end before it was killed";
    EXPECT_EQ(asked, "term\n") << "it was asked once, then given its wait";
    if (!IsProcessRunning(m_pid)) m_pid = -1;
}

} // namespace
