#include "view/TableLayout.h"

#include <algorithm>

#include "elements/table/Table1.h"
#include "platform/gfx/Canvas.h"
#include "view/ElementLayout.h"
#include "view/FormControlPaint.h"
#include "view/LayoutContext.h"
#include "view/LayoutFonts.h"
#include "view/PageView.h"

class CCellLines : public CCellLayoutState
{
public:
    // The view goes first: it refers to the lines.
    CLineList m_lines;
    std::unique_ptr<CPageView> m_view;
};

namespace {
// No table, column or cell is laid out wider than this: widths nested in percentages of each
// other (a 200% table in a 200% table ...) would otherwise grow past what an int holds.
constexpr int kWidest = 1 << 24;

int ClampWidth(double width)
{
    return width >= kWidest ? kWidest : width <= 0 ? 0 : static_cast<int>(width);
}

CCellLines& LinesOf(CTableCellPage& page)
{
    if (!page.m_pLayoutState) page.m_pLayoutState = std::make_unique<CCellLines>();
    return static_cast<CCellLines&>(*page.m_pLayoutState);
}

// The lines kept with a page, when it keeps any.
CLineList* KeptLinesOf(const CTableCellPage& page)
{
    return page.m_pLayoutState ? &static_cast<CCellLines&>(*page.m_pLayoutState).m_lines : nullptr;
}

// A canvas that measures as every layout canvas does, for lines asked for outside a layout.
CCanvas& OnDemandCanvas()
{
    static CCanvas canvas;
    return canvas;
}

// The height of a cell page's content: down to the last line that shows something. The page's
// end marker and a paragraph's closing break, alone on the last lines, and the space below the
// last paragraph add nothing a reader sees, and do not make the row taller.
int ContentHeightOf(const CLineList& lines)
{
    int height = 0;
    for (const auto& line : lines.GetLines()) {
        bool shows = false;
        for (const auto& box : line->GetBoxes()) {
            const CHtmlNode* node = box->GetElement();
            if (box->m_nWidth > 0 || !node || !(node->IsType(ElementType::EOD) || node->IsType(ElementType::ParaBrk)))
                shows = true;
        }
        if (shows) height = std::max(height, line->GetY() + line->m_nHeight);
    }
    const int floats = const_cast<CLineList&>(lines).GetMargins().GetFloatsBottom();
    return std::max(height, floats);
}

// The cell's page at its spanned width, its lines aligned as the cell (or its row) says and
// wrapped unless the cell, its row or the table forbids it.
void LayOutCellPage(CTableCellPage& page, CLineList& lines, CCanvas& canvas, const CTableCell& cell)
{
    InstallElementLayout();
    lines.RemoveAll();
    lines.GetMargins().RemoveAll();
    lines.GetMargins().m_nLeftEdge = 0;
    lines.GetMargins().m_nRightEdge = cell.m_nSpannedWidth;
    CLineFlow flow(lines, 0, 0, 0, 0, cell.IsWrapEnabled(), cell.GetEffectiveAlign(), false, &canvas);
    page.Layout(flow);
    flow.Finish();
    lines.m_nContentHeight = std::max(lines.m_nContentHeight, lines.GetMargins().GetFloatsBottom());
}

// The page's kept lines, laid out now (as the table's last layout laid the page out) when the
// page had none: the table's layout keeps lines only for the pages that already had them.
// Null while the table's layout has not reached the page.
CLineList* EnsureCellLines(const CTableCell& cell, CCanvas& canvas)
{
    CTableCellPage* page = cell.GetPage();
    if (!page) return nullptr;
    if (CLineList* kept = KeptLinesOf(*page)) return kept;
    if (page->m_nLayoutPass == 0) return nullptr;
    CLineList& lines = LinesOf(*page).m_lines;
    // Paper's sizes again when the layout was for paper (inside a print job, whose scope lives
    // on and keeps its push-button memory, no new one is opened).
    const std::unique_ptr<CPrintingControls> printing(
        page->m_nLayoutPass == 2 && !IsPrintingControls() ? new CPrintingControls : nullptr);
    LayOutCellPage(*page, lines, canvas, cell);
    return &lines;
}

// The list a table's layout lays the pages that keep no lines into: one per level of tables
// being laid out inside each other, kept (emptied) between layouts, so that a table laid out
// again and again reuses its lines and boxes.
class CScratchLines
{
public:
    CScratchLines()
    {
        auto& pool = Pool();
        if (Depth() == pool.size()) pool.push_back(std::make_unique<CLineList>());
        m_pLines = pool[Depth()++].get();
    }
    ~CScratchLines()
    {
        m_pLines->RemoveAll();
        m_pLines->GetMargins().RemoveAll();
        --Depth();
    }
    CScratchLines(const CScratchLines&) = delete;
    CScratchLines& operator=(const CScratchLines&) = delete;
    CLineList& Lines() { return *m_pLines; }

private:
    static std::vector<std::unique_ptr<CLineList>>& Pool()
    {
        static std::vector<std::unique_ptr<CLineList>> pool;
        return pool;
    }
    static size_t& Depth()
    {
        static size_t depth = 0;
        return depth;
    }
    CLineList* m_pLines;
};

// A cell across columns with the column it starts in, kept from the walk over the grid: finding
// its place again afterwards would search the rows for each such cell.
struct SpanningCell
{
    CTableCell* cell;
    int column;
};

template <typename Visit> void ForEachRealCell(CTable1& table, Visit visit)
{
    for (int r = 0; r < table.GetRowCount(); ++r) {
        CTableRow* row = table.GetRow(r);
        for (int c = 0; c < row->GetCellCount(); ++c) {
            CTableCell* cell = row->GetCell(c);
            if (!cell->IsPlaceholder()) visit(*cell, r, c);
        }
    }
}
} // namespace

