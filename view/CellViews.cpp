// Table cells in the page view: a cell's page is edited in a view of its own, hosted by the view
// that shows its table. Which cell is active, where it sits in its host, carrying the caret into,
// out of and between cells, and checking a cell's table again after its content changed.

#include "view/CellViews.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "elements/HTMLDoc.h"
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
    return m_view.GetKind() == CPageView::CellView && m_pHost && m_pCell;
}

void CCellViews::Reset()
{
    m_pActiveCell = nullptr;
    m_pPendingCell = nullptr;
    m_bMouseInCell = false;
}

void CCellViews::RecheckCell(CPageView& cellView)
{
    if (IsLive(&cellView)) cellView.Cells().Recheck();
}

void CCellViews::Recheck()
{
    if (!IsHostedCell()) return;
    CTable1* table = m_pCell->GetTable();
    if (!table || !m_pCell->GetPage() || !FindBoxOf(m_pHost->GetLines(), table)) return;
    const int height = CTableLayout::ContentHeight(m_view.GetLines());
    const int minimum = m_pCell->m_nMinWidth, maximum = m_pCell->m_nMaxWidth;
    CTableLayout(*table, &m_pHost->GetMeasureCanvas()).MeasureCell(*m_pCell);
    if (height == m_pCell->m_nLastContentHeight && minimum == m_pCell->m_nMinWidth && maximum == m_pCell->m_nMaxWidth)
        return;
    m_pHost->Cells().RelayoutTable(table);
}

void CCellViews::RelayoutTable(CTable1* table)
{
    // The table is laid out again around the cell's new content, and what follows it moves.
    // The view's own caret (not shown while the cell is active) may stand in the lines that go.
    CPageCaret& caret = m_view.Caret();
    const CElementPos kept = m_view.GetCaretElementPos();
    caret.DropCaret();
    m_view.RelayoutChanged(table, true);
    if (!(kept.IsSet() && m_view.PlaceCaret(kept)) && !caret.Place().IsSet()) caret.RelocateAfterLayout(CElementPos());
    Recheck();
}

void CCellViews::DeferRecheckOf(CPageView* cellView)
{
    m_pPendingCell = cellView;
    m_view.Presenter().Timers().Arm(CViewTimers::Relayout, CPageView::RelayoutDelay);
}

void CCellViews::RecheckNowIfPending(CPageView* cellView)
{
    CViewTimers& timers = m_view.Presenter().Timers();
    if (m_pPendingCell != cellView || !timers.IsArmed(CViewTimers::Relayout)) return;
    timers.Disarm(CViewTimers::Relayout);
    m_pPendingCell = nullptr;
    RecheckCell(*cellView);
}

CPageView* CCellViews::TakePendingCell()
{
    return std::exchange(m_pPendingCell, nullptr);
}

CPageView* CCellViews::GetTopLevelView() const
{
    CPageView* view = &m_view;
    // Bounded: a host chain never loops back, but a wrong one must not hang the editor.
    for (int depth = 0; view && view->GetKind() == CPageView::CellView && depth < 1000; ++depth)
        view = view->Cells().GetHost();
    return view && view->GetKind() != CPageView::CellView ? view : nullptr;
}

int CCellViews::GetCellDefaultAlign() const
{
    return m_view.GetKind() == CPageView::CellView && m_pCell ? m_pCell->GetEffectiveAlign() : 0;
}

bool CCellViews::QueryCellLayoutFlag() const
{
    return m_view.GetKind() == CPageView::CellView && m_pCell ? m_pCell->IsWrapEnabled() : true;
}

CPageView* CCellViews::FindCellParentView() const
{
    int depth = 0;
    for (CPageView* view = m_pHost; view && depth < 1000; view = view->Cells().GetHost(), ++depth)
        if (view->GetKind() == CPageView::CellView) return view;
    return nullptr;
}

bool CCellViews::CanEdit() const
{
    const CPageView* top = IsHostedCell() ? GetTopLevelView() : &m_view;
    return !m_view.IsDisplayOnly() && !(top && top->IsDisplayOnly());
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
    const POINT origin = cell->Cells().GetCellOrigin();
    const POINT at{page.x - origin.x, page.y - origin.y};
    // The cell's frame is the table's, not the cell page's.
    if (at.x < 0 || at.y < 0 || at.x >= cell->GetClientSize().cx || at.y >= cell->GetClientSize().cy) return nullptr;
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
        CPageView* cell = view->Cells().CellContentAt(x, y);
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
    const CLineList& lines = m_view.GetLines();
    if (element && element->IsType(EOD)) return lines.GetPrevBox(pos.m_pBox) != nullptr;
    // The place behind the last box before the marker is the marker's place too.
    const CLayoutBox* next = lines.GetNextBox(pos.m_pBox);
    return pos.m_nOffset >= pos.m_pBox->GetEnd() && next && next->GetElement() && next->GetElement()->IsType(EOD);
}

