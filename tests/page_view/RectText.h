#pragma once
// Rectangles as text, "[left,top,right,bottom]" one after another, for comparing lists of them.

#include <string>
#include <vector>

#include "platform/gfx/GdiTypes.h"

inline std::string DescribeRects(const std::vector<RECT>& rects)
{
    std::string out;
    for (const RECT& r : rects)
        out += "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom) + "]";
    return out;
}
