// Starts the program's application object (without its start-up) once for the window tests.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include "app/MosswickApp.h"
#include "app/Resources.h"

namespace {

class WxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return;
        wxApp::SetInstance(new CMosswickApp);
        static int argc = 1;
        static char name[] = "test_app_wx";
        static char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv)) return;
        wxInitAllImageHandlers();
        LoadAppResources();
        s_ready = true;
    }
    void TearDown() override
    {
        if (s_ready) wxEntryCleanup();
    }
    static bool s_ready;
};

bool WxEnvironment::s_ready = false;

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

} // namespace

bool WxReady()
{
    return WxEnvironment::s_ready;
}
