/*
 * Splits a location text into a descriptor and joins a descriptor back into text. ScanUrlDescr
 * cuts pieces off a shrinking copy in a fixed order: fragment, query, scheme, then host and port;
 * what is left is the path. Whenever it returns FALSE the descriptor is empty, so callers never
 * see a half-filled one. MakeURLFromDescr does not bring back everything, since a user name and
 * password are dropped while scanning.
 */
#include "platform/localserver/UrlDescriptor.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

// The scheme at the front of a text: letters, digits, "+", "-" and "." up to a ":". One letter
// before ":" is a drive ("C:\web"), not a scheme.
size_t SchemeLength(const std::string& text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
    size_t i = 1;
    while (i < text.size() &&
           (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' || text[i] == '-' || text[i] == '.'))
        ++i;
    if (i >= text.size() || text[i] != ':' || i < 2) return 0;
    return i;
}

} // namespace

BOOL ScanUrlDescr(const char* text, UrlDescriptor& descr)
{
    FreeURLDescr(descr);
    if (!text) return FALSE;
    std::string rest = text;

    // The fragment goes first because it may itself hold a "?": "a.htm#x?y" has the fragment "x?y"
    // and no query.
    if (size_t hash = rest.find('#'); hash != std::string::npos) {
        descr.fragment = rest.substr(hash + 1).c_str();
        rest.erase(hash);
    }
    if (size_t question = rest.find('?'); question != std::string::npos) {
        descr.query = rest.substr(question + 1).c_str();
        rest.erase(question);
    }
    if (size_t schemeLength = SchemeLength(rest)) {
        std::string scheme = rest.substr(0, schemeLength);
        for (char& c : scheme)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        descr.scheme = scheme.c_str();
        rest.erase(0, schemeLength + 1);
    }
    bool hadAuthority = false;
    if (rest.compare(0, 2, "//") == 0) {
        hadAuthority = true;
        // For "//host:81/a.htm" the slash is found at 9, so the authority is the 7 characters
        // "host:81" and the rest "/a.htm".
        size_t end = rest.find('/', 2);
        std::string authority = rest.substr(2, end == std::string::npos ? std::string::npos : end - 2);
        rest = end == std::string::npos ? std::string() : rest.substr(end);
        if (size_t at = authority.rfind('@'); at != std::string::npos)
            authority.erase(0, at + 1); // credentials are never kept in a descriptor
        size_t colon = authority.rfind(':');
        // In "[::1]" the last colon has a "]" after it and so belongs to the address; in
        // "[::1]:81" it starts the port.
        if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
            std::string portText = authority.substr(colon + 1);
            authority.erase(colon);
            char* end = nullptr;
            long port = std::strtol(portText.c_str(), &end, 10);
            // An empty port, as in "host:", is accepted and leaves the port 0. "0", "70000" or
            // "8x" makes the whole text fail.
            if (!portText.empty() && *end == '\0' && port > 0 && port < 65536)
                descr.port = static_cast<int>(port);
            else if (!portText.empty()) {
                FreeURLDescr(descr);
                return FALSE;
            }
        }
        descr.host = authority.c_str();
        if (rest.empty() && !authority.empty()) rest = "/";
    }
    descr.path = rest.c_str();
    // "file:///home/a.htm" has an empty host but a path.
    if (descr.path.IsEmpty() && !(hadAuthority && descr.HasHost())) {
        FreeURLDescr(descr);
        return FALSE;
    }
    return TRUE;
}

CString MakeURLFromDescr(const UrlDescriptor& descr)
{
    CString url;
    if (descr.HasScheme()) url += descr.scheme + ":";
    if (descr.HasHost() || descr.scheme == "file") {
        url += "//";
        url += descr.host;
        if (descr.port) {
            CString port;
            port.Format(":%d", descr.port);
            url += port;
        }
    }
    url += descr.path;
    if (!descr.query.IsEmpty()) url += "?" + descr.query;
    if (!descr.fragment.IsEmpty()) url += "#" + descr.fragment;
    return url;
}

void FreeURLDescr(UrlDescriptor& descr)
{
    descr = UrlDescriptor();
}
