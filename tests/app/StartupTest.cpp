#include <wx/gtk/webview_webkit.h>
#include <wx/webview.h>

#include "app/AppEnvironment.h"
#include "app/FirstRunHelp.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MosswickApp.h"
#include "platform/core/Paths.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/TestSupport.h"

using AppStartup = TwTest;

TEST_F(AppStartup, CancellingTheFolderSearchEndsBeforeTheServerStarts)
{
    ASSERT_TRUE(AppTestReady()) << "wx did not start";
    CMosswickApp* app = GetMosswickApp();
    ASSERT_TRUE(app);

    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    int asked = 0;
    app->m_folderBrowser = [&](CString&) { return ++asked, false; };

    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(CMosswickApp::EndedByCancel());
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0].Left(40), "The installation directory of the applic");
    // Nothing after the search ran: no server, no port, no first-run help.
    EXPECT_EQ(app->GetLocalServerPid(), -1);
    EXPECT_EQ(app->m_portSuffix, "");
    EXPECT_EQ(app->m_installFolder, "");
    // Nor is anything left waiting for the frame's first paint.
    EXPECT_EQ(app->GetAfterFirstPaint(), nullptr);
    for (int i = 0; i < 5; ++i)
        wxTheApp->ProcessIdle();
    EXPECT_EQ(GetMainFrame(), nullptr);
}

namespace {

// A web browser engine that is not installed.
class MissingBrowserEngine : public wxWebViewFactory
{
public:
    wxWebView* Create() override { return nullptr; }
    wxWebView* Create(wxWindow*, wxWindowID, const wxString&, const wxPoint&, const wxSize&, long,
                      const wxString&) override
    {
        return nullptr;
    }
    bool IsAvailable() override { return false; }
};

} // namespace

// Only the previews need the web browser engine: the program starts without it.
TEST_F(AppStartup, StartsWithoutTheWebBrowserEngine)
{
    ASSERT_TRUE(AppTestReady()) << "wx did not start";
    CMosswickApp* app = GetMosswickApp();
    ASSERT_TRUE(app);
    wxWebView::RegisterFactory(wxWebViewBackendDefault, wxSharedPtr<wxWebViewFactory>(new MissingBrowserEngine));
    ASSERT_FALSE(wxWebView::IsBackendAvailable(wxWebViewBackendDefault));

    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    int asked = 0;
    app->m_folderBrowser = [&](CString&) { return ++asked, false; };
    EXPECT_FALSE(app->InitInstance());
    wxWebView::RegisterFactory(wxWebViewBackendDefault, wxSharedPtr<wxWebViewFactory>(new wxWebViewFactoryWebKit));

    // It went on to the search for the installation folder, which the test cancels.
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0].Left(40), "The installation directory of the applic");
    for (int i = 0; i < 5; ++i)
        wxTheApp->ProcessIdle();
}
