// The caret in table cells: a click puts it into the cell's page, typing there changes the cell's
// HTML (and undo gives the bytes back), a cell that grows moves the lines below once the deferred
// re-check runs, and arrows and Tab carry the caret from cell to cell and out of the table.

#include "CellViewTestUtil.h"
#include "TableTestUtil.h"

#include "elements/UndoHistory.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/layout-dump/LayoutDump.h"
#include "view/ElementLayout.h"
#include "view/TableLayout.h"
#include "view/ViewHarness.h"

#include <gtest/gtest.h>

using namespace tabletest;

namespace {

class TableElementsCellEdit : public TwTest
{
protected:
    void TearDown() override
    {
        CUndoHistory::Get().Clear();
        TwTest::TearDown();
    }
};

constexpr const char* kPage = "<p>before</p>"
                              "<table border=1><tr><td>alpha beta<td valign=bottom>gamma</tr>"
                              "<tr><td>delta<td><table border=1><tr><td>inner text</table></tr></table>"
                              "<p>after</p>";

struct ClickCase
{
    int row, column;    // the outer cell
    const char* needle; // text in it (or in the table inside it)
    int skip;           // the byte clicked, into the needle
    bool inner;         // the text is in the table inside the cell
};

TEST_F(TableElementsCellEdit, AClickPutsTheCaretAtTheByteOfTheCellsRun)
{
    CViewHarness h(kPage, 500, 400);
    CPageView& top = h.View();
    CTable1* table = FirstTable(top.GetPage());
    ASSERT_NE(table, nullptr);
    const ClickCase cases[] = {
        {0, 0, "alpha", 0, false}, {0, 0, "beta", 2, false}, {0, 1, "gamma", 3, false},
        {1, 0, "delta", 4, false}, {1, 1, "inner", 1, true}, {1, 1, "text", 3, true},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.needle + std::string("+") + std::to_string(c.skip));
        CTableCell* cell = table->GetCell(c.row, c.column);
        TextSpot spot;
        if (c.inner) {
            // Through the cell that holds the inner table.
            CPageView* outer = CTableLayout::GetCellView(*cell, top);
            ASSERT_NE(outer, nullptr);
            outer->UpdateCellGeometry();
            CTable1* nested = FirstTable(*cell->GetPage());
            ASSERT_NE(nested, nullptr);
            spot = FindCellSpot(*outer, *nested->GetCell(0, 0), c.needle, c.skip);
            CPageView* inner = CTableLayout::GetCellView(*nested->GetCell(0, 0), *outer);
            inner->UpdateCellGeometry();
            const POINT page{TextCaretX(inner->GetMeasureCanvas(), *spot.box, spot.offset) + 1, spot.box->GetTop() + 2};
            spot.client = inner->PageToTopClient(page);
        } else
            spot = FindCellSpot(top, *cell, c.needle, c.skip);
        ASSERT_NE(spot.run, nullptr);
        h.Click(spot.client.x, spot.client.y);
        EXPECT_EQ(h.CaretPos(), CElementPos(spot.run, spot.offset));
        EXPECT_NE(&h.Active(), &top);
        // The input method is told the caret's place in the window: where the click was.
        RECT caret;
        ASSERT_TRUE(top.GetCaretClientRect(caret));
        EXPECT_EQ(caret.left, spot.client.x - 1);
        EXPECT_LE(caret.top, spot.client.y);
        EXPECT_GT(caret.bottom, spot.client.y);
        EXPECT_EQ(CTable1::s_pCurrentTable ? CTable1::s_pCurrentTable->GetCurrentCell() : nullptr,
                  c.inner ? FirstTable(*cell->GetPage())->GetCell(0, 0) : cell);
    }
    // A click outside the table takes the caret back into the page.
    const TextSpot after = FindSpot(top, "after", 2);
    h.Click(after.client.x, after.client.y);
    EXPECT_EQ(&h.Active(), &top);
    EXPECT_EQ(h.CaretPos(), CElementPos(after.run, after.offset));
}

