#include <gtest/gtest.h>

#include "elements/Page.h"
#include "elements/TString.h"
#include "platform/gfx/Canvas.h"
#include "view/ElementLayout.h"
#include "view/LayoutPosition.h"
#include "view/LineList.h"
#include "view/TextMeasure.h"

namespace {

struct OneLine
{
    explicit OneLine(const char* html)
    {
        EXPECT_TRUE(page.LoadBuffer(html));
        LayoutInto(page, list, canvas, 1000);
    }
    CLayoutBox* TextBox(int index) const
    {
        int seen = 0;
        for (const auto& box : list.FirstLine()->GetBoxes())
            if (box->GetElement()->IsType(ElementType::TString) && seen++ == index) return box.get();
        return nullptr;
    }
    CHTMLDoc page;
    CCanvas canvas;
    CLineList list;
};

TEST(LayoutText, CaretXAndCaretAtXAgree)
{
    OneLine one("<p>Wavy text, kerned AVAV.</p>");
    for (int i = 0; i < 3; ++i) {
        CLayoutBox* box = one.TextBox(i);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(TextCaretX(one.canvas, *box, box->GetEnd()), box->m_x + box->m_nWidth);
        int previous = -1;
        for (int offset = box->GetStart(); offset < box->GetEnd(); ++offset) {
            const int x = TextCaretX(one.canvas, *box, offset);
            EXPECT_GT(x, previous);
            previous = x;
            // The x where a character begins gives that character back, one pixel before it the
            // character before.
            CLayoutPosition pos;
            TextCaretAtX(one.canvas, *box, x, pos);
            EXPECT_EQ(pos.m_nOffset, offset);
            EXPECT_EQ(pos.m_pBox, box);
            if (offset > box->GetStart()) {
                TextCaretAtX(one.canvas, *box, x - 1, pos);
                EXPECT_EQ(pos.m_nOffset, offset - 1);
            }
        }
    }
    SIZE size;
    const CTString& run = static_cast<const CTString&>(*one.TextBox(0)->GetElement());
    EXPECT_EQ(MeasureTextRange(one.canvas, run, 0, 2, &size), TextCaretX(one.canvas, *one.TextBox(0), 2) - 0);
    EXPECT_GT(size.cx, 0);
    EXPECT_EQ(MeasureTextRange(one.canvas, run, 5, 2), 0);
}

TEST(LayoutText, CaretAtXOnALine)
{
    OneLine one("<p>left right</p>");
    const CLayoutLine& line = *one.list.FirstLine();
    CLayoutPosition pos;
    ASSERT_TRUE(LineCaretAtX(one.canvas, line, -50, pos));
    EXPECT_TRUE(pos.IsAtLineStart());
    ASSERT_TRUE(LineCaretAtX(one.canvas, line, 5000, pos));
    EXPECT_TRUE(pos.IsAtLineEnd());
    const CLayoutBox* right = one.TextBox(1);
    ASSERT_TRUE(LineCaretAtX(one.canvas, line, TextCaretX(one.canvas, *right, 7), pos));
    EXPECT_EQ(pos.m_pBox, right);
    EXPECT_EQ(pos.m_nOffset, 7);
}

TEST(LayoutText, WordBoundsWithinABox)
{
    // One box: the run has no blank before its last word.
    CLineList list;
    CTString run("foo_bar-baz,,qux");
    CLayoutLine* line = list.NewLine(0, 0, 0);
    line->AppendBox(std::make_unique<CLayoutBox>(&run, 0, 16, RECT{0, 0, 100, 16}, 12, 0));
    CLayoutBox& box = *line->FirstBox();
    struct Case
    {
        int offset, start, startAnswer, end, endAnswer;
    } cases[] = {
        {0, 0, 1, 11, 0},                       // the word starts at the box start: it may begin in the box before
        {5, 0, 1, 11, 0},                       // "_" and "-" are word characters
        {11, 0, 1, 11, 0},                      // on a comma: the word before it
        {13, 13, 0, 16, 1}, {15, 13, 0, 16, 1}, // the word reaches the box end: it may go on
    };
    for (const Case& c : cases) {
        CLayoutPosition pos(&box, c.offset);
        EXPECT_EQ(FindWordStart(pos, box), c.startAnswer) << c.offset;
        if (c.startAnswer == 0) {
            EXPECT_EQ(pos.m_nOffset, c.start) << c.offset;
        }
        pos.Set(&box, c.offset);
        EXPECT_EQ(FindWordEnd(pos, box), c.endAnswer) << c.offset;
        if (c.endAnswer == 0) {
            EXPECT_EQ(pos.m_nOffset, c.end) << c.offset;
        }
    }
    EXPECT_TRUE(IsWordByte('a') && IsWordByte('7') && IsWordByte('_') && IsWordByte('-'));
    EXPECT_FALSE(IsWordByte(' ') || IsWordByte(',') || IsWordByte('.'));
}

} // namespace
