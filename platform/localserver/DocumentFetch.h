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
std::optional<CString> FetchDocument(const CString& location, const CString& baseLocation, BOOL report,
                                     FetchContext& context);
// The two roads: the session server's document object, and HTTP.
std::optional<CString> GetDocumentObject(const UrlDescriptor& descr, BOOL report);
std::optional<CString> GetDocumentByHttp(const UrlDescriptor& descr, BOOL report, FetchContext& context);

// Resolves a relative location against the location of its base page, giving the text of the
// result (a path, or a URL for a URL base). FALSE when nothing usable results.
BOOL ResolveLocation(const CString& baseLocation, const CString& location, CString& resolved);

// What the editor learns about a location before it opens or saves it.
struct LocalContentInfo
{
    BOOL isUrl = FALSE;
    BOOL outside = FALSE; // not a page of the session's server
    int access = 0;       // 0 read and write, 1 read only, 2 neither
    CString pathText;     // the location's path
    CString contentFile;  // the local file behind it (or the URL of an outside page)
    BOOL folderFound = TRUE;
    BOOL folderWrite = TRUE;
};
// Returns the location as resolved, or the URL text for a URL, and fills `info`.
CString GetLocalContentFile(const CString& location, const CString& baseLocation, const FetchContext& context,
                            LocalContentInfo& info);

// Creates the server's document object of a page being saved, keeping the meta information of
// an existing one. A failure is shown through the context's error display; FALSE.
BOOL OpenServerDocument(const UrlDescriptor& descr, DWORD flags, FetchContext& context);
