#include "platform/core/Paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/ActiveCodePage.h"
#include "platform/core/CodePage.h"
#include "platform/core/File.h"

namespace {

// Whether every byte of the text is part of a valid UTF-8 character.
bool IsValidUtf8(std::string_view text)
{
    char32_t cp = 0;
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = DecodeUtf8At(text, pos, cp);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

} // namespace

std::string FsPath(const CString& path)
{
    if (IsAsciiText(path.view()) || IsValidUtf8(path.view())) return path.str();
    return Utf8FromAnsi(path.view());
}

CString PathFromFs(const std::string& utf8)
{
    if (IsAsciiText(utf8)) return CString(utf8);
    std::string ansi = Utf8ToAnsi(utf8);
    // A name the code page cannot spell back the same, or whose bytes there would read as other
    // UTF-8 letters, is kept as the file system names it.
    if (IsValidUtf8(ansi) || Utf8FromAnsi(ansi) != utf8) return CString(utf8);
    return CString(std::move(ansi));
}

std::string CaseFoldedKey(const CString& path)
{
    std::string lower(path.view());
    for (char& c : lower)
        c = ToLower1252(c);
    return lower;
}

CString ToSlashes(CString path)
{
    path.Replace('\\', '/');
    return path;
}

CString AddTrailingSlash(CString folder)
{
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/') folder += '/';
    return folder;
}

CString RemoveTrailingSlash(CString folder)
{
    while (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == '/')
        folder.Delete(folder.GetLength() - 1);
    return folder;
}

CString JoinPath(const CString& folder, const CString& name)
{
    if (folder.IsEmpty()) return name;
    CString rest = name;
    rest.TrimLeft('/');
    return AddTrailingSlash(folder) + rest;
}

CString FileNameOf(const CString& path)
{
    const int slash = path.ReverseFind('/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

CString FolderOf(const CString& path)
{
    const int slash = path.ReverseFind('/');
    return slash < 0 ? CString() : path.Left(slash + 1);
}

CString ProgramFolder()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    const CString folder = n > 0 ? FolderOf(PathFromFs(std::string(buffer, static_cast<size_t>(n)))) : CString();
    return folder.IsEmpty() ? CString("./") : AddTrailingSlash(folder);
}

CString ExtensionOf(const CString& path)
{
    const CString name = FileNameOf(path);
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot);
}

CString FileTitleOf(const CString& path)
{
    const CString name = FileNameOf(path);
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

namespace {

bool lexists(const std::string& p)
{
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// Reads the names of a folder (UTF-8), without "." and ".."; with their kinds as the folder
// gives them (DT_UNKNOWN where it does not), when asked.
std::vector<std::string> readFolder(const std::string& folder, std::vector<unsigned char>* kinds = nullptr)
{
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        names.push_back(n);
        if (kinds) kinds->push_back(e->d_type);
    }
    ::closedir(d);
    return names;
}

// The kept folder listings of the open CFolderListingScope, by folder identity (device and
// inode), so that every spelling of a folder's path shares one listing.
struct FolderListings
{
    std::mutex lock;
    int scopes = 0;
    // Name folded without case -> the byte-wise smallest name with that folding.
    std::map<std::pair<dev_t, ino_t>, std::unordered_map<std::string, std::string>> folders;
    // The identity of each folder looked up, by its path as spelt (without a closing "/"): a
    // build looks names up in the same few folders thousands of times.
    std::unordered_map<std::string, std::pair<dev_t, ino_t>> identities;
};

FolderListings& Listings()
{
    static FolderListings listings;
    return listings;
}

// A name as lookups without regard to case compare it: the letters of Windows-1252 lowered, every
// other character as it is (marked, so that it never meets a 1252 byte): two names of other
// scripts are never taken for one.
std::string FoldedName(const std::string& utf8Name)
{
    std::string folded;
    folded.reserve(utf8Name.size());
    for (size_t pos = 0; pos < utf8Name.size();) {
        char32_t cp = 0;
        const size_t length = DecodeUtf8Or1252At(utf8Name, pos, cp);
        unsigned char byte = 0;
        if (ByteOf1252(cp, byte)) {
            folded += ToLower1252(static_cast<char>(byte));
        } else {
            folded += '\x01';
            folded.append(utf8Name, pos, length);
        }
        pos += length;
    }
    return folded;
}

void AddToListing(std::unordered_map<std::string, std::string>& listing, const std::string& name)
{
    auto [at, added] = listing.emplace(FoldedName(name), name);
    if (!added && name < at->second) at->second = name;
}

std::string IdentityKey(const std::string& folder)
{
    if (folder.size() > 1 && folder.back() == '/') return folder.substr(0, folder.size() - 1);
    return folder.empty() ? std::string(".") : folder;
}

bool StatFolder(const std::string& folder, std::pair<dev_t, ino_t>& id)
{
    struct stat st;
    if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

// With the listings' lock held.
bool FolderIdentity(FolderListings& kept, const std::string& folder, std::pair<dev_t, ino_t>& id)
{
    std::string key = IdentityKey(folder);
    if (const auto known = kept.identities.find(key); known != kept.identities.end()) {
        id = known->second;
        return true;
    }
    if (!StatFolder(folder, id)) return false;
    kept.identities.emplace(std::move(key), id);
    return true;
}

// Whether a folder exists as spelt: known to the open scope, else looked at.
bool FolderThere(const std::string& folder)
{
    FolderListings& kept = Listings();
    {
        std::lock_guard<std::mutex> guard(kept.lock);
        if (kept.scopes > 0 && kept.identities.count(IdentityKey(folder))) return true;
    }
    return lexists(folder);
}

// Matches one component without regard to case; the byte-wise smallest of several wins.
bool matchComponent(const std::string& folder, const std::string& component, std::string& found)
{
    FolderListings& kept = Listings();
    {
        std::lock_guard<std::mutex> guard(kept.lock);
        std::pair<dev_t, ino_t> id;
        if (kept.scopes > 0 && FolderIdentity(kept, folder, id)) {
            auto listing = kept.folders.find(id);
            if (listing == kept.folders.end()) {
                std::unordered_map<std::string, std::string> names;
                for (const std::string& n : readFolder(folder))
                    AddToListing(names, n);
                listing = kept.folders.emplace(id, std::move(names)).first;
            }
            const auto hit = listing->second.find(FoldedName(component));
            if (hit == listing->second.end()) return false;
            // A name removed since the listing was read is not taken: the folder is read again.
            if (lexists(folder + hit->second)) {
                found = hit->second;
                return true;
            }
            kept.folders.erase(listing);
        }
    }
    const std::string want = FoldedName(component);
    bool any = false;
    for (const std::string& n : readFolder(folder)) {
        if (FoldedName(n) == want && (!any || n < found)) {
            found = n;
            any = true;
        }
    }
    return any;
}

} // namespace

CFolderListingScope::CFolderListingScope()
{
    std::lock_guard<std::mutex> guard(Listings().lock);
    ++Listings().scopes;
}

CFolderListingScope::~CFolderListingScope()
{
    FolderListings& kept = Listings();
    std::lock_guard<std::mutex> guard(kept.lock);
    if (--kept.scopes == 0) {
        kept.folders.clear();
        kept.identities.clear();
    }
}

void NoteCreatedFsPath(const std::string& fsPath)
{
    FolderListings& kept = Listings();
    std::lock_guard<std::mutex> guard(kept.lock);
    if (kept.scopes == 0 || kept.folders.empty()) return;
    const size_t slash = fsPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : fsPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? fsPath : fsPath.substr(slash + 1);
    std::pair<dev_t, ino_t> id;
    if (name.empty() || !FolderIdentity(kept, folder, id)) return;
    auto listing = kept.folders.find(id);
    if (listing != kept.folders.end()) AddToListing(listing->second, name);
}

namespace {

bool ResolveOnDisk(const CString& path, CString& resolved, std::string* folderFound = nullptr,
                   bool wholeMissing = false);
bool ResolveOnDiskFs(const CString& path, const std::string& fs, CString& resolved, std::string& resolvedFs,
                     std::string* folderFound = nullptr, bool wholeMissing = false);

// No component of the path is empty or "." (a leading "/" aside).
bool PlainPath(const std::string& fs)
{
    for (size_t pos = fs.empty() || fs[0] != '/' ? 0 : 1; pos < fs.size();) {
        const size_t next = std::min(fs.find('/', pos), fs.size());
        if (next == pos || (next - pos == 1 && fs[pos] == '.')) return false;
        pos = next + 1;
    }
    return true;
}

} // namespace

bool ResolvePath(const CString& path, CString& resolved)
{
    NotePathLookup(path);
    if (!HasPendingSaves()) return ResolveOnDisk(path, resolved);
    // A save waiting for its batch is found where its target will be.
    std::string temp;
    if (FindPendingSave(FsPath(path), temp)) {
        resolved = PathFromFs(temp);
        return true;
    }
    CString onDisk;
    if (!ResolveOnDisk(path, onDisk)) return false;
    resolved = FindPendingSave(FsPath(onDisk), temp) ? PathFromFs(temp) : onDisk;
    return true;
}

namespace {

// Where the walk of a missing path starts: just past the deepest folder of it that exists as
// spelt, found from the end. A file about to be made, in a folder that is there, then costs a
// look at that folder instead of one at every folder from "/" down. Paths with an empty
// component ("a//b") start at the top, since the walk writes them without it.
// `nextMissing` tells whether the component just past it was seen missing as spelt (the whole
// path, or a deeper folder looked at on the way).
size_t ExistingPrefix(const std::string& fs, std::string& current, bool& nextMissing)
{
    nextMissing = false;
    if (fs.find("//") == std::string::npos) {
        bool deeperMissing = fs.back() != '/'; // the whole path was looked at first
        for (size_t end = fs.size(); end > 0;) {
            const size_t slash = fs.rfind('/', end - 1);
            if (slash == std::string::npos) break;
            const std::string folder = slash == 0 ? std::string("/") : fs.substr(0, slash);
            if (slash + 1 < fs.size()) {
                if (FolderThere(folder)) {
                    current = fs.substr(0, slash + 1);
                    nextMissing = deeperMissing;
                    return slash + 1;
                }
                deeperMissing = true;
            }
            end = slash;
        }
    }
    current.clear();
    if (fs[0] == '/') {
        current = "/";
        return 1;
    }
    return 0;
}

// `folderFound` (when given) receives, on failure, the folder the walk found the missing name's
// folder to be (file system form, ending in "/"), or stays empty when a folder on the way is
// missing too: a file about to be made then needs no second walk for its folder.
// `wholeMissing`: the caller has just seen the path missing as spelt; it is not looked at again.
bool ResolveOnDisk(const CString& path, CString& resolved, std::string* folderFound, bool wholeMissing)
{
    std::string resolvedFs;
    return ResolveOnDiskFs(path, FsPath(path), resolved, resolvedFs, folderFound, wholeMissing);
}

// ResolveOnDisk with the path's file system form `fs` already made; `resolvedFs` receives the
// file system form of what it finds.
bool ResolveOnDiskFs(const CString& path, const std::string& fs, CString& resolved, std::string& resolvedFs,
                     std::string* folderFound, bool wholeMissing)
{
    if (path.IsEmpty()) return false;
    if (!wholeMissing && lexists(fs)) {
        resolved = path;
        resolvedFs = fs;
        return true;
    }
    // Walk component by component from the longest existing prefix.
    std::string current;
    // The component just past that prefix, when known to be missing as spelt, can only be there
    // in another case: it is not looked at again.
    bool missingAsSpelt = false;
    size_t pos = ExistingPrefix(fs, current, missingAsSpelt);
    while (pos <= fs.size()) {
        size_t next = fs.find('/', pos);
        if (next == std::string::npos) next = fs.size();
        const std::string comp = fs.substr(pos, next - pos);
        if (!comp.empty() && comp != ".") {
            std::string candidate = current + comp;
            if (comp == ".." || (!missingAsSpelt && lexists(candidate))) {
                current = candidate;
            } else {
                std::string found;
                if (!matchComponent(current, comp, found)) {
                    if (folderFound && next == fs.size()) *folderFound = current;
                    return false;
                }
                current += found;
            }
            missingAsSpelt = false;
            if (next < fs.size()) current += '/';
        } else if (comp == "." && next < fs.size()) {
            current += "./";
        }
        pos = next + 1;
    }
    resolved = PathFromFs(current);
    resolvedFs = std::move(current);
    return true;
}

} // namespace

CString ResolveForCreate(const CString& path)
{
    return CResolvedPath::ForCreate(path).Path();
}

CResolvedPath CResolvedPath::Existing(const CString& path)
{
    // As ResolvePath finds it, with the path made into its file system form once.
    CResolvedPath r;
    NotePathLookup(path);
    const std::string fs = FsPath(path);
    std::string temp;
    if (HasPendingSaves() && FindPendingSave(fs, temp)) {
        r.m_exists = true;
    } else {
        r.m_exists = ResolveOnDiskFs(path, fs, r.m_path, r.m_fs);
        if (r.m_exists && !(HasPendingSaves() && FindPendingSave(r.m_fs, temp))) return r;
    }
    if (r.m_exists) {
        // A save waiting for its batch is found where its target will be.
        r.m_path = PathFromFs(temp);
        r.m_fs = std::move(temp);
    } else {
        r.m_path = path;
        r.m_fs = fs;
    }
    return r;
}

CResolvedPath CResolvedPath::ForCreate(const CString& path)
{
    return Lookup(path, true);
}

CResolvedPath CResolvedPath::ForSave(const CString& path)
{
    std::string target;
    return Lookup(TargetOfSaveTemporary(FsPath(path), target) ? PathFromFs(target) : path, false);
}

CResolvedPath CResolvedPath::Lookup(const CString& path, bool findWaiting)
{
    CResolvedPath r;
    NotePathLookup(path);
    const std::string fs = FsPath(path);
    std::string temp;
    if (HasPendingSaves() && FindPendingSave(fs, temp)) {
        // A save waiting for its batch is found where its target will be.
        r.m_exists = true;
        if (findWaiting) {
            r.m_path = PathFromFs(temp);
            r.m_fs = std::move(temp);
        } else {
            r.m_path = path;
            r.m_fs = fs;
        }
        return r;
    }
    std::string folder;
    r.m_exists = ResolveOnDiskFs(path, fs, r.m_path, r.m_fs, &folder);
    if (r.m_exists) {
        if (findWaiting && HasPendingSaves() && FindPendingSave(r.m_fs, temp)) {
            r.m_path = PathFromFs(temp);
            r.m_fs = std::move(temp);
        }
        return r;
    }
    CString onDisk;
    if (!folder.empty() && !FolderOf(path).IsEmpty() && PlainPath(fs)) {
        // The walk found the folder (in whatever case it has): the new name goes there. (A
        // path with "." or empty components is written as looking its folder up writes it.)
        r.m_path = PathFromFs(folder) + FileNameOf(path);
    } else if (const CString f = FolderOf(path);
               !f.IsEmpty() && f != "/" && ResolvePath(RemoveTrailingSlash(f), onDisk)) {
        r.m_path = AddTrailingSlash(onDisk) + FileNameOf(path);
    } else {
        r.m_path = path;
        r.m_fs = fs;
        return r;
    }
    r.m_fs = FsPath(r.m_path);
    return r;
}

bool FileExists(const CString& path)
{
    const std::string fs = FsPath(path);
    std::string temp;
    // A save waiting for its batch is a file this program has just written: it is there.
    if (HasPendingSaves() && FindPendingSave(fs, temp)) {
        NotePathLookup(path);
        return true;
    }
    // A file there under the exact name is what the lookup would find: one look at the disk.
    struct stat st;
    if (::stat(fs.c_str(), &st) == 0) return S_ISREG(st.st_mode);
    // Missing as spelt: only another case of it may be there (or be waiting for its batch).
    NotePathLookup(path);
    CString onDisk;
    std::string onDiskFs;
    if (!ResolveOnDiskFs(path, fs, onDisk, onDiskFs, nullptr, true)) return false;
    if (HasPendingSaves() && FindPendingSave(onDiskFs, temp)) return true;
    return ::stat(onDiskFs.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const CString& path)
{
    const CResolvedPath r = CResolvedPath::Existing(RemoveTrailingSlash(path));
    struct stat st;
    return r.Exists() && ::stat(r.Fs().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// The names of a folder, with its kinds; the calling thread's saves waiting for their batch are
// files of the folder under their targets' names: their temporary files are left out and a new
// target is added.
std::vector<std::string> ReadFolderWithWaitingSaves(const std::string& fsFolder, std::vector<unsigned char>& kinds)
{
    std::vector<std::string> names, targets, temps;
    PendingSavesIn(
        fsFolder, [&] { names = readFolder(fsFolder, &kinds); }, targets, temps);
    if (targets.empty()) return names;
    const std::unordered_set<std::string> hidden(temps.begin(), temps.end());
    std::unordered_set<std::string> listed;
    size_t kept = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (hidden.count(names[i])) continue;
        listed.insert(names[i]);
        if (kept != i) names[kept] = std::move(names[i]);
        kinds[kept++] = kinds[i];
    }
    names.resize(kept);
    kinds.resize(kept);
    for (std::string& target : targets) {
        if (!listed.insert(target).second) continue;
        names.push_back(std::move(target));
        kinds.push_back(DT_REG);
    }
    return names;
}

} // namespace

bool WildcardMatchNoCase(const CString& pattern, const CString& name)
{
    const std::string_view p = pattern.view();
    const std::string_view n = name.view();
    size_t pi = 0, ni = 0, starP = std::string_view::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || ToLower1252(p[pi]) == ToLower1252(n[ni]))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            starP = pi++;
            starN = ni;
        } else if (starP != std::string_view::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    // "*.*" matches names without a dot too, as it did on Windows.
    if (pi < p.size() && p.substr(pi) == ".*") pi = p.size();
    return pi == p.size();
}

std::vector<CString> ListFolder(const CString& folder, const CString& pattern, ListKind kind)
{
    std::vector<CString> out;
    const CResolvedPath resolved = CResolvedPath::Existing(RemoveTrailingSlash(folder));
    if (!resolved.Exists()) return out;
    const std::string fsFolder =
        resolved.Fs().empty() || resolved.Fs().back() == '/' ? resolved.Fs() : resolved.Fs() + '/';
    std::vector<unsigned char> kinds;
    const std::vector<std::string> names = ReadFolderWithWaitingSaves(fsFolder, kinds);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& n = names[i];
        const CString name = PathFromFs(n);
        if (!WildcardMatchNoCase(pattern, name)) continue;
        if (kind != ListKind::All) {
            // The folder says what most entries are; a link (followed, as stat does) or an entry
            // of a file system that does not say is looked at.
            bool file = kinds[i] == DT_REG, folder = kinds[i] == DT_DIR;
            if (kinds[i] != DT_REG && kinds[i] != DT_DIR) {
                struct stat st;
                if (::stat((fsFolder + n).c_str(), &st) != 0) continue;
                file = S_ISREG(st.st_mode);
                folder = S_ISDIR(st.st_mode);
            }
            if (kind == ListKind::Files && !file) continue;
            if (kind == ListKind::Folders && !folder) continue;
        }
        out.push_back(name);
    }
    std::sort(out.begin(), out.end(), [](const CString& a, const CString& b) {
        const int c = a.CompareNoCase(b);
        return c != 0 ? c < 0 : a < b;
    });
    return out;
}

namespace {

// The real path of the longest existing prefix of p, with the rest appended as it stands.
std::string realPrefix(const std::string& p)
{
    std::string head = p;
    std::string tail;
    for (;;) {
        char buf[PATH_MAX];
        if (::realpath(head.empty() ? "." : head.c_str(), buf)) {
            std::string r = buf;
            if (!tail.empty()) {
                if (r != "/") r += '/';
                r += tail;
            }
            return r;
        }
        const size_t slash = head.find_last_of('/');
        const std::string comp = slash == std::string::npos ? head : head.substr(slash + 1);
        if (!tail.empty()) tail.insert(0, 1, '/');
        tail.insert(0, comp);
        if (slash == std::string::npos) {
            head.clear();
        } else {
            head.resize(slash);
            if (head.empty()) head.push_back('/'); // the root itself
        }
    }
}

bool hasDotDot(const std::string& rel)
{
    size_t pos = 0;
    while (pos <= rel.size()) {
        size_t next = rel.find_first_of("/\\", pos);
        if (next == std::string::npos) next = rel.size();
        if (rel.compare(pos, next - pos, "..") == 0 && next - pos == 2) return true;
        pos = next + 1;
    }
    return false;
}

// Absolute names, drive letters and ".." are refused before any look at the disk.
bool refusedByName(const std::string& rel)
{
    if (rel.empty() || rel[0] == '/' || rel[0] == '\\') return true;
    if (rel.size() >= 2 && rel[1] == ':') return true; // a drive letter
    return hasDotDot(rel);
}

// Every component has a name and none is "." ("a//b" and "a/./b" go the long way).
bool plainComponents(const std::string& rel)
{
    size_t pos = 0;
    for (;;) {
        const size_t next = rel.find('/', pos);
        const size_t length = (next == std::string::npos ? rel.size() : next) - pos;
        if (length == 0 || (length == 1 && rel[pos] == '.')) return false;
        if (next == std::string::npos) return true;
        pos = next + 1;
    }
}

std::string joinReal(const std::string& real, const std::string& name)
{
    return real == "/" ? "/" + name : real + "/" + name;
}

std::string withoutSlash(std::string fs)
{
    while (fs.size() > 1 && fs.back() == '/')
        fs.pop_back();
    return fs;
}

} // namespace

bool IsRealPathWithin(std::string_view folder, std::string_view path)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    if (path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
    return path.size() == folder.size() || folder == "/" || path[folder.size()] == '/';
}

bool IsInsideFolder(const CString& folder, const CString& relativeName)
{
    const std::string rel = FsPath(relativeName);
    if (refusedByName(rel)) return false;
    std::string joined = FsPath(AddTrailingSlash(folder)) + rel;
    CString resolved;
    const bool found = ResolvePath(PathFromFs(joined), resolved);
    if (rel.find('/') == std::string::npos) {
        // One name: it lies in the folder unless it is a link (in whatever case it is there) or
        // was found in a folder spelt otherwise, so the real paths need working out only then.
        struct stat st;
        if (!found) return true;
        if (FolderOf(resolved) == AddTrailingSlash(folder) && ::lstat(FsPath(resolved).c_str(), &st) == 0 &&
            !S_ISLNK(st.st_mode))
            return true;
    }
    const std::string root = realPrefix(FsPath(RemoveTrailingSlash(folder)));
    if (found) joined = FsPath(resolved);
    return IsRealPathWithin(root, realPrefix(joined));
}

// What the check learnt of one folder below its root, named as the caller names it.
struct CInsideFolderCheck::Parent
{
    bool resolved = false;    // found on disk (case aside), as ResolvePath finds it
    std::string resolvedFs;   // that spelling, ending in "/"
    std::string resolvedReal; // its real path
    std::string exactReal;    // the real path of the folder spelt as given (which may not exist)
    bool listed = false;
    std::unordered_map<std::string, std::string> names; // its listing, read when a name is missing
};

CInsideFolderCheck::CInsideFolderCheck(const CString& folder)
    : m_folder(folder), m_folderFs(FsPath(AddTrailingSlash(folder))),
      m_root(realPrefix(FsPath(RemoveTrailingSlash(folder))))
{
}

CInsideFolderCheck::~CInsideFolderCheck() = default;

CInsideFolderCheck::Parent& CInsideFolderCheck::ParentOf(const std::string& relativeFolder)
{
    std::unique_ptr<Parent>& slot = m_parents[relativeFolder];
    if (slot) return *slot;
    slot = std::make_unique<Parent>();
    const std::string exact = relativeFolder.empty() ? m_folderFs : m_folderFs + relativeFolder + '/';
    slot->exactReal = relativeFolder.empty() ? m_root : realPrefix(withoutSlash(exact));
    CString resolved;
    if (ResolvePath(PathFromFs(exact), resolved)) {
        slot->resolved = true;
        slot->resolvedFs = FsPath(resolved);
        if (slot->resolvedFs.empty() || slot->resolvedFs.back() != '/') slot->resolvedFs += '/';
        slot->resolvedReal = realPrefix(withoutSlash(slot->resolvedFs));
    }
    return *slot;
}

bool CInsideFolderCheck::Contains(const CString& relativeName)
{
    const std::string rel = FsPath(relativeName);
    if (refusedByName(rel)) return false;
    // Names the plain split below would take apart differently from the resolver go the long way.
    if (m_folderFs.empty() || !plainComponents(rel) || HasPendingSaves()) return IsInsideFolder(m_folder, relativeName);
    const size_t slash = rel.rfind('/');
    const std::string name = slash == std::string::npos ? rel : rel.substr(slash + 1);
    Parent& parent = ParentOf(slash == std::string::npos ? std::string() : rel.substr(0, slash));
    if (parent.resolved) {
        std::string onDisk = name;
        struct stat st;
        bool exists = ::lstat((parent.resolvedFs + onDisk).c_str(), &st) == 0;
        if (!exists) {
            // Another case of the name may be there (the resolver would take it).
            if (!parent.listed) {
                for (const std::string& n : readFolder(parent.resolvedFs))
                    AddToListing(parent.names, n);
                parent.listed = true;
            }
            const auto hit = parent.names.find(FoldedName(name));
            if (hit != parent.names.end()) {
                onDisk = hit->second;
                exists = ::lstat((parent.resolvedFs + onDisk).c_str(), &st) == 0;
                // Gone since the listing was read: the disk answers.
                if (!exists) return IsInsideFolder(m_folder, relativeName);
            }
        }
        if (exists) {
            // Only a link can lead elsewhere than its folder.
            const std::string full = parent.resolvedFs + onDisk;
            return IsRealPathWithin(m_root,
                                    S_ISLNK(st.st_mode) ? realPrefix(full) : joinReal(parent.resolvedReal, onDisk));
        }
    }
    // Not there in any case: it would be made in the folder spelt as given.
    return IsRealPathWithin(m_root, joinReal(parent.exactReal, name));
}

bool IsPathWithin(const CString& folder, const CString& path)
{
    const std::string root = realPrefix(FsPath(RemoveTrailingSlash(folder)));
    // realpath settles ".." in the part that exists; one left in a missing tail is refused.
    const std::string p = realPrefix(FsPath(path));
    if (hasDotDot(p)) return false;
    return IsRealPathWithin(root, p);
}

namespace {

// Makes the folder `fs` (file system form) and its missing parents; true when it exists after.
bool CreateFolderFs(std::string fs)
{
    while (fs.size() > 1 && fs.back() == '/')
        fs.pop_back();
    if (fs.empty()) return false;
    size_t pos = 1;
    for (;;) {
        const size_t next = fs.find('/', pos);
        const std::string part = fs.substr(0, next);
        if (::mkdir(part.c_str(), 0777) != 0) {
            if (errno != EEXIST) return false;
        } else {
            NoteCreatedFsPath(part);
        }
        if (next == std::string::npos) break;
        pos = next + 1;
    }
    struct stat st;
    return ::stat(fs.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool CreateFolder(const CResolvedPath& path)
{
    return CreateFolderFs(path.Fs());
}

bool CreateFolder(const CString& path)
{
    return CreateFolderFs(FsPath(RemoveTrailingSlash(path)));
}

bool RemoveFile(const CString& path)
{
    const CResolvedPath r = CResolvedPath::Existing(path);
    if (!r.Exists()) return false;
    // A save of it still waiting for its batch is dropped with it.
    std::string target;
    DropPendingSave(r.Fs(), target);
    return ::unlink(target.c_str()) == 0 || (errno == ENOENT && target != r.Fs());
}

bool RenameFile(const CString& from, const CString& to)
{
    const CResolvedPath r = CResolvedPath::Existing(from);
    if (!r.Exists()) return false;
    // A save of either name still waiting for its batch is put in place first.
    std::string source, target;
    if (!SettlePendingSave(FsPath(to), target) || !SettlePendingSave(r.Fs(), source)) return false;
    if (std::rename(source.c_str(), target.c_str()) != 0) return false;
    NoteCreatedFsPath(FsPath(to));
    return true;
}

bool GetFileInfo(const CResolvedPath& path, long long& size, long long& mtime)
{
    if (!path.Exists()) return false;
    struct stat st;
    if (::stat(path.Fs().c_str(), &st) != 0) return false;
    size = static_cast<long long>(st.st_size);
    mtime = static_cast<long long>(st.st_mtime);
    return true;
}

bool GetFileInfo(const CString& path, long long& size, long long& mtime)
{
    return GetFileInfo(CResolvedPath::Existing(path), size, mtime);
}

CString UserCacheFolder()
{
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return AddTrailingSlash(PathFromFs(xdg)) + "tradewyn/";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return AddTrailingSlash(PathFromFs(home)) + ".cache/tradewyn/";
    return CString();
}

CString MakePrivateTempFolder(const char* prefix)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) return CString();
    return AddTrailingSlash(PathFromFs(pattern));
}
