#include "platform/core/CodePage.h"

#include <iconv.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>

#include "platform/core/CharsetNames.h"

namespace {

// Where the run of ASCII bytes that starts at `pos` ends: pages are mostly ASCII, and their
// bytes are tested many at a time.
size_t asciiRunEnd(std::string_view s, size_t pos)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    while (pos + 32 <= s.size()) {
        std::uint64_t words[4];
        std::memcpy(words, s.data() + pos, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) & kHighBits) break;
        pos += 32;
    }
    while (pos + 8 <= s.size()) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + pos, sizeof word);
        if (word & kHighBits) break;
        pos += 8;
    }
    while (pos < s.size() && static_cast<unsigned char>(s[pos]) < 0x80)
        ++pos;
    return pos;
}

constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Decodes one UTF-8 sequence at pos; returns its length, 0 when the bytes there are not valid UTF-8.
size_t decodeUtf8(std::string_view s, size_t pos, char32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(s[pos]);
    size_t len;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (pos + len > s.size()) return 0;
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

} // namespace

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t CodePoint1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
    return byte;
}

bool ByteOf1252(char32_t cp, unsigned char& byte)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        byte = static_cast<unsigned char>(cp);
        return true;
    }
    for (size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == cp) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

std::string Utf8From1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    size_t pos = 0;
    while (pos < bytes.size()) {
        // ASCII stretches are the same bytes in UTF-8: they are copied whole.
        const size_t run = asciiRunEnd(bytes, pos);
        out.append(bytes, pos, run - pos);
        for (pos = run; pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) >= 0x80; ++pos)
            AppendUtf8(out, CodePoint1252(static_cast<unsigned char>(bytes[pos])));
    }
    return out;
}

std::string Utf8To1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        const size_t len = decodeUtf8(utf8, pos, cp);
        if (len == 0) {
            out += utf8[pos++];
            continue;
        }
        unsigned char b;
        out += ByteOf1252(cp, b) ? static_cast<char>(b) : '?';
        pos += len;
    }
    return out;
}

bool WordListHolds(std::string_view list, std::string_view word)
{
    for (size_t at = 0; at < list.size();) {
        size_t end = list.find(' ', at);
        if (end == std::string_view::npos) end = list.size();
        if (list.substr(at, end - at) == word) return true;
        at = end + 1;
    }
    return false;
}

bool IsAsciiText(std::string_view text)
{
    return asciiRunEnd(text, 0) == text.size();
}

size_t DecodeUtf8At(std::string_view text, size_t pos, char32_t& codePoint)
{
    if (pos >= text.size()) return 0;
    return decodeUtf8(text, pos, codePoint);
}

size_t DecodeUtf8Or1252At(std::string_view text, size_t pos, char32_t& codePoint)
{
    if (const size_t length = DecodeUtf8At(text, pos, codePoint)) return length;
    codePoint = CodePoint1252(static_cast<unsigned char>(text[pos]));
    return 1;
}

