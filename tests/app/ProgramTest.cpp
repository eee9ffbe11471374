// The built program itself: start-up, one instance, a clean exit that takes the server along.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/InstallFolder.h"
#include "app/ui/MosswickApp.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "tests/app/StandInServer.h"
#include "tests/support/TestSupport.h"

namespace {

class AppProgram : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(std::getenv("DISPLAY")) << "no display";
        program = BinaryDir() + "bin/tradewyn";
        ASSERT_TRUE(FileExists(program));
        inst = TempDir() + "inst/";
        ASSERT_TRUE(MakeStandInInstallation(inst));
        // The first start shows its tour through the desktop's opener; one that takes the page
        // keeps a failed browser start (and the box that reports it) out of these tests.
        WriteTempFile("bin/xdg-open", "#!/bin/sh\nexit 0\n");
        ASSERT_EQ(::chmod(FsPath(TempDir() + "bin/xdg-open").c_str(), 0755), 0);
    }
    std::vector<int> ServerPids() { return StandInServerStarts(inst); }
    // The program's command line: it closes by itself `exitAfterMs` after start-up (none below
    // 0), or once the file `exitWhen` exists (when given).
    std::string Run(int exitAfterMs, bool background = false, const CString& exitWhen = CString())
    {
        std::string cmd = "PATH='" + FsPath(TempDir() + "bin") + "':\"$PATH\" ";
        if (exitAfterMs >= 0) cmd += std::string(kTestExitAfterVariable) + "=" + std::to_string(exitAfterMs) + " ";
        if (!exitWhen.IsEmpty()) cmd += std::string(kTestExitWhenVariable) + "='" + FsPath(exitWhen) + "' ";
        cmd += "'" + FsPath(program) + "' >/dev/null 2>&1";
        if (background) cmd += " &";
        return cmd;
    }
    CString program;
    CString inst;
};

bool running(int pid)
{
    return ::kill(pid, 0) == 0;
}

} // namespace

TEST_F(AppProgram, StartsServerAndExitsCleanlyWithoutIt)
{
    EXPECT_EQ(RunCommand(Run(1500)), 0);
    const auto pids = ServerPids();
    ASSERT_EQ(pids.size(), 1u);
    EXPECT_FALSE(running(pids[0]));
    // The first run left its marker; the registry value was used as it was.
    EXPECT_TRUE(FileExists(inst + "server/help/GettingStarted/qvrn.displayed"));
    EXPECT_EQ(ReadInstallFolder(), inst);
}

TEST_F(AppProgram, SecondInstanceRaisesTheRunningOneWithoutTouchingTheServer)
{
    // The first instance runs until the test is done with it, however long the starts take.
    const CString done = TempDir() + "first.done";
    const CString pidFile = TempDir() + "first.pid";
    ASSERT_EQ(RunCommand(Run(-1, true, done) + " echo $! > '" + FsPath(pidFile) + "'"), 0);
    std::string pidText;
    ASSERT_TRUE(ReadWholeFile(pidFile, pidText));
    const int first = std::atoi(pidText.c_str());
    ASSERT_GT(first, 0);
    // Wait until the first instance has started its server (or has ended, which fails below).
    while (ServerPids().empty() && running(first))
        ::usleep(100 * 1000);
    ASSERT_EQ(ServerPids().size(), 1u);

    // Exit code 0 only when the running instance took the request to raise its window; a second
    // start that came up by itself would stay for the full minute.
    EXPECT_EQ(RunCommand(Run(60000)), 0);
    EXPECT_EQ(ServerPids().size(), 1u);
    EXPECT_FALSE(FileExists(UserConfigFolder() + "raise.request"));

    // The first instance then ends by itself and stops its server.
    const int server = ServerPids()[0];
    ASSERT_TRUE(WriteWholeFile(done, "done\n"));
    while (running(first))
        ::usleep(100 * 1000);
    EXPECT_FALSE(running(server));
}

TEST_F(AppProgram, MissingServerProgramIsNoReason)
{
    RemoveFile(inst + "server/tradewyn-server");
    EXPECT_EQ(RunCommand(Run(1000)), 0);
}
