#pragma once
// The program's own windows in a test: the application object started once for the test
// program (with its image handlers and resources), the main frame with its document manager,
// and a small web of the "meadow" style as the open web.

#include "tests/generator/DesignerWeb.h"
#include "tests/support/TestSupport.h"

class CMainFrame;
class CMosswickApp;
class wxDocManager;

// True once the application object has started. Linking this library starts it; when it cannot
// start, the test program fails as a whole.
bool AppTestReady();

class AppWindowTest : public TwTest
{
protected:
    // Fails the test unless the application object started; `app` is that object.
    void SetUp() override;
    // Closes the open documents and the main frame, and handles what closing them queued.
    void TearDown() override;

    // The document manager and the main frame, as the program makes them when it starts; the
    // frame is the application's top window, not yet shown.
    void OpenMainFrame();
    void ShowMainFrame(int width, int height);
    // Builds the small web in the test's folder and makes it the application's open web.
    void OpenDesignerWeb();
    // Handles what the windows have queued.
    static void Flush();

    CMosswickApp* app = nullptr;
    DesignerWeb web;
    wxDocManager* manager = nullptr;
    CMainFrame* frame = nullptr;
};
