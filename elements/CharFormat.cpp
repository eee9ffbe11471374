#include "elements/CharFormat.h"

#include "elements/Element.h"

#include <iterator>

namespace {
struct AttributeTag
{
    std::uint32_t bit;
    const char* name;
};
constexpr AttributeTag kTags[] = {
    {4, "b"},    {8, "i"},      {2, "u"},    {1, "strike"},     {16, "sup"},
    {32, "sub"}, {64, "blink"}, {128, "tt"}, {0x100, "strong"}, {0x200, "em"},
};
} // namespace

CString CCharFormat::GetCloseTags(std::uint32_t attributes)
{
    // Tags open in the table's order, so they close in the reverse order: "<b><i>x</i></b>".
    CString text;
    if (attributes == 0) return text;
    for (size_t n = std::size(kTags); n-- > 0;)
        if (attributes & kTags[n].bit) text += CString("</") + kTags[n].name + ">";
    return text;
}

CString CCharFormat::Transition(std::uint32_t previous, std::uint32_t attributes)
{
    // Runs in a row mostly share their attributes: nothing to close or open.
    if (previous == attributes) return CString();
    // The open tags nest in the table's order. From the first tag that changes on, the open ones
    // close (innermost first) and the wanted ones open again, so that every tag closes inside
    // the one it opened in.
    std::uint32_t from = 0; // the bits of that first changing tag and every later one
    for (size_t n = 0; n < std::size(kTags); ++n)
        if (((previous ^ attributes) & kTags[n].bit) != 0 || from != 0) from |= kTags[n].bit;
    CString text = GetCloseTags(previous & from);
    for (const AttributeTag& tag : kTags)
        if ((attributes & from) & tag.bit) text += CString("<") + tag.name + ">";
    return text;
}

namespace {
// The bits that stand for a tag of the table.
constexpr std::uint32_t kTagBits = [] {
    std::uint32_t bits = 0;
    for (const AttributeTag& tag : kTags)
        bits |= tag.bit;
    return bits;
}();

size_t TagOrder(std::uint32_t bit)
{
    for (size_t n = 0; n < std::size(kTags); ++n)
        if (kTags[n].bit == bit) return n;
    return std::size(kTags);
}
} // namespace

static_assert(CElement::FontTagReopened == 0x80000000u, "the font's entry stands for the font tag");

int CFormatTags::KeptEntries(std::uint32_t outer, std::uint32_t inner, std::uint32_t reopened, bool keepFont) const
{
    // The entries below the font and those above it are each kept while they are wanted on their
    // side, not to be opened again, and (unless held) not behind a wanted tag of their side that
    // is missing and comes earlier in the fixed order: that one must open outside of them.
    int fontAt = m_count;
    for (int n = 0; n < m_count; ++n)
        if (m_stack[n] == kFontEntry) fontAt = n;
    auto openIn = [&](int from, int to) {
        std::uint32_t open = 0;
        for (int n = from; n < to; ++n)
            open |= m_stack[n];
        return open;
    };
    auto firstMissing = [](std::uint32_t missing) {
        if (missing == 0) return std::size(kTags);
        for (size_t n = 0; n < std::size(kTags); ++n)
            if (missing & kTags[n].bit) return n;
        return std::size(kTags);
    };
    auto keptFrom = [&](int from, int to, std::uint32_t wanted) {
        const size_t missing = firstMissing(wanted & ~openIn(from, to));
        for (int n = from; n < to; ++n) {
            const std::uint32_t bit = m_stack[n];
            if (!(wanted & bit) || (reopened & bit) || (!(m_held & bit) && missing < TagOrder(bit))) return n;
        }
        return to;
    };
    const int below = keptFrom(0, fontAt, outer);
    if (below < fontAt || fontAt == m_count) return below;
    // The font stays only over every tag wanted outside it.
    if (!keepFont || (outer & ~openIn(0, fontAt)) != 0) return fontAt;
    return keptFrom(fontAt + 1, m_count, inner);
}

CString CFormatTags::MoveTo(std::uint32_t attributes, std::uint32_t inner, std::uint32_t reopened, Font font,
                            const CString& fontTag)
{
    const std::uint32_t wanted = attributes & kTagBits; // the bits a tag stands for
    // Most leaves want no font and the very tags open before them: nothing closes or opens.
    if ((font == Font::None || font == Font::Any) && (reopened & wanted) == 0 && !FontOpen() && Open() == wanted)
        return CString();
    // A font the page closed and opened again right before the leaf is written so again.
    const bool fontReopened = (reopened & kFontEntry) != 0;
    reopened &= wanted;
    inner &= wanted;
    bool withFont = font == Font::Same || font == Font::New;
    int kept = 0;
    if (font == Font::Any && FontOpen()) {
        // A leaf that is no text run stays in the open font, tags and all, when it can; otherwise
        // the font closes and every tag it wants stands outside.
        kept = KeptEntries(wanted & ~inner, inner, reopened, true);
        bool fontKept = false;
        for (int n = 0; n < kept; ++n)
            if (m_stack[n] == kFontEntry) fontKept = true;
        if (fontKept)
            withFont = true;
        else {
            inner = 0;
            kept = KeptEntries(wanted, 0, reopened, false);
        }
    } else {
        if (!withFont) inner = 0;
        kept = KeptEntries(wanted & ~inner, inner, reopened, font == Font::Same && !fontReopened);
    }
    CString text;
    while (m_count > kept) {
        const std::uint32_t entry = m_stack[--m_count];
        if (entry == kFontEntry) {
            text += "</font>";
            m_fontOpen = false;
        } else {
            text += CString("</") + kTags[TagOrder(entry)].name + ">";
            m_held &= ~entry;
            m_openBits &= ~entry;
        }
    }
    auto open = [&](std::uint32_t bits) {
        const std::uint32_t missing = bits & ~Open();
        if (missing == 0) return;
        for (const AttributeTag& tag : kTags)
            if (missing & tag.bit) {
                text += CString("<") + tag.name + ">";
                m_stack[m_count++] = tag.bit;
                m_openBits |= tag.bit;
            }
    };
    if (!withFont || !FontOpen()) {
        open(wanted & ~inner);
        if (withFont) {
            text += fontTag;
            m_stack[m_count++] = kFontEntry;
            m_fontOpen = true;
        }
    }
    open(inner);
    return text;
}
