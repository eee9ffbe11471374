/*
 * Finds the security settings that a page carries in the meta tags of its head. ReadPageSecurity
 * loads the start of the file and passes it to ReadPageSecurityText, which walks the tags and
 * picks out their name and content with Attribute. Tags are searched for in a lowered copy, but
 * values are cut from the original text, so user and group names keep their case.
 */
#include "platform/core/PageSecurityHeader.h"

#include <strings.h>

#include <cctype>
#include <fstream>

#include "platform/core/CodePage.h"

namespace {

// The generator writes the header first in the head: a page's first 64 KB hold it.
constexpr size_t kHeadLimit = 64 * 1024;

// The casts are needed because isspace is undefined for negative values, which bytes above 127
// have where char is signed.
std::string Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return std::string(s);
}

// The value of attribute `name` (lower case) in a tag's text (behind its tag name); empty when
// absent.
bool Attribute(std::string_view tag, std::string_view name, std::string& value)
{
    // Each pass reads one attribute with its value, so a name inside another attribute's quoted
    // value is not mistaken for an attribute. An attribute without "=" is found with an empty
    // value, and value stays untouched when the name is absent.
    size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && (std::isspace(static_cast<unsigned char>(tag[i])) || tag[i] == '/'))
            ++i;
        size_t start = i;
        while (i < tag.size() && !std::isspace(static_cast<unsigned char>(tag[i])) && tag[i] != '=' && tag[i] != '/')
            ++i;
        std::string attr = AsciiLowered(tag.substr(start, i - start));
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        std::string v;
        if (i < tag.size() && tag[i] == '=') {
            ++i;
            while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])))
                ++i;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                char q = tag[i++];
                size_t end = tag.find(q, i);
                // A quote that is never closed takes the rest of the tag.
                if (end == std::string_view::npos) end = tag.size();
                v = std::string(tag.substr(i, end - i));
                i = end < tag.size() ? end + 1 : end;
            } else {
                size_t vs = i;
                // Only a blank ends an unquoted value, so a slash in it is kept.
                while (i < tag.size() && !std::isspace(static_cast<unsigned char>(tag[i])))
                    ++i;
                v = std::string(tag.substr(vs, i - vs));
            }
        }
        if (attr.empty() && i == start) ++i; // a stray character
        if (attr == name) {
            value = v;
            return true;
        }
    }
    return false;
}

} // namespace

PageSecurity ReadPageSecurityText(std::string_view page)
{
    PageSecurity security;
    if (page.size() > kHeadLimit) page = page.substr(0, kHeadLimit);
    // Positions found in this copy are used on the page itself, so lowering must not change the
    // length.
    const std::string lower = AsciiLowered(page);
    size_t end = lower.find("</head");
    size_t body = lower.find("<body");
    // npos is the largest size_t, so this picks whichever comes first, even when only one is
    // there: no "</head" and "<body" at 500 gives 500.
    if (body < end) end = body;
    if (end == std::string::npos) end = lower.size();
    size_t at = 0;
    while ((at = lower.find("<meta", at)) != std::string::npos && at < end) {
        size_t close = lower.find('>', at);
        if (close == std::string::npos) close = lower.size();
        // The 5 is the length of "<meta"; for "<meta>" at 0 the bracket is at 5 and the tag text
        // is empty.
        std::string_view tag = std::string_view(page).substr(at + 5, close - at - 5);
        // Moved on before any continue, so a skipped tag is not found again.
        at = close;
        if (!tag.empty() && !std::isspace(static_cast<unsigned char>(tag[0]))) continue; // <metax>
        std::string name, content;
        if (!Attribute(tag, "name", name)) continue;
        Attribute(tag, "content", content);
        name = Trim(name);
        content = Trim(content);
        if (strcasecmp(name.c_str(), "QUIB_SECURITY") == 0) {
            // Anything but "Off" turns security on, a missing or empty content included, and a
            // later "Off" does not turn it back.
            if (strcasecmp(content.c_str(), "Off") != 0) security.on = true;
        } else if (strcasecmp(name.c_str(), "QUIB_USER") == 0) {
            // When the tag is repeated, the last one counts.
            security.user = content;
        } else if (strcasecmp(name.c_str(), "QUIB_GROUP") == 0) {
            security.group = content;
        }
    }
    return security;
}

PageSecurity ReadPageSecurity(const std::string& pagePath)
{
    std::ifstream in(pagePath, std::ios::binary);
    // A page that cannot be opened gives the same result as one without security tags.
    if (!in) return PageSecurity();
    std::string head(kHeadLimit, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A page shorter than the limit ends the read early; gcount still gives the bytes received,
    // and the zero filling behind them is cut off.
    head.resize(static_cast<size_t>(in.gcount()));
    return ReadPageSecurityText(head);
}
