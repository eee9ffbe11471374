#pragma once
// The entry of one field in the table design (name, display name, type, width, decimals, key and
// sort order) and the clean-up it gets while it is typed.

#include "platform/core/CString.h"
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
// allowed set become "_" (a first one "A"). A name of digits only is emptied and refused with a
// message (0); 1 otherwise.
int CleanFieldNameEntry(CString& name);

// 1 when the name can be a dBase field name: 1 to 10 allowed characters.
int IsValidFieldName(const CString& name);

// Fixes width and decimals for the entry's type; 1 when a type is chosen and the width is not 0.
int NormalizeWidthForType(CFieldEntry& entry);
