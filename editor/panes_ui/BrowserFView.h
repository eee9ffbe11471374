#pragma once
// CBrowserFView: the editor's Preview pane. The page as the local web server delivers it, in
// the web browser control, with the Home, Back, Forward, Stop and Reload buttons and the address
// box above it and a status line below it. Navigating keeps the page tree's selection in step
// with the page shown; a local address has automatic dialling switched off while it loads, and
// a script debug address of the local server is not shown but asks the Code pane for a line.

#include <functional>

#include <wx/panel.h>

#include "editor/panes_ui/BrowserControls.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class wxUpdateUIEvent;

class CBrowserFView : public wxPanel
{
public:
    enum { IDD = 240 };

    // What the pane needs of the editor around it. Unset functions do nothing.
    struct Host
    {
        // The local server's ":port" (the program's server's when empty).
        std::function<CString()> portSuffix;
        // Select the page tree's entry for the address (FindTreeItemForAddress) and show or
        // hide the Code tab with it; the preview does not start again for that selection.
        std::function<void(const CString& address)> selectTreeEntry;
        // The main window's title shows this name.
        std::function<void(const CString& name)> updateTitle;
        // Show the line (1-based as the debug address gives it) of the named script in the Code
        // pane. Called after the navigation event has returned.
        std::function<void(int line, const CString& fileName)> showSourceLine;
    };

    CBrowserFView(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~CBrowserFView() override;

    void SetHost(Host host) { m_host = std::move(host); }

    // Builds the buttons, address box, status line and browser control; status "Ready".
    void OnInitialUpdate();
    // Goes to the address; with `reload` the page is loaded once more when it has arrived.
    void Navigate(const CString& address, BOOL reload);

    // The browser control's events, as the pane decides on them.
    // Before a navigation: false when it is cancelled (a script debug address).
    bool OnBeforeNavigate(const CString& address);
    // After a completed navigation.
    void OnNavigateComplete(const CString& address);
    // Enter in the address box.
    void OnAddressEnter();


    CBrowserControls& Controls() { return m_controls; }
    // The browser control; null until the initial update, or without the browser engine.
    wxWebView* GetBrowser() const { return m_controls.GetBrowser(); }

private:
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);

    Host m_host;
    CBrowserControls m_controls;
    bool m_built = false;
};
