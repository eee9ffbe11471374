#include "data/TableFiles.h"

#include <vector>

#include "platform/core/Paths.h"
#include "platform/dbase/DbfShared.h"
#include "platform/dbase/FileLock.h"

namespace {

const char* const kAsideSuffix = ".old";

struct Move
{
    CString from;
    CString to;
};

// Undoes done moves in reverse order.
void Undo(const std::vector<Move>& moves)
{
    for (auto it = moves.rbegin(); it != moves.rend(); ++it)
        RenameFile(it->to, it->from);
}

} // namespace

CString TableDbfPath(const CString& table)
{
    CString path = ToSlashes(table);
    path.Trim();
    if (ExtensionOf(path).IsEmpty()) path += ".dbf";
    CString resolved;
    if (ResolvePath(path, resolved) && FileExists(resolved)) return resolved;
    return ResolveForCreate(path);
}

bool RemoveTableFiles(const CString& table)
{
    CString dbf = TableDbfPath(table);
    bool ok = true;
    for (const CString& path : {MemoPathOf(dbf, true), IndexPathOf(dbf, true), dbf})
        if (!path.IsEmpty() && FileExists(path)) ok = RemoveFile(path) && ok;
    return ok;
}

bool ShareTableForRebuild(const CString& table, TableFileLock& lock, CString* why)
{
    const CString dbf = TableDbfPath(table);
    if (!FileExists(dbf)) return true;
    std::string reason;
    if (lock.Share(dbf, kTableLockWaitMs, reason) < 0) {
        if (why) *why = CString(reason);
        return false;
    }
    return true;
}

bool ReplaceTableFiles(const CString& newTable, const CString& oldTable, CString* why, TableFileLock* held)
{
    auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    CString newDbf = TableDbfPath(newTable);
    CString oldDbf = TableDbfPath(oldTable);
    if (!FileExists(newDbf)) return fail("the new table file is missing");

    // What goes where: the new files (memo and index only when the new table has them) onto the
    // old table's names, or onto names made from the old .dbf when it had no such file.
    const CString newFiles[3] = {MemoPathOf(newDbf, true), IndexPathOf(newDbf, true), newDbf};
    const CString oldFiles[3] = {MemoPathOf(oldDbf, true), IndexPathOf(oldDbf, true),
                                 FileExists(oldDbf) ? oldDbf : CString()};
    const CString targets[3] = {MemoPathOf(oldDbf, false), IndexPathOf(oldDbf, false), oldDbf};

    // A program changing the old table (the server scripts) finishes before its files move, and
    // waits until they have.
    TableFileLock own;
    TableFileLock& busy = held ? *held : own;
    std::string busyReason;
    if (!oldFiles[2].IsEmpty() && busy.Take(oldDbf, kTableLockWaitMs, busyReason) < 0) {
        if (why) *why = CString(busyReason);
        return false;
    }

    // 1. The old files aside, the .dbf first: from then on no table is seen half replaced.
    std::vector<Move> aside;
    for (int i : {2, 1, 0}) {
        if (oldFiles[i].IsEmpty()) continue;
        Move move{oldFiles[i], oldFiles[i] + kAsideSuffix};
        RemoveFile(move.to); // a leftover of an interrupted replacement
        if (!RenameFile(move.from, move.to)) {
            Undo(aside);
            return fail("the old table files cannot be moved aside");
        }
        aside.push_back(move);
    }

    // 2. The new files in place, the .dbf last.
    std::vector<Move> placed;
    for (int i : {0, 1, 2}) {
        if (newFiles[i].IsEmpty()) continue;
        Move move{newFiles[i], targets[i]};
        if (!RenameFile(move.from, move.to)) {
            Undo(placed);
            Undo(aside);
            return fail("the new table files cannot be put in place");
        }
        placed.push_back(move);
    }

    // 3. The old files are no longer needed.
    for (const Move& move : aside)
        RemoveFile(move.to);
    return true;
}
