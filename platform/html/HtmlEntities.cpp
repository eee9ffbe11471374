#include "platform/html/HtmlEntities.h"

#include <cstring>
#include <string>

namespace {

struct Entity
{
    const char* text;
    char ch;
};

// In the order in which they are decoded.
const Entity kDecoded[] = {
    {"&quot;", '"'}, {"&copy;", '\xA9'}, {"&#169;", '\xA9'}, {"&reg;", '\xAE'}, {"&lt;", '<'},
    {"&gt;", '>'},   {"&#146;", '\''},   {"&#153;", '\x99'}, {"&#160;", ' '},
};

// The entity that starts at `p`, or nullptr.
const Entity* DecodedEntityAt(std::string_view s, size_t p)
{
    for (const Entity& e : kDecoded) {
        const size_t n = std::strlen(e.text);
        if (s.compare(p, n, e.text) == 0) return &e;
    }
    return nullptr;
}

} // namespace

CString ReplaceAll(CString text, const CString& search, const CString& replacement)
{
    if (search.IsEmpty()) return text;
    std::string& s = text.str();
    const std::string& from = search.str();
    const std::string& to = replacement.str();
    if (to.find(from) != std::string::npos) {
        // A replacement that holds the searched text would be found again for ever: one
        // left-to-right pass instead.
        std::string out;
        size_t start = 0, p;
        while ((p = s.find(from, start)) != std::string::npos) {
            out.append(s, start, p - start);
            out += to;
            start = p + from.size();
        }
        out.append(s, start, std::string::npos);
        s.swap(out);
        return text;
    }
    // Searching again from the start of the rebuilt text can only find a new occurrence that
    // overlaps the replacement, so the search resumes just before it.
    size_t start = 0, p;
    while ((p = s.find(from, start)) != std::string::npos) {
        s.replace(p, from.size(), to);
        start = p >= from.size() - 1 ? p - (from.size() - 1) : 0;
    }
    return text;
}

CString EncodeHtmlEntities(CString text)
{
    if (text.IsEmpty()) return text;
    const std::string_view s = text.view();
    if (s.find_first_of(std::string_view("\"<>&\xA9\xAE\x99", 7)) == std::string_view::npos) return text;
    std::string out;
    out.reserve(s.size() + 16);
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        switch (c) {
        case '"': out += "&quot;"; break;
        case '\xA9': out += "&copy;"; break;
        case '\xAE': out += "&reg;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\x99': out += "&#153;"; break;
        case '&':
            if (DecodedEntityAt(s, i))
                out += "&amp;";
            else
                out += c;
            break;
        default: out += c; break;
        }
    }
    return CString(std::move(out));
}

CString DecodeHtmlEntities(CString text)
{
    if (text.IsEmpty() || text.Find('&') < 0) return text;
    // None of the decoded characters is an ampersand, so no replacement can form or break
    // another entity: one pass gives what the replacements one after the other give.
    const std::string_view s = text.view();
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (const Entity* e = DecodedEntityAt(s, i)) {
                out += e->ch;
                i += std::strlen(e->text) - 1;
                continue;
            }
        }
        out += s[i];
    }
    return CString(std::move(out));
}
