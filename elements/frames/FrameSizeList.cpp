/*
 * Turns the text of a rows or cols attribute into typed entries, one per frame, and writes single
 * entries back as text. The constructor strips whitespace, splits at the commas, falls back to
 * equal shares when the count does not match, parses each piece and then computes the relative
 * sizes. That computation is a pass of its own, because a relative share depends on sums over all
 * the entries.
 */
#include "elements/frames/FrameSizeList.h"

#include "platform/htmlparse/ParseNode.h"

#include <cctype>
#include <climits>
#include <string>

namespace {
// The number at the start of the text (an optional sign, then digits); 0 without digits. Values
// beyond the int range are clamped, so that no later sum can overflow into a negative size.
int LeadingNumber(const std::string& text)
{
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    long long value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        value = value * 10 + (text[at] - '0');
        // Clamping after each digit keeps the running value small, so that even a very long run of
        // digits cannot overflow the multiplication.
        if (value > 1000000) value = 1000000;
    }
    return static_cast<int>(negative ? -value : value);
}

std::vector<std::string> SplitEntries(const std::string& text)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c == ',') {
            // Empty pieces are dropped: "100,,*" counts as two entries, and ParseEntry can rely on
            // a non-empty text when it looks at the last character.
            if (!piece.empty()) pieces.push_back(piece);
            piece.clear();
        } else
            piece += c;
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

CFrameSizeEntry ParseEntry(const std::string& text)
{
    CFrameSizeEntry entry;
    const char last = text.back();
    if (last == '%' && text.size() > 1) {
        entry.kind = CFrameSizeEntry::Percent;
        entry.value = LeadingNumber(text);
    } else if (last == '%' || last == '*') {
        // A lone "%" lands here as well and, like a bare "*", gets weight 1.
        entry.kind = CFrameSizeEntry::Relative;
        entry.value = text.size() > 1 ? LeadingNumber(text) : 1;
    } else {
        entry.kind = CFrameSizeEntry::Pixels;
        entry.value = LeadingNumber(text);
    }
    entry.size = entry.value;
    return entry;
}
} // namespace

void ComputeFrameSizes(std::vector<CFrameSizeEntry>& entries)
{
    long long percent = 0, weights = 0;
    for (const CFrameSizeEntry& entry : entries) {
        if (entry.kind == CFrameSizeEntry::Percent) percent += entry.value;
        if (entry.kind == CFrameSizeEntry::Relative) weights += entry.value;
    }
    for (CFrameSizeEntry& entry : entries) {
        if (entry.kind != CFrameSizeEntry::Relative)
            entry.size = entry.value;
        else if (weights >= 1)
            entry.size = static_cast<int>(entry.value * (100 - percent) / weights);
    }
}

CFrameSizeList::CFrameSizeList(const CString& text, int frameCount)
{
    std::string compact;
    for (int i = 0; i < text.GetLength(); ++i)
        if (!std::isspace(static_cast<unsigned char>(text[i]))) compact += text[i];
    std::vector<std::string> pieces = SplitEntries(compact);
    // A negative count would turn into a huge size_t in the assign below.
    if (frameCount < 0) frameCount = 0;
    // For three frames, "50%,50%" is discarded as a whole and becomes three "*".
    if (static_cast<int>(pieces.size()) != frameCount) pieces.assign(static_cast<size_t>(frameCount), "*");
    for (const std::string& piece : pieces)
        m_entries.push_back(ParseEntry(piece));
    ComputeSizes();
}

CFrameSizeList::CFrameSizeList(const CString& text, const ParseNode* frameset)
    : CFrameSizeList(text, CountFrames(frameset))
{
}

int CFrameSizeList::CountFrames(const ParseNode* frameset)
{
    int count = 0;
    if (frameset)
        for (const ParseNode* child = frameset->firstChild; child; child = child->next)
            ++count;
    return count;
}

CString CFrameSizeList::FormatEntry(const CFrameSizeEntry& entry)
{
    // Weight 1 needs no number, as ParseEntry reads a bare "*" back as 1.
    if (entry.kind == CFrameSizeEntry::Relative && entry.value < 2) return CString("*");
    CString text;
    if (entry.kind == CFrameSizeEntry::Pixels)
        text.Format("%d", entry.value);
    else if (entry.kind == CFrameSizeEntry::Percent)
        text.Format("%d%%", entry.value);
    else
        text.Format("%d*", entry.value);
    return text;
}