void InstallTableLayout()
{
    CTable1::s_tableLayoutRoutine = &LayoutTableElement;
}

const CLineList* CTableLayout::GetCellLines(const CTableCell& cell)
{
    return EnsureCellLines(cell, OnDemandCanvas());
}

bool CTableLayout::MayShowControls(const CTableCell& cell)
{
    const CTableCellPage* page = cell.GetPage();
    if (!page) return false;
    if (page->m_pLayoutState) return true;
    // A control of the page, or a table (whose cells may hold one).
    std::vector<const CComposite*> open{page};
    while (!open.empty()) {
        const CComposite* container = open.back();
        open.pop_back();
        for (const CHtmlNode* child : container->GetChildren()) {
            if (child->IsType(ElementType::FormControl) || child->IsType(ElementType::Table1)) return true;
            if (child->IsType(ElementType::Composite)) open.push_back(static_cast<const CComposite*>(child));
        }
    }
    return false;
}

CPageView* CTableLayout::GetCellView(CTableCell& cell, CPageView& host)
{
    CTableCellPage* page = cell.GetPage();
    if (!page) return nullptr;
    EnsureCellLines(cell, host.GetMeasureCanvas());
    CCellLines& state = LinesOf(*page);
    if (!state.m_view) state.m_view = std::make_unique<CPageView>(cell, *page, state.m_lines, host);
    return state.m_view.get();
}

void CTableLayout::LayoutCellContent(CTableCell& cell, CCanvas& canvas)
{
    CTableCellPage* page = cell.GetPage();
    if (!page) return;
    LayOutCellPage(*page, LinesOf(*page).m_lines, canvas, cell);
    if (page->m_nLayoutPass == 0) page->m_nLayoutPass = IsPrintingControls() ? 2 : 1;
}

int CTableLayout::ContentHeight(const CLineList& lines)
{
    return ContentHeightOf(lines);
}

int CTableLayout::Border() const
{
    return std::clamp(m_table.m_nBorder, 1, kWidest / 4);
}

int CTableLayout::CaptionHeight() const
{
    if (m_table.m_strCaption.IsEmpty() || !m_pCanvas) return 0;
    const LOGFONT previous = m_pCanvas->GetFont();
    LOGFONT font;
    CLayoutFont::FillLogFont(MakeFontKey("Default", 3, TextFormat::Normal, 0), font, CCanvas::kPixelsPerInch);
    m_pCanvas->SelectFont(font);
    const int height = static_cast<int>(m_pCanvas->GetTextExtentUtf8(m_table.m_strCaption).cy);
    m_pCanvas->SelectFont(previous);
    return height;
}

