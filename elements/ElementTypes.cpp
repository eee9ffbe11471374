/*
 * Turns a 32-bit element type code into a class name. ClassNameOf cuts out one byte field at a
 * time and searches that field's table, from the most specific field to the least, and the first
 * hit wins. The tables are constant and no state is kept.
 */
#include "elements/ElementTypes.h"

#include <cstddef>

namespace ElementType {
namespace {
struct NameEntry
{
    std::uint32_t code;
    const char* name;
};

// The frameset root (0x1100) and the flow start (0xC0000) have no names of their own: a flow
// start is named by its class, the frameset root by its branch.
constexpr NameEntry kThirdByte[] = {
    {Border, "CBorder"},
    {FormComboBox, "CFormComboBox"},
    {FormListBox, "CFormListBox"},
    {FormRadioButton, "CFormRadioButton"},
    {FormEditBox, "CFormEditBox"},
    {FormMultiEdit, "CFormMultiEdit"},
    {FormPushButton, "CFormPushButton"},
    {FormCheckBox, "CFormCheckBox"},
    {OrderList, "COrderList"},
    {UnNumList, "CUnNumList"},
    {ParaBrk, "CParaBrk"},
    {TextBlock, "CTextBlock"},
    {DefinitionTerm, "CLASS_CDefinitionTerm"},
    {DefinitionList, "CDefinitionList"},
    {ListItem, "CListItem"},
    {DefDescription, "CDefDescription"},
    {BlockQuote, "CBlockQuote"},
};

constexpr NameEntry kSecondByte[] = {
    {Anchor, "CAnchor"},   {Bullet, "CBullet"},   {Form, "CForm"},       {FormControl, "CFormControl"},
    {HTMLDoc, "CHTMLDoc"}, {HorRule, "CHorRule"}, {Image, "CImage"},     {LineBrk, "CLineBrk"},
    {TString, "CTString"}, {Target, "CTarget"},   {Unknown, "CUnknown"}, {Table1, "CTable1"},
    {EOD, "CEOD"},         {Break, "CBreak"},     {Text, "CText"},       {GenericList, "CGenericList"},
    {Flow, "CFlow"},       {Comment, "CComment"}, {Applet, "CApplet"},
};

constexpr NameEntry kLowByte[] = {
    {Composite, "CComposite"},
    {Element, "CElement"},
};

// A linear scan for an exact match of the already masked field. None of the tables holds code 0,
// so an unset field gives null and the caller goes on to the next field.
template <std::size_t N> const char* Lookup(const NameEntry (&table)[N], std::uint32_t field)
{
    for (const NameEntry& entry : table)
        if (entry.code == field) return entry.name;
    return nullptr;
}
} // namespace

const char* ClassNameOf(std::uint32_t typeCode)
{
    // For 0xC1701 the third byte 0xC0000 has no entry, so the second byte 0x1700 gives CFlow; for
    // 0x90001 the third byte gives COrderList at once.
    if (const char* name = Lookup(kThirdByte, typeCode & 0xFF0000u)) return name;
    if (const char* name = Lookup(kSecondByte, typeCode & 0xFF00u)) return name;
    if (const char* name = Lookup(kLowByte, typeCode & 0xFFu)) return name;
    return "";
}
} // namespace ElementType