TEST_F(TableElementsCellEdit, TypingInACellChangesItsHtmlAndUndoGivesTheBytesBack)
{
    CViewHarness h(kPage, 500, 400);
    CPageView& top = h.View();
    CTable1* table = FirstTable(top.GetPage());
    const std::string original = h.Html();
    const TextSpot spot = FindCellSpot(top, *table->GetCell(0, 1), "gamma", 2);
    h.Click(spot.client.x, spot.client.y);
    h.Type("XY");
    h.Enter();
    h.Type("Z");
    h.Backspace();
    h.Type("new line");
    const std::string typed = h.Html();
    EXPECT_NE(typed.find("gaXY"), std::string::npos) << typed;
    EXPECT_NE(typed.find("new line"), std::string::npos) << typed;
    EXPECT_EQ(typed.find("Z"), std::string::npos) << typed;
    // The page outside the cell is untouched.
    EXPECT_EQ(typed.substr(0, typed.find("gaXY")), original.substr(0, original.find("gamma")));
    EXPECT_EQ(CellText(*table->GetCell(0, 0)), "alpha beta");

    int steps = 0;
    while (top.CanUndo() && steps < 100) {
        h.Undo();
        ++steps;
    }
    EXPECT_EQ(h.Html(), original);
    // The caret is back in the cell, where the first character went in.
    EXPECT_EQ(h.CaretPos(), CElementPos(spot.run, spot.offset));
    while (top.CanRedo())
        h.Redo();
    EXPECT_EQ(h.Html(), typed);
    // The cell's lines match a fresh layout of its page after all that.
    h.Tick(CPageView::RelayoutDelay);
    EXPECT_EQ(DumpLineList(top.GetLines()), FreshLines(top));
    EXPECT_TRUE(SameAsFullRepaint(top));
}

TEST_F(TableElementsCellEdit, ACellThatGrowsMovesTheLinesBelowAfterTheTimer)
{
    CViewHarness h(kPage, 500, 400);
    CPageView& top = h.View();
    CTable1* table = FirstTable(top.GetPage());
    const int afterTop = LineTopOf(top, "after");
    const int rowHeight = table->GetRow(0)->m_nLaidOutHeight;
    const TextSpot spot = FindCellSpot(top, *table->GetCell(0, 0), "beta", 3);
    h.Click(spot.client.x, spot.client.y);
    h.Key(PageKey::End);
    h.Enter();
    h.Type("second");
    h.Enter();
    h.Type("third");
    // Until the deferred re-check the table keeps its rows.
    EXPECT_TRUE(top.IsRelayoutTimerArmed());
    EXPECT_EQ(LineTopOf(top, "after"), afterTop);
    EXPECT_EQ(table->GetRow(0)->m_nLaidOutHeight, rowHeight);
    h.Tick(CPageView::RelayoutDelay - 1);
    EXPECT_EQ(LineTopOf(top, "after"), afterTop);
    h.Tick(1);
    EXPECT_FALSE(top.IsRelayoutTimerArmed());
    const int grown = table->GetRow(0)->m_nLaidOutHeight - rowHeight;
    EXPECT_GT(grown, 0);
    EXPECT_EQ(LineTopOf(top, "after"), afterTop + grown);
    EXPECT_EQ(DumpLineList(top.GetLines()), FreshLines(top));
    EXPECT_TRUE(SameAsFullRepaint(top));
    // The caret stayed in the cell, after what was typed.
    const CElementPos caret = h.CaretPos();
    ASSERT_NE(caret.m_pElement, nullptr);
    ASSERT_TRUE(caret.m_pElement->IsType(ElementType::TString));
    EXPECT_EQ(static_cast<CTString*>(caret.m_pElement)->GetText(), CString("third"));
    EXPECT_EQ(caret.m_nOffset, 5);

    // Typing that changes nothing of the cell's size re-checks it without moving anything.
    const int layouts = top.GetLayoutCount();
    const std::string lines = DumpLineList(top.GetLines());
    h.Backspace();
    h.Type("d");
    h.Tick(CPageView::RelayoutDelay);
    EXPECT_EQ(DumpLineList(top.GetLines()), lines);
    EXPECT_EQ(top.GetLayoutCount(), layouts);
}

struct MoveCase
{
    const char* start;  // text the caret starts in
    int skip;           // its byte
    const char* keys;   // L R U D E (arrows, End), T t (Tab, Shift+Tab)
    const char* target; // text of the run the caret ends in; "" for the page around the table
    int offset;         // the caret's byte there (-1: the end of the run)
};

