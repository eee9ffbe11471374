// The lines of a table's cells: the table's layout keeps lines only for the cell pages that had
// them, and a cell's lines asked for afterwards are laid out then, the same as the layout would
// have kept them (on screen or on paper), and only for the cells somebody shows.

#include "TableTestUtil.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "elements/form/FormElementFactory.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/RasterImage.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/layout-dump/LayoutDump.h"
#include "view/ElementLayout.h"
#include "view/FormControlPaint.h"
#include "view/LineList.h"
#include "view/TableLayout.h"
#include "view/TablePaint.h"

#include <gtest/gtest.h>

using namespace tabletest;

namespace {
class TableElementsCellLines : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        InstallElementLayout();
    }

    std::unique_ptr<CHTMLDoc> Load(const std::string& html)
    {
        auto page = std::make_unique<CHTMLDoc>();
        page->m_pFactory = &m_forms;
        EXPECT_TRUE(page->LoadBuffer(html));
        return page;
    }

    void Lay(CHTMLDoc& page, CLineList& lines, int width, bool printing = false)
    {
        const std::unique_ptr<CPrintingControls> scope(printing ? new CPrintingControls : nullptr);
        LayoutInto(page, lines, m_canvas, width);
    }

    CFormElementFactory m_forms;
    CCanvas m_canvas;
};

std::vector<CTableCell*> RealCells(const CTable1& table)
{
    std::vector<CTableCell*> cells;
    for (int r = 0; r < table.GetRowCount(); ++r)
        for (CTableCell* cell : table.GetRow(r)->GetCells())
            if (!cell->IsPlaceholder()) cells.push_back(cell);
    return cells;
}

bool KeepsLines(const CTableCell& cell)
{
    return cell.GetPage() && cell.GetPage()->m_pLayoutState;
}

std::string GridPage(int rows, int columns)
{
    std::string html = "<table border=1>";
    for (int r = 0; r < rows; ++r) {
        html += "<tr>";
        for (int c = 0; c < columns; ++c)
            html += "<td>w" + std::to_string(r) + "x" + std::to_string(c) + "</td>";
    }
    return html + "</table>";
}

// The lines of every real cell of the table, each dumped, in reading order.
std::vector<std::string> CellDumps(const CTable1& table)
{
    std::vector<std::string> dumps;
    for (const CTableCell* cell : RealCells(table)) {
        const CLineList* lines = CTableLayout::GetCellLines(*cell);
        dumps.push_back(lines ? DumpLineList(*lines) : "(none)");
    }
    return dumps;
}
} // namespace

// A laid-out table keeps no lines for its cells until somebody asks for a cell's; before the
// table is laid out there are none to give.
TEST_F(TableElementsCellLines, LayoutKeepsNoLinesForCellsNobodyAsksFor)
{
    auto page = Load(GridPage(20, 10));
    CTable1* table = FirstTable(*page);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(CTableLayout::GetCellLines(*table->GetCell(3, 4)), nullptr);
    CLineList lines;
    Lay(*page, lines, 700);
    for (const CTableCell* cell : RealCells(*table))
        ASSERT_FALSE(KeepsLines(*cell));
    CTableCell* asked = table->GetCell(3, 4);
    const CLineList* cellLines = CTableLayout::GetCellLines(*asked);
    ASSERT_NE(cellLines, nullptr);
    EXPECT_EQ(CellText(*asked), "w3x4");
    EXPECT_EQ(cellLines->m_nContentWidth, asked->m_nLastContentWidth);
    EXPECT_EQ(CTableLayout::ContentHeight(*cellLines), asked->m_nLastContentHeight);
    int keeping = 0;
    for (const CTableCell* cell : RealCells(*table))
        keeping += KeepsLines(*cell) ? 1 : 0;
    EXPECT_EQ(keeping, 1);
    // The next layout lays the asked-for cell out into the lines it keeps.
    Lay(*page, lines, 500);
    EXPECT_EQ(CTableLayout::GetCellLines(*asked), cellLines);
    EXPECT_EQ(cellLines->m_nContentWidth, asked->m_nLastContentWidth);
}

