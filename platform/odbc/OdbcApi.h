#pragma once
// The ODBC headers, after the program's own integral types: the driver manager's headers define
// BOOL as a macro, which would clash with the program's BOOL wherever they come first.

#include "platform/core/WinTypes.h"

#include <sql.h>
#include <sqlext.h>

#undef BOOL
