#include "platform/core/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Paths.h"
#include "platform/core/Process.h"

namespace {

// The saves of the open CSafeSaveBatch scopes that wait for their commit.
struct PendingSaves
{
    // Shared by the look-ups, which every file the program opens makes while a batch is open.
    std::shared_mutex lock;
    int scopes = 0;
    std::atomic<size_t> count{0};
    std::unordered_map<std::string, std::string> tempOf;   // target -> temporary file
    std::unordered_map<std::string, std::string> targetOf; // temporary file -> target
    // Targets whose waiting save is being written over, outside the lock: no other save of the
    // target and no commit comes between.
    std::unordered_set<std::string> busy;
    std::condition_variable_any settled; // a busy target is done
    // A sync of the file system started while the batch goes on; the next one starts when this
    // many more saves are waiting.
    std::thread early;
    std::atomic<bool> earlyBusy{false};
    size_t earlyAt = 0;
    ~PendingSaves()
    {
        if (early.joinable()) early.join();
    }
};

// Saves of a batch between syncs started while it goes on.
constexpr size_t kEarlySyncEvery = 256;

// The folder of a file's path on the disk, with its closing "/" ("." for a bare name).
std::string FsFolderOf(const std::string& fs)
{
    const size_t slash = fs.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : fs.substr(0, slash + 1);
}

// Starts writing a large batch's files to the disk while more are being made (the lock held):
// the sync that ends the batch then finds little left to write, instead of all of it.
void StartEarlySync(PendingSaves& p, const std::string& tempFs)
{
    if (p.tempOf.size() < p.earlyAt + kEarlySyncEvery || p.earlyBusy) return;
    p.earlyAt = p.tempOf.size();
    if (p.early.joinable()) p.early.join();
    std::string folder = FsFolderOf(tempFs);
    p.earlyBusy = true;
    try {
        p.early = std::thread([&p, folder = std::move(folder)] {
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd >= 0) {
                ::syncfs(fd);
                ::close(fd);
            }
            p.earlyBusy = false;
        });
    } catch (...) {
        p.earlyBusy = false; // no thread to spare: the batch's own sync writes everything
    }
}

PendingSaves& Pending()
{
    static PendingSaves pending;
    return pending;
}

// One spelling per path, so that "a//b" and "a/./b" find the save of "a/b".
std::string PathKey(const std::string& fs)
{
    std::string key;
    key.reserve(fs.size());
    for (size_t i = 0; i < fs.size(); ++i) {
        if (fs[i] == '/' && !key.empty() && key.back() == '/') continue;
        if (fs[i] == '.' && (i == 0 || fs[i - 1] == '/') && i + 1 < fs.size() && fs[i + 1] == '/') {
            ++i;
            continue;
        }
        key += fs[i];
    }
    return key;
}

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

// Writes all `size` bytes at `fd`'s position; 0 or the error.
int WriteAll(int fd, const char* data, size_t size)
{
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 && errno ? errno : EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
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

// Syncs and renames one waiting save (the lock held); false when it could not be put in place.
bool PlaceOne(const std::string& target, const std::string& temp, bool synced)
{
    if (!synced) {
        const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
        const bool ok = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (!ok) {
            ::unlink(temp.c_str());
            return false;
        }
    }
    // The file being replaced is held open across the rename: the rename then only moves names,
    // and the old file is let go of afterwards, outside the folder's lock. Letting go of a file
    // can wait on the disk (freeing its blocks, which some file systems tell the device at
    // once); inside the rename it held up every other rename in the folder.
    const int replaced = ::open(target.c_str(), O_PATH | O_CLOEXEC);
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        if (replaced >= 0) ::close(replaced);
        ::unlink(temp.c_str());
        return false;
    }
    if (replaced >= 0) ::close(replaced);
    NoteCreatedFsPath(target);
    return true;
}

// Commits of up to this many saves sync each file instead of the file system.
constexpr size_t kSyncEachUpTo = 16;
// Threads that put a large commit's files in place. More than the processors: a placer mostly
// waits, for the folder's lock or for the disk while a replaced file is let go of.
constexpr int kPlacers = 8;

} // namespace

