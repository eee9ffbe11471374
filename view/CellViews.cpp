// Table cells in the page view: a cell's page is edited in a view of its own, hosted by the view
// that shows its table. Which cell is active, where it sits in its host, carrying the caret into,
// out of and between cells, and checking a cell's table again after its content changed.

#include "view/CellViews.h"

#include <algorithm>
#include <vector>

#include "elements/Page.h"
#include "elements/table/Table1.h"
#include "elements/table/TableCell.h"
#include "view/PageView.h"
#include "view/PageViewDetail.h"
#include "view/TableLayout.h"

using namespace ElementType;
using namespace PageViewDetail;

namespace {

// The layout box of an element in a line list (a table is one box on its line).
const CLayoutBox* FindBoxOf(const CLineList& lines, const CHtmlNode* element)
{
    for (const auto& line : lines.GetLines())
        for (const auto& box : line->GetBoxes())
            if (box->GetElement() == element) return box.get();
    return nullptr;
}

} // namespace

CCellViews::CCellViews(CPageView& view, CTableCell* cell, CPageView* host) : m_view(view), m_pCell(cell), m_pHost(host)
{
}

bool CCellViews::IsHostedCell() const
{
    return m_view.m_nKind == CPageView::CellView && m_pHost && m_pCell;
}

void CCellViews::Reset()
{
    m_pActiveCell = nullptr;
    m_pPendingCell = nullptr;
    m_bMouseInCell = false;
}

void CCellViews::RecheckCell(CPageView& cellView)
{
    if (!IsLive(&cellView) || !cellView.m_cells.IsHostedCell()) return;
    CTableCell* cell = cellView.m_cells.m_pCell;
    CPageView* host = cellView.m_cells.m_pHost;
    CTable1* table = cell->GetTable();
    if (!table || !cell->GetPage() || !FindBoxOf(host->m_lines, table)) return;
    const int height = CTableLayout::ContentHeight(cellView.m_lines);
    const int minimum = cell->m_nMinWidth, maximum = cell->m_nMaxWidth;
    CTableLayout(*table, &host->m_measure).MeasureCell(*cell);
    if (height == cell->m_nLastContentHeight && minimum == cell->m_nMinWidth && maximum == cell->m_nMaxWidth) return;
    // The table is laid out again around the cell's new content, and what follows it moves.
    // The host's own caret (not shown while the cell is active) may stand in the lines that go.
    const CElementPos hostCaret = host->GetCaretElementPos();
    host->m_caret.DropCaret();
    host->RelayoutChanged(table, true);
    if (!(hostCaret.IsSet() && host->PlaceCaret(hostCaret)) && !host->m_caret.Place().IsSet())
        host->m_caret.RelocateAfterLayout(CElementPos());
    if (host->m_cells.IsHostedCell()) RecheckCell(*host);
}

CPageView* CCellViews::GetTopLevelView() const
{
    CPageView* view = &m_view;
    // Bounded: a host chain never loops back, but a wrong one must not hang the editor.
    for (int depth = 0; view && view->m_nKind == CPageView::CellView && depth < 1000; ++depth)
        view = view->m_cells.m_pHost;
    return view && view->m_nKind != CPageView::CellView ? view : nullptr;
}

int CCellViews::GetCellDefaultAlign() const
{
    return m_view.m_nKind == CPageView::CellView && m_pCell ? m_pCell->GetEffectiveAlign() : 0;
}

bool CCellViews::QueryCellLayoutFlag() const
{
    return m_view.m_nKind == CPageView::CellView && m_pCell ? m_pCell->IsWrapEnabled() : true;
}

CPageView* CCellViews::FindCellParentView() const
{
    int depth = 0;
    for (CPageView* view = m_pHost; view && depth < 1000; view = view->m_cells.m_pHost, ++depth)
        if (view->m_nKind == CPageView::CellView) return view;
    return nullptr;
}

bool CCellViews::CanEdit() const
{
    const CPageView* top = IsHostedCell() ? GetTopLevelView() : &m_view;
    return !m_view.m_bNoEdit && !(top && top->m_bNoEdit);
}

void CCellViews::ClearOtherSelections()
{
    CPageView* top = GetTopLevelView();
    for (CPageView* view = top ? top : &m_view; view; view = view->GetActiveCellView())
        view->ClearSelection();
}