// Lines laid out on asking are the lines the table's layout lays into a cell that keeps them:
// wrapped text at a narrow width, aligned and unwrapped cells, spans, a nested table.
TEST_F(TableElementsCellLines, LinesAskedForAreTheLinesTheLayoutKeeps)
{
    const struct
    {
        const char* what;
        const char* html;
        int width;
    } cases[] = {
        {"wrapped text", "<table border=2><tr><td>one two three four five six seven<td>eight nine</table>", 120},
        {"aligned and unwrapped",
         "<table><tr align=right><td>right side<td align=center>middle of it<th>head"
         "<tr><td nowrap>no wrap at all here<td colspan=2>across two columns</table>",
         150},
        {"a row span and a nested table",
         "<table border=1><tr><td rowspan=2>tall cell with words<td><table border=1><tr><td>in one<td>in two"
         "</table><tr><td><b>bold</b> and <i>italic</i></table>",
         220},
        {"paragraphs and a list", "<table><tr><td><p>first</p><p>second</p><ul><li>item</ul></table>", 400},
    };
    for (const auto& c : cases) {
        auto page = Load(c.html);
        CTable1* table = FirstTable(*page);
        ASSERT_NE(table, nullptr) << c.what;
        CLineList lines;
        Lay(*page, lines, c.width);
        const std::vector<std::string> asked = CellDumps(*table);
        const std::vector<CTableCell*> cells = RealCells(*table);
        for (size_t i = 0; i < cells.size(); ++i) {
            ASSERT_TRUE(KeepsLines(*cells[i])) << c.what;
            EXPECT_NE(asked[i], "(none)") << c.what;
        }
        // Now every cell keeps lines: the layout lays each into its own.
        Lay(*page, lines, c.width);
        EXPECT_EQ(CellDumps(*table), asked) << c.what;
    }
}

// A table laid out for paper gives its cells' lines as paper has them (a list box as tall as
// the options it prints), though they are asked for after printing ended.
TEST_F(TableElementsCellLines, LinesAskedForAfterPrintingAreThePrintedLines)
{
    const std::string html = "<form><table border=1><tr><td>pick<select size=2><option>first<option>second"
                             "<option>third<option>fourth</select><td>text</table></form>";
    auto printed = Load(html);
    auto shown = Load(html);
    CLineList printedLines, shownLines;
    Lay(*printed, printedLines, 600, true);
    Lay(*shown, shownLines, 600, false);
    CTable1* printedTable = FirstTable(*printed);
    CTable1* shownTable = FirstTable(*shown);
    ASSERT_NE(printedTable, nullptr);
    ASSERT_NE(shownTable, nullptr);
    ASSERT_FALSE(IsPrintingControls());
    const std::vector<std::string> printedDumps = CellDumps(*printedTable);
    const std::vector<std::string> shownDumps = CellDumps(*shownTable);
    ASSERT_EQ(printedDumps.size(), 2u);
    // The list box prints taller than it shows: the two layouts differ in the first cell.
    EXPECT_NE(printedDumps[0], shownDumps[0]);
    EXPECT_EQ(printedDumps[1], shownDumps[1]);
    // Laid out for paper again, now into the cells' own lines: the same.
    Lay(*printed, printedLines, 600, true);
    EXPECT_EQ(CellDumps(*printedTable), printedDumps);
}

