#pragma once
// Safe saves made durable together: the batch a run's saves wait in until it commits, what a
// commit tells, and the steps every save takes to reach the disk.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/CString.h"

// The steps that make a save's bytes durable under its target's name, in their order: the
// temporary file is synced, renamed over the target, and the folder that received it is synced.
enum class SaveStep { SyncFile, Rename, SyncFolder };
// Called before each step with the path it acts on (the temporary file, the target, the folder,
// in file system form); an answer other than 0 makes the step fail with that system error. For
// tests, which see the steps' order and fail one as a broken or full disk would. None by default.
using SaveStepHook = std::function<int(SaveStep step, const std::string& fsPath)>;
void SetSaveStepHook(SaveStepHook hook);

// A save that could not be put in place: its target keeps its old bytes.
struct CSaveFailure
{
    CString target;  // the target's path
    int osError = 0; // the system's reason
    // What failed and why, worded as a failed write of the file is.
    CString Reason() const;
};

// What a commit did: every save put in place and made durable, or the saves that were not.
class [[nodiscard]] CSaveCommit
{
public:
    bool ok() const { return m_failures.empty(); }
    const std::vector<CSaveFailure>& Failures() const { return m_failures; }
    void Add(CSaveFailure failure) { m_failures.push_back(std::move(failure)); }

private:
    std::vector<CSaveFailure> m_failures;
};

struct SaveBatchState;

// While one lives, the safe saves of the thread that opened it (and of the threads that join it)
// are made durable together instead of one by one: each file is written to its temporary file
// as usual, and the temporary files are synced with one call and only then renamed over their
// targets, and the folders that received them synced, when the batch commits. So after a crash
// every target still holds either its old or its new bytes, as with single saves. Until the
// commit, looking a target up on one of its threads (ResolvePath and everything built on it)
// finds the saved bytes, so reading a file back within the batch sees what was written; other
// threads see the disk. A batch opened on a thread inside another is the same batch. The
// outermost one puts what still waits in place when it ends; a run that reports success commits
// before and reads the outcome.
class CSafeSaveBatch
{
public:
    CSafeSaveBatch();
    ~CSafeSaveBatch();
    CSafeSaveBatch(const CSafeSaveBatch&) = delete;
    CSafeSaveBatch& operator=(const CSafeSaveBatch&) = delete;
    // Makes every save of the batch so far durable and puts it in place; the batch goes on.
    [[nodiscard]] CSaveCommit Commit();

    // While one lives, the calling thread (a worker of the thread that opened the batch) saves
    // into the batch and sees its waiting saves.
    class CMember
    {
    public:
        explicit CMember(CSafeSaveBatch& batch);
        ~CMember();
        CMember(const CMember&) = delete;
        CMember& operator=(const CMember&) = delete;

    private:
        SaveBatchState* m_previous;
    };

private:
    std::shared_ptr<SaveBatchState> m_state;
    bool m_outermost = false;
};

// For the path lookup on the calling thread: the temporary file that holds a save still waiting
// for its batch, for the target `fsPath` (file system form). False when none is waiting.
bool FindPendingSave(const std::string& fsPath, std::string& tempFs);
// The target a save's temporary file is for, known by its name alone; false for any other name.
bool TargetOfSaveTemporary(const std::string& fsPath, std::string& targetFs);
// Puts the waiting save of `fsPath` (a target or its temporary file) in place at once (for a
// rename of the target): `targetFs` is the target's path, or `fsPath` when none waited. False
// when the waiting save could not be put in place.
bool SettlePendingSave(const std::string& fsPath, std::string& targetFs);
// Drops the waiting save of `fsPath` (a target or its temporary file), for a removal of the
// target: `targetFs` as SettlePendingSave gives it.
void DropPendingSave(const std::string& fsPath, std::string& targetFs);
// True while some save of the calling thread's batch waits.
bool HasPendingSaves();
// For a listing of the folder `folderFs` (ending in "/") that shows the batch's saves as files:
// calls `readFolder` and gives the names of the waiting saves' targets there, and of their
// temporary files, as they were while it read.
void PendingSavesIn(const std::string& folderFs, const std::function<void()>& readFolder,
                    std::vector<std::string>& targets, std::vector<std::string>& temps);
// Makes the entries of the folder of `path` durable, for a step that renamed files there itself;
// 0 or the system's error.
int SyncFolderOf(const CString& path);
