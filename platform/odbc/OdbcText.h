#pragma once
// The border between ODBC and the program's text. Drivers are asked for wide characters, so the
// driver manager hands over every character of the source whatever its own encoding, and the
// program keeps Windows-1252 bytes; texts going out (data source names, statements) are sent as
// UTF-8, which the drivers of this platform take for their narrow calls.

#include "platform/odbc/OdbcApi.h"

#include <string>
#include <vector>

#include "platform/core/CString.h"

// A wide (UTF-16) ODBC text as Windows-1252; characters 1252 cannot hold become '?'.
void AppendWideAs1252(std::string& out, const SQLWCHAR* text, size_t count);
CString WideTo1252Text(const SQLWCHAR* text, size_t count);

// Program text as the UTF-8 bytes a narrow ODBC call takes.
std::string OdbcOutgoing(const CString& text);

// Reads column `column` of the current row of `stmt` as text, whole (in as many pieces as the
// driver gives). False with `isNull` set for a NULL; false with the return code in `rc` for a
// failure.
bool ReadColumnText(SQLHSTMT stmt, SQLUSMALLINT column, std::string& out, bool& isNull, SQLRETURN& rc);

// Describes result column `column` of `stmt`: its whole name (however long; a driver's name
// cut at a buffer's end would no longer match the catalogue's), SQL type and size.
SQLRETURN DescribeResultColumn(SQLHSTMT stmt, SQLUSMALLINT column, CString& name, SQLSMALLINT& type, SQLULEN& size);

// The diagnostic records of a handle, each "SQL Error State:%s, Native Error Code: %lX, ODBC
// Error: %s".
std::vector<CString> OdbcDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

// An identifier quoted for the connection's driver (its own quote character, doubled inside);
// unquoted when the driver quotes nothing.
CString QuoteOdbcIdentifier(SQLHDBC dbc, const CString& name);
