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
