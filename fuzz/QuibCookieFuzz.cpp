// Cookies and logon security of the server scripts: the input's first part is a request's Cookie
// header (and a page whose security header is read), the second a cookie name and the third a
// value a script would set (and a stored password hash). A value read back is a part of the
// header; a Set-Cookie line made is either refused (empty) or one header line with exactly the
// name and value given, never a line break or a second attribute from the input. A stored hash
// that reads is checked without harm, and a fresh hash of the name checks against it. The three
// parts as a POST's Host, Origin and Referer: a request whose Origin is its own host's passes.
// The first part as a page a session is served: the session's form tokens go into its forms and
// nowhere else (the page is the same once they are taken out), and only the session's own token
// matches.

#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "platform/crypto/PasswordHash.h"
#include "runtime/QuibCookies.h"
#include "runtime/QuibSecurity.h"
#include "platform/core/PageSecurityHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view parts[3];
    fuzz::SplitParts(data, size, parts, 3);
    std::string value = CookieValue(parts[0], parts[1]);
    if (value.size() > parts[0].size()) __builtin_trap();
    if (!value.empty() && parts[0].find(value) == std::string_view::npos) __builtin_trap();

    std::string line = SetCookieLine(parts[1], parts[2], parts[2].size() % 3 == 0 ? -1 : 60);
    if (!line.empty()) {
        if (line.find_first_of("\r\n") != std::string::npos) __builtin_trap();
        std::string expected = std::string(parts[1]) + "=" + std::string(parts[2]) + "; Path=/; HttpOnly; SameSite=Lax";
        if (line.compare(0, expected.size(), expected) != 0) __builtin_trap();
        // The name and value hold no ';', so the attributes are ours alone.
        if (std::string(parts[1]).find(';') != std::string::npos ||
            std::string(parts[2]).find(';') != std::string::npos)
            __builtin_trap();
        // What the script set, the next request reads back unchanged.
        if (CookieValue(line.substr(0, line.find(';')), parts[1]) != std::string(parts[2]) &&
            !(parts[2].size() >= 2 && parts[2].front() == '"' && parts[2].back() == '"'))
            __builtin_trap();
    }

    const std::string host(parts[0]), origin(parts[1]), referer(parts[2]);
    PostFromOwnOrigin({{"HTTP_HOST", host}, {"HTTP_ORIGIN", origin}, {"HTTP_REFERER", referer}, {"HTTPS", referer}});
    if (host.find_first_of("/?#@ \t\r\n\f\v") == std::string::npos && !host.empty() &&
        !PostFromOwnOrigin({{"HTTP_HOST", host}, {"HTTP_ORIGIN", "http://" + host}}))
        __builtin_trap();

    {
        const std::string sid(parts[1]);
        const std::string token = SessionFormToken(sid);
        if (token.size() != 32 || !FormTokenMatches(sid, token)) __builtin_trap();
        if (FormTokenMatches(sid, std::string(parts[2])) && std::string(parts[2]) != token) __builtin_trap();
        std::string page(parts[0]);
        AddFormTokens(page, token);
        const std::string field =
            std::string("<input type=\"hidden\" name=\"") + kFormTokenField + "\" value=\"" + token + "\">";
        std::string stripped = page;
        for (size_t at; (at = stripped.find(field)) != std::string::npos;)
            stripped.erase(at, field.size());
        if (stripped != std::string(parts[0]) && std::string(parts[0]).find(field) == std::string::npos)
            __builtin_trap();
    }

    PageSecurity security = ReadPageSecurityText(parts[0]);
    if (security.user.size() > parts[0].size() || security.group.size() > parts[0].size()) __builtin_trap();

    // Few rounds only, so that a run stays quick: the rounds are the first digits.
    std::string_view stored = parts[2];
    if (stored.size() > 18 && stored.substr(0, 14) == "pbkdf2-sha256$" && stored[18] == '$') {
        bool ok = IsPasswordHash(stored);
        bool matched = PasswordCheck(parts[1], stored);
        if (matched && !ok) __builtin_trap();
    } else {
        // Longer counts (up to a million rounds) are read for their shape only.
        IsPasswordHash(stored);
    }
    if (!parts[1].empty() && parts[1].size() <= kPasswordMaxLength && parts[1].size() < 40) {
        std::string fresh = PasswordHash(parts[1], 1000);
        if (!IsPasswordHash(fresh) || !PasswordCheck(parts[1], fresh)) __builtin_trap();
    }
    return 0;
}
