#include "server/RequestPath.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

#include "platform/core/CodePage.h"
#include "platform/core/Paths.h"
#include "platform/core/WebFileKinds.h"

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && AsciiEqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The real path of an existing entry, or empty when it cannot be resolved; `info` is what the
// entry is. The entry is opened once and the kernel says where the opened entry lies: realpath
// would ask for every component of the path whether it is a link, and a request would pay that
// for every folder above the root too. Where /proc is missing (a host may run the CGI program in
// a confined tree), realpath does it.
std::string RealPath(const std::string& path, struct stat& info)
{
    char buffer[PATH_MAX];
    int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) return {};
    std::string real;
    if (fstat(fd, &info) == 0) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        ssize_t n = readlink(self.c_str(), buffer, sizeof buffer);
        // An entry removed meanwhile has no path any more (the kernel names it "... (deleted)").
        if (n > 0 && static_cast<size_t>(n) < sizeof buffer && buffer[0] == '/' && info.st_nlink > 0)
            real.assign(buffer, static_cast<size_t>(n));
        else if (n < 0 && realpath(path.c_str(), buffer))
            real = buffer;
    }
    close(fd);
    return real;
}

// The common case in one step: every component names an entry by its exact name and no entry on
// the whole way, the folders above the root included, is a symbolic link. The kernel refuses any
// link on the way, so the path, which holds no "..", is then the entry's real path itself; `info`
// is what the entry is. With `reading`, the entry is opened for reading and the descriptor kept
// there (the file sent is then the very one checked); otherwise only the path is opened, as
// RealPath does. False when the full road must decide (a link or a name in another case on the
// way, an entry that cannot be read, or a system without this kind of open).
bool StatWithoutLinks(const std::string& path, struct stat& info, int* reading)
{
    open_how how{};
    // Non-blocking, so that a pipe put in a page's place cannot hold the thread.
    how.flags = reading ? O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC : O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const int fd = static_cast<int>(syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how));
    if (fd < 0) return false;
    // An entry removed meanwhile is left to the full road, which finds it gone.
    const bool found = fstat(fd, &info) == 0 && info.st_nlink > 0;
    if (found && reading && S_ISREG(info.st_mode))
        *reading = fd;
    else
        close(fd);
    return found;
}

} // namespace

bool PercentDecode(std::string_view text, std::string& decoded)
{
    decoded.clear();
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size()) return false;
            int hi = HexValue(text[i + 1]);
            int lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return false;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        if (c == '\0') return false;
        decoded += c;
    }
    return true;
}

bool NormalisePath(std::string_view decoded, std::vector<std::string>& components)
{
    components.clear();
    size_t start = 0;
    while (start <= decoded.size()) {
        size_t end = decoded.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = decoded.size();
        std::string_view part = decoded.substr(start, end - start);
        if (part == "..") {
            if (components.empty()) return false;
            components.pop_back();
        } else if (!part.empty() && part != ".")
            components.emplace_back(part);
        start = end + 1;
    }
    return true;
}

bool IsPrivateFileName(std::string_view name)
{
    return IsWebWorkingFileName(name);
}

bool IsInDataFolder(const std::vector<std::string>& components)
{
    // Every folder on the way counts: the data folder's files as well as anything below it.
    for (size_t i = 0; i + 1 < components.size(); ++i)
        if (AsciiEqualsNoCase(components[i], "db")) return true;
    return false;
}

PathVerdict ClassifyRequestTarget(std::string_view target, std::vector<std::string>& components)
{
    components.clear();
    size_t cut = target.find_first_of("?#");
    if (cut != std::string_view::npos) target = target.substr(0, cut);
    if (target.empty() || target[0] != '/') return PathVerdict::BadRequest;

    std::string decoded;
    if (!PercentDecode(target, decoded)) return PathVerdict::BadRequest;
    std::replace(decoded.begin(), decoded.end(), '\\', '/');
    std::string_view path = decoded;
    if (StartsWithNoCase(path, kScriptPrefix) &&
        (path.size() == kScriptPrefix.size() || path[kScriptPrefix.size()] == '/'))
        path.remove_prefix(kScriptPrefix.size());

    if (!NormalisePath(path, components)) return PathVerdict::Forbidden;
    if (!components.empty() && IsPrivateFileName(components.back())) return PathVerdict::Forbidden;
    if (IsInDataFolder(components)) return PathVerdict::Forbidden;
    // Hidden folders hold no pages either (a version store's, an editor's).
    for (const std::string& part : components)
        if (part[0] == '.') return PathVerdict::Forbidden;
    return PathVerdict::Serve;
}

