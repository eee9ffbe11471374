#pragma once
// The ODBC driver manager (unixODBC), opened the first time a data source is listed or
// connected. OdbcOnDemand.cpp defines the driver manager's functions the program calls, in place
// of the library's own, so that the program does not load and bind it (and the module loader it
// brings) before its first window. Without it every call fails as the driver manager's own
// failures do (SQL_ERROR), and a connection reports why.

#include "platform/core/SharedLibrary.h"

// The driver manager the calls go to ("libodbc.so.2").
CSharedLibrary& OdbcLibrary();
