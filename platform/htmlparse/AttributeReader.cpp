/*
 * Splits an HTML tag into its name and attributes and turns attribute values into the numbers,
 * colours and codes the parser works with. ReadTag fills a TagToken with each attribute's decoded
 * value beside its raw text. An AttributeReader then searches that token, and a lookup that takes
 * an attribute marks it as used. What stays unmarked comes back as written from AllUnused and
 * Extra, so these have to be called after the lookups.
 */
#include "platform/htmlparse/AttributeReader.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/htmlparse/Entities.h"
#include "platform/htmlparse/HtmlParser.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

char LowerAscii(char c)
{
    // Only ASCII letters change, so bytes above 127 stay as they are whatever the locale.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}

// Into an existing string, so that a token read again keeps its buffer.
void AssignLower(std::string& out, std::string_view s)
{
    out.assign(s);
    for (char& c : out)
        c = LowerAscii(c);
}

bool IsNameChar(char c)
{
    // The cast matters: a negative char passed to isalnum is undefined behaviour.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.';
}

} // namespace

namespace {
// DecodeEntities into a string that keeps its storage.
void AssignDecoded(std::string& out, std::string_view text, EntityDecoding decoding)
{
    // The output is emptied before the text is read, so `text` must not be a view into `out`.
    out.clear();
    if (text.find('&') == std::string_view::npos) {
        out.assign(text);
        return;
    }
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            DecodedEntity entity = DecodeEntityAt(text, i, decoding, true);
            // A length of 0 means no entity starts here; the ampersand is then copied like any
            // other character.
            if (entity.length) {
                AppendDecodedEntity(out, entity, decoding);
                i += entity.length;
                continue;
            }
        }
        out += text[i++];
    }
}
} // namespace

std::string DecodeEntities(std::string_view text, EntityDecoding decoding)
{
    std::string out;
    AssignDecoded(out, text, decoding);
    return out;
}

namespace {
// The token's attribute list ends after `count` entries; the ones past it wait in the spare list.
void KeepAttributes(TagToken& token, size_t count)
{
    while (token.attributes.size() > count) {
        token.spare.push_back(std::move(token.attributes.back()));
        token.attributes.pop_back();
    }
}

// The entry for the next attribute: one already in the list or a spare one (their strings keep
// their storage), else a new one.
TagAttribute& NextAttribute(TagToken& token, size_t count)
{
    // `count` is at most the list's size. When it is smaller, the entry there is left from an
    // earlier tag or was a nameless one, and is cleared and used again. The returned reference is
    // good only until the list grows.
    if (count == token.attributes.size()) {
        if (token.spare.empty()) return token.attributes.emplace_back();
        token.attributes.push_back(std::move(token.spare.back()));
        token.spare.pop_back();
    }
    TagAttribute& attribute = token.attributes[count];
    attribute.name.clear();
    attribute.value.clear();
    attribute.raw.clear();
    attribute.hasValue = false;
    attribute.used = false;
    return attribute;
}
} // namespace

// Reads the tag whose "<" stands at `pos`. For "<A href=x>" at 0 the name is "a", the one
// attribute has the value "x" and the raw text " href=x", rawText is "A href=x" and `end` is 10,
// just past the ">". If the text runs out before the tag closes, the result is false and `end` is
// not set, though the token already holds what was read.
bool ReadTag(std::string_view text, size_t pos, TagToken& token, size_t& end, EntityDecoding decoding)
{
    // The token's strings and attribute entries keep their storage from the tags read before.
    token.endTag = false;
    token.name.clear();
    token.rawText.clear();
    size_t count = 0;
    size_t i = pos + 1;
    if (i < text.size() && text[i] == '/') {
        token.endTag = true;
        ++i;
    }
    size_t textStart = i;
    size_t nameStart = i;
    while (i < text.size() && IsNameChar(text[i]))
        ++i;
    AssignLower(token.name, text.substr(nameStart, i - nameStart));
    // Attributes: names up to a blank, "=" or ">"; values quoted (to the matching quote, or to the
    // next ">" when the quote never closes) or unquoted (to a blank or ">").
    for (;;) {
        // A slash between attributes counts as a blank, so "<br/>" gets no attribute. Inside an
        // unquoted value it is kept.
        while (i < text.size() && (IsBlank(text[i]) || text[i] == '/'))
            ++i;
        if (i >= text.size()) {
            KeepAttributes(token, count);
            return false;
        }
        if (text[i] == '>') break;
        TagAttribute& attribute = NextAttribute(token, count);
        size_t rawStart = i;
        size_t attrNameStart = i;
        while (i < text.size() && !IsBlank(text[i]) && text[i] != '=' && text[i] != '>')
            ++i;
        // Without this step nothing would be consumed and the loop would never end.
        if (i == attrNameStart) ++i; // a lone "=": skip it
        AssignLower(attribute.name, text.substr(attrNameStart, i - attrNameStart));
        // If no "=" follows the blanks, reading goes back to here, so the raw text of a bare
        // "nowrap" ends with its name.
        size_t afterName = i;
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        if (i < text.size() && text[i] == '=' && i > attrNameStart) {
            ++i;
            while (i < text.size() && IsBlank(text[i]))
                ++i;
            if (i >= text.size()) {
                KeepAttributes(token, count);
                return false;
            }
            // Set even when ">" follows at once, as in "<a href=>": the value is present but
            // empty.
            attribute.hasValue = true;
            if (text[i] == '"' || text[i] == '\'') {
                char quote = text[i];
                // A closing quote wins over an earlier ">", so alt="a>b" has the value "a>b".
                size_t close = text.find(quote, i + 1);
                size_t gt = text.find('>', i + 1);
                if (close == std::string_view::npos) {
                    if (gt == std::string_view::npos) {
                        KeepAttributes(token, count);
                        return false;
                    }
                    AssignDecoded(attribute.value, text.substr(i + 1, gt - i - 1), decoding);
                    // Stops on the ">" itself, so that the outer loop ends the tag there.
                    i = gt;
                } else {
                    AssignDecoded(attribute.value, text.substr(i + 1, close - i - 1), decoding);
                    i = close + 1;
                }
            } else if (text[i] != '>') {
                size_t valueStart = i;
                while (i < text.size() && !IsBlank(text[i]) && text[i] != '>')
                    ++i;
                AssignDecoded(attribute.value, text.substr(valueStart, i - valueStart), decoding);
            }
        } else {
            i = afterName;
        }
        // The leading blank lets raw texts be joined one after the other, or put right behind a
        // tag name.
        attribute.raw += ' ';
        attribute.raw.append(text.substr(rawStart, i - rawStart));
        // A nameless entry (a lone "=") is not kept: the next attribute takes its place.
        if (!attribute.name.empty() && attribute.name != "=") ++count;
    }
    KeepAttributes(token, count);
    token.rawText.assign(text.substr(textStart, i - textStart));
    end = i + 1;
    return true;
}

