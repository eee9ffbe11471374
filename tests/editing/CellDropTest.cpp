// Drops into table cells: content dropped on a cell's text goes into that cell's page at the
// point, a selection dragged within a cell, from cell to cell or between the page and a cell
// moves (or with Ctrl copies) as one undo step of the page, and the table is laid out again
// around the changed cells. A drop onto the dragged content itself is refused.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "elements/UndoHistory.h"
#include "tests/table_elements/CellViewTestUtil.h"
#include "tests/table_elements/TableTestUtil.h"
#include "view/DragDrop.h"
#include "view/ViewHarness.h"

using namespace tabletest;

namespace {

constexpr const char* kPage = "<p>before text</p>"
                              "<table border=1><tr><td>alpha beta<td>gamma</tr>"
                              "<tr><td>delta<td>epsilon</tr></table>"
                              "<p>after words</p>";

class TableElementsCellDrop : public ::testing::Test
{
protected:
    void SetUp() override { CUndoHistory::Get().Clear(); }
    void TearDown() override { CUndoHistory::Get().Clear(); }
};

struct Place
{
    const char* text; // the first run holding this text, wherever it shows
    int skip;         // the byte this far into it
};

POINT At(CViewHarness& h, const Place& place)
{
    TextSpot spot;
    const POINT at = PointOnText(h.View(), place.text, place.skip, spot);
    EXPECT_TRUE(spot.run) << place.text;
    return at;
}

// Selects with the mouse from one place to the other (in the page or inside one cell).
void SelectWithMouse(CViewHarness& h, const Place& from, const Place& to)
{
    const POINT a = At(h, from), b = At(h, to);
    h.Drag(a.x, a.y, b.x, b.y);
    ASSERT_TRUE(h.Active().GetSelection().IsNonEmpty()) << from.text << " .. " << to.text;
}

// The texts of the table's cells in row order, and the body outside the table.
std::vector<std::string> Cells(CViewHarness& h)
{
    std::vector<std::string> texts;
    CTable1* table = FirstTable(h.View().GetPage());
    for (int r = 0; table && r < table->GetRowCount(); ++r)
        for (const CTableCell* cell : table->GetRow(r)->GetCells())
            texts.push_back(CellText(*cell));
    return texts;
}

std::string Outside(const std::string& html)
{
    const std::size_t start = html.find("<table"), end = html.rfind("</table>");
    if (start == std::string::npos || end == std::string::npos) return html;
    std::string outside;
    for (char ch : html.substr(0, start) + "|" + html.substr(end + 8))
        if (ch != '\n') outside += ch;
    for (const char* tag : {"<body>", "</body>"})
        if (const std::size_t at = outside.find(tag); at != std::string::npos) outside.erase(at, std::strlen(tag));
    return outside;
}

TEST_F(TableElementsCellDrop, ADropGoesIntoTheCellUnderThePointAsOneUndoStep)
{
    struct Case
    {
        const char* name;
        Place from, to;    // the selection dragged (from.text null: content from another program)
        CDropData foreign; // what another program drops
        Place drop;
        bool copy;
        std::vector<std::string> cells; // after the drop, row by row
        const char* outside;            // the body outside the table after the drop
        bool intoCell;                  // the drop place is in a cell (else in the page)
    };
    const char* unchanged = "<p >before text</p>|<p >after words</p>";
    const std::vector<Case> cases = {
        {"text from another program",
         {nullptr, 0},
         {nullptr, 0},
         {false, "", true, "NEW "},
         {"gamma", 0},
         false,
         {"alpha beta", "NEW gamma", "delta", "epsilon"},
         unchanged,
         true},
        {"html from another program",
         {nullptr, 0},
         {nullptr, 0},
         {true, "<b>bold</b>", true, "bold"},
         {"delta", 2},
         false,
         {"alpha beta", "gamma", "deboldlta", "epsilon"},
         unchanged,
         true},
        {"move within a cell",
         {"alpha", 0},
         {"alpha", 5},
         {},
         {"beta", 2},
         false,
         {" bealphata", "gamma", "delta", "epsilon"},
         unchanged,
         true},
        {"move to another cell",
         {"alpha", 0},
         {"alpha", 5},
         {},
         {"epsilon", 0},
         false,
         {" beta", "gamma", "delta", "alphaepsilon"},
         unchanged,
         true},
        {"copy to another cell",
         {"alpha", 0},
         {"alpha", 5},
         {},
         {"epsilon", 3},
         true,
         {"alpha beta", "gamma", "delta", "epsalphailon"},
         unchanged,
         true},
        {"move from the page into a cell",
         {"before", 0},
         {"before", 6},
         {},
         {"gamma", 0},
         false,
         {"alpha beta", "beforegamma", "delta", "epsilon"},
         "<p > text</p>|<p >after words</p>",
         true},
        {"move from a cell to the page",
         {"alpha", 0},
         {"alpha", 5},
         {},
         {"words", 0},
         false,
         {" beta", "gamma", "delta", "epsilon"},
         "<p >before text</p>|<p >after alphawords</p>",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUndoHistory::Get().Clear();
        CViewHarness h(kPage, 600, 400);
        CPageView& top = h.View();
        const std::string original = h.Html();
        const std::string layout = DumpLineList(top.GetLines());
        if (c.from.text) {
            SelectWithMouse(h, c.from, c.to);
            const POINT press = At(h, Place{c.from.text, 1});
            const POINT drop = At(h, c.drop);
            h.DragSelection(press.x, press.y, drop.x, drop.y, c.copy);
        } else {
            const POINT drop = At(h, c.drop);
            const DropEffect effect = PageDragOver(top, drop.x, drop.y, c.copy, false);
            ASSERT_EQ(effect, DropEffect::Move);
            EXPECT_TRUE(PageDrop(top, drop.x, drop.y, effect, c.foreign));
        }
        const std::string changed = h.Html();
        EXPECT_EQ(Cells(h), c.cells) << changed;
        EXPECT_EQ(Outside(changed), c.outside);
        EXPECT_EQ(top.GetUndoHistory().GetCount(), 1);
        // The drop place's view has the caret.
        EXPECT_EQ(top.GetActiveView() != &top, c.intoCell);
        // Once the cell was checked again, the page is laid out as a fresh layout lays it.
        h.Tick(CPageView::RelayoutDelay);
        EXPECT_EQ(DumpLineList(top.GetLines()), FreshLines(top));

        h.Undo();
        h.Tick(CPageView::RelayoutDelay);
        EXPECT_EQ(h.Html(), original);
        EXPECT_EQ(DumpLineList(top.GetLines()), layout);
        h.Redo();
        h.Tick(CPageView::RelayoutDelay);
        EXPECT_EQ(h.Html(), changed);
    }
}

TEST_F(TableElementsCellDrop, ContentIsNeverDroppedOntoItself)
{
    struct Case
    {
        const char* name;
        Place from, to, drop;
        Place elsewhere; // a place outside the selection, where a drop is taken
    } cases[] = {
        {"onto the selection in a cell", {"alpha", 0}, {"alpha", 5}, {"alpha", 2}, {"gamma", 1}},
        {"into a cell of a table the selection carries", {"text", 0}, {"words", 3}, {"gamma", 1}, {"before", 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CViewHarness h(kPage, 600, 400);
        CPageView& top = h.View();
        const std::string original = h.Html();
        SelectWithMouse(h, c.from, c.to);
        const POINT drop = At(h, c.drop), elsewhere = At(h, c.elsewhere);
        // What the drop target answers before it takes the data.
        EXPECT_FALSE(PageAcceptsDropAt(top, drop.x, drop.y));
        EXPECT_TRUE(PageAcceptsDropAt(top, elsewhere.x, elsewhere.y));
        CDropData data;
        data.m_bHasText = true;
        data.m_text = "X";
        EXPECT_FALSE(PageDrop(top, drop.x, drop.y, DropEffect::Move, data));
        EXPECT_EQ(h.Html(), original);
        EXPECT_EQ(top.GetUndoHistory().GetCount(), 0);
        EXPECT_TRUE(h.Active().GetSelection().IsNonEmpty());
    }
}

} // namespace
