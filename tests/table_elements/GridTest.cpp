// The cell grid a parsed table becomes: spans, ragged and misnested tables, and span changes.

#include "TableTestUtil.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace tabletest;

namespace {
// Loads small HTML pages, takes the first table of each and checks the cell grid built from it, as
// parsed and after span changes. Grids are compared as DumpGrid text: spaces part the slots and
// slashes the rows, _ is an empty cell, a[2x1] is a cell two rows high and one column wide, < and
// ^ are slots a span covers, and T is a table nested in a cell. GridIsWhole checks the structure
// separately from that text. Tables and cells are reached by raw pointers, so each test holds its
// page for as long as it uses them.
class TableElementsGrid : public TwTest
{
};

// One parsing case: html is loaded as a page, grid is the dump expected of its first table, and
// what labels a failure.
struct GridCase
{
    const char* what;
    const char* html;
    const char* grid;
};
} // namespace

TEST_F(TableElementsGrid, ParsedTablesFillAWholeGrid)
{
    // In "both spans", a takes columns 0 and 1 of rows 0 and 1, so c lands in column 2 and d
    // starts again at column 0. In the overlap case c asks for columns 0 and 1 of row 1, but b
    // already holds column 1, so c stays one slot wide.
    const GridCase cases[] = {
        {"plain", "<table><tr><td>a<td>b<tr><td>c<td>d</table>", "a b / c d"},
        {"a longer second row widens the grid", "<table><tr><td>a<tr><td>b<td>c<td>d</table>", "a _ _ / b c d"},
        {"a shorter row is filled with empty cells", "<table><tr><td>a<td>b<td>c<tr><td>d</table>", "a b c / d _ _"},
        {"column span", "<table><tr><td colspan=2>a<td>b<tr><td>c<td>d<td>e</table>", "a[1x2] < b / c d e"},
        {"row span", "<table><tr><td rowspan=2>a<td>b<tr><td>c</table>", "a[2x1] b / ^ c"},
        {"a row span past the last row ends there", "<table><tr><td rowspan=5>a<td>b<tr><td>c</table>",
         "a[2x1] b / ^ c"},
        {"both spans", "<table><tr><td rowspan=2 colspan=2>a<td>b<tr><td>c<tr><td>d<td>e<td>f</table>",
         "a[2x2] < b / ^ < c / d e f"},
        {"a column span past the first row's width widens the grid", "<table><tr><td>a<tr><td colspan=3>b</table>",
         "a _ _ / b[1x3] < <"},
        {"cells skip the slots a span from above covers",
         "<table><tr><td>a<td rowspan=3>b<td>c<tr><td>d<td>e<tr><td>f<td>g</table>", "a b[3x1] c / d ^ e / f ^ g"},
        {"a span that would overlap another is not taken", "<table><tr><td>a<td rowspan=2>b<tr><td colspan=2>c</table>",
         "a b[2x1] / c ^"},
        {"cells without a row get one", "<table><td>a<td>b</table>", "a b"},
        {"text between rows goes before the table", "<table>x<tr><td>a</table>", "a"},
        {"an empty table is one empty cell", "<table></table>", "_"},
        {"a table of only a caption", "<table><caption>C</caption></table>", "_"},
        {"an empty first row still gives a column", "<table><tr></tr><tr><td>a</table>", "_ / a"},
        {"header cells", "<table><tr><th>h<td>d</table>", "h d"},
        {"a nested table stays in its cell", "<table><tr><td>a<table><tr><td>b</table>c<td>d</table>", "aTc d"},
        {"an unclosed nested table ends with the page", "<table><tr><td>a<table><tr><td>b", "aT"},
        {"an unclosed cell ends at the next", "<table><tr><td>a<td>b</td></td><td>c</table>", "a b c"},
    };
    for (const GridCase& c : cases) {
        auto page = LoadPage(c.html);
        CTable1* table = FirstTable(*page);
        // A missing table ends the whole test here, because the next line dereferences the
        // pointer. The EXPECT checks below let the remaining cases run.
        ASSERT_NE(table, nullptr) << c.what;
        EXPECT_EQ(DumpGrid(*table), c.grid) << c.what;
        // Nested tables are visited too, since the dump shows them only as T and says nothing of
        // their own grids.
        ForEachTable(*page, [&](CTable1& t) { EXPECT_TRUE(GridIsWhole(t)) << c.what; });
    }
}

