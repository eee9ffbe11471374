/*
 * Keeps an image of the client area together with a list of rectangles whose pixels are out of
 * date. Invalidate clips and collects them, Scroll shifts both pixels and list, and TakePending
 * empties the list for the painter. The rectangles may overlap.
 */
#include "view/BackingStore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

RECT IntersectRects(const RECT& a, const RECT& b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

void CBackingStore::Resize(SIZE client)
{
    m_client = client;
    // m_client keeps the real size, so with a zero width or height the image has pixels but
    // nothing can wait.
    m_image = CRasterImage(std::max(static_cast<int>(client.cx), 1), std::max(static_cast<int>(client.cy), 1));
    m_pending.clear();
}

void CBackingStore::Invalidate(const RECT& rect)
{
    const RECT r = IntersectRects(rect, RECT{0, 0, m_client.cx, m_client.cy});
    if (IsRectEmpty(r)) return;
    for (RECT& p : m_pending) {
        // The first match ends the search, so a band grown here is not merged with later entries.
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

void CBackingStore::InvalidateAll()
{
    m_pending.clear();
    Invalidate(RECT{0, 0, m_client.cx, m_client.cy});
}

void CBackingStore::Scroll(int dy, int top, int bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, static_cast<int>(m_client.cy));
    if (bottom <= top || !dy) return;
    m_nLastScrollDy = dy;
    if (std::abs(dy) >= bottom - top || m_image.IsNull()) {
        Invalidate(RECT{0, top, m_client.cx, bottom});
        return;
    }
    // What was still to be painted inside the area moves with its pixels; a rectangle that lies
    // only partly inside keeps its place as well, for the part of it that stayed.
    std::vector<RECT> pending;
    // The list is emptied first so that the moved rectangles are merged only with those that kept
    // their place.
    pending.swap(m_pending);
    std::vector<RECT> moved;
    for (const RECT& r : pending) {
        const RECT area{r.left, top, r.right, bottom};
        RECT m = IntersectRects(r, area);
        if (!(r.top >= top && r.bottom <= bottom)) m_pending.push_back(r);
        if (IsRectEmpty(m)) continue;
        // With rows 0 to 100 and dy -30, a rectangle at 20 to 50 moves to -10 to 20 and is clipped
        // to 0 to 20.
        m.top += dy;
        m.bottom += dy;
        moved.push_back(IntersectRects(m, area));
    }
    for (const RECT& r : moved)
        Invalidate(r);
    const std::size_t bytes = std::size_t(std::min(m_image.Width(), static_cast<int>(m_client.cx))) * 4;
    if (dy < 0) {
        // Rows are copied top down so each source is read before it is overwritten: for 0 to 100
        // and dy -30, rows 0 to 69 take 30 to 99, and 70 to 100 waits.
        for (int y = top; y < bottom + dy; ++y)
            std::memmove(m_image.Row(y), m_image.Row(y - dy), bytes);
        Invalidate(RECT{0, bottom + dy, m_client.cx, bottom});
    } else {
        // Moving down needs the reverse order, for the same reason.
        for (int y = bottom - 1; y >= top + dy; --y)
            std::memmove(m_image.Row(y), m_image.Row(y - dy), bytes);
        Invalidate(RECT{0, top, m_client.cx, top + dy});
    }
    m_image.MarkDirty();
}

std::vector<RECT> CBackingStore::TakePending()
{
    std::vector<RECT> taken;
    taken.swap(m_pending);
    return taken;
}
