// Keys and typed characters in the page view: caret moves (by characters, words, lines and
// pages, out of a table cell into its neighbour) and the dispatch of typing, Enter, Backspace
// and Delete to the page's edits.

#include <algorithm>
#include <cctype>

#include "elements/Composite.h"
#include "elements/TString.h"
#include "platform/gfx/Letters.h"
#include "view/EditorState.h"
#include "view/PageView.h"
#include "view/PageViewDetail.h"
#include "view/TextMeasure.h"

using namespace ElementType;
using namespace PageViewDetail;

bool CPageView::IsShownForEditing() const
{
    return GetEditorViewMode() == EditorViewMode::Wysiwyg;
}

bool CPageView::AcceptsInput() const
{
    // A cell is as editable as the page that shows its table.
    const CPageView* top = IsHostedCell() ? const_cast<CPageView*>(this)->GetTopLevelView() : this;
    return IsShownForEditing() && !m_bNoEdit && !(top && top->m_bNoEdit) && !IsServerCallBlocking();
}

void CPageView::Beep()
{
    CPageView* top = IsHostedCell() ? GetTopLevelView() : nullptr;
    ++(top ? top->m_nBeeps : m_nBeeps);
}

bool CPageView::OnKeyDown(int key, bool shift, bool ctrl, bool alt)
{
    if (!AcceptsInput()) return false;
    if (CPageView* cell = GetActiveCellView()) return cell->OnKeyDown(key, shift, ctrl, alt);
    if (!m_caret.IsSet()) return false;
    const bool arrow = key == PageKey::Left || key == PageKey::Right || key == PageKey::Up || key == PageKey::Down;
    if (ctrl && alt && IsHostedCell()) {
        // Ctrl+Alt+arrow goes straight to the neighbouring cell; no other key acts with both.
        if (!arrow) return false;
        m_typingFormat.reset();
        if (!shift) ClearSelection();
        return m_cells.GetHost()->m_cells.MoveOutOfCell(m_cells.GetCell(), key);
    }
    m_typingFormat.reset();
    if (key == PageKey::Delete) {
        bool deleted;
        const CElementPos before = GetCaretElementPos();
        if (m_selection.IsNonEmpty()) {
            CViewEditTransaction transaction(*this, true);
            deleted = DeleteSelection(transaction);
        } else
            deleted = DeleteForward();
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
        return PageEnds(key == PageKey::End);
    }
    const CPagePlace before = m_caret;
    bool moved;
    if (key == PageKey::PageUp || key == PageKey::PageDown)
        moved = PageMove(key == PageKey::PageDown);
    else
        moved = MoveCaret(key, ctrl);
    if (!moved) {
        // At the edge of a cell an arrow goes on into the neighbouring cell (a cell never beeps).
        if (IsHostedCell()) {
            if (!shift) ClearSelection();
            return arrow && m_cells.GetHost()->m_cells.MoveOutOfCell(m_cells.GetCell(), key);
        }
        // A word move that finds no further word stays quiet.
        if (!(ctrl && (key == PageKey::Left || key == PageKey::Right))) Beep();
        return false;
    }
    if (shift) {
        if (!m_selection.m_bActive) {
            m_selection.m_anchor = m_selection.m_extent = before;
            m_selection.m_bActive = true;
        }
        ExtendTo(m_caret);
    } else
        ClearSelection();
    ShowCaretScrolled();
    return true;
}

namespace {

// Word characters: letters and digits of any script (accented ones too), the marks that combine
// with them, '_' and '-'. The no-break space, symbols and punctuation end a word.
bool IsWordCharacter(int c)
{
    if (c < 0) return false;
    if (c < 0x80) return std::isalnum(c) || c == '_' || c == '-';
    return IsLetterOrDigit(static_cast<char32_t>(c));
}

// The character at a place (the one after the caret standing there) of a text run, as a code
// point: the run's text is UTF-8.
int CharAt(const CLayoutPosition& pos)
{
    const CTString* run = RunOf(pos.m_pBox);
    if (!run || pos.m_nOffset < 0 || pos.m_nOffset >= run->GetText().GetLength()) return -1;
    return static_cast<int>(CTString::GetCharCodeAt(run->GetText(), pos.m_nOffset));
}

} // namespace

bool CPageView::WordLeft(CLayoutPosition& pos) const
{
    if (pos.IsAtListStart()) return false;
    // Back over what is no word, then over the word: the place after the last character that is
    // no word character.
    CLayoutPosition at = pos;
    bool inWord = false;
    for (;;) {
        CLayoutPosition back = at;
        if (!back.StepBackChar()) break;
        const int c = CharAt(back);
        const bool word = IsWordCharacter(c);
        if (!word && inWord) break;
        inWord = inWord || word;
        at = back;
    }
    if (!inWord) return false;
    pos = at;
    return true;
}

bool CPageView::WordRight(CLayoutPosition& pos) const
{
    if (pos.IsAtListEnd()) return false;
    CLayoutPosition at = pos;
    auto step = [&at] {
        CLayoutPosition next = at;
        if (!next.StepForwardChar() || next.IsSame(at)) return false;
        at = next;
        return true;
    };
    auto isWord = [](int c) { return IsWordCharacter(c); };
    bool moved = false;
    int c = CharAt(at);
    if (isWord(c)) {
        // Over the rest of the word the caret is in.
        while (isWord(CharAt(at)) && step())
            moved = true;
    } else if (c < 0) {
        // Past a picture, a break or the end of a paragraph.
        if (!step()) return false;
        moved = true;
    }
    // Over the blanks and the punctuation up to the next word (not past anything but text).
    while ((c = CharAt(at)) >= 0 && !isWord(c) && step())
        moved = true;
    if (!moved) return false;
    pos = at;
    return true;
}

