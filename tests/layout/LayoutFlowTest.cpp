/*
 * Feeds pieces of given sizes to the line-breaking code and checks where they land, so the
 * expected positions are plain sums that do not depend on a font. Most tests go through the Flow
 * fixture: they add words or boxes, call Finish, then read the lines back from the list that the
 * flow fills. Finish has to come before the reading, because the last line is still open and a
 * joined word may still be waiting. The final test passes similar pieces to CMeasureFlow, which
 * answers with widths.
 */
#include <gtest/gtest.h>

#include "elements/TString.h"
#include "view/LayoutContext.h"
#include "view/LineList.h"

namespace {

// A piece added with J2 waits for the J1 piece that follows it, and the two are placed as one
// unit.
constexpr int J1 = CLayoutContext::JoinPrevious;
constexpr int J2 = CLayoutContext::JoinNext;

// A flow over a list whose edges are 0 and `width`, measuring nothing itself.
struct Flow
{
    explicit Flow(int width, bool wrap = true, int alignment = 0)
    {
        list.GetMargins().m_nLeftEdge = 0;
        list.GetMargins().m_nRightEdge = width;
        flow = std::make_unique<CLineFlow>(list, 0, 0, 0, 0, wrap, alignment, false, nullptr);
    }
    // The default ascent of 12 and the fixed 4 below it make up the default height of 16. The
    // words share one run, so tests tell their boxes apart by position and width.
    void Word(int w, int flags = 0, int ascent = 12, int h = 16)
    {
        flow->AddText(&run, w, h, ascent, 4, 0, 0, 1, flags);
    }
    const CLayoutLine& Line(int i) const { return *list.GetLines().at(static_cast<std::size_t>(i)); }
    std::vector<int> Xs(int i) const
    {
        std::vector<int> xs;
        for (const auto& box : Line(i).GetBoxes())
            xs.push_back(box->m_x);
        return xs;
    }

