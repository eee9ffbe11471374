#pragma once
// The embedded web browser as the previews use it. The engine behind it (wxWebView over
// WebKitGTK) lives in a module of its own that is loaded the first time a page is to be shown:
// binding WebKitGTK's symbols cost the program most of its start-up time while no page was shown.
// This header is all that the program and the module share: plain virtual calls, no wx web view
// types, so that nothing in the program refers to the engine's library.

#include <functional>
#include <memory>

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWebView;
class wxWindow;

// The address of the empty page a browser control starts with.
inline constexpr char kBlankPageUrl[] = "about:blank";

class CWebBrowser
{
public:
    // The control's notifications, on the UI thread. Unset functions do nothing.
    struct Events
    {
        // Before the control goes to an address: false cancels the navigation.
        std::function<bool(const wxString& url)> navigating;
        // The control has gone to an address (its content starts to arrive).
        std::function<void(const wxString& url)> navigated;
        // The page at the address has been loaded completely.
        std::function<void(const wxString& url)> loaded;
        // A navigation ended without a page; `userCancelled` when it was cancelled (a veto or Stop).
        std::function<void(const wxString& url, const wxString& text, bool userCancelled)> error;
    };

    virtual ~CWebBrowser() = default;

    // The control's window, a child of the parent it was made for (the parent destroys it).
    virtual wxWindow* GetWindow() const = 0;
    // The engine's own control, for callers that link the engine themselves (tests).
    virtual wxWebView* GetWebView() const = 0;
    virtual void SetEvents(Events events) = 0;

    virtual void LoadURL(const wxString& url) = 0;
    // With `bypassCache` the page is fetched anew, never taken from the engine's cache.
    virtual void Reload(bool bypassCache) = 0;
    virtual void Stop() = 0;
    virtual bool CanGoBack() const = 0;
    virtual bool CanGoForward() const = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual wxString GetCurrentURL() const = 0;

    // The page's clipboard and undo commands.
    virtual void Undo() = 0;
    virtual void Cut() = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;
};

// The module's one entry point, looked up by this name: makes a browser control as a child of
// `parent` (its blank page loading), or answers null when the system has no browser engine.
using WebBrowserEntry = CWebBrowser* (*)(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size);
inline constexpr char kWebBrowserEntryName[] = "TradewynCreateWebBrowser";
