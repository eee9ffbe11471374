#pragma once
// Navigate-with-refresh-once of the browser views: a navigation may ask that the page be loaded
// once more when it has arrived, so that a page the browser kept from before is shown as it is
// now. The view tells this object of each navigation and each completed load.

#include <wx/string.h>
#include "platform/core/WinTypes.h"
#include "platform/localserver/wx/WebBrowser.h"

class CRefreshOnce
{
public:
    // A navigation to `url` starts; `refreshOnce` asks for the one reload.
    void Navigate(const wxString& url, BOOL refreshOnce)
    {
        m_pending = refreshOnce;
        m_navigated = url;
    }
    // Whether a completed load of `url` is one the refresh waits for: the blank page the
    // control starts with may arrive after the first navigation, and its completion is not.
    bool IsAwaitedLoad(const wxString& url) const
    {
        return !m_navigated.empty() && (url != kBlankPageUrl || m_navigated == kBlankPageUrl);
    }
    // The navigation completed: true when the view must reload now (only once per navigation).
    bool TakeReload()
    {
        if (!m_pending) return false;
        m_pending = FALSE;
        ++m_count;
        return true;
    }
    // Both steps for a completed load of `url`.
    bool OnLoaded(const wxString& url) { return IsAwaitedLoad(url) && TakeReload(); }
    // A notice took the page's place: no reload is owed any more.
    void Cancel() { m_pending = FALSE; }
    BOOL IsPending() const { return m_pending; }
    // The reloads done so far.
    int GetCount() const { return m_count; }

private:
    BOOL m_pending = FALSE;
    wxString m_navigated;
    int m_count = 0;
};
