#pragma once
// The one table-library object that the program's table access goes through. A few operations
// (the next free number of a counter column) make their own.

#include "platform/dbase/Code4.h"

Code4& GetSharedCode4();
