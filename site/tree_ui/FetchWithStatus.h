#pragma once
// Fetching a page for the user: the document fetch of the local-server client, wrapped in what
// the user sees while it runs. The status line says "Retrieving <path>....", the wait cursor
// shows, a page of the session's server that cannot be opened is reported in the "Warning"
// dialog (until the user ticks "Do not show this warning again."), a failed HTTP fetch in a
// message box with the server library's text, and the status line says "Ready" afterwards.

#include <functional>
#include <optional>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class wxWindow;

// A status line besides the main window's (a dialog's own), or none.
using FetchStatusSink = std::function<void(const CString& text)>;

// The local file holding the document at `location` (relative to `baseLocation`, which may be
// empty), or none. `report`: failures are shown to the user.
std::optional<CString> FetchDocumentWithStatus(const CString& location, const CString& baseLocation, BOOL report,
                                               wxWindow* parent, const FetchStatusSink& status = {});

// The process's URL warning flag: TRUE while the "Warning" dialog may be shown. The page editor
// sets it again when it starts its work.
BOOL& UrlWarningFlag();