// --- Measuring -------------------------------------------------------------------------------------

void CTableLayout::MeasureCell(CTableCell& cell)
{
    CTableCellPage* page = cell.GetPage();
    if (!page) {
        cell.m_nMinWidth = cell.m_nMaxWidth = cell.m_nLastContentWidth = cell.m_nLastContentHeight = 0;
        return;
    }
    InstallElementLayout();
    CMeasureFlow flow(0, 0, cell.IsWrapEnabled(), false, m_pCanvas);
    page->Layout(flow);
    flow.Finish();
    const double borders = 2.0 * Border();
    cell.m_nMinWidth = ClampWidth(flow.GetMinWidth() + borders);
    cell.m_nMaxWidth = ClampWidth(std::max(flow.GetMaxWidth(), flow.GetMinWidth()) + borders);
}

void CTableLayout::MeasureColumns()
{
    const int columns = m_table.GetColumnCount();
    for (int c = 0; c < m_table.GetColumnRecordCount(); ++c) {
        CTableColumn* column = m_table.GetColumn(c);
        column->m_nMinWidth = column->m_nMaxWidth = 10;
        column->m_nMinWithPercent = column->m_nMaxWithPercent = column->m_nPercentShare = 0;
    }
    std::vector<SpanningCell> spanning;
    ForEachRealCell(m_table, [&](CTableCell& cell, int, int c) {
        if (m_table.m_bRemeasure || cell.m_nMinWidth <= 0) MeasureCell(cell);
        if (cell.m_nColumnSpan > 1) {
            spanning.push_back({&cell, c});
            return;
        }
        if (CTableColumn* column = m_table.GetColumn(c)) {
            column->m_nMinWidth = std::max(column->m_nMinWidth, cell.m_nMinWidth);
            column->m_nMaxWidth = std::max(column->m_nMaxWidth, cell.m_nMaxWidth);
        }
    });
    // A cell across several columns tops them up evenly when together they are narrower than it.
    for (const auto [cell, c] : spanning) {
        const int last = std::min(c + cell->m_nColumnSpan, columns);
        long long minimum = 0, maximum = 0;
        for (int i = c; i < last; ++i) {
            minimum += m_table.GetColumn(i)->m_nMinWidth;
            maximum += m_table.GetColumn(i)->m_nMaxWidth;
        }
        const int count = last - c;
        if (count <= 0) continue;
        for (int i = c; i < last; ++i) {
            CTableColumn* column = m_table.GetColumn(i);
            if (minimum < cell->m_nMinWidth)
                column->m_nMinWidth += static_cast<int>((cell->m_nMinWidth - minimum + count - 1) / count);
            if (maximum < cell->m_nMaxWidth)
                column->m_nMaxWidth += static_cast<int>((cell->m_nMaxWidth - maximum + count - 1) / count);
            column->m_nMaxWidth = std::max(column->m_nMaxWidth, column->m_nMinWidth);
        }
    }
}

void CTableLayout::GetWidthRange(int& minimum, int& maximum)
{
    ComputeEffectiveColumnWidths();
    MeasureColumns();
    double lowest = 0, widest = 0;
    for (int c = 0; c < m_table.GetColumnRecordCount(); ++c) {
        const CTableColumn* column = m_table.GetColumn(c);
        int lo = column->m_nMinWidth, hi = column->m_nMaxWidth;
        // A pixel column is as wide as it says, unless its content needs more.
        if (column->m_nEffectiveMode == 0) lo = hi = std::max(column->m_nEffectiveValue, lo);
        lowest += lo;
        widest += hi;
    }
    minimum = ClampWidth(lowest);
    maximum = ClampWidth(widest);
    // A table of a fixed pixel width takes that width when its content allows.
    if (m_table.m_nWidthMode == 0) minimum = maximum = std::max(m_table.m_nWidth, minimum);
    m_table.m_nMinSum = minimum;
    m_table.m_nMaxSum = maximum;
}

// --- Column widths ---------------------------------------------------------------------------------

