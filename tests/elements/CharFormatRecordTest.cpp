// The character-format record's own rules: which tags a change of attributes writes, when two
// formats are the same, and how tag alignment words are kept.

#include "elements/Blocks.h"
#include "elements/CharFormat.h"
#include "platform/htmlparse/ParseNode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

// One bit per attribute, so sets are combined with a bitwise or: Bold | Italic is 12.
constexpr std::uint32_t Strike = 1, Underline = 2, Bold = 4, Italic = 8, Sup = 16, Em = 0x200;

// Transition answers the tags to write between two runs. From 4 to 12 only italic is opened; from
// 12 to 0 both are closed, italic first.
TEST(ElementsCharFormatRecord, TransitionsWriteOnlyWhatChangesAndNestWell)
{
    struct Case
    {
        std::uint32_t previous, now;
        const char* html;
    } const cases[] = {
        {Bold, Bold | Italic, "<i>"},
        // Tags open in the fixed order and close in reverse, so that the page's tags nest.
        {Bold | Italic, 0, "</i></b>"},
        {Bold | Italic, Bold | Italic, ""},
        {0, Em | Strike | Underline, "<u><strike><em>"},
        // A tag opened inside the one that closes closes first and opens again after it.
        {Italic | Sup, Bold | Sup, "</sup></i><b><sup>"},
        {Underline | Em, Underline, "</em>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCharFormat::Transition(c.previous, c.now), CString(c.html)) << c.previous << " -> " << c.now;
    EXPECT_EQ(CCharFormat::GetCloseTags(Em | Bold | Strike), CString("</em></strike></b>"));
    EXPECT_EQ(CCharFormat::GetCloseTags(0), CString());
}

TEST(ElementsCharFormatRecord, EqualFormatsDifferAtMostInTheFaceCase)
{
    CCharFormat base;
    base.m_face = "Arial";
    CCharFormat same = base;
    same.m_face = "aRIAL";
    EXPECT_TRUE(base == same);
    EXPECT_FALSE(base != same);

    // Each change must set its field to something other than the value in base, or the formats
    // would stay equal. If a default of the record changes, check these values too. The longer
    // face name shows that a common beginning is not enough.
    const std::function<void(CCharFormat&)> changes[] = {
        [](CCharFormat& f) { f.m_nAttributes = Bold; },
        [](CCharFormat& f) { f.m_nParaFormat = 0; },
        [](CCharFormat& f) { f.m_nAlignment = 3; },
        [](CCharFormat& f) { f.m_nSize = 4; },
        [](CCharFormat& f) { f.m_color = 0x102030; },
        [](CCharFormat& f) { f.m_face = "Arial Black"; },
    };
    int index = 0;
    for (const auto& change : changes) {
        CCharFormat other = base;
        change(other);
        EXPECT_FALSE(base == other) << "change " << index;
        EXPECT_TRUE(base != other) << "change " << index;
        ++index;
    }
}

TEST(ElementsCharFormatRecord, AlignmentWordsKeepLeftCentreAndRightOnly)
{
    const std::uint16_t kept[] = {HV_LEFT, HV_CENTER, HV_RIGHT};
    for (std::uint16_t code : kept) {
        // The function changes its argument in place, so it gets a copy and the original code
        // stays available for the comparison.
        std::uint16_t word = code;
        NormalizeAlignCode(word);
        EXPECT_EQ(word, code);
    }
    // Every code but the three above turns into centre, even no alignment and a value outside the
    // table. ConvertAlignCode differs: it gives 0 for justify.
    const std::uint16_t centred[] = {HV_NONE, HV_INDENT, HV_JUSTIFY, HV_FLOAT, HV_TOP, HV_MIDDLE, HV_BOTTOM, 0xFFFF};
    for (std::uint16_t code : centred) {
        std::uint16_t word = code;
        NormalizeAlignCode(word);
        EXPECT_EQ(word, HV_CENTER) << code;
    }
}

TEST(ElementsCharFormatRecord, ParagraphTagsAndAlignAttributes)
{
    // The index is the paragraph format number, so headings 1 to 6 are formats 3 to 8. Formats 9
    // and 10 have no tag and give an empty string.
    const char* tags[] = {"p", "address", "pre", "h1", "h2", "h3", "h4", "h5", "h6", "", ""};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(FormatParagraphTag(i), CString(tags[i])) << i;
    // The numbers run left, right, centre, unlike the usual order, and 0 writes no attribute at
    // all.
    EXPECT_EQ(FormatAlignAttribute(1), CString("align = left"));
    EXPECT_EQ(FormatAlignAttribute(2), CString("align = right"));
    EXPECT_EQ(FormatAlignAttribute(3), CString("align = center"));
    EXPECT_EQ(FormatAlignAttribute(0), CString());
    EXPECT_EQ(ConvertAlignCode(HV_RIGHT), 2);
    EXPECT_EQ(ConvertAlignCode(HV_JUSTIFY), 0);
}

} // namespace
