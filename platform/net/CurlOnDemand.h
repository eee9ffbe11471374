#pragma once
// libcurl, opened the first time one of its functions is called. CurlOnDemand.cpp defines the
// functions of libcurl that we call, in place of libcurl's own: whatever links tw_net has them
// without naming libcurl, so neither the program nor the server nor quib-cgi loads libcurl (and
// the TLS, Kerberos, LDAP and SSH libraries it brings) before it sends, fetches or mails. Without
// libcurl the calls fail as libcurl's own failures do (no handle, CURLE_FAILED_INIT), and the
// operation says why with CurlLibrary().Explain().

#include "platform/core/SharedLibrary.h"

// The libcurl the calls go to ("libcurl.so.4").
CSharedLibrary& CurlLibrary();
