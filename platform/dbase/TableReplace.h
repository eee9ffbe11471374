#pragma once
// Putting a rebuilt table's files in place of a live table's so that a crash at any moment leaves
// either the old table or the new one, never a folder without its .dbf.
//
// The moves, for a live table X (X.dbf, X.fpt, X.cdx) and a rebuilt one beside it:
//   1. the live memo and index get a second name, X.fpt.old and X.cdx.old (a hard link, or a
//      copy where the folder cannot hold links); then X.dbf.old, the same way. X.dbf.old is the
//      mark of a replacement under way: while it exists, every .old of the table is kept;
//   2. the new .fpt and .cdx are renamed over X.fpt and X.cdx (or the live ones removed when the
//      new table has none);
//   3. the new .dbf is renamed over X.dbf: one rename, so X.dbf is never missing;
//   4. X.dbf.old is removed first, then X.fpt.old and X.cdx.old: without the mark, the .old files
//      left by a kill are known to be old and go on the next open.
// A replacement interrupted before step 3 leaves X.dbf the same file as X.dbf.old and is undone
// (the .old memo and index go back); one interrupted after it is finished (the .old files go).
// Where the folder holds no links the asides are copies, and an X.dbf with X.dbf.old's bytes is
// taken for the old table; a memo or index that has no aside is then kept, not removed.

#include <functional>
#include <string>

#include "platform/core/CString.h"

// The name a live table file has while a replacement keeps its old content aside.
CString AsidePathOf(const CString& livePath);

// Replaces the table whose .dbf is `oldDbf` (which need not exist) with the table `newDbf`, as
// above. The caller holds the exclusive lock on the old .dbf, if there is one. False, with the
// reason, when the old table is back as it was and the new files are back under their names.
bool SwapTableFiles(const CString& newDbf, const CString& oldDbf, std::string& why);

enum class ReplacementState {
    None,     // no replacement of the table was interrupted
    Undone,   // the old table is back
    Finished, // the new table stays; the old files are gone
    Busy,     // a replacement is under way in a live program (its lock is held), or cannot be
              // taken back now (a file cannot be moved); nothing was changed
};

// Finishes or undoes an interrupted replacement of the table at `dbfPath` (which may be missing).
// `liveLockHeld`: the caller holds the exclusive lock on the live .dbf (a replacement about to
// start), so an .old that is that same file needs no lock of its own.
ReplacementState RecoverTableReplacement(const CString& dbfPath, bool liveLockHeld = false);

// True when the table's old .dbf is still kept aside (a replacement was interrupted and could not
// be finished or undone yet): a table must not be created under its name meanwhile.
bool TableReplacementPending(const CString& dbfPath);

// For tests: called before each file operation of a replacement or a recovery ("link", "copy",
// "rename", "remove") with its paths; false makes that operation fail as a full disk would.
using TableFileStepHook = std::function<bool(const char* op, const CString& from, const CString& to)>;
void SetTableFileStepHook(TableFileStepHook hook);