void CTableLayout::ComputeEffectiveColumnWidths()
{
    const int columns = m_table.GetColumnRecordCount();
    for (int c = 0; c < columns; ++c) {
        m_table.GetColumn(c)->m_nEffectiveMode = 2;
        m_table.GetColumn(c)->m_nEffectiveValue = 0;
    }
    std::vector<SpanningCell> spanning;
    ForEachRealCell(m_table, [&](CTableCell& cell, int, int c) {
        // A width of 0 percent says nothing.
        if (cell.m_nWidthMode == 1 && cell.m_nWidth <= 0) return;
        if (cell.m_nColumnSpan > 1) {
            spanning.push_back({&cell, c});
            return;
        }
        CTableColumn* column = m_table.GetColumn(c);
        if (!column || cell.m_nWidthMode == 2) return;
        if (column->m_nEffectiveMode == 2) {
            column->m_nEffectiveMode = cell.m_nWidthMode;
            column->m_nEffectiveValue = cell.m_nWidth;
        } else if (column->m_nEffectiveMode == cell.m_nWidthMode)
            column->m_nEffectiveValue = std::max(column->m_nEffectiveValue, cell.m_nWidth);
        else if (column->m_nEffectiveMode == 0 && cell.m_nWidthMode == 1) {
            column->m_nEffectiveMode = 1;
            column->m_nEffectiveValue = cell.m_nWidth;
        }
    });
    for (const auto [cell, c] : spanning) {
        if (cell->m_nWidthMode == 2) continue;
        const int last = std::min(c + cell->m_nColumnSpan, columns);
        int sum = 0, open = 0;
        bool mixed = false;
        for (int i = c; i < last; ++i) {
            const CTableColumn* column = m_table.GetColumn(i);
            if (column->m_nEffectiveMode == 2)
                ++open;
            else if (column->m_nEffectiveMode != cell->m_nWidthMode)
                mixed = true;
            else
                sum += column->m_nEffectiveValue;
        }
        if (mixed || sum >= cell->m_nWidth || last <= c) continue;
        const int rest = cell->m_nWidth - sum;
        for (int i = c; i < last; ++i) {
            CTableColumn* column = m_table.GetColumn(i);
            if (open > 0) {
                if (column->m_nEffectiveMode != 2) continue;
                column->m_nEffectiveMode = cell->m_nWidthMode;
                column->m_nEffectiveValue = rest / open;
            } else
                column->m_nEffectiveValue += rest / (last - c);
        }
    }
}

bool CTableLayout::ColumnsAllowAutoLayout() const
{
    int percent = 0;
    bool mixed = false;
    int lastKind = -1; // 1 percent, 0 other, -1 none seen
    for (int c = 0; c < m_table.GetColumnRecordCount(); ++c) {
        const CTableColumn* column = m_table.GetColumn(c);
        if (column->m_nEffectiveMode == 1) percent += column->m_nEffectiveValue;
        if (column->m_nEffectiveMode == 2) {
            if (lastKind == -1) lastKind = 0;
            continue;
        }
        const int kind = column->m_nEffectiveMode == 1 ? 1 : 0;
        if (lastKind != -1 && kind != lastKind) mixed = true;
        lastKind = kind;
    }
    return !(mixed && percent >= 100);
}

void CTableLayout::NormalizePercentages()
{
    int sum = 0;
    bool allPercent = m_table.GetColumnRecordCount() > 0;
    for (int c = 0; c < m_table.GetColumnRecordCount(); ++c) {
        const CTableColumn* column = m_table.GetColumn(c);
        if (column->m_nEffectiveMode == 1)
            sum += column->m_nEffectiveValue;
        else
            allPercent = false;
    }
    if (sum <= 0 || !(sum > 100 || (allPercent && sum < 100))) return;
    for (int c = 0; c < m_table.GetColumnRecordCount(); ++c) {
        CTableColumn* column = m_table.GetColumn(c);
        if (column->m_nEffectiveMode == 1) column->m_nEffectiveValue = column->m_nEffectiveValue * 100 / sum;
    }
}

