// The caret and the selection of the page view: places in the laid-out page and their points,
// the format at the caret and who follows it, scrolling the caret into sight and the highlighted
// bands of the selection.

#include <algorithm>

#include "elements/Composite.h"
#include "elements/Page.h"
#include "elements/TString.h"
#include "elements/table/TableCell.h"
#include "view/PageView.h"
#include "view/PageViewDetail.h"
#include "view/ScrollIntoView.h"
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

POINT CPageView::PointOf(const CLayoutPosition& pos) const
{
    const CLayoutBox* box = pos.m_pBox;
    if (!box) return POINT{0, 0};
    int x;
    if (RunOf(box))
        x = TextCaretX(m_measure, *box, pos.m_nOffset);
    else
        x = pos.m_nOffset >= box->GetEnd() && box->GetEnd() > box->GetStart() ? box->m_x + box->m_nWidth : box->m_x;
    return POINT{x, box->GetLine() ? box->GetLine()->GetTop() : box->GetTop()};
}

bool CPageView::PlaceAtPoint(POINT page, CPagePlace& place) const
{
    const auto& lines = m_lines.GetLines();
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
        if (LineCaretAtX(m_measure, *lines[index], page.x, pos) && pos.m_pBox) {
            m_cells.StepBeforeCellEnd(pos);
            place.m_pos = pos;
            place.m_pt = PointOf(pos);
            return true;
        }
    }
    return false;
}

void CPageView::SetCaret(const CLayoutPosition& pos)
{
    InvalidateCaret();
    m_caret.m_pos = pos;
    m_caret.m_pt = PointOf(pos);
    if (IsHostedCell()) {
        m_cells.SetSavedCaret(pos.GetElementPos());
        m_nLinesSeen = m_lines.GetGeneration();
    }
    m_bCaretOn = true;
    if (m_bFocus) m_timers.Arm(CViewTimers::Blink, CaretBlink);
    if (IsHostedCell())
        if (CPageView* top = GetTopLevelView()) {
            // The caret of a cell blinks on the top-level view's timer.
            top->m_bCaretOn = true;
            if (top->m_bFocus) top->m_timers.Arm(CViewTimers::Blink, CaretBlink);
        }
    InvalidateCaret();
    NotifyFormat();
}

