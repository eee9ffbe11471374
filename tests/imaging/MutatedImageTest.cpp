// Damaged image files must be refused with a reason and never crash or read out of bounds
// (this suite is also run in the sanitizer build).

#include <cstdint>
#include <string>

#include "platform/core/File.h"
#include "platform/imaging/ImageFile.h"
#include "tests/support/TestSupport.h"

namespace {

// Returns the file as a string because the tests cut and patch bytes in memory and never write the
// damaged copies to disk.
std::string Fixture(const char* name)
{
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(FixturePath(name), bytes)) << name;
    return bytes;
}

const char* const kFixtures[] = {"gfx/button.gif", "gfx/photo.jpg", "gfx/halfclear.png"};

TEST(ImagingDamage, TruncatedFilesAreRefused)
{
    for (const char* name : kFixtures) {
        std::string whole = Fixture(name);
        // Declared outside the loop over the cuts: it still holds the whole picture when the first
        // one is tried, so a refusal has to clear it.
        CRasterImage image;
        ASSERT_TRUE(DecodeImage(whole, image)) << name;
        // Every cut that loses picture data. (Only the GIF's one-byte trailer may go.)
        std::size_t keep = std::string(name).ends_with(".gif") ? whole.size() - 1 : whole.size();
        for (std::size_t length = 0; length < keep; ++length) {
            CString error;
            EXPECT_FALSE(DecodeImage(std::string_view(whole).substr(0, length), image, nullptr, &error))
                << name << " cut to " << length;
            EXPECT_TRUE(image.IsNull());
            EXPECT_FALSE(error.IsEmpty());
        }
    }
}

TEST(ImagingDamage, DamagedHeadersAreRefused)
{
    std::string gif = Fixture("gfx/button.gif"), jpeg = Fixture("gfx/photo.jpg"), png = Fixture("gfx/halfclear.png");
    std::size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // Overwrites in place, so the length and all later offsets stay the same. Patterns starting
    // with a zero byte are given with their length, as a plain literal would become an empty view
    // and change nothing.
    auto patch = [](std::string s, std::size_t at, std::string_view with) { return s.replace(at, with.size(), with); };
    // GIF: width at 6, first block after 13 header bytes and a table of four colours; from the
    // comma that opens a frame, its size is at +5 and its code size at +10. JPEG: height at +5
    // from the marker, first segment length at 4, where 1 is too small as the length counts its
    // own two bytes. PNG: chunk type at 12, width at 16, checksum at 16 + 13 = 29.
    Case cases[] = {
        {"GIF with zero width", patch(gif, 6, std::string("\0\0", 2))},
        {"GIF of 65535 x 65535", patch(gif, 6, "\xFF\xFF\xFF\xFF")},
        {"GIF with an unknown block", patch(gif, 13 + 3 * 4, "\x99")},
        {"GIF with a zero-sized frame", patch(gif, gif.find(',') + 5, std::string("\0\0\0\0", 4))},
        {"GIF with a code size of 200", patch(gif, gif.find(',') + 10, "\xC8")},
        {"JPEG with zero height", patch(jpeg, sof + 5, std::string("\0\0", 2))},
        {"JPEG of 65535 x 65535", patch(jpeg, sof + 5, "\xFF\xFF\xFF\xFF")},
        {"JPEG with a short segment length", patch(jpeg, 4, std::string("\0\1", 2))},
        {"PNG without IHDR first", patch(png, 12, "IDAT")},
        {"PNG of 2^31 pixels wide", patch(png, 16, "\x80\0\0\0")},
        {"PNG with a damaged checksum", patch(png, 29, "\x01\x02\x03\x04")},
        {"text", "<html>not a picture</html>"},
    };
    for (const Case& c : cases) {
        CRasterImage image;
        CString error;
        EXPECT_FALSE(DecodeImage(c.bytes, image, nullptr, &error)) << c.what;
        EXPECT_TRUE(image.IsNull()) << c.what;
        EXPECT_FALSE(error.IsEmpty()) << c.what;
    }
}

// Random damage: some of it goes unnoticed by the decoders (a changed colour is still a
// picture), but every outcome is either a refusal or a picture with pixels.
TEST(ImagingDamage, RandomlyDamagedFilesNeverCrash)
{
    // A fixed seed repeats the same damage in every run, so a failure can be reproduced.
    std::uint32_t seed = 20261212;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat quickly (bit 0 merely alternates), so they
        // are dropped before the remainders are taken.
        return seed >> 8;
    };
    for (const char* name : kFixtures) {
        std::string whole = Fixture(name);
        int refused = 0;
        for (int round = 0; round < 400; ++round) {
            std::string bytes = whole;
            int changes = 1 + int(next() % 6);
            for (int i = 0; i < changes; ++i) {
                std::size_t at = next() % bytes.size();
                switch (next() % 3) {
                case 0: bytes[at] = char(next()); break;
                case 1: bytes[at] = char(bytes[at] ^ (1 << (next() % 8))); break;
                // Removes one to eight bytes, or fewer at the end of the string, which shifts
                // everything behind them.
                default: bytes.erase(at, 1 + next() % 8); break;
                }
                // The next change takes a remainder by the size, which must not be zero.
                if (bytes.empty()) bytes = "x";
            }
            CRasterImage image;
            ImageFileInfo info;
            bool headerOk = GetImageInfo(bytes, info);
            if (DecodeImage(bytes, image)) {
                // Holds one way only: a decoded picture must have had a readable header, but a
                // readable header may precede damaged pixels.
                EXPECT_TRUE(headerOk);
                EXPECT_FALSE(image.IsNull());
                EXPECT_GT(image.Width() * image.Height(), 0);
            } else
                ++refused;
        }
        // Shows that the damage reaches the checks: were all 400 rounds accepted, the test would
        // prove little.
        EXPECT_GT(refused, 0) << name;
    }
}

} // namespace
