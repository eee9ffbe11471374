// The caret and the selection of the page view: places in the laid-out page and their points,
// the format at the caret and who follows it, the caret's moves, scrolling it into sight and the
// highlighted bands of the selection.

#include "view/PageCaret.h"

#include <algorithm>
#include <cctype>

#include "elements/Composite.h"
#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "elements/table/TableCell.h"
#include "platform/gfx/Letters.h"
#include "view/PageView.h"
#include "view/PageViewDetail.h"
#include "view/TextMeasure.h"

using namespace ElementType;
using namespace PageViewDetail;

bool PointBefore(const POINT& a, const POINT& b)
{
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

bool CPageSelection::IsNonEmpty() const
{
    return m_bActive && m_anchor.IsSet() && m_extent.IsSet() && !m_anchor.m_pos.IsSame(m_extent.m_pos);
}

const CPagePlace& CPageSelection::GetStart() const
{
    return PointBefore(m_extent.m_pt, m_anchor.m_pt) ? m_extent : m_anchor;
}

const CPagePlace& CPageSelection::GetEnd() const
{
    return PointBefore(m_extent.m_pt, m_anchor.m_pt) ? m_anchor : m_extent;
}

void CPageCaret::RestartBlink()
{
    m_bBlinkOn = true;
    m_view.Presenter().RestartBlink();
}

void CPageCaret::Forget()
{
    m_place = CPagePlace();
    m_selection = CPageSelection();
}

void CPageCaret::DetachFromLines()
{
    SaveSelectionPos();
    m_place = CPagePlace();
    m_selection.m_anchor = CPagePlace();
    m_selection.m_extent = CPagePlace();
}

void CPageCaret::StartOnPresentLines()
{
    DropStalePlaces();
    NoteLinesSeen();
}

void CPageCaret::NoteLinesSeen()
{
    m_nLinesSeen = m_view.GetLines().GetGeneration();
}

bool CPageCaret::SawLines() const
{
    return m_nLinesSeen == m_view.GetLines().GetGeneration();
}

POINT CPageCaret::PointOf(const CLayoutPosition& pos) const
{
    const CLayoutBox* box = pos.m_pBox;
    if (!box) return POINT{0, 0};
    int x;
    if (RunOf(box))
        x = TextCaretX(m_view.GetMeasureCanvas(), *box, pos.m_nOffset);
    else
        x = pos.m_nOffset >= box->GetEnd() && box->GetEnd() > box->GetStart() ? box->m_x + box->m_nWidth : box->m_x;
    return POINT{x, box->GetLine() ? box->GetLine()->GetTop() : box->GetTop()};
}

bool CPageCaret::PlaceAtPoint(POINT page, CPagePlace& place) const
{
    const auto& lines = m_view.GetLines().GetLines();
    if (lines.empty()) return false;
    // The line whose bottom lies below y; below every line, the last; then the next ones down
    // when a line holds no place.
    std::size_t index = lines.size() - 1;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i]->GetTop() + lines[i]->m_nHeight > page.y) {
            index = i;
            break;
        }
    for (; index < lines.size(); ++index) {
        CLayoutPosition pos;
        if (LineCaretAtX(m_view.GetMeasureCanvas(), *lines[index], page.x, pos) && pos.m_pBox) {
            m_view.Cells().StepBeforeCellEnd(pos);
            place.m_pos = pos;
            place.m_pt = PointOf(pos);
            return true;
        }
    }
    return false;
}

void CPageCaret::SetCaret(const CLayoutPosition& pos)
{
    InvalidateCaret();
    m_place.m_pos = pos;
    m_place.m_pt = PointOf(pos);
    if (m_view.IsHostedCell()) {
        m_view.Cells().SetSavedCaret(pos.GetElementPos());
        NoteLinesSeen();
    }
    RestartBlink();
    if (m_view.IsHostedCell())
        if (CPageView* top = m_view.GetTopLevelView()) {
            // The caret of a cell blinks on the top-level view's timer.
            top->Caret().RestartBlink();
        }
    InvalidateCaret();
    NotifyFormat();
}

namespace {
// The format of the leaf at a place, or of the one before it unless the place starts its line.
bool FormatAt(const CLayoutPosition& place, bool before, CCharFormat& format)
{
    CLayoutPosition at = place;
    if (before && !at.IsAtLineStart()) {
        CLayoutPosition back = at;
        if (back.StepBackChar()) at = back;
    }
    const CHtmlNode* node = at.GetElement();
    if (!node || node->IsType(Composite)) return false;
    static_cast<const CElement*>(node)->GetCharFormat(format);
    return true;
}
} // namespace

