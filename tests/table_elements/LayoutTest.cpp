// Table layout: column widths from pixel and percentage widths and from the cells' content, row
// heights, spans, nesting and the table as one box of its page.

#include "TableTestUtil.h"

#include "platform/gfx/Canvas.h"
#include "tests/support/TestSupport.h"
#include "view/ElementLayout.h"
#include "view/LineList.h"
#include "view/TableLayout.h"
#include "view/TablePaint.h"
#include "platform/gfx/RasterImage.h"

#include <gtest/gtest.h>

using namespace tabletest;

namespace {
// The tests lay out small HTML tables and compare the numbers that the layout leaves in the table,
// its columns, rows and cells with exact values or bounds. In most of them the fixture's Lay loads
// a page, runs the table layout on its first table at a given width and hands that table back; the
// others lay a whole page out into a line list, and one paints into an image. Layout for elements
// is installed before each test, after the base set-up. The fixture holds one page at a time, so a
// table is usable only until the next Lay.
class TableElementsLayout : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        InstallElementLayout();
    }

    // The first table of the page laid out for the available width.
    CTable1& Lay(const std::string& html, int available)
    {
        // Replacing the page destroys the previous one together with its table. Callers that
        // compare two layouts must therefore copy the numbers they need before calling again, as
        // the tests here do with Widths.
        m_page = LoadPage(html);
        CTable1* table = FirstTable(*m_page);
        // The html must contain a table, because the result is a reference. ASSERT_NE would not
        // compile here: gtest's fatal assertions return without a value, so they need a void
        // function.
        EXPECT_NE(table, nullptr);
        CTableLayout(*table, &m_canvas).Relayout(available);
        return *table;
    }
    // Returns copies of the final widths, in column order, so the result outlives the table it was
    // read from.
    std::vector<int> Widths(const CTable1& table) const
    {
        std::vector<int> widths;
        for (int c = 0; c < table.GetColumnRecordCount(); ++c)
            widths.push_back(table.GetColumn(c)->m_nFinalWidth);
        return widths;
    }

    CCanvas m_canvas;
    // Owns the table that Lay returns by reference.
    std::unique_ptr<CHTMLDoc> m_page;
};

// Tables nested in percentages of each other stay within the widths the layout can hold.
TEST_F(TableElementsLayout, NestedPercentTablesAreClamped)
{
    // Each level multiplies the width of the one around it. Doubling from 600 gives 600 * 2^15 =
    // 19,660,800 at the fifteenth level, already past kWidest, and thirty doublings would overflow
    // a 32-bit int. The second case grows by 10 * 9 = 90 per level and gets there at the third
    // table.
    const struct
    {
        const char* open;
        int levels;
    } cases[] = {
        {"<table width=200%><tr><td>", 30},
        {"<table width=1000%><tr><td width=900%>", 20},
        {"<table width=200% border=3><tr><td>a<td>", 30},
    };
    constexpr int kWidest = 1 << 24;
    for (const auto& c : cases) {
        std::string html = "<html><body>";
        // The opening markup leaves its last cell open, so the next table lands inside that cell.
        // Only the tables are closed explicitly afterwards.
        for (int i = 0; i < c.levels; ++i)
            html += c.open;
        html += "x";
        for (int i = 0; i < c.levels; ++i)
            html += "</table>";
        auto page = LoadPage(html);
        CCanvas canvas;
        CLineList lines;
        LayoutInto(*page, lines, canvas, 600);
        int depth = 0;
        // Walks inwards one table at a time. The body moves the pointer on to the table in the
        // last cell of the first row, and the walk ends at the innermost cell, which holds only
        // text.
        for (CTable1* table = FirstTable(*page); table; ++depth) {
            SCOPED_TRACE(testing::Message() << c.open << " level " << depth);
            EXPECT_GT(table->m_nMeasuredWidth, 0);
            EXPECT_LE(table->m_nMeasuredWidth, kWidest);
            for (int col = 0; col < table->GetColumnRecordCount(); ++col) {
                EXPECT_GT(table->GetColumn(col)->m_nFinalWidth, 0);
                EXPECT_LE(table->GetColumn(col)->m_nFinalWidth, kWidest);
            }
            // The last cell, not the first: in the third case the first cell holds just "a" and
            // the nesting goes on in the second.
            CTableCell* cell = table->GetCell(0, table->GetRow(0)->GetCellCount() - 1);
            // An overflowed sum would typically show up as a negative number, so the lower bounds
            // matter as much as the upper one.
            EXPECT_GT(cell->m_nSpannedWidth, 0);
            EXPECT_GE(cell->m_nOffsetX, 0);
            table = cell->GetPage() ? FirstTable(*cell->GetPage()) : nullptr;
        }
        // Proves that the walk reached every level. Without it, a lost inner table would end the
        // loop early and the checks above would still pass.
        EXPECT_EQ(depth, c.levels);
        EXPECT_GT(lines.m_nContentWidth, 0);
    }
}
} // namespace

