#pragma once
// Pictures from Windows bitmap files (".bmp"), read the way the welcome window read them: a
// 14-byte file header beginning with "BM", then either header form (the 12-byte core header
// with 16-bit sizes or the 40-byte info header with 32-bit sizes), the colour table its bit
// depth implies (none at 24 bits), and uncompressed rows stored bottom-up.

#include <cstdint>
#include <vector>

#include "platform/core/CString.h"

struct DibPicture
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<std::uint8_t> rgb; // width * height * 3, top row first
};

// False (and `out` left empty) when the file is missing, not "BM", truncated or of a form the
// program never wrote (compressed, or a depth other than 1, 4, 8 or 24).
bool ReadDibPicture(const CString& path, DibPicture& out);
