#pragma once
// A location split into its parts, in place of the URL utility library's descriptor. The page
// editor keeps locations apart by their scheme: "http://host/a.htm" is a URL, "/home/me/a.htm" a
// path of this machine.

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

struct UrlDescriptor
{
    CString scheme; // "http", "file" ...; empty for none
    CString host;   // empty for none
    int port = 0;   // 0: the scheme's default
    CString path;   // "/shop/a.htm", or a relative "b.htm"
    CString query;  // the text after "?", without it
    CString fragment;

    bool HasScheme() const { return !scheme.IsEmpty(); }
    bool HasHost() const { return !host.IsEmpty(); }
};

// Splits `text` into `descr` (cleared first). FALSE when no path results: an empty text, or a
// text with neither host nor path. A URL with a host and no path gets the path "/".
BOOL ScanUrlDescr(const char* text, UrlDescriptor& descr);
// The URL text of a descriptor ("http://host:81/a.htm?x=1#top").
CString MakeURLFromDescr(const UrlDescriptor& descr);
// Empties a descriptor.
void FreeURLDescr(UrlDescriptor& descr);