TEST_F(TableElementsLayout, DeclaredWidths)
{
    // The expected widths follow from whole-number arithmetic. Three columns of 20% add up to 60,
    // so each becomes 20 * 100 / 60 = 33%, and 33% of 300 is 99, which leaves one pixel unused.
    // 90% and 30% add up to 120 and become 75% and 25%, so 200 splits into 150 and 50. Half of the
    // 600 available is 300, shared as 150 and 150.
    const struct
    {
        const char* what;
        const char* html;
        int available;
        std::vector<int> widths;
    } cases[] = {
        {"pixel columns", "<table><tr><td width=100>a<td width=200>b</table>", 800, {100, 200}},
        {"percent columns of a pixel table",
         "<table width=400><tr><td width=25%>a<td width=75%>b</table>",
         800,
         {100, 300}},
        {"three columns of 20% become a third each",
         "<table width=300><tr><td width=20%>a<td width=20%>b<td width=20%>c</table>",
         800,
         {99, 99, 99}},
        {"percentages over 100 are scaled down",
         "<table width=200><tr><td width=90%>a<td width=30%>b</table>",
         800,
         {150, 50}},
        {"a percent table of the available width",
         "<table width=50%><tr><td width=50%>a<td width=50%>b</table>",
         600,
         {150, 150}},
    };
    for (const auto& c : cases) {
        CTable1& table = Lay(c.html, c.available);
        EXPECT_EQ(Widths(table), c.widths) << c.what;
    }
    // Here the table has no width of its own, so the scaled percentage is read from the column
    // itself instead of being inferred from pixels.
    CTable1& scaled = Lay("<table><tr><td width=20%>a<td width=20%>b<td width=20%>c</table>", 800);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(scaled.GetColumn(c)->m_nEffectiveValue, 33) << c;
}

// The same markup is laid out at 2000, 200 and 20 pixels, which takes the columns from their
// widest, through a compromise, down to their narrowest.
TEST_F(TableElementsLayout, ContentDecidesAutomaticWidths)
{
    const std::string words = "<table><tr><td>short<td>a rather longer cell with many words in it to wrap</table>";
    CTable1& wide = Lay(words, 2000);
    const std::vector<int> natural = Widths(wide);
    ASSERT_EQ(natural.size(), 2u);
    EXPECT_LT(natural[0], natural[1]);
    // Room for everything: each column at its widest, on one line each.
    EXPECT_EQ(natural[0], wide.GetColumn(0)->m_nMaxWidth);
    EXPECT_EQ(natural[1], wide.GetColumn(1)->m_nMaxWidth);
    // Kept as a number because the next Lay destroys this table; the squeezed row is compared with
    // it below.
    const int oneLine = wide.GetRow(0)->m_nLaidOutHeight;
    // Squeezed: the table keeps to the available width, but no column below its narrowest.
    CTable1& narrow = Lay(words, 200);
    const std::vector<int> squeezed = Widths(narrow);
    EXPECT_LE(squeezed[0] + squeezed[1], 200);
    EXPECT_GE(squeezed[0], narrow.GetColumn(0)->m_nMinWidth);
    EXPECT_GE(squeezed[1], narrow.GetColumn(1)->m_nMinWidth);
    EXPECT_GT(narrow.GetRow(0)->m_nLaidOutHeight, oneLine); // the long cell wraps
    // Nothing fits: every column at its narrowest, and the table wider than the line.
    CTable1& tight = Lay(words, 20);
    EXPECT_EQ(Widths(tight)[1], tight.GetColumn(1)->m_nMinWidth);
}

