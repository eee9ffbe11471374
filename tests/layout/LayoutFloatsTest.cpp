#include <gtest/gtest.h>

#include "elements/TString.h"
#include "view/LayoutContext.h"
#include "view/LineList.h"

namespace {

CFloatMargins Margins(int left, int right)
{
    CFloatMargins m;
    m.SetLeftEdge(left);
    m.SetRightEdge(right);
    return m;
}

TEST(LayoutFloats, MarginsAtY)
{
    CFloatMargins m = Margins(10, 400);
    EXPECT_EQ(m.GetLeftMargin(0), 10);
    EXPECT_EQ(m.GetRightMargin(0), 400);
    EXPECT_EQ(m.FindYForWidth(5, 1000), 5); // nothing narrows: even an over-wide item fits
    m.AddLeftFloat(0, 10, 50, 100);
    m.AddRightFloat(20, 300, 100, 30);
    struct Case
    {
        int y;
        bool inclusive;
        int left, right;
    } cases[] = {
        {0, true, 60, 400},  {0, false, 10, 400},  {50, false, 60, 400}, {99, true, 60, 400}, {100, true, 10, 400},
        {20, true, 60, 300}, {20, false, 60, 400}, {49, true, 60, 300},  {50, true, 60, 400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m.GetLeftMargin(c.y, c.inclusive), c.left) << c.y << " " << c.inclusive;
        EXPECT_EQ(m.GetRightMargin(c.y, c.inclusive), c.right) << c.y << " " << c.inclusive;
    }
    EXPECT_EQ(m.GetFloatsBottom(), 100);
    EXPECT_TRUE(m.HasFloatAt(100));
    EXPECT_FALSE(m.HasFloatAt(0)); // a float's own top is not "at" it
}

TEST(LayoutFloats, FindYForWidthGoesDownToWhereTheWidthFits)
{
    CFloatMargins m = Margins(0, 400);
    m.AddLeftFloat(0, 0, 300, 100);  // leaves 100 beside it down to 100
    m.AddLeftFloat(100, 0, 150, 50); // leaves 250 from 100 to 150
    EXPECT_EQ(m.FindYForWidth(0, 80), 0);
    EXPECT_EQ(m.FindYForWidth(0, 200), 100); // fits at the lower float's top
    EXPECT_EQ(m.FindYForWidth(0, 300), 150); // only below both
    EXPECT_EQ(m.FindYForWidth(120, 300), 150);
}

TEST(LayoutFloats, FindYForWidthNeverAnswersBeyondTheFloats)
{
    // The search does not try the bottom of a float whose top lies below y; the answer is then
    // the lowest float bottom rather than a y no line could reach.
    CFloatMargins m = Margins(0, 400);
    m.AddLeftFloat(0, 0, 390, 100);
    m.AddRightFloat(50, 100, 300, 250);
    EXPECT_EQ(m.FindYForWidth(10, 300), 300);
}

TEST(LayoutFloats, EqualTopsKeepTheirOrderAndFloatsMoveToTheBaseline)
{
    CFloatMargins m = Margins(0, 400);
    m.AddLeftFloat(40, 0, 10, 10);
    m.AddLeftFloat(20, 0, 20, 10);
    m.AddLeftFloat(40, 0, 30, 10);
    ASSERT_EQ(m.GetLeftFloats().size(), 3u);
    EXPECT_EQ(m.GetLeftFloats()[0]->width, 20);
    EXPECT_EQ(m.GetLeftFloats()[1]->width, 10);
    EXPECT_EQ(m.GetLeftFloats()[2]->width, 30);
    m.MoveLineFloats(16, 40); // a baseline offset of 16 moves nothing
    EXPECT_EQ(m.GetLeftFloats()[1]->top, 40);
    m.MoveLineFloats(30, 40);
    EXPECT_EQ(m.GetLeftFloats()[1]->top, 54);
    EXPECT_EQ(m.GetLeftFloats()[1]->placementY, 40);
    EXPECT_EQ(m.GetLeftFloats()[0]->top, 20); // placed on another line
    m.RemoveFloatsAt(55);
    EXPECT_EQ(m.GetLeftFloats().size(), 1u);
}

TEST(LayoutFloats, TextFlowsBesideALeftFloat)
{
    CLineList list;
    list.GetMargins().SetLeftEdge(0);
    list.GetMargins().SetRightEdge(200);
    CLineFlow flow(list, 0, 0, 0, 0, true, 0, false, nullptr);
    CTString word("w"), picture("p");
    flow.AddText(&word, 40, 16, 16, 0, 0, 0, 1, 0);
    flow.AddLeftFloat(&picture, 100, 60, 16, 44, 0); // closes the text's line, begins the next
    for (int i = 0; i < 6; ++i)
        flow.AddText(&word, 40, 16, 16, 0, 0, 0, 1, 0);
    flow.Finish();
    const auto& lines = list.GetLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_FALSE(lines[0]->m_bSoftBreak);
    EXPECT_EQ(lines[1]->FirstBox()->m_nKind, BoxKind::LeftFloat);
    EXPECT_EQ(lines[1]->FirstBox()->m_x, 0);
    EXPECT_EQ(lines[1]->GetBoxes()[1]->m_x, 100); // the text starts after the float
    // Lines that still meet the float start beside it; later ones at the edge again.
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const int floatBottom = list.GetMargins().GetFloatsBottom();
        const int expected = lines[i]->GetY() < floatBottom ? 100 : 0;
        EXPECT_EQ(lines[i]->FirstBox()->m_x, expected) << "line " << i;
    }
    EXPECT_GE(list.m_nContentHeight, 0);
}

TEST(LayoutFloats, ALineMovedBelowAFloatStartsAtTheEdge)
{
    CLineList list;
    list.GetMargins().SetLeftEdge(0);
    list.GetMargins().SetRightEdge(200);
    CLineFlow flow(list, 0, 0, 0, 0, true, 0, false, nullptr);
    CTString word("w"), picture("p");
    flow.AddLeftFloat(&picture, 40, 100, 16, 0, 0); // as a picture floats: its line stays low
    flow.EndLine();
    // Too wide for the 160 pixels beside the float, narrower than the page: it goes below the
    // float, and there nothing pushes it in.
    flow.AddText(&word, 180, 16, 16, 0, 0, 0, 1, 0);
    flow.Finish();
    const CLayoutLine& line = *list.LastLine();
    EXPECT_EQ(line.GetY(), 100);
    EXPECT_EQ(line.m_x, 0);
    EXPECT_EQ(line.FirstBox()->m_x, 0);
}

} // namespace
