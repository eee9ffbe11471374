// Presenting the page view: the scroll range and position, what waits to be painted (a cell's
// view hands it to its host) and painting it into the backing store: the page, the selection's
// highlight and the caret, the active cells' too.

#include <algorithm>
#include <cstdint>

#include "elements/Page.h"
#include "view/ElementLayout.h"
#include "view/PageView.h"
#include "view/PageViewDetail.h"
#include "view/ScrollIntoView.h"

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

RECT CPageView::PageToClient(const RECT& r) const
{
    const int dx = -m_scroll.x, dy = m_nTopInset - m_scroll.y;
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

void CPageView::ScrollTo(int x, int y)
{
    if (IsHostedCell()) return; // a cell scrolls with the page that shows its table
    const SIZE total = GetScrollSize();
    x = std::clamp(x, 0, std::max(0, static_cast<int>(total.cx) - m_client.cx));
    y = std::clamp(y, 0, std::max(0, static_cast<int>(total.cy) - m_client.cy));
    const int dx = x - m_scroll.x, dy = y - m_scroll.y;
    if (!dx && !dy) return;
    m_scroll = {x, y};
    if (dx) {
        InvalidateAll();
        return;
    }
    // The pixels that stay in sight move; only the band uncovered is painted.
    m_store.Scroll(-dy, 0, m_client.cy);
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

void CPageView::Invalidate(const RECT& clientRect)
{
    if (IsHostedCell()) {
        // A cell paints through its host, inside the cell's content area.
        const RECT r = IntersectRects(clientRect, RECT{0, 0, m_client.cx, m_client.cy});
        if (IsRectEmpty(r)) return;
        const POINT o = m_cells.GetCellOrigin();
        m_cells.GetHost()->InvalidatePage(RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y});
        return;
    }
    m_store.Invalidate(clientRect);
}

void CPageView::InvalidateAll()
{
    if (IsHostedCell())
        Invalidate(RECT{0, 0, m_client.cx, m_client.cy});
    else
        m_store.InvalidateAll();
}

void CPageView::InvalidatePage(const RECT& pageRect)
{
    Invalidate(PageToClient(pageRect));
}

std::vector<RECT> CPageView::Update()
{
    std::vector<RECT> painted = m_store.TakePending();
    for (const RECT& r : painted)
        PaintRect(r);
    m_store.ForgetLastScroll();
    return painted;
}

void CPageView::PaintRect(const RECT& clientRect)
{
    CRasterImage& store = m_store.GetImage();
    if (store.IsNull() || IsRectEmpty(clientRect)) return;
    {
        const ImageSiteScope images(*this);
        CCanvas canvas(store);
        canvas.SetClipRect(&clientRect);
        const int dx = -m_scroll.x, dy = m_nTopInset - m_scroll.y;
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
        const POINT o = v->PageToTopClient(POINT{0, -v->m_nTopInset});
        clip = IntersectRects(clip, RECT{o.x, o.y, o.x + v->m_client.cx, o.y + v->m_client.cy});
        auto toClient = [v](const RECT& r) {
            const POINT a = v->PageToTopClient(POINT{r.left, r.top});
            return RECT{a.x, a.y, a.x + (r.right - r.left), a.y + (r.bottom - r.top)};
        };
        if (v->m_caret.Selection().IsNonEmpty())
            for (const RECT& r :
                 v->RangeRects(v->m_caret.Selection().m_anchor.m_pt, v->m_caret.Selection().m_extent.m_pt))
                invert(IntersectRects(toClient(r), clip));
        if (!v->GetActiveCellView() && m_bFocus && m_caret.IsBlinkOn() && v->m_caret.Place().IsSet() &&
            IsShownForEditing()) {
            const int top = v->GetCaretTop();
            invert(IntersectRects(toClient(RECT{v->m_caret.Place().m_pt.x, top, v->m_caret.Place().m_pt.x + 2,
                                                top + v->GetCaretHeight()}),
                                  clip));
        }
    }
    store.MarkDirty();
}
