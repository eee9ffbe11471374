/*
 * Wraps one document fetch in what the user sees of it. The status text goes out first, then
 * FetchDocument runs under a wait cursor with callbacks for its warning and error boxes, and the
 * ready text follows whether or not a document came back. The fetch result is returned unchanged.
 */
#include "site/tree_ui/FetchWithStatus.h"

#include <strings.h>
#include <wx/utils.h>

#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/localserver/DocumentFetch.h"
#include "platform/localserver/Location.h"
#include "platform/localserver/ServerSession.h"
#include "site/tree_ui/TreeUiStrings.h"
#include "site/tree_ui/UrlWarningDlg.h"
#include "ui/base/AppHooks.h"
#include "ui/base/AppShell.h"

namespace {

void SetStatus(const CString& text, const FetchStatusSink& status)
{
    if (IAppShell* shell = GetAppShell()) shell->SetStatusMessage(text);
    if (status) status(text);
}

// The path part of a location, as the status line names it.
CString PathOf(const CString& location, const CString& baseLocation)
{
    CString text = location;
    if (text.GetLength() >= 7 && strncasecmp(text, "file://", 7) == 0) text = text.Mid(7);
    UrlDescriptor descr;
    return ParseLocation(descr, text, baseLocation) ? descr.path : text;
}

} // namespace

BOOL& UrlWarningFlag()
{
    static BOOL flag = TRUE;
    return flag;
}

std::optional<CString> FetchDocumentWithStatus(const CString& location, const CString& baseLocation, BOOL report,
                                               wxWindow* parent, const FetchStatusSink& status)
{
    CString retrieving;
    retrieving.Format(LoadResString(IDS_TREEUI_RETRIEVING), PathOf(location, baseLocation).c_str());
    SetStatus(retrieving + "....", status);

    FetchContext context;
    context.serverMode = GetServerMode();
    // No page editor yet: its view state is that of a frame showing no page.
    context.viewState = 0;
    // Passed by address, so a change made through the context lasts beyond this call.
    context.urlWarning = &UrlWarningFlag();
    context.showUrlWarning = [parent](const CString& message) {
        // The callbacks run inside the fetch, while the wait cursor is on; the suspender gives the
        // user a normal pointer for the box.
        wxBusyCursorSuspender normalCursor;
        CUrlWarningDlg dlg(parent);
        dlg.m_strMessage = message;
        dlg.DoModal();
        return dlg.m_bDoNotShow ? TRUE : FALSE;
    };
    context.displayServerError = [](int code) {
        wxBusyCursorSuspender normalCursor;
        AfxMessageBox(ServerErrorText(code), MB_OK | MB_ICONEXCLAMATION);
    };

    std::optional<CString> result;
    {
        // The inner block ends the wait cursor before the ready text is set.
        wxBusyCursor wait;
        result = FetchDocument(location, baseLocation, report, context);
    }
    SetStatus(LoadResString(IDS_TREEUI_READY), status);
    return result;
}
