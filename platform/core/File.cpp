#include "platform/core/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "platform/core/Paths.h"
#include "platform/core/SafeSaveInternal.h"

namespace {

// Reads from `offset` until `buffer` is full or the file ends; the count read, -1 on an error.
ssize_t ReadBlockAt(int fd, char* buffer, size_t size, off_t offset)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, buffer + got, size - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// Appends the rest of `fd` (from its position to its end) to `out`; 0 or the error.
int ReadToEnd(int fd, std::string& out)
{
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno ? errno : EIO;
        if (n == 0) return 0;
        out.append(block, static_cast<size_t>(n));
    }
}

// True when the file at `otherFs` holds exactly the bytes of the open file `fd`. Compared a
// block at a time, stopping at the first difference: a save that changes a page near its top
// reads little of the old file, and neither file is held whole.
bool SameContent(int fd, const std::string& otherFs)
{
    struct stat mine, other;
    // The other file is looked at first: for a new file it is missing, and the look is all.
    if (::stat(otherFs.c_str(), &other) != 0 || ::fstat(fd, &mine) != 0) return false;
    if (!S_ISREG(other.st_mode) || mine.st_size != other.st_size) return false;
    const int otherFd = ::open(otherFs.c_str(), O_RDONLY | O_CLOEXEC);
    if (otherFd < 0) return false;
    constexpr size_t kBlock = 64 * 1024;
    std::unique_ptr<char[]> blocks(new char[2 * kBlock]);
    char* const a = blocks.get();
    char* const b = a + kBlock;
    bool same = true;
    for (off_t offset = 0;; offset += static_cast<off_t>(kBlock)) {
        const ssize_t gotA = ReadBlockAt(fd, a, kBlock, offset);
        const ssize_t gotB = ReadBlockAt(otherFd, b, kBlock, offset);
        // Either file may have changed length since the sizes were compared.
        if (gotA < 0 || gotA != gotB || std::memcmp(a, b, static_cast<size_t>(gotA)) != 0) {
            same = false;
            break;
        }
        if (static_cast<size_t>(gotA) < kBlock) break;
    }
    ::close(otherFd);
    return same;
}

// How often a reader looks a file up again when the save it found was replaced or put in place
// between the look-up and the open: each time another save of the file came between.
constexpr int kReadAttempts = 64;

// After an open of `fs` failed: true when `fs` was a save's temporary file that has since been
// replaced or renamed over its target, so that looking the target up again finds its bytes.
bool LookAgainAfter(const std::string& fs, int err, CString& target)
{
    std::string targetFs;
    if (err != ENOENT || !TargetOfSaveTemporary(fs, targetFs)) return false;
    target = PathFromFs(targetFs);
    return true;
}

} // namespace

CFile::~CFile()
{
    Abort();
}

void CFile::ThrowErrno(int err) const
{
    throw CFileException(CFileException::CauseFromErrno(err), err, m_path);
}

BOOL CFile::OpenStream(const CString& path, const char* mode, UINT flags, CFileException* error)
{
    m_fp = std::fopen(FsPath(path).c_str(), mode);
    if (!m_fp) {
        const int err = errno;
        if (error) *error = CFileException(CFileException::CauseFromErrno(err), err, path);
        return FALSE;
    }
    m_path = path;
    m_text = (flags & typeText) != 0;
    return TRUE;
}

BOOL CFile::Open(const char* path, UINT flags, CFileException* error)
{
    Abort();
    const CString given = path ? path : "";
    const bool create = (flags & modeCreate) != 0;
    const UINT access = flags & 3;
    CString actual = given;
    if (!create) {
        CString resolved;
        if (ResolvePath(given, resolved)) actual = resolved;
    } else {
        actual = ResolveForCreate(given);
    }
    const char* mode = "rb";
    if (create && !(flags & modeNoTruncate)) {
        mode = access == modeReadWrite ? "w+b" : "wb";
    } else if (access == modeWrite || access == modeReadWrite) {
        mode = "r+b";
        if (create && !FileExists(actual)) mode = "w+b";
    }
    BOOL ok = OpenStream(actual, mode, flags, error);
    // A reader that found a waiting save just replaced or put in place looks again.
    CString target;
    for (int attempt = 1; !ok && !create && attempt < kReadAttempts &&
                          LookAgainAfter(FsPath(actual), error ? error->m_lOsError : errno, target);
         ++attempt) {
        if (!ResolvePath(target, actual)) break;
        ok = OpenStream(actual, mode, flags, error);
    }
    if (ok && create) NoteCreatedFsPath(FsPath(actual));
    if (ok && (flags & modeNoTruncate) && create) Seek(0, begin);
    return ok;
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (!m_fp) ThrowErrno(EBADF);
    const size_t n = std::fread(buffer, 1, count, m_fp);
    if (n < count && std::ferror(m_fp)) ThrowErrno(errno ? errno : EIO);
    return static_cast<UINT>(n);
}

