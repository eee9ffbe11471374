#include "platform/dbase/TableReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/CopyFile.h"
#include "platform/core/Paths.h"
#include "platform/core/SafeSave.h"
#include "platform/dbase/DbfShared.h"
#include "platform/dbase/TableFileLock.h"

namespace {

const char* const kAsideSuffix = ".old";

TableFileStepHook& StepHook()
{
    static TableFileStepHook hook;
    return hook;
}

bool StepAllowed(const char* op, const CString& from, const CString& to)
{
    const TableFileStepHook& hook = StepHook();
    return !hook || hook(op, from, to);
}

bool Exists(const CString& path)
{
    struct stat st;
    return !path.IsEmpty() && ::lstat(FsPath(path).c_str(), &st) == 0;
}

bool Rename(const CString& from, const CString& to)
{
    return StepAllowed("rename", from, to) && RenameFile(from, to);
}

bool Remove(const CString& path)
{
    return StepAllowed("remove", path, CString()) && RemoveFile(path);
}

// A second name for a file's present content: a hard link, or a copy (written under a temporary
// name and renamed, so a half copy never carries the name) where the folder holds no links.
bool KeepAside(const CString& live, const CString& aside)
{
    if (Exists(aside) && !Remove(aside)) return false;
    if (StepAllowed("link", live, aside) && ::link(FsPath(live).c_str(), FsPath(aside).c_str()) == 0) {
        NoteCreatedFsPath(FsPath(aside));
        return true;
    }
    if (errno == EEXIST) return false;
    return StepAllowed("copy", live, aside) && CopyFileKeepStatus(live, aside, FALSE, COPY_KEEP_SOURCE_TIMES).ok();
}

// Two names of one file. (A rename from one to the other does nothing, so an aside that is still
// a link to its live file is removed instead of being put back.)
bool SameInode(const CString& a, const CString& b)
{
    struct stat sa, sb;
    return ::stat(FsPath(a).c_str(), &sa) == 0 && ::stat(FsPath(b).c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool SameFile(const CString& a, const CString& b)
{
    struct stat sa, sb;
    if (::stat(FsPath(a).c_str(), &sa) != 0 || ::stat(FsPath(b).c_str(), &sb) != 0) return false;
    if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
    if (sa.st_size != sb.st_size) return false;
    // A copy made where links cannot be: the same bytes are the same table.
    FILE* fa = std::fopen(FsPath(a).c_str(), "rb");
    FILE* fb = std::fopen(FsPath(b).c_str(), "rb");
    bool same = fa && fb;
    std::vector<char> ba(65536), bb(65536);
    while (same) {
        size_t na = std::fread(ba.data(), 1, ba.size(), fa);
        size_t nb = std::fread(bb.data(), 1, bb.size(), fb);
        if (na != nb || std::memcmp(ba.data(), bb.data(), na) != 0) same = false;
        if (na == 0) break;
    }
    if (fa) std::fclose(fa);
    if (fb) std::fclose(fb);
    return same;
}

// The files of one table: the live names and their aside names.
struct TableNames
{
    CString dbf, memo, index;

    explicit TableNames(const CString& dbfPath)
        : dbf(dbfPath), memo(MemoPathOf(dbfPath, false)), index(IndexPathOf(dbfPath, false))
    {
    }
};

// Puts the aside memo and index back (each over whatever the live name holds now), then the
// .dbf's aside. A live memo or index without an aside came with the new table and is removed only
// when `provenUnplaced` (the live .dbf is still the old file itself, or missing): a table whose
// new .dbf only has the old one's bytes may already be using it.
bool RestoreAsides(const TableNames& t, bool provenUnplaced)
{
    // Without a live .dbf this is what the earlier way of replacing left, which moved the files
    // aside one by one: a memo or index without an aside was not moved yet and is the old one.
    const bool marked = Exists(t.dbf);
    bool ok = true;
    for (const CString& live : {t.memo, t.index}) {
        const CString aside = AsidePathOf(live);
        if (Exists(aside))
            ok = (SameInode(aside, live) ? Remove(aside) : Rename(aside, live)) && ok;
        else if (marked && provenUnplaced && Exists(live))
            ok = Remove(live) && ok;
    }
    if (!ok) return false;
    const CString dbfAside = AsidePathOf(t.dbf);
    // The live .dbf is the aside's own file (or the same bytes): the aside goes; without a live
    // .dbf the aside takes its name back.
    return Exists(t.dbf) ? Remove(dbfAside) : Rename(dbfAside, t.dbf);
}

bool RemoveAsides(const TableNames& t)
{
    // The mark goes first: once clean-up has begun, no later open may take the table for one
    // whose replacement was interrupted and undo it (a new .dbf with the old one's bytes would
    // otherwise look like the old one and lose the memo that came with it). Asides left without
    // the mark are removed on the next open.
    if (!Remove(AsidePathOf(t.dbf))) return false;
    bool ok = true;
    for (const CString& live : {t.memo, t.index}) {
        const CString aside = AsidePathOf(live);
        if (Exists(aside)) ok = Remove(aside) && ok;
    }
    return ok;
}

// The live .dbf path of a table whose .dbf may be missing while its aside exists in another case.
CString LiveDbfPath(const CString& dbfPath)
{
    CString aside;
    if (ResolvePath(dbfPath, aside)) return aside;
    if (ResolvePath(dbfPath + kAsideSuffix, aside))
        return aside.Left(aside.GetLength() - static_cast<int>(std::strlen(kAsideSuffix)));
    return dbfPath;
}

// Asides beside a table without the mark are the live files under another name (a kill between
// the memo's or index's second name and the mark) or the old ones a clean-up had not removed yet
// (a kill after the mark went, the new table perhaps without a memo or index): either way they
// go. (Looked up under the names this library gives them, so that an open costs two looks and no
// folder listing.)
void RemoveUnmarkedAsides(const CString& liveDbf)
{
    if (!Exists(liveDbf)) return;
    const CString base = liveDbf.Left(liveDbf.GetLength() - ExtensionOf(liveDbf).GetLength());
    for (const char* ext : {".fpt", ".cdx"}) {
        const CString aside = AsidePathOf(base + ext);
        if (Exists(aside)) Remove(aside);
    }
}

} // namespace

CString AsidePathOf(const CString& livePath)
{
    return livePath + kAsideSuffix;
}

void SetTableFileStepHook(TableFileStepHook hook)
{
    StepHook() = std::move(hook);
}

bool TableReplacementPending(const CString& dbfPath)
{
    return Exists(AsidePathOf(LiveDbfPath(dbfPath)));
}

ReplacementState RecoverTableReplacement(const CString& dbfPath, bool liveLockHeld)
{
    const CString live = LiveDbfPath(dbfPath);
    if (!Exists(AsidePathOf(live))) {
        RemoveUnmarkedAsides(live);
        return ReplacementState::None;
    }
    const TableNames t(live);
    const CString dbfAside = AsidePathOf(t.dbf);
    const bool undo = !Exists(t.dbf) || SameFile(t.dbf, dbfAside);
    // A program replacing the table holds the lock on the old .dbf (that is, on its aside) until
    // it is done: its files are left to it.
    TableFileLock asideLock;
    if (!(liveLockHeld && undo && Exists(t.dbf))) {
        std::string busy;
        if (asideLock.Take(dbfAside, 0, busy) < 0 || !asideLock.Holds()) return ReplacementState::Busy;
        if (!Exists(dbfAside)) return ReplacementState::None; // another program recovered it meanwhile
    }
    // Looked at again under the lock: the program that held it may have got further.
    if (!Exists(t.dbf) || SameFile(t.dbf, dbfAside)) {
        const bool provenUnplaced = !Exists(t.dbf) || SameInode(t.dbf, dbfAside);
        return RestoreAsides(t, provenUnplaced) ? ReplacementState::Undone : ReplacementState::Busy;
    }
    return RemoveAsides(t) ? ReplacementState::Finished : ReplacementState::Busy;
}

bool SwapTableFiles(const CString& newDbf, const CString& oldDbf, std::string& why)
{
    if (RecoverTableReplacement(oldDbf, true) == ReplacementState::Busy) {
        why = "an earlier replacement of the table is not finished";
        return false;
    }
    const TableNames target(oldDbf);
    const CString newMemo = MemoPathOf(newDbf, true);
    const CString newIndex = IndexPathOf(newDbf, true);
    const bool hadOld = Exists(target.dbf);

    // 1. Second names for the live files, the .dbf's (the mark) last.
    bool ok = true;
    TableFileLock copyLock;
    if (hadOld) {
        // An aside without a live file and without the mark is a finished replacement's leftover;
        // kept, it would be taken for this table's old memo or index.
        for (const CString& live : {target.memo, target.index}) {
            if (!ok) break;
            if (Exists(live))
                ok = KeepAside(live, AsidePathOf(live));
            else if (Exists(AsidePathOf(live)))
                ok = Remove(AsidePathOf(live));
        }
        if (ok) ok = KeepAside(target.dbf, AsidePathOf(target.dbf));
        // A copied aside is another file than the locked live one: it gets its own lock, so that
        // nobody takes the replacement for an interrupted one.
        std::string busy;
        if (ok && !SameInode(target.dbf, AsidePathOf(target.dbf))) copyLock.Take(AsidePathOf(target.dbf), 0, busy);
        if (!ok) {
            RemoveAsides(target);
            why = "the old table files cannot be kept aside";
            return false;
        }
    }

    // 2. The new memo and index over the live names (or the live ones out of the way).
    struct Move
    {
        CString from, to;
    };
    std::vector<Move> placed;
    auto place = [&](const CString& from, const CString& to) {
        if (!Rename(from, to)) return false;
        placed.push_back({from, to});
        return true;
    };
    for (auto [fresh, live] : {std::pair{newMemo, target.memo}, std::pair{newIndex, target.index}}) {
        if (!ok) break;
        if (!fresh.IsEmpty())
            ok = place(fresh, live);
        else if (Exists(live))
            ok = Remove(live);
    }
    // 3. The new .dbf over the old one's name: the replacement happens here, in one step.
    if (ok) ok = place(newDbf, target.dbf);
    if (!ok) {
        for (auto it = placed.rbegin(); it != placed.rend(); ++it)
            RenameFile(it->to, it->from);
        if (hadOld) RestoreAsides(target, true);
        why = "the new table files cannot be put in place";
        return false;
    }
    // 4. The old content is no longer needed; what cannot be removed now goes on the next open.
    if (hadOld) RemoveAsides(target);
    // The new names reach the disk before the rebuild says it is done: a power cut soon after
    // would otherwise bring back the old table.
    if (SyncFolderOf(target.dbf) != 0) {
        why = "the new table files cannot be made durable";
        return false;
    }
    return true;
}