TEST_F(TableElementsLayout, RowsAndSpans)
{
    // The first cell of the second row also covers the first slot of the third, so "d" lands in
    // the second column. The grid is four rows by two columns.
    CTable1& table = Lay("<table border=1><tr height=50><td>a<td>b<tr><td rowspan=2>1<br>2<br>3<br>4<br>5<br>6<td>c"
                         "<tr><td>d<tr><td colspan=2>e</table>",
                         600);
    const int border = 1;
    EXPECT_GE(table.GetRow(0)->m_nLaidOutHeight, 50);
    const CTableCell* tall = table.GetCell(1, 0);
    const CLineList* lines = CTableLayout::GetCellLines(*tall);
    ASSERT_NE(lines, nullptr);
    // The spanning cell covers both rows and its content fits in them.
    EXPECT_EQ(tall->m_nSpannedHeight,
              table.GetRow(1)->m_nLaidOutHeight + table.GetRow(2)->m_nLaidOutHeight + 2 * border);
    EXPECT_GE(tall->m_nSpannedHeight, tall->m_nLastContentHeight);
    // Six lines of text count; the closing paragraph break and end marker below them do not.
    EXPECT_GE(tall->m_nLastContentHeight, 6 * 14);
    EXPECT_LT(tall->m_nLastContentHeight, lines->m_nContentHeight);
    // Cells sit side by side and rows one under the other.
    EXPECT_EQ(table.GetCell(0, 1)->m_nOffsetX, table.GetCell(0, 0)->m_nContentWidth + 2 * border);
    EXPECT_EQ(table.GetCell(1, 0)->m_nOffsetY, table.GetRow(0)->m_nLaidOutHeight + 2 * border);
    // The wide cell spans both columns.
    const CTableCell* wide = table.GetCell(3, 0);
    // Column widths include the cell borders while row heights do not. That is why the borders are
    // added to the cell's side here, but to the rows' side in the height check above.
    EXPECT_EQ(wide->m_nSpannedWidth + 2 * border,
              table.GetColumn(0)->m_nFinalWidth + table.GetColumn(1)->m_nFinalWidth);
    // On top of its rows and their borders the table is 2 pixels higher. With four rows and a
    // border of 1 that makes the row heights plus 4 * 2 + 2 = 10.
    int height = 2;
    for (int r = 0; r < table.GetRowCount(); ++r)
        height += table.GetRow(r)->m_nLaidOutHeight + 2 * border;
    EXPECT_EQ(table.m_nMeasuredHeight, height);
}

TEST_F(TableElementsLayout, NestedTablesFitTheirCells)
{
    CTable1& outer = Lay("<table border=1><tr><td>outer<table border=1><tr><td>inner words here<td>more inner words"
                         "</table><td>x</table>",
                         300);
    CTableCell* cell = outer.GetCell(0, 0);
    CTable1* inner = FirstTable(*cell->GetPage());
    ASSERT_NE(inner, nullptr);
    EXPECT_GT(inner->m_nMeasuredWidth, 0);
    EXPECT_LE(inner->m_nMeasuredWidth, cell->m_nSpannedWidth);
    // The outer cell may not report a minimum smaller than the inner table's, or a narrow layout
    // could squeeze the cell below what the inner table needs.
    EXPECT_GE(cell->m_nMinWidth, inner->m_nMinSum); // the outer cell is measured with the inner table
    EXPECT_GE(outer.GetRow(0)->m_nLaidOutHeight, inner->m_nMeasuredHeight);
}

TEST_F(TableElementsLayout, TheTableIsOneBoxOfItsPage)
{
    auto page = LoadPage("<p>before<table border=1 width=200><tr><td>a<td>b</table><p>after");
    CLineList list;
    LayoutInto(*page, list, m_canvas, 500);
    CTable1* table = FirstTable(*page);
    const CLayoutBox* box = nullptr;
    // The index of the line is kept so that the table's place among the lines can be checked after
    // the loop; -1 stands for not found.
    int lineOfBox = -1, line = 0;
    for (const auto& l : list.GetLines()) {
        for (const auto& b : l->GetBoxes())
            if (b->GetElement() == table) {
                box = b.get();
                lineOfBox = line;
                EXPECT_EQ(l->GetBoxes().size(), 1u); // alone on its line
            }
        ++line;
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_nWidth, 200);
    EXPECT_EQ(box->m_nWidth, table->m_nMeasuredWidth);
    EXPECT_EQ(box->m_nHeight, table->m_nMeasuredHeight);
    // Text comes before and after the table, so its line can be neither the first nor the last.
    EXPECT_GT(lineOfBox, 0);
    EXPECT_LT(lineOfBox, list.GetLineCount() - 1);
}