void CCellViews::StepBeforeCellEnd(CLayoutPosition& pos) const
{
    if (!IsCellEnd(pos)) return;
    CLayoutBox* box = pos.m_pBox;
    if (box->GetElement() && box->GetElement()->IsType(EOD)) box = m_view.GetLines().GetPrevBox(box);
    pos.Set(box, std::max(box->GetStart(), box->GetEnd() - 1));
}

CPageView* CCellViews::GetActiveCellView() const
{
    CPageView* cell = IsLive(m_pActiveCell) ? m_pActiveCell : nullptr;
    if (cell) cell->Cells().CatchUpWithLines();
    return cell;
}

void CCellViews::CatchUpWithLines()
{
    CPageCaret& caret = m_view.Caret();
    if (caret.SawLines()) return;
    // The cell's page was laid out elsewhere (printing, a fresh layout of the whole page): its
    // caret goes back to its element position; a selection is dropped.
    caret.Forget();
    UpdateCellGeometry();
    caret.RelocateAfterLayout(m_savedCaret);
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
        return m_pHost->PageToTopClient(POINT{pt.x + m_cellOrigin.x, pt.y + m_view.GetTopInset() + m_cellOrigin.y});
    return m_view.PageToClient(pt);
}

bool CCellViews::GetCaretClientRect(RECT& rect)
{
    const CPageView* view = GetActiveView();
    if (!view->GetCaret().IsSet()) return false;
    const int top = view->GetCaretTop();
    const POINT at = view->PageToTopClient(POINT{view->GetCaret().m_pt.x, top});
    rect = RECT{at.x, at.y, at.x + 2, at.y + view->GetCaretHeight()};
    return true;
}

void CCellViews::InvalidateShownCaret()
{
    GetActiveView()->Caret().InvalidateCaret();
}

void CCellViews::UpdateCellGeometry()
{
    if (!IsHostedCell()) return;
    const CTable1* table = m_pCell->GetTable();
    const CLayoutBox* box = table ? FindBoxOf(m_pHost->GetLines(), table) : nullptr;
    if (!box) return;
    // A named table's box also holds its name marker above the grid.
    const RECT r = box->GetElementRect();
    const int border = std::max(table->m_nBorder, 1);
    m_cellOrigin = POINT{r.left + m_pCell->m_nOffsetX + border,
                         r.top + table->GetCaptionHeightAbove() + m_pCell->m_nOffsetY + border};
    // The content hangs from the top, the bottom or the middle of the cell, as the table paints it.
    const int free = std::max(m_pCell->m_nSpannedHeight - m_pCell->m_nLastContentHeight, 0);
    const int align = m_pCell->m_nVerticalAlign;
    m_view.Presenter().SetCellArea(SIZE{std::max(m_pCell->m_nSpannedWidth, 1), std::max(m_pCell->m_nSpannedHeight, 1)},
                                   align == 0   ? 0
                                   : align == 1 ? free
                                                : free / 2);
}

CPageView* CCellViews::CellViewAt(POINT page)
{
    const CLayoutLine* line = m_view.GetLines().FindLineAtY(page.y);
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
    for (CPageView* v = GetActiveCellView(); v; v = v->GetActiveCellView())
        v->Cells().DetachCaret();
}

void CCellViews::DetachCaret()
{
    CPageCaret& caret = m_view.Caret();
    if (!caret.Place().IsSet()) return; // saved already
    m_savedCaret = m_view.GetCaretElementPos();
    caret.DetachFromLines();
}

void CCellViews::ReattachCaret()
{
    UpdateCellGeometry();
    if (!m_view.GetCaret().IsSet()) m_view.Caret().RelocateAfterLayout(m_savedCaret);
}

void CCellViews::LoseActiveCell()
{
    m_pActiveCell = nullptr;
    m_view.Caret().InvalidateCaret();
}

