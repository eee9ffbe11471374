#pragma once
// Putting a rebuilt table's files (.dbf with its .fpt and .cdx) in place of an old table's.

#include "platform/core/CString.h"

class TableFileLock;

// The .dbf path of a table name ("db\\orders", "db/ORDERS.DBF"): the existing file of any case,
// or, when there is none, the name to create.
CString TableDbfPath(const CString& table);

// Removes a table's .dbf, .fpt and .cdx (those that exist); true when none is left.
bool RemoveTableFiles(const CString& table);

// Replaces the old table's files with the new table's (platform/dbase/TableReplace.h tells how a
// crash at any moment leaves one whole table or the other). Old memo or index files that the new
// table does not have are removed. False (with a reason) when the old table is back as it was.
// `held` is the lock a rebuild took with ShareTableForRebuild; it is made exclusive for the
// replacement.
bool ReplaceTableFiles(const CString& newTable, const CString& oldTable, CString* why = nullptr,
                       TableFileLock* held = nullptr);

// Before a table's records are copied into its replacement: the shared lock on the old table, so
// that the server scripts can still read it but their changes wait until the new file is in
// place (and go into that) instead of going into the old file and being lost with it. True,
// holding nothing, when the table does not exist yet; false with the reason when another
// program kept it locked.
bool ShareTableForRebuild(const CString& table, TableFileLock& lock, CString* why = nullptr);

// Finishes or undoes every replacement a crash interrupted among the tables of a folder (those
// whose old .dbf is still kept aside); the tables that a live program is replacing are left.
void RecoverTableReplacements(const CString& folder);
