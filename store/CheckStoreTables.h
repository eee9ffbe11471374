#pragma once
// The tables the store cannot work without, checked before the store's data sheet opens.

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"

// st_category, st_products, st_cc, st_shipping, st_tax, in the order they are checked.
extern const char* const kRequiredStoreTables[5];

// Done when the web's table folder (ending in "/") holds all five; otherwise failed, with one
// warning listing every missing file's full path, one per line.
CUserResult CheckStoreTables(const CString& dataFolder);

// The store's first use in a web: when the table folder holds none of the five required tables
// (a new web, or one whose store was never used), creates the store's tables with their
// dictionaries. A web that holds some of them has lost the others: nothing is made up for them,
// the check warns instead, so the user can restore the real ones. Then runs the check: done when
// all five are there; the notices of the creation come first.
CUserResult PrepareStoreTables(const CString& dataFolder);
