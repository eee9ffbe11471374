#pragma once
// Small table helpers used throughout the program: table and dictionary names, the type names of
// the dictionary, storing a text into a field, the next free counter value and name clean-up.

#include "platform/core/CString.h"

#include "platform/core/UserPrompt.h"

class Field4;

// The characters a generated column name may hold.
extern const char* const kAllowedNameChars;

// The table name without ".dbf", "_def.dbf" or "_def" (any case). An empty name gives the empty
// text.
CString GetBaseTableName(const char* name);
// The same, for a name the caller must have: an empty one adds a severe fault to the notices of
// the caller's step.
CString GetBaseTableName(const char* name, CUserResult& told);
// 1 when the name ends in "_def" or "_def.dbf" (any case).
int IsDictionaryName(const char* name);
// 1 when the table opens on the shared library object (used as "the table exists").
int CanOpenDbfTable(const char* name);

// Dictionary type names of dBase type letters, and back (0 for a name with no letter).
CString GetTypeNameOfLetter(char letter);
char GetTypeLetterOfName(const char* typeName);

// Stores a text into a field of the current record, converted by the field's type.
void AssignField4Value(Field4* field, const char* text);

// The next free number of a counter column: one more than the highest value the column holds
// (1 for an empty table); 0 after a failure, which is added to the notices of the caller's step.
double GetHighestFieldValue(const char* tableName, const char* fieldName, CUserResult& told);

// Replaces the characters of `name` outside `charSet` (inside it when the set is exactly "^") by
// `replacement`, or by 'A' in the first position; 1 when anything changed.
int ReplaceNameChars(CString& name, const char* replacement, const char* charSet);
// First character upper case, the rest lower case.
void CapitalizeWord(CString& text);
// The text trimmed, with blanks in front up to the width.
CString PadLeft(int width, const char* text);
