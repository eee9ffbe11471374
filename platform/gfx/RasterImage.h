#pragma once
// A true-colour picture in memory (24 bits per pixel, no alpha): what the canvas draws on, what
// image files are read into and written from, and what the screen shows as a bitmap.

#include <cstdint>

#include "platform/core/WinTypes.h"

typedef struct _cairo_surface cairo_surface_t;

class CRasterImage
{
public:
    CRasterImage() = default;
    // A width x height image filled with the colour; an image with no pixels when either is
    // not positive or too large to allocate.
    CRasterImage(int width, int height, COLORREF fill = RGB(255, 255, 255));
    ~CRasterImage();
    CRasterImage(const CRasterImage& other);
    CRasterImage& operator=(const CRasterImage& other);
    CRasterImage(CRasterImage&& other) noexcept;
    CRasterImage& operator=(CRasterImage&& other) noexcept;

    bool IsNull() const { return m_surface == nullptr; }
    int Width() const;
    int Height() const;

    COLORREF GetPixel(int x, int y) const; // 0 outside the image
    void SetPixel(int x, int y, COLORREF colour);

    // Rows of 32-bit pixels 0x00RRGGBB (native byte order), Stride() bytes apart. After
    // writing through Row(), call MarkDirty() so that later drawing sees the new pixels.
    const std::uint32_t* Row(int y) const;
    std::uint32_t* Row(int y);
    int Stride() const;
    void MarkDirty();

    // The cairo surface behind the image, for the canvas and the screen code.
    cairo_surface_t* Surface() const { return m_surface; }

    // Largest side accepted; larger pictures are refused rather than allocated.
    static constexpr int kMaxSide = 16384;

private:
    cairo_surface_t* m_surface = nullptr;
};