CCharFormat CPageCaret::GetTextFormat() const
{
    CCharFormat format;
    if (m_selection.IsNonEmpty())
        FormatAt(m_selection.GetStart().m_pos, false, format);
    else if (m_typingFormat)
        format = *m_typingFormat;
    else
        FormatAt(m_place.m_pos, true, format);
    const CHTMLDoc* page = &m_view.GetPage();
    const auto* cellPage = page && page->IsTableCellPage() ? dynamic_cast<const CTableCellPage*>(page) : nullptr;
    const CTableCell* cell = cellPage ? cellPage->GetCell() : m_view.Cells().GetCell();
    if (cell && cell->m_nHeader != 0) {
        format.m_nAttributes = CElement::AttrBold;
        format.m_nAlignment = 3;
    }
    return format;
}

void CPageCaret::NotifyFormat()
{
    if (!m_place.IsSet() || !m_view.CanEdit()) return;
    // Only the view that has the caret speaks for the page, to the listener of the page's view.
    CPageView* top = m_view.GetTopLevelView();
    if (top && top->GetActiveView() != &m_view) return;
    const CPageView::FormatListener& listener = (top ? *top : m_view).GetFormatListener();
    if (listener) listener(GetTextFormat());
}

int CPageCaret::GetCaretTop() const
{
    // A named run's box holds the name marker above its text; the caret stands below it.
    const CLayoutBox* box = m_place.m_pos.m_pBox;
    return RunOf(box) ? box->GetTop() + box->GetNameMarkerHeight() : m_place.m_pt.y;
}

int CPageCaret::GetCaretHeight() const
{
    const CLayoutBox* box = m_place.m_pos.m_pBox;
    if (!box) return 0;
    // The caret is as tall as the text it stands in; a box without text (a break, an image)
    // takes its line's height.
    // A named run's box also holds the name marker above its text.
    if (RunOf(box) && box->m_nHeight > 0) return box->m_nHeight - box->GetNameMarkerHeight();
    return m_place.m_pos.GetLineHeight();
}

CElementPos CPageCaret::GetCaretElementPos() const
{
    if (const_cast<CPageCaret*>(this)->DropStalePlaces())
        return m_view.IsHostedCell() ? m_view.Cells().GetSavedCaret() : CElementPos();
    return m_place.IsSet() ? m_place.m_pos.GetElementPos() : CElementPos();
}

bool CPageCaret::PlaceCaret(const CElementPos& pos)
{
    CLayoutPosition place;
    if (!place.FromElementPos(m_view.GetLines(), pos)) return false;
    SetCaret(place);
    return true;
}

void CPageCaret::DropCaret()
{
    InvalidateCaret();
    m_place.m_pos.Init();
}

bool CPageCaret::DropStalePlaces()
{
    // A cell's lines are rebuilt whenever its table is laid out: places kept from before point
    // at boxes that are gone.
    if (!m_view.IsHostedCell() || SawLines()) return false;
    m_place = CPagePlace();
    m_selection = CPageSelection();
    return true;
}

void CPageCaret::InvalidateCaret()
{
    DropStalePlaces();
    if (!m_place.IsSet()) return;
    const int top = GetCaretTop();
    m_view.InvalidatePage(RECT{m_place.m_pt.x - 1, top, m_place.m_pt.x + 2, top + GetCaretHeight()});
}

void CPageCaret::ShowCaretScrolled()
{
    if (!m_place.IsSet()) return;
    const CLayoutLine* line = m_place.m_pos.GetLine();
    m_view.ScrollToShow(m_place.m_pt.x, m_place.m_pt.y, line ? line->GetTop() : m_place.m_pt.y,
                        line ? line->m_nHeight : 0);
}