bool CPageView::PageEnds(bool end)
{
    // The caret leaves the cell (and every cell around it) for the page itself.
    CPageView* page = GetTopLevelView();
    if (!IsHostedCell() || !page) return false;
    DropCaret();
    page->DeactivateCell();
    page->ScrollTo(page->m_scroll.x, end ? page->GetScrollSize().cy : 0);
    CLayoutPosition pos;
    if (!(end ? page->m_lines.PlaceAtListEnd(pos) : page->m_lines.PlaceAtListStart(pos)) || !pos.m_pBox) return false;
    page->ClearSelection();
    page->SetCaret(pos);
    page->ShowCaretScrolled();
    return true;
}

bool CPageView::MoveCaret(int key, bool ctrl)
{
    CLayoutPosition pos = m_caret.m_pos;
    bool ok = false;
    switch (key) {
    case PageKey::Left: ok = ctrl ? WordLeft(pos) : pos.StepBackChar(); break;
    case PageKey::Right: ok = ctrl ? WordRight(pos) : pos.StepForwardChar(); break;
    case PageKey::Home:
    case PageKey::End:
        if (ctrl) {
            // The page's first or last place, its top or bottom scrolled into the view.
            const bool end = key == PageKey::End;
            ScrollTo(m_scroll.x, end ? GetScrollSize().cy : 0);
            ok = end ? m_lines.PlaceAtListEnd(pos) : m_lines.PlaceAtListStart(pos);
        } else if (key == PageKey::Home)
            ok = pos.GetLine() && pos.GetLine()->PlaceAtLineStart(pos);
        else
            ok = pos.GetLine() && pos.GetLine()->PlaceAtLineEnd(pos);
        break;
    case PageKey::Up:
    case PageKey::Down: {
        // The nearest line above or below that places the caret at the caret's x.
        const CLayoutLine* line = pos.GetLine();
        while (line && !ok) {
            line = key == PageKey::Up ? m_lines.PrevLine(line) : m_lines.NextLine(line);
            ok = line && LineCaretAtX(m_measure, *line, m_caret.m_pt.x, pos) && !m_cells.IsCellEnd(pos);
        }
        break;
    }
    default: return false;
    }
    if (ok && m_cells.IsCellEnd(pos)) {
        // The cell's text ends before its end marker: going on leaves the cell.
        if (key == PageKey::Right || key == PageKey::Down)
            ok = false;
        else
            m_cells.StepBeforeCellEnd(pos);
    }
    if (!ok || !pos.m_pBox) return false;
    SetCaret(pos);
    return true;
}

bool CPageView::PageMove(bool down)
{
    // The middle of the caret's line, so that paging down and back up returns to the same line.
    const CLayoutLine* caretLine = m_caret.m_pos.GetLine();
    const POINT client = PageToClient(
        POINT{m_caret.m_pt.x, caretLine ? caretLine->GetTop() + caretLine->m_nHeight / 2 : m_caret.m_pt.y});
    const CLayoutPosition old = m_caret.m_pos;
    const int page = std::max(1, static_cast<int>(m_client.cy) - GetLineStep());
    ScrollBy(0, down ? page : -page);
    // The caret goes to the place that now shows at its old client point, or the nearest line
    // beyond it that has one.
    POINT pt = ClientToPage(client);
    CLayoutPosition pos;
    const CLayoutLine* line = m_lines.FindLineAtY(pt.y);
    if (!line) line = down ? m_lines.LastLine() : m_lines.FirstLine();
    while (line && !LineCaretAtX(m_measure, *line, pt.x, pos))
        line = down ? m_lines.NextLine(line) : m_lines.PrevLine(line);
    // No move: the first place of the page (Page Up) or the last (Page Down).
    if (!pos.m_pBox || pos.IsSame(old)) {
        if (down)
            m_lines.PlaceAtListEnd(pos);
        else
            m_lines.PlaceAtListStart(pos);
    }
    if (pos.m_pBox) SetCaret(pos);
    return true;
}

void CPageView::OnText(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        OnChar(static_cast<unsigned char>(text[i]));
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
        m_cells.GetHost()->m_cells.MoveOutOfCell(m_cells.GetCell(), m_bShiftDown ? PageKey::Left : PageKey::Right);
        return;
    }
    if (code == 8 && m_selection.IsNonEmpty()) {
        CViewEditTransaction transaction(*this, true);
        DeleteSelection(transaction);
        return;
    }
    RequestRelayout();
    switch (code) {
    case 8:
        if (!Backspace()) Beep();
        return;
    case 9:
    case 27: return; // indenting is a command of its own; Escape types nothing
    case 10:
    case 13: {
        const int result = OnEnter(m_bShiftDown, m_bCtrlDown);
        if (result < 0) Beep();
        if (result == 1) {
            LeaveList();
            RequestRelayout();
        }
        return;
    }
    default:
        if (code < 32) return;
        if (!InsertChar(code)) Beep();
    }
}
