#pragma once
// The program's string table: numbered texts kept in res/strings/.

#include "platform/core/WinTypes.h"

// The text of an id, or nullptr when the table has none.
const char* FindResString(UINT id);

// The text of an id (empty when the table has none): the table's own text, which stays valid
// for the life of the program.
const char* LoadResString(UINT id);
