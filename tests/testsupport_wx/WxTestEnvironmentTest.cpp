#include <gtest/gtest-spi.h>

#include <wx/debug.h>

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
