// A table shown in the page view: a change of its grid made outside the view's own edits shows
// after the view's request to lay the page out again, with the caret where it was.

#include "TableTestUtil.h"

#include "elements/UndoHistory.h"
#include "elements/UndoRecord.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/layout-dump/LayoutDump.h"
#include "view/ElementLayout.h"
#include "view/ViewHarness.h"

#include <gtest/gtest.h>

using namespace tabletest;

namespace {

class TableElementsView : public TwTest
{
protected:
    void TearDown() override
    {
        CUndoHistory::Get().Clear();
        TwTest::TearDown();
    }
};

std::string FreshLines(CPageView& view)
{
    CLineList fresh;
    LayoutInto(view.GetPage(), fresh, view.GetMeasureCanvas(), view.GetLines().GetMargins().m_nRightEdge);
    return DumpLineList(fresh);
}

TEST_F(TableElementsView, ARelayoutRequestShowsAChangedGrid)
{
    CViewHarness h("<p>before</p><table border=1><tr><td>a<td>b</table><p>after words</p>", 500, 300);
    CPageView& view = h.View();
    CTable1* table = FirstTable(view.GetPage());
    ASSERT_NE(table, nullptr);
    const TextSpot after = FindSpot(view, "words", 2);
    ASSERT_TRUE(view.PlaceCaret(CElementPos(after.run, after.offset)));
    ASSERT_TRUE(view.SetSelection(CElementPos(after.run, 0), CElementPos(after.run, 5)));
    const std::string oldLines = DumpLineList(view.GetLines());

    CUndoRecord undo;
    ASSERT_TRUE(table->InsertColumns(true, table->GetCell(0, 1), &undo));
    // The lines still show the old table until the request.
    ASSERT_NE(FreshLines(view), oldLines);
    EXPECT_EQ(DumpLineList(view.GetLines()), oldLines);

    h.ClearReport();
    view.RelayoutWhole();
    view.Update();
    EXPECT_EQ(DumpLineList(view.GetLines()), FreshLines(view));
    EXPECT_TRUE(SameAsFullRepaint(view));
    // The caret and the selection keep their places in the text.
    EXPECT_EQ(view.GetCaretElementPos(), CElementPos(after.run, after.offset));
    EXPECT_TRUE(view.GetSelection().IsNonEmpty());
    EXPECT_EQ(h.SelectedText(), "after");
    // Without a new width the same request still lays the page out.
    const int layouts = view.GetLayoutCount();
    view.RelayoutWhole();
    EXPECT_EQ(view.GetLayoutCount(), layouts + 1);
}

} // namespace

namespace {

struct CellServiceCase
{
    int row, column;
    int align; // the cell view's default alignment (1 left, 2 right, 3 centre)
    bool wraps;
};

TEST_F(TableElementsView, CellViewsAnswerForTheirCells)
{
    CViewHarness h("<table><tr><th>head<td align=right>right<td nowrap>kept</tr>"
                   "<tr align=center><td>row's<th align=left>own</tr></table>",
                   500, 300);
    CPageView& top = h.View();
    CTable1* table = FirstTable(top.GetPage());
    ASSERT_NE(table, nullptr);
    const CellServiceCase cases[] = {
        {0, 0, 3, true}, {0, 1, 2, true}, {0, 2, 0, false}, {1, 0, 3, true}, {1, 1, 1, true},
    };
    for (const CellServiceCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        CPageView cell(CPageView::CellView);
        cell.SetCell(table->GetCell(c.row, c.column), &top);
        EXPECT_EQ(cell.GetCellDefaultAlign(), c.align);
        EXPECT_EQ(cell.QueryCellLayoutFlag(), c.wraps);
        EXPECT_EQ(cell.GetTopLevelView(), &top);
    }
    // The page view itself answers for no cell.
    EXPECT_EQ(top.GetCellDefaultAlign(), 0);
    EXPECT_TRUE(top.QueryCellLayoutFlag());
    EXPECT_EQ(top.GetTopLevelView(), &top);
    // A cell inside a table inside another cell: the page view that holds the outer table.
    CPageView outer(CPageView::CellView), inner(CPageView::CellView);
    outer.SetCell(table->GetCell(0, 0), &top);
    inner.SetCell(table->GetCell(0, 1), &outer);
    EXPECT_EQ(inner.GetTopLevelView(), &top);
    // A cell view without a host has no top-level view.
    CPageView orphan(CPageView::CellView);
    EXPECT_EQ(orphan.GetTopLevelView(), nullptr);
}

TEST_F(TableElementsView, ACellViewLosingTheActivationRechecksItsCellAtOnce)
{
    CPageView cell(CPageView::CellView);
    int rechecks = 0;
    cell.SetDeferredUpdate([&] { ++rechecks; });
    // Nothing pending: nothing runs.
    cell.OnDeactivate();
    EXPECT_EQ(rechecks, 0);
    // An edit arms the re-check; losing the activation runs it now, and only once.
    cell.RequestRelayout();
    ASSERT_TRUE(cell.IsRelayoutTimerArmed());
    cell.OnDeactivate();
    EXPECT_EQ(rechecks, 1);
    EXPECT_FALSE(cell.IsRelayoutTimerArmed());
    cell.Tick(cell.Now() + CPageView::RelayoutDelay * 2);
    EXPECT_EQ(rechecks, 1);
    // A page view has no deferred cell re-check to run.
    CPageView page;
    page.SetDeferredUpdate([&] { ++rechecks; });
    page.RequestRelayout();
    page.OnDeactivate();
    EXPECT_EQ(rechecks, 1);
}

} // namespace