TEST_F(TableElementsCellEdit, ArrowsAndTabMoveTheCaretBetweenCells)
{
    const std::string html = "<p>before</p><table border=1><tr><td>one<td>two</tr>"
                             "<tr><td colspan=2>three</tr><tr><td>four<td>five</tr></table><p>after</p>";
    const MoveCase cases[] = {
        {"one", 0, "ER", "two", 0},                               // the end of a cell's text goes on to the next cell
        {"two", 0, "L", "one", -1},                               // and back, to the end of the previous one
        {"two", 0, "ER", "three", 0},                             // the last cell of a row goes on to the next row
        {"one", 1, "D", "three", 0},                              // the cell below, across a spanning cell
        {"two", 1, "D", "three", 0},                              // the same spanning cell from its second column
        {"three", 2, "D", "four", 0},                             // below a spanning cell: its first column
        {"four", 1, "U", "three", -1}, {"one", 1, "T", "two", 0}, // Tab from mid-text
        {"two", 1, "t", "one", -1},                               // Shift+Tab
        {"one", 0, "UUU", "one", 0},                              // up from the first row: the caret stays
        {"five", 0, "ER", "", 1},                                 // past the last cell: after the table
        {"five", 1, "T", "", 1},                                  // Tab in the last cell: after the table
        {"one", 0, "L", "", 0},                                   // before the first cell: before the table
        {"one", 0, "t", "", 0},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(std::string(c.start) + "+" + std::to_string(c.skip) + " " + c.keys);
        CViewHarness h(html, 500, 400);
        CPageView& top = h.View();
        CTable1* table = FirstTable(top.GetPage());
        CTableCell* startCell = nullptr;
        for (int r = 0; r < table->GetRowCount(); ++r)
            for (CTableCell* cell : table->GetRow(r)->GetCells())
                if (!cell->IsPlaceholder() && CellText(*cell) == c.start) startCell = cell;
        ASSERT_NE(startCell, nullptr);
        const TextSpot spot = FindCellSpot(top, *startCell, c.start, 0);
        ASSERT_NE(spot.run, nullptr);
        h.Click(spot.client.x, spot.client.y);
        ASSERT_TRUE(top.GetActiveView()->PlaceCaret(CElementPos(spot.run, c.skip)));
        const int beeps = top.GetBeepCount();
        for (const char* k = c.keys; *k; ++k)
            switch (*k) {
            case 'L': h.Key(PageKey::Left); break;
            case 'R': h.Key(PageKey::Right); break;
            case 'U': h.Key(PageKey::Up); break;
            case 'D': h.Key(PageKey::Down); break;
            case 'E': h.Key(PageKey::End); break;
            case 'T': h.Tab(); break;
            case 't': h.Tab(true); break;
            }
        // A cell never beeps at its edges.
        EXPECT_EQ(top.GetBeepCount(), beeps);
        const CElementPos caret = h.CaretPos();
        ASSERT_NE(caret.m_pElement, nullptr);
        if (!*c.target) {
            EXPECT_EQ(&h.Active(), &top);
            // Right after the table is also the start of what follows it.
            const bool after = caret == CElementPos(table, 1) || caret == CElementPos(table->GetNextLeaf(), 0);
            EXPECT_TRUE(c.offset == 1 ? after : caret == CElementPos(table, 0));
            continue;
        }
        EXPECT_NE(&h.Active(), &top);
        // The place after a paragraph's text is its closing break.
        const CHtmlNode* at = caret.m_pElement;
        int offset = caret.m_nOffset;
        if (at->IsType(ElementType::ParaBrk)) {
            at = static_cast<const CElement*>(at)->GetPrevLeaf();
            offset = -1;
        }
        ASSERT_TRUE(at && at->IsType(ElementType::TString));
        EXPECT_EQ(static_cast<const CTString*>(at)->GetText(), CString(c.target));
        EXPECT_EQ(offset, c.offset);
    }
}

