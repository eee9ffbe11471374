// Tables nested in percentages of each other stay within the widths the layout can hold.

#include "TableTestUtil.h"

#include "platform/gfx/Canvas.h"
#include "tests/support/TestSupport.h"
#include "view/ElementLayout.h"
#include "view/LineList.h"
#include "view/TableLayout.h"

#include <gtest/gtest.h>

using namespace tabletest;

namespace {
// Lays out tables nested 20 or 30 deep whose percentage widths multiply at each level, then walks
// from the outermost table inwards checking that the widths stay positive and bounded. The fixture
// installs the element layout after the base set-up, before any test lays out a page.
class TableElementsLayoutBounds : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        InstallElementLayout();
    }
};

TEST_F(TableElementsLayoutBounds, NestedPercentTablesAreClamped)
{
    const struct
    {
        const char* open;
        int levels;
    } cases[] = {
        {"<table width=200%><tr><td>", 30},
        {"<table width=1000%><tr><td width=900%>", 20},
        {"<table width=200% border=3><tr><td>a<td>", 30},
    };
    // The limit is 16,777,216. Doubling 600 fifteen times gives 19,660,800, already past it, and
    // the first case doubles thirty times.
    constexpr int kWidest = 1 << 24;
    for (const auto& c : cases) {
        std::string html = "<html><body>";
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
        for (CTable1* table = FirstTable(*page); table; ++depth) {
            SCOPED_TRACE(testing::Message() << c.open << " level " << depth);
            // The lower bound matters as well: a product that overflowed into a negative number
            // would pass the upper one.
            EXPECT_GT(table->m_nMeasuredWidth, 0);
            EXPECT_LE(table->m_nMeasuredWidth, kWidest);
            for (int col = 0; col < table->GetColumnRecordCount(); ++col) {
                EXPECT_GT(table->GetColumn(col)->m_nFinalWidth, 0);
                EXPECT_LE(table->GetColumn(col)->m_nFinalWidth, kWidest);
            }
            // The nested table is in the last cell of the first row; in the third case that is the
            // cell after a.
            CTableCell* cell = table->GetCell(0, table->GetRow(0)->GetCellCount() - 1);
            EXPECT_GT(cell->m_nSpannedWidth, 0);
            EXPECT_GE(cell->m_nOffsetX, 0);
            table = cell->GetPage() ? FirstTable(*cell->GetPage()) : nullptr;
        }
        // Reaching every level shows the walk did not end early and leave inner tables unchecked.
        EXPECT_EQ(depth, c.levels);
        EXPECT_GT(lines.m_nContentWidth, 0);
    }
}
} // namespace
