// The built program itself: start-up, one instance, a clean exit that takes the server along.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/InstallFolder.h"
#include "app/MosswickApp.h"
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
    std::string Run(int exitAfterMs, bool background = false)
    {
        std::string cmd = "PATH='" + FsPath(TempDir() + "bin") + "':\"$PATH\" " + std::string(kTestExitAfterVariable) +
                          "=" + std::to_string(exitAfterMs) + " '" + FsPath(program) + "' >/dev/null 2>&1";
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
    ASSERT_EQ(RunCommand(Run(12000, true)), 0);
    // Wait until the first instance has started its server.
    for (int i = 0; i < 100 && ServerPids().empty(); ++i)
        ::usleep(100 * 1000);
    ASSERT_EQ(ServerPids().size(), 1u);

    // Exit code 0 only when the running instance took the request to raise its window; a second
    // start that came up by itself would stay for the full minute.
    EXPECT_EQ(RunCommand(Run(60000)), 0);
    EXPECT_EQ(ServerPids().size(), 1u);
    EXPECT_FALSE(FileExists(UserConfigFolder() + "raise.request"));

    // The first instance then ends by itself and stops its server.
    const int first = ServerPids()[0];
    for (int i = 0; i < 300 && running(first); ++i)
        ::usleep(100 * 1000);
    EXPECT_FALSE(running(first));
}

TEST_F(AppProgram, MissingServerProgramIsNoReason)
{
    RemoveFile(inst + "server/tradewyn-server");
    EXPECT_EQ(RunCommand(Run(1000)), 0);
}
