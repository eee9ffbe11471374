/*
 * Gives a test the application object, the main frame and a sample web. The application is
 * registered while static objects are initialised and is shared by the tests, whereas the frame
 * and document manager are made anew for a test that asks for them. OpenMainFrame has to come
 * before ShowMainFrame, which needs the frame.
 */
#include "tests/support/AppWindowTest.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/image.h>

#include "app/ui/MainFrame.h"
#include "app/ui/MosswickApp.h"
#include "app/ui/Resources.h"
#include "tests/support/WindowCommands.h"
#include "tests/support/WxTestEnvironment.h"

namespace {

const bool g_registered = RegisterWxTestEnvironment([] { return new CMosswickApp; },
                                                    [] {
                                                        wxInitAllImageHandlers();
                                                        LoadAppResources();
                                                    });

} // namespace

bool AppTestReady()
{
    return g_registered && WxTestReady();
}

void AppWindowTest::SetUp()
{
    TwTest::SetUp();
    ASSERT_TRUE(AppTestReady()) << "wx did not start";
    app = GetMosswickApp();
    ASSERT_TRUE(app);
}

void AppWindowTest::TearDown()
{
    // Null when the test never called OpenMainFrame. What closing has queued is handled before the
    // manager is deleted, because it may still use the manager.
    if (frame) {
        frame->CloseAllDocuments();
        frame->Close(true);
        Flush();
    }
    delete manager;
    TwTest::TearDown();
}

void AppWindowTest::OpenMainFrame()
{
    manager = new wxDocManager;
    frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(manager, "Tradewyn"));
    wxTheApp->SetTopWindow(frame);
}

void AppWindowTest::ShowMainFrame(int width, int height)
{
    frame->SetSize(width, height);
    frame->Show();
}

void AppWindowTest::OpenDesignerWeb()
{
    ASSERT_TRUE(MakeDesignerWeb(TempDir(), web, true));
    ASSERT_TRUE(web.tree->SaveIndex().ok());
    app->m_installFolder = web.install;
    app->m_webFolder = web.web;
    app->m_dataFolder = web.web + "data/";
    app->m_webSiteName = "Acme Trading";
    app->m_styleName = "meadow";
}

void AppWindowTest::Flush()
{
    FlushQueued();
}
