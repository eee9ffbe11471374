#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "tests/support/TestSupport.h"

class PlatformProcess : public TwTest
{
};

TEST_F(PlatformProcess, StartsDetachedInItsWorkingFolderAndStops)
{
    const CString work = TempDir() + "work/";
    ASSERT_TRUE(CreateFolder(work));
    const pid_t pid = StartDetachedProcess("/bin/sh", {"-c", "pwd > where.txt; exec sleep 30"}, work);
    ASSERT_GT(pid, 0);
    std::string where;
    for (int i = 0; i < 200 && !ReadWholeFile(work + "where.txt", where); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int i = 0; i < 200 && where.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ReadWholeFile(work + "where.txt", where);
    }
    EXPECT_EQ(where, FsPath(RemoveTrailingSlash(work)) + "\n");
    EXPECT_TRUE(IsProcessRunning(pid));
    EXPECT_EQ(::getsid(pid), pid); // its own session
    EXPECT_TRUE(StopProcess(pid));
    EXPECT_FALSE(IsProcessRunning(pid));
}

TEST_F(PlatformProcess, AMissingProgramDoesNotStart)
{
    EXPECT_EQ(StartDetachedProcess(TempDir() + "no-such-program", {}, TempDir()), -1);
    EXPECT_EQ(StartDetachedProcess("no-such-program-anywhere", {}, TempDir()), -1);
}

TEST_F(PlatformProcess, HelpOpensTheTopicPageOrTheIndex)
{
    WriteTempFile("install/server/help/topic1.html", "<p>tour</p>");
    WriteTempFile("install/server/help/index.html", "<p>help</p>");
    std::vector<CString> opened;
    auto old = SetHelpOpener([&](const CString& page) {
        opened.push_back(page);
        return true;
    });
    EXPECT_TRUE(ShowHelpTopic(TempDir() + "install/", 1));
    EXPECT_TRUE(ShowHelpTopic(TempDir() + "install/", 77));
    EXPECT_TRUE(ShowHelpTopic(TempDir() + "install/", -1)); // ends the launcher: nothing opens
    EXPECT_FALSE(ShowHelpTopic(TempDir() + "nowhere/", 1));
    SetHelpOpener(std::move(old));
    EXPECT_EQ(opened, (std::vector<CString>{TempDir() + "install/server/help/topic1.html",
                                            TempDir() + "install/server/help/index.html"}));
}
