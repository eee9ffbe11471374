// The Preview pane and the Browse URL dialog on the virtual display, showing pages of a
// temporary web through the local web server program, started on a free port.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/webview.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "editor/panes_ui/BrowseUrlDlg.h"
#include "editor/panes_ui/BrowserFView.h"
#include "editor/panes_ui/PaneIds.h"
#include "editor/panes/PreviewRules.h"
#include "platform/core/Registry.h"
#include "platform/core/wx/WxText.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/localserver/ServerProcess.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestSupport.h"

using namespace EditorPaneIds;

namespace {

// Loads real pages in the preview pane and the browse dialog. The fixture writes two small pages,
// starts a server on a free port and, when a test asks for it, puts the pane in a frame with host
// callbacks that record what the pane reports. Pages arrive asynchronously, so a test navigates or
// sends a command, then pumps events until the address, the browser and the status line agree. The
// home address and the saved dialling byte live outside the fixture, so it clears them around a
// test.
void Wait(int ms)
{
    // The condition cannot come true, so events are pumped for the whole time. A plain sleep would
    // hold up the page load and the window along with the test.
    PumpUntil([] { return false; }, ms);
}

// The page's title, as the browser shows it (read with a script).
CString PageTitle(wxWebView* browser)
{
    wxString title;
    // A script that fails gives an empty title, so a comparison with a real title fails and a
    // PumpUntil on the title tries again.
    if (!browser->RunScript("document.title", &title)) return CString();
    return FromWx(title);
}

class EditorPanesBrowser : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        // A fatal failure in SetUp skips the test body but still runs TearDown, which must
        // therefore cope with a missing frame and a server that was not started.
        ASSERT_TRUE(WxStarted());
        ASSERT_TRUE(wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) << "the web browser engine is missing";
        // The server's root is "install", so this file is reached as /shop/home.html.
        WriteTempFile("install/shop/home.html", "<html><head><title>Shop Home</title></head><body bgcolor=\"#ffffee\">"
                                                "<h1>Welcome to the shop</h1><p>Fresh bread every morning.</p>"
                                                "<p><a href=\"page2.html\">Our cakes</a></p></body></html>");
        WriteTempFile("install/shop/page2.html",
                      "<html><head><title>Cakes</title></head><body><h1>Cakes</h1></body></html>");
        // The port must be known before the server starts, and Url() and PortSuffix() read it from
        // then on.
        m_port = FindFreePort();
        ASSERT_TRUE(m_server.Start((TempDir() + "install").c_str(), m_port)) << "tradewyn-server did not start";
        // A home address left by an earlier test would make the checks on the first page shown,
        // and on the Home button, depend on test order.
        ResetHomeAddress();
    }
    void TearDown() override
    {
        // The frame goes first because the pane's callbacks hold this fixture. wxWidgets deletes a
        // top-level window later, from the event loop, so the wait below gives it time to go while
        // the server and the fixture still exist.
        if (m_frame) m_frame->Destroy();
        Wait(100);
        m_server.Stop();
        ResetHomeAddress();
        // Puts the setting back if a test stopped with a local page still loading; with nothing
        // saved it changes nothing.
        RestoreAutodial();
        TwTest::TearDown();
    }

    // With port 8123, "home.html" gives port 8123 on the loopback address and the path
    // /shop/home.html.
    CString Url(const char* page) const
    {
        CString url;
        url.Format("http://127.0.0.1:%d/shop/%s", m_port, page);
        return url;
    }
    // The pane gets this through its host, so that debug addresses on the test's port, such as
    // ":8123", count as its own.
    CString PortSuffix() const
    {
        CString suffix;
        suffix.Format(":%d", m_port);
        return suffix;
    }

    // A failed ASSERT leaves this helper but not the calling test, which goes on with the failure
    // recorded.
    static void SetAutodial(DWORD value)
    {
        CRegKey key;
        ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, kInternetSettingsKey));
        ASSERT_EQ(ERROR_SUCCESS, key.SetDWORDValue(kEnableAutodialValue, value));
    }
    // 0xDEAD comes back when the key cannot be opened, so a missing setting cannot pass for the 1
    // the tests expect.
    static DWORD Autodial()
    {
        CRegKey key;
        DWORD value = 0xDEAD;
        if (key.Open(HKEY_CURRENT_USER, kInternetSettingsKey) == ERROR_SUCCESS)
            key.QueryDWORDValue(kEnableAutodialValue, value);
        return value;
    }

    // Tests of the pane call this first, since m_view is null until then. The frame is the view's
    // parent and deletes it, so TearDown destroys just the frame.
    void MakePreview()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Preview", wxDefaultPosition, wxSize(800, 560));
        m_view = new CBrowserFView(m_frame);
        // The host is set before OnInitialUpdate, so the callbacks are in place when the first
        // page starts to load.
        m_view->SetHost({.portSuffix = [this] { return PortSuffix(); },
                         .selectTreeEntry = [this](const CString& address) { m_selected.push_back(address); },
                         .updateTitle = [this](const CString& name) { m_title = name; },
                         .showSourceLine =
                             [this](int line, const CString& file) {
                                 m_sourceLine = line;
                                 m_sourceFile = file;
                             }});
        m_frame->Show();
        m_view->OnInitialUpdate();
        Wait(200);
    }
    // Waits until the preview has gone to `url` and loaded it.
    bool Shows(const CString& url)
    {
        // No single condition is enough: an idle browser with "Done" may still be showing the page
        // before, and the address alone does not say that the load has ended.
        return PumpUntil([&] {
            return m_view->Controls().GetAddress() == url && !m_view->GetBrowser()->IsBusy() &&
                   m_view->Controls().GetStatus() == CString("Done");
        });
    }
    // The leading :: picks the test helper; without it the name would find this member function
    // instead.
    wxWindow* Control(int id) const { return ::Control<wxWindow>(m_view, id); }

    ServerProcess m_server;
    int m_port = 0;
    wxFrame* m_frame = nullptr;
    CBrowserFView* m_view = nullptr;
    // Addresses in the order the pane asked for them: front() is the first request and back() the
    // latest.
    std::vector<CString> m_selected;
    CString m_title;
    // 0 means that no source line has been asked for, which the debug test relies on when it
    // waits.
    int m_sourceLine = 0;
    CString m_sourceFile;
};

