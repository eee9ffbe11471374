#pragma once
// Cookies of the server scripts: the value of one cookie of a request's Cookie header, the
// Set-Cookie line a script adds to its answer, and random tokens (cart and session ids) from the
// system's random source.

#include <string>
#include <string_view>

// The value of the first cookie called `name` in a Cookie header ("a=1; b=2"); empty when there
// is none. A value in double quotes loses them.
std::string CookieValue(std::string_view header, std::string_view name);

// True when `text` may stand as a cookie's name (an HTTP token) or value (RFC 6265 cookie-octets:
// printable ASCII without blanks, '"', ',', ';' and '\').
bool CookieNameSafe(std::string_view text);
bool CookieValueSafe(std::string_view text);

// The Set-Cookie value: "name=value; Path=/; HttpOnly; SameSite=Lax", "; Secure" for an answer
// over HTTPS (so that the cookie never travels unencrypted afterwards) and, when seconds >= 0,
// "; Max-Age=seconds". Empty when the name or the value is not cookie-safe.
std::string SetCookieLine(std::string_view name, std::string_view value, long seconds = -1, bool secure = false);

// 32 lowercase hex characters (128 bits) from getrandom(); empty only when the system has no
// random source to give.
std::string NewRandomToken();
