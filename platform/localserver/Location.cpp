#include "platform/localserver/Location.h"

#include <cstring>

namespace {

// A path of this machine rather than a URL or a relative name.
bool IsLocalPath(const CString& text)
{
    if (text.IsEmpty()) return false;
    return text[0] == '\\' || text[0] == '/' || (text.GetLength() > 1 && text[1] == ':');
}

// The folder part of a location, up to and including its last "/" or "\" (empty when none).
CString FolderPart(const CString& location)
{
    int slash = location.ReverseFind('/');
    int backslash = location.ReverseFind('\\');
    int cut = slash > backslash ? slash : backslash;
    return cut < 0 ? CString() : location.Left(cut + 1);
}

} // namespace

BOOL ParseLocation(UrlDescriptor& descr, const CString& location, const CString& baseLocation)
{
    FreeURLDescr(descr);
    // A rooted name belongs to the server of a URL base; otherwise it is a path of this machine.
    UrlDescriptor base;
    bool baseIsUrl = !baseLocation.IsEmpty() && !IsLocalPath(baseLocation) && !HasFileUrlPrefix(baseLocation) &&
                     ScanUrlDescr(baseLocation, base) && (base.HasScheme() || base.HasHost());
    if (IsLocalPath(location) && !(location[0] == '/' && baseIsUrl)) {
        descr.path = location;
        return TRUE;
    }
    if (HasFileUrlPrefix(location)) {
        descr.path = StripFileUrlPrefix(location);
        return TRUE;
    }
    if (!ScanUrlDescr(location, descr)) return FALSE;
    if (descr.HasScheme() || descr.HasHost() || baseLocation.IsEmpty()) return TRUE;

    CString relative = descr.path;
    if (IsLocalPath(baseLocation) || HasFileUrlPrefix(baseLocation)) {
        CString basePath = HasFileUrlPrefix(baseLocation) ? StripFileUrlPrefix(baseLocation) : baseLocation;
        descr.path = relative[0] == '/' ? relative : FolderPart(basePath) + relative;
        return TRUE;
    }

    CString query = descr.query;
    CString fragment = descr.fragment;
    FreeURLDescr(descr);
    if (!ScanUrlDescr(baseLocation, descr)) return FALSE;
    descr.path = relative[0] == '/' ? relative : FolderPart(descr.path) + relative;
    descr.query = query;
    descr.fragment = fragment;
    return TRUE;
}

BOOL HasFileUrlPrefix(const CString& text)
{
    return std::strncmp(text, kFileUrlPrefix, sizeof kFileUrlPrefix - 1) == 0;
}

CString AddFileUrlPrefix(const CString& text)
{
    if (HasFileUrlPrefix(text)) return text;
    CString path = text;
    if (!path.IsEmpty() && path[0] == '/') path = path.Mid(1);
    return CString(kFileUrlPrefix) + path;
}

CString StripFileUrlPrefix(const CString& text)
{
    if (!HasFileUrlPrefix(text)) return text;
    return text.Mid(sizeof kFileUrlPrefix - 2); // keep the path's own "/"
}

std::optional<CString> AllocPathCopy(const char* text)
{
    if (!text) return std::nullopt;
    return CString(text);
}
