#pragma once
// The pixels of a view's client area and the rectangles of it waiting to be painted again. The
// owner paints: it takes the waiting rectangles, paints them into the image and hands them on.
// Scrolling moves the pixels that stay in sight, so only the band uncovered waits.

#include <vector>

#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/RasterImage.h"

// The common part of two rectangles (empty, right of or below its left and top, when none).
RECT IntersectRects(const RECT& a, const RECT& b);

class CBackingStore
{
public:
    // A new client size: a new image (at least a pixel each way) and nothing waiting.
    void Resize(SIZE client);
    // A client rectangle waits to be painted (clipped to the client area). One inside a waiting
    // rectangle adds nothing; bands of the same width that touch merge.
    void Invalidate(const RECT& rect);
    // The whole client area waits, and nothing else.
    void InvalidateAll();
    // Moves the rows from `top` to `bottom` by `dy` (down when positive): what waited there
    // moves with its pixels, and the band uncovered waits.
    void Scroll(int dy, int top, int bottom);
    // Hands out what waits, which then waits no more.
    std::vector<RECT> TakePending();
    // The owner has shown the image: the last scroll is forgotten.
    void ForgetLastScroll() { m_nLastScrollDy = 0; }
    const std::vector<RECT>& GetPending() const { return m_pending; }
    CRasterImage& GetImage() { return m_image; }
    const CRasterImage& GetImage() const { return m_image; }
    // The vertical move of the last scroll since the image was last shown.
    int GetLastScrollDy() const { return m_nLastScrollDy; }

private:
    SIZE m_client{0, 0};
    CRasterImage m_image;
    std::vector<RECT> m_pending;
    int m_nLastScrollDy = 0;
};