namespace {

// ResolveRequestTarget, which closes the file it may have opened for a refused target.
ResolvedRequest ResolveTarget(const std::string& root, std::string_view target, int* opened)
{
    ResolvedRequest result;
    std::vector<std::string> components;
    result.verdict = ClassifyRequestTarget(target, components);
    if (result.verdict != PathVerdict::Serve) return result;

    std::string full = root;
    for (const std::string& part : components)
        full += "/" + part;

    struct stat info;
    std::string real;
    if (StatWithoutLinks(full, info, opened))
        real = full;
    else {
        if (lstat(full.c_str(), &info) != 0) {
            // Links in stored pages were written for a file system that ignores case.
            const CResolvedPath resolved = CResolvedPath::Existing(PathFromFs(full));
            if (!resolved.Exists()) {
                result.verdict = PathVerdict::NotFound;
                return result;
            }
            full = resolved.Fs();
        }
        real = RealPath(full, info);
    }
    if (real.empty()) {
        result.verdict = PathVerdict::NotFound; // a dangling link
        return result;
    }
    if (!IsRealPathWithin(root, real)) {
        result.verdict = PathVerdict::Forbidden;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.verdict = PathVerdict::Forbidden; // folders are never listed
        return result;
    }
    // A link with a page's name may lead to a data file of the web, into a data folder or into
    // a hidden folder.
    std::string_view below = std::string_view(real).substr(root.size());
    std::vector<std::string> realComponents;
    for (size_t at = 1; at <= below.size();) {
        size_t end = below.find('/', at);
        if (end == std::string_view::npos) end = below.size();
        realComponents.emplace_back(below.substr(at, end - at));
        at = end + 1;
    }
    if (IsPrivateFileName(below.substr(below.rfind('/') + 1)) || below.find("/.") != std::string_view::npos ||
        IsInDataFolder(realComponents)) {
        result.verdict = PathVerdict::Forbidden;
        return result;
    }
    result.verdict = PathVerdict::Serve;
    result.file = real;
    result.device = info.st_dev;
    result.inode = info.st_ino;
    result.size = info.st_size;
    result.modified = info.st_mtim;
    result.changed = info.st_ctim;
    size_t dot = real.rfind('.');
    result.script = dot != std::string::npos && real.find('/', dot) == std::string::npos &&
                    AsciiEqualsNoCase(std::string_view(real).substr(dot), ".quib");
    return result;
}

} // namespace

ResolvedRequest ResolveRequestTarget(const std::string& root, std::string_view target, int* opened)
{
    if (opened) *opened = -1;
    ResolvedRequest result = ResolveTarget(root, target, opened);
    if (opened && *opened >= 0 && result.verdict != PathVerdict::Serve) {
        close(*opened);
        *opened = -1;
    }
    return result;
}

