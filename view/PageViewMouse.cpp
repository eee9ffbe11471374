// The mouse in the page view: pressing, dragging a selection out, double-clicking a word,
// handing a press that lands in a table cell to the cell's view, and the pointer's shape.

#include <cstdlib>

#include "elements/Composite.h"
#include "elements/TString.h"
#include "view/PageView.h"
#include "view/PageViewDetail.h"
#include "view/TextMeasure.h"

using namespace ElementType;
using namespace PageViewDetail;

void CPageView::OnLButtonDown(int x, int y, bool shift)
{
    if (!IsShownForEditing()) return;
    TypingRuns().EndRun();
    m_pendingDrag.reset();
    m_cells.SetMouseInCell(false);
    if (CPageView* cell = m_cells.CellViewAt(ClientToPage(POINT{x, y}))) {
        // A press in a table cell goes to the cell's page; a selection never spans cells. The
        // point is taken in the cell as it showed: the cell left may re-lay the table out.
        cell->UpdateCellGeometry();
        const POINT page = ClientToPage(POINT{x, y});
        const POINT at{page.x - cell->Cells().GetCellOrigin().x, page.y - cell->Cells().GetCellOrigin().y};
        if (cell != GetActiveCellView()) {
            m_cells.MakeActiveChain(cell);
            shift = false;
        }
        m_cells.SetMouseInCell(true);
        cell->OnLButtonDown(at.x, at.y, shift);
        return;
    }
    DeactivateCell();
    if (!shift && DragHandler() && HitTestSelection(x, y)) {
        // The window passes the moves of a press that drags on to the view.
        m_pendingDrag = POINT{x, y};
        m_caret.Selection().m_bDragging = true;
        return;
    }
    m_caret.ForgetTypingFormat();
    POINT page = ClientToPage(POINT{x, y});
    if (const CLayoutLine* last = m_lines.LastLine()) m_lines.ClampPointToLine(*last, page.x, page.y);
    CPagePlace place;
    if (!m_caret.PlaceAtPoint(page, place)) return;
    if (!shift) ClearSelection();
    m_caret.Selection().m_bDragging = true;
    if (shift && m_caret.Selection().m_bActive) {
        m_caret.ExtendTo(place);
    } else {
        m_caret.Selection().m_anchor = place;
        m_caret.Selection().m_extent = place;
        m_caret.Selection().m_bActive = true;
        const CHtmlNode* element = place.m_pos.GetElement();
        if (m_caret.IsObject(element) && !(element->IsType(TString) && InsideAnchor(element))) {
            // A press on an object selects it whole.
            CLayoutBox* box = place.m_pos.m_pBox;
            m_caret.Selection().m_anchor.m_pos.Set(box, box->GetStart());
            m_caret.Selection().m_anchor.m_pt.x = box->m_x;
            CPagePlace end = place;
            end.m_pos.Set(box, box->GetEnd());
            end.m_pt.x = box->m_x + box->m_nWidth;
            m_caret.ExtendTo(end);
            // The anchor moved back to the object's start: its whole band is highlighted now.
            m_caret.InvalidateRange(m_caret.Selection().m_anchor.m_pt, m_caret.Selection().m_extent.m_pt);
        }
    }
    m_caret.SetCaret(place.m_pos);
    const CHtmlNode* hit = place.m_pos.GetElement();
    if (!(hit && hit->IsType(Table1))) m_caret.ShowCaretScrolled();
}

void CPageView::OnMouseMove(int x, int y)
{
    if (m_cells.IsMouseInCell()) {
        // The press went into a cell: the cell has the mouse until the button comes up.
        if (CPageView* cell = GetActiveCellView()) {
            const POINT page = ClientToPage(POINT{x, y});
            cell->OnMouseMove(page.x - cell->Cells().GetCellOrigin().x, page.y - cell->Cells().GetCellOrigin().y);
        }
        return;
    }
    if (m_pendingDrag && IsShownForEditing()) {
        // A few pixels away with the button held: the selection is dragged.
        const POINT press = *m_pendingDrag;
        if (std::abs(x - press.x) > DragDistance || std::abs(y - press.y) > DragDistance) {
            m_pendingDrag.reset();
            m_caret.Selection().m_bDragging = false;
            // A cell's selection is dragged by the page view's handler, from the point as the
            // page view's client shows it.
            const POINT at = IsHostedCell() ? PageToTopClient(ClientToPage(press)) : press;
            DragHandler()(at.x, at.y);
        }
        return;
    }
    if (!m_caret.Selection().m_bDragging || !IsShownForEditing()) return;
    // Past the bottom or the top edge the page scrolls a line per move and the point stays at
    // the edge.
    if (y > GetClientSize().cy) {
        ScrollBy(0, GetLineStep());
        y = GetClientSize().cy;
    } else if (y < 0) {
        ScrollBy(0, -GetLineStep());
        y = 0;
    }
    POINT page = ClientToPage(POINT{x, y});
    if (const CLayoutLine* last = m_lines.LastLine()) {
        if (page.y >= last->GetTop()) m_lines.ClampPointToLine(*last, page.x, page.y);
    }
    CPagePlace place;
    if (!m_caret.PlaceAtPoint(page, place)) return;
    if (m_caret.Selection().m_bActive)
        m_caret.ExtendTo(place);
    else {
        m_caret.Selection().m_anchor = m_caret.Selection().m_extent = place;
        m_caret.Selection().m_bActive = true;
    }
    m_caret.SetCaret(place.m_pos);
}

