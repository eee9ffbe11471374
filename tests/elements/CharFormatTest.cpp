#include "ElementsTestUtil.h"

#include "elements/CharFormat.h"
#include "elements/EditTransaction.h"
#include "elements/UndoRecord.h"

#include <gtest/gtest.h>

using namespace ElementType;

namespace {
// A text block whose paragraph style has base size 3, on a page with text colour 0x112233.
class TestTextBlock : public TestBox
{
public:
    TestTextBlock() : TestBox("block", Text) { SetType(TextBlock); }
    CHtmlNode* Clone() const override { return new TestTextBlock(*this); }
    int GetParagraphStyle() const override { return 0; }
    int GetParaFormat() const override { return 3; }
};

class TestPage : public TestBox
{
public:
    TestPage() : TestBox("page", HTMLDoc) {}
    COLORREF GetTextColor() const override { return 0x112233; }
};

class ElementsCharFormat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_liveTestNodes = 0;
        page = new TestPage();
        block = new TestTextBlock();
        run = new CTString("text");
        image = new TestLeaf("img", Image);
        block->AppendChild(run, nullptr);
        block->AppendChild(image, nullptr);
        page->AppendChild(block, nullptr);
    }
    void TearDown() override
    {
        FreeTree(page);
        EXPECT_EQ(g_liveTestNodes, 0);
    }
    // Applies one operation to the run with undo; answers the run now in the tree.
    CTString* Apply(int operation, const CCharFormat& format, CPageUndoRecord& record)
    {
        CEditTransaction transaction(&record);
        CElementPos pos1(run, 1), pos2(run, 3);
        run->ApplyCharFormat(format, operation, &pos1, &pos2, &transaction);
        auto* now = static_cast<CTString*>(block->GetFirstChild());
        EXPECT_EQ(pos1.m_pElement, now);
        EXPECT_EQ(pos2.m_pElement, now);
        return now;
    }

    TestPage* page = nullptr;
    TestTextBlock* block = nullptr;
    CTString* run = nullptr;
    TestLeaf* image = nullptr;
};
} // namespace

TEST_F(ElementsCharFormat, FormatOfLeaves)
{
    CCharFormat format;
    run->m_nSize = 2;
    run->m_color = 0x0000FF;
    run->SetFace("Arial");
    run->m_nAttributes = CElement::AttrBold;
    run->GetCharFormat(format);
    EXPECT_EQ(format.m_nSize, 5);
    EXPECT_EQ(format.m_color, 0x0000FFu);
    EXPECT_EQ(format.m_face, CString("Arial"));
    EXPECT_EQ(format.m_nAttributes, CElement::AttrBold);
    EXPECT_EQ(format.m_nParaFormat, 3);

    // An image takes the page's text colour and no face.
    image->GetCharFormat(format);
    EXPECT_EQ(format.m_color, 0x112233u);
    EXPECT_EQ(format.m_face, CString("Default"));
    EXPECT_EQ(format.m_nSize, 3);

    // Sizes are clamped to 1..7.
    run->m_nSize = 9;
    run->GetCharFormat(format);
    EXPECT_EQ(format.m_nSize, 7);

    // Outside a text block: the reset format.
    TestLeaf loose("x");
    loose.GetCharFormat(format);
    EXPECT_EQ(format.m_nSize, 3);
    EXPECT_EQ(format.m_color, CCharFormat::NoColor);
}

TEST_F(ElementsCharFormat, OperationsOnAttributeBits)
{
    struct Case
    {
        int operation;
        std::uint32_t before, record, after;
    };
    const std::uint32_t bold = CElement::AttrBold, strong = CElement::AttrStrong, italic = CElement::AttrItalic,
                        em = CElement::AttrEmphasis, under = CElement::AttrUnderline;
    const Case cases[] = {
        {0, 0, bold, bold},
        {0, bold | strong | under, 0, under}, // bold off takes strong off
        {1, italic | em, 0, 0},
        {2, 0, under, under},
        {3, 0, CElement::AttrStrike, CElement::AttrStrike},
        {7, bold, CElement::AttrTeletype, bold | CElement::AttrTeletype},
        {15, italic, strong | under, under}, // all bits; strong without bold is cleared
        {10, bold, 0, bold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        run->m_nAttributes = c.before;
        CCharFormat format;
        format.m_nAttributes = c.record;
        format.m_nSize = 3;
        CPageUndoRecord record;
        CTString* now = Apply(c.operation, format, record);
        EXPECT_NE(now, run); // always a copy in the leaf's place
        EXPECT_EQ(now->m_nAttributes, c.after);
        record.Undo(nullptr);
        EXPECT_EQ(block->GetFirstChild(), run);
        EXPECT_EQ(run->m_nAttributes, c.before);
    }
}

TEST_F(ElementsCharFormat, SizeStepsStopAtTheEnds)
{
    struct Case
    {
        int operation, before, after;
    };
    // Relative sizes over base size 3: +4 is size 7, -2 is size 1.
    const Case cases[] = {{13, 0, 1}, {13, 4, 4}, {14, 0, -1}, {14, -2, -2}};
    for (const Case& c : cases) {
        run->m_nSize = c.before;
        CPageUndoRecord record;
        CTString* now = Apply(c.operation, CCharFormat(), record);
        EXPECT_EQ(now->m_nSize, c.after) << c.operation << " " << c.before;
        EXPECT_EQ(record.GetActionCount(), 1); // an unchanged copy is still recorded
        record.Undo(nullptr);
    }
}

TEST_F(ElementsCharFormat, WholeFormatTakesSizeColourAndFace)
{
    CCharFormat format;
    format.m_nSize = 5;
    format.m_color = 0x00FF00;
    format.m_face = "Courier";
    CPageUndoRecord record;
    CTString* now = Apply(15, format, record);
    EXPECT_EQ(now->m_nSize, 2); // stored as an offset over base size 3
    EXPECT_EQ(now->m_color, 0x00FF00u);
    EXPECT_STREQ(now->GetFace(), "Courier");
    record.Undo(nullptr);

    // Without undo the replaced leaf is freed at once.
    CElementPos pos1, pos2;
    image->ApplyCharFormat(format, 2, &pos1, &pos2, nullptr);
    EXPECT_EQ(g_liveTestNodes, 3);
    EXPECT_EQ(Describe(block), "block(\"text\" img)");
}

TEST_F(ElementsCharFormat, ContainersPassToSelectedChildren)
{
    CCharFormat format;
    format.m_nAttributes = CElement::AttrBold;
    image->SetDirty(true); // only the image is selected
    CPageUndoRecord record;
    CEditTransaction transaction(&record);
    block->ApplyCharFormat(format, 0, nullptr, nullptr, &transaction);
    EXPECT_EQ(block->GetFirstChild(), run);
    auto* newImage = static_cast<CElement*>(block->GetChildAt(1));
    EXPECT_NE(newImage, image);
    EXPECT_EQ(newImage->m_nAttributes, CElement::AttrBold);
    // Paragraph operations are the text blocks' own.
    block->ApplyCharFormat(format, 8, nullptr, nullptr, &transaction);
    EXPECT_EQ(record.GetActionCount(), 1);
}