// A cell across columns that starts after the first column, in a later row, tops up only the
// columns it covers: with its content's width and with its declared width.
TEST_F(TableElementsLayout, LaterSpansWidenTheirOwnColumns)
{
    // One word without a break has to stay on one line, so the cell's minimum width is the width
    // of the whole word.
    const std::string word = "unbreakablewordthatneedsroom";
    CTable1& alone = Lay("<table><tr><td>" + word + "</table>", 800);
    // Measured in a table of its own, this is the width that the two covered columns must reach
    // together in each case below.
    const int wordWidth = alone.GetColumn(0)->m_nMinWidth;
    const struct
    {
        const char* what;
        std::string html;
        int column; // where the spanning cell starts; it covers two columns
    } cases[] = {
        {"second and third of four", "<table><tr><td>a<td>b<td>c<td>d<tr><td>e<td colspan=2>" + word + "<td>f</table>",
         1},
        {"last two of three, third row",
         "<table><tr><td>a<td>b<td>c<tr><td>d<td>e<td>f<tr><td>g<td colspan=2>" + word + "</table>", 1},
        {"third and fourth of four", "<table><tr><td>a<td>b<td>c<td>d<tr><td>e<td>f<td colspan=2>" + word + "</table>",
         2},
    };
    for (const auto& c : cases) {
        CTable1& table = Lay(c.html, 2000);
        const int columns = table.GetColumnRecordCount();
        int covered = 0;
        for (int i = 0; i < columns; ++i) {
            const int minimum = table.GetColumn(i)->m_nMinWidth;
            // Covered columns are summed, since how the two share the word is left open. The
            // others hold one letter each and must stay below half the word, which shows that none
            // of its width leaked into them.
            if (i == c.column || i == c.column + 1)
                covered += minimum;
            else
                EXPECT_LT(minimum, wordWidth / 2) << c.what << ": column " << i << " is not covered";
        }
        EXPECT_GE(covered, wordWidth) << c.what;
    }
    // The declared 300 pixels are split evenly over the two covered columns, 150 each in mode 0,
    // the pixel mode. The first column has no declared width and stays in mode 2.
    CTable1& declared = Lay("<table><tr><td>a<td>b<td>c<tr><td>d<td colspan=2 width=300>e</table>", 2000);
    EXPECT_EQ(declared.GetColumn(0)->m_nEffectiveMode, 2);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(declared.GetColumn(i)->m_nEffectiveMode, 0) << i;
        EXPECT_EQ(declared.GetColumn(i)->m_nEffectiveValue, 150) << i;
    }
}

TEST_F(TableElementsLayout, OddTablesLayOutWithoutFault)
{
    // Inputs at the edges of the rules: no cells at all, widths of 0%, percentages that already
    // use up the whole table beside an undeclared column, a table higher than its content, a first
    // row that is one wide span, and a caption.
    for (const char* html : {"<table></table>", "<table width=0%><tr><td width=0%>a<td width=0%></table>",
                             "<table width=100%><tr><td width=100%>a<td>b<td width=50%>c</table>",
                             "<table border=0 height=300><tr><td>a<tr><td>b</table>",
                             "<table><tr><td colspan=3 width=300>a<tr><td>b<td>c<td>d</table>",
                             "<table><caption>Caption</caption><tr><td>a</table>"}) {
        CTable1& table = Lay(html, 400);
        EXPECT_GT(table.m_nMeasuredWidth, 0) << html;
        EXPECT_GT(table.m_nMeasuredHeight, 0) << html;
        for (int c = 0; c < table.GetColumnRecordCount(); ++c)
            EXPECT_GE(table.GetColumn(c)->m_nFinalWidth, table.GetColumn(c)->m_nMinWidth) << html;
    }
    CTable1& tall = Lay("<table border=0 height=300><tr><td>a<tr><td>b</table>", 400);
    // Two rows with one letter each are far lower than this by themselves, so they must have been
    // stretched to the declared height. The bound leaves 10 pixels of slack.
    EXPECT_GE(tall.GetRow(0)->m_nLaidOutHeight + tall.GetRow(1)->m_nLaidOutHeight, 290);
}