// The name must be given in lower case, as ReadTag stores it. Of duplicates the first is found and
// marked; later ones stay unused and so turn up in AllUnused. Marking happens before the value is
// looked at, so methods that may turn a value down search the list themselves.
const TagAttribute* AttributeReader::Find(const char* name)
{
    const std::string_view wanted(name); // measured once, not once per attribute
    for (TagAttribute& attribute : m_token.attributes) {
        if (attribute.name == wanted) {
            attribute.used = true;
            return &attribute;
        }
    }
    return nullptr;
}

char* AttributeReader::Text(const char* name)
{
    const TagAttribute* attribute = Find(name);
    return attribute ? NewParserText(attribute->value.c_str()) : nullptr;
}

// Reads the leading number: " -12px" gives -12, while "abc" gives `absent`. The attribute counts
// as used in both cases.
int AttributeReader::Int(const char* name, int absent)
{
    const TagAttribute* attribute = Find(name);
    if (!attribute) return absent;
    const char* s = attribute->value.c_str();
    while (IsBlank(*s))
        ++s;
    if (!std::isdigit(static_cast<unsigned char>(*s)) &&
        !((*s == '-' || *s == '+') && std::isdigit(static_cast<unsigned char>(s[1]))))
        return absent;
    long value = std::strtol(s, nullptr, 10);
    // strtol stops at the limits of long on overflow, so huge numbers end up at this bound too.
    if (value > 1000000) value = 1000000;
    if (value < -1000000) value = -1000000;
    return static_cast<int>(value);
}

// Like Int, but a percentage is left unmarked: "50%" and "50 %" give `absent` and stay among the
// unused attributes, while "50" goes on to Int, which marks it.
int AttributeReader::Pixels(const char* name, int absent)
{
    for (TagAttribute& attribute : m_token.attributes) {
        if (attribute.name != name) continue;
        const std::string& value = attribute.value;
        // Finds the first character that cannot belong to a number; only a "%" there turns the
        // value down.
        size_t end = value.find_first_not_of(" \t\r\n\f+-0123456789.");
        if (end != std::string::npos && value[end] == '%') return absent; // not read: kept as written
        return Int(name, absent);
    }
    return absent;
}

// Marks the attribute only when the colour can be read, so an unknown colour word is still handed
// back by AllUnused.
COLORREF AttributeReader::Color(const char* name)
{
    for (TagAttribute& attribute : m_token.attributes) {
        if (attribute.name != name) continue;
        COLORREF color = ParseColor(attribute.value);
        if (color != static_cast<COLORREF>(-1)) attribute.used = true;
        return color;
    }
    return static_cast<COLORREF>(-1);
}

int AttributeReader::ValueCode(const char* name, bool vertical)
{
    const TagAttribute* attribute = Find(name);
    return attribute ? ValueCodeOf(attribute->value, vertical) : 0;
}

