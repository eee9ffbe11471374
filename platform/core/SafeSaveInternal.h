#pragma once
// What the safe file and the batch share inside the platform layer.

#include <memory>
#include <string>

#include "platform/core/SafeSave.h"

namespace safesave {

// The calling thread's batch; null when it has none.
std::shared_ptr<SaveBatchState> CurrentBatch();
// One spelling per path, so that "a//b" and "a/./b" find the save of "a/b".
std::string PathKey(const std::string& fs);
// The waiting save's temporary file for the target `key`; false when none waits.
bool FindWaiting(SaveBatchState& batch, const std::string& key, std::string& tempFs);
// Hands the closed temporary file `tempFs` to the batch as the save of `key`, in place of one
// that waited for it. False when the batch has ended: the save is then put in place alone.
bool JoinWaiting(SaveBatchState& batch, const std::string& key, const std::string& tempFs);
// Drops the waiting save of `key` when it is still `tempFs` (a save back to the disk's bytes).
void DropWaiting(SaveBatchState& batch, const std::string& key, const std::string& tempFs);
// Runs one step through the test hook: the hook's error, else `step`'s own (0 when it worked).
template <typename Step> int RunStep(SaveStep kind, const std::string& fsPath, Step step);
int AskHook(SaveStep kind, const std::string& fsPath);
template <typename Step> int RunStep(SaveStep kind, const std::string& fsPath, Step step)
{
    if (const int err = AskHook(kind, fsPath)) return err;
    return step();
}
// Renames the closed temporary file over its target and syncs the target's folder, syncing the
// file first unless `synced`. 0 or the system's error; the temporary file is gone either way.
int PlaceAlone(const std::string& targetFs, const std::string& tempFs, bool synced);
// Where the temporary files of saves of `targetFs` (file system form) begin (its folder, a dot,
// its name and the mark of this program's saves); six letters or digits follow.
std::string SaveTemporaryPrefix(const std::string& targetFs);
// "." + a name + ".~" + six letters or digits: a temporary file this program's saves make.
bool IsSaveTemporaryName(const std::string& name);
// "." + a name + "." + six letters or digits: the temporary files saves made before their name
// was marked as this program's; only taken for one beside the file it was saving.
bool IsUnmarkedSaveTemporaryName(const std::string& name);

} // namespace safesave