namespace {

// How many bytes a character of a charset that iconv converts takes.
enum class Width { Several, One };

// One row per charset a page may name: the converter's name (none for the charsets converted
// here) and the names pages give it, lower case and separated by blanks (as browsers read them:
// "gb2312" pages are read as GBK, a part of GB18030, "euc-kr" ones with the Windows additions,
// "iso-8859-9" ones as Windows-1254 and "iso-8859-11" ones as Windows-874, the Windows charsets
// that hold those). A name no row has means Windows-1252.
struct CharsetRow
{
    PageCharset charset;
    const char* iconvName;
    Width width;
    const char* labels;
};

constexpr CharsetRow kCharsets[] = {
    {PageCharset::Utf8, nullptr, Width::Several, "utf-8 utf8 unicode-1-1-utf-8"},
    {PageCharset::ShiftJis, "CP932", Width::Several,
     "shift_jis shift-jis sjis x-sjis ms_kanji ms932 windows-31j csshiftjis"},
    {PageCharset::EucJp, "EUC-JP", Width::Several, "euc-jp x-euc-jp cseucpkdfmtjapanese"},
    {PageCharset::Iso2022Jp, "ISO-2022-JP", Width::Several, "iso-2022-jp csiso2022jp"},
    {PageCharset::Gb18030, "GB18030", Width::Several,
     "gb2312 gb_2312 gb_2312-80 csgb2312 csiso58gb231280 iso-ir-58 chinese gbk x-gbk gb18030"},
    {PageCharset::Big5, "BIG5-HKSCS", Width::Several, "big5 big5-hkscs cn-big5 csbig5 x-x-big5"},
    {PageCharset::EucKr, "CP949", Width::Several,
     "euc-kr cseuckr csksc56011987 iso-ir-149 korean ks_c_5601-1987 ks_c_5601-1989 ksc5601 ksc_5601 windows-949"},
    {PageCharset::Iso8859_2, "ISO-8859-2", Width::One,
     "iso-8859-2 csisolatin2 iso-ir-101 iso8859-2 iso88592 iso_8859-2 iso_8859-2:1987 l2 latin2"},
    {PageCharset::Iso8859_3, "ISO-8859-3", Width::One,
     "iso-8859-3 csisolatin3 iso-ir-109 iso8859-3 iso88593 iso_8859-3 iso_8859-3:1988 l3 latin3"},
    {PageCharset::Iso8859_4, "ISO-8859-4", Width::One,
     "iso-8859-4 csisolatin4 iso-ir-110 iso8859-4 iso88594 iso_8859-4 iso_8859-4:1988 l4 latin4"},
    {PageCharset::Iso8859_5, "ISO-8859-5", Width::One,
     "iso-8859-5 csisolatincyrillic cyrillic iso-ir-144 iso8859-5 iso88595 iso_8859-5 iso_8859-5:1988"},
    {PageCharset::Iso8859_6, "ISO-8859-6", Width::One,
     "iso-8859-6 arabic asmo-708 csiso88596e csiso88596i csisolatinarabic ecma-114 iso-8859-6-e iso-8859-6-i "
     "iso-ir-127 iso8859-6 iso88596 iso_8859-6 iso_8859-6:1987"},
    {PageCharset::Iso8859_7, "ISO-8859-7", Width::One,
     "iso-8859-7 csisolatingreek ecma-118 elot_928 greek greek8 iso-ir-126 iso8859-7 iso88597 iso_8859-7 "
     "iso_8859-7:1987 sun_eu_greek"},
    {PageCharset::Iso8859_8, "ISO-8859-8", Width::One,
     "iso-8859-8 csiso88598e csisolatinhebrew hebrew iso-8859-8-e iso-ir-138 iso8859-8 iso88598 iso_8859-8 "
     "iso_8859-8:1988 visual iso-8859-8-i csiso88598i logical"},
    {PageCharset::Iso8859_10, "ISO-8859-10", Width::One,
     "iso-8859-10 csisolatin6 iso-ir-157 iso8859-10 iso885910 l6 latin6"},
    {PageCharset::Iso8859_13, "ISO-8859-13", Width::One, "iso-8859-13 iso8859-13 iso885913"},
    {PageCharset::Iso8859_14, "ISO-8859-14", Width::One, "iso-8859-14 iso8859-14 iso885914"},
    {PageCharset::Iso8859_15, "ISO-8859-15", Width::One, "iso-8859-15 csisolatin9 iso8859-15 iso885915 iso_8859-15 l9"},
    {PageCharset::Iso8859_16, "ISO-8859-16", Width::One, "iso-8859-16"},
    {PageCharset::Windows874, "CP874", Width::One, "windows-874 dos-874 iso-8859-11 iso8859-11 iso885911 tis-620"},
    {PageCharset::Windows1250, "CP1250", Width::One, "windows-1250 cp1250 x-cp1250"},
    {PageCharset::Windows1251, "CP1251", Width::One, "windows-1251 cp1251 x-cp1251"},
    {PageCharset::Windows1253, "CP1253", Width::One, "windows-1253 cp1253 x-cp1253"},
    {PageCharset::Windows1254, "CP1254", Width::One,
     "windows-1254 cp1254 x-cp1254 csisolatin5 iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso_8859-9 "
     "iso_8859-9:1989 l5 latin5"},
    {PageCharset::Windows1255, "CP1255", Width::One, "windows-1255 cp1255 x-cp1255"},
    {PageCharset::Windows1256, "CP1256", Width::One, "windows-1256 cp1256 x-cp1256"},
    {PageCharset::Windows1257, "CP1257", Width::One, "windows-1257 cp1257 x-cp1257"},
    {PageCharset::Windows1258, "CP1258", Width::One, "windows-1258 cp1258 x-cp1258"},
    {PageCharset::Koi8R, "KOI8-R", Width::One, "koi8-r cskoi8r koi koi8 koi8_r"},
    {PageCharset::Koi8U, "KOI8-U", Width::One, "koi8-u koi8-ru"},
};

const CharsetRow* rowOf(PageCharset charset)
{
    for (const CharsetRow& row : kCharsets)
        if (row.charset == charset) return &row;
    return nullptr;
}

PageCharset charsetOfLabel(std::string_view label)
{
    const std::string name = AsciiLowered(label);
    for (const CharsetRow& row : kCharsets)
        if (WordListHolds(row.labels, name)) return row.charset;
    return PageCharset::Windows1252;
}

// The charset's name for iconv, for the charsets iconv converts.
const char* iconvName(PageCharset charset)
{
    const CharsetRow* row = rowOf(charset);
    return row ? row->iconvName : nullptr;
}

// One iconv conversion, closed when it goes out of scope.
class Converter
{
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts from `pos` on, appending to `out`, until the end or the first input it cannot
    // convert; returns where it stopped.
    size_t run(std::string_view in, size_t pos, std::string& out)
    {
        char buffer[4096];
        char* src = const_cast<char*>(in.data()) + pos;
        size_t left = in.size() - pos;
        while (left > 0) {
            char* dst = buffer;
            size_t room = sizeof buffer;
            const size_t result = iconv(m_cd, &src, &left, &dst, &room);
            out.append(buffer, static_cast<size_t>(dst - buffer));
            if (result == static_cast<size_t>(-1) && errno != E2BIG) break;
        }
        // What the converter holds back (Big5-HKSCS waits to see whether a combining mark follows
        // a letter) goes out before whatever the caller writes where the run stopped.
        char* dst = buffer;
        size_t room = sizeof buffer;
        if (iconv(m_cd, nullptr, nullptr, &dst, &room) != static_cast<size_t>(-1))
            out.append(buffer, static_cast<size_t>(dst - buffer));
        return in.size() - left;
    }

private:
    iconv_t m_cd;
};

// The characters of the bytes 0x80-0xFF of a single-byte charset (its ASCII bytes are ASCII),
// each byte as the charset's converter reads it alone; kUndefined for a byte the charset leaves
// undefined.
constexpr char32_t kUndefined = 0xFFFFFFFF;
using UpperHalf = std::array<char32_t, 128>;

const UpperHalf& upperHalfOf(const CharsetRow& row)
{
    static UpperHalf tables[std::size(kCharsets)];
    static std::once_flag built[std::size(kCharsets)];
    const auto index = static_cast<size_t>(&row - kCharsets);
    std::call_once(built[index], [&row, &table = tables[index]] {
        table.fill(kUndefined);
        Converter converter("UTF-8", row.iconvName);
        if (!converter.ok()) return;
        std::string utf8;
        for (size_t i = 0; i < table.size(); ++i) {
            const char byte = static_cast<char>(0x80 + i);
            utf8.clear();
            char32_t cp = 0;
            if (converter.run(std::string_view(&byte, 1), 0, utf8) == 1 && !utf8.empty() &&
                DecodeUtf8At(utf8, 0, cp) == utf8.size())
                table[i] = cp;
        }
    });
    return tables[index];
}

// A single-byte page's bytes as UTF-8, every byte its own character, as browsers read these
// charsets: iconv's Vietnamese and Hebrew converters would join a letter and the accent after it
// into one character, which goes back as other bytes than the page had.
bool singleByteToUtf8(std::string_view bytes, const UpperHalf& upper, std::string& out, bool strict)
{
    out.reserve(out.size() + bytes.size() + bytes.size() / 2);
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t run = asciiRunEnd(bytes, pos);
        out.append(bytes, pos, run - pos);
        for (pos = run; pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) >= 0x80; ++pos) {
            const auto byte = static_cast<unsigned char>(bytes[pos]);
            char32_t cp = upper[byte - 0x80];
            if (cp == kUndefined) {
                if (strict) return false;
                cp = CodePoint1252(byte);
            }
            AppendUtf8(out, cp);
        }
    }
    return true;
}