std::vector<RECT> CPageCaret::RangeRects(POINT from, POINT to) const
{
    std::vector<RECT> rects;
    if (PointBefore(to, from)) std::swap(from, to);
    const CLineList& lines = m_view.GetLines();
    const CLayoutLine* first = lines.FindLineAtY(from.y);
    const CLayoutLine* last = lines.FindLineAtY(to.y);
    if (!first || !last) return rects;
    const int left = lines.GetMargins().m_nLeftEdge;
    const int clientRight = m_view.GetScrollPos().x + m_view.GetClientSize().cx;
    auto lineRight = [](const CLayoutLine* line) {
        const CLayoutBox* b = line->LastBox();
        return b ? b->m_x + b->m_nWidth : line->m_x;
    };
    auto bottomOf = [](const CLayoutLine* line) { return line->GetTop() + line->m_nHeight; };
    if (first == last) {
        if (to.x > from.x) rects.push_back(RECT{from.x, first->GetTop(), to.x, bottomOf(first)});
        return rects;
    }
    rects.push_back(RECT{from.x, first->GetTop(), std::max(lineRight(first), clientRight), bottomOf(first)});
    if (bottomOf(first) < last->GetTop()) {
        int right = clientRight;
        for (const CLayoutLine* l = lines.NextLine(first); l && l != last; l = lines.NextLine(l))
            right = std::max(right, lineRight(l));
        rects.push_back(RECT{left, bottomOf(first), right, last->GetTop()});
    }
    if (to.x > left) rects.push_back(RECT{left, last->GetTop(), to.x, bottomOf(last)});
    return rects;
}

void CPageCaret::InvalidateRange(POINT a, POINT b)
{
    for (const RECT& r : RangeRects(a, b))
        m_view.InvalidatePage(r);
}

void CPageCaret::ClearSelection()
{
    if (m_selection.IsNonEmpty()) InvalidateRange(m_selection.m_anchor.m_pt, m_selection.m_extent.m_pt);
    m_selection = CPageSelection();
}

bool CPageCaret::SetSelection(const CElementPos& from, const CElementPos& to)
{
    CLayoutPosition a, e;
    if (!a.FromElementPos(m_view.GetLines(), from) || !e.FromElementPos(m_view.GetLines(), to)) return false;
    ClearSelection();
    m_selection.m_anchor = CPagePlace{a, PointOf(a)};
    m_selection.m_extent = CPagePlace{e, PointOf(e)};
    m_selection.m_bActive = true;
    InvalidateRange(m_selection.m_anchor.m_pt, m_selection.m_extent.m_pt);
    NotifyFormat();
    return true;
}

bool CPageCaret::IsObject(const CHtmlNode* element)
{
    // A click selects an image, a rule, a form control and the like whole; not text, not a table.
    return element && !(element->IsType(TString) || element->IsType(Table1) || element->IsType(ParaBrk) ||
                        element->IsType(LineBrk) || element->IsType(EOD));
}

void CPageCaret::ExtendTo(const CPagePlace& place)
{
    CPagePlace p = place;
    const CHtmlNode* element = p.m_pos.GetElement();
    if (p.m_pt.x == m_selection.m_anchor.m_pt.x && p.m_pt.y == m_selection.m_anchor.m_pt.y && IsObject(element) &&
        !InsideAnchor(element)) {
        // A drag that ends where it began selects the whole object.
        CLayoutBox* box = p.m_pos.m_pBox;
        p.m_pos.Set(box, box->GetEnd());
        p.m_pt.x = box->m_x + box->m_nWidth;
    }
    // Only the band between the old and the new extent looks different, unless the highlight
    // appears or goes as a whole (two ends at one place count as no selection).
    const bool shown = m_selection.IsNonEmpty();
    InvalidateRange(m_selection.m_extent.m_pt, p.m_pt);
    m_selection.m_extent = p;
    if (shown != m_selection.IsNonEmpty()) InvalidateRange(m_selection.m_anchor.m_pt, p.m_pt);
}

void CPageCaret::SaveSelectionPos()
{
    if (m_selection.m_anchor.IsSet()) m_selection.m_anchorPos = m_selection.m_anchor.m_pos.GetElementPos();
    if (m_selection.m_extent.IsSet()) m_selection.m_extentPos = m_selection.m_extent.m_pos.GetElementPos();
}