// Follows one history: home, page2, back, forward, then Home. The button checks depend on the
// steps before them, so a step added in between changes what Back and Forward should allow.
TEST_F(EditorPanesBrowser, PreviewShowsThePageThroughTheLocalServer)
{
    MakePreview();
    // The blank page the control starts with is no page of the user's: once it has loaded, the
    // bar still says "Ready".
    ASSERT_TRUE(PumpUntil([&] { return !m_view->GetBrowser()->IsBusy(); }));
    // Gives a late status change from the blank page time to show up before the check.
    Wait(300);
    EXPECT_EQ(CString("Ready"), m_view->Controls().GetStatus());
    EXPECT_FALSE(Control(IDC_BACK)->IsEnabled()) << "no history yet";
    // Must come before the navigation: an address offered while the program is not waiting for one
    // is dropped.
    WaitForHomeAddress();
    m_view->Navigate(Url("home.html"), FALSE);
    ASSERT_TRUE(Shows(Url("home.html"))) << m_view->Controls().GetAddress().c_str();
    EXPECT_EQ(CString("Shop Home"), PageTitle(m_view->GetBrowser()));
    EXPECT_EQ(CString("home.html"), m_title);
    ASSERT_FALSE(m_selected.empty());
    EXPECT_EQ(Url("home.html"), m_selected.back());
    EXPECT_EQ(Url("home.html"), GetHomeAddress()) << "the first page shown becomes the home address";
    SaveScreenshot(m_frame, "editorpanes-preview.png");

    m_view->Navigate(Url("page2.html"), FALSE);
    ASSERT_TRUE(Shows(Url("page2.html")));
    EXPECT_EQ(CString("Cakes"), PageTitle(m_view->GetBrowser()));
    EXPECT_EQ(Url("home.html"), GetHomeAddress()) << "taken once";
    // The button may be enabled a little after the page is shown, so its state is waited for and
    // not read at once.
    ASSERT_TRUE(PumpUntil([&] { return Control(IDC_BACK)->IsEnabled(); }));
    EXPECT_FALSE(Control(IDC_FORWARD)->IsEnabled());

    ASSERT_TRUE(Click(m_view, IDC_BACK));
    ASSERT_TRUE(Shows(Url("home.html")));
    EXPECT_EQ(CString("home.html"), m_title);
    ASSERT_TRUE(PumpUntil([&] { return Control(IDC_FORWARD)->IsEnabled(); }));

    ASSERT_TRUE(Click(m_view, IDC_FORWARD));
    ASSERT_TRUE(Shows(Url("page2.html")));
    // Home leads to home.html because that address was taken when the first page arrived.
    ASSERT_TRUE(Click(m_view, IDC_HOME));
    ASSERT_TRUE(Shows(Url("home.html")));
}

