// Presenting the page view: the scroll range and position, what waits to be painted (a cell's
// view hands it to its host) and painting it into the backing store: the page, the selection's
// highlight and the caret, the active cells' too.

#include <algorithm>
#include <cstdint>

#include "elements/HTMLDoc.h"
#include "view/ElementLayout.h"
#include "view/PageView.h"
#include "view/PageViewDetail.h"

using namespace ElementType;
using namespace PageViewDetail;

SIZE CPageView::GetScrollSize() const
{
    const int width =
        m_lines.m_nContentWidth ? m_lines.GetMargins().m_nLeftEdge + m_lines.m_nContentWidth + RightGap : 0;
    int height = m_lines.m_nContentHeight;
    if (height && !m_bNoEdit) height += GetLineStep();
    return SIZE{width, height};
}

int CPageView::GetLineStep() const
{
    const CLayoutLine* first = m_lines.FirstLine();
    return first ? std::max(1, first->m_nHeight) : 16;
}

void CPageView::ScrollTo(int x, int y)
{
    if (IsHostedCell()) return; // a cell scrolls with the page that shows its table
    m_presenter.ScrollTo(x, y, GetScrollSize());
}

void CPageView::ScrollToShow(int x, int y, int lineTop, int lineHeight)
{
    if (IsHostedCell()) {
        // The page that shows the table scrolls; the cell's page points move into it.
        const POINT origin = m_cells.GetCellOrigin();
        const int dx = origin.x, dy = origin.y + GetTopInset();
        m_cells.GetHost()->ScrollToShow(x + dx, y + dy, lineTop + dy, lineHeight);
        return;
    }
    m_presenter.ScrollToShow(x, y, lineTop, lineHeight, GetScrollSize());
}

void CPageView::Invalidate(const RECT& clientRect)
{
    if (IsHostedCell()) {
        // A cell paints through its host, inside the cell's content area.
        const SIZE client = GetClientSize();
        const RECT r = IntersectRects(clientRect, RECT{0, 0, client.cx, client.cy});
        if (IsRectEmpty(r)) return;
        const POINT o = m_cells.GetCellOrigin();
        m_cells.GetHost()->InvalidatePage(RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y});
        return;
    }
    m_presenter.Invalidate(clientRect);
}

void CPageView::InvalidateAll()
{
    if (IsHostedCell())
        Invalidate(RECT{0, 0, GetClientSize().cx, GetClientSize().cy});
    else
        m_presenter.InvalidateAll();
}

void CPageView::InvalidatePage(const RECT& pageRect)
{
    Invalidate(PageToClient(pageRect));
}

std::vector<RECT> CPageView::Update()
{
    std::vector<RECT> painted = m_presenter.TakePending();
    for (const RECT& r : painted)
        PaintRect(r);
    m_presenter.Shown();
    return painted;
}

void CPageView::PaintRect(const RECT& clientRect)
{
    CRasterImage& store = m_presenter.GetImage();
    if (store.IsNull() || IsRectEmpty(clientRect)) return;
    {
        CCanvas canvas(store);
        canvas.SetClipRect(&clientRect);
        const POINT origin = PageToClient(POINT{0, 0});
        const int dx = origin.x, dy = origin.y;
        canvas.SetViewportOrg(dx, dy);
        const RECT page{clientRect.left - dx, clientRect.top - dy, clientRect.right - dx, clientRect.bottom - dy};
        PaintPageBackground(*m_page, canvas, page);
        PaintLines(m_lines, canvas, page);
    }
    // The highlight inverts the pixels of the selected band; the caret is a two-pixel bar.
    auto invert = [&store](const RECT& r) {
        const RECT c = IntersectRects(r, RECT{0, 0, store.Width(), store.Height()});
        for (int y = c.top; y < c.bottom; ++y) {
            std::uint32_t* row = store.Row(y);
            for (int x = c.left; x < c.right; ++x)
                row[x] = (row[x] & 0xFF000000u) | (~row[x] & 0x00FFFFFFu);
        }
    };
    if (m_caret.Selection().IsNonEmpty())
        for (const RECT& r : RangeRects(m_caret.Selection().m_anchor.m_pt, m_caret.Selection().m_extent.m_pt))
            invert(IntersectRects(PageToClient(r), clientRect));
    if (IsCaretShown() && !GetActiveCellView()) {
        const int top = GetCaretTop();
        const POINT c = PageToClient(POINT{m_caret.Place().m_pt.x, top});
        invert(IntersectRects(RECT{c.x, c.y, c.x + 2, c.y + GetCaretHeight()}, clientRect));
    }
    // The active cells' selections and the caret of the innermost one, each inside its cell.
    RECT clip = clientRect;
    for (const CPageView* v = GetActiveCellView(); v; v = v->GetActiveCellView()) {
        const POINT o = v->PageToTopClient(POINT{0, -v->GetTopInset()});
        const SIZE area = v->GetClientSize();
        clip = IntersectRects(clip, RECT{o.x, o.y, o.x + area.cx, o.y + area.cy});
        auto toClient = [v](const RECT& r) {
            const POINT a = v->PageToTopClient(POINT{r.left, r.top});
            return RECT{a.x, a.y, a.x + (r.right - r.left), a.y + (r.bottom - r.top)};
        };
        const CPageSelection& selection = v->GetSelection();
        if (selection.IsNonEmpty())
            for (const RECT& r : v->RangeRects(selection.m_anchor.m_pt, selection.m_extent.m_pt))
                invert(IntersectRects(toClient(r), clip));
        if (!v->GetActiveCellView() && HasFocus() && m_caret.IsBlinkOn() && v->GetCaret().IsSet() &&
            IsShownForEditing()) {
            const int top = v->GetCaretTop();
            const int x = v->GetCaret().m_pt.x;
            invert(IntersectRects(toClient(RECT{x, top, x + 2, top + v->GetCaretHeight()}), clip));
        }
    }
    store.MarkDirty();
}