void CTableLayout::LayoutColumnsAuto(int available)
{
    NormalizePercentages();
    MeasureColumns();
    const int columns = m_table.GetColumnRecordCount();
    double percent = 0, minPct = 0, maxPct = 0;
    double smin = 0, smax = 0;
    for (int c = 0; c < columns; ++c) {
        CTableColumn* column = m_table.GetColumn(c);
        if (column->m_nEffectiveMode == 0)
            column->m_nMinWidth = column->m_nMaxWidth = std::max(column->m_nEffectiveValue, column->m_nMinWidth);
        if (column->m_nEffectiveMode == 1 && column->m_nEffectiveValue > 0) {
            percent += column->m_nEffectiveValue;
            minPct = std::max(minPct, column->m_nMinWidth * 100.0 / column->m_nEffectiveValue);
            maxPct = std::max(maxPct, column->m_nMaxWidth * 100.0 / column->m_nEffectiveValue);
        } else {
            smin += column->m_nMinWidth;
            smax += column->m_nMaxWidth;
        }
    }
    double tableMin, tableMax;
    if (percent >= 100) {
        tableMin = minPct;
        tableMax = maxPct;
    } else {
        tableMin = std::max(smin / (100 - percent) * 100, minPct);
        tableMax = std::max(smax * 100 / (100 - percent), maxPct);
    }
    if (m_table.m_nWidthMode != 2) {
        const double w = m_table.m_nWidthMode == 1 ? m_table.m_nWidth * static_cast<double>(available) / 100.0
                                                   : m_table.m_nWidth;
        tableMin = std::max(w, tableMin);
        tableMax = tableMin;
    }
    const int target = ClampWidth(available <= tableMin   ? tableMin
                                  : tableMax <= available ? tableMax
                                                          : available);
    double placed = 0;
    bool anyPercent = false;
    for (int c = 0; c < columns; ++c) {
        CTableColumn* column = m_table.GetColumn(c);
        if (column->m_nEffectiveMode == 1 && column->m_nEffectiveValue > 0) {
            column->m_nFinalWidth =
                std::max(ClampWidth(column->m_nEffectiveValue * static_cast<double>(target) / 100), column->m_nMinWidth);
            placed += column->m_nFinalWidth;
            anyPercent = true;
        }
    }
    const double rest = target - placed;
    for (int c = 0; c < columns; ++c) {
        CTableColumn* column = m_table.GetColumn(c);
        if (column->m_nEffectiveMode == 1 && column->m_nEffectiveValue > 0) continue;
        const double lo = column->m_nMinWidth, hi = column->m_nMaxWidth;
        double width;
        if (m_table.m_nWidthMode != 2 || anyPercent) {
            // The table fills the target: the others share what the percentages left.
            if (rest <= smin)
                width = lo;
            else if (smax - smin > 1)
                width = lo + (hi - lo) * (rest - smin) / (smax - smin);
            else
                width = smax > 0 ? lo + hi * (rest - smin) / smax : lo;
        } else if (rest <= smin)
            width = lo;
        else if (rest >= smax)
            width = hi;
        else
            width = lo + (rest - smin) * (hi - lo) / (smax - smin);
        column->m_nFinalWidth = ClampWidth(width);
    }
}

void CTableLayout::LayoutColumnsProportional(int available)
{
    const long long w = std::max(ClampWidth(m_table.m_nWidthMode == 1 ? m_table.m_nWidth * static_cast<double>(available) / 100
                                            : m_table.m_nWidthMode == 0 ? m_table.m_nWidth
                                                                        : available),
                                 1);
    MeasureColumns();
    long long smin = 0, smax = 0;
    for (int c = 0; c < m_table.GetColumnRecordCount(); ++c) {
        smin += m_table.GetColumn(c)->m_nMinWidth;
        smax += m_table.GetColumn(c)->m_nMaxWidth;
    }
    for (int c = 0; c < m_table.GetColumnRecordCount(); ++c) {
        CTableColumn* column = m_table.GetColumn(c);
        const long long lo = column->m_nMinWidth, hi = column->m_nMaxWidth;
        if (smin >= w)
            column->m_nFinalWidth = static_cast<int>(lo);
        else if (smax <= w)
            column->m_nFinalWidth = static_cast<int>(hi);
        else
            column->m_nFinalWidth = static_cast<int>(lo + (hi - lo) * (w - smin) / (smax - smin));
    }
}

// --- Cells, rows, positions ------------------------------------------------------------------------

