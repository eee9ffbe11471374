// A table of a hundred thousand cells, each with a word of its own: every cell is measured at its
// word's width as the canvas measures it whole, and the layout stays linear in the cells.

#include "TableTestUtil.h"

#include <string>

#include "platform/gfx/Canvas.h"
#include "tests/support/TestSupport.h"
#include "view/ElementLayout.h"
#include "view/LineList.h"
#include "view/TableLayout.h"

#include <gtest/gtest.h>

using namespace tabletest;

namespace {
class TableElementsLargeTable : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        InstallElementLayout();
    }
};

// Words of printable characters that kerning, ligatures or contextual forms would join (AV, ffi,
// "->", quotes), different in every cell.
std::string CellWord(int row, int column)
{
    static const char* const stems[] = {"AV", "ffi", "Ta.", "W,y", "r1c", "->", "\"q\"", "1/2", "$9.99", "{x}"};
    return std::string(stems[(row * 7 + column) % 10]) + std::to_string(row) + "x" + std::to_string(column);
}

std::string TablePage(int rows, int columns)
{
    std::string html = "<html><body><table border=1>";
    for (int r = 0; r < rows; ++r) {
        html += "<tr>";
        for (int c = 0; c < columns; ++c)
            html += "<td>" + CellWord(r, c) + "</td>";
        html += "</tr>\n";
    }
    return html + "</table></body></html>";
}

// Each cell's narrowest width is its word measured whole by the canvas (the slow way) and its
// two borders; the columns are as wide as their widest cell needs.
TEST_F(TableElementsLargeTable, CellsMeasureAsTheirWholeWords)
{
    const int rows = 30, columns = 12;
    auto page = LoadPage(TablePage(rows, columns));
    CCanvas canvas;
    CLineList lines;
    LayoutInto(*page, lines, canvas, 600);
    CTable1* table = FirstTable(*page);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetRowCount(), rows);
    const int borders = 2 * table->m_nBorder;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            CTableCell* cell = table->GetCell(r, c);
            const std::string word = CellWord(r, c);
            ASSERT_EQ(CellText(*cell), word);
            const CLineList* cellLines = CTableLayout::GetCellLines(*cell);
            ASSERT_NE(cellLines, nullptr);
            const CLayoutBox* text = cellLines->FirstLine()->FirstBox();
            ASSERT_NE(text, nullptr);
            SelectLeafFont(canvas, static_cast<const CElement&>(*text->GetElement()));
            const int whole = canvas.GetTextExtentUtf8(word.data(), static_cast<int>(word.size())).cx;
            EXPECT_EQ(text->m_nWidth, whole) << word;
            EXPECT_EQ(cell->m_nMinWidth, whole + borders) << word;
            EXPECT_GE(table->GetColumn(c)->m_nFinalWidth, cell->m_nMinWidth) << word;
        }
}

// 500 rows of 200 cells: the layout's work grows in step with the cells. Their hundred thousand
// different words are not shaped one by one (their characters' widths are added up), and twice
// the rows ask for at most about twice the widths. bench_tables times such tables.
TEST_F(TableElementsLargeTable, HundredThousandCellsLayOutInWorkInStepWithTheCells)
{
    const int rows = 500, columns = 200;
    CCanvas::TextWork half;
    {
        auto halfPage = LoadPage(TablePage(rows / 2, columns));
        CCanvas canvas;
        CLineList lines;
        LayoutInto(*halfPage, lines, canvas, 760);
        half = canvas.GetTextWork();
    }
    auto page = LoadPage(TablePage(rows, columns));
    CCanvas canvas;
    CLineList lines;
    LayoutInto(*page, lines, canvas, 760);
    const CCanvas::TextWork work = canvas.GetTextWork();
    EXPECT_LT(work.shaped, static_cast<std::size_t>(rows * columns / 20)) << "the cells' words were shaped one by one";
    EXPECT_LE(work.measured, 2 * half.measured + half.measured / 4) << "half the rows asked for " << half.measured;
    EXPECT_LE(work.shaped, 2 * half.shaped + 100) << "half the rows shaped " << half.shaped;
    CTable1* table = FirstTable(*page);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetRowCount(), rows);
    // The cells sit side by side and row under row.
    const CTableCell* last = table->GetCell(rows - 1, columns - 1);
    const CTableCell* before = table->GetCell(rows - 1, columns - 2);
    EXPECT_EQ(last->m_nOffsetY, before->m_nOffsetY);
    EXPECT_EQ(last->m_nOffsetX, before->m_nOffsetX + before->m_nContentWidth + 2 * table->m_nBorder);
    EXPECT_GT(table->m_nMeasuredWidth, columns * 20);
    EXPECT_GT(table->m_nMeasuredHeight, rows * 10);
}
} // namespace