// Marks the attribute only when its code is one of `kept`. With HV_LEFT alone in the list, "right"
// gives 0 and stays unused. The first attribute of that name decides.
int AttributeReader::ValueCodeOneOf(const char* name, bool vertical, std::initializer_list<int> kept)
{
    for (TagAttribute& attribute : m_token.attributes) {
        if (attribute.name != name) continue;
        const int code = ValueCodeOf(attribute.value, vertical);
        for (int k : kept) {
            if (k == code) {
                attribute.used = true;
                return code;
            }
        }
        return 0;
    }
    return 0;
}

// "50%" gives 50 and HU_PERCENT, "120" and "120px" give 120 and HU_PIXELS. A value that does not
// begin with a digit, such as "*" or "-5", gives 0 and HU_NONE, so no lower bound is needed for
// the number.
void AttributeReader::Width(const char* name, int& value, int& unit)
{
    value = 0;
    unit = HU_NONE;
    const TagAttribute* attribute = Find(name);
    if (!attribute) return;
    const char* s = attribute->value.c_str();
    while (IsBlank(*s))
        ++s;
    if (!std::isdigit(static_cast<unsigned char>(*s))) return;
    char* after = nullptr;
    long number = std::strtol(s, &after, 10);
    if (number > 1000000) number = 1000000;
    value = static_cast<int>(number);
    while (after && IsBlank(*after))
        ++after;
    unit = (after && *after == '%') ? HU_PERCENT : HU_PIXELS;
}

// Gives nullptr, not an empty text, when every attribute has been used.
char* AttributeReader::Extra()
{
    std::string extra = AllUnused();
    return extra.empty() ? nullptr : NewParserText(extra.c_str());
}

std::string AttributeReader::AllUnused() const
{
    std::string extra;
    for (const TagAttribute& attribute : m_token.attributes)
        if (!attribute.used) extra += attribute.raw;
    return extra;
}

std::string AttributeReader::AllAttributes() const
{
    std::string all;
    for (const TagAttribute& attribute : m_token.attributes)
        all += attribute.raw;
    return all;
}

// Case and surrounding blanks do not matter, and an unknown word gives HV_NONE.
int ValueCodeOf(std::string_view word, bool vertical)
{
    std::string w = Lower(word);
    while (!w.empty() && IsBlank(w.back()))
        w.pop_back();
    size_t first = 0;
    while (first < w.size() && IsBlank(w[first]))
        ++first;
    w.erase(0, first);
    static const struct
    {
        const char* word;
        int code;
    } kWords[] = {
        {"left", HV_LEFT},       {"indent", HV_INDENT},
        {"right", HV_RIGHT},     {"justify", HV_JUSTIFY},
        {"float", HV_FLOAT},     {"top", HV_TOP},
        {"middle", HV_MIDDLE},   {"bottom", HV_BOTTOM},
        {"decimal", HV_DECIMAL}, {"absmiddle", HV_ABSMIDDLE},
        {"texttop", HV_TEXTTOP}, {"absbottom", HV_ABSBOTTOM},
        {"all", HV_ALL},
    };
    // "center" is the one word whose code depends on the direction, so it is kept out of the
    // table.
    if (w == "center") return vertical ? HV_MIDDLE : HV_CENTER;
    for (const auto& entry : kWords)
        if (w == entry.word) return entry.code;
    return HV_NONE;
}

// Takes a colour name or exactly six hex digits, with or without "#"; "#F80" is turned down. The
// failure value -1 cannot be mistaken for a colour, since the top byte of every real result is 0.
COLORREF ParseColor(std::string_view text)
{
    std::string t = Lower(text);
    while (!t.empty() && IsBlank(t.back()))
        t.pop_back();
    size_t first = 0;
    while (first < t.size() && IsBlank(t[first]))
        ++first;
    t.erase(0, first);
    // The values are in COLORREF order, blue-green-red, which is why red is 0x0000FF.
    static const struct
    {
        const char* name;
        COLORREF color;
    } kNames[] = {
        {"black", 0x000000},  {"maroon", 0x000080},  {"red", 0x0000FF},    {"green", 0x008000},
        {"olive", 0x008080},  {"lime", 0x00FF00},    {"yellow", 0x00FFFF}, {"navy", 0x800000},
        {"purple", 0x800080}, {"teal", 0x808000},    {"gray", 0x808080},   {"silver", 0xC0C0C0},
        {"blue", 0xFF0000},   {"fuchsia", 0xFF00FF}, {"aqua", 0xFFFF00},   {"white", 0xFFFFFF},
    };
    for (const auto& entry : kNames)
        if (t == entry.name) return entry.color;
    std::string_view hex = t;
    if (!hex.empty() && hex[0] == '#') hex.remove_prefix(1);
    if (hex.size() != 6) return static_cast<COLORREF>(-1);
    // strtoul alone would accept signs and blanks and stop quietly at a wrong character, so each
    // digit is checked first.
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return static_cast<COLORREF>(-1);
    unsigned long rgb = std::strtoul(std::string(hex).c_str(), nullptr, 16);
    // HTML writes red first and COLORREF holds it lowest: "#FF8000" becomes 0x0080FF.
    unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}
