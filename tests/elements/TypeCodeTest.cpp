/*
 * Checks the packed type code of a node. The low byte, the byte above it and the remaining upper
 * bits are three fields, and a code given to Matches or SetType picks its field by its own size.
 * The later tables check what is derived from the whole code: the class name, and whether a node
 * counts as a marker, inline content or a block.
 */
#include "ElementsTestUtil.h"

#include <gtest/gtest.h>

using namespace ElementType;

TEST(ElementsTypeCode, FieldPickedBySizeOfCode)
{
    struct Case
    {
        std::uint32_t type, code;
        bool matches;
    };
    // 0xB1302 matches ParaBrk through its upper field and Break through its middle byte 0x13.
    // 0x702 has an empty upper field, so it is no Border.
    const Case cases[] = {
        {0xD02, Element, true},      {0xD02, TString, true},       {0xD02, Composite, false},
        {0x91601, Composite, true},  {0x91601, GenericList, true}, {0x91601, OrderList, true},
        {0x91601, UnNumList, false}, {0x902, LineBrk, true},       {0x902, Break, false},
        {0xB1302, ParaBrk, true},    {0xB1302, Break, true},       {0x1700 | 0xC0000 | 2, FlowStart, true},
        {0x10702, HorRule, true},    {0x10702, Border, true},      {0x702, Border, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Matches(c.type, c.code), c.matches) << std::hex << c.type << " " << c.code;
}

TEST(ElementsTypeCode, SetTypeReplacesOnlyItsField)
{
    // A line break's constructor replaces the break class its base set.
    TestLeaf leaf("br", Break);
    EXPECT_EQ(leaf.GetTypeCode(), 0x1302u);
    leaf.SetType(LineBrk);
    EXPECT_EQ(leaf.GetTypeCode(), 0x902u);
    EXPECT_TRUE(leaf.IsType(LineBrk));
    EXPECT_TRUE(leaf.IsType(Element));
    EXPECT_FALSE(leaf.IsType(Break));
    // Fills the upper field and leaves the middle byte 0x09, so 0x902 becomes 0xB0902. The next
    // call replaces 0xB with 1.
    leaf.SetType(ParaBrk);
    EXPECT_EQ(leaf.GetTypeCode(), 0xB0902u);
    leaf.SetType(Border);
    EXPECT_EQ(leaf.GetTypeCode(), 0x10902u);

    TestBox list("ol", GenericList);
    list.SetType(OrderList);
    EXPECT_EQ(list.GetTypeCode(), 0x91601u);
}

TEST(ElementsTypeCode, ClassNames)
{
    struct Case
    {
        std::uint32_t type;
        const char* name;
    };
    const Case cases[] = {
        {0x91601, "COrderList"},
        {0xA1601, "CUnNumList"},
        {0xB1302, "CParaBrk"},
        {0xC1302, "CBreak"},
        {0x1101, "CComposite"},
        {0xD02, "CTString"},
        {0x2, "CElement"},
        {0x1, "CComposite"},
        {0x3, ""},
        {0xE1401, "CLASS_CDefinitionTerm"},
        {0x300001, "CBlockQuote"},
        {0x1202, "CEOD"},
        {0x80502, "CFormCheckBox"},
        {0x0, ""},
    };
    // Unknown codes such as 0x3 must give an empty string; a null pointer would not compare equal
    // to "" here.
    for (const Case& c : cases)
        EXPECT_STREQ(ClassNameOf(c.type), c.name) << std::hex << c.type;
}

TEST(ElementsTypeCode, NodeSets)
{
    struct Case
    {
        std::uint32_t type;
        // The three sets overlap and can all be false: a table is both inline content and a block,
        // while a flow is none of them.
        bool marker, inlineContent, block;
    };
    const Case cases[] = {
        {0xD02, false, true, false},    // text run
        {0x1202, true, false, false},   // end of document
        {0xB1302, true, true, false},   // paragraph break
        {0x1002, false, true, true},    // table
        {0x1401, false, false, true},   // text
        {0x300001, false, false, true}, // block quote
        {0x702, false, false, true},    // rule
        {0x10702, true, false, false},  // border: a rule that is a marker
        {0x101, false, true, false},    // anchor
        {0x1701, false, false, false},  // flow
    };
    for (const Case& c : cases) {
        TestLeaf node("n");
        // Set the fields from the low byte up, as constructors do.
        node.SetType(c.type & 0xFF);
        // A zero part is skipped because it has no size that could point to an upper field.
        if (c.type & 0xFF00) node.SetType(c.type & 0xFF00);
        if (c.type & 0xFF0000) node.SetType(c.type & 0xFF0000);
        ASSERT_EQ(node.GetTypeCode(), c.type);
        EXPECT_EQ(node.IsStructuralMarker(), c.marker) << std::hex << c.type;
        EXPECT_EQ(node.IsInlineContent(), c.inlineContent) << std::hex << c.type;
        EXPECT_EQ(node.IsBlockLevel(), c.block) << std::hex << c.type;
    }
}
