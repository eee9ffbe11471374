#pragma once
// How the local web server turns a request into a file of the installation folder. Kept apart
// from the HTTP layer so that every refusal can be checked without a socket.

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/localserver/ServerIdentity.h"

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
    // Which file was checked (verdict Serve): a file opened by `file` later is the checked one
    // when these are the same.
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified = {}, changed = {};
};

// Prefix under which the page preview addresses the webs; the same files are served without it.
inline constexpr std::string_view kScriptPrefix = "/cgi-bin/isapiquib";

// kIdentityTarget and kIdentityFirstLine, which the desktop program shares.

// Decodes %XX escapes once. False for a broken escape or a NUL byte.
bool PercentDecode(std::string_view text, std::string& decoded);

// Normalises the decoded path: "\" counts as "/", "." and empty components go, ".." removes the
// component before it. False when ".." would climb above the start.
bool NormalisePath(std::string_view decoded, std::vector<std::string>& components);

// True for the names of the web's working files, which no visitor is ever sent: the list the rules
// file Publish writes and quib-cgi share (IsWebWorkingFileName, platform/core/WebFileKinds.h).
bool IsPrivateFileName(std::string_view name);

// True for a path below the root (its components) that lies in a web's data folder, "db" in any
// case: the tables, their logs and exports hold orders and customers, and no page is ever there.
bool IsInDataFolder(const std::vector<std::string>& components);

// Everything about a request target that needs no file system: the query and fragment cut off,
// %-escapes decoded, the preview prefix removed and the path normalised into `components`.
// BadRequest or Forbidden as ResolveRequestTarget would answer, Forbidden also when the last
// component is a private file name or the path leads into a data folder; otherwise Serve
// (whether the file exists is not asked).
PathVerdict ClassifyRequestTarget(std::string_view target, std::vector<std::string>& components);

// The whole road from a request target ("/cgi-bin/isapiquib/shop/home.html?x=1") to a file below
// `root`, which must be the canonical (link-free) folder without a trailing "/". Missing names are
// looked up once more without regard to case, as the pages' links were written for a file system
// that ignores case. The file's real path must stay inside the root, so a symbolic link that leads
// out is refused. With `opened`, the file of a target to serve that was found without a link on
// the way is opened for reading by the same look and handed there (the caller closes it); -1
// otherwise, when the caller opens the file itself and makes sure it is the one checked.
ResolvedRequest ResolveRequestTarget(const std::string& root, std::string_view target, int* opened = nullptr);

// What a host's runtime (quib-cgi) may answer for `target`, already resolved by ResolveRequestTarget
// to `realFile`: only a file of a published web of this program, a folder directly below `root`
// that holds the rules file Publish writes, and only that web's pages, pictures and style files
// (the scripts of its pages run through them). Another application's files beside the webs, any
// other kind of file, and a link that leads out of the web are Forbidden; Serve otherwise.
PathVerdict PublishedWebVerdict(const std::string& root, std::string_view target, const std::string& realFile);

// PublishedWebVerdict for a web whose folder is known (`webFolder`, its real path without a
// trailing "/": the document root itself, or a folder of any name): the folder holds the rules
// file Publish writes, `realFile` is one of its pages, pictures or style files, and no folder on
// the way to it has access rules of its own.
PathVerdict PublishedFileVerdict(const std::string& webFolder, const std::string& realFile);

// Opens the regular file that `found` checked, without following a link, and makes sure that the
// file opened is that one, or else lies inside `root` (the name may have been replaced since it
// was checked); `info` is then what it is. -1 otherwise. The caller closes it.
int OpenCheckedFile(const ResolvedRequest& found, const std::string& root, struct stat& info);

// The length of the request head (request line and headers, up to and with the blank line that
// ends them) at the start of `received`; 0 while that blank line has not arrived.
size_t RequestHeadLength(std::string_view received);

// Limits of a request head: a browser's requests stay far below them.
inline constexpr size_t kMaxRequestLineBytes = 8192;
inline constexpr size_t kMaxHeaderLineBytes = 8192;
inline constexpr size_t kMaxRequestHeadBytes = 64 * 1024;

// The answer a request head (or the start of one still arriving) has earned by its size alone:
// 414 for a request line longer than kMaxRequestLineBytes, 431 for a header line longer than
// kMaxHeaderLineBytes or a head longer than kMaxRequestHeadBytes; 0 while it is within them.
// Decided as soon as the bytes received show it, so that no such request is read to its end.
int OversizedRequestStatus(std::string_view received);

// One byte range of a Range header as the HTTP library hands it over (-1 for a missing number:
// "500-" is {500, -1}, "-500" the last 500 bytes {-1, 500}) turned into the first and last byte of
// a file of `size` bytes. False when the range is unsatisfiable: it starts at or past the end, or
// asks for a suffix of an empty file.
bool ResolveByteRange(long long first, long long last, unsigned long long size, unsigned long long& from,
                      unsigned long long& to);

// True when a Host header names this machine: localhost, a loopback address or the machine's own
// name, with no port or with `port`. Anything else may be a foreign name rebound to 127.0.0.1.
bool IsLocalHostHeader(std::string_view host, int port, const std::vector<std::string>& machineNames);
// The names IsLocalHostHeader accepts besides the fixed loopback ones: this machine's host name.
std::vector<std::string> MachineHostNames();

// Content type by file extension (any case); "application/octet-stream" when unknown.
const char* ContentTypeFor(std::string_view fileName);
