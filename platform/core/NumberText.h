#pragma once
// Numbers as a user types them into a field of the program. The decimal separator of the user's
// locale (a comma in most of Europe) is read as well as the point; anything else that is no
// number is refused as a whole, never read up to its first stray character nor with that
// character dropped: "3,50" is three and a half or nothing, never 350 or 3.

#include "platform/core/CString.h"

// The decimal separator of the user's locale (LC_ALL, LC_NUMERIC or LANG, as the C library
// reads them), '.' when none is set or the locale is not installed.
char UserDecimalSeparator();
// Puts a separator in place of the locale's (0 goes back to the locale's): a test's locale
// cannot be chosen from the ones a machine happens to have installed.
void SetUserDecimalSeparator(char separator);

// Reads `text` (blanks around it allowed): an optional sign, then digits with at most one decimal
// separator, the point or the user's. False, with `value` untouched, for anything else: an empty
// text, a letter, a second separator, a grouping of thousands.
bool ParseUserNumber(const CString& text, double& value);
// The same number as stored files and scripts write it: trimmed, the point as its separator,
// its digits as typed. False as ParseUserNumber is.
bool StoredNumberText(const CString& text, CString& stored);
// The count of digits after the separator of a text ParseUserNumber reads (0 without one).
int UserNumberDecimals(const CString& text);
// The message that refuses a text in the field labelled `label` which is no number, quoting it.
CString NotANumberMessage(const CString& label, const CString& text);

// Reads a count typed into a field (a width, a number of decimals or lines): blanks around it
// allowed, an optional sign, then digits only. False, with `value` untouched, for anything else
// (an empty text, a separator, a letter) and for a number beyond what a long long holds.
bool ParseUserWholeNumber(const CString& text, long long& value);
// The message that refuses a text in the field labelled `label` which is no whole number.
CString NotAWholeNumberMessage(const CString& label, const CString& text);