// A repaint of part of the page draws there what a whole paint draws, and lays out only the
// cells it reaches.
TEST_F(TableElementsCellLines, PartialPaintDrawsTheSameAndLaysOutOnlyTheCellsItReaches)
{
    const std::string html = GridPage(12, 6);
    auto whole = Load(html);
    auto part = Load(html);
    CLineList wholeLines, partLines;
    Lay(*whole, wholeLines, 600);
    Lay(*part, partLines, 600);
    CTable1* wholeTable = FirstTable(*whole);
    CTable1* partTable = FirstTable(*part);
    ASSERT_NE(wholeTable, nullptr);
    ASSERT_NE(partTable, nullptr);
    const int w = wholeTable->m_nMeasuredWidth + 20, h = wholeTable->m_nMeasuredHeight + 20;
    CRasterImage wholeImage(w, h, RGB(255, 255, 255)), partImage(w, h, RGB(255, 255, 255));
    {
        CCanvas canvas(wholeImage);
        PaintTable(*wholeTable, canvas, 10, 10);
    }
    // The clip: from inside the third row's second cell to inside the fifth row's fourth.
    const CTableCell* from = partTable->GetCell(2, 1);
    const CTableCell* to = partTable->GetCell(4, 3);
    const RECT clip{10 + from->m_nOffsetX + 3, 10 + from->m_nOffsetY + 3, 10 + to->m_nOffsetX + 5,
                    10 + to->m_nOffsetY + 5};
    {
        CCanvas canvas(partImage);
        canvas.SetClipRect(&clip);
        PaintTable(*partTable, canvas, 10, 10);
    }
    int differing = 0, inked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
            const COLORREF expected = inside ? wholeImage.GetPixel(x, y) : RGB(255, 255, 255);
            differing += partImage.GetPixel(x, y) != expected ? 1 : 0;
            inked += inside && expected != RGB(255, 255, 255) ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 50);
    for (int r = 0; r < partTable->GetRowCount(); ++r)
        for (int c = 0; c < partTable->GetColumnCount(); ++c) {
            const bool reached = r >= 2 && r <= 4 && c >= 1 && c <= 3;
            EXPECT_EQ(KeepsLines(*partTable->GetCell(r, c)), reached) << r << "," << c;
        }
}

// The search for form controls looks into the cells that may show one (a control, a nested
// table, or lines already kept) and finds every control, without laying out the others.
TEST_F(TableElementsCellLines, ControlSearchLaysOutOnlyCellsThatMayShowControls)
{
    auto page = Load("<form><table border=1><tr><td>plain<td><input type=text name=a><td>more text"
                     "<tr><td><table><tr><td><input type=checkbox name=b></table><td>words<td>end</table></form>");
    CLineList lines;
    Lay(*page, lines, 700);
    CTable1* table = FirstTable(*page);
    ASSERT_NE(table, nullptr);
    const struct
    {
        int row, column;
        bool may;
    } cases[] = {{0, 0, false}, {0, 1, true}, {0, 2, false}, {1, 0, true}, {1, 1, false}, {1, 2, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CTableLayout::MayShowControls(*table->GetCell(c.row, c.column)), c.may) << c.row << "," << c.column;
    std::vector<std::string> found;
    ForEachLaidOutControl(lines, POINT{0, 0}, [&](CFormControl& control, int, int) {
        found.push_back(control.IsType(ElementType::FormEditBox)    ? "edit box"
                        : control.IsType(ElementType::FormCheckBox) ? "check box"
                                                                    : "other");
    });
    EXPECT_EQ(found, (std::vector<std::string>{"edit box", "check box"}));
    for (const auto& c : cases)
        EXPECT_EQ(KeepsLines(*table->GetCell(c.row, c.column)), c.may) << c.row << "," << c.column;
    // A cell that keeps lines may show a control now (its page may have gained one since).
    EXPECT_TRUE(CTableLayout::MayShowControls(*table->GetCell(0, 0)) == KeepsLines(*table->GetCell(0, 0)));
    ASSERT_NE(CTableLayout::GetCellLines(*table->GetCell(0, 0)), nullptr);
    EXPECT_TRUE(CTableLayout::MayShowControls(*table->GetCell(0, 0)));
}
