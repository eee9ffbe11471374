// Layout of table pages: ten levels of nested tables, and long tables whose row count doubles
// from one run to the next (the time should at most double with it). Each iteration lays the
// whole page out afresh, measuring every cell again.
//
// The work per row is the same at every length (the instruction count grows exactly with the
// rows), but a row's elements and lines take about 9 KB: once a page's data outgrow the
// processor's last-level cache (a few thousand rows, sooner on a busy machine that shares the
// cache) every row waits for memory, and the time per row rises until all of it does.
//
// build-bench/bin/bench_tables (see the README for the Release build with TW_BUILD_BENCH=ON).

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "elements/HTMLDoc.h"
#include "elements/table/Table1.h"
#include "platform/gfx/Canvas.h"
#include "view/ElementLayout.h"
#include "view/LineList.h"

namespace {

std::string NestedPage(int levels)
{
    std::string html = "<html><body>";
    for (int i = 0; i < levels; ++i)
        html += "<table border=1 width=100%><tr><td>level " + std::to_string(i) +
                " with some words to wrap</td><td width=30%>side cell " + std::to_string(i) + "</td></tr><tr><td>";
    html += "innermost text";
    for (int i = 0; i < levels; ++i)
        html += "</td><td>tail</td></tr></table>";
    return html + "</body></html>";
}

// Rows of a number, a name and a price; with `distinct` the rows repeat after that many.
std::string LongTablePage(int rows, int distinct = 0)
{
    std::string html = "<html><body><table border=1 width=90%>";
    for (int row = 0; row < rows; ++row) {
        const int i = distinct > 0 ? row % distinct : row;
        html += "<tr><td>" + std::to_string(i) + "</td><td>name of item " + std::to_string(i) +
                "</td><td align=right>" + std::to_string(i * 3) + ".50</td></tr>";
    }
    return html + "</table></body></html>";
}

// Every other row holds a cell across two columns, and every third a cell down two rows.
std::string SpannedTablePage(int rows)
{
    std::string html = "<html><body><table border=1 width=90%>";
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        if (i % 2 == 0)
            html += "<tr><td colspan=2>heading " + n + "</td><td>" + n + "</td></tr>";
        else if (i % 3 == 1 && i + 1 < rows)
            html += "<tr><td rowspan=2>item " + n + "</td><td>name " + n + "</td><td>" + n + ".50</td></tr>";
        else
            html += "<tr><td>" + n + "</td><td>name " + n + "</td><td>" + n + ".50</td></tr>";
    }
    return html + "</table></body></html>";
}

// Every table of the page, nested ones too, in document order.
void CollectTables(CComposite& container, std::vector<CTable1*>& tables)
{
    for (CHtmlNode* child : container.GetChildren()) {
        if (child->IsType(ElementType::Table1)) {
            auto* table = static_cast<CTable1*>(child);
            tables.push_back(table);
            for (int r = 0; r < table->GetRowCount(); ++r)
                for (CTableCell* cell : table->GetRow(r)->GetCells())
                    if (cell->GetPage()) CollectTables(*cell->GetPage(), tables);
        } else if (child->IsType(ElementType::Composite))
            CollectTables(*static_cast<CComposite*>(child), tables);
    }
}

// Relayout on the canvas the view keeps (the words' widths it has measured before are known);
// with `fresh` every layout starts on a new canvas, as the first layout of a page does. Every
// table is marked for measuring before each layout, so every cell is measured again. The page is
// laid out once before the timing starts: the lines and boxes a relayout reuses are then made,
// as in a view that has shown the page, and the time of making them does not weigh on the
// large tables' few iterations more than on the small tables' many.
void LayOut(benchmark::State& state, const std::string& html, bool fresh = false)
{
    CHTMLDoc page;
    page.LoadBuffer(html);
    std::vector<CTable1*> tables;
    CollectTables(page, tables);
    auto canvas = std::make_unique<CCanvas>();
    CLineList list;
    if (!fresh) LayoutInto(page, list, *canvas, 800);
    for (auto _ : state) {
        if (fresh) canvas = std::make_unique<CCanvas>();
        for (CTable1* table : tables)
            table->RecalcExtent();
        LayoutInto(page, list, *canvas, 800);
        benchmark::DoNotOptimize(list.m_nContentHeight);
    }
}

void NestedTables(benchmark::State& state)
{
    LayOut(state, NestedPage(static_cast<int>(state.range(0))));
}
BENCHMARK(NestedTables)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

// A grid of rows of 200 cells, each cell a word of its own (a row and column number): a hundred
// thousand cell pages at 500 rows, each measured and laid out again in every iteration.
std::string WideTablePage(int rows)
{
    std::string html = "<html><body><table border=1>";
    for (int row = 0; row < rows; ++row) {
        html += "<tr>";
        for (int column = 0; column < 200; ++column)
            html += "<td>r" + std::to_string(row) + "c" + std::to_string(column) + "</td>";
        html += "</tr>";
    }
    return html + "</table></body></html>";
}

void WideTable(benchmark::State& state)
{
    LayOut(state, WideTablePage(static_cast<int>(state.range(0))));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(WideTable)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->Complexity();

void LongTable(benchmark::State& state)
{
    LayOut(state, LongTablePage(static_cast<int>(state.range(0))));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(LongTable)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity();

// The long table with fifty different rows repeated: the same few words throughout, so the word
// widths stay a small table. Its time grows with the rows as the long table's does: what grows
// faster than the rows is the table's own data, not the widths of its many different words.
void RepeatedRowsTable(benchmark::State& state)
{
    LayOut(state, LongTablePage(static_cast<int>(state.range(0)), 50));
}
BENCHMARK(RepeatedRowsTable)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

// Cells across columns and rows: what they add to the layout grows with the rows as well.
void SpannedTable(benchmark::State& state)
{
    LayOut(state, SpannedTablePage(static_cast<int>(state.range(0))));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(SpannedTable)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

namespace {
void LongTableFirstLayout(benchmark::State& state)
{
    LayOut(state, LongTablePage(static_cast<int>(state.range(0))), true);
}
BENCHMARK(LongTableFirstLayout)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

void NestedTablesFirstLayout(benchmark::State& state)
{
    LayOut(state, NestedPage(static_cast<int>(state.range(0))), true);
}
BENCHMARK(NestedTablesFirstLayout)->Arg(10)->Unit(benchmark::kMillisecond);
} // namespace
