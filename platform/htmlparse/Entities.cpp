/*
 * Turns character references in page text into characters, for a Windows-1252 or a UTF-8 reader.
 * DecodeEntityAt tries the numeric form first, then a name closed by ";", then the longest old
 * name without one. Whichever matches goes through Take, which settles whether the chosen decoding
 * can hold the character and fills the result. A result of length 0 leaves the "&" as ordinary
 * text; otherwise the length is the input to step over and AppendDecodedEntity writes the
 * character. No state is kept between calls.
 */
#include "platform/htmlparse/Entities.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/core/CodePage.h"

namespace {

struct NamedEntity
{
    // Without "&" and ";", and compared with case, since "Agrave" (192) and "agrave" (224) are
    // different characters.
    const char* name;
    // Never 0 in a row, because LegacyEntity answers 0 for a name it does not find.
    char32_t codePoint;
};

// The named entities of HTML 4 (and "apos").
const NamedEntity kNamed[] = {
    {"quot", 34},      {"amp", 38},      {"apos", 39},      {"lt", 60},       {"gt", 62},       {"nbsp", 160},
    {"iexcl", 161},    {"cent", 162},    {"pound", 163},    {"curren", 164},  {"yen", 165},     {"brvbar", 166},
    {"sect", 167},     {"uml", 168},     {"copy", 169},     {"ordf", 170},    {"laquo", 171},   {"not", 172},
    {"shy", 173},      {"reg", 174},     {"macr", 175},     {"deg", 176},     {"plusmn", 177},  {"sup2", 178},
    {"sup3", 179},     {"acute", 180},   {"micro", 181},    {"para", 182},    {"middot", 183},  {"cedil", 184},
    {"sup1", 185},     {"ordm", 186},    {"raquo", 187},    {"frac14", 188},  {"frac12", 189},  {"frac34", 190},
    {"iquest", 191},   {"Agrave", 192},  {"Aacute", 193},   {"Acirc", 194},   {"Atilde", 195},  {"Auml", 196},
    {"Aring", 197},    {"AElig", 198},   {"Ccedil", 199},   {"Egrave", 200},  {"Eacute", 201},  {"Ecirc", 202},
    {"Euml", 203},     {"Igrave", 204},  {"Iacute", 205},   {"Icirc", 206},   {"Iuml", 207},    {"ETH", 208},
    {"Ntilde", 209},   {"Ograve", 210},  {"Oacute", 211},   {"Ocirc", 212},   {"Otilde", 213},  {"Ouml", 214},
    {"times", 215},    {"Oslash", 216},  {"Ugrave", 217},   {"Uacute", 218},  {"Ucirc", 219},   {"Uuml", 220},
    {"Yacute", 221},   {"THORN", 222},   {"szlig", 223},    {"agrave", 224},  {"aacute", 225},  {"acirc", 226},
    {"atilde", 227},   {"auml", 228},    {"aring", 229},    {"aelig", 230},   {"ccedil", 231},  {"egrave", 232},
    {"eacute", 233},   {"ecirc", 234},   {"euml", 235},     {"igrave", 236},  {"iacute", 237},  {"icirc", 238},
    {"iuml", 239},     {"eth", 240},     {"ntilde", 241},   {"ograve", 242},  {"oacute", 243},  {"ocirc", 244},
    {"otilde", 245},   {"ouml", 246},    {"divide", 247},   {"oslash", 248},  {"ugrave", 249},  {"uacute", 250},
    {"ucirc", 251},    {"uuml", 252},    {"yacute", 253},   {"thorn", 254},   {"yuml", 255},    {"OElig", 338},
    {"oelig", 339},    {"Scaron", 352},  {"scaron", 353},   {"Yuml", 376},    {"fnof", 402},    {"circ", 710},
    {"tilde", 732},    {"Alpha", 913},   {"Beta", 914},     {"Gamma", 915},   {"Delta", 916},   {"Epsilon", 917},
    {"Zeta", 918},     {"Eta", 919},     {"Theta", 920},    {"Iota", 921},    {"Kappa", 922},   {"Lambda", 923},
    {"Mu", 924},       {"Nu", 925},      {"Xi", 926},       {"Omicron", 927}, {"Pi", 928},      {"Rho", 929},
    {"Sigma", 931},    {"Tau", 932},     {"Upsilon", 933},  {"Phi", 934},     {"Chi", 935},     {"Psi", 936},
    {"Omega", 937},    {"alpha", 945},   {"beta", 946},     {"gamma", 947},   {"delta", 948},   {"epsilon", 949},
    {"zeta", 950},     {"eta", 951},     {"theta", 952},    {"iota", 953},    {"kappa", 954},   {"lambda", 955},
    {"mu", 956},       {"nu", 957},      {"xi", 958},       {"omicron", 959}, {"pi", 960},      {"rho", 961},
    {"sigmaf", 962},   {"sigma", 963},   {"tau", 964},      {"upsilon", 965}, {"phi", 966},     {"chi", 967},
    {"psi", 968},      {"omega", 969},   {"thetasym", 977}, {"upsih", 978},   {"piv", 982},     {"ensp", 8194},
    {"emsp", 8195},    {"thinsp", 8201}, {"zwnj", 8204},    {"zwj", 8205},    {"lrm", 8206},    {"rlm", 8207},
    {"ndash", 8211},   {"mdash", 8212},  {"lsquo", 8216},   {"rsquo", 8217},  {"sbquo", 8218},  {"ldquo", 8220},
    {"rdquo", 8221},   {"bdquo", 8222},  {"dagger", 8224},  {"Dagger", 8225}, {"bull", 8226},   {"hellip", 8230},
    {"permil", 8240},  {"prime", 8242},  {"Prime", 8243},   {"lsaquo", 8249}, {"rsaquo", 8250}, {"oline", 8254},
    {"frasl", 8260},   {"euro", 8364},   {"image", 8465},   {"weierp", 8472}, {"real", 8476},   {"trade", 8482},
    {"alefsym", 8501}, {"larr", 8592},   {"uarr", 8593},    {"rarr", 8594},   {"darr", 8595},   {"harr", 8596},
    {"crarr", 8629},   {"lArr", 8656},   {"uArr", 8657},    {"rArr", 8658},   {"dArr", 8659},   {"hArr", 8660},
    {"forall", 8704},  {"part", 8706},   {"exist", 8707},   {"empty", 8709},  {"nabla", 8711},  {"isin", 8712},
    {"notin", 8713},   {"ni", 8715},     {"prod", 8719},    {"sum", 8721},    {"minus", 8722},  {"lowast", 8727},
    {"radic", 8730},   {"prop", 8733},   {"infin", 8734},   {"ang", 8736},    {"and", 8743},    {"or", 8744},
    {"cap", 8745},     {"cup", 8746},    {"int", 8747},     {"there4", 8756}, {"sim", 8764},    {"cong", 8773},
    {"asymp", 8776},   {"ne", 8800},     {"equiv", 8801},   {"le", 8804},     {"ge", 8805},     {"sub", 8834},
    {"sup", 8835},     {"nsub", 8836},   {"sube", 8838},    {"supe", 8839},   {"oplus", 8853},  {"otimes", 8855},
    {"perp", 8869},    {"sdot", 8901},   {"lceil", 8968},   {"rceil", 8969},  {"lfloor", 8970}, {"rfloor", 8971},
    {"lang", 9001},    {"rang", 9002},   {"loz", 9674},     {"spades", 9824}, {"clubs", 9827},  {"hearts", 9829},
    {"diams", 9830},
};

// The names a browser reads without their ";": those of Latin-1's characters and of the four
// characters of the markup, and a few in capitals.
char32_t LegacyEntity(std::string_view name)
{
    static const NamedEntity kCapitals[] = {{"AMP", 38},  {"LT", 60},    {"GT", 62},
                                            {"QUOT", 34}, {"COPY", 169}, {"REG", 174}};
    for (const NamedEntity& entity : kCapitals)
        if (name == entity.name) return entity.codePoint;
    for (const NamedEntity& entity : kNamed) {
        // Picks the names by their code point, so "apos" (39) and "alpha" (945) are left out and
        // need their ";".
        const bool legacy = (entity.codePoint >= 160 && entity.codePoint <= 255) || entity.codePoint == 34 ||
                            entity.codePoint == 38 || entity.codePoint == 60 || entity.codePoint == 62;
        if (legacy && name == entity.name) return entity.codePoint;
    }
    return 0;
}

// The character a numeric reference names, as browsers read it: 128-159 name the Windows-1252
// characters; 0 when it names none.
char32_t CharacterOfReference(long code)
{
    // The upper bound also catches references whose digits ran past the Unicode range, as
    // DecodeEntityAt stops adding digits there but keeps the oversized value.
    if (code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    if (code >= 0x80 && code <= 0x9F) return CodePoint1252(static_cast<unsigned char>(code));
    return static_cast<char32_t>(code);
}

// Fills the result for a character: false when the decoding has none for it.
bool Take(DecodedEntity& result, char32_t codePoint, size_t length, EntityDecoding decoding)
{
    // CharacterOfReference signals a rejected number with 0, which ends here as a failed decode.
    if (codePoint == 0) return false;
    result.codePoint = codePoint;
    result.nbsp = codePoint == 0xA0;
    if (result.nbsp) {
        // Windows-1252 readers get a plain blank rather than byte 0xA0, so only the nbsp flag
        // tells it from a typed blank.
        result.byte = ' ';
    } else if (!ByteOf1252(codePoint, result.byte)) {
        // "&alpha;" (945) has no 1252 byte: as UTF-8 it is accepted with byte 0 and its code
        // point, as Windows-1252 it is refused.
        if (decoding != EntityDecoding::Utf8) return false;
        result.byte = 0;
    } else if (decoding != EntityDecoding::Utf8 && codePoint >= 0x80 && codePoint <= 0x9F) {
        // The C1 points 1252 leaves undefined are no characters of a 1252 text.
        return false;
    }
    // Set last, on success only. A refused result may already hold a code point, so callers return
    // their untouched `none` instead of it.
    result.length = length;
    return true;
}

} // namespace

// Needs an entity that was found, and the decoding it was read with: a UTF-8 result with no 1252
// byte carries byte 0, which would put a NUL into a Windows-1252 text. A no-break space comes out
// as a blank in Windows-1252 but as its own two bytes in UTF-8.
void AppendDecodedEntity(std::string& out, const DecodedEntity& entity, EntityDecoding decoding)
{
    if (decoding == EntityDecoding::Utf8)
        AppendUtf8(out, entity.codePoint);
    else
        out += static_cast<char>(entity.byte);
}

// Works on the bytes from `pos` without changing the text. Each failure returns the empty result,
// whose length of 0 tells the caller to keep the "&" as written.
DecodedEntity DecodeEntityAt(std::string_view text, size_t pos, EntityDecoding decoding, bool inAttribute)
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
            // Stops the value from growing once it is past 0x10FFFF, so a long run of digits
            // cannot overflow `code`. The loop still steps over the remaining digits, so the whole
            // run counts as one reference.
            if (code < 0x110000) {
                char c = text[i];
                int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
                code = code * (hex ? 16 : 10) + digit;
            }
            ++i;
        }
        // "&#;" and "&#x;" have no digits and stay text.
        if (i == digitsStart) return none;
        if (i < text.size() && text[i] == ';') ++i;
        DecodedEntity result;
        // The length runs from the "&" to the position after the optional ";": "&#65;" gives 5 and
        // "&#65 " gives 4.
        if (!Take(result, CharacterOfReference(code), i - pos, decoding)) return none;
        return result;
    }
    size_t nameStart = i;
    // Eight is the length of the longest name in the table, "thetasym". A longer run stops at a
    // letter or digit instead of ";", so it can only match as an old name below.
    while (i < text.size() && i - nameStart < 8 && std::isalnum(static_cast<unsigned char>(text[i])))
        ++i;
    if (i == nameStart) return none;
    if (i < text.size() && text[i] == ';') {
        std::string_view name = text.substr(nameStart, i - nameStart);
        for (const NamedEntity& entity : kNamed) {
            if (name == entity.name) {
                DecodedEntity result;
                // A full name that the decoding cannot hold ends the search. Otherwise "&notin;"
                // read as Windows-1252 would fall through to "&not" and come out as a not sign
                // followed by "in;".
                if (!Take(result, entity.codePoint, i + 1 - pos, decoding)) return none;
                return result;
            }
        }
    }
    // Browsers also read the entities of HTML 3.2 without their ";" ("&copy 2024", "&sup1."),
    // the longest such name that starts here; in an attribute value only where no letter, digit
    // or "=" follows (a query string's "&copy=2" stays as written).
    for (size_t length = std::min<size_t>(6, i - nameStart); length >= 2; --length) {
        const std::string_view name = text.substr(nameStart, length);
        const char32_t codePoint = LegacyEntity(name);
        if (codePoint == 0) continue;
        const size_t end = nameStart + length;
        // Only the longest match is tested; when it is refused, no shorter name is tried. A value
        // that ends right after the name still decodes.
        if (inAttribute && end < text.size() &&
            (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '='))
            return none;
        DecodedEntity result;
        if (!Take(result, codePoint, end - pos, decoding)) return none;
        return result;
    }
    return none;
}
