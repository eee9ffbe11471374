#pragma once
// What the layout tests of long and deeply nested pages build their pages from.

#include <cstddef>
#include <string>

namespace longpages {

// The pages declare their bytes UTF-8, so that the text model holds them as they stand.
inline const std::string kHead =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head><body>";

// `count` copies of `unit`, one after another.
inline std::string Repeat(const std::string& unit, std::size_t count)
{
    std::string out;
    out.reserve(unit.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += unit;
    return out;
}

} // namespace longpages
