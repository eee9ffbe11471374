#pragma once
// What a page means, as a stream of items read the way a browser's tokenizer reads them (not the
// way the tag-record loader does): the doctype, comments, other declarations, start tags with
// their attributes (names lower case, values entity-decoded, in name order), end tags, texts
// (entities decoded, white space collapsed and trimmed) and the bodies of script and style
// elements byte for byte (line ends as "\n"). Two pages with the same stream show the same thing.
//
// A few spellings a browser reads alike count as the same: a width or height in pixels with or
// without "px", an input without a type or with type "text", an input's empty value and an
// image's empty alt text given or left out, a flag attribute written bare, empty or with its own name, a
// form's method in any case, the typographic apostrophe (byte 0x92) and the plain one, and an
// image-map area outside any map (a browser ignores it), an option's end tag given or left out.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/htmlparse/AttributeReader.h"

namespace pagestream {

inline bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

inline bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

inline std::string LineEnds(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

inline std::string Collapse(std::string_view s)
{
    std::string out;
    bool blank = false;
    for (char c : s) {
        if (IsSpace(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

} // namespace pagestream

// Entities read as Windows-1252 bytes unless `decoding` says UTF-8.
inline std::vector<std::string> ReadPageStream(std::string_view bytes,
                                               EntityDecoding decoding = EntityDecoding::Windows1252)
{
    using namespace pagestream;
    // A browser reads CR LF and a lone CR as a line feed before anything else.
    const std::string normal = LineEnds(bytes);
    const std::string_view page = normal;
    std::vector<std::string> items;
    std::string text;
    int maps = 0;
    auto flushText = [&] {
        std::string t = Collapse(DecodeEntities(text, decoding));
        std::replace(t.begin(), t.end(), '\x92', '\'');
        text.clear();
        if (t.empty()) return;
        items.push_back("text: " + t);
    };
    size_t i = 0;
    while (i < page.size()) {
        const char c = page[i];
        if (c != '<') {
            text += c;
            ++i;
            continue;
        }
        if (page.compare(i, 4, "<!--") == 0) {
            flushText();
            size_t end = page.find("-->", i + 4);
            const std::string_view body = page.substr(i + 4, end == std::string_view::npos ? page.npos : end - i - 4);
            items.push_back("comment: " + LineEnds(body));
            i = end == std::string_view::npos ? page.size() : end + 3;
            continue;
        }
        if (i + 1 < page.size() && (page[i + 1] == '!' || page[i + 1] == '?')) {
            flushText();
            size_t end = page.find('>', i + 2);
            const std::string_view body = page.substr(i + 2, end == std::string_view::npos ? page.npos : end - i - 2);
            const std::string kind = Lower(body.substr(0, 7)) == "doctype" ? "doctype: " : "declaration: ";
            items.push_back(kind + Collapse(body));
            i = end == std::string_view::npos ? page.size() : end + 1;
            continue;
        }
        const bool endTag = i + 1 < page.size() && page[i + 1] == '/';
        const size_t nameAt = i + (endTag ? 2 : 1);
        if (nameAt >= page.size() || !IsLetter(page[nameAt])) {
            text += c;
            ++i;
            continue;
        }
        TagToken token;
        size_t end = 0;
        if (!ReadTag(page, i, token, end, decoding)) break; // the page ends inside the tag
        flushText();
        i = end;
        if (token.name == "map") maps += token.endTag ? -1 : 1;
        if (token.name == "area" && maps <= 0) continue;
        if (token.endTag) {
            if (token.name != "option") items.push_back("</" + token.name + ">");
            continue;
        }
        std::vector<std::string> attributes;
        for (const TagAttribute& a : token.attributes) {
            std::string value = a.value;
            if ((a.name == "width" || a.name == "height") && value.size() > 2 &&
                Lower(value.substr(value.size() - 2)) == "px")
                value.resize(value.size() - 2);
            if (token.name == "input" &&
                ((a.name == "type" && Lower(value) == "text") || (a.name == "value" && value.empty())))
                continue;
            if (token.name == "img" && a.name == "alt" && value.empty()) continue;
            if (token.name == "form" && a.name == "method") value = Lower(value);
            if ((value.empty() || Lower(value) == a.name) &&
                (a.name == "compact" || a.name == "nowrap" || a.name == "noshade" || a.name == "checked" ||
                 a.name == "selected" || a.name == "multiple" || a.name == "ismap" || a.name == "nohref")) {
                attributes.push_back(a.name);
                continue;
            }
            attributes.push_back(a.name + (a.hasValue ? "=\"" + value + "\"" : std::string()));
        }
        std::stable_sort(attributes.begin(), attributes.end());
        std::string item = "<" + token.name;
        for (const std::string& a : attributes)
            item += " " + a;
        items.push_back(item + ">");
        if (token.name == "script" || token.name == "style") {
            size_t close = i;
            for (;;) {
                close = page.find("</", close);
                if (close == std::string_view::npos) break;
                const size_t after = close + 2 + token.name.size();
                if (Lower(page.substr(close + 2, token.name.size())) == token.name &&
                    (after >= page.size() || IsSpace(page[after]) || page[after] == '/' || page[after] == '>'))
                    break;
                close += 2;
            }
            const std::string_view body = page.substr(i, close == std::string_view::npos ? page.npos : close - i);
            if (!body.empty()) items.push_back("raw: " + LineEnds(body));
            i = close == std::string_view::npos ? page.size() : close;
        }
    }
    flushText();
    return items;
}

// Empty when the two pages have the same stream; else where they first differ.
inline std::string ComparePageStreams(std::string_view before, std::string_view after)
{
    const std::vector<std::string> a = ReadPageStream(before);
    const std::vector<std::string> b = ReadPageStream(after);
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    if (at == a.size() && at == b.size()) return {};
    std::string report = "item " + std::to_string(at) + " of " + std::to_string(a.size()) + " / " +
                         std::to_string(b.size()) + "\n  before: ";
    report += at < a.size() ? a[at].substr(0, 300) : "(end)";
    report += "\n  after:  ";
    report += at < b.size() ? b[at].substr(0, 300) : "(end)";
    return report;
}
