/*
 * Carries out HTTP fetches, words their errors and keeps the process-wide pointer through which
 * callers reach the library. A fetch leaves its code in m_lastError, which GetLastError reports
 * and ErrorText turns into a message. After SetServerLibrary swaps the object, a reference taken
 * earlier from ServerLibrary() still names the previous one.
 */
#include "platform/localserver/ServerLibrary.h"

#include "platform/core/StringTable.h"
#include "platform/localserver/HttpFetch.h"

namespace {

CServerLibrary g_noSessionLibrary;
CServerLibrary* g_library = &g_noSessionLibrary;

} // namespace

std::optional<CString> CServerLibrary::GetWebDocUsingHttp(const UrlDescriptor& descr, DWORD /*session*/)
{
    HttpFetchResult fetched = FetchUrlToFile(MakeURLFromDescr(descr));
    // Stored on success too, so kFetchOk replaces the code of an earlier failure.
    m_lastError = fetched.error;
    if (fetched.error != kFetchOk) return std::nullopt;
    return fetched.file;
}

CString CServerLibrary::ErrorText(int code)
{
    CString text;
    switch (code) {
    case kFetchBadUrl: return LoadResString(61856);
    case kFetchUnreachable: return LoadResString(61857);
    case kFetchTimedOut: return LoadResString(61858);
    case kFetchTooLarge: return LoadResString(61859);
    case kFetchCannotWrite: return LoadResString(61860);
    case kFetchNoLibrary: return LoadResString(61874);
    case kNoServerSession: return LoadResString(61863);
    default:
        if (code >= 400 && code < 600)
            text.Format(LoadResString(61861), code);
        else
            text.Format(LoadResString(61862), code);
        return text;
    }
}

CString GetDefaultLanguage()
{
    return "en";
}

CString GetDefaultDialect()
{
    return "us";
}

CServerLibrary& ServerLibrary()
{
    return *g_library;
}

CServerLibrary* SetServerLibrary(CServerLibrary* library)
{
    CServerLibrary* previous = g_library;
    // Null puts the built-in library back. Nothing is deleted here, so the caller keeps ownership
    // of its object.
    g_library = library ? library : &g_noSessionLibrary;
    return previous;
}