TEST_F(TableElementsLayout, PointsFindTheirCells)
{
    CTable1& table = Lay("<table border=1><caption>Caption</caption><tr><td>a<td rowspan=2>b<tr><td>c</table>", 600);
    ASSERT_GT(table.m_nCaptionHeight, 0);
    // Cell offsets count from the top of the grid, but hit testing counts from the top of the
    // table, so each y below adds this band.
    const int captionBand = table.GetCaptionHeightAbove();
    const CTableCell* a = table.GetCell(0, 0);
    const CTableCell* b = table.GetCell(0, 1);
    const CTableCell* c = table.GetCell(1, 0);
    const struct
    {
        const char* what;
        int x, y;
        const CTableCell* cell;
    } cases[] = {
        {"inside a", a->m_nOffsetX + 3, captionBand + a->m_nOffsetY + 3, a},
        {"the spanning cell's lower half", b->m_nOffsetX + 3, captionBand + c->m_nOffsetY + 3, b},
        {"below the grid counts as the last row", c->m_nOffsetX + 3, captionBand + table.m_nMeasuredHeight + 40, c},
    };
    // The order of the cases matters: the last one leaves "c" as the current cell, and the check
    // after the missed hits relies on that.
    for (const auto& k : cases) {
        EXPECT_TRUE(table.HitTestCell(k.x, k.y)) << k.what;
        EXPECT_EQ(table.GetCurrentCell(), k.cell) << k.what;
        EXPECT_EQ(CTable1::s_pCurrentTable, &table) << k.what;
    }
    EXPECT_FALSE(table.HitTestCell(table.m_nMeasuredWidth + 50, captionBand + 2));
    // The caption band is the caption's, not the first row's: no cell, the current one kept.
    EXPECT_FALSE(table.HitTestCell(a->m_nOffsetX + 3, 1));
    EXPECT_EQ(table.GetCurrentCell(), c);
    // Any structural edit lets go of the current table.
    ASSERT_TRUE(table.InsertRows(true, table.GetCell(0, 0), nullptr));
    EXPECT_EQ(CTable1::s_pCurrentTable, nullptr);
}

TEST_F(TableElementsLayout, TheCaptionIsNoCell)
{
    // Above the grid or below it: a point on the caption hits no cell; a point in a row does.
    for (const char* align : {"top", "bottom"}) {
        SCOPED_TRACE(align);
        CTable1& table = Lay(std::string("<table border=1><caption align=") + align +
                                 ">Caption</caption><tr><td>a<td>b<tr><td>c<td>d</table>",
                             600);
        ASSERT_GT(table.m_nCaptionHeight, 0);
        const int above = table.GetCaptionHeightAbove();
        const bool atTop = std::string(align) == "top";
        EXPECT_EQ(above > 0, atTop);
        const CTableCell* a = table.GetCell(0, 0);
        const CTableCell* c = table.GetCell(1, 0);
        const int gridHeight = table.GetRow(0)->GetRowHeight() + table.GetRow(1)->GetRowHeight();
        // Aims at the middle of the caption. Below the grid, a grid of 40 and a caption of 20
        // would give 40 + 2 + 10 = 52.
        const int onCaption = atTop ? above / 2 : gridHeight + 2 + table.m_nCaptionHeight / 2;
        // Makes "a" current first, so that the miss on the caption can be seen to leave it alone.
        ASSERT_TRUE(table.HitTestCell(a->m_nOffsetX + 3, above + a->m_nOffsetY + 3));
        EXPECT_EQ(table.GetCurrentCell(), a);
        EXPECT_FALSE(table.HitTestCell(a->m_nOffsetX + 3, onCaption));
        EXPECT_EQ(table.GetCurrentCell(), a) << "the current cell stays";
        ASSERT_TRUE(table.HitTestCell(c->m_nOffsetX + 3, above + c->m_nOffsetY + 3));
        EXPECT_EQ(table.GetCurrentCell(), c);
    }
}