TEST_F(EditorPanesBrowser, EnterInTheAddressBoxSelectsTheTreeEntryAndGoesThere)
{
    MakePreview();
    m_view->Controls().SetAddress(Url("page2.html"));
    m_view->OnAddressEnter();
    // No events are pumped between OnAddressEnter and this check, so the request to the tree has
    // to be made within the call itself.
    ASSERT_FALSE(m_selected.empty());
    EXPECT_EQ(Url("page2.html"), m_selected.front()) << "the tree follows before the page arrives";
    ASSERT_TRUE(Shows(Url("page2.html")));
}

TEST_F(EditorPanesBrowser, DebugAddressesAskTheCodePaneForTheLineInstead)
{
    // Dialling starts switched on; otherwise the later checks for 1 could not tell a restored
    // setting from one left off.
    SetAutodial(1);
    MakePreview();
    m_view->Navigate(Url("home.html"), FALSE);
    ASSERT_TRUE(Shows(Url("home.html")));
    EXPECT_EQ(1u, Autodial()) << "switched on again once the page arrived";
    EXPECT_FALSE(IsAutodialSaved());

    CString debug;
    // The name loses the character before the last "/": "shop.quibX" gives the file "shop.quib",
    // and the 17 after it is the line.
    debug.Format("http://localhost:%d/quib_debug/shop.quibX/17", m_port);
    m_view->Navigate(debug, FALSE);
    ASSERT_TRUE(PumpUntil([&] { return m_sourceLine != 0; }, 5000));
    EXPECT_EQ(17, m_sourceLine);
    EXPECT_EQ(CString("shop.quib"), m_sourceFile);
    // Leaves time for a navigation that was not cancelled to reach the address box, where the next
    // check would catch it.
    Wait(300);
    EXPECT_EQ(Url("home.html"), m_view->Controls().GetAddress()) << "the debug address is not shown";

    ScriptedMessageBoxes boxes;
    // The answer must be lined up before the navigation, because the error box opens while events
    // are pumped and would otherwise wait for a user.
    boxes.Answer(IDOK);
    CString broken;
    // "X" without its last character leaves an empty file name, so the address is a debug address
    // that cannot be used, and the user is told.
    broken.Format("http://localhost:%d/quib_debug/X/17", m_port);
    // Clears the 17 from the first address, so that the 0 checked below shows no second request
    // was made.
    m_sourceLine = 0;
    m_view->Navigate(broken, FALSE);
    ASSERT_TRUE(PumpUntil([&] { return !boxes.Shown().empty(); }, 5000));
    EXPECT_EQ(CString("ERROR: Can't debug Quib source file."), boxes.Shown()[0].text);
    Wait(300);
    EXPECT_EQ(0, m_sourceLine);
    EXPECT_EQ(Url("home.html"), m_view->Controls().GetAddress());
    EXPECT_EQ(1u, Autodial()) << "a cancelled navigation leaves dialling as it was";
    EXPECT_FALSE(IsAutodialSaved());
}

