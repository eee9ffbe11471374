#pragma once
// Locations of pages as the page editor is given them: a path of this machine, a "file:///" URL
// or an HTTP URL, possibly relative to the page that links to it.

#include <optional>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"
#include "platform/localserver/UrlDescriptor.h"

// Fills `descr` from `location`, resolving a relative location against `baseLocation` (the
// location of the linking page; empty for none). FALSE when nothing usable results.
// A path of this machine ("/home/me/web/a.htm", a stored "\web\a.htm" or "C:\web\a.htm") keeps
// the whole location in the path field. A relative location is taken from the folder of its
// base, as a browser does: "b.htm" on the base "/web/a.htm" is "/web/b.htm".
BOOL ParseLocation(UrlDescriptor& descr, const CString& location, const CString& baseLocation);

// The prefix of file URLs of this machine, compared with case.
inline constexpr const char kFileUrlPrefix[] = "file:///";
BOOL HasFileUrlPrefix(const CString& text);
// "file:///" + the text without its leading "/" (a text that has the prefix stays as it is).
CString AddFileUrlPrefix(const CString& text);
// The text without the prefix, with the path's own leading "/" back ("file:///a/b" -> "/a/b").
CString StripFileUrlPrefix(const CString& text);

// A copy of a path for the caller to keep, as long as the text itself; none for a NULL text.
std::optional<CString> AllocPathCopy(const char* text);
