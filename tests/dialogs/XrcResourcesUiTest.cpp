// The windows' XRC handlers and resources: the main frame's few handlers first, the full set
// later, and each subsystem's compiled-in resources loaded once.

#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

#include <memory>

#include "platform/core/wx/WxText.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/TestSupport.h"
#include "ui/base/XrcResources.h"

namespace {

const char* const kResources = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxMenuBar" name="TEST_MENUBAR">
    <object class="wxMenu" name="TEST_FILE">
      <label>&amp;File</label>
      <object class="wxMenuItem" name="TEST_EXIT"><label>E&amp;xit</label></object>
    </object>
  </object>
  <object class="wxDialog" name="TEST_DIALOG">
    <title>Test</title>
    <object class="wxBoxSizer">
      <orient>wxVERTICAL</orient>
      <object class="sizeritem">
        <object class="wxButton" name="TEST_BUTTON"><label>OK</label></object>
      </object>
    </object>
  </object>
</resource>
)";

int g_firstLoads = 0;
int g_secondLoads = 0;
void FirstResources()
{
    ++g_firstLoads;
}
void SecondResources()
{
    ++g_secondLoads;
}

using SpeedXrcResources = TwTest;

} // namespace

// Each test runs in a process of its own, so the handlers start unregistered.
TEST_F(SpeedXrcResources, TheFramesHandlersBuildItsMenusAndTheFullSetFollowsForDialogs)
{
    ASSERT_TRUE(WxStarted());
    RegisterFrameXrcHandlers();
    ASSERT_TRUE(wxXmlResource::Get()->Load(ToWx(WriteTempFile("test.xrc", kResources))));
    std::unique_ptr<wxMenuBar> bar(wxXmlResource::Get()->LoadMenuBar("TEST_MENUBAR"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetMenuCount(), 1u);
    {
        // Without its handlers a dialog does not load (the toolkit would report it).
        wxLogNull quiet;
        wxDialog early;
        EXPECT_FALSE(wxXmlResource::Get()->LoadDialog(&early, StandInParent(), "TEST_DIALOG"));
    }

    RegisterXrcHandlers();
    wxDialog dialog;
    ASSERT_TRUE(wxXmlResource::Get()->LoadDialog(&dialog, StandInParent(), "TEST_DIALOG"));
    EXPECT_TRUE(XRCCTRL(dialog, "TEST_BUTTON", wxButton));
    // The menus still load after the frame's handlers were replaced by the full set.
    std::unique_ptr<wxMenuBar> again(wxXmlResource::Get()->LoadMenuBar("TEST_MENUBAR"));
    EXPECT_TRUE(again);
    // Asking for the frame's few once the full set is there changes nothing.
    RegisterFrameXrcHandlers();
    wxDialog second;
    EXPECT_TRUE(wxXmlResource::Get()->LoadDialog(&second, StandInParent(), "TEST_DIALOG"));
}

TEST_F(SpeedXrcResources, EachSubsystemsResourcesAreLoadedOnceWithTheFullSet)
{
    ASSERT_TRUE(WxStarted());
    LoadXrcResources(FirstResources);
    LoadXrcResources(SecondResources);
    LoadXrcResources(FirstResources);
    LoadXrcResources(SecondResources);
    EXPECT_EQ(g_firstLoads, 1);
    EXPECT_EQ(g_secondLoads, 1);
    // Loading a subsystem's resources registered every handler: a dialog loads.
    ASSERT_TRUE(wxXmlResource::Get()->Load(ToWx(WriteTempFile("test.xrc", kResources))));
    wxDialog dialog;
    EXPECT_TRUE(wxXmlResource::Get()->LoadDialog(&dialog, StandInParent(), "TEST_DIALOG"));
}
