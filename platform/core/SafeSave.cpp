#include "platform/core/SafeSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/SafeSaveInternal.h"

// The saves of one batch that wait for its commit, shared by the batch's threads.
struct SaveBatchState : std::enable_shared_from_this<SaveBatchState>
{
    // Shared by the look-ups, which every file the batch's threads open makes; held alone while
    // a save joins, is dropped or is put in place, so a look-up and the open that follows it
    // never meet a half-done change.
    std::shared_mutex lock;
    bool open = true; // until the outermost CSafeSaveBatch ends
    std::atomic<size_t> count{0};
    std::unordered_map<std::string, std::string> tempOf;   // target -> temporary file
    std::unordered_map<std::string, std::string> targetOf; // temporary file -> target
    // A sync of the file system started while the batch goes on; the next one starts when this
    // many more saves are waiting.
    std::thread early;
    std::atomic<bool> earlyBusy{false};
    size_t earlyAt = 0;
    ~SaveBatchState()
    {
        if (early.joinable()) early.join();
    }
};

namespace {

// The batch of each thread: a plain pointer, as every thread the toolkit starts gets a copy of
// the thread-local block. The CSafeSaveBatch (or the member scope) that set it keeps it alive.
thread_local SaveBatchState* t_batch = nullptr;

SaveStepHook& StepHookSlot()
{
    static SaveStepHook hook;
    return hook;
}

// Saves of a batch between syncs started while it goes on.
constexpr size_t kEarlySyncEvery = 256;
// Commits of up to this many saves sync each file instead of the file system.
constexpr size_t kSyncEachUpTo = 16;
// Threads that put a large commit's files in place. More than the processors: a placer mostly
// waits, for the folder's lock or for the disk while a replaced file is let go of.
constexpr int kPlacers = 8;

// The folder of a file's path on the disk, with its closing "/" ("./" for a bare name).
std::string FsFolderOf(const std::string& fs)
{
    const size_t slash = fs.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : fs.substr(0, slash + 1);
}

int ErrnoOr(int fallback)
{
    return errno ? errno : fallback;
}

// Makes a folder's entries durable: a file renamed into it survives a power cut only then.
int SyncFolder(const std::string& folderFs)
{
    return safesave::RunStep(SaveStep::SyncFolder, folderFs, [&] {
        const int fd = ::open(folderFs.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return ErrnoOr(EIO);
        int err = ::fsync(fd) == 0 ? 0 : ErrnoOr(EIO);
        ::close(fd);
        // A file system that cannot sync a folder keeps its entries durable by itself.
        if (err == EINVAL || err == EROFS) err = 0;
        return err;
    });
}

// Syncs the temporary file (unless `synced`) and renames it over the target; 0 or the error,
// the temporary file removed on an error.
int PlaceOne(const std::string& target, const std::string& temp, bool synced)
{
    int err = 0;
    if (!synced) {
        err = safesave::RunStep(SaveStep::SyncFile, temp, [&] {
            const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) return ErrnoOr(EIO);
            const int result = ::fsync(fd) == 0 ? 0 : ErrnoOr(EIO);
            ::close(fd);
            return result;
        });
    }
    if (!err) {
        // The file being replaced is held open across the rename: the rename then only moves
        // names, and the old file is let go of afterwards, outside the folder's lock. Letting go
        // of a file can wait on the disk (freeing its blocks, which some file systems tell the
        // device at once); inside the rename it held up every other rename in the folder.
        const int replaced = ::open(target.c_str(), O_PATH | O_CLOEXEC);
        err = safesave::RunStep(SaveStep::Rename, target,
                                [&] { return std::rename(temp.c_str(), target.c_str()) == 0 ? 0 : ErrnoOr(EIO); });
        if (replaced >= 0) ::close(replaced);
    }
    if (err) {
        ::unlink(temp.c_str());
        return err;
    }
    NoteCreatedFsPath(target);
    return 0;
}

// Starts writing a large batch's files to the disk while more are being made (the lock held):
// the sync that ends the batch then finds little left to write, instead of all of it.
void StartEarlySync(SaveBatchState& p, const std::string& tempFs)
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
        p.earlyBusy = false; // no thread to spare: the commit's own sync writes everything
    }
}

