#pragma once
// The tables the store cannot work without, checked before the store's data sheet opens.

#include "platform/core/CString.h"

class CUserPrompt;

// st_category, st_products, st_cc, st_shipping, st_tax, in the order they are checked.
extern const char* const kRequiredStoreTables[5];

// 1 when the web's table folder (ending in "/") holds all five; otherwise tells `prompt` one
// warning listing every missing file's full path, one per line, and gives 0.
int CheckStoreTables(const CString& dataFolder, CUserPrompt& prompt);

// The store's first use in a web: when the table folder holds none of the five required tables
// (a new web, or one whose store was never used), creates the store's tables with their
// dictionaries. A web that holds some of them has lost the others: nothing is made up for them,
// the check warns instead, so the user can restore the real ones. Then runs the check: 1 when
// all five are there.
int PrepareStoreTables(const CString& dataFolder, CUserPrompt& prompt);