void CTableLayout::LayoutCellPages()
{
    const int border = Border();
    const int columns = m_table.GetColumnRecordCount();
    const int pass = IsPrintingControls() ? 2 : 1;
    // The pages that keep no lines are laid out here one after another, each into what the one
    // before left: only their extents stay.
    CScratchLines scratchLines;
    CLineList& scratch = scratchLines.Lines();
    ForEachRealCell(m_table, [&](CTableCell& cell, int, int c) {
        double spanned = 0;
        for (int i = c; i < std::min(c + std::max(cell.m_nColumnSpan, 1), columns); ++i)
            spanned += m_table.GetColumn(i)->m_nFinalWidth;
        const int width = ClampWidth(spanned);
        const CTableColumn* own = m_table.GetColumn(c);
        cell.m_nContentWidth = std::max((own ? own->m_nFinalWidth : width) - 2 * border, 1);
        cell.m_nSpannedWidth = std::max(width - 2 * border, 1);
        CTableCellPage* page = cell.GetPage();
        CLineList* kept = KeptLinesOf(*page);
        CLineList& lines = kept ? *kept : scratch;
        LayOutCellPage(*page, lines, *m_pCanvas, cell);
        page->m_nLayoutPass = pass;
        cell.m_nLastContentWidth = lines.m_nContentWidth;
        cell.m_nLastContentHeight = ContentHeightOf(lines);
    });
    // Placeholders take their column's width, so that row and column sums stay whole.
    for (int r = 0; r < m_table.GetRowCount(); ++r)
        for (int c = 0; c < m_table.GetRow(r)->GetCellCount() && c < columns; ++c) {
            CTableCell* cell = m_table.GetCell(r, c);
            if (!cell->IsPlaceholder()) continue;
            cell->m_nContentWidth = cell->m_nSpannedWidth =
                std::max(m_table.GetColumn(c)->m_nFinalWidth - 2 * border, 1);
        }
}

void CTableLayout::ComputeRowHeights()
{
    const int border = Border();
    const int rows = m_table.GetRowCount();
    std::vector<int> heights(static_cast<size_t>(rows), 10);
    for (int r = 0; r < rows; ++r) {
        CTableRow* row = m_table.GetRow(r);
        int height = 10;
        for (CTableCell* cell : row->GetCells()) {
            if (cell->IsPlaceholder() || cell->m_nRowSpan > 1) continue;
            int h = cell->m_nLastContentHeight <= 10 ? 10 : cell->m_nLastContentHeight;
            if (row->m_nHeightMode != 1) h = std::max(h, row->m_nHeight);
            if (cell->m_nHeightMode != 1) h = std::max(h, cell->m_nHeight);
            height = std::max(height, h);
        }
        // A row of only spanning cells still honours its own height.
        if (row->m_nHeightMode != 1) height = std::max(height, row->m_nHeight);
        heights[static_cast<size_t>(r)] = height;
    }
    // A cell across rows whose content needs more grows the last row it covers.
    ForEachRealCell(m_table, [&](CTableCell& cell, int r, int) {
        const int span = std::min(std::max(cell.m_nRowSpan, 1), rows - r);
        if (span <= 1) return;
        int sum = 2 * border * (span - 1);
        for (int i = r; i < r + span; ++i)
            sum += heights[static_cast<size_t>(i)];
        int need = cell.m_nLastContentHeight;
        if (cell.m_nHeightMode != 1) need = std::max(need, cell.m_nHeight);
        if (need > sum) heights[static_cast<size_t>(r + span - 1)] += need - sum;
    });
    if (m_table.m_nHeightMode == 0 && rows > 0) {
        int sum = 0;
        for (int h : heights)
            sum += h;
        const int target = m_table.m_nHeight - 2 * (m_table.m_nBorder < 1 ? 0 : m_table.m_nBorder) * rows;
        if (sum < target)
            for (int& h : heights)
                h += (target - sum) / rows;
    }
    for (int r = 0; r < rows; ++r) {
        CTableRow* row = m_table.GetRow(r);
        row->m_nLaidOutHeight = heights[static_cast<size_t>(r)];
        for (CTableCell* cell : row->GetCells())
            cell->m_nContentHeight = cell->m_nSpannedHeight = heights[static_cast<size_t>(r)];
    }
    ForEachRealCell(m_table, [&](CTableCell& cell, int r, int) {
        const int span = std::min(std::max(cell.m_nRowSpan, 1), rows - r);
        for (int i = r + 1; i < r + span; ++i)
            cell.m_nSpannedHeight += heights[static_cast<size_t>(i)] + 2 * border;
    });
}

