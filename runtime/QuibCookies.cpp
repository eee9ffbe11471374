/*
 * Reads one cookie out of a request header, builds the line that sets one, and makes random
 * tokens. SetCookieLine passes both its parts through the two checks first, so a ';' or a line
 * break in them cannot add attributes or headers. Failure shows as an empty string throughout,
 * which callers must test for.
 */
#include "runtime/QuibCookies.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "platform/core/CodePage.h"

std::string CookieValue(std::string_view header, std::string_view name)
{
    if (name.empty()) return std::string();
    size_t at = 0;
    while (at <= header.size()) {
        size_t semi = header.find(';', at);
        std::string_view pair = header.substr(at, semi == std::string_view::npos ? std::string_view::npos : semi - at);
        size_t eq = pair.find('=');
        if (eq != std::string_view::npos && WithoutBlanksAround(pair.substr(0, eq)) == name) {
            std::string_view value = WithoutBlanksAround(pair.substr(eq + 1));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            // The first match ends the search, even when its value is empty. Names are compared
            // with regard to case.
            return std::string(value);
        }
        if (semi == std::string_view::npos) break;
        at = semi + 1;
    }
    return std::string();
}

bool CookieNameSafe(std::string_view text)
{
    if (text.empty() || text.size() > 64) return false;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        // The range test must come before strchr, which would also find a zero byte, at the end of
        // its list.
        if (u <= 32 || u >= 127 || std::strchr("()<>@,;:\\\"/[]?={}", c)) return false;
    }
    return true;
}

bool CookieValueSafe(std::string_view text)
{
    if (text.size() > 1024) return false;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 32 || u >= 127 || c == '"' || c == ',' || c == ';' || c == '\\') return false;
    }
    return true;
}

std::string SetCookieLine(std::string_view name, std::string_view value, long seconds, bool secure)
{
    if (!CookieNameSafe(name) || !CookieValueSafe(value)) return std::string();
    std::string line(name);
    line += '=';
    line += value;
    line += "; Path=/; HttpOnly; SameSite=Lax";
    if (secure) line += "; Secure";
    // Zero is written out and makes the browser drop the cookie; a negative number leaves Max-Age
    // away, and the cookie lasts for the browser session.
    if (seconds >= 0) line += "; Max-Age=" + std::to_string(seconds);
    return line;
}

std::string NewRandomToken()
{
    unsigned char bytes[16];
    size_t got = 0;
    while (got < sizeof bytes) {
        // getrandom may give fewer bytes than asked or be interrupted by a signal, so the loop
        // goes on until all 16 are there.
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::string();
        }
        got += static_cast<size_t>(n);
    }
    static const char hex[] = "0123456789abcdef";
    std::string token;
    token.reserve(32);
    for (unsigned char b : bytes) {
        token += hex[b >> 4];
        token += hex[b & 15];
    }
    return token;
}
