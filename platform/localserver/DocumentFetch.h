#pragma once
// Fetching the document behind a location for the page editor: a file of this machine is used
// where it lies, a page of the session's server comes through its document object, anything
// else is fetched by HTTP into a temporary file. The caller (the application environment) adds
// the status text, the wait cursor and the mouse capture around FetchDocument.

#include <functional>
#include <optional>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"
#include "platform/localserver/UrlDescriptor.h"

struct FetchContext
{
    int serverMode = 0; // the environment's server mode (1: a server session)
    int viewState = 0;  // the active editor frame's view state
    // The environment's URL warning flag: TRUE while the "cannot open" warning may be shown.
    BOOL* urlWarning = nullptr;
    // Shows the warning dialog with the message; returns TRUE when the user ticked
    // "Do not show this warning again."
    std::function<BOOL(const CString& message)> showUrlWarning;
    // Shows the server library's message for an error code.
    std::function<void(int code)> displayServerError;
};

// The local file name of the fetched content, or none.
std::optional<CString> FetchDocument(const CString& location, const CString& baseLocation, BOOL report, FetchContext& context);
// The two roads: the session server's document object, and HTTP.
std::optional<CString> GetDocumentObject(const UrlDescriptor& descr, BOOL report);
std::optional<CString> GetDocumentByHttp(const UrlDescriptor& descr, BOOL report, FetchContext& context);