CSafeSaveBatch::CSafeSaveBatch()
{
    std::lock_guard<std::shared_mutex> guard(Pending().lock);
    ++Pending().scopes;
}

CSafeSaveBatch::~CSafeSaveBatch()
{
    bool last = false;
    {
        std::lock_guard<std::shared_mutex> guard(Pending().lock);
        last = --Pending().scopes == 0;
    }
    if (last) Commit();
}

bool CSafeSaveBatch::Commit()
{
    PendingSaves& p = Pending();
    std::unique_lock<std::shared_mutex> guard(p.lock);
    p.settled.wait(guard, [&] { return p.busy.empty(); });
    if (p.early.joinable()) p.early.join();
    p.earlyAt = 0;
    if (p.tempOf.empty()) return true;
    bool all = true;
    if (p.tempOf.size() <= kSyncEachUpTo) {
        // A few files (the site index after the pages, a build's record) are synced each on its
        // own: a sync of the whole file system would also wait for everything other programs
        // have written to it.
        for (const auto& [target, temp] : p.tempOf)
            if (!PlaceOne(target, temp, false)) all = false;
        p.tempOf.clear();
        p.targetOf.clear();
        p.count = 0;
        return all;
    }
    // One sync per file system makes every temporary file durable before any rename.
    std::map<std::string, dev_t> deviceOf;       // temporary file -> its file system, where known
    std::map<dev_t, const std::string*> devices; // each file system -> one file on it
    std::set<dev_t> failed;
    // A temporary file lies on its folder's file system: each folder is looked at once, not each
    // of the thousands of files a build leaves in the same few folders.
    std::unordered_map<std::string, std::optional<dev_t>> folderDevice;
    for (const auto& [target, temp] : p.tempOf) {
        const std::string folder = FsFolderOf(temp);
        auto [known, added] = folderDevice.try_emplace(folder);
        if (added) {
            struct stat st;
            if (::stat(folder.c_str(), &st) == 0) known->second = st.st_dev;
        }
        if (!known->second) continue;
        deviceOf.emplace(temp, *known->second);
        devices.emplace(*known->second, &temp);
    }
    for (const auto& [device, temp] : devices) {
        const int fd = ::open(temp->c_str(), O_RDONLY | O_CLOEXEC);
        const bool ok = fd >= 0 && ::syncfs(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (!ok) failed.insert(device);
    }
    // Once synced, the files are put in place side by side: each rename stands alone, and a
    // build's thousands of them were most of the time its end took on one thread.
    std::vector<std::pair<const std::pair<const std::string, std::string>*, bool>> placing;
    placing.reserve(p.tempOf.size());
    for (const auto& entry : p.tempOf) {
        const auto known = deviceOf.find(entry.second);
        placing.emplace_back(&entry, known != deviceOf.end() && failed.count(known->second) == 0);
    }
    std::atomic<bool> placed{true};
    RunSideBySide(placing.size(), kPlacers, [&](size_t i) {
        if (!PlaceOne(placing[i].first->first, placing[i].first->second, placing[i].second)) placed = false;
    });
    all = placed;
    p.tempOf.clear();
    p.targetOf.clear();
    p.count = 0;
    return all;
}

bool HasPendingSaves()
{
    return Pending().count.load() != 0;
}

bool FindPendingSave(const std::string& fsPath, std::string& tempFs)
{
    if (!HasPendingSaves()) return false;
    PendingSaves& p = Pending();
    const std::string key = PathKey(fsPath);
    std::shared_lock<std::shared_mutex> guard(p.lock);
    const auto found = p.tempOf.find(key);
    if (found == p.tempOf.end()) return false;
    tempFs = found->second;
    return true;
}

bool FindPendingTarget(const std::string& tempFs, std::string& targetFs)
{
    if (!HasPendingSaves()) return false;
    PendingSaves& p = Pending();
    std::shared_lock<std::shared_mutex> guard(p.lock);
    const auto found = p.targetOf.find(tempFs);
    if (found == p.targetOf.end()) return false;
    targetFs = found->second;
    return true;
}

std::string SettlePendingSave(const std::string& fsPath)
{
    if (!HasPendingSaves()) return fsPath;
    PendingSaves& p = Pending();
    std::unique_lock<std::shared_mutex> guard(p.lock);
    p.settled.wait(guard, [&] { return p.busy.empty(); });
    std::string target = PathKey(fsPath);
    auto found = p.tempOf.find(target);
    if (found == p.tempOf.end()) {
        const auto byTemp = p.targetOf.find(fsPath);
        if (byTemp == p.targetOf.end()) return fsPath;
        target = byTemp->second;
        found = p.tempOf.find(target);
    }
    const std::string temp = found->second;
    PlaceOne(target, temp, false);
    p.targetOf.erase(temp);
    p.tempOf.erase(found);
    p.count = p.tempOf.size();
    return target;
}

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

// Where the temporary files of saves of `target` begin: its folder, a dot, its name and a dot.
std::string SaveTemporaryPrefix(const CString& target)
{
    return FsPath(FolderOf(target)) + "." + FsPath(FileNameOf(target)) + ".";
}

// Makes a new temporary file `prefix` + six letters or digits (as mkstemp names them, so that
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

// A stream on a file that lives in memory only; null when the system has none to give.
std::FILE* OpenMemoryFile()
{
    const int fd = ::memfd_create("tradewyn-save", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    std::FILE* fp = ::fdopen(fd, "w+b");
    if (!fp) ::close(fd);
    return fp;
}

// Writes the whole of `from` (from its start) over the file `to`; 0 or the error.
int CopyWholeFile(int from, int to)
{
    constexpr size_t kBlock = 64 * 1024;
    std::unique_ptr<char[]> block(new char[kBlock]);
    for (off_t offset = 0;;) {
        const ssize_t got = ReadBlockAt(from, block.get(), kBlock, offset);
        if (got < 0) return errno ? errno : EIO;
        if (const int err = WriteAll(to, block.get(), static_cast<size_t>(got))) return err;
        offset += got;
        if (static_cast<size_t>(got) < kBlock) return 0;
    }
}

// Ends the file `fd` at its position; 0 or the error.
int CutAtPosition(int fd)
{
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end < 0 || ::ftruncate(fd, end) != 0) return errno ? errno : EIO;
    return 0;
}

// What became of a save written in memory when it closed.
enum class MemorySave { Done, NotWaiting };

// Puts the bytes of the memory file `fd` in the save waiting for `targetFs`: nothing when they
// are the waiting bytes, the waiting save dropped when they are the bytes on the disk, else
// written over the waiting save's temporary file. A write that fails puts the waiting bytes
// back (or, failing that too, drops the waiting save: the target keeps the bytes it has on the
// disk) and throws. NotWaiting when no save is waiting for the target any more. The files are
// compared and written outside the lock, the target marked busy meanwhile: the other threads
// of a build look their files up while a page is being written.
MemorySave PutInWaitingSave(PendingSaves& p, int fd, const std::string& targetFs, const CString& target)
{
    const std::string key = PathKey(targetFs);
    std::unique_lock<std::shared_mutex> guard(p.lock);
    p.settled.wait(guard, [&] { return p.busy.count(key) == 0; });
    const auto found = p.tempOf.find(key);
    if (p.scopes == 0 || found == p.tempOf.end()) return MemorySave::NotWaiting;
    const std::string waiting = found->second;
    p.busy.insert(key);
    guard.unlock();

    int err = 0;
    bool drop = false, gone = false;
    if (SameContent(fd, waiting)) {
        // Already the waiting bytes.
    } else if (SameContent(fd, targetFs)) {
        drop = true;
    } else if (const int to = ::open(waiting.c_str(), O_RDWR | O_CLOEXEC); to < 0) {
        gone = true;
    } else {
        std::string before;
        err = ReadToEnd(to, before);
        // Written over from its start and then cut to the new length, never emptied first: ext4
        // pushes a file that was emptied and written again to the disk when it is closed, a wait
        // per page that the batch's one sync is there to spare.
        if (!err && ::lseek(to, 0, SEEK_SET) != 0) err = errno ? errno : EIO;
        if (!err) err = CopyWholeFile(fd, to);
        if (!err) err = CutAtPosition(to);
        if (err) {
            drop = !(::lseek(to, 0, SEEK_SET) == 0 && WriteAll(to, before.data(), before.size()) == 0 &&
                     CutAtPosition(to) == 0);
            ::close(to);
        } else if (::close(to) != 0) {
            err = errno ? errno : EIO;
            drop = true;
        }
    }

    guard.lock();
    p.busy.erase(key);
    p.settled.notify_all();
    if (drop) {
        const auto again = p.tempOf.find(key);
        if (again != p.tempOf.end() && again->second == waiting) {
            ::unlink(waiting.c_str());
            p.targetOf.erase(waiting);
            p.tempOf.erase(again);
            p.count = p.tempOf.size();
        }
    }
    if (gone) return MemorySave::NotWaiting;
    if (err) throw CFileException(CFileException::CauseFromErrno(err), err, target);
    return MemorySave::Done;
}

} // namespace