void CFile::Write(const void* buffer, UINT count)
{
    if (!m_fp) ThrowErrno(EBADF);
    if (count && std::fwrite(buffer, 1, count, m_fp) != count) ThrowErrno(errno ? errno : EIO);
}

void CFile::Flush()
{
    if (m_fp && std::fflush(m_fp) != 0) ThrowErrno(errno ? errno : EIO);
}

void CFile::Close()
{
    if (!m_fp) return;
    std::FILE* fp = m_fp;
    m_fp = nullptr;
    const bool bad = std::ferror(fp) != 0;
    if (std::fclose(fp) != 0 || bad) ThrowErrno(errno ? errno : EIO);
}

void CFile::Abort()
{
    if (m_fp) {
        std::fclose(m_fp);
        m_fp = nullptr;
    }
}

long long CFile::Seek(long long offset, UINT from)
{
    if (!m_fp) ThrowErrno(EBADF);
    const int whence = from == current ? SEEK_CUR : (from == end ? SEEK_END : SEEK_SET);
    if (::fseeko(m_fp, static_cast<off_t>(offset), whence) != 0) ThrowErrno(errno ? errno : ESPIPE);
    return GetPosition();
}

long long CFile::GetPosition() const
{
    if (!m_fp) return 0;
    return static_cast<long long>(::ftello(m_fp));
}

long long CFile::GetLength() const
{
    if (!m_fp) return 0;
    std::fflush(m_fp);
    struct stat st;
    if (::fstat(::fileno(m_fp), &st) != 0) return 0;
    return static_cast<long long>(st.st_size);
}

BOOL CStdioFile::ReadString(CString& line)
{
    if (!m_fp) ThrowErrno(EBADF);
    std::string out;
    int c;
    bool any = false;
    while ((c = std::fgetc(m_fp)) != EOF) {
        any = true;
        if (c == '\n') break;
        out += static_cast<char>(c);
    }
    if (std::ferror(m_fp)) ThrowErrno(errno ? errno : EIO);
    if (!any) {
        line.Empty();
        return FALSE;
    }
    if (!out.empty() && out.back() == '\r') out.pop_back();
    line = CString(std::move(out));
    return TRUE;
}

void CStdioFile::WriteString(const char* text)
{
    if (!text) return;
    Write(text, static_cast<UINT>(std::strlen(text)));
}

UINT CStdioFile::Read(void* buffer, UINT count)
{
    if (!m_text) return CFile::Read(buffer, count);
    // Text mode: CR LF arrives as "\n".
    auto* out = static_cast<char*>(buffer);
    UINT n = 0;
    while (n < count) {
        int c = std::fgetc(m_fp);
        if (c == EOF) break;
        if (c == '\r') {
            const int next = std::fgetc(m_fp);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, m_fp);
            }
        }
        out[n++] = static_cast<char>(c);
    }
    if (std::ferror(m_fp)) ThrowErrno(errno ? errno : EIO);
    return n;
}

void CStdioFile::Write(const void* buffer, UINT count)
{
    if (!m_text) {
        CFile::Write(buffer, count);
        return;
    }
    const std::string crlf = ToCrLf(std::string_view(static_cast<const char*>(buffer), count));
    CFile::Write(crlf.data(), static_cast<UINT>(crlf.size()));
}

CSafeFile::~CSafeFile()
{
    Abort();
}

namespace {
// the clean-up of stale saves knows it) and opens it for writing. It is created with the
// permissions a new file gets (0666 less the creation mask), so a new target needs no change of
// mode afterwards, and opened as a stream directly, without the descriptor's flags being read
// back. Null when no name could be made; `err` then says why.
std::FILE* CreateSaveTemporary(const std::string& prefix, std::string& tempFs, int& err)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}() ^
                                        std::hash<std::thread::id>{}(std::this_thread::get_id())};
    std::string name = prefix + "XXXXXX";
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::uint64_t bits = random();
        for (size_t i = name.size() - 6; i < name.size(); ++i, bits /= 62)
            name[i] = kLetters[bits % 62];
        // "x": the file must not exist yet; "e": not handed to programs the process starts.
        if (std::FILE* fp = std::fopen(name.c_str(), "w+bxe")) {
            tempFs = std::move(name);
            return fp;
        }
        if (errno != EEXIST) break;
    }
    err = errno;
    return nullptr;
}

