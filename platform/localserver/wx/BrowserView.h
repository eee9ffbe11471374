#pragma once
// The preview pane that shows a page in the embedded web browser. It is a display surface only:
// a click into it hands the focus back to the list in the first pane of its splitter.

#include <memory>

#include <wx/panel.h>
#include <wx/string.h>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"
#include "platform/localserver/wx/RefreshOnce.h"
#include "platform/localserver/wx/WebBrowser.h"

class wxStaticText;
class wxWebView;

// Browser commands while the preview is the active view.
enum BrowserCommandId {
    ID_BROWSER_BACK = 32777,
    ID_BROWSER_FORWARD = 32778,
    ID_BROWSER_STOP = 32779,
    ID_BROWSER_REFRESH = 32825
};

class CBrowserView : public wxPanel
{
public:
    // Id of the browser control inside the view.
    static constexpr int kBrowserControlId = 1;

    CBrowserView() = default;
    CBrowserView(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~CBrowserView() override;
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);

    // Creates the browser control on the first update, filling the view. Without it (no browser
    // engine, or its module cannot be loaded) every Navigate shows a notice saying why.
    void OnInitialUpdate();
    // Shows `url`; with `refreshOnce` the page is loaded once more when it has arrived, so that a
    // page the browser kept from before is shown as it is now.
    void Navigate(const CString& url, BOOL refreshOnce);
    BOOL IsSelected(const wxObject* /*item*/) const { return FALSE; } // no embedded items
    // Shows `text` in the pane in place of a page (why no page can be shown), until the next
    // Navigate. Without the web browser engine every Navigate shows such a notice.
    void ShowNotice(const CString& text);
    // The notice shown now; empty while a page is shown.
    CString GetNotice() const;

    // Called when the control has completed a navigation.
    void OnNavigationComplete();
    // Hands the focus to the list of the splitter's first pane (mouse input is not the preview's).
    void GiveFocusToList();

    // The engine's control (for tests, which link the engine); null without one.
    wxWebView* GetBrowser() const { return m_browser ? m_browser->GetWebView() : nullptr; }
    BOOL GetRefreshOnce() const { return m_refresh.IsPending(); }
    // The page reloads done for refresh-once (for the gallery's status and for tests).
    int GetRefreshCount() const { return m_refresh.GetCount(); }

private:
    void OnSize(wxSizeEvent& event);
    void OnLoaded(const wxString& url);
    void OnMouse(wxMouseEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnChildFocus(wxChildFocusEvent& event);

    void PlaceNotice();

    std::unique_ptr<CWebBrowser> m_browser;
    CString m_whyNoBrowser; // the notice every Navigate shows without a browser control
    wxStaticText* m_notice = nullptr;
    wxString m_noticeText; // unwrapped
    CRefreshOnce m_refresh;
    bool m_handingFocus = false;
};