// The bytes of a page in a charset iconv converts, as UTF-8. A byte the charset cannot read is
// taken as its Windows-1252 character, unless `strict`, when the reading fails instead.
bool convertedToUtf8(std::string_view bytes, PageCharset charset, std::string& out, bool strict)
{
    const CharsetRow& row = *rowOf(charset);
    if (row.width == Width::One) return singleByteToUtf8(bytes, upperHalfOf(row), out, strict);
    Converter converter("UTF-8", row.iconvName);
    if (!converter.ok()) return false;
    out.reserve(out.size() + bytes.size() + bytes.size() / 2);
    size_t pos = 0;
    while ((pos = converter.run(bytes, pos, out)) < bytes.size()) {
        if (strict) return false;
        AppendUtf8(out, CodePoint1252(static_cast<unsigned char>(bytes[pos++])));
    }
    return true;
}

// UTF-8 text in a charset iconv converts, the single-byte ones too: there a letter the charset
// has no byte for but has as a letter and an accent (Vietnamese "ệ", Hebrew letters with
// points) goes out as those bytes rather than as a reference.
std::string utf8ToConverted(std::string_view utf8, PageCharset charset)
{
    std::string out;
    Converter converter(iconvName(charset), "UTF-8");
    if (!converter.ok()) return Utf8To1252(utf8);
    out.reserve(utf8.size());
    size_t pos = 0;
    std::string one;
    while ((pos = converter.run(utf8, pos, out)) < utf8.size()) {
        // A character the charset has no bytes for, or a byte that is no UTF-8 (its 1252
        // character, which the charset may hold).
        char32_t cp = 0;
        pos += DecodeUtf8Or1252At(utf8, pos, cp);
        one.clear();
        AppendUtf8(one, cp);
        std::string bytes;
        if (converter.run(one, 0, bytes) == one.size() && !bytes.empty())
            out += bytes;
        else
            out += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
    }
    return out;
}

