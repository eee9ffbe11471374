/*
 * Holds the session values of the process and answers questions from them: is the server set up,
 * is a host the session's server, may the user reach a folder or document. Hosts are compared by
 * IPv4 address, not by spelling. Rights checks encode the stored user and password afresh on each
 * call and leave the verdict to the current ServerLibrary(), so the session values must be filled
 * in first.
 */
#include "platform/localserver/ServerSession.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "platform/localserver/Credentials.h"

ServerSessionValues& ServerSession()
{
    static ServerSessionValues values;
    return values;
}

BOOL CheckServerConfiguration(int serverMode, CUserRequests& requests)
{
    if (serverMode != 1) return TRUE;
    if (ServerLibrary().Setup(1) >= 2) return TRUE;
    if (Decide(requests, CServerSetupRequest()) == ServerSetup::RunWizard) ServerLibrary().StartSetupWizard();
    return FALSE;
}

std::uint32_t ResolveHostAddress(const char* name)
{
    if (!name || !*name) return 0xFFFFFFFFu;
    in_addr address{};
    if (inet_pton(AF_INET, name, &address) == 1) return address.s_addr;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) return 0xFFFFFFFFu;
    // Only the first address found is used, and it is copied out before freeaddrinfo releases the
    // list.
    std::uint32_t result = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return result;
}

BOOL IsSameHost(const char* a, const char* b)
{
    std::uint32_t first = ResolveHostAddress(a);
    std::uint32_t second = ResolveHostAddress(b);
    // Tested before the comparison, because two failed lookups hold the same value and would
    // otherwise pass for one host.
    if (first == 0xFFFFFFFFu || second == 0xFFFFFFFFu) return FALSE;
    auto loopback = [](std::uint32_t address) { return (ntohl(address) >> 24) == 127; };
    return first == second || (loopback(first) && loopback(second));
}

BOOL IsServerHost(const char* host)
{
    if (!host || !*host) return TRUE;
    return IsSameHost(host, ServerSession().serverHost);
}

BOOL FolderOfPagePath(const CString& path, CString& folder)
{
    CString copy = path;
    int paren = copy.Find('(');
    // The cut comes before the search for the slash, so a "/" inside the parentheses cannot win:
    // "/shop/page.htm(a/b)" gives "/shop".
    if (paren >= 0) copy = copy.Left(paren);
    int slash = copy.ReverseFind('/');
    if (slash < 0) return FALSE;
    folder = slash == 0 ? CString("/") : copy.Left(slash);
    return TRUE;
}

BOOL CheckFolderAccess(const CString& path, int access, BOOL* found)
{
    // Cleared ahead of the early returns, so FALSE with `found` TRUE means that the folder exists
    // but the right is refused.
    if (found) *found = FALSE;
    CString folder;
    if (!FolderOfPagePath(path, folder)) return FALSE;
    CServerLibrary& library = ServerLibrary();
    const ServerSessionValues& session = ServerSession();
    ServerDocObject* doc = library.GetDocObj(folder, session.handle);
    if (!doc) return FALSE;
    if (found) *found = TRUE;
    CString credentials = EncodeCredentials(session.user, session.password);
    BOOL allowed = library.IsUserAllowed(doc, access, 1, credentials, session.handle) != 0;
    library.UnmarkDocObject(doc, session.handle);
    return allowed;
}

BOOL IsServerUserAllowed(ServerDocObject* doc, int access)
{
    const ServerSessionValues& session = ServerSession();
    CString credentials = EncodeCredentials(session.user, session.password);
    return ServerLibrary().IsUserAllowed(doc, access, 1, credentials, session.handle) != 0;
}

CString ServerErrorText(int code)
{
    return ServerLibrary().ErrorText(code);
}