namespace {

// True when `folder` holds a rules file that Publish wrote: a regular file (not a link) that
// begins with the line it writes first.
bool HoldsHostRules(const std::string& folder)
{
    const int fd = ::open((folder + "/" + kHostRulesFileName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    char head[128];
    ssize_t got = 0;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) got = ::read(fd, head, sizeof head);
    ::close(fd);
    const std::string_view first = kHostRulesFirstLine;
    return got > static_cast<ssize_t>(first.size()) && std::string_view(head, first.size()) == first &&
           (head[first.size()] == '\n' || head[first.size()] == '\r');
}

// The kinds of file a web's visitors are sent: its pages, pictures and style files.
bool IsWebPageOrPicture(std::string_view name)
{
    static const std::string_view extensions[] = {".html", ".htm", ".css", ".js",  ".gif",  ".jpg", ".jpeg", ".jpe",
                                                  ".png",  ".bmp", ".ico", ".svg", ".webp", ".tif", ".tiff"};
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    for (std::string_view ext : extensions)
        if (AsciiEqualsNoCase(name.substr(dot), ext)) return true;
    return false;
}

} // namespace

PathVerdict PublishedWebVerdict(const std::string& root, std::string_view target, const std::string& realFile)
{
    std::vector<std::string> components;
    if (ClassifyRequestTarget(target, components) != PathVerdict::Serve) return PathVerdict::Forbidden;
    // A file of the root itself belongs to no web.
    if (components.size() < 2) return PathVerdict::Forbidden;
    // The web's folder as the host has it: found without regard to case, as its files are.
    std::string folder = root + "/" + components[0];
    struct stat info;
    if (lstat(folder.c_str(), &info) != 0) {
        const CResolvedPath resolved = CResolvedPath::Existing(PathFromFs(folder));
        if (!resolved.Exists()) return PathVerdict::NotFound;
        folder = resolved.Fs();
    }
    // The web is a folder of the root itself, never a link to one elsewhere.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return PathVerdict::Forbidden;
    if (folder.find('/', root.size() + 1) != std::string::npos) return PathVerdict::Forbidden;
    return PublishedFileVerdict(folder, realFile);
}

PathVerdict PublishedFileVerdict(const std::string& webFolder, const std::string& realFile)
{
    if (!HoldsHostRules(webFolder)) return PathVerdict::Forbidden;
    // A link in the web that leads out of it, to another folder of the host, is refused.
    if (!IsRealPathWithin(webFolder, realFile) || realFile.size() <= webFolder.size() + 1)
        return PathVerdict::Forbidden;
    if (!IsWebPageOrPicture(realFile.substr(realFile.rfind('/') + 1))) return PathVerdict::Forbidden;
    // A folder of the web with access rules of its own (a password, an address range) is the
    // host's to guard: the runtime, which the host trusts, would hand its files out past them.
    for (size_t slash = realFile.rfind('/'); slash > webFolder.size(); slash = realFile.rfind('/', slash - 1)) {
        struct stat info;
        if (lstat((realFile.substr(0, slash) + "/" + kHostRulesFileName).c_str(), &info) == 0)
            return PathVerdict::Forbidden;
    }
    return PathVerdict::Serve;
}

int OpenCheckedFile(const ResolvedRequest& found, const std::string& root, struct stat& info)
{
    // Non-blocking, so that a pipe put in the file's place cannot hold the thread.
    const int fd = open(found.file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // The very file that was checked, unchanged since.
        if (info.st_dev == found.device && info.st_ino == found.inode && info.st_ctim.tv_sec == found.changed.tv_sec &&
            info.st_ctim.tv_nsec == found.changed.tv_nsec && info.st_nlink > 0)
            return fd;
        // The kernel's name of the opened file is its real path; a file removed meanwhile has none.
        char real[PATH_MAX];
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = readlink(self.c_str(), real, sizeof real);
        if (length > 0 && static_cast<size_t>(length) < sizeof real && info.st_nlink > 0) {
            const std::string_view opened(real, static_cast<size_t>(length));
            if (IsRealPathWithin(root, opened) && opened.size() > root.size()) return fd;
        }
    }
    close(fd);
    return -1;
}

size_t RequestHeadLength(std::string_view received)
{
    // Lines end in CR LF; a bare LF is taken as well, as the HTTP library takes it.
    for (size_t at = received.find('\n'); at != std::string_view::npos; at = received.find('\n', at + 1)) {
        size_t next = at + 1;
        if (next < received.size() && received[next] == '\r') ++next;
        if (next < received.size() && received[next] == '\n') return next + 1;
    }
    return 0;
}

int OversizedRequestStatus(std::string_view received)
{
    const size_t headEnd = RequestHeadLength(received);
    const std::string_view head = headEnd ? received.substr(0, headEnd) : received;
    size_t start = 0;
    for (bool first = true; start < head.size(); first = false) {
        size_t end = head.find('\n', start);
        // A line still arriving counts with what has come of it.
        size_t length = (end == std::string_view::npos ? head.size() : end) - start;
        if (length > 0 && end != std::string_view::npos && head[end - 1] == '\r') --length;
        if (length > (first ? kMaxRequestLineBytes : kMaxHeaderLineBytes)) return first ? 414 : 431;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (head.size() > kMaxRequestHeadBytes) return 431;
    return 0;
}

bool ResolveByteRange(long long first, long long last, unsigned long long size, unsigned long long& from,
                      unsigned long long& to)
{
    if (size == 0) return false;
    if (first < 0) {
        // The last `last` bytes.
        if (last <= 0) return false;
        from = static_cast<unsigned long long>(last) >= size ? 0 : size - static_cast<unsigned long long>(last);
        to = size - 1;
        return true;
    }
    if (static_cast<unsigned long long>(first) >= size) return false;
    if (last >= 0 && last < first) return false;
    from = static_cast<unsigned long long>(first);
    to = last < 0 || static_cast<unsigned long long>(last) >= size ? size - 1 : static_cast<unsigned long long>(last);
    return true;
}

bool IsLocalHostHeader(std::string_view host, int port, const std::vector<std::string>& machineNames)
{
    std::string_view name = host;
    std::string_view portText;
    if (!name.empty() && name[0] == '[') {
        size_t close = name.find(']');
        if (close == std::string_view::npos) return false;
        portText = name.substr(close + 1);
        name = name.substr(0, close + 1);
    } else if (size_t colon = name.find(':'); colon != std::string_view::npos) {
        portText = name.substr(colon);
        name = name.substr(0, colon);
    }
    if (!portText.empty()) {
        if (portText[0] != ':' || portText.size() < 2 || portText.size() > 6) return false;
        int value = 0;
        for (char c : portText.substr(1)) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value != port) return false;
    }
    if (!name.empty() && name.back() == '.') name.remove_suffix(1); // "localhost." is the same name, fully qualified
    if (name.empty()) return false;
    static const std::string_view fixed[] = {"localhost", "127.0.0.1", "[::1]"};
    for (std::string_view known : fixed)
        if (AsciiEqualsNoCase(name, known)) return true;
    for (const std::string& known : machineNames)
        if (!known.empty() && AsciiEqualsNoCase(name, known)) return true;
    return false;
}

std::vector<std::string> MachineHostNames()
{
    std::vector<std::string> names;
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer - 1) == 0 && buffer[0]) names.emplace_back(buffer);
    return names;
}

