#pragma once
// The program's string table: numbered texts (at most 255 bytes each) kept in res/strings/.

#include "platform/core/WinTypes.h"

// The text of an id, or nullptr when the table has none.
const char* FindResString(UINT id);

// Loads the text of an id into one of two alternating buffers and returns it (empty when the
// table has none), so that two results can be used in one expression. A third call reuses the
// first buffer.
const char* LoadResString(UINT id);
