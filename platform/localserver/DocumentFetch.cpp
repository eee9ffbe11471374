#include "platform/localserver/DocumentFetch.h"

#include <strings.h>

#include "platform/core/StringTable.h"
#include "platform/localserver/Location.h"
#include "platform/localserver/ServerLibrary.h"
#include "platform/localserver/ServerSession.h"

std::optional<CString> FetchDocument(const CString& location, const CString& baseLocation, BOOL report, FetchContext& context)
{
    CString text = location;
    if (text.GetLength() >= 7 && strncasecmp(text, "file://", 7) == 0)
        text = text.Mid(7);
    UrlDescriptor descr;
    if (!ParseLocation(descr, text, baseLocation))
        return std::nullopt;

    const ServerSessionValues& session = ServerSession();
    std::optional<CString> result;
    bool local = !descr.HasScheme() && !descr.HasHost() &&
                 (context.serverMode == 1 || context.viewState == 0 || (context.viewState == 1 && session.handle == 0));
    if (local)
    {
        result = AllocPathCopy(descr.path);
        if (context.serverMode != 1 || (result && !result->IsEmpty()))
            return result;
    }

    if (context.serverMode == 1 && IsServerHost(descr.host))
    {
        result = GetDocumentObject(descr, report);
        if (!result && report && context.urlWarning && *context.urlWarning)
        {
            CString message;
            message.Format(LoadResString(61299), descr.path.c_str());
            BOOL stopWarnings = context.showUrlWarning ? context.showUrlWarning(message) : FALSE;
            *context.urlWarning = !stopWarnings;
        }
        return result;
    }
    return GetDocumentByHttp(descr, report, context);
}

std::optional<CString> GetDocumentObject(const UrlDescriptor& descr, BOOL /*report*/)
{
    const ServerSessionValues& session = ServerSession();
    if (session.handle == 0)
        return std::nullopt;
    CServerLibrary& library = ServerLibrary();
    ServerDocObject* doc = library.GetDocObj(descr.path, session.handle);
    if (!doc)
        return std::nullopt;
    std::optional<CString> result;
    ServerDocObject* variant = library.GetVariant(doc, descr, 1, session.handle);
    if (variant)
    {
        if (IsServerUserAllowed(variant, 1))
        {
            if (library.IsSessionRemote(session.handle))
                result = library.GetWebDocUsingHttp(descr, session.handle);
            else
                result = AllocPathCopy(library.GetContentFname(variant, session.handle));
        }
        library.UnmarkDocObject(variant, session.handle);
    }
    library.UnmarkDocObject(doc, session.handle);
    return result;
}

std::optional<CString> GetDocumentByHttp(const UrlDescriptor& descr, BOOL /*report*/, FetchContext& context)
{
    CServerLibrary& library = ServerLibrary();
    DWORD handle = ServerSession().handle;
    std::optional<CString> result = library.GetWebDocUsingHttp(descr, handle);
    if (!result)
    {
        int code = library.GetLastError(handle);
        if (context.displayServerError)
            context.displayServerError(code);
    }
    return result;
}