void CTableLayout::PositionCells()
{
    const int border = Border();
    int y = 0;
    for (int r = 0; r < m_table.GetRowCount(); ++r) {
        CTableRow* row = m_table.GetRow(r);
        int x = 0;
        for (CTableCell* cell : row->GetCells()) {
            cell->m_nOffsetX = x;
            cell->m_nOffsetY = y;
            x = ClampWidth(static_cast<double>(x) + cell->m_nContentWidth + 2 * border);
        }
        y += row->m_nLaidOutHeight + 2 * border;
    }
}

SIZE CTableLayout::GetExtent() const
{
    const int border = Border();
    double width = 0;
    for (int c = 0; c < m_table.GetColumnRecordCount(); ++c)
        width += std::max(m_table.GetColumn(c)->m_nFinalWidth - 2 * border, 1) + 2 * border;
    int height = 2 + m_table.m_nCaptionHeight;
    for (int r = 0; r < m_table.GetRowCount(); ++r)
        height += m_table.GetRow(r)->m_nLaidOutHeight + 2 * border;
    return SIZE{ClampWidth(width), height};
}

SIZE CTableLayout::Relayout(int available)
{
    available = std::clamp(available, 1, kWidest);
    m_table.m_nCaptionHeight = CaptionHeight();
    ComputeEffectiveColumnWidths();
    if (ColumnsAllowAutoLayout())
        LayoutColumnsAuto(available);
    else
        LayoutColumnsProportional(available);
    LayoutCellPages();
    ComputeRowHeights();
    PositionCells();
    const SIZE extent = GetExtent();
    m_table.m_nMeasuredWidth = extent.cx;
    m_table.m_nMeasuredHeight = extent.cy;
    return extent;
}

// --- The table in its flow -------------------------------------------------------------------------

void LayoutTableElement(CTable1& table, CLayoutContext& context)
{
    CCanvas* canvas = context.GetCanvas();
    if (!canvas) return;
    CTableLayout layout(table, canvas);
    if (context.IsMeasuring()) {
        int minimum, maximum;
        layout.GetWidthRange(minimum, maximum);
        // Every cell was measured just now: the layout that follows the measuring (and any other
        // measuring of the enclosing line) takes the kept widths instead of measuring again.
        table.m_bRemeasure = 0;
        // The table stands alone on its line: its narrowest width is one unbreakable piece; the
        // rest of its widest is added in pieces no wider than that, which lengthen the line without
        // making the narrowest any wider.
        context.EndLine();
        context.AddBox(&table, minimum, 16, 16, 0, 0);
        const int piece = std::max(minimum, 1);
        for (int rest = maximum - minimum; rest > 0; rest -= piece)
            context.AddText(&table, std::min(rest, piece), 16, 16, 0, 0, 0, 0, 0);
        context.EndLine();
        return;
    }
    const int start = context.HasOpenLine() ? context.GetX() : context.GetLineStartX();
    const int available = std::max(context.GetRightMargin() - context.GetLineStartX(), 1);
    (void)start;
    const SIZE extent = layout.Relayout(available);
    table.m_bRemeasure = 0;
    table.m_bPlaced = 0;
    table.m_nOriginX = context.GetLineStartX();
    table.m_nOriginY = context.GetY();
    if (table.m_nAlign == 1)
        context.AddLeftFloat(&table, extent.cx, extent.cy, extent.cy, 0, 0);
    else if (table.m_nAlign == 2)
        context.AddRightFloat(&table, extent.cx, extent.cy, extent.cy, 0, 0);
    else {
        const int previous = table.m_nAlign == 3 ? context.SetAlignment(3) : 0;
        context.EndLine();
        context.AddBox(&table, extent.cx, extent.cy, extent.cy, 0, 0);
        context.EndLine();
        if (table.m_nAlign == 3) context.SetAlignment(previous);
    }
    table.m_bPlaced = 1;
}
