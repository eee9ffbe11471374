// The preview's web browser lives in a module of its own, loaded when the first page is shown:
// the program binds none of the engine's symbols at start-up. Here the preview pane shows a page
// through that module, and says which file failed when the module cannot be loaded.

#include <dlfcn.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/splitter.h>
#include <wx/webview.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/localserver/wx/BrowserView.h"
#include "platform/localserver/wx/WebBrowserLoader.h"
#include "tests/support/TestSupport.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/WxTestEnvironment.h"

namespace {

// wx is started by the program's other file (BrowserViewTest.cpp).

// A preview pane in a frame, as the style gallery lays it out.
class PreviewFrame
{
public:
    PreviewFrame()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Gallery", wxDefaultPosition, wxSize(640, 480));
        auto* splitter = new wxSplitterWindow(m_frame, wxID_ANY);
        auto* list = new wxListBox(splitter, wxID_ANY);
        view = new CBrowserView(splitter);
        splitter->SplitVertically(list, view, 200);
        m_frame->Show();
    }
    ~PreviewFrame()
    {
        m_frame->Destroy();
        PumpUntil([] { return false; }, 100);
    }
    CBrowserView* view;

private:
    wxFrame* m_frame;
};

} // namespace

// The page arrives through the module file beside the build's programs, which this program does
// not link: its entry point is not among the program's own symbols.
TEST(SpeedBrowserModule, PreviewShowsAPageThroughTheModule)
{
    ASSERT_TRUE(WxTestReady()) << "the browser view needs a display (run under xvfb-run)";
    ASSERT_TRUE(FileExists(WebBrowserModulePath())) << WebBrowserModulePath().c_str();
    EXPECT_EQ(nullptr, ::dlsym(RTLD_DEFAULT, kWebBrowserEntryName));

    httplib::Server server;
    server.Get("/page.htm", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><head><title>Through the module</title></head><body>Preview</body></html>", "text/html");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    {
        PreviewFrame preview;
        CString url;
        url.Format("http://127.0.0.1:%d/page.htm", port);
        preview.view->Navigate(url, FALSE);
        wxWebView* browser = preview.view->GetBrowser();
        ASSERT_NE(nullptr, browser) << preview.view->GetNotice().c_str();
        EXPECT_TRUE(PumpUntil([&] { return browser->GetCurrentTitle() == "Through the module"; }))
            << browser->GetCurrentTitle();
        EXPECT_TRUE(preview.view->GetNotice().IsEmpty());
        void* module = ::dlopen(FsPath(WebBrowserModulePath()).c_str(), RTLD_LAZY | RTLD_NOLOAD);
        EXPECT_NE(nullptr, module) << "the module is not loaded";
        if (module) ::dlclose(module);
    }
    server.stop();
    thread.join();
}

// A module that is missing or is no library: the pane says which file could not be loaded and
// why, in place of a page.
using LocalServerBrowserModule = TwTest;

TEST_F(LocalServerBrowserModule, AModuleThatCannotBeLoadedIsNamedInTheNotice)
{
    ASSERT_TRUE(WxTestReady()) << "the browser view needs a display (run under xvfb-run)";
    const CString garbage = WriteTempFile("garbage-webview.so", std::string(256, 'x'));
    const struct
    {
        CString path;
        const char* reason; // part of the loader's own words
    } cases[] = {
        {TempDir() + "missing-webview.so", "No such file"},
        {garbage, "invalid ELF header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.c_str());
        auto old = SetWebBrowserMaker([&](wxWindow*, int, const wxPoint&, const wxSize&, CString& whyNot) {
            EXPECT_EQ(nullptr, LoadWebBrowserModule(c.path, whyNot));
            return std::unique_ptr<CWebBrowser>();
        });
        {
            PreviewFrame preview;
            preview.view->OnInitialUpdate();
            EXPECT_EQ(nullptr, preview.view->GetBrowser());
            preview.view->Navigate("http://localhost:7011/cgi-bin/isapiquib/styles/preview_ember.html", TRUE);
            const CString notice = preview.view->GetNotice();
            EXPECT_EQ(0, notice.Find("Pages cannot be previewed")) << notice.c_str();
            EXPECT_GE(notice.Find(c.path), 0) << notice.c_str();
            EXPECT_GE(notice.Find(c.reason), 0) << notice.c_str();
            EXPECT_GE(notice.Find("libwebkit2gtk"), 0) << notice.c_str();
        }
        SetWebBrowserMaker(std::move(old));
    }
}
