/*
 * Draws text onto a caller's picture by inverting pixels and writes that picture out. The text is
 * first rendered on a scratch image of the same size, which then serves as a mask for changing the
 * real picture.
 */
#include "platform/imaging/MemoryDC.h"

#include "platform/gfx/Canvas.h"
#include "platform/imaging/BitmapFile.h"

CMemoryDC::CMemoryDC(CRasterImage& bitmap, int bitsPerPixel) : m_bitmap(bitmap), m_bitsPerPixel(bitsPerPixel) {}

void CMemoryDC::DrawText(const CString& text, const RECT& rect, UINT format, const LOGFONT& font, COLORREF colour)
{
    if (m_bitmap.IsNull()) return;
    // Where the text goes is found by drawing it white on black; the pixels it covers are then
    // mixed with the colour.
    CRasterImage coverage(m_bitmap.Width(), m_bitmap.Height(), RGB(0, 0, 0));
    {
        // The inner block ends the canvas's life before the rows of the scratch image are read.
        CCanvas canvas(coverage);
        canvas.SelectFont(font);
        canvas.SetBkMode(TRANSPARENT);
        canvas.SetTextColor(RGB(255, 255, 255));
        canvas.DrawText(text, rect, format);
    }
    // Rows hold red in the high byte, while a COLORREF holds it in the low one. Red becomes
    // 0xFF0000, so a white pixel turns into 0x00FFFF, and a second pass gives 0xFFFFFF again.
    const std::uint32_t mix = static_cast<std::uint32_t>(GetRValue(colour)) << 16 |
                              static_cast<std::uint32_t>(GetGValue(colour)) << 8 | GetBValue(colour);
    for (int y = 0; y < m_bitmap.Height(); ++y) {
        const std::uint32_t* covered = coverage.Row(y);
        std::uint32_t* row = m_bitmap.Row(y);
        for (int x = 0; x < m_bitmap.Width(); ++x)
            if ((covered[x] & 0xFF) >= 0x80) row[x] = (row[x] ^ mix) & 0xFFFFFF;
    }
    m_bitmap.MarkDirty();
}

bool CMemoryDC::SaveBitmap(const CString& path) const
{
    return WriteBitmapFile(path, CreateBitmapInfo(m_bitmap, m_bitsPerPixel), m_bitmap);
}