// One page sets attributes on the table, row and cells, and the values are read back through the
// three attribute structs. The second cell leaves most attributes out, so it shows what an unset
// one reads as.
TEST_F(TableElementsGrid, ParsedAttributesReachTheModel)
{
    auto page = LoadPage("<table name=t border=0 width=300 height=40 bgcolor=red align=center nowrap>"
                         "<caption align=bottom>Cap</caption>"
                         "<tr name=r1 align=right valign=bottom height=20 nowrap>"
                         "<th name=c1 width=50% height=7 valign=top bgcolor=#00ff00 nowrap>h</th>"
                         "<td width=80 align=center>d</td></tr></table>");
    CTable1* table = FirstTable(*page);
    ASSERT_NE(table, nullptr);
    CTableAttributes t;
    table->GetProperties(t);
    EXPECT_EQ(t.m_strName, "t");
    EXPECT_EQ(t.m_nBorder, 0);
    // Mode 0 goes with a plain number such as 300, and mode 1 with a percentage such as the header
    // cell's 50%.
    EXPECT_EQ(t.m_nWidthMode, 0);
    EXPECT_EQ(t.m_nWidth, 300);
    EXPECT_EQ(t.m_nHeightMode, 0);
    EXPECT_EQ(t.m_nHeight, 40);
    // Red sits in the low byte, so red reads as 0x0000FF. The cell's #00ff00 further down reads
    // the same in either byte order and could not show this.
    EXPECT_EQ(t.m_nBackground, 0x0000FF);
    EXPECT_EQ(t.m_nAlign, 3);
    EXPECT_EQ(t.m_nWrap, 0);
    EXPECT_EQ(t.m_strCaption, "Cap");
    EXPECT_EQ(t.m_nCaptionAlign, 1);
    // The page gives no padding or spacing, so these two are the defaults.
    EXPECT_EQ(t.m_nCellPadding, 1);
    EXPECT_EQ(t.m_nCellSpacing, 2);

    CRowAttributes r;
    table->GetRow(0)->GetAttributes(r);
    EXPECT_EQ(r.m_strName, "r1");
    EXPECT_EQ(r.m_nAlign, 2);
    EXPECT_EQ(r.m_nVerticalAlign, 1);
    EXPECT_EQ(r.m_nHeightMode, 0);
    EXPECT_EQ(r.m_nHeight, 20);
    EXPECT_EQ(r.m_nWrap, 0);

    CCellAttributes h, d;
    table->GetCell(0, 0)->GetAttributes(h);
    table->GetCell(0, 1)->GetAttributes(d);
    EXPECT_EQ(h.m_nHeader, 1);
    EXPECT_EQ(h.m_strName, "c1");
    EXPECT_EQ(h.m_nWidthMode, 1);
    EXPECT_EQ(h.m_nWidth, 50);
    EXPECT_EQ(h.m_nHeightMode, 0);
    EXPECT_EQ(h.m_nHeight, 7);
    EXPECT_EQ(h.m_nVerticalAlign, 0);
    EXPECT_EQ(h.m_nBackground, 0x00FF00);
    EXPECT_EQ(h.m_nWrap, 0);
    EXPECT_EQ(d.m_nHeader, 0);
    EXPECT_EQ(d.m_nWidthMode, 0);
    EXPECT_EQ(d.m_nWidth, 80);
    // This cell has no height attribute, and mode 1 is what it then reports.
    EXPECT_EQ(d.m_nHeightMode, 1);
    EXPECT_EQ(d.m_nAlign, 3);
    EXPECT_EQ(d.m_nVerticalAlign, 3);

    // Derived values: a header cell centres, an unnamed first cell would take its row's name, and
    // the cell page answers its cell's alignment and name.
    EXPECT_EQ(table->GetCell(0, 0)->GetEffectiveAlign(), 3);
    // The row says align=right, which is 2, yet the header cell without an align of its own still
    // answers 3, the value align=center gives.
    EXPECT_EQ(table->GetCell(0, 0)->GetPage()->GetAlignment(), 3);
    EXPECT_EQ(table->GetCell(0, 0)->GetPage()->GetName(), "c1");
    // Clearing the name makes the first cell fall back to r1, while the second cell, just as
    // unnamed, stays empty. This must come after the check for c1 above.
    table->GetCell(0, 0)->SetName("");
    EXPECT_EQ(table->GetCell(0, 0)->GetName(), "r1");
    EXPECT_EQ(table->GetCell(0, 1)->GetName(), "");
    // The names went into the page's anchor-name list as the table entered the page.
    const std::list<CString>& names = page->GetNameList();
    // c1 is still expected although the cell's name was cleared above: the list keeps what was
    // entered at load time.
    for (const char* name : {"t", "r1", "c1"})
        EXPECT_NE(std::find(names.begin(), names.end(), CString(name)), names.end()) << name;
}