    // Members are destroyed in reverse order, so the flow goes before the list and the run it was
    // given; keep it declared last.
    CLineList list;
    CTString run{"w"};
    std::unique_ptr<CLineFlow> flow;
};

TEST(LayoutFlow, WordsWrapAtTheRightMargin)
{
    Flow f(100);
    // Three words reach 90; a fourth would reach 120, past the edge at 100, so it opens the second
    // line.
    for (int i = 0; i < 5; ++i)
        f.Word(30);
    f.flow->Finish();
    ASSERT_EQ(f.list.GetLineCount(), 2);
    EXPECT_EQ(f.Xs(0), (std::vector<int>{0, 30, 60}));
    EXPECT_EQ(f.Xs(1), (std::vector<int>{0, 30}));
    EXPECT_TRUE(f.Line(0).m_bSoftBreak);
    EXPECT_FALSE(f.Line(1).m_bSoftBreak);
    EXPECT_EQ(f.Line(1).GetY(), 16);
    EXPECT_EQ(f.list.m_nContentHeight, 32);
    EXPECT_EQ(f.list.m_nContentWidth, 90);
}

TEST(LayoutFlow, WordWiderThanTheLineStaysOnItsOwnLine)
{
    Flow f(100);
    // On an empty line a wider word is placed anyway, since no later line would offer more room.
    f.Word(250);
    f.Word(20);
    f.flow->Finish();
    ASSERT_EQ(f.list.GetLineCount(), 2);
    ASSERT_EQ(f.Line(0).GetBoxes().size(), 1u);
    EXPECT_EQ(f.Line(0).GetBoxes()[0]->m_nWidth, 250);
    EXPECT_EQ(f.Xs(1), (std::vector<int>{0}));
    EXPECT_EQ(f.list.m_nContentWidth, 250);
}

TEST(LayoutFlow, JoinedPiecesMoveTogether)
{
    Flow f(100);
    f.Word(60);
    // The first half alone would fit, as 60 + 25 = 85, but the whole word needs 110, so both
    // halves go down.
    f.Word(25, J2); // a word set in two formats: no break between its halves
    f.Word(25, J1);
    f.flow->Finish();
    ASSERT_EQ(f.list.GetLineCount(), 2);
    EXPECT_EQ(f.Xs(0), (std::vector<int>{0}));
    EXPECT_EQ(f.Xs(1), (std::vector<int>{0, 25}));
    for (const auto& box : f.Line(1).GetBoxes())
        EXPECT_EQ(box->GetTop(), 16);
}

TEST(LayoutFlow, PendingWordsAtTheEndAreKept)
{
    Flow f(100);
    f.Word(40);
    f.Word(30, J2); // the run ended on a word that waits for its continuation
    f.flow->Finish();
    ASSERT_EQ(f.list.GetLineCount(), 1);
    EXPECT_EQ(f.Xs(0), (std::vector<int>{0, 40}));
}

TEST(LayoutFlow, NothingBreaksWithoutWrapping)
{
    Flow f(100, false);
    // The words add up to 150 in a width of 100, yet only the explicit EndLine starts a second
    // line.
    for (int i = 0; i < 5; ++i)
        f.Word(30);
    f.flow->EndLine();
    f.Word(10);
    f.flow->Finish();
    ASSERT_EQ(f.list.GetLineCount(), 2);
    EXPECT_EQ(f.Line(0).GetBoxes().size(), 5u);
    EXPECT_FALSE(f.Line(0).m_bSoftBreak);
}

TEST(LayoutFlow, TableStartsANewLine)
{
    Flow f(500);
    CTString table("t");
    // The flow decides by element type: 30 + 100 would easily fit in 500, so width is not what
    // causes this break.
    table.SetType(ElementType::Table1);
    f.Word(30);
    f.flow->AddBox(&table, 100, 50, 16, 0, 0);
    f.flow->Finish();
    ASSERT_EQ(f.list.GetLineCount(), 2);
    EXPECT_EQ(f.Line(1).GetBoxes()[0]->GetElement(), &table);
    EXPECT_TRUE(f.Line(0).m_bSoftBreak);
}

TEST(LayoutFlow, AlignmentShiftsByTheFreeWidth)
{
    struct Case
    {
        int alignment, lineX;
    } cases[] = {{0, 0}, {1, 0}, {2, 7}, {3, 3}}; // 7 pixels free: centring shifts by 3
    for (const Case& c : cases) {
        Flow f(100, true, c.alignment);
        f.Word(50);
        f.Word(43);
        f.flow->Finish();
        SCOPED_TRACE(c.alignment);
        // The shift shows in both the line's and the boxes' m_x, so a box's position already
        // includes it and must not be added to the line's.
        EXPECT_EQ(f.Line(0).m_x, c.lineX);
        EXPECT_EQ(f.Xs(0), (std::vector<int>{c.lineX, c.lineX + 50}));
    }
}

TEST(LayoutFlow, AlignmentAppliesFromItsAnchor)
{
    Flow f(100);
    f.Word(20);
    EXPECT_EQ(f.flow->SetAlignment(2), 0);
    f.Word(30);
    f.flow->Finish();
    // Only the box after the anchor moves: 100 - 50 = 50 free.
    EXPECT_EQ(f.Xs(0), (std::vector<int>{0, 70}));
}

TEST(LayoutFlow, BoxesShareOneBaseline)
{
    Flow f(500);
    f.Word(10, 0, 12, 16);
    f.flow->AddBox(nullptr, 20, 40, 30, 10, 0); // a tall picture
    f.Word(10, 0, 12, 16);
    f.flow->Finish();
    const CLayoutLine& line = f.Line(0);
    // The picture sets both extremes, 30 above the baseline and 10 below, so each word's top moves
    // down to 30 - 12 = 18.
    EXPECT_EQ(line.m_nAscent, 30);
    EXPECT_EQ(line.m_nHeight, 30 + 10);
    for (const auto& box : line.GetBoxes())
        EXPECT_EQ(box->m_y + box->m_nAscent, 30);
}

TEST(LayoutFlow, ParagraphBreakAddsSpacingBelow)
{
    Flow f(500);
    EXPECT_FALSE(f.flow->AddParagraphBreak(nullptr, 0, 16, 16, 0, 0)); // no line open: nothing
    f.Word(10);
    EXPECT_TRUE(f.flow->AddParagraphBreak(nullptr, 0, 16, 16, 0, 0));
    f.Word(10);
    f.flow->Finish();
    const int spacing = CLayoutContext::GetParaBreakHeight();
    EXPECT_GT(spacing, 5);
    ASSERT_EQ(f.list.GetLineCount(), 2);
    // The spacing is kept apart from m_nHeight, so the next line's top needs both added.
    EXPECT_EQ(f.Line(0).m_nSpacingBelow, spacing);
    EXPECT_EQ(f.Line(1).GetY(), f.Line(0).m_nHeight + spacing);
}

TEST(LayoutFlow, EmptyLinesKeepTheirDefaultHeight)
{
    CLineList list;
    list.GetMargins().m_nRightEdge = 100;
    CLayoutLine* line = list.NewLine(0, 0, 0);
    // The box's rectangle is all zero, so the 16 comes from the line's default and not from its
    // content.
    line->AppendBox(std::make_unique<CLayoutBox>(nullptr, 0, 1, RECT{0, 0, 0, 0}, 0, 0));
    EXPECT_EQ(list.AddFinishedLine(line, false, 0), 16);
    EXPECT_EQ(list.m_nContentHeight, 16);
}

TEST(LayoutFlow, RightFloatsStayAtTheLineEnd)
{
    Flow f(300);
    CTString floated("f");
    // Although added before the word, the float comes last among the boxes, at 300 - 40 = 260.
    f.flow->AddRightFloat(&floated, 40, 40, 40, 0, 0);
    f.Word(30);
    f.flow->Finish();
    const CLayoutLine& line = f.Line(0);
    ASSERT_EQ(line.GetBoxes().size(), 2u);
    EXPECT_EQ(line.GetBoxes()[0]->m_nKind, BoxKind::Inline);
    EXPECT_EQ(line.GetBoxes()[1]->m_nKind, BoxKind::RightFloat);
    EXPECT_EQ(line.GetBoxes()[1]->m_x, 260);
    EXPECT_EQ(line.m_nWidth, 300);
}

TEST(LayoutFlow, MeasureFlowReportsNarrowestAndWidest)
{
    struct Case
    {
        bool wrap;
        // With wrapping, the narrowest width is the longest unbreakable piece, the joined 30 + 20
        // = 50; without it, the whole first line of 70. EndLine keeps the 45 from being added to
        // that line.
        int minWidth, maxWidth;
    } cases[] = {{true, 50, 70}, {false, 70, 70}};
    for (const Case& c : cases) {
        CMeasureFlow measure(0, 0, c.wrap, false, nullptr);
        CTString run("w");
        measure.AddText(&run, 20, 16, 12, 4, 0, 0, 1, 0);
        measure.AddText(&run, 30, 16, 12, 4, 0, 0, 1, J2);
        measure.AddText(&run, 20, 16, 12, 4, 0, 0, 1, J1);
        measure.EndLine();
        measure.AddText(&run, 45, 16, 12, 4, 0, 0, 1, 0);
        measure.Finish();
        SCOPED_TRACE(c.wrap);
        EXPECT_TRUE(measure.IsMeasuring());
        EXPECT_EQ(measure.GetMinWidth(), c.minWidth);
        EXPECT_EQ(measure.GetMaxWidth(), c.maxWidth);
    }
}

} // namespace
