#pragma once
// Fetching a document by HTTP into a temporary file of this machine, over libcurl.

#include "platform/core/CString.h"

// Error codes of the fetch, as the server library reports them: an HTTP status (400..599) as
// itself, the rest below.
enum HttpFetchError {
    kFetchOk = 0,
    kFetchBadUrl = 1001,      // not an http or https URL
    kFetchUnreachable = 1002, // name not found or connection refused
    kFetchTimedOut = 1003,
    kFetchTooLarge = 1004,
    kFetchCannotWrite = 1005, // no temporary file
    kFetchFailed = 1006,      // any other transfer failure
    kFetchNoLibrary = 1007    // libcurl cannot be loaded
};

struct HttpFetchResult
{
    int error = kFetchOk;
    CString file; // the temporary file holding the body (error kFetchOk only)
};

struct HttpFetchLimits
{
    long connectSeconds = 10;
    long totalSeconds = 60;
    long long maxBytes = 64ll * 1024 * 1024;
};

// Fetches `url` (http or https only; redirects followed within those schemes) into a new file of
// the temporary folder whose name ends in the extension of the URL's file name. The caller owns
// the file. A failure leaves no file behind.
HttpFetchResult FetchUrlToFile(const CString& url, const HttpFetchLimits& limits = HttpFetchLimits());

// The temporary folder used for fetched documents ($TMPDIR or /tmp/, ending in "/").
CString FetchTempFolder();

// The process's own temporary folder for the page copies' working files: made on first use,
// readable by this user alone, removed when the process ends ("/"-terminated; empty when it
// cannot be made).
CString PrivateTempFolder();