TEST_F(EditorPanesBrowser, AFailedLocalNavigationSwitchesDiallingOnAgain)
{
    SetAutodial(1);
    MakePreview();
    CString closed;
    // Nothing listens on a port just found free, so the connection is refused although the address
    // counts as local and switches dialling off.
    closed.Format("http://127.0.0.1:%d/shop/home.html", FindFreePort());
    m_view->Navigate(closed, FALSE);
    // The engine gives up on a refused connection only after some tries: slow on a busy machine.
    ASSERT_TRUE(PumpUntil([&] { return m_view->Controls().GetStatus().Find("could not be shown") >= 0; }, 60000))
        << m_view->Controls().GetStatus().c_str();
    EXPECT_EQ(1u, Autodial());
    EXPECT_FALSE(IsAutodialSaved());
}

TEST_F(EditorPanesBrowser, StatusLineAndButtonRowGiveTheirRoomToThePage)
{
    MakePreview();
    // Sends the update event straight to the pane, so the check mark is asked for at once and does
    // not depend on idle processing.
    auto checked = [this](int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(m_view);
        m_view->GetEventHandler()->ProcessEvent(event);
        EXPECT_TRUE(event.GetEnabled());
        return event.GetChecked();
    };
    // The short wait lets the pane lay itself out again before a test reads the browser's height.
    auto command = [this](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        m_view->GetEventHandler()->ProcessEvent(event);
        Wait(50);
    };
    wxWindow* browser = m_view->GetBrowser();
    // This is the height with both rows showing, so the smallest of the three heights compared;
    // each hidden row must add to it.
    const int full = browser->GetSize().GetHeight();
    EXPECT_TRUE(checked(ID_VIEW_STATUS_LINE));
    EXPECT_TRUE(checked(ID_VIEW_BUTTON_ROW));

    command(ID_VIEW_STATUS_LINE);
    EXPECT_FALSE(checked(ID_VIEW_STATUS_LINE));
    EXPECT_FALSE(Control(IDC_STATUS)->IsShown());
    const int withoutStatus = browser->GetSize().GetHeight();
    EXPECT_GT(withoutStatus, full);

    command(ID_VIEW_BUTTON_ROW);
    EXPECT_FALSE(checked(ID_VIEW_BUTTON_ROW));
    EXPECT_FALSE(Control(IDC_ADDRESS)->IsShown());
    EXPECT_FALSE(Control(IDC_HOME)->IsShown());
    EXPECT_GT(browser->GetSize().GetHeight(), withoutStatus);
    EXPECT_EQ(m_view->GetClientSize().GetHeight(), browser->GetSize().GetHeight()) << "the page fills the pane";

    // The rows come back in the opposite order from their hiding, and the page must return to
    // exactly its first height.
    command(ID_VIEW_BUTTON_ROW);
    command(ID_VIEW_STATUS_LINE);
    EXPECT_TRUE(Control(IDC_STATUS)->IsShown());
    EXPECT_TRUE(Control(IDC_ADDRESS)->IsShown());
    EXPECT_EQ(full, browser->GetSize().GetHeight());
}

// Keyboard focus tests run alone on the shared display.
class EditorPanesBrowserFocus : public EditorPanesBrowser
{
};