size_t unitSize(PageCharset charset)
{
    switch (charset) {
    case PageCharset::Utf16LE:
    case PageCharset::Utf16BE: return 2;
    case PageCharset::Utf32LE:
    case PageCharset::Utf32BE: return 4;
    default: return 1;
    }
}

bool bigEndian(PageCharset charset)
{
    return charset == PageCharset::Utf16BE || charset == PageCharset::Utf32BE;
}

char32_t unitAt(std::string_view bytes, size_t pos, size_t size, bool big)
{
    char32_t unit = 0;
    for (size_t i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[pos + (big ? i : size - 1 - i)]);
        unit = (unit << 8) | b;
    }
    return unit;
}

void appendUnit(std::string& out, char32_t unit, size_t size, bool big)
{
    for (size_t i = 0; i < size; ++i) {
        const size_t shift = 8 * (big ? size - 1 - i : i);
        out += static_cast<char>((unit >> shift) & 0xFF);
    }
}

// A UTF-16 or UTF-32 page's bytes as UTF-8. The bytes of a code unit that is no part of a valid
// character (and odd bytes at the end) are taken as their Windows-1252 characters, unless
// `strict`, when the reading fails instead.
bool unicodeToUtf8(std::string_view bytes, PageCharset charset, std::string& out, bool strict)
{
    const size_t size = unitSize(charset);
    const bool big = bigEndian(charset);
    out.reserve(out.size() + bytes.size() / size + bytes.size() / 8);
    size_t pos = 0;
    auto takeAs1252 = [&](size_t count) {
        for (size_t i = 0; i < count && pos < bytes.size(); ++i)
            AppendUtf8(out, CodePoint1252(static_cast<unsigned char>(bytes[pos++])));
    };
    while (pos + size <= bytes.size()) {
        const char32_t unit = unitAt(bytes, pos, size, big);
        if (size == 4) {
            if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF)) {
                if (strict) return false;
                takeAs1252(size);
                continue;
            }
            AppendUtf8(out, unit);
            pos += size;
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF && pos + 2 * size <= bytes.size()) {
            const char32_t low = unitAt(bytes, pos + size, size, big);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                pos += 2 * size;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            if (strict) return false;
            takeAs1252(size);
            continue;
        }
        AppendUtf8(out, unit);
        pos += size;
    }
    if (pos < bytes.size()) {
        if (strict) return false;
        takeAs1252(bytes.size() - pos);
    }
    return true;
}