TEST_F(TableElementsCellEdit, ShiftClickSelectsInsideTheCell)
{
    CViewHarness h("<table border=1><tr><td>alpha beta gamma<td>other</table><p>after</p>", 500, 300);
    CPageView& top = h.View();
    CTable1* table = FirstTable(top.GetPage());
    CTableCell* cell = table->GetCell(0, 0);
    const TextSpot from = FindCellSpot(top, *cell, "alpha", 1);
    const TextSpot to = FindCellSpot(top, *cell, "gamma", 3);
    h.Click(from.client.x, from.client.y);
    h.ShiftClick(to.client.x, to.client.y);
    EXPECT_EQ(h.SelectedText(), "lpha beta gam");
    EXPECT_FALSE(top.GetSelection().IsNonEmpty());
    // The highlight shows inside the cell and nowhere else.
    EXPECT_TRUE(SameAsFullRepaint(top));
    // Typing replaces the selection in the cell.
    h.Type("-");
    EXPECT_EQ(CellText(*cell), "a-ma");
    // A shift-click in another cell starts afresh there: a selection never spans cells.
    const TextSpot other = FindCellSpot(top, *table->GetCell(0, 1), "other", 2);
    h.ShiftClick(other.client.x, other.client.y);
    EXPECT_EQ(h.SelectedText(), "");
    EXPECT_EQ(h.CaretPos(), CElementPos(other.run, 2));
    // A drag inside the cell selects as in a page.
    const TextSpot o1 = FindCellSpot(top, *table->GetCell(0, 1), "other", 1);
    const TextSpot o4 = FindCellSpot(top, *table->GetCell(0, 1), "other", 4);
    h.Drag(o1.client.x, o1.client.y, o4.client.x, o4.client.y);
    EXPECT_EQ(h.SelectedText(), "the");
}

// A narrower or wider window lays the page and its cells out again: the selection in the active
// cell stays on the same text, in the cell and in a cell of a table inside it.
TEST_F(TableElementsCellEdit, ASelectionInACellOutlivesAResizeOfTheView)
{
    CViewHarness h(kPage, 500, 400);
    CPageView& top = h.View();
    CTable1* table = FirstTable(top.GetPage());
    ASSERT_NE(table, nullptr);
    CTableCell* cell = table->GetCell(0, 0);
    const TextSpot from = FindCellSpot(top, *cell, "alpha", 1);
    const TextSpot to = FindCellSpot(top, *cell, "beta", 2);
    h.Click(from.client.x, from.client.y);
    h.ShiftClick(to.client.x, to.client.y);
    ASSERT_EQ(h.SelectedText(), "lpha be");
    for (const int width : {300, 640, 500}) {
        SCOPED_TRACE(width);
        h.Resize(width, 400);
        EXPECT_EQ(h.SelectedText(), "lpha be");
        EXPECT_EQ(h.CaretPos(), CElementPos(to.run, to.offset));
        EXPECT_TRUE(SameAsFullRepaint(top));
    }
    // In the table inside a cell.
    CTable1* inner = FirstTable(*table->GetCell(1, 1)->GetPage());
    ASSERT_NE(inner, nullptr);
    CPageView* outerView = CTableLayout::GetCellView(*table->GetCell(1, 1), top);
    ASSERT_NE(outerView, nullptr);
    outerView->UpdateCellGeometry();
    const TextSpot a = FindCellSpot(*outerView, *inner->GetCell(0, 0), "inner", 1);
    const TextSpot b = FindCellSpot(*outerView, *inner->GetCell(0, 0), "text", 2);
    h.Click(a.client.x, a.client.y);
    h.ShiftClick(b.client.x, b.client.y);
    ASSERT_EQ(h.SelectedText(), "nner te");
    h.Resize(420, 400);
    EXPECT_EQ(h.SelectedText(), "nner te");
    EXPECT_TRUE(SameAsFullRepaint(top));
}

TEST_F(TableElementsCellEdit, CellViewsFindTheirHostsAndFollowTheirPagesEditability)
{
    CViewHarness h(kPage, 500, 400);
    CPageView& top = h.View();
    CTable1* table = FirstTable(top.GetPage());
    CTableCell* outerCell = table->GetCell(1, 1);
    CPageView* outer = CTableLayout::GetCellView(*outerCell, top);
    ASSERT_NE(outer, nullptr);
    CTable1* nested = FirstTable(*outerCell->GetPage());
    ASSERT_NE(nested, nullptr);
    CPageView* inner = CTableLayout::GetCellView(*nested->GetCell(0, 0), *outer);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->FindCellParentView(), outer);
    EXPECT_EQ(outer->FindCellParentView(), nullptr);
    EXPECT_EQ(inner->GetTopLevelView(), &top);
    // The view that edits an element's page, through the nested cells.
    EXPECT_EQ(top.ViewOfElement(FirstTable(*outerCell->GetPage())), outer);
    EXPECT_EQ(top.ViewOfElement(nested->GetCell(0, 0)->GetPage()->GetFirstChild()), inner);
    EXPECT_EQ(top.ViewOfElement(table), &top);

    // A display-only page: its cells take no typing either.
    const std::string original = h.Html();
    const TextSpot spot = FindCellSpot(top, *table->GetCell(0, 0), "alpha", 1);
    h.Click(spot.client.x, spot.client.y);
    ASSERT_EQ(&h.Active(), CTableLayout::GetCellView(*table->GetCell(0, 0), top));
    EXPECT_TRUE(h.Active().CanEdit());
    top.SetNoEdit(true);
    EXPECT_FALSE(h.Active().CanEdit());
    h.Type("xyz");
    h.Key(PageKey::Delete);
    EXPECT_EQ(h.Html(), original);
    top.SetNoEdit(false);
    h.Type("q");
    EXPECT_EQ(CellText(*table->GetCell(0, 0)), "aqlpha beta");
}

