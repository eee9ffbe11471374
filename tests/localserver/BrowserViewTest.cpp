// The preview pane on the embedded browser, in a splitter beside a list as the style gallery
// lays it out, showing pages of a local web server.

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/splitter.h>
#include <wx/webview.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/localserver/wx/BrowserView.h"
#include "tests/support/WxTestEnvironment.h"
#include "tests/support/PumpUntil.h"

namespace {

// Drives the preview pane in a real window against an HTTP server on a loopback port, and counts
// the requests that arrive to tell a single load from a reload. The fixture builds the server,
// frame, splitter, list and pane anew for a test; the server answers on its own thread while the
// test thread runs the event loop through PumpUntil. The last test does without the fixture,
// because it needs a pane created when no browser engine can be had.
const bool g_registered = RegisterWxTestEnvironment({}, {}, true);

// With TW_SCREENSHOT_DIR set, saves what `window` shows there, for a look by eye.
void SaveScreenshot(wxWindow* window, const char* name)
{
    const char* dir = std::getenv("TW_SCREENSHOT_DIR");
    if (!dir || !*dir) return;
    window->Raise();
    window->Update();
    // The condition never holds, so the event loop runs for the whole allowance and the raised
    // window gets time to paint. The copy below is taken from the screen, so a window still lying
    // on top would end up in the picture.
    PumpUntil([] { return false; }, 300);
    const wxRect rect = window->GetScreenRect();
    wxScreenDC screen;
    wxBitmap bitmap(rect.GetSize());
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    // The bitmap has to be released from the memory DC before it is used elsewhere, here for
    // saving.
    memory.SelectObject(wxNullBitmap);
    wxImage::AddHandler(new wxPNGHandler);
    bitmap.SaveFile(wxString(dir) + "/" + name, wxBITMAP_TYPE_PNG);
}

class LocalServerBrowserView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp and skips the test body, but TearDown still runs,
        // with the frame null and the thread not started.
        ASSERT_TRUE(WxTestReady()) << "the browser view needs a display (run under xvfb-run)";
        ASSERT_TRUE(wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) << "no web browser backend";
        m_server.Get("/page.htm", [this](const httplib::Request&, httplib::Response& res) {
            // Runs on a thread of the server while the test thread reads the count, hence the
            // atomic.
            ++m_requests;
            // Keeps the browser from answering a later load from its cache, which would leave the
            // request count short.
            res.set_header("Cache-Control", "no-store");
            res.set_content("<html><body>Preview</body></html>", "text/html");
        });
        // Binding comes before the thread starts, so the port is already known when Url() is first
        // used.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });

        m_frame = new wxFrame(nullptr, wxID_ANY, "Gallery", wxDefaultPosition, wxSize(640, 480));
        m_splitter = new wxSplitterWindow(m_frame, wxID_ANY);
        m_list = new wxListBox(m_splitter, wxID_ANY);
        m_list->Append("Style");
        m_view = new CBrowserView(m_splitter);
        m_splitter->SplitVertically(m_list, m_view, 200);
        m_frame->Show();
        m_view->OnInitialUpdate();
        PumpUntil([] { return false; }, 200);
    }
    void TearDown() override
    {
        // Destroying the frame takes the splitter, list and pane with it. A top-level window is
        // deleted only once the event loop runs, which the pump at the end allows for.
        if (m_frame) m_frame->Destroy();
        m_server.stop();
        // Stopping the server lets listen_after_bind return, so the join can finish.
        if (m_thread.joinable()) m_thread.join();
        PumpUntil([] { return false; }, 100);
    }

    wxString Url() const { return wxString::Format("http://127.0.0.1:%d/page.htm", m_port); }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<int> m_requests{0};
    wxFrame* m_frame = nullptr;
    wxSplitterWindow* m_splitter = nullptr;
    wxListBox* m_list = nullptr;
    CBrowserView* m_view = nullptr;
};

TEST_F(LocalServerBrowserView, ControlFillsTheViewAndFollowsItsSize)
{
    wxWebView* browser = m_view->GetBrowser();
    ASSERT_NE(nullptr, browser);
    EXPECT_EQ(CBrowserView::kBrowserControlId, browser->GetId());
    EXPECT_EQ(m_view->GetClientSize(), browser->GetSize());
    // The sash moves from 200 to 300, which narrows the pane on its right; the control must
    // follow.
    m_splitter->SetSashPosition(300);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(m_view->GetClientSize(), browser->GetSize());
}

