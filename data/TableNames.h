#pragma once
// Names of the web's tables as the Define Data dialogs handle them: the rules a new table name
// keeps (letters, digits and "_", a path of at most 128 characters, no name that the program
// takes for a dictionary or a rebuild table, no table that exists), and the tables a folder
// lists (dictionaries left out).

#include <vector>

#include "platform/core/CString.h"

#include "platform/core/UserPrompt.h"

// Longest path (folder and name, without extension) a table may have.
enum { kMaxTablePathLength = 128 };

// Replaces every character of `name` that is not a letter (A-Z, a-z), a digit or "_" by "_";
// `caret` (when given) gets the position just after the last replaced character, -1 when none.
// True when anything changed.
bool FilterTableNameChars(CString& name, int* caret = nullptr);

// What the Table Name dialog's OK decides for a name.
struct TableNameCheck
{
    enum Result {
        kAccepted,     // the name can be created
        kEmpty,        // "Please enter table name."
        kReserved,     // a dictionary or rebuild name, or characters a file name cannot take
        kExists,       // a table of that name is in the folder
        kCut,          // too long: `name` was cut to fit (the user looks at it again)
        kFolderTooLong // the folder alone leaves no room for a name
    };
    Result result = kAccepted;
    CString name;    // the trimmed (and, for kCut, shortened) name
    CString message; // the text to show, empty for kAccepted
};

// Checks a new table name for `folder` (ending in "/"); leading and trailing blanks are trimmed.
TableNameCheck CheckNewTableName(const CString& folder, const CString& name);

// The table name of a file name: "x.dbf" gives "x", "x_def.dbf" and "x_def" give "x" (any case),
// anything else is unchanged. An empty name gives the empty text and adds a severe fault to the
// notices of the caller's step.
CString TableNameFromFile(const CString& fileName, CUserResult& told);

// The tables of a folder: the names of its "*.dbf" files without extension, dictionaries left
// out, sorted without regard to case.
std::vector<CString> ListTablesInFolder(const CString& folder);
// True when the folder holds at least one "*.dbf" file.
bool FolderHasTables(const CString& folder);
