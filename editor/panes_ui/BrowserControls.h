#pragma once
// The navigation controls that the preview pane and the Browse URL dialog share: the Home,
// Back, Forward, Stop and Reload buttons, the address box, the status line and the web browser
// control between them. The owner's layout holds the controls (named by their ids) and an
// empty panel in place of the browser, which this class fills with the browser control. The
// owner decides what happens before and after a navigation.

#include <functional>
#include <memory>

#include <wx/string.h>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"
#include "platform/localserver/wx/RefreshOnce.h"
#include "platform/localserver/wx/WebBrowser.h"

class wxPanel;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
class wxWebView;
class wxWindow;

class CBrowserControls
{
public:
    // The owner's answers. A null `beforeNavigate` lets every navigation go ahead.
    struct Handlers
    {
        // Before the control goes to an address: false cancels the navigation.
        std::function<bool(const CString& address)> beforeNavigate;
        // The control has gone to an address (the address box already shows it).
        std::function<void(const CString& address)> navigateComplete;
        // A navigation ended without a page (an error or a stop).
        std::function<void(const CString& address)> navigateFailed;
    };

    CBrowserControls();
    ~CBrowserControls();
    CBrowserControls(const CBrowserControls&) = delete;
    CBrowserControls& operator=(const CBrowserControls&) = delete;

    // Finds the controls among `owner`'s children, gives the buttons their pictures, puts the
    // browser control into the placeholder panel and binds the buttons. Without the web browser
    // engine (or its module) the placeholder shows why no page can be shown. False when a
    // control is missing.
    bool Attach(wxWindow* owner, Handlers handlers);

    // Goes to the address; with `reload` the page is loaded once more when it has arrived.
    void Navigate(const CString& address, BOOL reload);
    // The buttons' commands.
    void GoBack();
    void GoForward();
    void Reload();
    void Stop();
    // Goes to the program's home address; nothing when there is none.
    void GoHome();

    // The status line and the button row (the buttons and the address box) come and go; the
    // browser control takes or gives back their room.
    void ToggleStatusLine();
    void ToggleButtonRow();
    bool IsStatusLineShown() const { return m_statusShown; }
    bool IsButtonRowShown() const { return m_rowShown; }

    // Undo, Cut, Copy and Paste: into the address box when it has the focus, nowhere when a
    // button has it, else into the page.
    void EditCommand(int id);

    void SetStatus(const CString& text);
    CString GetStatus() const;
    CString GetAddress() const;
    void SetAddress(const CString& address);
    // The engine's control (for tests, which link the engine); null without one.
    wxWebView* GetBrowser() const { return m_browser ? m_browser->GetWebView() : nullptr; }
    wxTextCtrl* GetAddressBox() const { return m_address; }
    const CRefreshOnce& GetRefreshOnce() const { return m_refresh; }

private:
    bool OnNavigating(const wxString& url);
    void OnNavigated(const wxString& url);
    void OnLoaded(const wxString& url);
    void OnError(const wxString& url, const wxString& text, bool userCancelled);
    void UpdateHistoryButtons();
    void Relayout();

    wxWindow* m_owner = nullptr;
    Handlers m_handlers;
    std::unique_ptr<CWebBrowser> m_browser;
    wxPanel* m_holder = nullptr;
    wxStaticText* m_notice = nullptr;
    wxTextCtrl* m_address = nullptr;
    wxStaticText* m_status = nullptr;
    wxSizer* m_row = nullptr;
    // The navigation under way failed: the engine's error page that follows is no "Done".
    bool m_failed = false;
    bool m_statusShown = true;
    bool m_rowShown = true;
    CRefreshOnce m_refresh;
};
