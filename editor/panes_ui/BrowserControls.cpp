/*
 * Drives the address box, status line, buttons and browser engine inside the window that owns
 * them. Attach has to run first: it looks up the controls, creates the engine and connects its
 * events. A request such as Navigate goes to the engine, which reports back through OnNavigating,
 * OnNavigated, OnLoaded and OnError; these update the status line, address box and history buttons
 * and pass addresses on to the owner's handlers. If no engine could be created, m_browser stays
 * empty and requests skip it.
 */
#include "editor/panes_ui/BrowserControls.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/panes_ui/PaneIds.h"
#include "editor/panes/PreviewRules.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "platform/localserver/wx/WebBrowserLoader.h"

using namespace EditorPaneIds;

namespace {

// The sizer that holds `window`, searched from `sizer` down.
wxSizer* SizerHolding(wxSizer* sizer, wxWindow* window)
{
    // Ends the recursion: an item that holds a window or a spacer has no sizer of its own.
    if (!sizer) return nullptr;
    for (wxSizerItem* item : sizer->GetChildren()) {
        if (item->GetWindow() == window) return sizer;
        if (wxSizer* inner = SizerHolding(item->GetSizer(), window)) return inner;
    }
    return nullptr;
}

} // namespace

CBrowserControls::CBrowserControls() = default;
CBrowserControls::~CBrowserControls() = default;

bool CBrowserControls::Attach(wxWindow* owner, Handlers handlers)
{
    m_owner = owner;
    m_handlers = std::move(handlers);
    m_address = wxDynamicCast(owner->FindWindow(IDC_ADDRESS), wxTextCtrl);
    m_status = wxDynamicCast(owner->FindWindow(IDC_STATUS), wxStaticText);
    m_holder = wxDynamicCast(owner->FindWindow(IDC_BROWSER), wxPanel);
    // A missing control is reported before any event is bound or the engine is created.
    if (!m_address || !m_status || !m_holder) return false;
    // The innermost sizer around the address box; ToggleButtonRow shows or hides everything in it
    // together.
    m_row = SizerHolding(owner->GetSizer(), m_address);

    for (int id : {IDC_HOME, IDC_BACK, IDC_FORWARD, IDC_STOP, IDC_RELOAD}) {
        wxWindow* button = owner->FindWindow(id);
        if (!button) return false;
        // The id is copied because the loop variable is gone by the time of a click. This lambda
        // and the engine's events hold this, so the object must stay at its address for as long as
        // they can fire.
        button->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) {
            switch (id) {
            case IDC_HOME: GoHome(); break;
            case IDC_BACK: GoBack(); break;
            case IDC_FORWARD: GoForward(); break;
            case IDC_STOP: Stop(); break;
            case IDC_RELOAD: Reload(); break;
            default: break;
            }
        });
    }

    auto* fill = new wxBoxSizer(wxVERTICAL);
    m_holder->SetSizer(fill);
    CString whyNot;
    m_browser = CreateWebBrowser(m_holder, wxID_ANY, wxDefaultPosition, wxDefaultSize, whyNot);
    if (m_browser) {
        fill->Add(m_browser->GetWindow(), 1, wxEXPAND);
        m_browser->SetEvents({.navigating = [this](const wxString& url) { return OnNavigating(url); },
                              .navigated = [this](const wxString& url) { OnNavigated(url); },
                              .loaded = [this](const wxString& url) { OnLoaded(url); },
                              .error = [this](const wxString& url, const wxString& text,
                                              bool cancelled) { OnError(url, text, cancelled); }});
    } else {
        // The program still runs without the engine; the pane says what is missing.
        m_holder->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        m_notice = new wxStaticText(m_holder, wxID_ANY, ToWx(whyNot));
        fill->Add(m_notice, 0, wxEXPAND | wxALL, m_holder->FromDIP(24));
    }
    if (wxWindow* stop = owner->FindWindow(IDC_STOP)) stop->Enable();
    SetStatus(LoadResString(63400));
    UpdateHistoryButtons();
    return true;
}

void CBrowserControls::Navigate(const CString& address, BOOL reload)
{
    if (!m_browser) return;
    const wxString url = ToWx(address);
    // Told before the load starts, because OnNavigated and OnLoaded consult m_refresh to recognise
    // the page they are waiting for.
    m_refresh.Navigate(url, reload);
    m_browser->LoadURL(url);
}

void CBrowserControls::GoBack()
{
    if (!m_browser || !m_browser->CanGoBack()) return;
    m_browser->GoBack();
    SetAddress(FromWx(m_browser->GetCurrentURL()));
    SetStatus(LoadResString(63401));
}

void CBrowserControls::GoForward()
{
    if (!m_browser || !m_browser->CanGoForward()) return;
    m_browser->GoForward();
    SetAddress(FromWx(m_browser->GetCurrentURL()));
    SetStatus(LoadResString(63402));
}

void CBrowserControls::Reload()
{
    if (m_browser) m_browser->Reload(false);
    SetStatus(LoadResString(63403));
}

void CBrowserControls::Stop()
{
    if (m_browser) m_browser->Stop();
    SetStatus(LoadResString(63404));
}

void CBrowserControls::GoHome()
{
    const CString home = GetHomeAddress();
    // With no home address taken yet, the box, the page and the status line all stay as they are.
    if (home.IsEmpty()) return;
    // Navigate does not touch the box, so it is filled here.
    SetAddress(home);
    Navigate(home, FALSE);
    SetStatus(LoadResString(63405));
}

