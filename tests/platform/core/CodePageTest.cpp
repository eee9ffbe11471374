#include <gtest/gtest.h>

#include "platform/core/ActiveCodePage.h"
#include "platform/core/CodePage.h"

TEST(PlatformCodePage, EveryByteRoundTripsThroughUtf8AndTheWindowsCodePage)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    EXPECT_EQ(Utf8To1252(Utf8From1252(all)), all);
    // The dialogs' border in a web of Windows-1252.
    bool lossless = false;
    EXPECT_EQ(Utf8ToCodePage(Utf8FromCodePage(all, PageCharset::Windows1252), PageCharset::Windows1252, &lossless),
              all);
    EXPECT_TRUE(lossless);
}

TEST(PlatformCodePage, MapsTheWindowsCharactersAndTheUndefinedBytes)
{
    struct Case
    {
        unsigned char byte;
        char32_t cp;
    } cases[] = {
        {0x41, 0x41}, {0x80, 0x20AC}, {0x85, 0x2026}, {0x92, 0x2019}, {0x9F, 0x0178}, {0x81, 0x81},
        {0x8D, 0x8D}, {0x8F, 0x8F},   {0x90, 0x90},   {0x9D, 0x9D},   {0xE9, 0xE9},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodePoint1252(c.byte), c.cp) << int(c.byte);
        unsigned char back = 0;
        EXPECT_TRUE(ByteOf1252(c.cp, back));
        EXPECT_EQ(back, c.byte);
    }
    EXPECT_EQ(Utf8From1252("caf\xe9 \x80"), "caf\xc3\xa9 \xe2\x82\xac");
    EXPECT_EQ(Utf8To1252("\xe4\xb8\xad"), "?"); // not in 1252
    EXPECT_EQ(Utf8To1252("a\xff"
                         "b"),
              "a\xff"
              "b"); // invalid UTF-8 taken as bytes
}

// The one UTF-8 encoder the page reader and the code page share: each length's first and last
// character, read back by the decoder as the same character.
TEST(PlatformCodePage, ComparesAndTrimsAsciiOnly)
{
    const struct
    {
        const char* a;
        const char* b;
        bool equal;
    } pairs[] = {{"", "", true},
                 {"Content-Length", "content-length", true},
                 {"CHUNKED", "chunked", true},
                 {"chunked", "chunke", false},
                 {"a-b", "a_b", false},
                 // Only ASCII letters fold: a Windows-1252 or UTF-8 capital stays apart from its small letter.
                 {"\xC9t\xE9", "\xE9t\xE9", false},
                 {"\xC3\x89", "\xC3\xA9", false},
                 {"@[", "`{", false}};
    for (const auto& p : pairs)
        EXPECT_EQ(AsciiEqualsNoCase(p.a, p.b), p.equal) << p.a << " / " << p.b;

    const struct
    {
        const char* given;
        const char* left;
    } texts[] = {{"", ""}, {" \t ", ""}, {"\tname = x \t", "name = x"}, {"a", "a"}, {"\r\nv\r\n", "\r\nv\r\n"}};
    for (const auto& t : texts)
        EXPECT_EQ(WithoutBlanksAround(t.given), t.left) << '"' << t.given << '"';
}

TEST(PlatformCodePage, EncodesEachUtf8LengthAtItsBorders)
{
    struct Case
    {
        char32_t cp;
        const char* bytes;
    } cases[] = {
        {0x41, "A"},
        {0x7F, "\x7f"},
        {0x80, "\xc2\x80"},
        {0x7FF, "\xdf\xbf"},
        {0x800, "\xe0\xa0\x80"},
        {0x20AC, "\xe2\x82\xac"},
        {0xFFFF, "\xef\xbf\xbf"},
        {0x10000, "\xf0\x90\x80\x80"},
        {0x10FFFF, "\xf4\x8f\xbf\xbf"},
    };
    for (const auto& c : cases) {
        std::string out = "x";
        AppendUtf8(out, c.cp);
        EXPECT_EQ(out, std::string("x") + c.bytes) << std::hex << static_cast<unsigned>(c.cp);
        char32_t back = 0;
        EXPECT_EQ(DecodeUtf8At(out, 1, back), out.size() - 1);
        EXPECT_EQ(back, c.cp);
    }
}

// A character read for editing is always at least one byte long: valid UTF-8 gives its
// character, any other byte its Windows-1252 character.
TEST(StructureCodePageReads, Utf8OrWindows1252Character)
{
    const struct
    {
        std::string text;
        size_t pos;
        size_t length;
        char32_t code;
    } cases[] = {
        {"a", 0, 1, U'a'},
        {"x\xC3\xA9y", 1, 2, 0xE9},
        {"\xE2\x82\xAC", 0, 3, 0x20AC},
        {"\x80", 0, 1, 0x20AC},
        {std::string("a\x93") + "b", 1, 1, 0x201C},
        {"\xC3", 0, 1, 0xC3},                        // a lead byte without its follower
        {std::string("\xE2\x82") + "a", 0, 1, 0xE2}, // a character cut short
        {"\xED\xA0\x80", 0, 1, 0xED},                // a surrogate half is no character
    };
    for (const auto& c : cases) {
        char32_t code = 0;
        EXPECT_EQ(DecodeUtf8Or1252At(c.text, c.pos, code), c.length) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
    }
}
