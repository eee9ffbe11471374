/*
 * Builds small bitmap files byte by byte in memory, writes them to the temp folder and reads them
 * back through ReadDibPicture. The helpers append little-endian fields to a string, so each header
 * size and offset follows from the bytes already added. Good files are checked by size and exact
 * pixels, damaged ones by a false result and empty pixel data.
 */
#include <string>

#include "app/DibPicture.h"
#include "tests/support/TestSupport.h"

namespace {

void put16(std::string& b, unsigned v)
{
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}

// Low half first: 40 becomes the bytes 28 00 00 00.
void put32(std::string& b, unsigned v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

std::string fileHeader(std::size_t total, std::size_t offset)
{
    std::string b = "BM";
    put32(b, static_cast<unsigned>(total));
    put32(b, 0);
    put32(b, static_cast<unsigned>(offset));
    return b;
}

// 2 x 2 pixels, 24 bits, info header: bottom row blue, green; top row red, white.
std::string info24(unsigned compression = 0)
{
    std::string h;
    put32(h, 40);
    put32(h, 2);
    put32(h, 2);
    put16(h, 1);
    put16(h, 24);
    put32(h, compression);
    for (int i = 0; i < 5; ++i)
        put32(h, 0);
    // Pixels are stored blue, green, red, and two zero bytes pad each 6-byte row to a multiple of
    // four. The explicit lengths are needed because a plain literal would end at its first zero
    // byte. The file is 14 + 40 + 16 = 70 bytes.
    const std::string rows = std::string("\xFF\x00\x00\x00\xFF\x00", 6) + std::string(2, '\0') +
                             std::string("\x00\x00\xFF\xFF\xFF\xFF", 6) + std::string(2, '\0');
    return fileHeader(14 + h.size() + rows.size(), 54) + h + rows;
}

// 3 x 1 pixels, 8 bits, core header with a 256-entry palette of which indexes 0..2 are used.
std::string core8()
{
    std::string h;
    put32(h, 12);
    put16(h, 3);
    put16(h, 1);
    put16(h, 1);
    put16(h, 8);
    std::string palette;
    // Entry i holds blue i, green 2i and red 3i, so index 2 must come out as red 6, green 4, blue
    // 2. Higher entries wrap at a byte, but no pixel uses them.
    for (int i = 0; i < 256; ++i)
        palette += std::string(1, char(i)) + std::string(1, char(2 * i)) + std::string(1, char(3 * i));
    const std::string row = std::string("\x00\x01\x02", 3) + std::string(1, '\0');
    return fileHeader(14 + h.size() + palette.size() + row.size(), 14 + h.size() + palette.size()) + h + palette + row;
}

} // namespace

using AppDibPicture = TwTest;

TEST_F(AppDibPicture, BothHeaderFormsAndTheColourTable)
{
    DibPicture p;
    ASSERT_TRUE(ReadDibPicture(WriteTempFile("a.bmp", info24()), p));
    EXPECT_EQ(p.width, 2);
    EXPECT_EQ(p.height, 2);
    EXPECT_EQ(p.bitsPerPixel, 24);
    const std::vector<std::uint8_t> expected24 = {255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0};
    EXPECT_EQ(p.rgb, expected24);

    // The same p is read into again, so the earlier picture must be replaced, not appended to.
    ASSERT_TRUE(ReadDibPicture(WriteTempFile("b.bmp", core8()), p));
    EXPECT_EQ(p.width, 3);
    EXPECT_EQ(p.height, 1);
    const std::vector<std::uint8_t> expected8 = {0, 0, 0, 3, 2, 1, 6, 4, 2};
    EXPECT_EQ(p.rgb, expected8);
}

TEST_F(AppDibPicture, FilesThatAreNoPictureLeaveItEmpty)
{
    std::string notBm = info24();
    notBm[0] = 'X';
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"not BM", notBm},
        {"truncated pixels", info24().substr(0, 60)},
        {"only the file header", info24().substr(0, 14)},
        {"compressed", info24(1)},
        {"empty", std::string()},
    };
    for (const auto& c : cases) {
        DibPicture p;
        EXPECT_FALSE(ReadDibPicture(WriteTempFile("x.bmp", c.bytes), p)) << c.name;
        EXPECT_TRUE(p.rgb.empty()) << c.name;
    }
    DibPicture p;
    EXPECT_FALSE(ReadDibPicture(TempDir() + "missing.bmp", p));
}
