#pragma once
// The entry of one field in the table design (name, display name, type, width, decimals, key and
// sort order) and the clean-up it gets while it is typed.

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/WinTypes.h"

struct CFieldEntry
{
    CString name;
    CString display;
    CString type = "Text"; // "Unknown Type" when nothing is chosen
    int width = 0;
    int decimals = 0;
    BOOL required = 0;
    BOOL key = 0;
    int keyKind = -1;   // 0 primary key, 1 duplicates, -1 none
    int keyState = 0;   // as KEYTYPE: 0 no key, 1 primary key, 3 duplicates allowed
    int sortOrder = -1; // 0 ascending, 1 descending, -1 none
};

// The characters a field name may hold.
extern const char* const kFieldNameChars;
// dBase keeps at most this many characters of a field name.
enum { kMaxFieldNameLength = 10 };

// 1 when every character is a decimal digit (also for the empty text).
int IsAllDigits(const char* text);

// What the Name edit does when it loses the focus: trimmed, upper case, characters outside the
// allowed set become "_" (a first one "A"). A name of digits only is emptied and refused, and
// so is one with a letter beyond A to Z: the result fails, telling why.
CUserResult CleanFieldNameEntry(CString& name);

// 1 when the name can be a dBase field name: 1 to 10 allowed characters.
int IsValidFieldName(const CString& name);

// Fixes width and decimals for the entry's type; 1 when a type is chosen and the width is not 0.
int NormalizeWidthForType(CFieldEntry& entry);

// The type names the Type box offers (it shows them sorted; "AutoNumber" is never offered).
extern const char* const kFieldTypeNames[11];
// The type code of a type name (any case): 0 Text, -1 Memo, 1 Number, 2 Currency, 3 Date,
// 4 Yes/No, 7 AutoNumber, 8 Email, 9 Imagename, 10 Filename, 11 URL, 12 Password, 13 any other.
int TypeCodeFromName(const CString& typeName);

// What a type leaves open in the entry once its rules ran: fixed widths for Yes/No (1), Date (8),
// Memo and Password (10, and no key); decimals only for Number.
struct TypeControls
{
    bool widthEnabled = true;
    bool decimalEnabled = false;
    bool keyEnabled = true;
};
TypeControls ApplyTypeRules(CFieldEntry& entry);

// The Key check box: checked asks for an index with duplicates, required and ascending; cleared
// drops the key.
void SetEntryKey(CFieldEntry& entry, bool checked);
// The Primary Key and Duplicates radio buttons (a primary key is always required).
void SetEntryPrimaryKey(CFieldEntry& entry);
void SetEntryDuplicates(CFieldEntry& entry);

// True when the entry could be taken by Add or Modify: a name, a display name, a type and a
// width that the type accepts.
bool IsEntryComplete(const CFieldEntry& entry);
