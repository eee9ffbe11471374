#include <gtest/gtest-spi.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <wx/debug.h>

#include "tests/support/TestSupport.h"
#include "tests/support/WxTestEnvironment.h"

namespace {
const bool g_registered = RegisterWxTestEnvironment();
}

// A wx assertion must fail the test at once; wx's own handler would open a modal dialog and the
// test would hang under the virtual display until its time-out.
TEST(PlatformWxTestEnvironment, AssertionsFailTheTestInsteadOfWaiting)
{
    ASSERT_TRUE(g_registered && WxTestReady()) << "needs a display (run under xvfb-run)";
    EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("checked on purpose"), "checked on purpose");
}

// A window test program that cannot start wx must fail, so that ctest and CI do not report a
// suite of skipped window tests as passed. This program runs itself again without a display.
TEST(PlatformWxTestEnvironment, WithoutADisplayTheProgramFailsInsteadOfSkipping)
{
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    std::string output;
    const int status = RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY '") + self +
                                      "' --gtest_filter=PlatformWxTestEnvironment.AssertionsFail* 2>&1",
                                  &output);
    EXPECT_NE(status, 0) << output;
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
    EXPECT_NE(output.find("need a display"), std::string::npos) << output;
    EXPECT_EQ(output.find("[       OK ]"), std::string::npos) << "no test runs without wx:\n" << output;
}

// Stands for a test whose modal loop nothing ends; run only by the test below.
TEST(PlatformWxTestEnvironment, DISABLED_NeverEnds)
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// A test that hangs ends its program in time, with the stacks of its threads on the error output,
// instead of waiting for ctest's time-out without a word. This program runs itself again with a
// test that never ends and a time limit of two seconds.
TEST(PlatformWxTestEnvironment, AHangingTestEndsWithItsStacks)
{
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    std::string output;
    const int status = RunCommand(std::string("TW_TEST_TIME_LIMIT=2 '") + self +
                                      "' --gtest_also_run_disabled_tests --gtest_filter=*DISABLED_NeverEnds 2>&1",
                                  &output);
    EXPECT_NE(status, 0) << output;
    EXPECT_NE(output.find("PlatformWxTestEnvironment.DISABLED_NeverEnds did not end in time"), std::string::npos)
        << output;
    EXPECT_NE(output.find("NeverEnds"), output.rfind("NeverEnds")) << "the stacks name the test's body:\n" << output;
}

namespace {

// The display this program was started on: the environment it was given, not what it set since.
std::string DisplayAtStart()
{
    std::ifstream in("/proc/self/environ", std::ios::binary);
    const std::string block((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t at = 0; at < block.size(); at = block.find('\0', at) + 1) {
        if (block.compare(at, 8, "DISPLAY=") == 0) return block.substr(at + 8, block.find('\0', at) - at - 8);
        if (block.find('\0', at) == std::string::npos) break;
    }
    return {};
}

} // namespace

// Stands for a test of the keyboard focus; run only by the test below, alone in its program.
TEST(PlatformWxTestEnvironmentFocus, DISABLED_SaysWhichDisplayItRunsOn)
{
    ASSERT_TRUE(g_registered && WxTestReady());
    std::printf("display at start [%s], display now [%s]\n", DisplayAtStart().c_str(), std::getenv("DISPLAY"));
}

// A test of the keyboard focus, of the screen's pixels or of the clipboard runs on a virtual
// display of its own, so that it can run beside other window tests: the program started for it
// points DISPLAY at a new server. Any other test keeps the display it was given.
TEST(PlatformWxTestEnvironment, FocusTestsGetADisplayOfTheirOwnAndOthersShareTheirs)
{
    ASSERT_TRUE(g_registered && WxTestReady());
    const std::string shared = DisplayAtStart();
    ASSERT_FALSE(shared.empty());
    EXPECT_EQ(std::getenv("DISPLAY"), shared);

    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    std::string output;
    const int status = RunCommand(std::string("'") + self +
                                      "' --gtest_also_run_disabled_tests "
                                      "--gtest_filter=PlatformWxTestEnvironmentFocus.* 2>&1",
                                  &output);
    ASSERT_EQ(status, 0) << output;
    const std::string expected = "display at start [" + shared + "], display now [";
    const size_t at = output.find(expected);
    ASSERT_NE(at, std::string::npos) << output;
    const std::string own =
        output.substr(at + expected.size(), output.find(']', at + expected.size()) - at - expected.size());
    EXPECT_FALSE(own.empty()) << output;
    EXPECT_NE(own, shared) << output;
}
