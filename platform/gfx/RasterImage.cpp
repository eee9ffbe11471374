/*
 * Keeps a picture in a cairo RGB24 image surface that belongs to one object: copying duplicates
 * the pixels, moving hands the pointer over, and a null surface stands for an image with no
 * pixels. Pixels are read and written straight in the surface's memory, so cairo is flushed before
 * the access and told afterwards what changed. Row() does the flush itself but leaves the report
 * to the code that writes through it.
 */
#include "platform/gfx/RasterImage.h"

#include <cairo.h>

#include <cstring>
#include <utility>

namespace {

std::uint32_t PackColour(COLORREF c)
{
    // COLORREF has red in the lowest byte, the surface has blue there: RGB(255, 128, 0) is
    // 0x000080FF and packs to 0x00FF8000.
    return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

cairo_surface_t* NewSurface(int width, int height)
{
    if (width <= 0 || height <= 0 || width > CRasterImage::kMaxSide || height > CRasterImage::kMaxSide) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // On failure cairo returns an error surface, not null, so the status decides.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

} // namespace

CRasterImage::CRasterImage(int width, int height, COLORREF fill) : m_surface(NewSurface(width, height))
{
    if (!m_surface) return;
    cairo_surface_flush(m_surface);
    std::uint32_t v = PackColour(fill);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = Row(y);
        for (int x = 0; x < width; ++x)
            row[x] = v;
    }
    cairo_surface_mark_dirty(m_surface);
}

CRasterImage::~CRasterImage()
{
    if (m_surface) cairo_surface_destroy(m_surface);
}

CRasterImage::CRasterImage(const CRasterImage& other)
{
    if (other.m_surface) {
        m_surface = NewSurface(other.Width(), other.Height());
        if (m_surface) {
            cairo_surface_flush(other.m_surface);
            cairo_surface_flush(m_surface);
            for (int y = 0; y < Height(); ++y)
                std::memcpy(Row(y), other.Row(y), std::size_t(Width()) * 4);
            cairo_surface_mark_dirty(m_surface);
        }
    }
}

CRasterImage& CRasterImage::operator=(const CRasterImage& other)
{
    if (this != &other) {
        // The copy is finished before the old surface is released; if its surface cannot be made,
        // this image ends up with no pixels.
        CRasterImage copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CRasterImage::CRasterImage(CRasterImage&& other) noexcept : m_surface(std::exchange(other.m_surface, nullptr)) {}

CRasterImage& CRasterImage::operator=(CRasterImage&& other) noexcept
{
    if (this != &other) {
        if (m_surface) cairo_surface_destroy(m_surface);
        // The source is left null, so its destructor releases nothing.
        m_surface = std::exchange(other.m_surface, nullptr);
    }
    return *this;
}

int CRasterImage::Width() const
{
    return m_surface ? cairo_image_surface_get_width(m_surface) : 0;
}
int CRasterImage::Height() const
{
    return m_surface ? cairo_image_surface_get_height(m_surface) : 0;
}
int CRasterImage::Stride() const
{
    return m_surface ? cairo_image_surface_get_stride(m_surface) : 0;
}

const std::uint32_t* CRasterImage::Row(int y) const
{
    // Neither y nor a null surface is checked here: callers keep y within 0 to Height() - 1.
    cairo_surface_flush(m_surface);
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(m_surface) + std::size_t(y) * Stride());
}

std::uint32_t* CRasterImage::Row(int y)
{
    cairo_surface_flush(m_surface);
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(m_surface) + std::size_t(y) * Stride());
}

COLORREF CRasterImage::GetPixel(int x, int y) const
{
    if (!m_surface || x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
    std::uint32_t v = Row(y)[x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

void CRasterImage::SetPixel(int x, int y, COLORREF colour)
{
    if (!m_surface || x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    cairo_surface_flush(m_surface);
    Row(y)[x] = PackColour(colour);
    cairo_surface_mark_dirty_rectangle(m_surface, x, y, 1, 1);
}

void CRasterImage::MarkDirty()
{
    if (m_surface) cairo_surface_mark_dirty(m_surface);
}
