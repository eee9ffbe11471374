/*
 * Finds, removes, locks and replaces the files that make up one table. Every operation first turns
 * the table name into a .dbf path through TableDbfPath, so callers may pass names with or without
 * extension. A rebuild calls ShareTableForRebuild before copying records and then passes the same
 * lock to ReplaceTableFiles.
 */
#include "data/TableFiles.h"

#include "platform/core/Paths.h"
#include "platform/dbase/DbfShared.h"
#include "platform/dbase/TableFileLock.h"
#include "platform/dbase/TableReplace.h"

CString TableDbfPath(const CString& table)
{
    CString path = ToSlashes(table);
    path.Trim();
    // Only a name without an extension gets one: "db\orders" becomes "db/orders.dbf".
    if (ExtensionOf(path).IsEmpty()) path += ".dbf";
    CString resolved;
    if (ResolvePath(path, resolved) && FileExists(resolved)) return resolved;
    return ResolveForCreate(path);
}

bool RemoveTableFiles(const CString& table)
{
    CString dbf = TableDbfPath(table);
    bool ok = true;
    // RemoveFile stands before "&& ok" so that one failure does not keep the remaining files from
    // being tried.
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

    // A program changing the old table (the server scripts) finishes before its files move, and
    // waits until they have.
    TableFileLock own;
    TableFileLock& busy = held ? *held : own;
    std::string busyReason;
    // With no old table there is nothing to lock, and the new files are simply put in place.
    if (FileExists(oldDbf) && busy.Take(oldDbf, kTableLockWaitMs, busyReason) < 0) {
        if (why) *why = CString(busyReason);
        return false;
    }

    std::string reason;
    if (!SwapTableFiles(newDbf, oldDbf, reason)) {
        if (why) *why = CString(reason);
        return false;
    }
    return true;
}

void RecoverTableReplacements(const CString& folder)
{
    const CString dir = AddTrailingSlash(ToSlashes(folder));
    // AsidePathOf of an empty name yields the bare suffix; cutting its length off a found file
    // gives back the table's own .dbf name.
    for (const CString& aside : ListFolder(dir, "*.dbf" + AsidePathOf("")))
        RecoverTableReplacement(dir + aside.Left(aside.GetLength() - AsidePathOf("").GetLength()));
}
