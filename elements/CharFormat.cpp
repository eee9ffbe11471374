#include "elements/CharFormat.h"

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
    CString text;
    if (attributes == 0) return text;
    for (const AttributeTag& tag : kTags)
        if (attributes & tag.bit) text += CString("</") + tag.name + ">";
    return text;
}

CString CCharFormat::Transition(std::uint32_t previous, std::uint32_t attributes)
{
    // Runs in a row mostly share their attributes: nothing to close or open.
    if (previous == attributes) return CString();
    CString text = GetCloseTags(previous & ~attributes);
    for (const AttributeTag& tag : kTags)
        if ((attributes & ~previous) & tag.bit) text += CString("<") + tag.name + ">";
    return text;
}
