#pragma once
// One tag as the parser cuts it out of the page, and the reading of its attributes into the
// values the records hold.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/WinTypes.h"
#include "platform/htmlparse/Entities.h"

struct TagAttribute
{
    std::string name;  // lower case
    std::string value; // entity-decoded
    bool hasValue = false;
    std::string raw; // as written, with one blank in front
    bool used = false;
};

struct TagToken
{
    bool endTag = false;
    std::string name;    // lower case
    std::string rawText; // between "<" (or "</") and ">", as written
    std::vector<TagAttribute> attributes;
    // Attributes of tags read before, kept so that their strings' storage serves the next tags.
    std::vector<TagAttribute> spare;
};

// Cuts the tag that starts at `pos` ("<" or "</" followed by a letter). False when the page ends
// before the tag does; else `end` is the position after its ">". Values decode their entities
// as `decoding` says.
bool ReadTag(std::string_view text, size_t pos, TagToken& token, size_t& end, EntityDecoding decoding);

// The text with its entities decoded (attribute values, titles).
std::string DecodeEntities(std::string_view text, EntityDecoding decoding);

// Reads attributes by name; each read marks the attribute as used, and Extra() gives the ones
// never read, as written.
class AttributeReader
{
public:
    explicit AttributeReader(TagToken& token) : m_token(token) {}
    const TagAttribute* Find(const char* name);
    bool Has(const char* name) { return Find(name) != nullptr; }
    char* Text(const char* name);          // null when absent; "" for a bare attribute
    int Int(const char* name, int absent); // leading number; `absent` when absent or not a number
    // A length in pixels, as Int; a percentage is no pixel count: it gives `absent` and the
    // attribute stays in Extra() as written, so that "100%" is written back as it was.
    int Pixels(const char* name, int absent);
    COLORREF Color(const char* name); // -1 when absent; an unreadable colour stays in Extra()
    int ValueCode(const char* name, bool vertical);
    // The word's code when it is one of `kept`, else 0: a word the record has no code for (a
    // row's valign "baseline") then stays in Extra() as written, since a browser knows it.
    int ValueCodeOneOf(const char* name, bool vertical, std::initializer_list<int> kept);
    void Width(const char* name, int& value, int& unit);
    char* Extra();                     // null when every attribute was read
    std::string AllUnused() const;     // the attributes not read, as written
    std::string AllAttributes() const; // every attribute as written

private:
    TagToken& m_token;
};

// The code of an align/valign/clear word (HtmlValueCode), 0 for an unknown word.
int ValueCodeOf(std::string_view word, bool vertical);
// A colour given as "#rrggbb", "rrggbb" or one of the sixteen HTML colour names; -1 when unreadable.
COLORREF ParseColor(std::string_view text);