void CPageView::OnLButtonUp(int x, int y)
{
    if (m_cells.IsMouseInCell()) {
        m_cells.SetMouseInCell(false);
        if (CPageView* cell = GetActiveCellView()) {
            const POINT page = ClientToPage(POINT{x, y});
            cell->OnLButtonUp(page.x - cell->Cells().GetCellOrigin().x, page.y - cell->Cells().GetCellOrigin().y);
        }
        return;
    }
    m_caret.Selection().m_bDragging = false;
    if (m_pendingDrag) {
        // Released where it was pressed: the selection goes and the caret stands there.
        const POINT press = *m_pendingDrag;
        m_pendingDrag.reset();
        ClearSelection();
        SetCaretFromPoint(press.x, press.y);
    }
}

bool CPageView::HitTestSelection(int x, int y) const
{
    if (!m_caret.Selection().IsNonEmpty()) return false;
    CPagePlace place;
    const POINT page = ClientToPage(POINT{x, y});
    if (!m_caret.PlaceAtPoint(page, place)) return false;
    // Between the two ends in reading order, the ends included; the point's line decides y.
    const POINT at{page.x, place.m_pt.y};
    const POINT& start = m_caret.Selection().GetStart().m_pt;
    const POINT& end = m_caret.Selection().GetEnd().m_pt;
    return !PointBefore(at, start) && !PointBefore(end, at);
}

const std::function<void(int, int)>& CPageView::DragHandler()
{
    CPageView* top = IsHostedCell() ? GetTopLevelView() : nullptr;
    return top ? top->DragHandler() : m_dragHandler;
}

bool CPageView::SetCaretFromPoint(int x, int y)
{
    CPagePlace place;
    if (!m_caret.PlaceAtPoint(ClientToPage(POINT{x, y}), place)) return false;
    m_caret.SetCaret(place.m_pos);
    m_caret.ShowCaretScrolled();
    return true;
}

void CPageView::OnLButtonDblClk(int x, int y)
{
    if (!IsShownForEditing()) return;
    const POINT page = ClientToPage(POINT{x, y});
    if (CPageView* cell = m_cells.CellViewAt(page)) {
        cell->UpdateCellGeometry();
        const POINT at{page.x - cell->Cells().GetCellOrigin().x, page.y - cell->Cells().GetCellOrigin().y};
        if (cell != GetActiveCellView()) m_cells.MakeActiveChain(cell);
        cell->OnLButtonDblClk(at.x, at.y);
        return;
    }
    CPagePlace place;
    if (!m_caret.PlaceAtPoint(page, place)) return;
    CLayoutBox* box = place.m_pos.m_pBox;
    if (!RunOf(box)) return;
    ClearSelection();
    // The word's start, across the boxes of its run before it when it begins in one of them.
    CLayoutPosition start = place.m_pos;
    CLayoutBox* b = box;
    while (FindWordStart(start, *b) == 1) {
        CLayoutBox* prev = m_lines.GetPrevBox(b);
        if (!prev || !RunOf(prev) || !b->GetStart() || b->GetStart() != prev->GetEnd() ||
            !IsWordByte(RunOf(prev)->GetText()[prev->GetEnd() - 1]) ||
            !IsWordByte(RunOf(b)->GetText()[b->GetStart()])) {
            start.Set(b, b->GetStart());
            break;
        }
        b = prev;
        start.Set(b, b->GetEnd());
    }
    CLayoutPosition end = place.m_pos;
    b = box;
    while (FindWordEnd(end, *b) == 1) {
        CLayoutBox* next = m_lines.GetNextBox(b);
        if (!next || !RunOf(next) || next->GetStart() != b->GetEnd() || next->GetElement() != b->GetElement() ||
            !IsWordByte(RunOf(b)->GetText()[b->GetEnd() - 1]) ||
            !IsWordByte(RunOf(next)->GetText()[next->GetStart()])) {
            end.Set(b, b->GetEnd());
            break;
        }
        b = next;
        end.Set(b, b->GetStart());
    }
    m_caret.Selection().m_anchor = CPagePlace{start, m_caret.PointOf(start)};
    m_caret.Selection().m_extent = CPagePlace{end, m_caret.PointOf(end)};
    m_caret.Selection().m_bActive = true;
    m_caret.Selection().m_bDragging = false;
    m_caret.InvalidateRange(m_caret.Selection().m_anchor.m_pt, m_caret.Selection().m_extent.m_pt);
    m_caret.SetCaret(end);
    m_caret.ShowCaretScrolled();
}

CPageView::Pointer CPageView::PointerAt(int x, int y) const
{
    const POINT page = ClientToPage(POINT{x, y});
    if (CPageView* cell = const_cast<CPageView*>(this)->m_cells.CellViewAt(page))
        return cell->PointerAt(page.x - cell->Cells().GetCellOrigin().x, page.y - cell->Cells().GetCellOrigin().y);
    const CLayoutLine* line = m_lines.FindLineAtY(page.y);
    if (!line) return Pointer::IBeam;
    for (const auto& box : line->GetBoxes()) {
        const RECT r = box->GetRect();
        if (page.x < r.left || page.x >= r.right) continue;
        const CHtmlNode* e = box->GetElement();
        if (!e) break;
        if (InsideAnchor(e) || e->IsType(Target)) return Pointer::Hand;
        if (e->IsType(Table1) && page.y >= box->GetElementRect().top) return Pointer::Table;
        break;
    }
    return Pointer::IBeam;
}