// A new target's temporary file keeps the permissions it was made with; one that replaces a
// file takes that file's.
void KeepTargetMode(bool targetExists, const std::string& targetFs, int fd)
{
    struct stat st;
    if (targetExists && ::stat(targetFs.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
}

} // namespace

BOOL CSafeFile::Open(const char* path, UINT flags, CFileException* error)
{
    return Open(CResolvedPath::ForSave(path ? path : ""), flags, error);
}

BOOL CSafeFile::Open(const CResolvedPath& target, UINT flags, CFileException* error)
{
    Abort();
    m_failed = false;
    // The batch is taken with the save: a save closed after its batch ended is put in place alone.
    m_batch = safesave::CurrentBatch();
    // The target itself, also when the path is a waiting save's temporary file (as ForCreate
    // finds a file saved earlier in the batch): its name alone tells the target, no look-up.
    std::string waitingTarget;
    const bool waiting = TargetOfSaveTemporary(target.Fs(), waitingTarget);
    m_targetFs = waiting ? waitingTarget : target.Fs();
    m_target = waiting ? PathFromFs(waitingTarget) : target.Path();
    m_tempFs.clear();
    int err = 0;
    m_fp = CreateSaveTemporary(safesave::SaveTemporaryPrefix(m_targetFs), m_tempFs, err);
    if (!m_fp) {
        if (error) *error = CFileException(CFileException::CauseFromErrno(err), err, m_target);
        m_batch.reset();
        return FALSE;
    }
    // A new target's temporary file is made with the usual permissions straight away; one that
    // replaces a file takes that file's permissions from it.
    KeepTargetMode(waiting || target.Exists(), m_targetFs, ::fileno(m_fp));
    m_path = m_target;
    m_text = (flags & typeText) != 0;
    if ((flags & modeNoTruncate) != 0) {
        std::string old;
        if (ReadWholeFile(m_target, old) && !old.empty()) {
            if (std::fwrite(old.data(), 1, old.size(), m_fp) != old.size()) m_failed = true;
        }
    }
    return TRUE;
}

void CSafeFile::Write(const void* buffer, UINT count)
{
    try {
        CStdioFile::Write(buffer, count);
    } catch (...) {
        m_failed = true;
        throw;
    }
}

void CSafeFile::Close()
{
    if (!m_fp) return;
    std::FILE* fp = m_fp;
    m_fp = nullptr;
    const std::shared_ptr<SaveBatchState> batch = std::move(m_batch);
    m_batch.reset();
    int err = 0;
    if (m_failed || std::ferror(fp)) err = EIO;
    if (std::fflush(fp) != 0 && !err) err = errno ? errno : EIO;
    const int fd = ::fileno(fp);
    const std::string key = safesave::PathKey(m_targetFs);
    if (!err) {
        std::string waiting;
        const bool isWaiting = batch && safesave::FindWaiting(*batch, key, waiting);
        // The same bytes again: the file on disk (or the save waiting for it) is already the new
        // one. Back to the bytes on disk within the batch: the waiting save is dropped.
        const bool same = SameContent(fd, isWaiting ? waiting : m_targetFs);
        if (same || (isWaiting && SameContent(fd, m_targetFs))) {
            std::fclose(fp);
            ::unlink(m_tempFs.c_str());
            m_tempFs.clear();
            if (!same) safesave::DropWaiting(*batch, key, waiting);
            return;
        }
    }
    // A save on its own is synced before its file is closed; a batch's are synced together.
    if (!err && !batch)
        err = safesave::RunStep(SaveStep::SyncFile, m_tempFs, [&] {
            return ::fsync(fd) == 0 ? 0 : errno ? errno : EIO;
        });
    if (std::fclose(fp) != 0 && !err) err = errno ? errno : EIO;
    if (!err && batch && safesave::JoinWaiting(*batch, key, m_tempFs)) {
        m_tempFs.clear();
        return;
    }
    // On its own, or its batch ended while it was written: put in place now, and durable.
    if (!err) err = safesave::PlaceAlone(m_targetFs, m_tempFs, !batch);
    if (err) ::unlink(m_tempFs.c_str());
    m_tempFs.clear();
    if (err) throw CFileException(CFileException::CauseFromErrno(err), err, m_target);
}

void CSafeFile::Abort()
{
    if (m_fp) {
        std::fclose(m_fp);
        m_fp = nullptr;
    }
    if (!m_tempFs.empty()) {
        ::unlink(m_tempFs.c_str());
        m_tempFs.clear();
    }
    m_batch.reset();
}

bool ReadWholeFile(const CString& path, std::string& bytes)
{
    return ReadWholeFile(CResolvedPath::Existing(path), bytes);
}

bool ReadWholeFile(const CResolvedPath& path, std::string& bytes)
{
    if (!path.Exists()) return false;
    // Read straight from the descriptor: a stream would look the file up once more (fstat) to
    // size a buffer it only copies through.
    std::string fs = path.Fs();
    int fd = ::open(fs.c_str(), O_RDONLY | O_CLOEXEC);
    CString target;
    for (int attempt = 1; fd < 0 && attempt < kReadAttempts && LookAgainAfter(fs, errno, target); ++attempt) {
        const CResolvedPath again = CResolvedPath::Existing(target);
        if (!again.Exists()) return false;
        fs = again.Fs();
        fd = ::open(fs.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) return false;
    std::string out;
    const bool bad = ReadToEnd(fd, out) != 0;
    ::close(fd);
    if (bad) return false;
    bytes.swap(out);
    return true;
}

namespace {

// Taken while the program starts: files older than this cannot belong to a save of this run.
const long long g_processStart = static_cast<long long>(std::time(nullptr));

// Whether `name` in `folder` is what a save of this program left: a marked temporary file
// anywhere (also one of a page whose first save was cut off), or an unmarked one of the saves of
// earlier versions only beside the file it was saving (a user's ".notes.backup" has no "notes"
// next to it and is not ours to remove).
bool LeftBySave(const std::string& folder, const std::string& name)
{
    if (safesave::IsSaveTemporaryName(name)) return true;
    if (!safesave::IsUnmarkedSaveTemporaryName(name)) return false;
    struct stat savedSt;
    return ::lstat((folder + "/" + name.substr(1, name.size() - 8)).c_str(), &savedSt) == 0;
}

int RemoveStaleIn(const std::string& folder, int depth)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    std::vector<std::string> below;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        struct stat st;
        // Links are not followed: what they lead to is not the web's.
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            below.push_back(path);
        } else if (S_ISREG(st.st_mode) && static_cast<long long>(st.st_mtime) < g_processStart &&
                   LeftBySave(folder, name)) {
            // A save of this process (still waiting for its batch, say) made its file since.
            if (::unlink(path.c_str()) == 0) ++removed;
        }
    }
    ::closedir(dir);
    if (depth < 16)
        for (const std::string& sub : below)
            removed += RemoveStaleIn(sub, depth + 1);
    return removed;
}

} // namespace

