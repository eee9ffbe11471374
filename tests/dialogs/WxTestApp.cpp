#include "tests/dialogs/WxTestApp.h"

#include <gtest/gtest.h>

#include "tests/support/WxTestEnvironment.h"

// Started with the application's OnInit; a failed wx check is a failed test, never a dialog
// waiting for somebody.
[[maybe_unused]] const bool g_registered = RegisterWxTestEnvironment({}, {}, true);

bool WxStarted()
{
    return WxTestReady();
}
