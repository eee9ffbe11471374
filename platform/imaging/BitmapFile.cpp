/*
 * Builds a .bmp file in memory and writes it out. CreateBitmapInfo settles depth, palette and
 * sizes; EncodeBitmapFile then lays out headers, colour table and rows from that block, and
 * WriteBitmapFile hands the bytes to the file writer. The encoder trusts the block's sizes and
 * counts, so a caller who changes one field must keep the others in step.
 */
#include "platform/imaging/BitmapFile.h"

#include <string_view>

#include "platform/core/File.h"

namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;

// Takes the first listed depth that is large enough, so the list must stay in ascending order: 3
// bits become 4, and 25 or more become 32. Zero or a negative count gives 1.
int RoundedDepth(int bits)
{
    for (int depth : {1, 4, 8, 16, 24})
        if (bits <= depth) return depth;
    return 32;
}

std::vector<std::uint32_t> StandardPalette(int depth)
{
    std::vector<std::uint32_t> colours;
    if (depth == 1) return {0x000000, 0xFFFFFF};
    if (depth == 4)
        return {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // The cube has six levels a channel, 51 apart from 0 to 255, and its 216 entries come first: a
    // colour with levels r, g, b sits at index 36r + 6g + b.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                colours.push_back(static_cast<std::uint32_t>(r * 51) << 16 | static_cast<std::uint32_t>(g * 51) << 8 |
                                  static_cast<std::uint32_t>(b * 51));
    // Greys between the cube's own, so that grey text keeps its shades.
    for (int i = 1; colours.size() < 256; ++i) {
        // The 40 entries left take i from 1 to 40, giving greys from 6 to 248. Dividing by 41
        // leaves out black and white, which the cube already holds.
        const auto v = static_cast<std::uint32_t>(i * 255 / 41);
        colours.push_back(v << 16 | v << 8 | v);
    }
    return colours;
}

// Compares squared RGB distances over the whole table. On a tie the lower index wins, and an empty
// table gives 0.
unsigned Nearest(const std::vector<std::uint32_t>& colours, std::uint32_t pixel)
{
    unsigned best = 0;
    long bestDistance = -1;
    for (unsigned i = 0; i < colours.size(); ++i) {
        const long dr = static_cast<long>((pixel >> 16) & 0xFF) - static_cast<long>((colours[i] >> 16) & 0xFF);
        const long dg = static_cast<long>((pixel >> 8) & 0xFF) - static_cast<long>((colours[i] >> 8) & 0xFF);
        const long db = static_cast<long>(pixel & 0xFF) - static_cast<long>(colours[i] & 0xFF);
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void Put16(std::vector<unsigned char>& out, std::uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

// Low half first, so the bytes come out little-endian whatever the machine: 0x12345678 is stored
// as 78 56 34 12.
void Put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

BitmapInfo CreateBitmapInfo(const CRasterImage& image, int bitsPerPixel, int planes)
{
    BitmapInfo info;
    if (!image.IsNull()) {
        info.width = image.Width();
        info.height = image.Height();
    }
    // Planes and bits are multiplied into one depth, as the file stores a single plane: 4 planes
    // of 1 bit become 4 bits.
    info.bitCount = static_cast<std::uint16_t>(RoundedDepth(planes * bitsPerPixel));
    if (info.bitCount <= 8) info.colours = StandardPalette(info.bitCount);
    info.clrUsed = static_cast<std::uint32_t>(info.colours.size());
    // RowBytes reads width and bitCount, so both must be set by now. A row of 10 pixels at 24 bits
    // needs 30 bytes and is stored as 32.
    info.sizeImage = info.RowBytes() * static_cast<std::uint32_t>(info.height);
    return info;
}

std::vector<unsigned char> EncodeBitmapFile(const BitmapInfo& info, const CRasterImage& image)
{
    // Where the pixels start: 54 without a colour table, 54 + 1024 = 1078 with 256 entries. It
    // counts the entries really written, not clrUsed.
    const std::uint32_t offset =
        kFileHeaderBytes + kInfoHeaderBytes + 4 * static_cast<std::uint32_t>(info.colours.size());
    std::vector<unsigned char> out;
    out.reserve(offset + info.sizeImage);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + info.sizeImage);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, offset);

    Put32(out, kInfoHeaderBytes);
    Put32(out, static_cast<std::uint32_t>(info.width));
    Put32(out, static_cast<std::uint32_t>(info.height));
    Put16(out, info.planes);
    Put16(out, info.bitCount);
    Put32(out, info.compression);
    Put32(out, info.sizeImage);
    Put32(out, static_cast<std::uint32_t>(info.xPelsPerMeter));
    Put32(out, static_cast<std::uint32_t>(info.yPelsPerMeter));
    Put32(out, info.clrUsed);
    Put32(out, info.clrImportant);
    for (std::uint32_t colour : info.colours)
        Put32(out, colour & 0xFFFFFF); // blue, green, red, 0

    const std::uint32_t rowBytes = info.RowBytes();
    // A null image, or one of another size than the block says, is never read; its pixels are all
    // taken as 0, so the file keeps the promised size.
    const bool matches = !image.IsNull() && image.Width() == info.width && image.Height() == info.height;
    for (int y = info.height - 1; y >= 0; --y) {
        const size_t rowStart = out.size();
        const std::uint32_t* row = matches ? image.Row(y) : nullptr;
        unsigned bits = 0, filled = 0;
        for (int x = 0; x < info.width; ++x) {
            const std::uint32_t pixel = row ? row[x] & 0xFFFFFF : 0;
            switch (info.bitCount) {
            case 32: Put32(out, pixel); break;
            case 24:
                out.push_back(static_cast<unsigned char>(pixel & 0xFF));
                out.push_back(static_cast<unsigned char>((pixel >> 8) & 0xFF));
                out.push_back(static_cast<unsigned char>((pixel >> 16) & 0xFF));
                break;
            case 16:
                // Keeps the top five bits of each channel, with red highest: 0xFF8040 gives 31, 16
                // and 8, stored as 0x7E08.
                Put16(out, ((pixel >> 19) & 0x1F) << 10 | ((pixel >> 11) & 0x1F) << 5 | ((pixel >> 3) & 0x1F));
                break;
            default:
                // Indices packed from the high bits of each byte down.
                bits = bits << info.bitCount | Nearest(info.colours, pixel);
                filled += info.bitCount;
                // Depths 1, 4 and 8 all divide 8, so a byte fills exactly and no index is split
                // across two bytes.
                if (filled == 8) {
                    out.push_back(static_cast<unsigned char>(bits));
                    bits = filled = 0;
                }
            }
        }
        // A last byte that is only partly filled is moved up to the high bits: three 1-bit indices
        // 1, 0, 1 become 0xA0.
        if (filled > 0) out.push_back(static_cast<unsigned char>(bits << (8 - filled)));
        // Pads the row with zeros to its 4-byte boundary, so that the next row starts where a
        // reader expects it.
        out.resize(rowStart + rowBytes, 0);
    }
    return out;
}

bool WriteBitmapFile(const CString& path, const BitmapInfo& info, const CRasterImage& image, CString* error)
{
    const std::vector<unsigned char> bytes = EncodeBitmapFile(info, image);
    return WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}