// Syncs the temporary files of a large commit with one sync per file system. Each entry of
// `synced` says whether its file is durable (its file system synced).
std::vector<bool> SyncFileSystems(const std::vector<std::pair<std::string, std::string>>& saves)
{
    std::vector<bool> synced(saves.size(), false);
    // A temporary file lies on its folder's file system: each folder is looked at once, not each
    // of the thousands of files a build leaves in the same few folders.
    std::unordered_map<std::string, std::optional<dev_t>> folderDevice;
    std::vector<std::optional<dev_t>> deviceOf(saves.size());
    std::map<dev_t, size_t> oneOn; // each file system -> one save on it
    for (size_t i = 0; i < saves.size(); ++i) {
        auto [known, added] = folderDevice.try_emplace(FsFolderOf(saves[i].second));
        if (added) {
            struct stat st;
            if (::stat(known->first.c_str(), &st) == 0) known->second = st.st_dev;
        }
        deviceOf[i] = known->second;
        if (known->second) oneOn.emplace(*known->second, i);
    }
    std::set<dev_t> good;
    for (const auto& [device, i] : oneOn) {
        const int fd = ::open(saves[i].second.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && ::syncfs(fd) == 0) good.insert(device);
        if (fd >= 0) ::close(fd);
    }
    // Where the file system could not be synced (or a test fails a file's sync), each file is
    // synced on its own as it is placed.
    for (size_t i = 0; i < saves.size(); ++i)
        synced[i] =
            deviceOf[i] && good.count(*deviceOf[i]) != 0 && safesave::AskHook(SaveStep::SyncFile, saves[i].second) == 0;
    return synced;
}

// Puts every waiting save in place, the lock held alone; the saves are no longer waiting after.
CSaveCommit CommitLocked(SaveBatchState& p)
{
    if (p.early.joinable()) p.early.join();
    p.earlyAt = 0;
    CSaveCommit outcome;
    if (p.tempOf.empty()) return outcome;
    std::vector<std::pair<std::string, std::string>> saves(p.tempOf.begin(), p.tempOf.end());
    p.tempOf.clear();
    p.targetOf.clear();
    std::vector<int> errors(saves.size(), 0);
    if (saves.size() <= kSyncEachUpTo) {
        // A few files (the site index after the pages, a build's record) are synced each on its
        // own: a sync of the whole file system would also wait for everything other programs
        // have written to it.
        for (size_t i = 0; i < saves.size(); ++i)
            errors[i] = PlaceOne(saves[i].first, saves[i].second, false);
    } else {
        // One sync per file system makes every temporary file durable before any rename; once
        // synced, the files are put in place side by side: each rename stands alone, and a
        // build's thousands of them were most of the time its end took on one thread.
        const std::vector<bool> synced = SyncFileSystems(saves);
        RunSideBySide(saves.size(), kPlacers,
                      [&](size_t i) { errors[i] = PlaceOne(saves[i].first, saves[i].second, synced[i]); });
    }
    // Each folder that received a file is synced once, after all its renames.
    std::map<std::string, std::vector<size_t>> placedIn;
    for (size_t i = 0; i < saves.size(); ++i)
        if (!errors[i]) placedIn[FsFolderOf(saves[i].first)].push_back(i);
    for (const auto& [folder, placed] : placedIn)
        if (const int err = SyncFolder(folder))
            for (size_t i : placed)
                errors[i] = err;
    for (size_t i = 0; i < saves.size(); ++i)
        if (errors[i]) outcome.Add({PathFromFs(saves[i].first), errors[i]});
    // Only now do look-ups pass the batch by: until the files are in place they wait for the lock.
    p.count = 0;
    return outcome;
}

