#pragma once
// The "admin" user of a web's logon tables (users.dbf in the folder USER_DB_DIR of the web's
// "security.ini" names, else "db"). The logon page compares a typed password with the salted
// hash stored in the user's PASSWORD field; an admin without one can never log on.

#include "platform/core/CString.h"

// The web's users table, or empty when the web has none (it has no logon pages).
CString WebUsersTable(const CString& webFolder);

// True when the web has a users table and its admin has no stored password hash (or no admin).
bool WebLacksAdminPassword(const CString& webFolder);

// Stores the password as the admin's salted hash, adding an active "admin" of the group "admin"
// when the table has none. The table is changed on a copy that then takes its place. False with
// the reason when the web has no users table, the password is empty or too long, or the table
// could not be changed.
bool SetWebAdminPassword(const CString& webFolder, const CString& password, CString& why);
