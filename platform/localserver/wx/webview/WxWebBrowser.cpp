// The module "tradewyn-webview": the embedded web browser on wxWebView (WebKitGTK). Only this
// file links the engine; the program loads it the first time it shows a page.

#include <wx/webview.h>

#include "platform/localserver/wx/WebBrowser.h"

namespace {

class CWxWebBrowser final : public CWebBrowser
{
public:
    explicit CWxWebBrowser(wxWebView* view) : m_view(view)
    {
        m_view->Bind(wxEVT_WEBVIEW_NAVIGATING, &CWxWebBrowser::OnNavigating, this);
        m_view->Bind(wxEVT_WEBVIEW_NAVIGATED, &CWxWebBrowser::OnNavigated, this);
        m_view->Bind(wxEVT_WEBVIEW_LOADED, &CWxWebBrowser::OnLoaded, this);
        m_view->Bind(wxEVT_WEBVIEW_ERROR, &CWxWebBrowser::OnError, this);
        m_view->Bind(wxEVT_DESTROY, &CWxWebBrowser::OnDestroy, this);
    }
    // The control stays with its parent; only the notifications to this object end here.
    ~CWxWebBrowser() override
    {
        if (!m_view) return;
        m_view->Unbind(wxEVT_WEBVIEW_NAVIGATING, &CWxWebBrowser::OnNavigating, this);
        m_view->Unbind(wxEVT_WEBVIEW_NAVIGATED, &CWxWebBrowser::OnNavigated, this);
        m_view->Unbind(wxEVT_WEBVIEW_LOADED, &CWxWebBrowser::OnLoaded, this);
        m_view->Unbind(wxEVT_WEBVIEW_ERROR, &CWxWebBrowser::OnError, this);
        m_view->Unbind(wxEVT_DESTROY, &CWxWebBrowser::OnDestroy, this);
    }

    wxWindow* GetWindow() const override { return m_view; }
    wxWebView* GetWebView() const override { return m_view; }
    void SetEvents(Events events) override { m_events = std::move(events); }

    void LoadURL(const wxString& url) override
    {
        if (m_view) m_view->LoadURL(url);
    }
    void Reload(bool bypassCache) override
    {
        if (m_view) m_view->Reload(bypassCache ? wxWEBVIEW_RELOAD_NO_CACHE : wxWEBVIEW_RELOAD_DEFAULT);
    }
    void Stop() override
    {
        if (m_view) m_view->Stop();
    }
    bool CanGoBack() const override { return m_view && m_view->CanGoBack(); }
    bool CanGoForward() const override { return m_view && m_view->CanGoForward(); }
    void GoBack() override
    {
        if (m_view) m_view->GoBack();
    }
    void GoForward() override
    {
        if (m_view) m_view->GoForward();
    }
    wxString GetCurrentURL() const override { return m_view ? m_view->GetCurrentURL() : wxString(); }

    void Undo() override
    {
        if (m_view) m_view->Undo();
    }
    void Cut() override
    {
        if (m_view) m_view->Cut();
    }
    void Copy() override
    {
        if (m_view) m_view->Copy();
    }
    void Paste() override
    {
        if (m_view) m_view->Paste();
    }

private:
    // The events go on up to the control's parents, as they did before anyone listened here.
    void OnNavigating(wxWebViewEvent& event)
    {
        event.Skip();
        if (m_events.navigating && !m_events.navigating(event.GetURL())) event.Veto();
    }
    void OnNavigated(wxWebViewEvent& event)
    {
        event.Skip();
        if (m_events.navigated) m_events.navigated(event.GetURL());
    }
    void OnLoaded(wxWebViewEvent& event)
    {
        event.Skip();
        if (m_events.loaded) m_events.loaded(event.GetURL());
    }
    void OnError(wxWebViewEvent& event)
    {
        event.Skip();
        if (m_events.error)
            m_events.error(event.GetURL(), event.GetString(), event.GetInt() == wxWEBVIEW_NAV_ERR_USER_CANCELLED);
    }
    void OnDestroy(wxWindowDestroyEvent& event)
    {
        event.Skip();
        if (event.GetEventObject() == m_view) m_view = nullptr;
    }

    wxWebView* m_view;
    Events m_events;
};

} // namespace

extern "C" __attribute__((visibility("default"))) CWebBrowser*
TradewynCreateWebBrowser(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
{
    // Without the engine the program still runs; the caller says what is missing.
    if (!wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) return nullptr;
    wxWebView* view = wxWebView::New(parent, id, wxWebViewDefaultURLStr, pos, size);
    return view ? new CWxWebBrowser(view) : nullptr;
}

// The entry point keeps the type the program calls it through.
static_assert(std::is_same_v<decltype(&TradewynCreateWebBrowser), WebBrowserEntry>);
