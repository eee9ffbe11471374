#include "platform/core/CodePage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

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

void appendUtf8(std::string& out, char32_t cp)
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
            appendUtf8(out, CodePoint1252(static_cast<unsigned char>(bytes[pos])));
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

std::wstring WideFrom1252(std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    for (char c : bytes)
        out += static_cast<wchar_t>(CodePoint1252(static_cast<unsigned char>(c)));
    return out;
}

std::string WideTo1252(std::wstring_view wide)
{
    std::string out;
    out.reserve(wide.size());
    for (wchar_t w : wide) {
        unsigned char b;
        out += ByteOf1252(static_cast<char32_t>(w), b) ? static_cast<char>(b) : '?';
    }
    return out;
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

PageCharset charsetOfLabel(std::string_view label)
{
    const std::string name = AsciiLowered(label);
    if (name == "utf-8" || name == "utf8" || name == "unicode-1-1-utf-8") return PageCharset::Utf8;
    return PageCharset::Windows1252;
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

} // namespace

PageEncoding DeclaredPageEncoding(std::string_view bytes)
{
    PageEncoding encoding;
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        encoding.charset = PageCharset::Utf8;
        encoding.byteOrderMark = true;
        return encoding;
    }
    // The declaration stands in the head: the search ends at the body.
    const std::string lower = AsciiLowered(bytes.substr(0, std::min<size_t>(bytes.size(), 65536)));
    size_t end = lower.find("<body");
    if (end == std::string::npos) end = lower.size();
    for (size_t at = lower.find("<meta"); at < end; at = lower.find("<meta", at + 5)) {
        const size_t close = lower.find('>', at);
        if (close == std::string::npos) break;
        const std::string_view label = charsetInTag(std::string_view(bytes).substr(at, close - at));
        if (!label.empty()) {
            encoding.charset = charsetOfLabel(label);
            return encoding;
        }
    }
    return encoding;
}

std::string PageBytesToUtf8(std::string_view bytes, const PageEncoding& encoding)
{
    if (encoding.byteOrderMark && bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (encoding.charset == PageCharset::Windows1252) return Utf8From1252(bytes);
    std::string out;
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
            appendUtf8(out, CodePoint1252(static_cast<unsigned char>(bytes[pos++])));
            continue;
        }
        out.append(bytes, pos, len);
        pos += len;
    }
    return out;
}

std::string Utf8ToPageBytes(std::string_view utf8, const PageEncoding& encoding)
{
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
            appendUtf8(out, cp);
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
