// The body quib-cgi takes from its host: the input's first part is CONTENT_LENGTH (empty: a body
// sent in chunks), the second what the host writes to the program, the third the sizes of the
// pieces the pipe gives it. A body taken is exactly the declared bytes (or all the input), never
// more than the limit; anything else is refused with 400 or 413, and nothing is kept; what is left
// of a refused body is then read up to a bound.

#include <algorithm>
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "runtime/QuibPage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view parts[3];
    fuzz::SplitParts(data, size, parts, 3);
    const std::string_view declared = parts[0], input = parts[1], pieces = parts[2];
    const std::size_t limit = 64;
    std::size_t at = 0, turn = 0;
    auto read = [&](char* to, std::size_t n) {
        std::size_t piece = pieces.empty() ? n : static_cast<unsigned char>(pieces[turn++ % pieces.size()]) % 17 + 1;
        n = std::min({n, piece, input.size() - at});
        if (n == 0) return n;
        std::memcpy(to, input.data() + at, n);
        at += n;
        return n;
    };
    std::string body;
    const int status = ReadCgiBody(declared, read, limit, body);
    const bool isNumber = !declared.empty() && declared.size() <= 19 &&
                          declared.find_first_not_of("0123456789") == std::string_view::npos;
    if (status == 0) {
        if (body.size() > limit) __builtin_trap();
        if (input.compare(0, body.size(), body) != 0) __builtin_trap();
        if (declared.empty() ? body.size() != input.size()
                             : (!isNumber || body.size() != std::strtoull(std::string(declared).c_str(), nullptr, 10)))
            __builtin_trap();
    } else {
        if (!body.empty() || (status != 400 && status != 413)) __builtin_trap();
        if (status == 413 && declared.empty() && input.size() <= limit) __builtin_trap();
        if (status == 400 && declared.empty()) __builtin_trap();
        // What is left is read up to the bound and no further; short of it, to the end.
        const std::size_t bound = 50, before = at;
        const std::size_t thrown = DrainCgiBody(read, bound);
        if (thrown > bound || thrown != at - before || (thrown < bound && at != input.size())) __builtin_trap();
    }
    return 0;
}
