/*
 * Keeps form text within the charset of its page and tells the visitor what was changed.
 * QuibPageCharset finds the charset, and DeclareQuibPageCharset writes one into a page that states
 * none. KeepFormTextInCharset replaces references to characters the charset lacks and notes each
 * change as HTML, the form in which AddKeptTextNotice puts changes into an answer, beside the
 * captions FormFieldCaption finds. The page searches run on a lowered copy and use its positions
 * in the original, so lowering must keep the length.
 */
#include "runtime/QuibFormCharset.h"

#include <strings.h>

#include "runtime/QuibValue.h"

namespace {

// The numeric reference at `at` ("&#321;" or "&#x141;"): its character and its length; 0 when
// there is none there.
size_t NumericReferenceAt(std::string_view text, size_t at, char32_t& codePoint)
{
    if (text.compare(at, 2, "&#") != 0) return 0;
    size_t i = at + 2;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const size_t digits = i;
    unsigned long value = 0;
    // At most eight digits are read, which keeps value within 32 bits; a ninth digit then stands
    // where the ';' must be, and the reference is refused. "&#321;" gives 321 and a length of 6.
    for (; i < text.size() && i - digits < 8; ++i) {
        const char c = text[i];
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0) break;
        value = value * (hex ? 16 : 10) + static_cast<unsigned long>(d);
    }
    if (i == digits || i >= text.size() || text[i] != ';') return 0;
    // References to ASCII characters stay as typed, so "&#60;" does not turn into a '<' here.
    // Surrogates and numbers above 0x10FFFF are no characters.
    if (value < 0x80 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    codePoint = static_cast<char32_t>(value);
    return i + 1 - at;
}

// Matches parts of a name in any case, so "OldPassword" and "pwd2" both count.
bool IsPasswordField(const std::string& name)
{
    const std::string lower = AsciiLowered(name);
    return lower.find("pass") != std::string::npos || lower.find("pwd") != std::string::npos;
}

} // namespace

PageCharset QuibPageCharset(std::string_view pageBytes)
{
    PageEncoding encoding;
    // The return value is not looked at: the charset is whatever encoding holds afterwards,
    // whether marks were found or not.
    PageEncodingFromMarks(pageBytes, encoding);
    return encoding.charset;
}

std::string QuibHtmlContentType(PageCharset charset)
{
    return "text/html; charset=" + std::string(PageCharsetName(charset));
}

void DeclareQuibPageCharset(std::string& html, PageCharset charset)
{
    PageEncoding said;
    if (PageEncodingFromMarks(html, said)) return;
    const std::string lower = AsciiLowered(std::string_view(html).substr(0, 64 * 1024));
    size_t head = lower.find("<head");
    // Passes over longer tag names such as "<header": after "<head" there must be a '>' or a
    // space.
    while (head != std::string::npos && head + 5 < lower.size() && lower[head + 5] != '>' &&
           !IsAsciiSpace(lower[head + 5]))
        head = lower.find("<head", head + 5);
    if (head == std::string::npos) return;
    const size_t end = lower.find('>', head);
    if (end == std::string::npos) return;
    html.insert(end + 1, "\n<meta http-equiv=\"Content-Type\" content=\"" + QuibHtmlContentType(charset) + "\">");
}

// A browser sends a character its page's charset lacks as a numeric reference, and those are what
// is replaced here. The result tells whether value was changed; changes is added to, not cleared.
bool KeepFormTextInCharset(std::string& value, PageCharset charset, std::string& changes)
{
    // Browsers send pages of the Unicode charsets as UTF-8, which holds every character.
    if (charset == PageCharset::Utf8 || !IsAsciiCompatible(charset) || value.find("&#") == std::string::npos)
        return false;
    std::string kept;
    bool changed = false;
    size_t at = 0;
    while (at < value.size()) {
        char32_t codePoint = 0;
        const size_t length = NumericReferenceAt(value, at, codePoint);
        std::string bytes;
        // A reference to a character the charset does hold was typed that way and is kept. Copying
        // only its '&' is enough, since the rest cannot begin another reference.
        if (length == 0 || CodePointInCharset(codePoint, charset, bytes)) {
            kept += value[at++];
            continue;
        }
        kept += bytes;
        if (!changes.empty()) changes += ", ";
        // The reference goes in unescaped so that the browser shows the character itself; the
        // replacement is plain text and has to be escaped.
        changes += value.substr(at, length) + " &rarr; ";
        AppendHtmlEscaped(changes, bytes);
        changed = true;
        at += length;
    }
    if (changed) value = std::move(kept);
    return changed;
}