void CPageCaret::RelocateAfterLayout(const CElementPos& caret)
{
    NoteLinesSeen();
    const CLineList& lines = m_view.GetLines();
    CLayoutPosition pos;
    if (caret.IsSet() && pos.FromElementPos(lines, caret))
        SetCaret(pos);
    else if (lines.PlaceAtListStart(pos))
        SetCaret(pos);
    else
        m_place = CPagePlace();
    if (m_selection.m_bActive) {
        CLayoutPosition a, e;
        if (a.FromElementPos(lines, m_selection.m_anchorPos) && e.FromElementPos(lines, m_selection.m_extentPos)) {
            m_selection.m_anchor = CPagePlace{a, PointOf(a)};
            m_selection.m_extent = CPagePlace{e, PointOf(e)};
        } else
            m_selection = CPageSelection();
    }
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

bool CPageCaret::WordLeft(CLayoutPosition& pos)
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

bool CPageCaret::WordRight(CLayoutPosition& pos)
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

bool CPageCaret::PageEnds(bool end)
{
    // The caret leaves the cell (and every cell around it) for the page itself.
    CPageView* page = m_view.GetTopLevelView();
    if (!m_view.IsHostedCell() || !page) return false;
    DropCaret();
    page->DeactivateCell();
    page->ScrollTo(page->GetScrollPos().x, end ? page->GetScrollSize().cy : 0);
    CLayoutPosition pos;
    const CLineList& lines = page->GetLines();
    if (!(end ? lines.PlaceAtListEnd(pos) : lines.PlaceAtListStart(pos)) || !pos.m_pBox) return false;
    CPageCaret& caret = page->Caret();
    caret.ClearSelection();
    caret.SetCaret(pos);
    caret.ShowCaretScrolled();
    return true;
}

bool CPageCaret::MoveCaret(int key, bool ctrl)
{
    const CLineList& lines = m_view.GetLines();
    const CCellViews& cells = m_view.Cells();
    CLayoutPosition pos = m_place.m_pos;
    bool ok = false;
    switch (key) {
    case PageKey::Left: ok = ctrl ? WordLeft(pos) : pos.StepBackChar(); break;
    case PageKey::Right: ok = ctrl ? WordRight(pos) : pos.StepForwardChar(); break;
    case PageKey::Home:
    case PageKey::End:
        if (ctrl) {
            // The page's first or last place, its top or bottom scrolled into the view.
            const bool end = key == PageKey::End;
            m_view.ScrollTo(m_view.GetScrollPos().x, end ? m_view.GetScrollSize().cy : 0);
            ok = end ? lines.PlaceAtListEnd(pos) : lines.PlaceAtListStart(pos);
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
            line = key == PageKey::Up ? lines.PrevLine(line) : lines.NextLine(line);
            ok = line && LineCaretAtX(m_view.GetMeasureCanvas(), *line, m_place.m_pt.x, pos) && !cells.IsCellEnd(pos);
        }
        break;
    }
    default: return false;
    }
    if (ok && cells.IsCellEnd(pos)) {
        // The cell's text ends before its end marker: going on leaves the cell.
        if (key == PageKey::Right || key == PageKey::Down)
            ok = false;
        else
            cells.StepBeforeCellEnd(pos);
    }
    if (!ok || !pos.m_pBox) return false;
    SetCaret(pos);
    return true;
}

bool CPageCaret::PageMove(bool down)
{
    const CLineList& lines = m_view.GetLines();
    // The middle of the caret's line, so that paging down and back up returns to the same line.
    const CLayoutLine* caretLine = m_place.m_pos.GetLine();
    const POINT client = m_view.PageToClient(
        POINT{m_place.m_pt.x, caretLine ? caretLine->GetTop() + caretLine->m_nHeight / 2 : m_place.m_pt.y});
    const CLayoutPosition old = m_place.m_pos;
    const int page = std::max(1, static_cast<int>(m_view.GetClientSize().cy) - m_view.GetLineStep());
    m_view.ScrollBy(0, down ? page : -page);
    // The caret goes to the place that now shows at its old client point, or the nearest line
    // beyond it that has one.
    POINT pt = m_view.ClientToPage(client);
    CLayoutPosition pos;
    const CLayoutLine* line = lines.FindLineAtY(pt.y);
    if (!line) line = down ? lines.LastLine() : lines.FirstLine();
    while (line && !LineCaretAtX(m_view.GetMeasureCanvas(), *line, pt.x, pos))
        line = down ? lines.NextLine(line) : lines.PrevLine(line);
    // No move: the first place of the page (Page Up) or the last (Page Down).
    if (!pos.m_pBox || pos.IsSame(old)) {
        if (down)
            lines.PlaceAtListEnd(pos);
        else
            lines.PlaceAtListStart(pos);
    }
    if (pos.m_pBox) SetCaret(pos);
    return true;
}
