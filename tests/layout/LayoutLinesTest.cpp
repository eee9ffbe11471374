/*
 * Checks what a laid-out list of lines reports: which lines show an element, where a point puts
 * the caret, how a point is clamped to a line, whether two layouts match and what follows a
 * position. Every test builds a Laid, which loads HTML into a page and lays it out at a given
 * width, and then queries its list. Expected places mostly come from the lines and boxes
 * themselves, so the tests depend on where the text wraps more than on exact glyph widths.
 */
#include <gtest/gtest.h>

#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "platform/gfx/Canvas.h"
#include "view/ElementLayout.h"
#include "view/LayoutPosition.h"
#include "view/LineList.h"

namespace {

struct Laid
{
    Laid(const std::string& html, int width)
    {
        EXPECT_TRUE(page.LoadBuffer(html));
        LayoutInto(page, list, canvas, width);
    }
    // The first text run whose text is `text`.
    const CHtmlNode* Run(const char* text) const
    {
        // The type test guards the cast, since && stops there for other elements. The run's whole
        // text is compared, so a wrapped paragraph is found through its first box by its full
        // wording.
        for (const auto& line : list.GetLines())
            for (const auto& box : line->GetBoxes())
                if (box->GetElement()->IsType(ElementType::TString) &&
                    static_cast<const CTString*>(box->GetElement())->GetText() == text)
                    return box->GetElement();
        return nullptr;
    }
    // The boxes point at the page's elements, so the page is declared before the list and
    // destroyed after it.
    CHTMLDoc page;
    CCanvas canvas;
    CLineList list;
};

// At width 80 the first paragraph must wrap, because the tests index the second line and its
// second box.
const char* const kPage = "<p>one two three four five six seven eight</p><p>tail</p>";

TEST(LayoutLines, FindLinesShowingAnElement)
{
    Laid laid(kPage, 80);
    const CHtmlNode* run = laid.Run("one two three four five six seven eight");
    ASSERT_NE(run, nullptr);
    const int first = laid.list.IndexOf(laid.list.FindLineOfElementBox(run));
    const int last = laid.list.IndexOf(laid.list.FindLastLineOfElementBox(run));
    EXPECT_EQ(first, 0);
    EXPECT_GT(last, first);

    CLayoutLine* line = nullptr;
    EXPECT_EQ(laid.list.FindLineShowingElement(run, line, false), 1);
    EXPECT_EQ(line, laid.list.FirstLine());
    EXPECT_EQ(laid.list.FindLineShowingElement(run, line, true), 1); // the tail paragraph follows
    EXPECT_EQ(laid.list.IndexOf(line), last);

    const CHtmlNode* end = laid.list.LastLine()->FirstBox()->GetElement();
    // A result of 0 does not mean the element was not found: line is still set here. For the stray
    // run below, it is the null line that tells.
    EXPECT_EQ(laid.list.FindLineShowingElement(end, line, true), 0); // the run reaches the tail
    EXPECT_EQ(line, laid.list.LastLine());
    CTString stray("x");
    EXPECT_EQ(laid.list.FindLineShowingElement(&stray, line, false), 0);
    EXPECT_EQ(line, nullptr);

    // Starting at -1 makes the expected x of 0 proof that the call wrote it.
    int x = -1, top = -1;
    ASSERT_TRUE(laid.list.GetElementLineX(laid.Run("tail"), x, top));
    EXPECT_EQ(x, 0);
    EXPECT_GT(top, 0);
}

TEST(LayoutLines, CaretFromPoint)
{
    Laid laid(kPage, 80);
    const CLayoutLine& second = *laid.list.GetLines()[1];
    CLayoutPosition pos;
    // Left of the line: only when clamping, then at the line start.
    EXPECT_EQ(laid.list.CaretFromPoint(-5, second.GetTop() + 2, pos, false), nullptr);
    EXPECT_NE(laid.list.CaretFromPoint(-5, second.GetTop() + 2, pos, true), nullptr);
    EXPECT_EQ(pos.GetLine(), &second);
    EXPECT_TRUE(pos.IsAtLineStart());
    // On the border between two boxes: the start of the second.
    const CLayoutBox& box1 = *second.GetBoxes()[1];
    EXPECT_NE(laid.list.CaretFromPoint(box1.m_x, second.GetTop() + 2, pos, false), nullptr);
    EXPECT_EQ(pos.m_pBox, &box1);
    EXPECT_EQ(pos.m_nOffset, box1.GetStart());
    // Exactly at the right end of the line: its end.
    const CLayoutBox& lastBox = *second.LastBox();
    // This x is one past the line's last pixel, yet it counts as on the line without clamping.
    laid.list.CaretFromPoint(lastBox.m_x + lastBox.m_nWidth, second.GetTop() + 2, pos, false);
    EXPECT_TRUE(pos.IsAtLineEnd());
    // Below every line: the last line.
    EXPECT_NE(laid.list.CaretFromPoint(0, 100000, pos, true), nullptr);
    EXPECT_EQ(pos.GetLine(), laid.list.LastLine());
    CLineList empty;
    EXPECT_EQ(empty.CaretFromPoint(0, 0, pos, true), nullptr);
}

TEST(LayoutLines, LineEndsAndClamping)
{
    Laid laid(kPage, 80);
    const CLayoutLine& first = *laid.list.FirstLine();
    CLayoutPosition pos;
    ASSERT_TRUE(laid.list.PlaceAtLineEndAtY(pos, first.GetTop() + 1));
    EXPECT_EQ(pos.GetLine(), &first);
    ASSERT_TRUE(laid.list.PlaceAtLineEndAtY(pos, 100000));
    EXPECT_EQ(pos.GetLine(), laid.list.LastLine());
    CLineList empty;
    // The offset 7 is a marker: an empty list returns true but leaves the position as it was, so
    // true alone does not prove a placement.
    CLayoutPosition untouched(nullptr, 7);
    EXPECT_TRUE(empty.PlaceAtLineEndAtY(untouched, 10));
    EXPECT_EQ(untouched.m_nOffset, 7);

    const int right = first.m_x + first.m_nWidth;
    int x = right + 50, y = first.GetTop() + 1;
    laid.list.ClampPointToLine(first, x, y);
    EXPECT_EQ(x, right);
    // Here x lies within the line but y is below it, and the point still moves to the right edge.
    // With top 0 and height 16, y = 56 would become 15, the line's last row.
    x = 3;
    y = first.GetTop() + first.m_nHeight + 40;
    laid.list.ClampPointToLine(first, x, y);
    EXPECT_EQ(x, right);
    EXPECT_EQ(y, first.GetTop() + first.m_nHeight - 1);
}

TEST(LayoutLines, RelayoutComparisons)
{
    // The same page laid out again, and again at another width.
    Laid a(kPage, 80);
    CLineList again, wideList;
    LayoutInto(a.page, again, a.canvas, 80);
    LayoutInto(a.page, wideList, a.canvas, 120);
    // Stops the test on a mismatch, since the loop indexes both lists by one count.
    ASSERT_EQ(a.list.GetLineCount(), again.GetLineCount());
    for (int i = 0; i < a.list.GetLineCount(); ++i) {
        const CLayoutLine& la = *a.list.GetLines()[static_cast<std::size_t>(i)];
        const CLayoutLine& lb = *again.GetLines()[static_cast<std::size_t>(i)];
        EXPECT_TRUE(la.SameBoxes(lb)) << i;
        EXPECT_TRUE(la.SameFloats(lb)) << i;
        // Equal lines give 0, but so do the differing lines below, so 0 must be read together with
        // SameBoxes.
        EXPECT_EQ(la.FirstDifferentX(lb), 0) << i;
    }
    const CLayoutLine& narrowFirst = *a.list.FirstLine();
    const CLayoutLine& wideFirst = *wideList.FirstLine();
    EXPECT_FALSE(narrowFirst.SameBoxes(wideFirst));
    EXPECT_EQ(narrowFirst.FirstDifferentX(wideFirst), 0); // the narrow line runs out first
    // A text box against a box of other text at the same place differs there.
    CTString other("one twX");
    CLayoutLine changed(nullptr);
    // The copies keep the offsets, rectangles, ascent and extra, and take the other run as their
    // element.
    for (const auto& box : narrowFirst.GetBoxes())
        changed.AppendBox(std::make_unique<CLayoutBox>(&other, box->GetStart(), box->GetEnd(), box->GetRect(),
                                                       box->m_nAscent, box->m_nExtra));
    EXPECT_FALSE(narrowFirst.SameBoxes(changed));
    const CLayoutLine& narrowSecond = *a.list.GetLines()[1];
    const CLayoutLine& wideSecond = *wideList.GetLines()[1];
    EXPECT_FALSE(narrowSecond.SameBoxes(wideSecond));
    EXPECT_EQ(narrowSecond.FirstDifferentX(wideSecond), 0); // they differ from the first box on
    CLayoutLine emptyLine(nullptr);
    // A line without boxes does not match even itself.
    EXPECT_FALSE(emptyLine.SameBoxes(emptyLine));
}

TEST(LayoutLines, OnlySpacesFollow)
{
    Laid laid("<p>word   </p>", 400);
    CLayoutPosition pos;
    ASSERT_TRUE(laid.list.PlaceAtListStart(pos));
    EXPECT_FALSE(laid.list.OnlySpacesFollow(pos));
    // Offset 4 is just past the letters of "word", so this false has another cause than the one at
    // the list's start.
    pos.Set(pos.m_pBox, 4);
    EXPECT_FALSE(laid.list.OnlySpacesFollow(pos)); // the paragraph's end follows
}

} // namespace