std::string utf8ToUnicode(std::string_view utf8, PageCharset charset)
{
    const size_t size = unitSize(charset);
    const bool big = bigEndian(charset);
    std::string out;
    out.reserve(utf8.size() * size);
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        pos += DecodeUtf8Or1252At(utf8, pos, cp);
        if (size == 2 && cp >= 0x10000) {
            appendUnit(out, 0xD800 + ((cp - 0x10000) >> 10), size, big);
            appendUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF), size, big);
        } else {
            appendUnit(out, cp, size, big);
        }
    }
    return out;
}

std::string_view byteOrderMarkOf(PageCharset charset)
{
    using namespace std::string_view_literals;
    switch (charset) {
    case PageCharset::Utf8: return "\xEF\xBB\xBF"sv;
    case PageCharset::Utf16LE: return "\xFF\xFE"sv;
    case PageCharset::Utf16BE: return "\xFE\xFF"sv;
    case PageCharset::Utf32LE: return "\xFF\xFE\x00\x00"sv;
    case PageCharset::Utf32BE: return "\x00\x00\xFE\xFF"sv;
    default: return {};
    }
}

bool isUnicodeCharset(PageCharset charset)
{
    return unitSize(charset) > 1;
}

} // namespace

// What is written back is the page's own bytes but for the characters a charset has two
// spellings of (code page 932 has the IBM characters in an NEC row as well), which come back in
// the spelling the charset writes: the same characters.
bool PageReadsInto(std::string_view bytes, PageCharset charset)
{
    if (charset == PageCharset::Windows1252) return true; // every byte is a character
    if (charset == PageCharset::Utf8) {
        char32_t cp = 0;
        for (size_t pos = 0, length = 0; pos < bytes.size(); pos += length)
            if ((length = DecodeUtf8At(bytes, pos, cp)) == 0) return false;
        return true;
    }
    std::string text;
    if (isUnicodeCharset(charset)) return unicodeToUtf8(bytes, charset, text, true);
    if (!convertedToUtf8(bytes, charset, text, true)) return false;
    std::string again;
    return convertedToUtf8(utf8ToConverted(text, charset), charset, again, true) && again == text;
}

namespace {

// The UTF-16 or UTF-32 form of a page without a byte order mark: its first characters are ASCII
// ones (a page starts with markup or white space), each in one code unit with zero bytes.
bool unmarkedUnicode(std::string_view bytes, PageCharset& charset)
{
    constexpr size_t kCharacters = 4;
    for (const PageCharset candidate :
         {PageCharset::Utf32LE, PageCharset::Utf32BE, PageCharset::Utf16LE, PageCharset::Utf16BE}) {
        const size_t size = unitSize(candidate);
        if (bytes.size() < kCharacters * size || bytes.size() % size != 0) continue;
        bool ascii = true;
        for (size_t i = 0; i < kCharacters && ascii; ++i) {
            const char32_t unit = unitAt(bytes, i * size, size, bigEndian(candidate));
            ascii = unit != 0 && unit < 0x80;
        }
        if (ascii) {
            charset = candidate;
            return true;
        }
    }
    return false;
}

// The charset named by "charset=" inside one META tag's text, or "".
std::string_view charsetInTag(std::string_view tag)
{
    const std::string lower = AsciiLowered(tag);
    const size_t at = lower.find("charset");
    if (at == std::string::npos) return {};
    size_t i = at + 7;
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\r' || tag[i] == '\n'))
        ++i;
    if (i >= tag.size() || tag[i] != '=') return {};
    ++i;
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '"' || tag[i] == '\''))
        ++i;
    const size_t start = i;
    while (i < tag.size() && tag[i] != '"' && tag[i] != '\'' && tag[i] != ';' && tag[i] != ' ' && tag[i] != '>' &&
           tag[i] != '/' && tag[i] != '\t' && tag[i] != '\r' && tag[i] != '\n')
        ++i;
    return tag.substr(start, i - start);
}

