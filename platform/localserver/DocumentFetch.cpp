/*
 * Decides where a location's content comes from and what may be done with it. Each entry point
 * parses the location into a descriptor or is given one, then uses the shared server session and
 * library. FetchDocument picks between the local path, the document object and HTTP, while
 * GetLocalContentFile answers similar questions without fetching anything. Document objects
 * obtained from the library are handed back with UnmarkDocObject before the function returns, the
 * variant ahead of its document.
 */
#include "platform/localserver/DocumentFetch.h"

#include <strings.h>

#include "platform/core/StringTable.h"
#include "platform/localserver/Location.h"
#include "platform/localserver/ServerLibrary.h"
#include "platform/localserver/ServerSession.h"

std::optional<CString> FetchDocument(const CString& location, const CString& baseLocation, BOOL report,
                                     FetchContext& context)
{
    CString text = location;
    if (text.GetLength() >= 7 && strncasecmp(text, "file://", 7) == 0) text = text.Mid(7);
    UrlDescriptor descr;
    if (!ParseLocation(descr, text, baseLocation)) return std::nullopt;

    const ServerSessionValues& session = ServerSession();
    std::optional<CString> result;
    // A name with neither scheme nor host is not enough to make it local: outside server mode 1,
    // view state 1 with a session, or a view state other than 0 and 1, sends it on to HTTP.
    bool local = !descr.HasScheme() && !descr.HasHost() &&
                 (context.serverMode == 1 || context.viewState == 0 || (context.viewState == 1 && session.handle == 0));
    if (local) {
        result = AllocPathCopy(descr.path);
        // In server mode 1 an empty path goes on to the server checks below; in other modes it is
        // returned as it is.
        if (context.serverMode != 1 || (result && !result->IsEmpty())) return result;
    }

    if (context.serverMode == 1 && IsServerHost(descr.host)) {
        result = GetDocumentObject(descr, report);
        // The warning needs the caller's consent through `report` and a flag that is still TRUE.
        // Without a dialog callback the flag stays TRUE. Either way the failure is final, with no
        // second try by HTTP.
        if (!result && report && context.urlWarning && *context.urlWarning) {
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
    if (session.handle == 0) return std::nullopt;
    CServerLibrary& library = ServerLibrary();
    ServerDocObject* doc = library.GetDocObj(descr.path, session.handle);
    if (!doc) return std::nullopt;
    std::optional<CString> result;
    ServerDocObject* variant = library.GetVariant(doc, descr, 1, session.handle);
    if (variant) {
        // Right 1 is reading and 2 is writing, as the access levels in GetLocalContentFile show. A
        // refused user gets no result, but both objects are still released.
        if (IsServerUserAllowed(variant, 1)) {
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
    if (!result) {
        // The error code is fetched before any other library call is made on this handle.
        int code = library.GetLastError(handle);
        if (context.displayServerError) context.displayServerError(code);
    }
    return result;
}

BOOL ResolveLocation(const CString& baseLocation, const CString& location, CString& resolved)
{
    UrlDescriptor descr;
    if (!ParseLocation(descr, location, baseLocation)) return FALSE;
    // The result keeps the form of its base: "img/b.gif" on "/web/a.htm" gives the plain path
    // "/web/img/b.gif", while a URL base gives a full URL.
    resolved = descr.HasScheme() || descr.HasHost() ? MakeURLFromDescr(descr) : descr.path;
    return TRUE;
}

CString GetLocalContentFile(const CString& location, const CString& baseLocation, const FetchContext& context,
                            LocalContentInfo& info)
{
    // The reset matters because several early returns leave `info` at its defaults, which mean a
    // local file with full access.
    info = LocalContentInfo();
    CString text = location;
    if (text.GetLength() >= 7 && strncasecmp(text, "file://", 7) == 0) text = text.Mid(7);
    if (text.IsEmpty()) return text;
    bool rooted = text[0] == '/';
    CString head = text.Left(4);
    // The resolved text has to replace `text` here, since a plain file returns `text` itself and
    // the later parse fills only the descriptor.
    if (!rooted && head.CompareNoCase("HTTP") != 0 && head.CompareNoCase("FILE") != 0 && !baseLocation.IsEmpty()) {
        CString resolved;
        if (!ResolveLocation(baseLocation, text, resolved)) return text;
        text = resolved;
    }
    UrlDescriptor descr;
    if (!ParseLocation(descr, text, baseLocation)) return text;
    info.pathText = descr.path;

    const ServerSessionValues& session = ServerSession();
    // Without a session the scheme alone decides. With one, server mode 1 also treats a name
    // without a scheme as a URL unless the view state is 1, and other modes treat everything as a
    // file.
    bool isUrl = false;
    if (session.handle == 0)
        isUrl = descr.HasScheme();
    else if (context.serverMode == 1)
        isUrl = descr.HasScheme() || context.viewState != 1;
    if (!isUrl) return text;

    info.isUrl = TRUE;
    CString url = MakeURLFromDescr(descr);
    // With no session there is no server to ask, so `contentFile` stays empty; a foreign host
    // during a session gets the URL there instead.
    if (session.handle == 0) {
        info.outside = TRUE;
        return url;
    }
    if (!IsServerHost(descr.host)) {
        info.contentFile = url;
        info.outside = TRUE;
        return url;
    }

    // Starting from "neither" means a page with no document object or no variant is not reported
    // as writable.
    info.access = 2;
    info.folderWrite = CheckFolderAccess(url, 2, &info.folderFound);
    CServerLibrary& library = ServerLibrary();
    ServerDocObject* doc = library.GetDocObj(descr.path, session.handle);
    if (!doc) return url;
    ServerDocObject* variant = library.GetVariant(doc, descr, 1, session.handle);
    if (variant) {
        info.contentFile = library.GetContentFname(variant, session.handle);
        // Reading is checked first, so a user who may write but not read still gets 2.
        if (!IsServerUserAllowed(variant, 1))
            info.access = 2;
        else
            info.access = IsServerUserAllowed(variant, 2) ? 0 : 1;
        library.UnmarkDocObject(variant, session.handle);
    }
    library.UnmarkDocObject(doc, session.handle);
    return url;
}

BOOL OpenServerDocument(const UrlDescriptor& descr, DWORD flags, FetchContext& context)
{
    CServerLibrary& library = ServerLibrary();
    DWORD handle = ServerSession().handle;
    std::optional<ServerMetaInfo> meta;
    if (ServerDocObject* doc = library.GetDocObj(descr.path, handle)) {
        if (ServerDocObject* variant = library.GetVariant(doc, descr, 1, handle)) {
            meta = library.GetMetaInfo(variant, handle);
            library.UnmarkDocObject(variant, handle);
        }
        library.UnmarkDocObject(doc, handle);
    }
    // A page without stored meta information, such as a new one, is described as HTML in
    // ISO-8859-1 with the default language and dialect.
    if (!meta) {
        meta = ServerMetaInfo();
        meta->type = "text";
        meta->subtype = "html";
        meta->parameters.emplace_back("charset", "ISO-8859-1");
        meta->language = GetDefaultLanguage();
        meta->dialect = GetDefaultDialect();
    }
    ServerDocObject* added = library.AddDocObj(descr.path, flags, *meta, handle);
    // The code is taken straight after AddDocObj, before UnmarkDocObject uses the handle again,
    // though it is shown only when no object came back.
    int error = library.GetLastError(handle);
    if (!added) {
        if (context.displayServerError) context.displayServerError(error);
        return FALSE;
    }
    library.UnmarkDocObject(added, handle);
    return TRUE;
}