CPageView* CCellViews::CellContentAt(int& x, int& y)
{
    const POINT page = m_view.ClientToPage(POINT{x, y});
    CPageView* cell = CellViewAt(page);
    if (!cell) return nullptr;
    // The point is taken in the cell as it showed: leaving another cell may re-lay the table out.
    cell->UpdateCellGeometry();
    const POINT origin = cell->m_cells.m_cellOrigin;
    const POINT at{page.x - origin.x, page.y - origin.y};
    // The cell's frame is the table's, not the cell page's.
    if (at.x < 0 || at.y < 0 || at.x >= cell->m_client.cx || at.y >= cell->m_client.cy) return nullptr;
    x = at.x;
    y = at.y;
    return cell;
}

CPageView* CCellViews::EnterCellAt(int& x, int& y)
{
    CPageView* cell = CellContentAt(x, y);
    if (cell && cell != GetActiveCellView()) MakeActiveChain(cell);
    return cell;
}

CPageView& CCellViews::ViewAtPoint(int& x, int& y)
{
    CPageView* view = &m_view;
    // Bounded: cells nest only as deep as the page's tables do.
    for (int depth = 0; depth < 100; ++depth) {
        CPageView* cell = view->m_cells.CellContentAt(x, y);
        if (!cell) break;
        view = cell;
    }
    return *view;
}

void CCellViews::ActivateView(CPageView* view)
{
    if (view == &m_view)
        DeactivateCell();
    else
        MakeActiveChain(view);
}

bool CCellViews::IsCellEnd(const CLayoutPosition& pos) const
{
    // A cell's page ends in an end marker on a line of its own, below what the cell shows; the
    // caret stops before it unless the page holds nothing else.
    if (!IsHostedCell() || !pos.m_pBox) return false;
    const CHtmlNode* element = pos.GetElement();
    const CLineList& lines = m_view.m_lines;
    if (element && element->IsType(EOD)) return lines.GetPrevBox(pos.m_pBox) != nullptr;
    // The place behind the last box before the marker is the marker's place too.
    const CLayoutBox* next = lines.GetNextBox(pos.m_pBox);
    return pos.m_nOffset >= pos.m_pBox->GetEnd() && next && next->GetElement() && next->GetElement()->IsType(EOD);
}

void CCellViews::StepBeforeCellEnd(CLayoutPosition& pos) const
{
    if (!IsCellEnd(pos)) return;
    CLayoutBox* box = pos.m_pBox;
    if (box->GetElement() && box->GetElement()->IsType(EOD)) box = m_view.m_lines.GetPrevBox(box);
    pos.Set(box, std::max(box->GetStart(), box->GetEnd() - 1));
}

CPageView* CCellViews::GetActiveCellView() const
{
    CPageView* cell = IsLive(m_pActiveCell) ? m_pActiveCell : nullptr;
    if (cell && !cell->m_caret.SawLines()) {
        // The cell's page was laid out elsewhere (printing, a fresh layout of the whole page):
        // its caret goes back to its element position; a selection is dropped.
        cell->m_caret.Place() = CPagePlace();
        cell->m_caret.Selection() = CPageSelection();
        cell->UpdateCellGeometry();
        cell->m_caret.RelocateAfterLayout(cell->m_cells.m_savedCaret);
    }
    return cell;
}

CPageView* CCellViews::GetActiveView()
{
    CPageView* view = &m_view;
    while (CPageView* cell = view->GetActiveCellView())
        view = cell;
    return view;
}

POINT CCellViews::PageToTopClient(POINT pt) const
{
    if (IsHostedCell())
        return m_pHost->PageToTopClient(POINT{pt.x + m_cellOrigin.x, pt.y + m_view.m_nTopInset + m_cellOrigin.y});
    return m_view.PageToClient(pt);
}

bool CCellViews::GetCaretClientRect(RECT& rect)
{
    const CPageView* view = GetActiveView();
    if (!view->m_caret.Place().IsSet()) return false;
    const int top = view->GetCaretTop();
    const POINT at = view->PageToTopClient(POINT{view->m_caret.Place().m_pt.x, top});
    rect = RECT{at.x, at.y, at.x + 2, at.y + view->GetCaretHeight()};
    return true;
}

void CCellViews::InvalidateShownCaret()
{
    GetActiveView()->m_caret.InvalidateCaret();
}

