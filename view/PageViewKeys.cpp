// Keys and typed characters in the page view: which key moves the caret how (the moves are the
// caret part's), out of a table cell into its neighbour, and the dispatch of typing, Enter,
// Backspace and Delete to the page's edits.

#include "view/PageView.h"

bool CPageView::IsShownForEditing() const
{
    const std::shared_ptr<const IPageViewEditor> editor = GetEditor();
    return !editor || editor->GetViewMode() == EditorViewMode::Wysiwyg;
}

bool CPageView::AcceptsInput() const
{
    // A cell is as editable as the page that shows its table.
    const CPageView* top = IsHostedCell() ? const_cast<CPageView*>(this)->GetTopLevelView() : this;
    const std::shared_ptr<const IPageViewEditor> editor = GetEditor();
    return IsShownForEditing() && !m_bNoEdit && !(top && top->IsDisplayOnly()) &&
           !(editor && editor->IsServerCallBlocking());
}

void CPageView::Beep()
{
    // A cell's bell is its page view's.
    if (CPageView* top = IsHostedCell() ? GetTopLevelView() : nullptr)
        top->Beep();
    else
        ++m_nBeeps;
}

bool CPageView::OnKeyDown(int key, bool shift, bool ctrl, bool alt)
{
    if (!AcceptsInput()) return false;
    TypingRuns().EndRun();
    if (CPageView* cell = GetActiveCellView()) return cell->OnKeyDown(key, shift, ctrl, alt);
    if (!m_caret.Place().IsSet()) return false;
    const bool arrow = key == PageKey::Left || key == PageKey::Right || key == PageKey::Up || key == PageKey::Down;
    if (ctrl && alt && IsHostedCell()) {
        // Ctrl+Alt+arrow goes straight to the neighbouring cell; no other key acts with both.
        if (!arrow) return false;
        m_caret.ForgetTypingFormat();
        if (!shift) ClearSelection();
        return m_cells.GetHost()->Cells().MoveOutOfCell(m_cells.GetCell(), key);
    }
    m_caret.ForgetTypingFormat();
    if (key == PageKey::Delete) {
        bool deleted;
        const CElementPos before = GetCaretElementPos();
        if (m_caret.Selection().IsNonEmpty()) {
            CViewEditTransaction transaction(*this, true);
            deleted = m_editor.DeleteSelection(transaction);
        } else
            deleted = m_editor.DeleteForward();
        RequestRelayout();
        if (!deleted) {
            Beep();
            // Nothing follows in the cell: the caret stays in its text, not on the end marker.
            if (IsHostedCell() && before.IsSet()) PlaceCaret(before);
        }
        return deleted;
    }
    if (ctrl && (key == PageKey::Home || key == PageKey::End) && IsHostedCell()) {
        ClearSelection();
        return m_caret.PageEnds(key == PageKey::End);
    }
    const CPagePlace before = m_caret.Place();
    bool moved;
    if (key == PageKey::PageUp || key == PageKey::PageDown)
        moved = m_caret.PageMove(key == PageKey::PageDown);
    else
        moved = m_caret.MoveCaret(key, ctrl);
    if (!moved) {
        // At the edge of a cell an arrow goes on into the neighbouring cell (a cell never beeps).
        if (IsHostedCell()) {
            if (!shift) ClearSelection();
            return arrow && m_cells.GetHost()->Cells().MoveOutOfCell(m_cells.GetCell(), key);
        }
        // A word move that finds no further word stays quiet.
        if (!(ctrl && (key == PageKey::Left || key == PageKey::Right))) Beep();
        return false;
    }
    if (shift) {
        if (!m_caret.Selection().m_bActive) {
            m_caret.Selection().m_anchor = m_caret.Selection().m_extent = before;
            m_caret.Selection().m_bActive = true;
        }
        m_caret.ExtendTo(m_caret.Place());
    } else
        ClearSelection();
    m_caret.ShowCaretScrolled();
    return true;
}

void CPageView::OnChar(unsigned code)
{
    // Nothing types into a page the frame does not show (the raw HTML view holds the page then).
    if (!AcceptsInput()) return;
    if (CPageView* cell = GetActiveCellView()) {
        cell->SetModifiers(m_bShiftDown, m_bCtrlDown);
        cell->OnChar(code);
        return;
    }
    if (code == 9 && IsHostedCell()) {
        // Tab goes on to the next cell (Shift+Tab back), past the last one out of the table.
        ClearSelection();
        m_cells.GetHost()->Cells().MoveOutOfCell(m_cells.GetCell(), m_bShiftDown ? PageKey::Left : PageKey::Right);
        return;
    }
    if (code == 8 && m_caret.Selection().IsNonEmpty()) {
        CViewEditTransaction transaction(*this, true);
        m_editor.DeleteSelection(transaction);
        return;
    }
    RequestRelayout();
    switch (code) {
    case 8:
        if (!m_editor.Backspace()) Beep();
        return;
    case 9:
    case 27: return; // indenting is a command of its own; Escape types nothing
    case 10:
    case 13: {
        const int result = m_editor.OnEnter(m_bShiftDown, m_bCtrlDown);
        if (result < 0) Beep();
        if (result == 1) {
            m_editor.LeaveList();
            RequestRelayout();
        }
        return;
    }
    default:
        if (code < 32) return;
        if (!m_editor.InsertChar(code)) Beep();
    }
}