TEST_F(LocalServerBrowserView, RefreshOnceReloadsOnlyTheNavigationThatAskedForIt)
{
    m_view->Navigate(CString(Url().utf8_str().data()), TRUE);
    ASSERT_TRUE(PumpUntil([&] { return m_requests >= 2; }))
        << "the page is loaded, then refreshed once; requests: " << m_requests.load();
    EXPECT_EQ(1, m_view->GetRefreshCount());
    EXPECT_FALSE(m_view->GetRefreshOnce());
    // Keeps pumping after the second request, so that a refresh that repeats itself would show up
    // as a third.
    PumpUntil([] { return false; }, 500);
    EXPECT_EQ(2, m_requests.load()) << "a single refresh";

    // The query makes this another address, yet it reaches the same handler: one more request
    // takes the count from 2 to 3, and the refresh count stays at 1.
    m_view->Navigate(CString((Url() + "?again").utf8_str().data()), FALSE);
    ASSERT_TRUE(PumpUntil([&] { return m_requests >= 3; }));
    PumpUntil([] { return false; }, 500);
    EXPECT_EQ(3, m_requests.load());
    EXPECT_EQ(1, m_view->GetRefreshCount());
}

// Keyboard focus tests run alone on the shared display.
class LocalServerBrowserViewFocus : public LocalServerBrowserView
{
};

TEST_F(LocalServerBrowserViewFocus, ClickIntoThePreviewLeavesTheFocusOnTheList)
{
    // The event goes straight to the pane's handler, without a real pointer; further down the
    // control itself is given the focus, and both ways must end on the list.
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(m_view);
    m_view->GetEventHandler()->ProcessEvent(click);
    PumpUntil([&] { return wxWindow::FindFocus() == m_list; }, 2000);
    EXPECT_EQ(m_list, wxWindow::FindFocus());

    m_view->GetBrowser()->SetFocus();
    PumpUntil([&] { return wxWindow::FindFocus() == m_list; }, 2000);
    EXPECT_EQ(m_list, wxWindow::FindFocus());
}

// The pane says why no page is shown (the server is not ours, say) in place of the page, and the
// next page takes its place again.
TEST_F(LocalServerBrowserView, NoticeTakesThePlaceOfThePage)
{
    const CString text = "Pages cannot be previewed: port 7011 of this computer is used by another program.";
    m_view->ShowNotice(text);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(text, m_view->GetNotice());
    // The control is hidden, not destroyed, so the next navigation can show it again.
    EXPECT_FALSE(m_view->GetBrowser()->IsShown());
    SaveScreenshot(m_frame, "browserview-notice.png");

    m_view->Navigate(CString(Url().utf8_str().data()), FALSE);
    ASSERT_TRUE(PumpUntil([&] { return m_requests >= 1; }));
    EXPECT_TRUE(m_view->GetNotice().IsEmpty());
    EXPECT_TRUE(m_view->GetBrowser()->IsShown());
}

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
    // Together with the null results above, this covers a caller that asks first as well as one
    // that goes straight to creating.
    bool IsAvailable() override { return false; }
};

// Without the engine the pane stays usable and says what is missing and what to install.
TEST(LocalServerBrowserViewWithoutEngine, PreviewSaysWhatIsMissing)
{
    ASSERT_TRUE(WxTestReady()) << "the browser view needs a display (run under xvfb-run)";
    // Must come before the pane is made. The factory takes the place of the default backend for
    // the whole process and is not put back here.
    wxWebView::RegisterFactory(wxWebViewBackendDefault, wxSharedPtr<wxWebViewFactory>(new MissingBrowserEngine));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Gallery", wxDefaultPosition, wxSize(640, 480));
    auto* splitter = new wxSplitterWindow(frame, wxID_ANY);
    auto* list = new wxListBox(splitter, wxID_ANY);
    auto* view = new CBrowserView(splitter);
    splitter->SplitVertically(list, view, 200);
    frame->Show();
    view->OnInitialUpdate();
    EXPECT_EQ(nullptr, view->GetBrowser());
    view->Navigate("http://localhost:7011/cgi-bin/isapiquib/styles/preview_ember.html", TRUE);
    PumpUntil([] { return false; }, 200);
    const CString notice = view->GetNotice();
    EXPECT_GE(notice.Find("WebKitGTK"), 0) << notice;
    EXPECT_GE(notice.Find("libwebkit2gtk"), 0) << notice;
    SaveScreenshot(frame, "browserview-no-engine.png");
    frame->Destroy();
    PumpUntil([] { return false; }, 100);
}

} // namespace
