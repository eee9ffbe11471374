#pragma once
// The session values of the process and the checks made around them: whether the server product
// is configured, whether a host is the session's server, and the user's rights on a folder or a
// document. Without a server session (server mode 0) the handle stays 0.

#include <cstdint>
#include <functional>

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/WinTypes.h"
#include "platform/localserver/ServerLibrary.h"

struct ServerSessionValues
{
    DWORD handle = 0; // 0 while there is no session
    CString user;
    CString password;
    CString serverHost; // host name or dotted address of the session's server
};

// The process's one set of session values.
ServerSessionValues& ServerSession();

// Whether the local server's set-up wizard starts when the server is not set up.
enum class ServerSetup { RunWizard, Skip };
// The local server is not set up for the server mode: the window puts the configuration-error
// box (strings 61250/61251). Unanswered, the wizard does not start.
class CServerSetupRequest final : public CUserDecision<CServerSetupRequest, ServerSetup>
{
public:
    CServerSetupRequest() : CUserDecision(ServerSetup::Skip) {}
};

// Start-up check. With a server mode other than 1, TRUE at once. Otherwise asks the library for
// its set-up level; below 2 the set-up is put to `requests`, and the wizard started when the answer
// says so. FALSE whenever the level is below 2.
BOOL CheckServerConfiguration(int serverMode, CUserRequests& requests);

// IPv4 address in network order, 0xFFFFFFFF when the name neither is a dotted address nor resolves.
std::uint32_t ResolveHostAddress(const char* name);
// Both resolve and name the same machine (loopback addresses count as one).
BOOL IsSameHost(const char* a, const char* b);
// A NULL or empty host is the session's server; else IsSameHost with the session's server host.
BOOL IsServerHost(const char* host);

// The folder whose rights decide over a page: the path cut at its first "(" and then at its last
// "/" ("/shop/page.htm" -> "/shop", "/page.htm" -> "/"). FALSE for a path without any "/".
BOOL FolderOfPagePath(const CString& path, CString& folder);
// Whether the session's user has `access` on the folder of `path`. `found` tells whether the
// server knows the folder at all.
BOOL CheckFolderAccess(const CString& path, int access, BOOL* found);
// Whether the session's user has `access` on the document object.
BOOL IsServerUserAllowed(ServerDocObject* doc, int access);
// The server library's message for an error code (the caller shows it).
CString ServerErrorText(int code);