// Follows the links from an inner cell outwards: cell page to owning table, table to the outer
// cell's page and the outer cell, and cell page straight to the outermost page.
TEST_F(TableElementsGrid, CellPagesKnowTheirTableAndItsPage)
{
    auto page = LoadPage("<body bgcolor=yellow text=navy><table><tr><td><table><tr><td>in</table></table>");
    CTable1* outer = FirstTable(*page);
    ASSERT_NE(outer, nullptr);
    CTableCellPage* outerCell = outer->GetCell(0, 0)->GetPage();
    CTable1* inner = FirstTable(*outerCell);
    ASSERT_NE(inner, nullptr);
    CTableCellPage* innerCell = inner->GetCell(0, 0)->GetPage();
    EXPECT_TRUE(innerCell->IsTableCellPage());
    EXPECT_EQ(innerCell->m_pOwningTable, inner);
    EXPECT_EQ(inner->GetPage(), outerCell);
    EXPECT_EQ(inner->GetEnclosingCell(), outer->GetCell(0, 0));
    // Levels count from 0 at the outermost table, so a table inside one cell is at level 1.
    EXPECT_EQ(inner->m_nNestingLevel, 1);
    // The colours of a cell's text come from the body of the outermost page.
    EXPECT_EQ(innerCell->GetTopLevelPage(), page.get());
    // Navy is #000080, and with red in the low byte its blue 0x80 becomes 0x800000.
    EXPECT_EQ(innerCell->GetTextColor(), 0x800000u);
}

TEST_F(TableElementsGrid, SpanChanges)
{
    // One span change: the cell at the zero-based row and column is asked to take span, and
    // succeeeds is the expected return value. After a refused change, grid is the table as it was
    // parsed.
    struct SpanCase
    {
        const char* what;
        const char* html;
        int row, column;
        bool rows; // row span, else column span
        int span;
        bool succeeds;
        const char* grid;
    };
    // Growing appends the text of covered cells in reading order: a over c and e gives ace, and
    // the two-wide a over c and d gives acd. Shrinking does not undo this; freed slots come back
    // empty. In the overlap case c at (1,0) would need (1,1), which b covers from above, so the
    // call returns false.
    const SpanCase cases[] = {
        {"a row span grows over real cells", "<table><tr><td>a<td>b<tr><td>c<td>d<tr><td>e<td>f</table>", 0, 0, true, 3,
         true, "ace[3x1] b / ^ d / ^ f"},
        {"merging keeps the covered cells' content", "<table><tr><td>a<td>b</table>", 0, 0, false, 2, true,
         "ab[1x2] <"},
        {"a span of 2 does not grow to 3", "<table><tr><td rowspan=2>a<td>b<tr><td>c<tr><td>d<td>e</table>", 0, 0, true,
         3, false, "a[2x1] b / ^ c / d e"},
        {"shrinking brings back empty cells", "<table><tr><td rowspan=3>a<td>b<tr><td>c<tr><td>d</table>", 0, 0, true,
         1, true, "a b / _ c / _ d"},
        {"a span may not leave the grid", "<table><tr><td>a<td>b</table>", 0, 1, false, 2, false, "a b"},
        {"a span below 1 fails", "<table><tr><td>a<td>b</table>", 0, 0, false, 0, false, "a b"},
        {"a span may not overlap another", "<table><tr><td>a<td rowspan=2>b<tr><td>c<td>d</table>", 1, 0, false, 2,
         false, "a b[2x1] _ / c ^ d"},
        {"the row span of a wide cell covers its whole width",
         "<table><tr><td colspan=2>a<td>b<tr><td>c<td>d<td>e</table>", 0, 0, true, 2, true, "acd[2x2] < b / ^ ^ e"},
        {"shrinking a wide cell's column span", "<table><tr><td colspan=3 rowspan=2>a<tr><tr><td>x</table>", 0, 0,
         false, 1, true, "a[2x1] _ _ / ^ _ _ / x _ _"},
    };
    for (const SpanCase& c : cases) {
        // Each case loads its own page, since a span change alters the table for good.
        auto page = LoadPage(c.html);
        CTable1* table = FirstTable(*page);
        ASSERT_NE(table, nullptr) << c.what;
        CTableCell* cell = table->GetCell(c.row, c.column);
        const bool done =
            c.rows ? table->ChangeRowSpan(cell, c.span, nullptr) : table->ChangeColumnSpan(cell, c.span, nullptr);
        EXPECT_EQ(done, c.succeeds) << c.what;
        EXPECT_EQ(DumpGrid(*table), c.grid) << c.what;
        EXPECT_TRUE(GridIsWhole(*table)) << c.what;
    }
}