// The target `fsPath` stands for: itself, or the target of the save whose temporary file it is.
std::string TargetKeyOf(SaveBatchState& p, const std::string& fsPath)
{
    const auto byTemp = p.targetOf.find(fsPath);
    return byTemp != p.targetOf.end() ? byTemp->second : safesave::PathKey(fsPath);
}

} // namespace

void SetSaveStepHook(SaveStepHook hook)
{
    StepHookSlot() = std::move(hook);
}

CString CSaveFailure::Reason() const
{
    return CFileException(CFileException::CauseFromErrno(osError), osError, target).GetErrorMessage();
}

CSafeSaveBatch::CSafeSaveBatch()
{
    if (t_batch) {
        m_state = t_batch->shared_from_this();
        return;
    }
    m_state = std::make_shared<SaveBatchState>();
    m_outermost = true;
    t_batch = m_state.get();
}

CSafeSaveBatch::~CSafeSaveBatch()
{
    if (!m_outermost) return;
    if (t_batch == m_state.get()) t_batch = nullptr;
    std::unique_lock<std::shared_mutex> guard(m_state->lock);
    m_state->open = false;
    // A run that ends here without its own commit (it stopped) still puts its saves in place;
    // the runs that say they succeeded have committed and read the outcome before.
    (void)CommitLocked(*m_state);
}

CSaveCommit CSafeSaveBatch::Commit()
{
    std::unique_lock<std::shared_mutex> guard(m_state->lock);
    return CommitLocked(*m_state);
}

CSafeSaveBatch::CMember::CMember(CSafeSaveBatch& batch) : m_previous(t_batch)
{
    t_batch = batch.m_state.get();
}

CSafeSaveBatch::CMember::~CMember()
{
    t_batch = m_previous;
}

bool HasPendingSaves()
{
    return t_batch && t_batch->count.load() != 0;
}

bool FindPendingSave(const std::string& fsPath, std::string& tempFs)
{
    return HasPendingSaves() && safesave::FindWaiting(*t_batch, safesave::PathKey(fsPath), tempFs);
}

bool TargetOfSaveTemporary(const std::string& fsPath, std::string& targetFs)
{
    const size_t slash = fsPath.find_last_of('/');
    const std::string name = slash == std::string::npos ? fsPath : fsPath.substr(slash + 1);
    if (!safesave::IsSaveTemporaryName(name)) return false;
    targetFs = fsPath.substr(0, slash == std::string::npos ? 0 : slash + 1) + name.substr(1, name.size() - 9);
    return true;
}

bool SettlePendingSave(const std::string& fsPath, std::string& targetFs)
{
    targetFs = fsPath;
    if (!HasPendingSaves()) return true;
    SaveBatchState& p = *t_batch;
    std::unique_lock<std::shared_mutex> guard(p.lock);
    const std::string key = TargetKeyOf(p, fsPath);
    const auto found = p.tempOf.find(key);
    if (found == p.tempOf.end()) return true;
    targetFs = key;
    const std::string temp = found->second;
    p.targetOf.erase(temp);
    p.tempOf.erase(found);
    int err = PlaceOne(key, temp, false);
    if (!err) err = SyncFolder(FsFolderOf(key));
    p.count = p.tempOf.size();
    return err == 0;
}

void DropPendingSave(const std::string& fsPath, std::string& targetFs)
{
    targetFs = fsPath;
    if (!HasPendingSaves()) return;
    SaveBatchState& p = *t_batch;
    std::unique_lock<std::shared_mutex> guard(p.lock);
    const std::string key = TargetKeyOf(p, fsPath);
    const auto found = p.tempOf.find(key);
    if (found == p.tempOf.end()) return;
    targetFs = key;
    ::unlink(found->second.c_str());
    p.targetOf.erase(found->second);
    p.tempOf.erase(found);
    p.count = p.tempOf.size();
}

