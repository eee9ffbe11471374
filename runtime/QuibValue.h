#pragma once
// A value of the server-script language: a number or a text. A text remembers which of its
// bytes came from outside the script (request parameters, table values): those parts are
// HTML-escaped whenever the text is printed into a page, so a visitor's input never becomes
// markup, while the markup the script itself writes stays markup.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QuibValue
{
public:
    QuibValue() = default;
    static QuibValue Text(std::string text) { QuibValue v; v.m_text = std::move(text); return v; }
    // A text from outside the script: every byte is marked.
    static QuibValue Outside(std::string text);
    static QuibValue Number(double number);

    bool IsNumber() const { return m_isNumber; }
    // The text form (numbers without a trailing ".0", at most 10 significant digits).
    const std::string& Str() const { return m_text; }
    // The number the value holds or its text reads as (0 when the text is no number).
    double Num() const;
    // True when the value is a number or its whole text (blanks around allowed) reads as one.
    bool LooksNumeric() const;
    // Numbers: not 0. Texts: a numeric text not 0, any other text not empty.
    bool Truth() const;
    bool Tainted() const { return !m_taint.empty(); }
    const std::vector<std::pair<uint32_t, uint32_t>>& TaintRanges() const { return m_taint; }

    // Concatenation keeps the marks of both sides in place.
    void Append(const QuibValue& other);
    // A value derived from this one (upper case, a word, ...): marked as a whole when any byte was.
    QuibValue Derived(std::string text) const;

    // The text for a page: marked parts escaped.
    std::string Printed() const;

private:
    std::string m_text;
    bool m_isNumber = false;
    double m_number = 0;
    std::vector<std::pair<uint32_t, uint32_t>> m_taint; // start, length
};

// & < > " ' as character references.
std::string HtmlEscape(std::string_view text);
void AppendHtmlEscaped(std::string& out, std::string_view text);
// Reads a whole text (blanks around allowed) as a number; false when it is none.
bool ParseQuibNumber(std::string_view text, double& out);
std::string FormatQuibNumber(double number);