// The label of the first META tag before the body that names a charset, or "".
std::string_view declaredLabel(std::string_view bytes)
{
    // The declaration stands in the head: the search ends at the body.
    const std::string lower = AsciiLowered(bytes.substr(0, std::min<size_t>(bytes.size(), 65536)));
    size_t end = lower.find("<body");
    if (end == std::string::npos) end = lower.size();
    for (size_t at = lower.find("<meta"); at < end; at = lower.find("<meta", at + 5)) {
        const size_t close = lower.find('>', at);
        if (close == std::string::npos) break;
        const std::string_view label = charsetInTag(bytes.substr(at, close - at));
        if (!label.empty()) return label;
    }
    return {};
}

} // namespace

bool IsAsciiCompatible(PageCharset charset)
{
    return !isUnicodeCharset(charset) && charset != PageCharset::Iso2022Jp;
}

bool IsReadAsHtmlByBrowsers(const PageEncoding& encoding)
{
    switch (encoding.charset) {
    case PageCharset::Utf32LE:
    case PageCharset::Utf32BE: return false;
    case PageCharset::Utf16LE:
    case PageCharset::Utf16BE: return encoding.byteOrderMark;
    default: return true;
    }
}

std::string_view PageCharsetName(PageCharset charset)
{
    switch (charset) {
    case PageCharset::Windows1252: return "windows-1252";
    case PageCharset::Utf16LE: return "utf-16le";
    case PageCharset::Utf16BE: return "utf-16be";
    case PageCharset::Utf32LE: return "utf-32le";
    case PageCharset::Utf32BE: return "utf-32be";
    default: break;
    }
    const CharsetRow* row = rowOf(charset);
    if (!row) return "windows-1252";
    const std::string_view labels = row->labels;
    return labels.substr(0, labels.find(' '));
}

bool CodePointInCharset(char32_t codePoint, PageCharset charset, std::string& bytes)
{
    bytes.clear();
    std::string one;
    AppendUtf8(one, codePoint);
    if (isUnicodeCharset(charset) || charset == PageCharset::Utf8) {
        bytes = Utf8ToPageBytes(one, PageEncoding{charset, false});
        return true;
    }
    const char* name = charset == PageCharset::Windows1252 ? "CP1252" : iconvName(charset);
    {
        Converter exact(name, "UTF-8");
        if (exact.ok() && exact.run(one, 0, bytes) == one.size() && !bytes.empty()) return true;
    }
    bytes.clear();
    // The nearest characters are the C.UTF-8 locale's (the C locale knows none), taken on this
    // thread only.
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    const locale_t before = utf8 ? uselocale(utf8) : static_cast<locale_t>(nullptr);
    {
        Converter nearest((std::string(name) + "//TRANSLIT").c_str(), "UTF-8");
        if (!nearest.ok() || nearest.run(one, 0, bytes) != one.size() || bytes.empty()) bytes = "?";
    }
    if (utf8) {
        uselocale(before);
        freelocale(utf8);
    }
    return false;
}

PageCharset CharsetNamedInText(std::string_view text)
{
    const std::string_view label = declaredLabel(text);
    return label.empty() ? PageCharset::Windows1252 : charsetOfLabel(label);
}