BOOL CSafeFile::Open(const char* path, UINT flags, CFileException* error)
{
    Abort();
    m_failed = false;
    const CResolvedPath target = CResolvedPath::ForCreate(path ? path : "");
    m_target = target.Path();
    m_targetFs = target.Fs();
    // The lookup finds a save waiting for its batch by its temporary file: write for its target.
    if (std::string waiting; FindPendingTarget(m_targetFs, waiting)) {
        m_targetFs = waiting;
        m_target = PathFromFs(waiting);
    }
    // A new target's temporary file is made with the usual permissions straight away; one that
    // replaces a file takes that file's permissions from it.
    // A target whose save is waiting for its batch is saved again in memory, and the bytes go
    // into the waiting save's temporary file when this save closes: no second file is made in
    // the folder and removed again (every file made waits for the folder's lock, and on some
    // file systems each removed one slows the next file made).
    m_tempFs.clear();
    if (std::string waiting; HasPendingSaves() && FindPendingSave(m_targetFs, waiting)) m_fp = OpenMemoryFile();
    if (!m_fp) {
        int err = 0;
        m_fp = CreateSaveTemporary(SaveTemporaryPrefix(m_target), m_tempFs, err);
        if (!m_fp) {
            if (error) *error = CFileException(CFileException::CauseFromErrno(err), err, m_target);
            return FALSE;
        }
        KeepTargetMode(target.Exists(), m_targetFs, ::fileno(m_fp));
    }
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
    int err = 0;
    if (m_failed || std::ferror(fp)) err = EIO;
    if (std::fflush(fp) != 0 && !err) err = errno ? errno : EIO;
    int fd = ::fileno(fp);
    if (m_tempFs.empty()) {
        // Written in memory: into the waiting save, or (when its batch has committed since) to a
        // temporary file of its own like any other save.
        if (err) {
            std::fclose(fp);
            throw CFileException(CFileException::CauseFromErrno(err), err, m_target);
        }
        try {
            if (PutInWaitingSave(Pending(), fd, m_targetFs, m_target) == MemorySave::Done) {
                std::fclose(fp);
                return;
            }
        } catch (...) {
            std::fclose(fp);
            throw;
        }
        std::string tempFs;
        std::FILE* file = CreateSaveTemporary(SaveTemporaryPrefix(m_target), tempFs, err);
        if (file) {
            m_tempFs = tempFs;
            KeepTargetMode(FileExists(m_target), m_targetFs, ::fileno(file));
            if (std::fflush(file) != 0 || (err = CopyWholeFile(fd, ::fileno(file))) != 0) err = err ? err : EIO;
        }
        std::fclose(fp);
        if (!file || err) {
            if (file) std::fclose(file);
            if (!m_tempFs.empty()) ::unlink(m_tempFs.c_str());
            m_tempFs.clear();
            throw CFileException(CFileException::CauseFromErrno(err ? err : EIO), err ? err : EIO, m_target);
        }
        fp = file;
        fd = ::fileno(fp);
    }
    std::string waiting;
    const bool isWaiting = FindPendingSave(m_targetFs, waiting);
    // The same bytes again: the file on disk (or the save waiting for it) is already the new one.
    if (!err && SameContent(fd, isWaiting ? waiting : m_targetFs)) {
        std::fclose(fp);
        ::unlink(m_tempFs.c_str());
        m_tempFs.clear();
        return;
    }
    PendingSaves& p = Pending();
    std::unique_lock<std::shared_mutex> guard(p.lock);
    const std::string targetKey = PathKey(m_targetFs);
    p.settled.wait(guard, [&] { return p.busy.count(targetKey) == 0; });
    const bool batched = p.scopes > 0;
    // Back to the bytes on disk within the batch: the waiting save is dropped.
    if (!err && batched && isWaiting && SameContent(fd, m_targetFs)) {
        std::fclose(fp);
        ::unlink(m_tempFs.c_str());
        m_tempFs.clear();
        const auto found = p.tempOf.find(targetKey);
        if (found != p.tempOf.end()) {
            ::unlink(found->second.c_str());
            p.targetOf.erase(found->second);
            p.tempOf.erase(found);
            p.count = p.tempOf.size();
        }
        return;
    }
    // The file is closed outside the lock: the other threads' look-ups need not wait for it.
    guard.unlock();
    if (!err && !batched && ::fsync(fd) != 0) err = errno ? errno : EIO;
    if (std::fclose(fp) != 0 && !err) err = errno ? errno : EIO;
    if (!err && batched) {
        guard.lock();
        if (p.scopes == 0) {
            // The batch committed while this save closed: it is put in place on its own.
            guard.unlock();
            const bool placed = PlaceOne(m_targetFs, m_tempFs, false);
            m_tempFs.clear();
            if (!placed) throw CFileException(CFileException::hardIO, EIO, m_target);
            return;
        }
        auto found = p.tempOf.find(targetKey);
        if (found != p.tempOf.end()) {
            // A second save of the target in the batch replaces the first one's bytes.
            ::unlink(found->second.c_str());
            p.targetOf.erase(found->second);
            found->second = m_tempFs;
        } else {
            p.tempOf.emplace(targetKey, m_tempFs);
        }
        p.targetOf[m_tempFs] = targetKey;
        p.count = p.tempOf.size();
        StartEarlySync(p, m_tempFs);
        m_tempFs.clear();
        return;
    }
    if (!err && std::rename(m_tempFs.c_str(), m_targetFs.c_str()) != 0) err = errno ? errno : EIO;
    if (err) {
        ::unlink(m_tempFs.c_str());
        m_tempFs.clear();
        throw CFileException(CFileException::CauseFromErrno(err), err, m_target);
    }
    NoteCreatedFsPath(m_targetFs);
    m_tempFs.clear();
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
    const int fd = ::open(path.Fs().c_str(), O_RDONLY | O_CLOEXEC);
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

// "." + a name + "." + the six letters or digits mkstemp puts in place of "XXXXXX".
bool IsSaveTemporaryName(const char* name)
{
    const size_t length = std::strlen(name);
    if (length < 9 || name[0] != '.' || name[length - 7] != '.') return false;
    for (size_t i = length - 6; i < length; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

int RemoveStaleIn(const std::string& folder, int depth)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    std::vector<std::string> below;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        const std::string path = folder + "/" + name;
        struct stat st;
        // Links are not followed: what they lead to is not the web's.
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            below.push_back(path);
        } else if (S_ISREG(st.st_mode) && IsSaveTemporaryName(name) &&
                   static_cast<long long>(st.st_mtime) < g_processStart) {
            // Only beside the file it was saving: a user's own ".notes.backup" has no "notes"
            // next to it and is not ours to remove.
            const std::string nameOnly(name);
            const std::string saved = folder + "/" + nameOnly.substr(1, nameOnly.size() - 8);
            struct stat savedSt;
            if (::lstat(saved.c_str(), &savedSt) != 0) continue;
            std::string target;
            if (!FindPendingTarget(path, target) && ::unlink(path.c_str()) == 0) ++removed;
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