TEST_F(TableElementsCellEdit, DeletingStopsAtTheEdgesOfTheCell)
{
    CViewHarness h("<table border=1><tr><td>one<td>two</tr></table><p>after</p>", 500, 300);
    CPageView& top = h.View();
    CTable1* table = FirstTable(top.GetPage());
    const std::string original = h.Html();
    const TextSpot spot = FindCellSpot(top, *table->GetCell(0, 1), "two", 1);
    h.Click(spot.client.x, spot.client.y);
    // Backspace at the start of the cell's text and Delete at its end take nothing from the
    // cell before or the page after.
    h.Key(PageKey::Home);
    const int beeps = top.GetBeepCount();
    h.Backspace();
    EXPECT_EQ(top.GetBeepCount(), beeps + 1);
    h.Key(PageKey::End);
    h.Key(PageKey::Delete);
    EXPECT_EQ(h.Html(), original);
    EXPECT_EQ(CellText(*table->GetCell(0, 0)), "one");
    EXPECT_EQ(CellText(*table->GetCell(0, 1)), "two");
    // Inside the text both delete as in a page.
    h.Backspace();
    h.Key(PageKey::Home);
    h.Key(PageKey::Delete);
    EXPECT_EQ(CellText(*table->GetCell(0, 1)), "w");
}

TEST_F(TableElementsCellEdit, ARandomEditScriptInCellsUndoesToTheOriginalBytes)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CViewHarness h(kPage, 500, 400);
        CPageView& top = h.View();
        const std::string original = h.Html();
        const CTable1* table = FirstTable(top.GetPage());
        unsigned state = seed * 2654435761u;
        auto next = [&](unsigned range) {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % range;
        };
        int inCell = 0;
        for (int step = 0; step < 60; ++step) {
            switch (next(9)) {
            case 0:
            case 1: {
                // A click over the table (its box as laid out now), or anywhere on the page.
                RECT area{0, 0, 400, 200};
                for (const auto& line : top.GetLines().GetLines())
                    for (const auto& box : line->GetBoxes())
                        if (box->GetElement() == table && next(4) != 0) area = box->GetRect();
                const POINT at = top.PageToClient(
                    POINT{area.left + static_cast<int>(next(std::max<unsigned>(1, area.right - area.left))),
                          area.top + static_cast<int>(next(std::max<unsigned>(1, area.bottom - area.top)))});
                h.Click(at.x, at.y);
                break;
            }
            case 2: h.Type(std::string(1, static_cast<char>('a' + next(26)))); break;
            case 3: h.Type("word "); break;
            case 4: h.Enter(next(2) == 0); break;
            case 5: h.Backspace(); break;
            case 6: h.Key(1 + static_cast<int>(next(9))); break;
            case 7: h.Tab(next(3) == 0); break;
            case 8: h.Tick(static_cast<long>(next(2)) * CPageView::RelayoutDelay); break;
            }
            // After each step the caret stands in the page or a cell that is laid out.
            const CElementPos caret = h.CaretPos();
            if (caret.m_pElement) {
                ASSERT_NE(top.ViewOfElement(caret.m_pElement), nullptr);
            }
            inCell += &h.Active() != &top;
        }
        // The script spends a good part of its steps inside cells.
        EXPECT_GT(inCell, 5);
        h.Tick(CPageView::RelayoutDelay);
        EXPECT_EQ(DumpLineList(top.GetLines()), FreshLines(top));
        EXPECT_TRUE(SameAsFullRepaint(top));
        for (int i = 0; i < 1000 && top.CanUndo(); ++i)
            h.Undo();
        EXPECT_EQ(h.Html(), original);
    }
}

} // namespace
