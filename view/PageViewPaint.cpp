// The page view's backing store: the rectangles waiting to be painted, painting them (the page,
// the selection's highlight and the caret, the active cells' too) and scrolling, which moves the
// pixels that stay in sight and paints only the band uncovered.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "elements/Page.h"
#include "view/ElementLayout.h"
#include "view/PageView.h"
#include "view/PageViewDetail.h"

using namespace ElementType;
using namespace PageViewDetail;

namespace {

RECT Intersect(const RECT& a, const RECT& b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

} // namespace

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
    ScrollStore(-dy, 0, m_client.cy);
}

void CPageView::ScrollStore(int dy, int top, int bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, static_cast<int>(m_client.cy));
    if (bottom <= top || !dy) return;
    m_nLastScrollDy = dy;
    if (std::abs(dy) >= bottom - top || m_store.IsNull()) {
        Invalidate(RECT{0, top, m_client.cx, bottom});
        return;
    }
    // What was still to be painted inside the area moves with its pixels; a rectangle that lies
    // only partly inside keeps its place as well, for the part of it that stayed.
    std::vector<RECT> pending;
    pending.swap(m_pending);
    std::vector<RECT> moved;
    for (const RECT& r : pending) {
        const RECT area{r.left, top, r.right, bottom};
        RECT m = Intersect(r, area);
        if (!(r.top >= top && r.bottom <= bottom)) m_pending.push_back(r);
        if (IsEmptyRect(m)) continue;
        m.top += dy;
        m.bottom += dy;
        moved.push_back(Intersect(m, area));
    }
    for (const RECT& r : moved)
        Invalidate(r);
    const std::size_t bytes = std::size_t(std::min(m_store.Width(), static_cast<int>(m_client.cx))) * 4;
    if (dy < 0) {
        for (int y = top; y < bottom + dy; ++y)
            std::memmove(m_store.Row(y), m_store.Row(y - dy), bytes);
        Invalidate(RECT{0, bottom + dy, m_client.cx, bottom});
    } else {
        for (int y = bottom - 1; y >= top + dy; --y)
            std::memmove(m_store.Row(y), m_store.Row(y - dy), bytes);
        Invalidate(RECT{0, top, m_client.cx, top + dy});
    }
    m_store.MarkDirty();
}

void CPageView::Invalidate(const RECT& clientRect)
{
    if (IsHostedCell()) {
        // A cell paints through its host, inside the cell's content area.
        const RECT r = Intersect(clientRect, RECT{0, 0, m_client.cx, m_client.cy});
        if (IsEmptyRect(r)) return;
        m_pHost->InvalidatePage(
            RECT{r.left + m_cellOrigin.x, r.top + m_cellOrigin.y, r.right + m_cellOrigin.x, r.bottom + m_cellOrigin.y});
        return;
    }
    const RECT r = Intersect(clientRect, RECT{0, 0, m_client.cx, m_client.cy});
    if (IsEmptyRect(r)) return;
    for (RECT& p : m_pending) {
        if (r.left >= p.left && r.right <= p.right && r.top >= p.top && r.bottom <= p.bottom) return;
        // Bands of the same width merge when they touch.
        if (r.left == p.left && r.right == p.right && r.top <= p.bottom && r.bottom >= p.top) {
            p.top = std::min(p.top, r.top);
            p.bottom = std::max(p.bottom, r.bottom);
            return;
        }
    }
    m_pending.push_back(r);
}

void CPageView::InvalidateAll()
{
    m_pending.clear();
    Invalidate(RECT{0, 0, m_client.cx, m_client.cy});
}

void CPageView::InvalidatePage(const RECT& pageRect)
{
    Invalidate(PageToClient(pageRect));
}

std::vector<RECT> CPageView::Update()
{
    std::vector<RECT> painted;
    painted.swap(m_pending);
    for (const RECT& r : painted)
        PaintRect(r);
    m_nLastScrollDy = 0;
    return painted;
}

void CPageView::PaintRect(const RECT& clientRect)
{
    if (m_store.IsNull() || IsEmptyRect(clientRect)) return;
    {
        const ImageSiteScope images(*this);
        CCanvas canvas(m_store);
        canvas.SetClipRect(&clientRect);
        const int dx = -m_scroll.x, dy = m_nTopInset - m_scroll.y;
        canvas.SetViewportOrg(dx, dy);
        const RECT page{clientRect.left - dx, clientRect.top - dy, clientRect.right - dx, clientRect.bottom - dy};
        PaintPageBackground(*m_page, canvas, page);
        PaintLines(m_lines, canvas, page);
    }
    // The highlight inverts the pixels of the selected band; the caret is a two-pixel bar.
    auto invert = [this](const RECT& r) {
        const RECT c = Intersect(r, RECT{0, 0, m_store.Width(), m_store.Height()});
        for (int y = c.top; y < c.bottom; ++y) {
            std::uint32_t* row = m_store.Row(y);
            for (int x = c.left; x < c.right; ++x)
                row[x] = (row[x] & 0xFF000000u) | (~row[x] & 0x00FFFFFFu);
        }
    };
    if (m_selection.IsNonEmpty())
        for (const RECT& r : RangeRects(m_selection.m_anchor.m_pt, m_selection.m_extent.m_pt))
            invert(Intersect(PageToClient(r), clientRect));
    if (IsCaretShown() && !GetActiveCellView()) {
        const int top = GetCaretTop();
        const POINT c = PageToClient(POINT{m_caret.m_pt.x, top});
        invert(Intersect(RECT{c.x, c.y, c.x + 2, c.y + GetCaretHeight()}, clientRect));
    }
    // The active cells' selections and the caret of the innermost one, each inside its cell.
    RECT clip = clientRect;
    for (const CPageView* v = GetActiveCellView(); v; v = v->GetActiveCellView()) {
        const POINT o = v->PageToTopClient(POINT{0, -v->m_nTopInset});
        clip = Intersect(clip, RECT{o.x, o.y, o.x + v->m_client.cx, o.y + v->m_client.cy});
        auto toClient = [v](const RECT& r) {
            const POINT a = v->PageToTopClient(POINT{r.left, r.top});
            return RECT{a.x, a.y, a.x + (r.right - r.left), a.y + (r.bottom - r.top)};
        };
        if (v->m_selection.IsNonEmpty())
            for (const RECT& r : v->RangeRects(v->m_selection.m_anchor.m_pt, v->m_selection.m_extent.m_pt))
                invert(Intersect(toClient(r), clip));
        if (!v->GetActiveCellView() && m_bFocus && m_bCaretOn && v->m_caret.IsSet() && IsShownForEditing()) {
            const int top = v->GetCaretTop();
            invert(Intersect(toClient(RECT{v->m_caret.m_pt.x, top, v->m_caret.m_pt.x + 2, top + v->GetCaretHeight()}),
                             clip));
        }
    }
    m_store.MarkDirty();
}