void CCellViews::UpdateCellGeometry()
{
    if (!IsHostedCell()) return;
    const CTable1* table = m_pCell->GetTable();
    const CLayoutBox* box = table ? FindBoxOf(m_pHost->m_lines, table) : nullptr;
    if (!box) return;
    // A named table's box also holds its name marker above the grid.
    const RECT r = box->GetElementRect();
    const int border = std::max(table->m_nBorder, 1);
    m_cellOrigin = POINT{r.left + m_pCell->m_nOffsetX + border,
                         r.top + table->GetCaptionHeightAbove() + m_pCell->m_nOffsetY + border};
    m_view.m_client = SIZE{std::max(m_pCell->m_nSpannedWidth, 1), std::max(m_pCell->m_nSpannedHeight, 1)};
    // The content hangs from the top, the bottom or the middle of the cell, as the table paints it.
    const int free = std::max(m_pCell->m_nSpannedHeight - m_pCell->m_nLastContentHeight, 0);
    const int align = m_pCell->m_nVerticalAlign;
    m_view.m_nTopInset = align == 0 ? 0 : align == 1 ? free : free / 2;
}

CPageView* CCellViews::CellViewAt(POINT page)
{
    const CLayoutLine* line = m_view.m_lines.FindLineAtY(page.y);
    if (!line) return nullptr;
    for (const auto& box : line->GetBoxes()) {
        const CHtmlNode* element = box->GetElement();
        const RECT r = box->GetRect();
        if (!element || !element->IsType(Table1) || page.x < r.left || page.x >= r.right || page.y < r.top ||
            page.y >= r.bottom)
            continue;
        const auto& table = static_cast<const CTable1&>(*element);
        const int border = std::max(table.m_nBorder, 1);
        const int gridTop = box->GetElementRect().top + table.GetCaptionHeightAbove();
        for (int row = 0; row < table.GetRowCount(); ++row)
            for (CTableCell* cell : table.GetRow(row)->GetCells()) {
                if (!cell->IsInService()) continue;
                const int left = r.left + cell->m_nOffsetX, top = gridTop + cell->m_nOffsetY;
                if (page.x >= left && page.x < left + cell->m_nSpannedWidth + 2 * border && page.y >= top &&
                    page.y < top + cell->m_nSpannedHeight + 2 * border)
                    return CTableLayout::GetCellView(*cell, m_view);
            }
    }
    return nullptr;
}

void CCellViews::SaveCellChain()
{
    for (CPageView* v = GetActiveCellView(); v; v = v->GetActiveCellView()) {
        if (!v->m_caret.Place().IsSet()) continue; // saved already
        v->m_cells.m_savedCaret = v->GetCaretElementPos();
        v->m_caret.SaveSelectionPos();
        v->m_caret.Place() = CPagePlace();
        v->m_caret.Selection().m_anchor = CPagePlace();
        v->m_caret.Selection().m_extent = CPagePlace();
    }
}

void CCellViews::RestoreCellChain()
{
    CPageView* host = &m_view;
    for (CPageView* v = GetActiveCellView(); v; host = v, v = v->GetActiveCellView()) {
        CTableCell* cell = v->m_cells.m_pCell;
        // A cell whose row or column went, or whose table left the page, is no longer active.
        if (!cell->IsInService() || cell->IsRemoved() || !cell->GetTable() ||
            !FindBoxOf(host->m_lines, cell->GetTable())) {
            host->m_cells.m_pActiveCell = nullptr;
            host->m_caret.InvalidateCaret();
            return;
        }
        v->UpdateCellGeometry();
        if (!v->m_caret.Place().IsSet()) v->m_caret.RelocateAfterLayout(v->m_cells.m_savedCaret);
    }
}

void CCellViews::MakeActiveChain(CPageView* cellView)
{
    if (!cellView || !IsLive(cellView)) return;
    std::vector<CPageView*> chain;
    for (CPageView* v = cellView; v && v != &m_view && v->m_cells.IsHostedCell(); v = v->m_cells.m_pHost)
        chain.push_back(v);
    cellView->DeactivateCell();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        CPageView* cell = *it;
        CPageView* host = cell->m_cells.m_pHost;
        if (host->GetActiveCellView() != cell) {
            // Only one view of the page shows a selection: the others lose theirs.
            host->DeactivateCell();
            host->ClearSelection();
            host->m_caret.InvalidateCaret();
            host->m_cells.m_pActiveCell = cell;
            // Places the cell kept from before its lines were last rebuilt go; what it is given
            // from now on comes from its present lines.
            cell->m_caret.DropStalePlaces();
            cell->m_caret.NoteLinesSeen();
        }
        cell->UpdateCellGeometry();
    }
    CTableCell* shown = cellView->m_cells.m_pCell;
    if (CTable1* table = shown ? shown->GetTable() : nullptr) table->SetCurrentCell(shown);
}

