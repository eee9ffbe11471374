#pragma once
// Small helpers for looking at drawn pixels.

#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/RasterImage.h"

// The smallest rectangle holding every pixel that differs from `background` (empty when none).
inline RECT InkBounds(const CRasterImage& image, COLORREF background)
{
    RECT r{image.Width(), image.Height(), 0, 0};
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.GetPixel(x, y) != background) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    if (r.right == 0) return RECT{};
    return r;
}

// Number of pixels that differ between two images of the same size (-1 when sizes differ).
inline long DifferentPixels(const CRasterImage& a, const CRasterImage& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    long n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            n += a.GetPixel(x, y) != b.GetPixel(x, y);
    return n;
}
