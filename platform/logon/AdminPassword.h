#pragma once
// The "admin" user of a web's logon tables (users.dbf in the folder USER_DB_DIR of the web's
// "security.ini" names, else "db"). The logon page compares a typed password with the salted
// hash stored in the user's PASSWORD field; an admin without one can never log on.
//
// The password the owner types on the program's Logon page also goes into a small table of its
// own beside the users (sec_admin.dbf: USERID, PASSWORD), which the logon page reads first for
// the users it names. The users table is one the web's visitors write on the host, so Publish
// never replaces the host's copy and a password set after the first publish would never get
// there; this one only the program writes, so Publish sends it whenever it changed.

#include "platform/core/CString.h"

// The web's users table, or empty when the web has none (it has no logon pages).
CString WebUsersTable(const CString& webFolder);

// The table of the owner's passwords (sec_admin.dbf in the users' folder), whether it exists yet
// or not; empty when the web has no users table.
CString WebOwnerPasswordsTable(const CString& webFolder);

// True when the web has a users table and its admin has no stored password hash, neither in the
// owner's table nor in the users table.
bool WebLacksAdminPassword(const CString& webFolder);

// Stores the password as the admin's salted hash in the owner's table and in the users table,
// adding an active "admin" of the group "admin" to the users when they have none. Each table is
// made or changed on a copy that then takes its place. The hash is of the password's UTF-8, as
// the logon page hashes what a browser sends. False with the reason when the web has no users
// table, the password is empty or too long or holds a character the web's logon page cannot send
// (its charset lacks it), or a table could not be written.
bool SetWebAdminPassword(const CString& webFolder, const CString& password, CString& why);