TEST_F(TableElementsGrid, CoveringCellsAndNeighbours)
{
    auto page = LoadPage("<table><tr><td>a<td colspan=2 rowspan=2>b<tr><td>c<tr><td>d<td>e<td>f</table>");
    CTable1* table = FirstTable(*page);
    ASSERT_NE(table, nullptr);
    // The slot numbers used below depend on this layout, so the test stops if it differs. Cell b
    // sits at (0,1) and covers (0,2), (1,1) and (1,2).
    ASSERT_EQ(DumpGrid(*table), "a b[2x2] < / c ^ < / d e f");
    CTableCell* b = table->GetCell(0, 1);
    EXPECT_EQ(table->FindCoveringCell(1, 2), b);
    EXPECT_EQ(table->FindCoveringCell(1, 1), b);
    EXPECT_EQ(table->FindCoveringCell(0, 0), nullptr); // a real cell covers itself
    // Going up column 1 from row 2 passes the covered slot in row 1 and reaches b itself in row 0.
    // Column 2 holds only covered slots above row 2, so the next check gets null.
    EXPECT_EQ(table->FindRealCellAbove(2, 1), b);
    EXPECT_EQ(table->FindRealCellAbove(2, 2), nullptr); // placeholders all the way up
    // Reading order skips placeholders both ways.
    std::string forwards, backwards;
    // Six real cells stand in nine slots, so a walk that stopped at a covered slot would repeat or
    // add to the six letters.
    for (CTableCell* cell = table->GetFirstCell(); cell; cell = table->GetNextRealCell(cell))
        forwards += CellText(*cell);
    for (CTableCell* cell = table->GetLastRealCell(); cell; cell = table->GetPreviousRealCell(cell))
        backwards += CellText(*cell);
    EXPECT_EQ(forwards, "abcdef");
    EXPECT_EQ(backwards, "fedcba");
}

TEST_F(TableElementsGrid, HugeAndDeepTablesStayBounded)
{
    // Many rows with a very wide span: the grid is capped, the spans cut to it.
    std::string wide = "<table>";
    // Uncut, this asks for 300 times 1000, or 300,000 slots.
    for (int i = 0; i < 300; ++i)
        wide += "<tr><td colspan=1000>x";
    wide += "</table>";
    auto page = LoadPage(wide);
    CTable1* table = FirstTable(*page);
    ASSERT_NE(table, nullptr);
    // No row is dropped to meet the cap, so the limit has to fall on the columns.
    EXPECT_EQ(table->GetRowCount(), 300);
    EXPECT_LE(static_cast<long long>(table->GetRowCount()) * table->GetColumnCount(), CTable1::MaxSlots);
    EXPECT_TRUE(GridIsWhole(*table));

    // Tables nested deeper than the model holds keep their tags and text as unmodelled content.
    std::string deep;
    // Nothing is closed, so each table opens inside the previous cell. The number marks its level,
    // and the space after it ends the number.
    for (int i = 0; i < 300; ++i)
        deep += "<table><tr><td>" + std::to_string(i) + " ";
    auto nested = LoadPage(deep);
    int deepest = 0;
    ForEachTable(*nested, [&](CTable1& t) { deepest = std::max(deepest, t.m_nNestingLevel); });
    // Levels start at 0, so MaxNesting levels end at MaxNesting - 1. This equality needs the loop
    // above to nest at least MaxNesting tables.
    EXPECT_EQ(deepest, CTable1::MaxNesting - 1);
    const std::string written = WritePage(*nested);
    auto holdsNumber = [&](int i) {
        const std::string text = ">" + std::to_string(i);
        // A match counts only if no digit follows, so 3 would not be found in >31. If the text
        // ends right after the match, indexing a std::string at its size yields a null character,
        // which is no digit.
        for (size_t at = written.find(text); at != std::string::npos; at = written.find(text, at + 1))
            if (!std::isdigit(static_cast<unsigned char>(written[at + text.size()]))) return true;
        return false;
    };
    // 0 is the outermost table and 299 the innermost, so text must survive at both ends of the
    // nesting.
    for (int i : {0, 31, 32, 33, 150, 299})
        EXPECT_TRUE(holdsNumber(i)) << i;
}
