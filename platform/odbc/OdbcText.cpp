/*
 * Converts text between ODBC's wide characters and the program's Windows-1252, and reads column
 * values, column names and diagnostics whose length is not known beforehand. Values are collected
 * piece by piece, while names are asked for again with a larger buffer. Wide text coming in passes
 * through AppendWideAs1252.
 */
#include "platform/odbc/OdbcText.h"

#include <algorithm>
#include <vector>

#include "platform/core/CodePage.h"

void AppendWideAs1252(std::string& out, const SQLWCHAR* text, size_t count)
{
    out.reserve(out.size() + count);
    for (size_t i = 0; i < count; ++i) {
        char32_t cp = text[i];
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        // A surrogate pair is one character and gives one '?': D83D DE00 yields a single mark, not
        // two.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Characters beyond the basic plane have no 1252 byte.
            ++i;
            out.push_back('?');
            continue;
        }
        unsigned char byte = 0;
        out.push_back(ByteOf1252(cp, byte) ? static_cast<char>(byte) : '?');
    }
}

CString WideTo1252Text(const SQLWCHAR* text, size_t count)
{
    std::string out;
    AppendWideAs1252(out, text, count);
    return CString(std::move(out));
}

std::string OdbcOutgoing(const CString& text)
{
    return Utf8From1252(text.view());
}

// Each further SQLGetData on the same column continues where the last one stopped. A value of 5000
// characters arrives as 2047, 2047 and 906, and only the last piece returns SQL_SUCCESS.
bool ReadColumnText(SQLHSTMT stmt, SQLUSMALLINT column, std::string& out, bool& isNull, SQLRETURN& rc)
{
    out.clear();
    isNull = false;
    SQLWCHAR buffer[2048];
    for (;;) {
        SQLLEN indicator = 0;
        rc = SQLGetData(stmt, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
        // Reached when the previous piece came with a warning but was already the last.
        if (rc == SQL_NO_DATA) return true;
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) return false;
        if (indicator == SQL_NULL_DATA) {
            isNull = true;
            return false;
        }
        // One unit of each piece is the terminator, which must not get into the text.
        const size_t capacity = sizeof buffer / sizeof buffer[0] - 1;
        size_t chars = capacity;
        if (indicator != SQL_NO_TOTAL && indicator >= 0) {
            // The indicator counts bytes, and covers all that was left before this piece, so it
            // can exceed the buffer.
            size_t given = static_cast<size_t>(indicator) / sizeof(SQLWCHAR);
            if (given < chars) chars = given;
        }
        AppendWideAs1252(out, buffer, chars);
        // A piece that fit completely was the last one.
        if (rc == SQL_SUCCESS) return true;
    }
}

SQLRETURN DescribeResultColumn(SQLHSTMT stmt, SQLUSMALLINT column, CString& name, SQLSMALLINT& type, SQLULEN& size)
{
    name.Empty();
    std::vector<SQLWCHAR> buffer(256);
    for (;;) {
        SQLSMALLINT length = 0, digits = 0, nullable = 0;
        const SQLRETURN rc = SQLDescribeColW(stmt, column, buffer.data(), static_cast<SQLSMALLINT>(buffer.size()),
                                             &length, &type, &size, &digits, &nullable);
        if (!SQL_SUCCEEDED(rc)) return rc;
        const size_t chars = length > 0 ? static_cast<size_t>(length) : 0;
        // A name that did not fit is asked for again with room for it. Drivers tell it by the
        // whole name's length or, some of them, only by a warning and a name that fills the buffer.
        const bool cut = chars + 1 >= buffer.size() || rc == SQL_SUCCESS_WITH_INFO;
        if (cut && buffer.size() < 32768) {
            // A name of 300 characters does not fit in 256 units; the next buffer is the larger of
            // 301 and 1024, so 1024.
            buffer.assign(std::min<size_t>(std::max(chars + 1, buffer.size() * 4), 32768), 0);
            continue;
        }
        name = WideTo1252Text(buffer.data(), std::min(chars, buffer.size() - 1));
        return rc;
    }
}

std::vector<CString> OdbcDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle)
{
    std::vector<CString> records;
    if (!handle) return records;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[512] = {};
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, i, state, &native, message, 511, &length);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
        size_t messageChars = 0;
        while (messageChars < 511 && message[messageChars])
            ++messageChars;
        CString text;
        text.Format("SQL Error State:%s, Native Error Code: %lX, ODBC Error: %s", WideTo1252Text(state, 5).c_str(),
                    static_cast<unsigned long>(static_cast<unsigned int>(native)),
                    WideTo1252Text(message, messageChars).c_str());
        records.push_back(text);
    }
    return records;
}

CString QuoteOdbcIdentifier(SQLHDBC dbc, const CString& name)
{
    char quote[8] = {};
    SQLSMALLINT length = 0;
    // A driver answers with a space when it does not support quoted identifiers.
    if (!dbc || !SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &length)) ||
        quote[0] == ' ' || quote[0] == '\0')
        return name;
    CString out(quote[0]);
    for (int i = 0; i < name.GetLength(); ++i) {
        out += name[i];
        // Doubling keeps a quote inside the name from ending it: a"b becomes "a""b".
        if (name[i] == quote[0]) out += quote[0];
    }
    out += quote[0];
    return out;
}
