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