long long ProcessStartTime()
{
    return g_processStart;
}

int RemoveStaleSaveFiles(const CString& folder)
{
    if (folder.IsEmpty()) return 0;
    std::string fs = FsPath(folder);
    while (fs.size() > 1 && fs.back() == '/')
        fs.pop_back();
    return RemoveStaleIn(fs, 0);
}

bool WriteWholeFile(const CString& path, std::string_view bytes, CString* error)
{
    return WriteWholeFile(CResolvedPath::ForSave(path), bytes, error);
}

bool WriteWholeFile(const CResolvedPath& path, std::string_view bytes, CString* error)
{
    CSafeFile f;
    CFileException ex;
    // A failure leaves the system's reason in errno, for callers that report it.
    if (!f.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &ex)) {
        if (error) *error = ex.GetErrorMessage();
        errno = ex.m_lOsError;
        return false;
    }
    try {
        f.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        f.Close();
    } catch (const CFileException& e) {
        if (error) *error = e.GetErrorMessage();
        f.Abort();
        errno = e.m_lOsError;
        return false;
    }
    return true;
}

std::string ToCrLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    // Whole lines at a time: a page of many megabytes is written through here.
    size_t start = 0;
    for (size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', lf + 1)) {
        out.append(text.substr(start, lf - start));
        out += "\r\n";
        start = lf + 1;
    }
    out.append(text.substr(start));
    return out;
}

std::string FromCrLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    for (size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1)) {
        if (cr + 1 < text.size() && text[cr + 1] == '\n') {
            out.append(text.substr(start, cr - start));
            start = cr + 1;
        }
    }
    out.append(text.substr(start));
    return out;
}