void CCellViews::RestoreCellChain()
{
    CPageView* host = &m_view;
    for (CPageView* v = GetActiveCellView(); v; host = v, v = v->GetActiveCellView()) {
        CTableCell* cell = v->GetCell();
        // A cell whose row or column went, or whose table left the page, is no longer active.
        if (!cell->IsInService() || cell->IsRemoved() || !cell->GetTable() ||
            !FindBoxOf(host->GetLines(), cell->GetTable())) {
            host->Cells().LoseActiveCell();
            return;
        }
        v->Cells().ReattachCaret();
    }
}

void CCellViews::MakeActiveChain(CPageView* cellView)
{
    if (!cellView || !IsLive(cellView)) return;
    std::vector<CPageView*> chain;
    for (CPageView* v = cellView; v && v != &m_view && v->Cells().IsHostedCell(); v = v->Cells().GetHost())
        chain.push_back(v);
    cellView->DeactivateCell();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        CPageView* cell = *it;
        CPageView* host = cell->Cells().GetHost();
        if (host->GetActiveCellView() != cell) host->Cells().HandActiveTo(cell);
        cell->UpdateCellGeometry();
    }
    CTableCell* shown = cellView->GetCell();
    if (CTable1* table = shown ? shown->GetTable() : nullptr) table->SetCurrentCell(shown);
}

void CCellViews::HandActiveTo(CPageView* cellView)
{
    // Only one view of the page shows a selection: the others lose theirs.
    DeactivateCell();
    m_view.ClearSelection();
    m_view.Caret().InvalidateCaret();
    m_pActiveCell = cellView;
    // Places the cell kept from before its lines were last rebuilt go; what it is given from now
    // on comes from its present lines.
    cellView->Caret().StartOnPresentLines();
}

void CCellViews::GiveUpCaret()
{
    m_view.ClearSelection();
    CPageCaret& caret = m_view.Caret();
    caret.InvalidateCaret();
    caret.Forget();
    m_pActiveCell = nullptr;
    m_bMouseInCell = false;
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
    for (CPageView* v : chain)
        v->Cells().GiveUpCaret();
    m_view.Caret().InvalidateCaret();
    // Then the pending re-checks run, the innermost cell first (they may lay this page out).
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->OnDeactivate();
}

bool CCellViews::ActivateCell(CTableCell* cell, bool atEnd)
{
    if (!cell || !cell->IsInService()) return false;
    CPageView* view = CTableLayout::GetCellView(*cell, m_view);
    if (!view) return false;
    if (IsHostedCell() && m_pHost->GetActiveView() != &m_view) m_pHost->Cells().MakeActiveChain(&m_view);
    MakeActiveChain(view);
    view->Cells().PutCaretAtEdge(atEnd);
    return true;
}

void CCellViews::PutCaretAtEdge(bool atEnd)
{
    CLayoutPosition pos;
    m_view.ClearSelection();
    CPageCaret& caret = m_view.Caret();
    const CLineList& lines = m_view.GetLines();
    if (atEnd ? lines.PlaceAtListEnd(pos) : lines.PlaceAtListStart(pos)) {
        StepBeforeCellEnd(pos);
        caret.SetCaret(pos);
    }
    caret.ShowCaretScrolled();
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
    if (IsHostedCell() && m_pHost->GetActiveView() != &m_view) m_pHost->Cells().MakeActiveChain(&m_view);
    const CLayoutBox* box = FindBoxOf(m_view.GetLines(), table);
    if (!box) return false;
    CLayoutPosition pos;
    auto* tableBox = const_cast<CLayoutBox*>(box);
    pos.Set(tableBox, key == PageKey::Left ? tableBox->GetStart() : tableBox->GetEnd());
    m_view.ClearSelection();
    m_view.Caret().SetCaret(pos);
    m_view.Caret().ShowCaretScrolled();
    return true;
}

CPageView* CCellViews::ViewOfElement(const CHtmlNode* element)
{
    const CHtmlNode* root = RootOf(element);
    if (!root) return nullptr;
    if (root == &m_view.GetPage()) return &m_view;
    const auto* page = dynamic_cast<const CTableCellPage*>(root);
    CTableCell* cell = page ? page->GetCell() : nullptr;
    CTable1* table = cell ? cell->GetTable() : nullptr;
    if (!table || cell->GetPage() != page) return nullptr;
    CPageView* host = ViewOfElement(table);
    return host ? CTableLayout::GetCellView(*cell, *host) : nullptr;
}
