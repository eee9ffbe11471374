#pragma once
// Pictures compared pixel by pixel.

#include "platform/core/CString.h"
#include "platform/imaging/ImageFile.h"

// How many pixels of the two pictures differ; -1 when their sizes differ.
inline int DifferingPixels(const CRasterImage& a, const CRasterImage& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) ++n;
    return n;
}

// The same of two picture files; -1 also when one cannot be read.
inline int DifferingPixels(const CString& a, const CString& b)
{
    CRasterImage ia, ib;
    if (!LoadImageFile(a, ia) || !LoadImageFile(b, ib)) return -1;
    return DifferingPixels(ia, ib);
}
