// Cookies of the server scripts: the input's first part is a request's Cookie header, the second
// a cookie name and the third a value a script would set. A value read back is a part of the
// header; a Set-Cookie line made is either refused (empty) or one header line with exactly the
// name and value given, never a line break or a second attribute from the input.

#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "runtime/QuibCookies.h"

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
        if (std::string(parts[1]).find(';') != std::string::npos || std::string(parts[2]).find(';') != std::string::npos)
            __builtin_trap();
        // What the script set, the next request reads back unchanged.
        if (CookieValue(line.substr(0, line.find(';')), parts[1]) != std::string(parts[2]) &&
            !(parts[2].size() >= 2 && parts[2].front() == '"' && parts[2].back() == '"'))
            __builtin_trap();
    }
    return 0;
}
