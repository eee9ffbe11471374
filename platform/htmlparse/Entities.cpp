#include "platform/htmlparse/Entities.h"

#include <cctype>
#include <cstring>

namespace {

struct NamedEntity
{
    const char* name;
    unsigned char byte;
};

// HTML's Latin-1 entities and the further ones Windows-1252 has a character for.
const NamedEntity kNamed[] = {
    {"quot", 0x22},   {"amp", 0x26},    {"apos", 0x27},   {"lt", 0x3C},     {"gt", 0x3E},     {"euro", 0x80},
    {"sbquo", 0x82},  {"fnof", 0x83},   {"bdquo", 0x84},  {"hellip", 0x85}, {"dagger", 0x86}, {"Dagger", 0x87},
    {"circ", 0x88},   {"permil", 0x89}, {"Scaron", 0x8A}, {"lsaquo", 0x8B}, {"OElig", 0x8C},  {"Zcaron", 0x8E},
    {"lsquo", 0x91},  {"rsquo", 0x92},  {"ldquo", 0x93},  {"rdquo", 0x94},  {"bull", 0x95},   {"ndash", 0x96},
    {"mdash", 0x97},  {"tilde", 0x98},  {"trade", 0x99},  {"scaron", 0x9A}, {"rsaquo", 0x9B}, {"oelig", 0x9C},
    {"zcaron", 0x9E}, {"Yuml", 0x9F},   {"nbsp", 0x20},   {"iexcl", 0xA1},  {"cent", 0xA2},   {"pound", 0xA3},
    {"curren", 0xA4}, {"yen", 0xA5},    {"brvbar", 0xA6}, {"sect", 0xA7},   {"uml", 0xA8},    {"copy", 0xA9},
    {"ordf", 0xAA},   {"laquo", 0xAB},  {"not", 0xAC},    {"shy", 0xAD},    {"reg", 0xAE},    {"macr", 0xAF},
    {"deg", 0xB0},    {"plusmn", 0xB1}, {"sup2", 0xB2},   {"sup3", 0xB3},   {"acute", 0xB4},  {"micro", 0xB5},
    {"para", 0xB6},   {"middot", 0xB7}, {"cedil", 0xB8},  {"sup1", 0xB9},   {"ordm", 0xBA},   {"raquo", 0xBB},
    {"frac14", 0xBC}, {"frac12", 0xBD}, {"frac34", 0xBE}, {"iquest", 0xBF}, {"Agrave", 0xC0}, {"Aacute", 0xC1},
    {"Acirc", 0xC2},  {"Atilde", 0xC3}, {"Auml", 0xC4},   {"Aring", 0xC5},  {"AElig", 0xC6},  {"Ccedil", 0xC7},
    {"Egrave", 0xC8}, {"Eacute", 0xC9}, {"Ecirc", 0xCA},  {"Euml", 0xCB},   {"Igrave", 0xCC}, {"Iacute", 0xCD},
    {"Icirc", 0xCE},  {"Iuml", 0xCF},   {"ETH", 0xD0},    {"Ntilde", 0xD1}, {"Ograve", 0xD2}, {"Oacute", 0xD3},
    {"Ocirc", 0xD4},  {"Otilde", 0xD5}, {"Ouml", 0xD6},   {"times", 0xD7},  {"Oslash", 0xD8}, {"Ugrave", 0xD9},
    {"Uacute", 0xDA}, {"Ucirc", 0xDB},  {"Uuml", 0xDC},   {"Yacute", 0xDD}, {"THORN", 0xDE},  {"szlig", 0xDF},
    {"agrave", 0xE0}, {"aacute", 0xE1}, {"acirc", 0xE2},  {"atilde", 0xE3}, {"auml", 0xE4},   {"aring", 0xE5},
    {"aelig", 0xE6},  {"ccedil", 0xE7}, {"egrave", 0xE8}, {"eacute", 0xE9}, {"ecirc", 0xEA},  {"euml", 0xEB},
    {"igrave", 0xEC}, {"iacute", 0xED}, {"icirc", 0xEE},  {"iuml", 0xEF},   {"eth", 0xF0},    {"ntilde", 0xF1},
    {"ograve", 0xF2}, {"oacute", 0xF3}, {"ocirc", 0xF4},  {"otilde", 0xF5}, {"ouml", 0xF6},   {"divide", 0xF7},
    {"oslash", 0xF8}, {"ugrave", 0xF9}, {"uacute", 0xFA}, {"ucirc", 0xFB},  {"uuml", 0xFC},   {"yacute", 0xFD},
    {"thorn", 0xFE},  {"yuml", 0xFF},
};

// Unicode code points of the bytes 0x80-0x9F in Windows-1252 (0 where the byte is undefined).
const unsigned short kHigh1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The Windows-1252 byte of a code point, or -1.
int ByteOfCodePoint(long code)
{
    if (code <= 0) return -1;
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
    // Numeric references 128-159 name the Windows-1252 characters, as browsers read them.
    if (code >= 0x80 && code <= 0x9F) return kHigh1252[code - 0x80] ? static_cast<int>(code) : -1;
    for (int i = 0; i < 32; ++i)
        if (kHigh1252[i] == code) return 0x80 + i;
    return -1;
}

} // namespace

DecodedEntity DecodeEntityAt(std::string_view text, size_t pos)
{
    DecodedEntity none;
    if (pos >= text.size() || text[pos] != '&') return none;
    size_t i = pos + 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex) ++i;
        size_t digitsStart = i;
        long code = 0;
        while (i < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[i]))
                                       : std::isdigit(static_cast<unsigned char>(text[i])))) {
            if (code < 0x110000) {
                char c = text[i];
                int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
                code = code * (hex ? 16 : 10) + digit;
            }
            ++i;
        }
        if (i == digitsStart) return none;
        if (i < text.size() && text[i] == ';') ++i;
        DecodedEntity result;
        if (code == 0xA0) {
            result.length = i - pos;
            result.byte = ' ';
            result.nbsp = true;
            return result;
        }
        int byte = ByteOfCodePoint(code);
        if (byte < 0) return none;
        result.length = i - pos;
        result.byte = static_cast<unsigned char>(byte);
        return result;
    }
    size_t nameStart = i;
    while (i < text.size() && i - nameStart < 8 && std::isalnum(static_cast<unsigned char>(text[i])))
        ++i;
    if (i >= text.size() || text[i] != ';' || i == nameStart) return none;
    std::string_view name = text.substr(nameStart, i - nameStart);
    for (const NamedEntity& entity : kNamed) {
        if (name == entity.name) {
            DecodedEntity result;
            result.length = i + 1 - pos;
            result.byte = entity.byte;
            result.nbsp = std::strcmp(entity.name, "nbsp") == 0;
            return result;
        }
    }
    return none;
}
