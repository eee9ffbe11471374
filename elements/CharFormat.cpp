#include "elements/CharFormat.h"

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
size_t TagOrder(std::uint32_t bit)
{
    for (size_t n = 0; n < std::size(kTags); ++n)
        if (kTags[n].bit == bit) return n;
    return std::size(kTags);
}
} // namespace

std::uint32_t CFormatTags::Open() const
{
    std::uint32_t open = 0;
    for (int n = 0; n < m_count; ++n)
        open |= m_stack[n];
    return open;
}

CString CFormatTags::MoveTo(std::uint32_t attributes)
{
    std::uint32_t wanted = 0; // the bits a tag stands for
    for (const AttributeTag& tag : kTags)
        wanted |= attributes & tag.bit;
    const std::uint32_t open = Open();
    if (open == wanted) return CString();
    // The first open tag that must close: one no longer wanted, or (unless it is held) one that a
    // wanted tag earlier in the fixed order must open outside of.
    size_t firstMissing = std::size(kTags);
    for (size_t n = 0; n < std::size(kTags); ++n)
        if ((wanted & ~open) & kTags[n].bit) {
            firstMissing = n;
            break;
        }
    int from = m_count;
    for (int n = 0; n < m_count; ++n)
        if (!(wanted & m_stack[n]) || (!(m_held & m_stack[n]) && firstMissing < TagOrder(m_stack[n]))) {
            from = n;
            break;
        }
    CString text;
    while (m_count > from) {
        const std::uint32_t bit = m_stack[--m_count];
        text += CString("</") + kTags[TagOrder(bit)].name + ">";
        m_held &= ~bit;
    }
    const std::uint32_t kept = Open();
    for (const AttributeTag& tag : kTags)
        if ((wanted & ~kept) & tag.bit) {
            text += CString("<") + tag.name + ">";
            m_stack[m_count++] = tag.bit;
        }
    return text;
}