namespace {

// Where the control named `name` (an input, select or text area) begins in the lowered page;
// npos when there is none.
size_t ControlNamed(const std::string& lower, const std::string& name)
{
    for (const char* quote : {"\"", "'", ""}) {
        const std::string attribute = "name=" + std::string(quote) + name + quote;
        for (size_t at = lower.find(attribute); at != std::string::npos; at = lower.find(attribute, at + 1)) {
            const char after = at + attribute.size() < lower.size() ? lower[at + attribute.size()] : '>';
            // Without quotes nothing marks the end of the name, so the next character must:
            // "name=city" must not match "name=cityname".
            if (!*quote && after != ' ' && after != '>' && after != '/' && after != '\t') continue;
            const size_t open = lower.rfind('<', at);
            // A '>' between the nearest '<' and the attribute means the match lies in the page's
            // text, not inside a tag.
            if (open == std::string::npos || lower.find('>', open) < at) continue;
            for (const char* tag : {"<input", "<select", "<textarea"})
                if (lower.compare(open, std::string(tag).size(), tag) == 0) return open;
        }
    }
    return std::string::npos;
}

bool IsBlankOrPunctuation(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ':' || c == '*';
}

} // namespace

std::string FormFieldCaption(std::string_view formPage, std::string_view name)
{
    const std::string lower = AsciiLowered(std::string(formPage));
    const size_t control = ControlNamed(lower, AsciiLowered(std::string(name)));
    if (control == std::string::npos) return std::string();
    // Back over the tags just before the control (a cell's end and start, a label's end) to the
    // nearest text; a few tags only, so that a heading far above is never taken.
    size_t end = control;
    // For "<td>City:</td><td><input name=city>" the first two rounds find nothing between the
    // tags, and the third finds "City:" and returns "City".
    for (int tags = 0; tags < 6 && end > 0; ++tags) {
        const size_t close = lower.rfind('>', end - 1);
        if (close == std::string::npos) return std::string();
        std::string_view text(formPage.data() + close + 1, end - close - 1);
        // Repeats until a pass removes nothing, because one kind of filler can hide another: in
        // "Name: &nbsp;" the colon can be reached only after the "&nbsp;" is gone.
        for (bool trimmed = true; trimmed;) {
            trimmed = false;
            for (; !text.empty() && IsBlankOrPunctuation(text.back()); trimmed = true)
                text.remove_suffix(1);
            for (; !text.empty() && IsBlankOrPunctuation(text.front()); trimmed = true)
                text.remove_prefix(1);
            if (text.ends_with("&nbsp;")) {
                text.remove_suffix(6);
                trimmed = true;
            }
            if (text.starts_with("&nbsp;")) {
                text.remove_prefix(6);
                trimmed = true;
            }
        }
        if (!text.empty()) return std::string(text);
        const size_t open = lower.rfind('<', close);
        if (open == std::string::npos) return std::string();
        end = open;
    }
    return std::string();
}

void AddKeptTextNotice(std::string& html, const std::vector<std::pair<std::string, std::string>>& changes,
                       std::string_view formPage)
{
    if (changes.empty()) return;
    std::string notice = "<p class=\"quib-kept\" style=\"border:1px solid #c90;padding:4px\">Some characters you typed "
                         "cannot be kept by this site and were replaced:";
    for (const auto& [field, change] : changes) {
        notice += " ";
        // The caption is the page's own text, already HTML; the name came from the request.
        if (const std::string caption = FormFieldCaption(formPage, field); !caption.empty())
            notice += caption;
        else
            AppendHtmlEscaped(notice, field);
        // For a password field only its caption or name is shown, so that no typed character of it
        // appears on the page.
        notice += IsPasswordField(field) ? ";" : " (" + change + ");";
    }
    // Turns the ';' after the last field into a full stop; the early return above ensures there
    // was at least one field.
    notice.back() = '.';
    notice += "</p>\n";
    const std::string lower = AsciiLowered(html);
    size_t body = lower.find("<body");
    size_t at = body == std::string::npos ? std::string::npos : lower.find('>', body);
    // The notice goes right after the body tag, or to the very start of a page without one.
    html.insert(at == std::string::npos ? 0 : at + 1, at == std::string::npos ? notice : "\n" + notice);
}

std::string QuibTextToUtf8(std::string_view text, PageCharset charset)
{
    // UTF-8 text is passed on byte for byte, without a check that it is well formed.
    if (charset == PageCharset::Utf8) return std::string(text);
    return PageBytesToUtf8(text, PageEncoding{charset, false});
}
