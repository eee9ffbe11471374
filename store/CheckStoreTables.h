#pragma once
// The tables the store cannot work without, checked before the store's data sheet opens.

#include "platform/core/CString.h"

// st_category, st_products, st_cc, st_shipping, st_tax, in the order they are checked.
extern const char* const kRequiredStoreTables[5];

// 1 when the web's table folder (ending in "/") holds all five; otherwise shows one warning
// listing every missing file's full path, one per line, and gives 0.
int CheckStoreTables(const CString& dataFolder);