bool PageEncodingFromMarks(std::string_view bytes, PageEncoding& encoding)
{
    encoding = PageEncoding();
    // The longer marks first: UTF-32LE's begins with UTF-16LE's.
    for (const PageCharset marked :
         {PageCharset::Utf8, PageCharset::Utf32LE, PageCharset::Utf32BE, PageCharset::Utf16LE, PageCharset::Utf16BE}) {
        const std::string_view mark = byteOrderMarkOf(marked);
        if (bytes.substr(0, mark.size()) != mark) continue;
        if (marked != PageCharset::Utf8 && !PageReadsInto(bytes.substr(mark.size()), marked)) continue;
        encoding.charset = marked;
        encoding.byteOrderMark = true;
        return true;
    }
    if (PageCharset unmarked; unmarkedUnicode(bytes, unmarked) && PageReadsInto(bytes, unmarked)) {
        encoding.charset = unmarked;
        return true;
    }
    if (const std::string_view label = declaredLabel(bytes); !label.empty()) {
        const PageCharset named = charsetOfLabel(label);
        // A page whose bytes its named charset cannot read is read as Windows-1252, which keeps
        // every byte.
        if (iconvName(named) == nullptr || PageReadsInto(bytes, named)) encoding.charset = named;
        return true;
    }
    return false;
}

std::string PageBytesToUtf8(std::string_view bytes, const PageEncoding& encoding)
{
    if (encoding.byteOrderMark) {
        const std::string_view mark = byteOrderMarkOf(encoding.charset);
        if (!mark.empty() && bytes.substr(0, mark.size()) == mark) bytes.remove_prefix(mark.size());
    }
    if (encoding.charset == PageCharset::Windows1252) return Utf8From1252(bytes);
    std::string out;
    if (isUnicodeCharset(encoding.charset)) {
        unicodeToUtf8(bytes, encoding.charset, out, false);
        return out;
    }
    if (encoding.charset != PageCharset::Utf8) {
        if (!convertedToUtf8(bytes, encoding.charset, out, false)) return Utf8From1252(bytes);
        return out;
    }
    out.reserve(bytes.size());
    size_t pos = 0;
    while (pos < bytes.size()) {
        // ASCII stretches are copied whole.
        const size_t run = asciiRunEnd(bytes, pos);
        out.append(bytes, pos, run - pos);
        pos = run;
        if (pos >= bytes.size()) break;
        char32_t cp = 0;
        const size_t len = decodeUtf8(bytes, pos, cp);
        if (len == 0) {
            AppendUtf8(out, CodePoint1252(static_cast<unsigned char>(bytes[pos++])));
            continue;
        }
        out.append(bytes, pos, len);
        pos += len;
    }
    return out;
}

std::string Utf8ToPageBytes(std::string_view utf8, const PageEncoding& encoding)
{
    if (isUnicodeCharset(encoding.charset)) {
        std::string out(encoding.byteOrderMark ? byteOrderMarkOf(encoding.charset) : std::string_view());
        out += utf8ToUnicode(utf8, encoding.charset);
        return out;
    }
    if (iconvName(encoding.charset)) return utf8ToConverted(utf8, encoding.charset);
    std::string out;
    out.reserve(utf8.size() + (encoding.byteOrderMark ? 3 : 0));
    if (encoding.byteOrderMark && encoding.charset == PageCharset::Utf8) out += "\xEF\xBB\xBF";
    size_t pos = 0;
    while (pos < utf8.size()) {
        const size_t run = asciiRunEnd(utf8, pos);
        out.append(utf8, pos, run - pos);
        pos = run;
        if (pos >= utf8.size()) break;
        char32_t cp = 0;
        pos += DecodeUtf8Or1252At(utf8, pos, cp);
        if (encoding.charset == PageCharset::Utf8) {
            AppendUtf8(out, cp);
            continue;
        }
        unsigned char byte = 0;
        if (ByteOf1252(cp, byte))
            out += static_cast<char>(byte);
        else
            out += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
    }
    return out;
}

std::string AsciiLowered(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = AsciiLower(c);
    return out;
}

bool AsciiEqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

std::string_view WithoutBlanksAround(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}