void PendingSavesIn(const std::string& folderFs, const std::function<void()>& readFolder,
                    std::vector<std::string>& targets, std::vector<std::string>& temps)
{
    if (!t_batch) {
        readFolder();
        return;
    }
    SaveBatchState& p = *t_batch;
    const std::string folder = safesave::PathKey(folderFs);
    // The folder is read with the waiting saves held still: a commit between the two would
    // leave a file in neither.
    std::shared_lock<std::shared_mutex> guard(p.lock);
    readFolder();
    for (const auto& [target, temp] : p.tempOf) {
        if (FsFolderOf(target) != folder) continue;
        targets.push_back(target.substr(folder.size()));
        temps.push_back(temp.substr(temp.find_last_of('/') + 1));
    }
}

int SyncFolderOf(const CString& path)
{
    return SyncFolder(FsFolderOf(FsPath(path)));
}

namespace safesave {

std::shared_ptr<SaveBatchState> CurrentBatch()
{
    return t_batch ? t_batch->shared_from_this() : nullptr;
}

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

int AskHook(SaveStep kind, const std::string& fsPath)
{
    const SaveStepHook& hook = StepHookSlot();
    return hook ? hook(kind, fsPath) : 0;
}

bool FindWaiting(SaveBatchState& batch, const std::string& key, std::string& tempFs)
{
    if (batch.count.load() == 0) return false;
    std::shared_lock<std::shared_mutex> guard(batch.lock);
    const auto found = batch.tempOf.find(key);
    if (found == batch.tempOf.end()) return false;
    tempFs = found->second;
    return true;
}

bool JoinWaiting(SaveBatchState& p, const std::string& key, const std::string& tempFs)
{
    std::string replaced;
    {
        std::unique_lock<std::shared_mutex> guard(p.lock);
        if (!p.open) return false;
        auto [found, added] = p.tempOf.try_emplace(key, tempFs);
        if (!added) {
            // A second save of the target in the batch replaces the first one.
            replaced = std::move(found->second);
            p.targetOf.erase(replaced);
            found->second = tempFs;
        }
        p.targetOf[tempFs] = key;
        p.count = p.tempOf.size();
        StartEarlySync(p, tempFs);
    }
    // The first one's file is let go of outside the lock (removing a file can wait on the disk),
    // and only unlinked: a reader that opened it still reads those bytes whole, and one that
    // looked it up just before looks again.
    if (!replaced.empty()) ::unlink(replaced.c_str());
    return true;
}

void DropWaiting(SaveBatchState& p, const std::string& key, const std::string& tempFs)
{
    std::unique_lock<std::shared_mutex> guard(p.lock);
    const auto found = p.tempOf.find(key);
    if (found == p.tempOf.end() || found->second != tempFs) return;
    ::unlink(tempFs.c_str());
    p.targetOf.erase(tempFs);
    p.tempOf.erase(found);
    p.count = p.tempOf.size();
}

int PlaceAlone(const std::string& targetFs, const std::string& tempFs, bool synced)
{
    const int err = PlaceOne(targetFs, tempFs, synced);
    return err ? err : SyncFolder(FsFolderOf(targetFs));
}

std::string SaveTemporaryPrefix(const std::string& targetFs)
{
    const size_t slash = targetFs.find_last_of('/');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    return targetFs.substr(0, name) + "." + targetFs.substr(name) + ".~";
}

bool IsSaveTemporaryName(const std::string& name)
{
    const size_t length = name.size();
    if (length < 10 || name[0] != '.' || name[length - 8] != '.' || name[length - 7] != '~') return false;
    for (size_t i = length - 6; i < length; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

bool IsUnmarkedSaveTemporaryName(const std::string& name)
{
    const size_t length = name.size();
    if (length < 9 || name[0] != '.' || name[length - 7] != '.') return false;
    for (size_t i = length - 6; i < length; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

} // namespace safesave