TEST_F(TableElementsLayout, PaintsFramesBackgroundsAndCellText)
{
    CTable1& table = Lay("<table border=2><caption>Cap</caption><tr><td bgcolor=yellow>Hello<td>x"
                         "<tr><td colspan=2><table border=1><tr><td>in</table></table>",
                         300);
    const int w = table.m_nMeasuredWidth, h = table.m_nMeasuredHeight;
    // The table is painted at 10,10 into an image 20 pixels larger each way, which leaves a
    // 10-pixel margin on every side. The points 5,5 and w + 15,h + 15 lie in that margin and must
    // stay white.
    CRasterImage image(w + 20, h + 20);
    {
        CCanvas canvas(image);
        PaintTable(table, canvas, 10, 10);
    }
    const int top = 10 + table.GetCaptionHeightAbove();
    const CTableCell* hello = table.GetCell(0, 0);
    // The outline of the first cell, and nothing drawn outside the table.
    EXPECT_EQ(image.GetPixel(10 + hello->m_nOffsetX, top + hello->m_nOffsetY + 5), RGB(0, 0, 0));
    EXPECT_EQ(image.GetPixel(5, 5), RGB(255, 255, 255));
    EXPECT_EQ(image.GetPixel(w + 15, h + 15), RGB(255, 255, 255));
    // The yellow cell is filled, and its text is drawn in it.
    auto countIn = [&](const RECT& r, auto test) {
        int n = 0;
        // The right and bottom edges are excluded, as is usual for a RECT, so adjoining rectangles
        // count no pixel twice.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += test(image.GetPixel(x, y)) ? 1 : 0;
        return n;
    };
    // Starts 2 pixels inside the cell's offset, past the border of 2, so the frame is not counted
    // as text.
    const RECT helloContent{10 + hello->m_nOffsetX + 2, top + hello->m_nOffsetY + 2,
                            10 + hello->m_nOffsetX + 2 + hello->m_nSpannedWidth,
                            top + hello->m_nOffsetY + 2 + hello->m_nSpannedHeight};
    EXPECT_GT(countIn(helloContent, [](COLORREF c) { return c == RGB(255, 255, 0); }), 0);
    // Both red and green must be dark, which leaves out the yellow background with its 255 in each
    // and counts only the strokes of the letters.
    EXPECT_GT(countIn(helloContent, [](COLORREF c) { return GetRValue(c) < 100 && GetGValue(c) < 100; }), 5);
    // The caption's text stands above the grid.
    EXPECT_GT(countIn(RECT{10, 10, 10 + w, top}, [](COLORREF c) { return c != RGB(255, 255, 255); }), 5);
    // The nested table draws its own frames inside the wide cell (with a border of 1 the sunken
    // edge lies on the outline: grey above and left).
    const CTableCell* wide = table.GetCell(1, 0);
    const RECT wideContent{10 + wide->m_nOffsetX + 2, top + wide->m_nOffsetY + 2,
                           10 + wide->m_nOffsetX + 2 + wide->m_nSpannedWidth,
                           top + wide->m_nOffsetY + 2 + wide->m_nSpannedHeight};
    EXPECT_GT(countIn(wideContent, [](COLORREF c) { return c == RGB(128, 128, 128); }), 10);
}

TEST_F(TableElementsLayout, CellsAlignTheirLines)
{
    // One column with four rows, so all cells share one width and differ only in where their
    // alignment comes from: the cell, the header tag, nothing, or the row.
    CTable1& table =
        Lay("<table width=300><tr><td align=right>right<tr><th>head<tr><td>left<tr align=center><td>row</table>", 600);
    // The box belongs to the table's line list, so the reference holds only while this table does.
    // The cell must have at least one line with a box in it.
    auto firstBox = [&](int row) -> const CLayoutBox& {
        const CLineList* lines = CTableLayout::GetCellLines(*table.GetCell(row, 0));
        return *lines->FirstLine()->FirstBox();
    };
    const int width = table.GetCell(0, 0)->m_nSpannedWidth;
    EXPECT_NEAR(firstBox(0).m_x + firstBox(0).m_nWidth, width, 1);         // right
    // The tolerance of 1 absorbs halving odd numbers: a box 31 wide at 34 in a cell of 100 gives
    // 34 + 15 = 49 against 50.
    EXPECT_NEAR(firstBox(1).m_x + firstBox(1).m_nWidth / 2, width / 2, 1); // a header centres
    EXPECT_EQ(firstBox(2).m_x, 0);                                         // left
    EXPECT_NEAR(firstBox(3).m_x + firstBox(3).m_nWidth / 2, width / 2, 1); // as its row says
}
