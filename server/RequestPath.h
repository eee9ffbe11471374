#pragma once
// How the local web server turns a request into a file of the installation folder. Kept apart
// from the HTTP layer so that every refusal can be checked without a socket.

#include <string>
#include <string_view>
#include <vector>

enum class PathVerdict {
    Serve,      // a regular file inside the root
    BadRequest, // malformed target: no leading "/", broken %-escape, NUL byte
    Forbidden,  // leads outside the root, or names a folder (no listings)
    NotFound
};

struct ResolvedRequest
{
    PathVerdict verdict = PathVerdict::NotFound;
    std::string file;    // file-system path of the file to send (verdict Serve)
    bool script = false; // a server-script page, which has no runtime here
};

// Prefix under which the page preview addresses the webs; the same files are served without it.
inline constexpr std::string_view kScriptPrefix = "/cgi-bin/isapiquib";

// Decodes %XX escapes once. False for a broken escape or a NUL byte.
bool PercentDecode(std::string_view text, std::string& decoded);

// Normalises the decoded path: "\" counts as "/", "." and empty components go, ".." removes the
// component before it. False when ".." would climb above the start.
bool NormalisePath(std::string_view decoded, std::vector<std::string>& components);

// The whole road from a request target ("/cgi-bin/isapiquib/shop/home.html?x=1") to a file below
// `root`, which must be the canonical (link-free) folder without a trailing "/". Missing names are
// looked up once more without regard to case, as the pages' links were written for a file system
// that ignores case. The file's real path must stay inside the root, so a symbolic link that leads
// out is refused.
ResolvedRequest ResolveRequestTarget(const std::string& root, std::string_view target);

// True when a Host header names this machine: localhost, a loopback address or the machine's own
// name, with no port or with `port`. Anything else may be a foreign name rebound to 127.0.0.1.
bool IsLocalHostHeader(std::string_view host, int port, const std::vector<std::string>& machineNames);
// The names IsLocalHostHeader accepts besides the fixed loopback ones: this machine's host name.
std::vector<std::string> MachineHostNames();

// Content type by file extension (any case); "application/octet-stream" when unknown.
const char* ContentTypeFor(std::string_view fileName);
