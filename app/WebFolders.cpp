/*
 * Creates, lists, configures and deletes the web folders directly below the installation folder.
 * RemoveWebProject asks the user, lets DeleteWebFolder empty the folder, then removes the folder
 * itself and its data source. Deletion walks from one open folder handle to the next instead of
 * using whole paths, so links below the installation folder are not followed. The settings of a
 * web live in an INI file named after its folder, which the read and write functions reach through
 * WebIniPath. Errors are gathered as notices in a CUserResult and often travel through errno, so
 * nothing may come between a failed call and its report.
 */
#include "app/WebFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/WebDataSources.h"
#include "app/WebStrings.h"
#include "platform/core/ActiveCodePage.h"
#include "platform/core/AsciiNames.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/core/CopyFile.h"
#include "platform/core/UserPrompt.h"

// CopyWebTemplate copies these from the template folder in this order.
const char* const kWebTemplateFiles[5] = {"err.html", "config.ini", "security.ini", "default.quib", "home.html"};

namespace {

// Plain ASCII ranges, unlike isalnum, do not depend on the locale and are well defined for
// negative char values.
bool isAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A folder handle that closes itself.
class FolderHandle
{
public:
    // A value of -1 stands for "no folder"; a handle made from a failed open is thus simply not
    // ok().
    explicit FolderHandle(int fd = -1) : m_fd(fd) {}
    ~FolderHandle()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    // Two copies would close the same descriptor twice, and the second close could hit a
    // descriptor opened since.
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    // The source is left with -1, so its destructor closes nothing and does not disturb errno.
    FolderHandle(FolderHandle&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FolderHandle& operator=(FolderHandle&& other) noexcept
    {
        if (this != &other) {
            // The folder held so far is closed here. When openParentInside assigns the next level
            // to `current`, that level has already been opened through the old handle.
            if (m_fd >= 0) ::close(m_fd);
            m_fd = other.m_fd;
            other.m_fd = -1;
        }
        return *this;
    }
    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Opens a subfolder of an open folder without following a link.
FolderHandle openSubfolder(int parent, const char* name)
{
    // A link in place of the folder makes openat fail with ELOOP or ENOTDIR, which DeleteWebFolder
    // tells apart from other errors.
    return FolderHandle(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The components of `folder` below `installFolder`; false when `folder` does not lie strictly
// inside it or a component is "." or "..".
bool componentsBelow(const CString& installFolder, const CString& folder, std::vector<CString>& components)
{
    // Both paths get a trailing "/" so that the prefix test ends at a component border: without it
    // "/opt/app" would also match "/opt/app2/x".
    const CString root = AddTrailingSlash(installFolder);
    const CString path = AddTrailingSlash(folder);
    if (root.IsEmpty() || path.GetLength() <= root.GetLength() || path.Left(root.GetLength()) != root) return false;
    const CString rest = path.Mid(root.GetLength());
    int start = 0;
    while (start < rest.GetLength()) {
        // The path ends in "/", so a slash is found for each component: "a/b/" gives "a" and then
        // "b".
        const int slash = rest.Find('/', start);
        const CString part = rest.Mid(start, slash - start);
        // An empty part comes from a doubled slash. With ".." refused, a path that begins inside
        // the installation folder cannot climb out of it.
        if (part.IsEmpty() || part == "." || part == "..") return false;
        components.push_back(part);
        start = slash + 1;
    }
    return !components.empty();
}

// Opens the folder of the installation that holds the last of `components`, walking down from
// the installation folder without following any link.
FolderHandle openParentInside(const CString& installFolder, const std::vector<CString>& components)
{
    // The installation folder itself may be reached through a link, as O_NOFOLLOW is left out
    // here; the rule against links starts below it.
    FolderHandle current(::open(FsPath(AddTrailingSlash(installFolder)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Stops one short of the end: {"a", "b"} opens "a", and a single component leaves the
    // installation folder itself. When a level cannot be opened, the result is not ok() and errno
    // tells why.
    for (size_t i = 0; current.ok() && i + 1 < components.size(); ++i)
        current = openSubfolder(current.get(), FsPath(components[i]).c_str());
    return current;
}

// `format` must take a string and then a long, as the two texts below do.
void tellFolderError(const char* format, const CString& path, int error, CUserResult& told)
{
    CString text;
    text.Format(format, path.c_str(), static_cast<long>(error));
    told.Tell(text);
}

const char* const kSubfolderError =
    "Web Site sub-directory (%s)\n had an error (%ld) trying to remove this folder.\nMost likely this folder was "
    "either removed or was moved.";
const char* const kWebFolderError =
    "Main Web Site directory (%s)\n had an error (%ld) trying to remove this folder.\nMost likely this folder was "
    "either removed or was moved.";

// Empties the open folder `fd` (shown to the user as `path`). Entries are examined without
// following links: a link is removed as a link, a folder is entered through a handle opened
// with O_NOFOLLOW, so nothing outside the folder can be touched.
bool emptyFolder(int fd, const CString& path, CUserResult& told)
{
    // closedir closes the descriptor it was given, so the listing works on a copy and `fd` stays
    // open for the removals below.
    const int listFd = ::dup(fd);
    if (listFd < 0) {
        TellLastError(told);
        return false;
    }
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        TellLastError(told);
        return false;
    }
    // Read every name first: removing entries while reading the same listing may skip some.
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error; errno, cleared before each call, is
    // what tells them apart.
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
        errno = 0;
    }
    // Saved at once, since closedir may change errno; it is put back below for TellLastError to
    // read.
    const int readError = errno;
    ::closedir(dir);
    bool ok = true;
    if (readError != 0) {
        errno = readError;
        TellLastError(told);
        ok = false;
    }
    // Names read before a listing error are still worked through, and an entry that fails does not
    // stop the others: as much as possible is removed, and the result is false.
    for (const std::string& name : names) {
        const CString full = path + PathFromFs(name);
        struct stat st;
        // The entry itself is examined, so a link to a folder does not count as a folder and goes
        // to the plain unlinkat below.
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            TellLastError(told);
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // Should the entry have become a link since it was examined, this open fails rather
            // than entering it.
            FolderHandle sub = openSubfolder(fd, name.c_str());
            if (!sub.ok()) {
                tellFolderError(kSubfolderError, full, errno, told);
                ok = false;
                continue;
            }
            // A folder without write permission cannot have its entries removed.
            if ((st.st_mode & S_IRWXU) != S_IRWXU && ::fchmod(sub.get(), st.st_mode | S_IRWXU) != 0)
                TellLastError(told);
            // The listing above is closed before going deeper, so each level of the recursion
            // keeps just its own folder handle open.
            if (!emptyFolder(sub.get(), full + "/", told)) ok = false;
            // Tried even when something was left inside; it then fails too and adds a notice that
            // names the folder.
            if (::unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0) {
                tellFolderError(kSubfolderError, full, errno, told);
                ok = false;
            }
        } else if (::unlinkat(fd, name.c_str(), 0) != 0) {
            TellLastError(told);
            ok = false;
        }
    }
    return ok;
}

} // namespace

CString MakeWebFolderName(std::string_view typedUtf8)
{
    // Letters of any script get their Latin spelling, so that a name typed in Greek names a
    // folder of its own instead of none.
    const std::string spelt = AsciiSpelling(typedUtf8);
    CString name;
    for (const char c : spelt) {
        // Other characters, a typed "_" included, become one "_" per run, with none at the start.
        // The spelling "My Shop!" gives "My_Shop_", and one without letters or digits gives an
        // empty name, which the caller has to expect.
        if (isAsciiAlnum(c)) {
            name += c;
        } else if (!name.IsEmpty() && name.Right(1) != "_") {
            name += '_';
        }
    }
    return name;
}

bool LimitWebName(CString& typed)
{
    // True means that the text was changed, so a caller knows when it has to show the shortened
    // one.
    if (typed.GetLength() <= kMaxWebNameLength) return false;
    typed = typed.Left(kMaxWebNameLength);
    return true;
}

int ReplaceAngleBrackets(CString& typed)
{
    // Becomes the index just behind the last bracket replaced: "a<b>c" turns into "a_b_c" and
    // gives 4. It stays -1 when there was nothing to replace. The length does not change, so other
    // positions in the text remain valid.
    int after = -1;
    for (int i = 0; i < typed.GetLength(); ++i) {
        if (typed[i] == '<' || typed[i] == '>') {
            typed.SetAt(i, '_');
            after = i + 1;
        }
    }
    return after;
}

CString ProposeNewWebName(const CString& installFolder)
{
    CString name;
    for (int n = 1; n <= kMaxUntitledWebNumber; ++n) {
        name.Format("UntitledWeb%d", n);
        // Takes the first number without a folder. When all are in use, the last name tried is
        // returned although it exists, and CreateNewWebFolder then answers NameTaken.
        if (!FolderExists(JoinPath(installFolder, name))) break;
    }
    return name;
}

std::vector<CString> ListWebs(const CString& installFolder)
{
    std::vector<CString> webs;
    if (installFolder.IsEmpty()) return webs;
    for (const CString& name : ListFolder(installFolder, "*", ListKind::Folders)) {
        if (name == "." || name == "..") continue;
        const CString folder = AddTrailingSlash(JoinPath(installFolder, name));
        // A folder counts as a web when it holds a readable "webindex.web", the file that
        // CreateNewWebFolder puts there.
        if (FileExists(folder + "webindex.web") && IsFileReadable(folder + "webindex.web")) webs.push_back(name);
    }
    return webs;
}

CString WebTemplateFolder(const CString& installFolder)
{
    return AddTrailingSlash(installFolder) + "source/defaults/";
}

CString WebIniPath(const CString& webFolder)
{
    // Accepts the folder with or without its final slash: "/opt/tradewyn/MyShop/" gives
    // "/opt/tradewyn/MyShop/MyShop.ini". Renaming the folder alone would therefore cut a web off
    // from its settings.
    const CString folder = RemoveTrailingSlash(webFolder);
    return AddTrailingSlash(folder) + FileNameOf(folder) + ".ini";
}

BOOL WriteWebSiteName(const CString& webFolder, const CString& siteName)
{
    return WritePrivateProfileString("Info", "Web Site Name", siteName, WebIniPath(webFolder));
}

void WriteWebCodePage(const CString& webFolder, PageCharset codePage)
{
    CString number;
    number.Format("%d", CodePageNumber(codePage));
    WritePrivateProfileString("Info", "Code Page", number, WebIniPath(webFolder));
}

PageCharset ReadWebCodePage(const CString& webFolder)
{
    PageCharset codePage = PageCharset::Windows1252;
    // A missing entry reads as 1252, and a number that CodePageOfNumber does not accept falls back
    // to the same code page.
    return CodePageOfNumber(static_cast<int>(GetPrivateProfileInt("Info", "Code Page", 1252, WebIniPath(webFolder))),
                            codePage)
               ? codePage
               : PageCharset::Windows1252;
}

CString ReadWebSiteName(const CString& webFolder)
{
    // Holds 63 characters and the final NUL; a longer site name comes back cut.
    char buffer[64];
    GetPrivateProfileString("Info", "Web Site Name", "", buffer, sizeof buffer, WebIniPath(webFolder));
    return buffer;
}

CUserResult CopyWebTemplate(const CString& installFolder, const CString& webFolder)
{
    const CString from = WebTemplateFolder(installFolder);
    CUserResult told;
    // The notices of each copy are collected and the loop goes on, so one file that fails does not
    // keep the rest from being copied.
    for (const char* name : kWebTemplateFiles)
        told.TakeNotices(
            CopyFileKeepStatus(from + name, AddTrailingSlash(webFolder) + name, FALSE, COPY_KEEP_SOURCE_TIMES));
    return told;
}

NewWebResult CreateNewWebFolder(const CString& installFolder, const CString& path, CString& webFolder,
                                CString& dataFolder)
{
    const CString root = AddTrailingSlash(installFolder);
    // A root of at most one character, empty or "/", is refused, so webs are not created directly
    // in the file system's root. The output folders are set just before the result Created; on
    // other results they keep their old values.
    if (root.GetLength() <= 1 || path.GetLength() < root.GetLength() || path.Left(root.GetLength()) != root)
        return NewWebResult::InvalidName;
    // The folder name itself: one component, no hidden or relative name, none of the characters
    // that file systems or the web's scripts treat specially.
    const CString name = path.Mid(root.GetLength());
    // With "/" refused, the new folder lies directly below the installation folder.
    if (name.FindOneOf("/\\?*><'\"") >= 0 || name.Left(1) == ".") return NewWebResult::InvalidName;
    // The installation folder itself, or a folder that exists in any case of its name.
    if (name.IsEmpty()) return NewWebResult::CannotCreate;
    if (FolderExists(path) || FileExists(path)) return NewWebResult::NameTaken;
    // mkdir also fails when the name has come into being since the test above, so an existing
    // folder is not taken over. The umask narrows the mode 0777.
    if (::mkdir(FsPath(path).c_str(), 0777) != 0) return NewWebResult::CannotCreate;
    webFolder = AddTrailingSlash(path);
    dataFolder = webFolder + "db/";
    CreateFolder(dataFolder);
    // The empty index file is what makes ListWebs recognise the folder as a web.
    WriteWholeFile(webFolder + "webindex.web", "");
    return NewWebResult::Created;
}

void EnsureDataFolder(const CString& dataFolder)
{
    if (ListFolder(dataFolder, "*", ListKind::All).empty()) CreateFolder(dataFolder);
}

bool IsFileReadable(const CString& path)
{
    CString resolved;
    if (!ResolvePath(path, resolved)) return false;
    // Opening the file tests the real access rights. A folder can be opened for reading too, which
    // is why the type is checked on the descriptor afterwards.
    const int fd = ::open(FsPath(resolved).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

void TellLastError(CUserResult& told)
{
    // Copied first, because building the notice may change errno. Callers have to come here
    // directly after the call that failed.
    const int error = errno;
    told.Tell(CUserNotice{NoticeKind::Plain, std::strerror(error), 0, "Get Last Error"});
}

// Empties the folder but leaves the folder itself in place; RemoveWebProject removes it
// afterwards.
CUserResult DeleteWebFolder(const CString& installFolder, const CString& folder)
{
    CUserResult told;
    std::vector<CString> components;
    if (!componentsBelow(installFolder, folder, components)) return told.TellString(IDS_MUST_BE_WEB_SUBFOLDER).Fail();
    FolderHandle parent = openParentInside(installFolder, components);
    FolderHandle web = parent.ok() ? openSubfolder(parent.get(), FsPath(components.back()).c_str()) : FolderHandle();
    // errno still comes from the open that failed, whether of a parent or of the web folder. For
    // errors other than the two below, such as a missing folder, the result fails without a
    // notice.
    if (!web.ok()) {
        // A link (to anywhere) or a missing folder: nothing of the installation to delete.
        if (errno == ELOOP || errno == ENOTDIR) told.TellString(IDS_MUST_BE_WEB_SUBFOLDER);
        return told.Fail();
    }
    if (!emptyFolder(web.get(), AddTrailingSlash(folder), told)) told.Fail();
    return told;
}

RemoveWebOutcome RemoveWebProject(const CString& installFolder, const CString& openWebFolder, const CString& line,
                                  CUserRequests& requests, CUserResult& told)
{
    if (line.IsEmpty()) return RemoveWebOutcome::NothingSelected;
    const CString folder = AddTrailingSlash(installFolder) + line;
    // Compared without regard to case and with a final slash on both sides, so that a different
    // spelling of the open web's path is still recognised.
    if (!openWebFolder.IsEmpty() && AddTrailingSlash(openWebFolder).CompareNoCase(AddTrailingSlash(folder)) == 0) {
        told.TellString(IDS_CANT_DELETE_OPEN_WEB);
        return RemoveWebOutcome::OpenWeb;
    }
    // Nothing has been changed up to this point; an answer other than Remove leaves the web as it
    // is.
    if (Decide(requests, CRemoveWebRequest(AddTrailingSlash(folder)), told) != RemoveWeb::Remove)
        return RemoveWebOutcome::Cancelled;

    RemoveWebOutcome outcome = RemoveWebOutcome::Removed;
    CUserResult deleted = DeleteWebFolder(installFolder, folder);
    // Read before `deleted` is moved into `told`, after which its state could no longer be relied
    // on.
    const bool failed = !deleted.ok();
    told.Take(std::move(deleted));
    if (failed) {
        told.TellString(IDS_UNABLE_TO_DELETE_FILES);
        outcome = RemoveWebOutcome::DeleteFailed;
    } else {
        std::vector<CString> components;
        // The result needs no test: DeleteWebFolder has just accepted the same two paths.
        componentsBelow(installFolder, folder, components);
        FolderHandle parent = openParentInside(installFolder, components);
        // The folder is removed by name relative to its parent's handle, which is opened again
        // because DeleteWebFolder has closed its own.
        const int result = parent.ok() ? ::unlinkat(parent.get(), FsPath(components.back()).c_str(), AT_REMOVEDIR) : -1;
        // A failure here is told to the user, but the outcome stays Removed, since the contents
        // are already gone.
        if (result != 0) tellFolderError(kWebFolderError, RemoveTrailingSlash(folder), errno, told);
    }
    // Done after a failed deletion as well. The "db/" must be added because the source name is
    // derived from the folder above the data folder: ".../MyShop/db/" leads to "MyShopWeb".
    told.Take(RemoveWebDataSource(AddTrailingSlash(folder) + "db/"));
    return outcome;
}