void CCellViews::DeactivateCell()
{
    CPageView* cell = GetActiveCellView();
    m_pActiveCell = nullptr;
    m_bMouseInCell = false;
    if (!cell) return;
    // Every cell down the chain loses its marks before anything is laid out again; an inactive
    // cell keeps no places, as its lines may be rebuilt while it waits.
    std::vector<CPageView*> chain;
    for (CPageView* v = cell; v; v = v->GetActiveCellView())
        chain.push_back(v);
    for (CPageView* v : chain) {
        v->ClearSelection();
        v->m_caret.InvalidateCaret();
        v->m_caret.Place() = CPagePlace();
        v->m_caret.Selection() = CPageSelection();
        v->m_cells.m_pActiveCell = nullptr;
        v->m_cells.m_bMouseInCell = false;
    }
    m_view.m_caret.InvalidateCaret();
    // Then the pending re-checks run, the innermost cell first (they may lay this page out).
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->OnDeactivate();
}

bool CCellViews::ActivateCell(CTableCell* cell, bool atEnd)
{
    if (!cell || !cell->IsInService()) return false;
    CPageView* view = CTableLayout::GetCellView(*cell, m_view);
    if (!view) return false;
    if (IsHostedCell() && m_pHost->GetActiveView() != &m_view) m_pHost->m_cells.MakeActiveChain(&m_view);
    MakeActiveChain(view);
    CLayoutPosition pos;
    view->ClearSelection();
    if (atEnd ? view->m_lines.PlaceAtListEnd(pos) : view->m_lines.PlaceAtListStart(pos)) {
        view->m_cells.StepBeforeCellEnd(pos);
        view->m_caret.SetCaret(pos);
    }
    view->m_caret.ShowCaretScrolled();
    return true;
}

bool CCellViews::MoveOutOfCell(CTableCell* cell, int key)
{
    CTable1* table = cell ? cell->GetTable() : nullptr;
    int row, column;
    if (!table || !table->FindCell(cell, row, column)) return false;
    CTableCell* target = nullptr;
    switch (key) {
    case PageKey::Left: target = table->GetPreviousRealCell(cell); break;
    case PageKey::Right: target = table->GetNextRealCell(cell); break;
    case PageKey::Up:
    case PageKey::Down: {
        // The nearest cell above or below in the column (the cell that covers a spanned slot).
        const int step = key == PageKey::Up ? -1 : 1;
        for (int r = row + step; r >= 0 && r < table->GetRowCount() && !target; r += step) {
            CTableCell* found = table->GetCell(r, column);
            if (found && found->IsPlaceholder()) found = table->FindCoveringCell(r, column);
            if (found && found != cell && found->IsInService()) target = found;
        }
        break;
    }
    default: return false;
    }
    if (target) return ActivateCell(target, key == PageKey::Left || key == PageKey::Up);
    if (key == PageKey::Up || key == PageKey::Down) return false;
    // Past the first or the last cell: before or after the table in this view's page (found
    // after the cell's pending re-check, which may lay the page out again).
    DeactivateCell();
    if (IsHostedCell() && m_pHost->GetActiveView() != &m_view) m_pHost->m_cells.MakeActiveChain(&m_view);
    const CLayoutBox* box = FindBoxOf(m_view.m_lines, table);
    if (!box) return false;
    CLayoutPosition pos;
    auto* tableBox = const_cast<CLayoutBox*>(box);
    pos.Set(tableBox, key == PageKey::Left ? tableBox->GetStart() : tableBox->GetEnd());
    m_view.ClearSelection();
    m_view.m_caret.SetCaret(pos);
    m_view.m_caret.ShowCaretScrolled();
    return true;
}

CPageView* CCellViews::ViewOfElement(const CHtmlNode* element)
{
    const CHtmlNode* root = RootOf(element);
    if (!root) return nullptr;
    if (root == m_view.m_page) return &m_view;
    const auto* page = dynamic_cast<const CTableCellPage*>(root);
    CTableCell* cell = page ? page->GetCell() : nullptr;
    CTable1* table = cell ? cell->GetTable() : nullptr;
    if (!table || cell->GetPage() != page) return nullptr;
    CPageView* host = ViewOfElement(table);
    return host ? CTableLayout::GetCellView(*cell, *host) : nullptr;
}
