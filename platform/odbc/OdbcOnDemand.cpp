/*
 * Stands in for the driver manager by defining its entry points here and passing each call on to
 * the real function in the shared library. Every wrapper looks its target up on its own first call
 * and keeps the result in a static, so later calls go straight through it. A lookup that gave null
 * is kept too and is not tried again, so that wrapper returns SQL_ERROR for the rest of the run.
 * In that case the output arguments are left untouched, and callers must have given them starting
 * values.
 */
#include "platform/odbc/OdbcOnDemand.h"

#include "platform/odbc/OdbcApi.h"

// The library object is a local static, built on the first call, so it does not depend on the
// order in which other files' globals are set up.
CSharedLibrary& OdbcLibrary()
{
    static CSharedLibrary library("libodbc.so.2");
    return library;
}

// Each call goes to the driver manager's function of the same name; without the library, the
// call fails.
#define TW_ODBC_FORWARD(name, ...)                                                                                     \
    static const auto real = TW_LIBRARY_FUNCTION(OdbcLibrary(), name);                                                 \
    return real ? real(__VA_ARGS__) : SQLRETURN(SQL_ERROR)

extern "C" {

// The name and signature must match the declaration in the ODBC headers, as callers compile
// against those and link to this. OpenEx and the listing functions call this one first, so a
// missing library shows up here.
SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output)
{
    TW_ODBC_FORWARD(SQLAllocHandle, type, input, output);
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle)
{
    TW_ODBC_FORWARD(SQLFreeHandle, type, handle);
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV env, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length)
{
    TW_ODBC_FORWARD(SQLSetEnvAttr, env, attribute, value, length);
}

// SQL_ERROR ends the loop in ListOdbcDataSources just as SQL_NO_DATA does, so a failed call cannot
// make it spin.
SQLRETURN SQL_API SQLDataSources(SQLHENV env, SQLUSMALLINT direction, SQLCHAR* name, SQLSMALLINT nameSize,
                                 SQLSMALLINT* nameLength, SQLCHAR* description, SQLSMALLINT descriptionSize,
                                 SQLSMALLINT* descriptionLength)
{
    TW_ODBC_FORWARD(SQLDataSources, env, direction, name, nameSize, nameLength, description, descriptionSize,
                    descriptionLength);
}

SQLRETURN SQL_API SQLDrivers(SQLHENV env, SQLUSMALLINT direction, SQLCHAR* description, SQLSMALLINT descriptionSize,
                             SQLSMALLINT* descriptionLength, SQLCHAR* attributes, SQLSMALLINT attributesSize,
                             SQLSMALLINT* attributesLength)
{
    TW_ODBC_FORWARD(SQLDrivers, env, direction, description, descriptionSize, descriptionLength, attributes,
                    attributesSize, attributesLength);
}

// OpenEx zeroes the output buffer and length beforehand, so they stay defined if nothing is
// written to them.
SQLRETURN SQL_API SQLDriverConnect(SQLHDBC dbc, SQLHWND window, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                                   SQLSMALLINT outSize, SQLSMALLINT* outLength, SQLUSMALLINT completion)
{
    TW_ODBC_FORWARD(SQLDriverConnect, dbc, window, in, inLength, out, outSize, outLength, completion);
}

SQLRETURN SQL_API SQLConnect(SQLHDBC dbc, SQLCHAR* server, SQLSMALLINT serverLength, SQLCHAR* user,
                             SQLSMALLINT userLength, SQLCHAR* password, SQLSMALLINT passwordLength)
{
    TW_ODBC_FORWARD(SQLConnect, dbc, server, serverLength, user, userLength, password, passwordLength);
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC dbc)
{
    TW_ODBC_FORWARD(SQLDisconnect, dbc);
}

// When this fails, QuoteOdbcIdentifier returns the name without quotes instead of reporting an
// error.
SQLRETURN SQL_API SQLGetInfo(SQLHDBC dbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT size, SQLSMALLINT* length)
{
    TW_ODBC_FORWARD(SQLGetInfo, dbc, type, value, size, length);
}

// The loops that collect diagnostics run until this call fails, so the SQL_ERROR of a missing
// function ends them at the first record.
SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state,
                                 SQLINTEGER* native, SQLWCHAR* message, SQLSMALLINT messageSize,
                                 SQLSMALLINT* messageLength)
{
    TW_ODBC_FORWARD(SQLGetDiagRecW, type, handle, record, state, native, message, messageSize, messageLength);
}

SQLRETURN SQL_API SQLExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length)
{
    TW_ODBC_FORWARD(SQLExecDirect, stmt, text, length);
}

SQLRETURN SQL_API SQLTables(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                            SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* type,
                            SQLSMALLINT typeLength)
{
    TW_ODBC_FORWARD(SQLTables, stmt, catalog, catalogLength, schema, schemaLength, table, tableLength, type,
                    typeLength);
}

SQLRETURN SQL_API SQLColumns(SQLHSTMT stmt, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                             SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* column,
                             SQLSMALLINT columnLength)
{
    TW_ODBC_FORWARD(SQLColumns, stmt, catalog, catalogLength, schema, schemaLength, table, tableLength, column,
                    columnLength);
}

SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option)
{
    TW_ODBC_FORWARD(SQLFreeStmt, stmt, option);
}

// On SQL_ERROR the count is not written; DescribeColumns starts it at 0 and throws on the return
// code.
SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT stmt, SQLSMALLINT* count)
{
    TW_ODBC_FORWARD(SQLNumResultCols, stmt, count);
}

SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT stmt, SQLUSMALLINT column, SQLWCHAR* name, SQLSMALLINT nameSize,
                                  SQLSMALLINT* nameLength, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* scale,
                                  SQLSMALLINT* nullable)
{
    TW_ODBC_FORWARD(SQLDescribeColW, stmt, column, name, nameSize, nameLength, type, size, scale, nullable);
}

// The fallback is SQL_ERROR and not SQL_NO_DATA, so FetchRows throws instead of taking the failure
// for an empty result.
SQLRETURN SQL_API SQLFetch(SQLHSTMT stmt)
{
    TW_ODBC_FORWARD(SQLFetch, stmt);
}

SQLRETURN SQL_API SQLGetData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value, SQLLEN size,
                             SQLLEN* indicator)
{
    TW_ODBC_FORWARD(SQLGetData, stmt, column, type, value, size, indicator);
}

} // extern "C"
