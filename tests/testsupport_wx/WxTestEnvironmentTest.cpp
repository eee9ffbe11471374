#include <gtest/gtest-spi.h>
#include <unistd.h>

#include <chrono>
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
