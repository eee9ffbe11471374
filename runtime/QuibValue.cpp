/*
 * Holds script values as a number or a text, and remembers which byte ranges of a text came from
 * outside. Appending carries those ranges along, shifted to their new place, and printing
 * HTML-escapes them while copying the rest as it is. One strict number parser decides both what
 * counts as numeric and what a text's truth is; numbers become text through one formatter.
 */
#include "runtime/QuibValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// Accepts a whole decimal number with blanks around it: "5." and ".5" pass, "." and "1e" do not.
// On overflow `out` has already been overwritten when false is returned.
bool ParseQuibNumber(std::string_view text, double& out)
{
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    if (b == e) return false;
    size_t i = b;
    if (text[i] == '+' || text[i] == '-') ++i;
    bool digits = false;
    while (i < e && text[i] >= '0' && text[i] <= '9') {
        ++i;
        digits = true;
    }
    if (i < e && text[i] == '.') {
        ++i;
        while (i < e && text[i] >= '0' && text[i] <= '9') {
            ++i;
            digits = true;
        }
    }
    if (!digits) return false;
    if (i < e && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < e && (text[j] == '+' || text[j] == '-')) ++j;
        size_t start = j;
        while (j < e && text[j] >= '0' && text[j] <= '9')
            ++j;
        if (j == start) return false;
        i = j;
    }
    if (i != e) return false;
    std::string copy(text.substr(b, e - b));
    out = std::strtod(copy.c_str(), nullptr);
    return std::isfinite(out);
}

std::string FormatQuibNumber(double number)
{
    if (!std::isfinite(number)) return "0";
    if (number == 0) return "0"; // also for -0
    char buffer[64];
    if (std::fabs(number) < 1e15 && number == std::floor(number)) {
        std::snprintf(buffer, sizeof buffer, "%.0f", number);
        return buffer;
    }
    // Ten significant digits hide binary rounding, so 0.1 + 0.2 prints as 0.3; whole numbers from
    // 1e15 up come here too and print as 1e+15.
    std::snprintf(buffer, sizeof buffer, "%.10g", number);
    return buffer;
}

void AppendHtmlEscaped(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
}

std::string HtmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendHtmlEscaped(out, text);
    return out;
}

QuibValue QuibValue::Outside(std::string text)
{
    QuibValue v;
    v.m_text = std::move(text);
    if (!v.m_text.empty()) v.m_taint.push_back({0, static_cast<uint32_t>(v.m_text.size())});
    return v;
}

QuibValue QuibValue::Number(double number)
{
    QuibValue v;
    v.m_isNumber = true;
    v.m_number = std::isfinite(number) ? number : 0;
    v.m_text = FormatQuibNumber(v.m_number);
    return v;
}

double QuibValue::Num() const
{
    if (m_isNumber) return m_number;
    double d = 0;
    if (ParseQuibNumber(m_text, d)) return d;
    // A text that starts with a number counts as that number, as val() reads form fields.
    return std::atof(m_text.c_str());
}

bool QuibValue::LooksNumeric() const
{
    double d;
    return m_isNumber || ParseQuibNumber(m_text, d);
}

// Text that reads as a number is judged by its value, so "0.0" is false; other text is true unless
// empty, so a single blank is true.
bool QuibValue::Truth() const
{
    if (m_isNumber) return m_number != 0;
    double d;
    if (ParseQuibNumber(m_text, d)) return d != 0;
    return !m_text.empty();
}

void QuibValue::Append(const QuibValue& other)
{
    // Taken before the text grows, since the other's ranges count from its own start.
    const uint32_t shift = static_cast<uint32_t>(m_text.size());
    m_isNumber = false;
    m_text += other.m_text;
    for (auto [start, length] : other.m_taint) {
        // Touching ranges merge: with {2,2} held and four bytes of text, an appended {0,1} lands
        // at 4 and gives {2,3}.
        if (!m_taint.empty() && m_taint.back().first + m_taint.back().second == start + shift)
            m_taint.back().second += length;
        else
            m_taint.push_back({start + shift, length});
    }
}

// The old ranges do not fit a new text, so one marked part marks the whole result.
QuibValue QuibValue::Derived(std::string text) const
{
    return Tainted() ? Outside(std::move(text)) : Text(std::move(text));
}

std::string QuibValue::Printed() const
{
    if (m_taint.empty()) return m_text;
    std::string out;
    out.reserve(m_text.size() + 16);
    size_t at = 0;
    // Relies on the ranges being in ascending order without overlap, as Append keeps them.
    for (auto [start, length] : m_taint) {
        out.append(m_text, at, start - at);
        AppendHtmlEscaped(out, std::string_view(m_text).substr(start, length));
        at = start + length;
    }
    out.append(m_text, at, std::string::npos);
    return out;
}
