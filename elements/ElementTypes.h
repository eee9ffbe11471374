#pragma once
// Element type codes. A code is one 32-bit word of three byte fields: the low byte says
// container or leaf, the second byte the element class, the third byte the subclass. Every
// constructor sets its own field, so an object carries one code per level of its class path.

#include <cstdint>

namespace ElementType {
// Low byte.
constexpr std::uint32_t Composite = 0x1;
constexpr std::uint32_t Element = 0x2;

// Second byte.
constexpr std::uint32_t Anchor = 0x100;
constexpr std::uint32_t Bullet = 0x200;
constexpr std::uint32_t Form = 0x400;
constexpr std::uint32_t FormControl = 0x500;
constexpr std::uint32_t HTMLDoc = 0x600;
constexpr std::uint32_t HorRule = 0x700;
constexpr std::uint32_t Image = 0x800;
constexpr std::uint32_t LineBrk = 0x900;
constexpr std::uint32_t TString = 0xD00;
constexpr std::uint32_t Target = 0xE00;
constexpr std::uint32_t Unknown = 0xF00;
constexpr std::uint32_t Table1 = 0x1000;
constexpr std::uint32_t FramesetRoot = 0x1100;
constexpr std::uint32_t EOD = 0x1200;
constexpr std::uint32_t Break = 0x1300;
constexpr std::uint32_t Text = 0x1400;
constexpr std::uint32_t GenericList = 0x1600;
constexpr std::uint32_t Flow = 0x1700;
constexpr std::uint32_t Comment = 0x1800;
constexpr std::uint32_t Applet = 0x1900;

// Third byte.
constexpr std::uint32_t Border = 0x10000;
constexpr std::uint32_t FormComboBox = 0x20000;
constexpr std::uint32_t FormListBox = 0x30000;
constexpr std::uint32_t FormRadioButton = 0x40000;
constexpr std::uint32_t FormEditBox = 0x50000;
constexpr std::uint32_t FormMultiEdit = 0x60000;
constexpr std::uint32_t FormPushButton = 0x70000;
constexpr std::uint32_t FormCheckBox = 0x80000;
constexpr std::uint32_t OrderList = 0x90000;
constexpr std::uint32_t UnNumList = 0xA0000;
constexpr std::uint32_t ParaBrk = 0xB0000;
constexpr std::uint32_t FlowStart = 0xC0000;
constexpr std::uint32_t TextBlock = 0xD0000;
constexpr std::uint32_t DefinitionTerm = 0xE0000;
constexpr std::uint32_t DefinitionList = 0xF0000;
constexpr std::uint32_t ListItem = 0x100000;
constexpr std::uint32_t DefDescription = 0x200000;
constexpr std::uint32_t BlockQuote = 0x300000;

// The field of a code that a type test or a type change works on, chosen by the size of the
// code asked for.
constexpr std::uint32_t FieldMask(std::uint32_t code)
{
    return code < 0x100 ? 0xFFu : code < 0x10000 ? 0xFF00u : 0xFF0000u;
}

// Whether a full type code carries the given field code.
constexpr bool Matches(std::uint32_t typeCode, std::uint32_t code)
{
    return (typeCode & FieldMask(code)) == code;
}

// The code with the field that `code` picks replaced by `code`.
constexpr std::uint32_t Replace(std::uint32_t typeCode, std::uint32_t code)
{
    return (typeCode & ~FieldMask(code)) | code;
}

// The class name of a full type code: the subclass first, then the class, then the branch;
// "" for a code that names none of them.
const char* ClassNameOf(std::uint32_t typeCode);
} // namespace ElementType