// The edit commands go to the address box while it has the focus, and nowhere while a button has it.
TEST_F(EditorPanesBrowserFocus, EditCommandsGoWhereTheFocusIs)
{
    MakePreview();
    auto command = [this](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        m_view->GetEventHandler()->ProcessEvent(event);
    };
    wxTextCtrl* box = m_view->Controls().GetAddressBox();
    box->SetFocus();
    // Without this check a cut that went nowhere for lack of focus would look like a fault in the
    // command.
    ASSERT_EQ(box, FocusIn(m_frame));
    // ChangeValue sets the text without sending a text event, so the pane does not react as if the
    // user had typed.
    box->ChangeValue("http://127.0.0.1/shop/home.html");
    box->SetSelection(0, 7);
    command(ID_EDIT_CUT);
    EXPECT_EQ(wxString("127.0.0.1/shop/home.html"), box->GetValue());
    box->SetInsertionPoint(0);
    command(ID_EDIT_PASTE);
    EXPECT_EQ(wxString("http://127.0.0.1/shop/home.html"), box->GetValue());

    Control(IDC_RELOAD)->SetFocus();
    ASSERT_EQ(Control(IDC_RELOAD), FocusIn(m_frame));
    // -1, -1 selects the whole text, so a cut that wrongly reached the box would empty it.
    box->SetSelection(-1, -1);
    command(ID_EDIT_CUT);
    EXPECT_EQ(wxString("http://127.0.0.1/shop/home.html"), box->GetValue()) << "a button takes no edit";
}

TEST_F(EditorPanesBrowser, BrowseUrlEnterNavigatesAndOkReturnsTheAddress)
{
    CString address = Url("home.html");
    bool stayedOpen = false;
    // The steps are set up before the dialog is run, because RunBrowseUrlDialog does not return
    // until they have closed it.
    WhenOpen<CBrowseUrlDlg>([&](CBrowseUrlDlg* dlg) {
        CBrowserControls& controls = dlg->Controls();
        const bool loaded = PumpUntil([&] {
            return controls.GetBrowser()->GetCurrentURL() == ToWx(Url("home.html")) &&
                   controls.GetStatus() == CString("Done");
        });
        EXPECT_TRUE(loaded) << "the dialog starts at the address it was given";
        EXPECT_EQ(CString("Shop Home"), PageTitle(controls.GetBrowser()));
        // Home leads nowhere while the program has no home address.
        Click(dlg, IDC_HOME);
        Wait(200);
        EXPECT_EQ(Url("home.html"), controls.GetAddress());

        wxTextCtrl* box = controls.GetAddressBox();
        box->SetValue(ToWx(Url("page2.html")));
        wxCommandEvent enter(wxEVT_TEXT_ENTER, box->GetId());
        enter.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(enter);
        EXPECT_TRUE(PumpUntil([&] { return PageTitle(controls.GetBrowser()) == CString("Cakes"); }));
        // Read before OnCommand(IDOK), which ends the modal state.
        stayedOpen = dlg->IsModal();
        SaveScreenshot(dlg, "editorpanes-browseurl.png");
        dlg->OnCommand(IDOK);
    });
    // The address goes in as the start page and comes out as the one chosen, here page2.html.
    EXPECT_TRUE(RunBrowseUrlDialog(nullptr, address));
    EXPECT_TRUE(stayedOpen) << "Enter does not close the dialog";
    EXPECT_EQ(Url("page2.html"), address);
}

// The typed address is not loaded first: OK returns the text in the box as it stands. The second
// run starts from that result and must leave it alone when cancelled.
TEST_F(EditorPanesBrowser, BrowseUrlOkTakesWhatWasTypedAndCancelNothing)
{
    CString address = Url("home.html");
    WhenOpen<CBrowseUrlDlg>([&](CBrowseUrlDlg* dlg) {
        dlg->Controls().GetAddressBox()->SetValue("http://www.example.com/typed.html");
        dlg->OnCommand(IDOK);
    });
    EXPECT_TRUE(RunBrowseUrlDialog(nullptr, address));
    EXPECT_EQ(CString("http://www.example.com/typed.html"), address);

    WhenOpen<CBrowseUrlDlg>([&](CBrowseUrlDlg* dlg) {
        dlg->Controls().GetAddressBox()->SetValue("http://www.example.com/other.html");
        dlg->OnCommand(IDCANCEL);
    });
    EXPECT_FALSE(RunBrowseUrlDialog(nullptr, address));
    EXPECT_EQ(CString("http://www.example.com/typed.html"), address);
}

} // namespace
