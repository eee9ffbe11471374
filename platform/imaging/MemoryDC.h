#pragma once
// A drawing surface over a picture held in memory (the "bitmap" the caller owns): text is drawn
// onto it in exclusive-or mix, so that drawing the same text twice in the same place takes it
// off again, and the picture is written out as a .bmp file.

#include "platform/core/CString.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/RasterImage.h"

constexpr int R2_XORPEN = 7;

class CMemoryDC
{
public:
    // `bitmap` stays the caller's and must outlive this object; `bitsPerPixel` is the depth it is
    // written at (that of the screen's pictures unless told otherwise).
    explicit CMemoryDC(CRasterImage& bitmap, int bitsPerPixel = 24);

    CRasterImage& GetBitmap() const { return m_bitmap; }
    int GetBitsPerPixel() const { return m_bitsPerPixel; }
    int GetMixMode() const { return m_mixMode; }

    // Draws the text in the rectangle with the format flags (DT_* alignment; one line) in the
    // font and colour, with a transparent background: every pixel the text covers (at least half)
    // becomes its present colour exclusive-or the text colour.
    void DrawText(const CString& text, const RECT& rect, UINT format, const LOGFONT& font, COLORREF colour);

    // Writes the picture as a .bmp file at this surface's depth; false when it cannot be written.
    bool SaveBitmap(const CString& path) const;

private:
    CRasterImage& m_bitmap;
    int m_bitsPerPixel;
    int m_mixMode = R2_XORPEN;
};
