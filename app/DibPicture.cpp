/*
 * Decodes an uncompressed Windows bitmap into top-down RGB bytes. The whole file is read into
 * memory, the header gives size, depth and palette form, and one length check then covers every
 * later access to palette and pixels. The output is filled only after all checks have passed, so a
 * rejected file leaves it empty.
 */
#include "app/DibPicture.h"

#include <string>

#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace {

std::uint32_t u16(const std::string& b, std::size_t at)
{
    // Low byte first: 0x34 0x12 gives 0x1234. The casts keep bytes from 0x80 up from being
    // sign-extended where char is signed.
    return static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8);
}

std::uint32_t u32(const std::string& b, std::size_t at)
{
    return u16(b, at) | (u16(b, at + 2) << 16);
}

} // namespace

bool ReadDibPicture(const CString& path, DibPicture& out)
{
    out = DibPicture();
    CString resolved;
    std::string b;
    if (!ResolvePath(path, resolved) || !ReadWholeFile(resolved, b)) return false;
    // 26 bytes cover the file header and the 12-byte core header, so the core fields can be read
    // without another check.
    if (b.size() < 14 + 12 || b[0] != 'B' || b[1] != 'M') return false;

    const std::size_t info = 14;
    const std::uint32_t headerSize = u32(b, info);
    long width = 0, height = 0;
    int bits = 0;
    std::size_t paletteEntry = 0;
    std::uint32_t colours = 0;
    if (headerSize == 12) {
        width = static_cast<std::int16_t>(u16(b, info + 4));
        height = static_cast<std::int16_t>(u16(b, info + 6));
        bits = static_cast<int>(u16(b, info + 10));
        paletteEntry = 3;
    } else if (headerSize >= 40 && b.size() >= info + 40) {
        width = static_cast<std::int32_t>(u32(b, info + 4));
        height = static_cast<std::int32_t>(u32(b, info + 8));
        bits = static_cast<int>(u16(b, info + 14));
        if (u32(b, info + 16) != 0) return false; // compressed
        colours = u32(b, info + 32);
        paletteEntry = 4;
    } else {
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;
    // A negative height marks rows stored top-down; the sign is noted before it is dropped.
    const bool bottomUp = height > 0;
    if (height < 0) height = -height;
    // The limits keep the output at or below 16384 * 16384 * 3 = 805,306,368 bytes.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;

    std::uint32_t tableLength = bits == 24 ? 0 : (1u << bits);
    // A count of 0 means the full table. At 4 bits a count of 10 shortens 16 entries to 10, which
    // also moves the start of the pixels.
    if (colours && colours < tableLength) tableLength = colours;
    const std::size_t table = info + headerSize;
    // Rows are padded to 4 bytes: 10 pixels at 24 bits need 30 bytes and take (240 + 31) / 32 * 4
    // = 32.
    const std::size_t rowBytes = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    const std::size_t pixels = table + tableLength * paletteEntry;
    if (pixels + rowBytes * static_cast<std::size_t>(height) > b.size()) return false;

    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.bitsPerPixel = bits;
    out.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (long y = 0; y < height; ++y) {
        const std::size_t row = pixels + rowBytes * static_cast<std::size_t>(bottomUp ? height - 1 - y : y);
        for (long x = 0; x < width; ++x) {
            std::uint8_t r, g, bl;
            if (bits == 24) {
                bl = static_cast<std::uint8_t>(b[row + x * 3]);
                g = static_cast<std::uint8_t>(b[row + x * 3 + 1]);
                r = static_cast<std::uint8_t>(b[row + x * 3 + 2]);
            } else {
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                const auto byte = static_cast<std::uint8_t>(b[row + bit / 8]);
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12:
                // byte 1, shift 8 - 4 - 4 = 0, the low half.
                const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index past a shortened table becomes black; a lookup would take pixel data
                // for a colour.
                if (index >= tableLength) {
                    r = g = bl = 0;
                } else {
                    const std::size_t e = table + index * paletteEntry;
                    bl = static_cast<std::uint8_t>(b[e]);
                    g = static_cast<std::uint8_t>(b[e + 1]);
                    r = static_cast<std::uint8_t>(b[e + 2]);
                }
            }
            std::uint8_t* p = &out.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = r;
            p[1] = g;
            p[2] = bl;
        }
    }
    return true;
}