namespace {
CPageView::FormatFollower& Follower()
{
    static CPageView::FormatFollower follower;
    return follower;
}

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

CPageView::FormatFollower CPageView::SetFormatFollower(FormatFollower follower)
{
    FormatFollower previous = std::move(Follower());
    Follower() = std::move(follower);
    return previous;
}

CCharFormat CPageView::GetTextFormat() const
{
    CCharFormat format;
    if (m_selection.IsNonEmpty())
        FormatAt(m_selection.GetStart().m_pos, false, format);
    else if (m_typingFormat)
        format = *m_typingFormat;
    else
        FormatAt(m_caret.m_pos, true, format);
    const auto* cellPage = m_page && m_page->IsTableCellPage() ? dynamic_cast<const CTableCellPage*>(m_page) : nullptr;
    const CTableCell* cell = cellPage ? cellPage->GetCell() : m_cells.GetCell();
    if (cell && cell->m_nHeader != 0) {
        format.m_nAttributes = CElement::AttrBold;
        format.m_nAlignment = 3;
    }
    return format;
}

void CPageView::NotifyFormat()
{
    if (!Follower() || !m_caret.IsSet() || !CanEdit()) return;
    // Only the view that has the caret speaks for the page.
    CPageView* top = GetTopLevelView();
    if (top && top->GetActiveView() != this) return;
    Follower()(GetTextFormat());
}

int CPageView::GetCaretTop() const
{
    // A named run's box holds the name marker above its text; the caret stands below it.
    const CLayoutBox* box = m_caret.m_pos.m_pBox;
    return RunOf(box) ? box->GetTop() + box->GetNameMarkerHeight() : m_caret.m_pt.y;
}

int CPageView::GetCaretHeight() const
{
    const CLayoutBox* box = m_caret.m_pos.m_pBox;
    if (!box) return 0;
    // The caret is as tall as the text it stands in; a box without text (a break, an image)
    // takes its line's height.
    // A named run's box also holds the name marker above its text.
    if (RunOf(box) && box->m_nHeight > 0) return box->m_nHeight - box->GetNameMarkerHeight();
    return m_caret.m_pos.GetLineHeight();
}

CElementPos CPageView::GetCaretElementPos() const
{
    if (const_cast<CPageView*>(this)->DropStalePlaces())
        return IsHostedCell() ? m_cells.GetSavedCaret() : CElementPos();
    return m_caret.IsSet() ? m_caret.m_pos.GetElementPos() : CElementPos();
}

bool CPageView::PlaceCaret(const CElementPos& pos)
{
    CLayoutPosition place;
    if (!place.FromElementPos(m_lines, pos)) return false;
    SetCaret(place);
    return true;
}

void CPageView::DropCaret()
{
    InvalidateCaret();
    m_caret.m_pos.Init();
}

bool CPageView::DropStalePlaces()
{
    // A cell's lines are rebuilt whenever its table is laid out: places kept from before point
    // at boxes that are gone.
    if (!IsHostedCell() || m_nLinesSeen == m_lines.GetGeneration()) return false;
    m_caret = CPagePlace();
    m_selection = CPageSelection();
    return true;
}

void CPageView::InvalidateCaret()
{
    DropStalePlaces();
    if (!m_caret.IsSet()) return;
    const int top = GetCaretTop();
    InvalidatePage(RECT{m_caret.m_pt.x - 1, top, m_caret.m_pt.x + 2, top + GetCaretHeight()});
}

void CPageView::ShowCaretScrolled()
{
    if (!m_caret.IsSet()) return;
    const CLayoutLine* line = m_caret.m_pos.GetLine();
    ScrollToShow(m_caret.m_pt.x, m_caret.m_pt.y, line ? line->GetTop() : m_caret.m_pt.y, line ? line->m_nHeight : 0);
}

void CPageView::ScrollToShow(int x, int y, int lineTop, int lineHeight)
{
    if (IsHostedCell()) {
        // The page that shows the table scrolls; the cell's page points move into it.
        const POINT origin = m_cells.GetCellOrigin();
        const int dx = origin.x, dy = origin.y + m_nTopInset;
        m_cells.GetHost()->ScrollToShow(x + dx, y + dy, lineTop + dy, lineHeight);
        return;
    }
    const CScrollRequest request =
        ScrollToShowCaret(x, y, lineTop, lineHeight, m_scroll.x, m_scroll.y, m_nTopInset, m_client);
    if (request.m_bVertical) {
        // A caret below the view brings its line up to the bottom edge rather than the top.
        int top = request.m_y;
        if (lineHeight > 0 && y > m_scroll.y) top = lineTop + lineHeight + m_nTopInset - m_client.cy;
        ScrollTo(m_scroll.x, top);
    }
    if (request.m_bHorizontal) ScrollTo(request.m_x, m_scroll.y);
}

std::vector<RECT> CPageView::RangeRects(POINT from, POINT to) const
{
    std::vector<RECT> rects;
    if (PointBefore(to, from)) std::swap(from, to);
    const CLayoutLine* first = m_lines.FindLineAtY(from.y);
    const CLayoutLine* last = m_lines.FindLineAtY(to.y);
    if (!first || !last) return rects;
    const int left = m_lines.GetMargins().m_nLeftEdge;
    const int clientRight = m_scroll.x + m_client.cx;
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
        for (const CLayoutLine* l = m_lines.NextLine(first); l && l != last; l = m_lines.NextLine(l))
            right = std::max(right, lineRight(l));
        rects.push_back(RECT{left, bottomOf(first), right, last->GetTop()});
    }
    if (to.x > left) rects.push_back(RECT{left, last->GetTop(), to.x, bottomOf(last)});
    return rects;
}

void CPageView::InvalidateRange(POINT a, POINT b)
{
    for (const RECT& r : RangeRects(a, b))
        InvalidatePage(r);
}

void CPageView::ClearSelection()
{
    if (m_selection.IsNonEmpty()) InvalidateRange(m_selection.m_anchor.m_pt, m_selection.m_extent.m_pt);
    m_selection = CPageSelection();
}

bool CPageView::SetSelection(const CElementPos& from, const CElementPos& to)
{
    CLayoutPosition a, e;
    if (!a.FromElementPos(m_lines, from) || !e.FromElementPos(m_lines, to)) return false;
    ClearSelection();
    m_selection.m_anchor = CPagePlace{a, PointOf(a)};
    m_selection.m_extent = CPagePlace{e, PointOf(e)};
    m_selection.m_bActive = true;
    InvalidateRange(m_selection.m_anchor.m_pt, m_selection.m_extent.m_pt);
    NotifyFormat();
    return true;
}

bool CPageView::IsObject(const CHtmlNode* element) const
{
    // A click selects an image, a rule, a form control and the like whole; not text, not a table.
    return element && !(element->IsType(TString) || element->IsType(Table1) || element->IsType(ParaBrk) ||
                        element->IsType(LineBrk) || element->IsType(EOD));
}

void CPageView::ExtendTo(const CPagePlace& place)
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