const char* ContentTypeFor(std::string_view fileName)
{
    static const struct
    {
        std::string_view ext;
        const char* type;
    } types[] = {
        {".html", "text/html"},        {".htm", "text/html"},
        {".shtml", "text/html"},       {".css", "text/css"},
        {".js", "text/javascript"},    {".txt", "text/plain"},
        {".xml", "text/xml"},          {".csv", "text/csv"},
        {".gif", "image/gif"},         {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},       {".jpe", "image/jpeg"},
        {".png", "image/png"},         {".bmp", "image/bmp"},
        {".ico", "image/x-icon"},      {".svg", "image/svg+xml"},
        {".webp", "image/webp"},       {".tif", "image/tiff"},
        {".tiff", "image/tiff"},       {".wav", "audio/wav"},
        {".mid", "audio/midi"},        {".midi", "audio/midi"},
        {".mp3", "audio/mpeg"},        {".au", "audio/basic"},
        {".avi", "video/x-msvideo"},   {".mpg", "video/mpeg"},
        {".mpeg", "video/mpeg"},       {".mov", "video/quicktime"},
        {".mp4", "video/mp4"},         {".pdf", "application/pdf"},
        {".zip", "application/zip"},   {".swf", "application/x-shockwave-flash"},
        {".json", "application/json"},
    };
    size_t slash = fileName.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        std::string_view ext = name.substr(dot);
        for (const auto& entry : types)
            if (AsciiEqualsNoCase(ext, entry.ext)) return entry.type;
    }
    return "application/octet-stream";
}
