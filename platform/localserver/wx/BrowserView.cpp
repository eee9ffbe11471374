/*
 * Shows a page in an embedded browser engine, or a text notice in its place when there is no
 * engine or a caller asks for one. Navigate creates the engine if needed, records the address in
 * m_refresh and starts the load; when the engine reports that address as loaded,
 * OnNavigationComplete may reload it once. The pane is for viewing only: clicks and focus that
 * reach it are handed to the first pane of the surrounding splitter.
 */
#include "platform/localserver/wx/BrowserView.h"

#include <algorithm>

#include <wx/settings.h>
#include <wx/splitter.h>
#include <wx/stattext.h>

#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "platform/localserver/wx/WebBrowserLoader.h"

CBrowserView::CBrowserView(wxWindow* parent, wxWindowID id)
{
    Create(parent, id);
}

CBrowserView::~CBrowserView() = default;

bool CBrowserView::Create(wxWindow* parent, wxWindowID id)
{
    if (!wxPanel::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)) return false;
    Bind(wxEVT_SIZE, &CBrowserView::OnSize, this);
    Bind(wxEVT_CHILD_FOCUS, &CBrowserView::OnChildFocus, this);
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP})
        Bind(type, &CBrowserView::OnMouse, this);
    Bind(wxEVT_MENU, &CBrowserView::OnCommand, this, ID_BROWSER_BACK);
    Bind(wxEVT_MENU, &CBrowserView::OnCommand, this, ID_BROWSER_FORWARD);
    Bind(wxEVT_MENU, &CBrowserView::OnCommand, this, ID_BROWSER_STOP);
    Bind(wxEVT_MENU, &CBrowserView::OnCommand, this, ID_BROWSER_REFRESH);
    return true;
}

void CBrowserView::OnInitialUpdate()
{
    // Navigate calls this as well, so the engine is made only once. After a failure m_browser
    // stays empty and the next Navigate tries again.
    if (m_browser) return;
    // Without the engine the program still runs; this pane then says what is missing.
    m_browser = CreateWebBrowser(this, kBrowserControlId, wxPoint(0, 0), GetClientSize(), m_whyNoBrowser);
    if (!m_browser) return;
    CWebBrowser::Events events;
    events.loaded = [this](const wxString& url) { OnLoaded(url); };
    m_browser->SetEvents(std::move(events));
    wxWindow* window = m_browser->GetWindow();
    // Mouse events do not travel from a child window to its parent in wxWidgets, so the handlers
    // bound in Create would miss clicks on the engine's window.
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP})
        window->Bind(type, &CBrowserView::OnMouse, this);
    window->Show();
}

void CBrowserView::Navigate(const CString& url, BOOL refreshOnce)
{
    if (!m_browser) OnInitialUpdate();
    if (!m_browser) {
        ShowNotice(m_whyNoBrowser);
        return;
    }
    if (m_notice) m_notice->Hide();
    m_browser->GetWindow()->Show();
    const wxString address = ToWx(url);
    // Recorded before LoadURL, so that the address is already known when the load is reported.
    m_refresh.Navigate(address, refreshOnce);
    m_browser->LoadURL(address);
}

void CBrowserView::ShowNotice(const CString& text)
{
    if (m_browser) {
        m_browser->Stop();
        m_browser->GetWindow()->Hide();
    }
    m_refresh.Cancel();
    // Made on first use and reused afterwards; as a child window it is destroyed along with this
    // pane.
    if (!m_notice) {
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        m_notice = new wxStaticText(this, wxID_ANY, wxString());
        m_notice->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        m_notice->Bind(wxEVT_LEFT_DOWN, &CBrowserView::OnMouse, this);
    }
    m_noticeText = ToWx(text);
    m_notice->Show();
    PlaceNotice();
    Refresh();
}

CString CBrowserView::GetNotice() const
{
    return m_notice && m_notice->IsShown() ? FromWx(m_noticeText) : CString();
}

// The notice is wrapped to the pane's width with a margin around it.
void CBrowserView::PlaceNotice()
{
    if (!m_notice) return;
    const int margin = FromDIP(24);
    // With a margin of 24, a pane 400 wide leaves 352 for the text. A pane 100 wide would leave
    // 52, so the minimum of 120 applies.
    const int width = std::max(FromDIP(120), GetClientSize().GetWidth() - 2 * margin);
    // Wrap puts line breaks into the label, so each placement starts again from the unwrapped
    // text; otherwise the breaks of a narrower pane would remain after widening.
    m_notice->SetLabelText(m_noticeText);
    m_notice->Wrap(width);
    m_notice->SetSize(margin, margin, width, m_notice->GetBestSize().GetHeight());
}

void CBrowserView::OnNavigationComplete()
{
    // TakeReload stands first, so it is called even when there is no engine to reload.
    if (m_refresh.TakeReload() && m_browser) m_browser->Reload(true);
}

void CBrowserView::GiveFocusToList()
{
    auto* splitter = wxDynamicCast(GetParent(), wxSplitterWindow);
    wxWindow* pane = splitter ? splitter->GetWindow1() : nullptr;
    // Without a splitter as parent, or when this view is itself the first pane, the focus stays
    // where it is.
    if (!pane || pane == this) return;
    // Raised around SetFocus so that a child focus event arriving during the call does not queue
    // another hand-over.
    m_handingFocus = true;
    // The pane is the list itself or a panel around it, which passes the focus to its first child.
    pane->SetFocus();
    m_handingFocus = false;
}

void CBrowserView::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (m_browser) m_browser->GetWindow()->SetSize(0, 0, event.GetSize().GetWidth(), event.GetSize().GetHeight());
    // A hidden notice is not laid out here, since ShowNotice places it again when it is next
    // shown.
    if (m_notice && m_notice->IsShown()) PlaceNotice();
}

void CBrowserView::OnLoaded(const wxString& url)
{
    if (m_refresh.IsAwaitedLoad(url)) OnNavigationComplete();
}

void CBrowserView::OnMouse(wxMouseEvent& /*event*/)
{
    // Not skipped: the preview takes no mouse input.
    GiveFocusToList();
}

void CBrowserView::OnChildFocus(wxChildFocusEvent& event)
{
    event.Skip();
    // Put off until the current event is finished, so the focus is not moved in the middle of a
    // focus change.
    if (!m_handingFocus) CallAfter(&CBrowserView::GiveFocusToList);
}

void CBrowserView::OnCommand(wxCommandEvent& event)
{
    // The commands are bound in Create, before the engine exists, so one can arrive without it.
    if (!m_browser) return;
    switch (event.GetId()) {
    case ID_BROWSER_BACK:
        if (m_browser->CanGoBack()) m_browser->GoBack();
        break;
    case ID_BROWSER_FORWARD:
        if (m_browser->CanGoForward()) m_browser->GoForward();
        break;
    case ID_BROWSER_STOP: m_browser->Stop(); break;
    case ID_BROWSER_REFRESH: m_browser->Reload(false); break;
    default: break;
    }
}
