#pragma once
// The local-server client library: server document objects, user rights and HTTP fetches. The
// desktop program works without a server session here, so this class answers as a server
// without sessions does: no document objects, no user rights, and HTTP fetches over libcurl.
// Tests derive from it to stand for a server that has sessions.

#include <optional>
#include <utility>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"
#include "platform/localserver/UrlDescriptor.h"

// A document object or variant of the server; its content is the library's affair.
struct ServerDocObject
{
    CString path;
    CString contentFile;
};

// What the server knows of a document's content.
struct ServerMetaInfo
{
    CString type;                                        // "text"
    CString subtype;                                     // "html"
    std::vector<std::pair<CString, CString>> parameters; // ("charset", "ISO-8859-1")
    CString language;
    CString dialect;
};

// The language and dialect of new documents.
CString GetDefaultLanguage();
CString GetDefaultDialect();

// The error code of a call that needs a server session when there is none.
inline constexpr int kNoServerSession = 1100;

class CServerLibrary
{
public:
    virtual ~CServerLibrary() = default;

    // The set-up level of the server product: 2 and above means configured. Nothing needs
    // configuring without sessions.
    virtual int Setup(int /*request*/) { return 2; }
    // Starts the configuration wizard; there is none without sessions.
    virtual bool StartSetupWizard() { return false; }
    virtual bool IsSessionRemote(DWORD /*session*/) { return false; }

    virtual ServerDocObject* GetDocObj(const CString& /*path*/, DWORD /*session*/) { return nullptr; }
    virtual ServerDocObject* GetVariant(ServerDocObject* /*doc*/, const UrlDescriptor& /*accept*/, int /*best*/,
                                        DWORD /*session*/)
    {
        return nullptr;
    }
    virtual int IsUserAllowed(ServerDocObject* /*doc*/, int /*access*/, int /*basic*/, const CString& /*credentials*/,
                              DWORD /*session*/)
    {
        return 0;
    }
    virtual void UnmarkDocObject(ServerDocObject* /*doc*/, DWORD /*session*/) {}
    virtual CString GetContentFname(ServerDocObject* doc, DWORD /*session*/)
    {
        return doc ? doc->contentFile : CString();
    }

    virtual std::optional<ServerMetaInfo> GetMetaInfo(ServerDocObject* /*variant*/, DWORD /*session*/)
    {
        return std::nullopt;
    }
    // Creates the document object of a page being saved; none (and the last error set) on failure.
    virtual ServerDocObject* AddDocObj(const CString& /*path*/, DWORD /*flags*/, const ServerMetaInfo& /*meta*/,
                                       DWORD /*session*/)
    {
        m_lastError = kNoServerSession;
        return nullptr;
    }

    // Fetches the descriptor's URL into a temporary file; none on failure (see GetLastError).
    virtual std::optional<CString> GetWebDocUsingHttp(const UrlDescriptor& descr, DWORD session);
    virtual int GetLastError(DWORD /*session*/) { return m_lastError; }
    // The library's own message for an error code.
    virtual CString ErrorText(int code);

protected:
    int m_lastError = 0;
};

// The library the program uses; tests put their own in place and restore the previous one.
CServerLibrary& ServerLibrary();
CServerLibrary* SetServerLibrary(CServerLibrary* library);
