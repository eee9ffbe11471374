// The cell-view part of a page view on its own: the chain of active cells from the page down to
// a cell of a table inside a cell, which one view up the chain hands on, and where the caret
// stands in a cell it activates.

#include "CellViewTestUtil.h"
#include "TableTestUtil.h"

#include "elements/UndoHistory.h"
#include "tests/support/TestSupport.h"
#include "view/TableLayout.h"
#include "view/ViewHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tabletest;

namespace {

class StructureCellViews : public TwTest
{
protected:
    void TearDown() override
    {
        CUndoHistory::Get().Clear();
        TwTest::TearDown();
    }
};

constexpr const char* kNested = "<p>before</p>"
                                "<table border=1><tr><td>alpha beta<td>gamma</tr>"
                                "<tr><td>delta<td><table border=1><tr><td>inner text<td>more</table></tr></table>"
                                "<p>after</p>";

// The active cell of each view from the top-level one down, as the views the test named.
std::vector<CPageView*> ActiveChain(CPageView& top)
{
    std::vector<CPageView*> chain;
    for (CPageView* v = top.GetActiveCellView(); v && chain.size() < 10; v = v->GetActiveCellView())
        chain.push_back(v);
    return chain;
}

TEST_F(StructureCellViews, TheActiveChainRunsFromThePageToTheViewWithTheCaret)
{
    CViewHarness h(kNested, 500, 400);
    CPageView& top = h.View();
    CTable1* table = FirstTable(top.GetPage());
    ASSERT_NE(table, nullptr);
    CTableCell* outerCell = table->GetCell(1, 1);
    CPageView* outer = CTableLayout::GetCellView(*outerCell, top);
    ASSERT_NE(outer, nullptr);
    CTable1* nested = FirstTable(*outerCell->GetPage());
    ASSERT_NE(nested, nullptr);
    CPageView* inner = CTableLayout::GetCellView(*nested->GetCell(0, 0), *outer);
    CPageView* innerNext = CTableLayout::GetCellView(*nested->GetCell(0, 1), *outer);
    CPageView* first = CTableLayout::GetCellView(*table->GetCell(0, 0), top);
    ASSERT_TRUE(inner && innerNext && first);

    struct Step
    {
        const char* what;
        CPageView* activate;
        std::vector<CPageView*> chain;
    };
    const Step steps[] = {
        {"a cell inside a cell: every host down to it is active", inner, {outer, inner}},
        {"its neighbour in the inner table: the outer cell stays active", innerNext, {outer, innerNext}},
        {"a cell of the outer table: the inner chain gives up", first, {first}},
        {"back down into the inner table", inner, {outer, inner}},
        {"the page itself: no cell is active", &top, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        top.ActivateView(s.activate);
        ASSERT_TRUE(s.activate->SetCaretFromPoint(1, 1));
        EXPECT_EQ(ActiveChain(top), s.chain);
        EXPECT_EQ(top.GetActiveView(), s.activate);
        // The table of the cell that got the caret knows it as its current cell.
        if (CTableCell* cell = s.activate->GetCell()) {
            EXPECT_EQ(cell->GetTable()->GetCurrentCell(), cell);
        }
        // A cell view off the chain keeps no caret (its lines may be rebuilt while it waits) and
        // no active cell of its own.
        for (CPageView* v : {outer, inner, innerNext, first}) {
            const bool onChain = std::find(s.chain.begin(), s.chain.end(), v) != s.chain.end();
            if (!onChain) {
                EXPECT_FALSE(v->GetCaret().IsSet()) << "a view off the chain keeps its caret";
                EXPECT_EQ(v->GetActiveCellView(), nullptr);
            }
        }
    }
}

TEST_F(StructureCellViews, ActivatingACellPutsTheCaretAtItsStartOrBeforeItsEndMarker)
{
    struct Case
    {
        int row, column;
        bool atEnd;
        const char* needle; // text of the cell's one line
        const char* typed;  // the cell's text after typing "Z" there
    };
    const Case cases[] = {
        {0, 0, false, "alpha", "Zalpha beta"},
        {0, 0, true, "alpha", "alpha betaZ"},
        {1, 0, true, "delta", "deltaZ"},
        {0, 1, false, "gamma", "Zgamma"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CViewHarness h(kNested, 500, 400);
        CPageView& top = h.View();
        CTable1* table = FirstTable(top.GetPage());
        ASSERT_NE(table, nullptr);
        CTableCell* cell = table->GetCell(c.row, c.column);
        ASSERT_TRUE(top.ActivateCell(cell, c.atEnd));
        CPageView* view = top.GetActiveView();
        ASSERT_EQ(view, CTableLayout::GetCellView(*cell, top));
        EXPECT_EQ(table->GetCurrentCell(), cell);
        // The caret stands on the cell's text, never on the end marker's line below it.
        const TextSpot text = FindSpot(*view, c.needle);
        ASSERT_NE(text.box, nullptr);
        EXPECT_EQ(view->GetCaret().m_pt.y, text.box->GetLine()->GetTop());
        // The page view answers the caret of the cell: where the cell's caret shows in its client.
        RECT rect;
        ASSERT_TRUE(top.GetCaretClientRect(rect));
        const POINT at = view->PageToTopClient(POINT{view->GetCaret().m_pt.x, view->GetCaretTop()});
        EXPECT_EQ(rect.left, at.x);
        EXPECT_EQ(rect.top, at.y);
        EXPECT_EQ(rect.bottom - rect.top, view->GetCaretHeight());
        h.Type("Z");
        EXPECT_EQ(CellText(*cell), c.typed);
    }
}

} // namespace
