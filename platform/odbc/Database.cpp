/*
 * Opens and closes an ODBC connection, turns driver diagnostics into exceptions, and lists the
 * data sources and drivers that the driver manager reports. Opening goes from environment to
 * connection to driver login; closing runs the other way. A failed login first copies the
 * diagnostics out of its handle, then frees what was allocated and throws, so a failed open leaves
 * both handles null. The two listing functions use a temporary environment of their own and need
 * no open connection.
 */
#include "platform/odbc/Database.h"

#include <algorithm>

#include "platform/core/CodePage.h"
#include "platform/odbc/OdbcOnDemand.h"
#include "platform/odbc/OdbcText.h"

CDBException::CDBException(SQLRETURN retCode, CString error, CString state)
    : m_nRetCode(retCode), m_strError(std::move(error)), m_strStateNativeOrigin(std::move(state))
{
}

// Walks the diagnostic records from 1 upwards until the call stops succeeding, joining the
// messages with newlines. The fallback is used when the handle is null or the records hold no
// text.
CDBException CDBException::FromHandle(SQLRETURN retCode, SQLSMALLINT handleType, SQLHANDLE handle, const char* fallback)
{
    CString text;
    CString state;
    if (handle) {
        for (SQLSMALLINT i = 1;; ++i) {
            SQLWCHAR stateText[6] = {};
            SQLINTEGER native = 0;
            SQLWCHAR message[512] = {};
            SQLSMALLINT length = 0;
            SQLRETURN rc = SQLGetDiagRecW(handleType, handle, i, stateText, &native, message, 511, &length);
            if (!SQL_SUCCEEDED(rc)) break;
            size_t chars = 0;
            // The text is measured by its terminator, because for a cut message the returned
            // length is that of the whole message, more than the buffer holds.
            while (chars < 511 && message[chars])
                ++chars;
            if (i == 1) state = WideTo1252Text(stateText, 5);
            if (!text.IsEmpty()) text += "\n";
            text += WideTo1252Text(message, chars);
        }
    }
    if (text.IsEmpty()) text = fallback;
    return CDBException(retCode, text, state);
}

CDatabase::CDatabase() = default;

CDatabase::~CDatabase()
{
    Close();
}

CString CDatabase::DriverConnectString(const CString& connect)
{
    if (connect.Left(5).CompareNoCase("ODBC;") == 0) return connect.Mid(5);
    return connect;
}

BOOL CDatabase::OpenEx(const char* connect, DWORD)
{
    // Handles of an earlier open would otherwise be overwritten and lost.
    Close();
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_henv);
    if (!SQL_SUCCEEDED(rc)) {
        m_henv = SQL_NULL_HENV;
        // Without the driver manager, the reason is that it cannot be loaded.
        throw CDBException(rc, OdbcLibrary().Explain("Unable to establish ODBC Environment.").c_str());
    }
    // The version has to be set before a connection can be allocated from the environment.
    SQLSetEnvAttr(m_henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    rc = SQLAllocHandle(SQL_HANDLE_DBC, m_henv, &m_hdbc);
    if (!SQL_SUCCEEDED(rc)) {
        CDBException error = CDBException::FromHandle(rc, SQL_HANDLE_ENV, m_henv, "Unable to allocate a connection.");
        m_hdbc = SQL_NULL_HDBC;
        Close();
        throw error;
    }
    std::string in = OdbcOutgoing(DriverConnectString(CString(connect ? connect : "")));
    SQLCHAR out[1024] = {};
    SQLSMALLINT outLength = 0;
    rc = SQLDriverConnect(m_hdbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), static_cast<SQLSMALLINT>(in.size()),
                          out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        // Built before the handle is freed, since the diagnostics go with it.
        CDBException error =
            CDBException::FromHandle(rc, SQL_HANDLE_DBC, m_hdbc, "Unable to connect to the data source.");
        SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
        m_hdbc = SQL_NULL_HDBC;
        Close();
        throw error;
    }
    // The reported length can exceed the buffer when the string was cut, so at most 1023 bytes are
    // read: 1500 becomes 1023. With no length, the caller's own string is kept.
    size_t length = outLength > 0 ? std::min(static_cast<size_t>(outLength), sizeof out - 1) : 0;
    CString completed = length ? CString(Utf8To1252(std::string_view(reinterpret_cast<char*>(out), length)))
                               : DriverConnectString(CString(connect ? connect : ""));
    m_strConnect = "ODBC;" + completed;
    return TRUE;
}

// The connection goes first, as an environment cannot be freed while it still has one. Nulling
// each handle lets the destructor call this again after an explicit Close. m_strConnect keeps its
// value.
void CDatabase::Close()
{
    if (m_hdbc != SQL_NULL_HDBC) {
        SQLDisconnect(m_hdbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
        m_hdbc = SQL_NULL_HDBC;
    }
    if (m_henv != SQL_NULL_HENV) {
        SQLFreeHandle(SQL_HANDLE_ENV, m_henv);
        m_henv = SQL_NULL_HENV;
    }
}

std::vector<OdbcDataSource> ListOdbcDataSources()
{
    std::vector<OdbcDataSource> sources;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return sources;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLCHAR name[260] = {};
        SQLCHAR description[260] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT descriptionLength = 0;
        SQLRETURN rc = SQLDataSources(env, direction, name, sizeof name, &nameLength, description, sizeof description,
                                      &descriptionLength);
        // A failure ends the list just as the end of the data does, and the entries read so far
        // are returned.
        if (!SQL_SUCCEEDED(rc)) break;
        direction = SQL_FETCH_NEXT;
        sources.push_back({CString(Utf8To1252(reinterpret_cast<char*>(name))),
                           CString(Utf8To1252(reinterpret_cast<char*>(description)))});
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return sources;
}

std::vector<CString> ListOdbcDrivers()
{
    std::vector<CString> drivers;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return drivers;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLCHAR name[260] = {};
        SQLCHAR attributes[1024] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT attributesLength = 0;
        SQLRETURN rc = SQLDrivers(env, direction, name, sizeof name, &nameLength, attributes, sizeof attributes,
                                  &attributesLength);
        if (!SQL_SUCCEEDED(rc)) break;
        direction = SQL_FETCH_NEXT;
        // Only the name is kept; the attributes are fetched and dropped.
        drivers.push_back(CString(Utf8To1252(reinterpret_cast<char*>(name))));
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return drivers;
}