void CBrowserControls::ToggleStatusLine()
{
    m_statusShown = !m_statusShown;
    m_status->Show(m_statusShown);
    Relayout();
}

void CBrowserControls::ToggleButtonRow()
{
    m_rowShown = !m_rowShown;
    if (m_row) m_row->ShowItems(m_rowShown);
    Relayout();
}

void CBrowserControls::Relayout()
{
    if (!m_owner) return;
    // Hiding items does not move their neighbours; the layout hands the freed space to the rest of
    // the window.
    m_owner->Layout();
    if (m_browser) {
        // Refresh only marks the window for painting; Update paints it at once.
        m_browser->GetWindow()->Refresh();
        m_browser->GetWindow()->Update();
    }
}

void CBrowserControls::EditCommand(int id)
{
    wxWindow* focus = wxWindow::FindFocus();
    // Edit commands follow the focus: the address box takes them itself, a focused button swallows
    // them, and anything else, including no focus window, sends them to the browser.
    if (focus && focus == m_address) {
        switch (id) {
        case ID_EDIT_UNDO: m_address->Undo(); break;
        case ID_EDIT_CUT: m_address->Cut(); break;
        case ID_EDIT_COPY: m_address->Copy(); break;
        case ID_EDIT_PASTE: m_address->Paste(); break;
        default: break;
        }
        return;
    }
    if (focus && wxDynamicCast(focus, wxAnyButton)) return;
    if (!m_browser) return;
    switch (id) {
    case ID_EDIT_UNDO: m_browser->Undo(); break;
    case ID_EDIT_CUT: m_browser->Cut(); break;
    case ID_EDIT_COPY: m_browser->Copy(); break;
    case ID_EDIT_PASTE: m_browser->Paste(); break;
    default: break;
    }
}

void CBrowserControls::SetStatus(const CString& text)
{
    if (!m_status) return;
    m_status->SetLabel(ToWx(text));
}

CString CBrowserControls::GetStatus() const
{
    return m_status ? FromWx(m_status->GetLabel()) : CString();
}

CString CBrowserControls::GetAddress() const
{
    return m_address ? FromWx(m_address->GetValue()) : CString();
}

void CBrowserControls::SetAddress(const CString& address)
{
    // ChangeValue, unlike SetValue, sends no text event, so filling the box from code does not
    // look like typing.
    if (m_address) m_address->ChangeValue(ToWx(address));
}

bool CBrowserControls::OnNavigating(const wxString& url)
{
    const CString address = FromWx(url);
    // The owner is asked first, even about the blank page. A refusal returns before m_failed and
    // the status line are touched, so both still describe the previous navigation.
    if (m_handlers.beforeNavigate && !m_handlers.beforeNavigate(address)) return false;
    // Cleared for each accepted navigation, or one failure would suppress the finished message of
    // every later page.
    m_failed = false;
    // The blank page the control starts with is no page of the user's: the bar keeps "Ready".
    if (url == kBlankPageUrl) return true;
    CString text;
    text.Format(LoadResString(63410), address.c_str());
    SetStatus(text);
    return true;
}

void CBrowserControls::OnNavigated(const wxString& url)
{
    // Done before the early return, so the buttons are brought up to date for pages that are
    // otherwise ignored.
    UpdateHistoryButtons();
    // The blank page the control starts with is no page of the user's.
    if (!m_refresh.IsAwaitedLoad(url)) return;
    const CString address = FromWx(url);
    // Set before the handler runs, so an owner that calls GetAddress from it reads the new
    // address.
    SetAddress(address);
    if (m_handlers.navigateComplete) m_handlers.navigateComplete(address);
}

void CBrowserControls::OnLoaded(const wxString& url)
{
    UpdateHistoryButtons();
    // If a load still finishes after an error, the error message stays in the status line.
    if (url != kBlankPageUrl && !m_failed) SetStatus(LoadResString(63411));
    // A reload asked for through Navigate happens here, once the page has loaded, and passes true
    // where the Reload button passes false.
    if (m_refresh.OnLoaded(url) && m_browser) m_browser->Reload(true);
}

void CBrowserControls::OnError(const wxString& url, const wxString& errorText, bool userCancelled)
{
    // Called before the cancel test, so the owner also hears of navigations that were cancelled
    // and can end whatever it began in beforeNavigate.
    if (m_handlers.navigateFailed) m_handlers.navigateFailed(FromWx(url));
    // A navigation the pane cancelled itself is no error to show.
    if (userCancelled) return;
    // Tells OnLoaded to leave the message set below in place until the next accepted navigation.
    m_failed = true;
    CString text;
    text.Format(LoadResString(63412), FromWx(errorText).c_str());
    SetStatus(text);
    UpdateHistoryButtons();
}

// The control keeps the history; Back and Forward follow what it can do.
void CBrowserControls::UpdateHistoryButtons()
{
    if (!m_owner) return;
    // Without an engine the condition is false, so both buttons are disabled.
    if (wxWindow* back = m_owner->FindWindow(IDC_BACK)) back->Enable(m_browser && m_browser->CanGoBack());
    if (wxWindow* forward = m_owner->FindWindow(IDC_FORWARD)) forward->Enable(m_browser && m_browser->CanGoForward());
}
