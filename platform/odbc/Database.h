#pragma once
// CDatabase: one ODBC connection, and CDBException, what a failed ODBC call throws. A connect
// string is either "ODBC;" followed by the driver's own string ("ODBC;DSN=orders") or that
// string alone ("DRIVER=SQLite3;Database=/home/me/orders.db"); after opening, GetConnect gives
// the string the driver completed, with "ODBC;" in front.

#include "platform/odbc/OdbcApi.h"

#include <exception>
#include <vector>

#include "platform/core/CString.h"

class CDBException : public std::exception
{
public:
    CDBException(SQLRETURN retCode, CString error, CString state = CString());
    // The diagnostics of a handle after a failed call.
    static CDBException FromHandle(SQLRETURN retCode, SQLSMALLINT handleType, SQLHANDLE handle, const char* fallback);
    const char* what() const noexcept override { return m_strError.c_str(); }

    SQLRETURN m_nRetCode;
    // The driver's messages, one a line.
    CString m_strError;
    // The state of the first diagnostic record ("08001").
    CString m_strStateNativeOrigin;
};

class CDatabase
{
public:
    enum { openExclusive = 0x1, openReadOnly = 0x2, useCursorLib = 0x4, noOdbcDialog = 0x8, forceOdbcDialog = 0x10 };

    CDatabase();
    virtual ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // Connects; throws CDBException when the connection cannot be made. Never prompts: there is
    // no driver dialog here, a string the driver cannot complete fails.
    BOOL OpenEx(const char* connect, DWORD options = 0);
    void Close();
    BOOL IsOpen() const { return m_hdbc != SQL_NULL_HDBC; }
    const CString& GetConnect() const { return m_strConnect; }
    // The connection's handles (null while closed).
    SQLHDBC GetHandle() const { return m_hdbc; }
    SQLHENV GetEnvironment() const { return m_henv; }

    // The connect string without its "ODBC;" mark.
    static CString DriverConnectString(const CString& connect);

    CString m_strConnect;
    SQLHENV m_henv = SQL_NULL_HENV;
    SQLHDBC m_hdbc = SQL_NULL_HDBC;
};

// The data sources the driver manager knows (the user's and the system's), in its order, each
// with its driver's description.
struct OdbcDataSource
{
    CString name;
    CString description;
};
std::vector<OdbcDataSource> ListOdbcDataSources();

// The names of the drivers the driver manager has installed ("SQLite3"), in its order.
std::vector<CString> ListOdbcDrivers();
