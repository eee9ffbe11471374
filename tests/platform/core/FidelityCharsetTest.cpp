// Pages in the single-byte charsets of Europe, Thailand and Vietnam: the names pages give a
// charset, the characters their bytes are, and the bytes typed characters go back as.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/CodePage.h"

namespace {

std::string MetaCharsetPage(const std::string& label, const std::string& body)
{
    return "<html><head><meta charset=\"" + label + "\"><title>T</title></head><body><p>" + body + "</p></body></html>";
}

std::string HttpEquivPage(const std::string& label, const std::string& body)
{
    return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + label +
           "\"></head><body><p>" + body + "</p></body></html>";
}

} // namespace

// A page that names a single-byte charset (by any of the names browsers know it by) is read in
// it, and written back unchanged as the same bytes; one whose bytes the charset leaves undefined
// is read as Windows-1252, which keeps every byte.
TEST(FidelityCharset, PagesAreReadInTheSingleByteCharsetTheyName)
{
    const struct
    {
        const char* label;
        PageCharset named; // the charset the label names
        PageCharset read;  // the charset the page is read in
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"koi8-r", PageCharset::Koi8R, PageCharset::Koi8R, "\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2",
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80"},
        {"KOI8", PageCharset::Koi8R, PageCharset::Koi8R, "\xED\xC9\xD2", "\xD0\x9C\xD0\xB8\xD1\x80"},
        {"cskoi8r", PageCharset::Koi8R, PageCharset::Koi8R, "\xED\xC9\xD2", "\xD0\x9C\xD0\xB8\xD1\x80"},
        {"koi8-u", PageCharset::Koi8U, PageCharset::Koi8U, "\xF5\xCB\xD2\xC1\xA7\xCE\xC1",
         "\xD0\xA3\xD0\xBA\xD1\x80\xD0\xB0\xD1\x97\xD0\xBD\xD0\xB0"},
        {"windows-1251", PageCharset::Windows1251, PageCharset::Windows1251,
         "\xCF\xF0\xE8\xE2\xE5\xF2 \xAB\xB9"
         "1\xBB",
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xC2\xAB\xE2\x84\x96"
         "1\xC2\xBB"},
        {"x-cp1251", PageCharset::Windows1251, PageCharset::Windows1251, "\xEC\xE8\xF0", "\xD0\xBC\xD0\xB8\xD1\x80"},
        {"CP1251", PageCharset::Windows1251, PageCharset::Windows1251, "\xEC\xE8\xF0", "\xD0\xBC\xD0\xB8\xD1\x80"},
        {"cyrillic", PageCharset::Iso8859_5, PageCharset::Iso8859_5, "\xBC\xD8\xE0", "\xD0\x9C\xD0\xB8\xD1\x80"},
        // ISO-8859-2 and Windows-1250 place "ą" and "ś" apart.
        {"iso-8859-2", PageCharset::Iso8859_2, PageCharset::Iso8859_2, "Za\xBF\xF3\xB3\xE6 g\xEA\xB6l\xB1",
         "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85"},
        {"Latin2", PageCharset::Iso8859_2, PageCharset::Iso8859_2, "\xB1\xB6", "\xC4\x85\xC5\x9B"},
        {"windows-1250", PageCharset::Windows1250, PageCharset::Windows1250, "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD",
         "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD"},
        {"iso-8859-7", PageCharset::Iso8859_7, PageCharset::Iso8859_7, "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1 \xA4",
         "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 \xE2\x82\xAC"},
        {"greek", PageCharset::Iso8859_7, PageCharset::Iso8859_7, "\xD9", "\xCE\xA9"},
        {"iso_8859-7", PageCharset::Iso8859_7, PageCharset::Iso8859_7, "\xD9", "\xCE\xA9"},
        // Browsers read ISO-8859-9 as Windows-1254, whose 0x80 is the euro sign (a control in
        // ISO-8859-9), and ISO-8859-11 as Windows-874, whose 0x85 is the ellipsis.
        {"iso-8859-9", PageCharset::Windows1254, PageCharset::Windows1254, "G\xFCnayd\xFDn \xDEi\xFEli \x80",
         "G\xC3\xBCnayd\xC4\xB1n \xC5\x9Ei\xC5\x9Fli \xE2\x82\xAC"},
        {"latin5", PageCharset::Windows1254, PageCharset::Windows1254, "\x80", "\xE2\x82\xAC"},
        {"tis-620", PageCharset::Windows874, PageCharset::Windows874, "\xCA\xC7\xD1\xCA\xB4\xD5\x85",
         "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5\xE2\x80\xA6"},
        {"iso-8859-11", PageCharset::Windows874, PageCharset::Windows874, "\x85", "\xE2\x80\xA6"},
        {"iso-8859-8-i", PageCharset::Iso8859_8, PageCharset::Iso8859_8, "\xF9\xEC\xE5\xED",
         "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
        // Every byte is a character of its own: a Vietnamese letter and the accent after it stay
        // two characters, as browsers read them.
        {"windows-1258", PageCharset::Windows1258, PageCharset::Windows1258, "Vi\xEA\xF2t", "Vi\xC3\xAA\xCC\xA3t"},
        // Bytes the named charset leaves undefined: the page is Windows-1252.
        {"windows-1250", PageCharset::Windows1250, PageCharset::Windows1252, "\xF8\x81", "\xC3\xB8\xC2\x81"},
        {"iso-8859-7", PageCharset::Iso8859_7, PageCharset::Windows1252, "\xD9\xD2", "\xC3\x99\xC3\x92"},
        {"iso-8859-3", PageCharset::Iso8859_3, PageCharset::Windows1252, "\xA5", "\xC2\xA5"},
        // The names of Windows-1252 itself.
        {"iso-8859-1", PageCharset::Windows1252, PageCharset::Windows1252, "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        for (const std::string& page : {MetaCharsetPage(c.label, c.bytes), HttpEquivPage(c.label, c.bytes)}) {
            SCOPED_TRACE(page);
            EXPECT_EQ(CharsetNamedInText(page), c.named);
            PageEncoding encoding;
            ASSERT_TRUE(PageEncodingFromMarks(page, encoding));
            EXPECT_EQ(encoding.charset, c.read);
            EXPECT_FALSE(encoding.byteOrderMark);
            EXPECT_TRUE(IsAsciiCompatible(encoding.charset));
            const std::string utf8 = PageBytesToUtf8(page, encoding);
            EXPECT_NE(utf8.find("<p>" + c.utf8 + "</p>"), std::string::npos) << utf8;
            EXPECT_EQ(Utf8ToPageBytes(utf8, encoding), page);
        }
    }
}

// A character typed into a page goes out as the charset's byte for it; one the charset lacks as a
// numeric character reference, and a letter the charset holds only as a letter and an accent
// (Vietnamese) as those two bytes.
TEST(FidelityCharset, TypedCharactersAreWrittenAsTheCharsetsBytes)
{
    const struct
    {
        PageCharset charset;
        std::string utf8;
        std::string bytes;
    } cases[] = {
        {PageCharset::Koi8R, "\xD0\x96\xD1\x91 \xE2\x9C\x93 \xC3\xA9", "\xF6\xA3 &#10003; &#233;"},
        {PageCharset::Windows1251, "\xD0\x96\xD1\x91 \xE2\x82\xAC \xC4\x85", "\xC6\xB8 \x88 &#261;"},
        {PageCharset::Iso8859_2, "\xC4\x85\xE2\x82\xAC", "\xB1&#8364;"},
        {PageCharset::Windows1250, "\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\xE2\x82\xAC", "\xBF\xF3\xB3\xE6\x80"},
        {PageCharset::Iso8859_7, "\xCE\xA9\xE2\x82\xAC\xD0\x96", "\xD9\xA4&#1046;"},
        {PageCharset::Windows1254, "\xC4\x9E\xE2\x9C\x93", "\xD0&#10003;"},
        {PageCharset::Windows1258, "Vi\xE1\xBB\x87t", "Vi\xEA\xF2t"},
        // A byte that is no UTF-8 is its Windows-1252 character ("\xFF" is "ÿ", which KOI8-R lacks).
        {PageCharset::Koi8R, "\xD0\x96\xFF", "\xF6&#255;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        const PageEncoding encoding{c.charset, false};
        EXPECT_EQ(Utf8ToPageBytes(c.utf8, encoding), c.bytes);
        // What was written reads back as the same characters and writes again as the same bytes.
        EXPECT_EQ(Utf8ToPageBytes(PageBytesToUtf8(c.bytes, encoding), encoding), c.bytes);
    }
}

// Every byte a single-byte charset defines is one character that goes back as that byte; the bytes
// it leaves undefined (as many as its chart leaves) make a page unreadable in it.
TEST(FidelityCharset, EveryDefinedByteIsOneCharacterThatWritesBackAsItself)
{
    const struct
    {
        PageCharset charset;
        int undefined; // bytes 0x80-0xFF the charset leaves undefined
    } cases[] = {
        {PageCharset::Iso8859_2, 0},    {PageCharset::Iso8859_3, 7},    {PageCharset::Iso8859_4, 0},
        {PageCharset::Iso8859_5, 0},    {PageCharset::Iso8859_6, 45},   {PageCharset::Iso8859_7, 3},
        {PageCharset::Iso8859_8, 36},   {PageCharset::Iso8859_10, 0},   {PageCharset::Iso8859_13, 0},
        {PageCharset::Iso8859_14, 0},   {PageCharset::Iso8859_15, 0},   {PageCharset::Iso8859_16, 0},
        {PageCharset::Windows874, 31},  {PageCharset::Windows1250, 5},  {PageCharset::Windows1251, 1},
        {PageCharset::Windows1253, 17}, {PageCharset::Windows1254, 7},  {PageCharset::Windows1255, 23},
        {PageCharset::Windows1256, 0},  {PageCharset::Windows1257, 12}, {PageCharset::Windows1258, 9},
        {PageCharset::Koi8R, 0},        {PageCharset::Koi8U, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.charset));
        const PageEncoding encoding{c.charset, false};
        int undefined = 0;
        std::string defined;
        for (int b = 0x80; b <= 0xFF; ++b) {
            const std::string byte(1, static_cast<char>(b));
            if (!PageReadsInto(byte, c.charset)) {
                ++undefined;
                continue;
            }
            defined += byte;
            const std::string utf8 = PageBytesToUtf8(byte, encoding);
            char32_t code = 0;
            EXPECT_EQ(DecodeUtf8At(utf8, 0, code), utf8.size()) << b;
            EXPECT_GE(code, 0x80u) << b;
            EXPECT_EQ(Utf8ToPageBytes(utf8, encoding), byte) << b;
        }
        EXPECT_EQ(undefined, c.undefined);
        // All of them in a row, as a page holds them.
        EXPECT_TRUE(PageReadsInto(defined, c.charset));
        EXPECT_EQ(Utf8ToPageBytes(PageBytesToUtf8(defined, encoding), encoding), defined);
    }
}
