#include "platform/imaging/ImageSurface.h"

#include "platform/core/MessageBox.h"
#include "platform/gfx/Canvas.h"
#include "platform/imaging/ImageFile.h"

namespace {

constexpr char kEllipsis = '\x85';

UINT AlignmentFlags(int hAlign, int vAlign)
{
    UINT flags = DT_SINGLELINE | DT_NOPREFIX;
    if (hAlign == 2)
        flags |= DT_CENTER;
    else if (hAlign == 3)
        flags |= DT_RIGHT;
    if (vAlign == 2)
        flags |= DT_VCENTER;
    else if (vAlign == 3)
        flags |= DT_BOTTOM;
    return flags;
}

} // namespace

CImageSurface::CImageSurface() : m_format(kImageFormatUnknown)
{
    m_defaultFont.lfHeight = 20;
    m_defaultFont.lfWeight = FW_NORMAL;
    m_defaultFont.lfCharSet = DEFAULT_CHARSET;
    m_defaultFont.lfPitchAndFamily = FF_SWISS;
    SetFaceName(m_defaultFont, "Arial");
}

BOOL CImageSurface::LoadImage(const CString& path)
{
    m_image = CRasterImage();
    m_transparency = ImageTransparency();
    m_format = kImageFormatUnknown;
    if (path.IsEmpty()) return FALSE;
    if (!LoadImageFile(path, m_image, m_transparency, &m_format)) {
        AfxMessageBox("Image loading failed");
        return FALSE;
    }
    return TRUE;
}

LOGFONT CImageSurface::PixelFont() const
{
    LOGFONT font = m_pFont ? *m_pFont : m_defaultFont;
    if (font.lfHeight > 0) font.lfHeight = CCanvas::HeightFromPoints(font.lfHeight);
    return font;
}

CString CImageSurface::FitText(const CCanvas& canvas, const CString& text, int width)
{
    CString fitted = text;
    bool first = true;
    while (!fitted.IsEmpty() && canvas.GetTextExtent(fitted).cx >= width) {
        if (fitted.GetLength() == 1 && fitted[0] == kEllipsis && !first) break;
        if (first)
            fitted += kEllipsis;
        else
            fitted = fitted.Left(fitted.GetLength() - 2) + kEllipsis;
        first = false;
    }
    return fitted;
}

void CImageSurface::DrawAlignedText(const CString& text, const RECT& rect, int hAlign, int vAlign, COLORREF colour,
                                    int shadowSize, COLORREF shadowColour, bool shorten)
{
    if (m_image.IsNull()) return;
    KeepKeyApartFrom(m_image, m_transparency, colour);
    if (shadowSize > 0) KeepKeyApartFrom(m_image, m_transparency, shadowColour);
    RECT area = IsRectNull(rect) ? RECT{0, 0, m_image.Width(), m_image.Height()} : rect;
    CCanvas canvas(m_image);
    canvas.SelectFont(PixelFont());
    canvas.SetBkMode(TRANSPARENT);
    CString line = shorten ? FitText(canvas, text, RectWidth(area)) : text;
    UINT flags = AlignmentFlags(hAlign, vAlign);
    if (shadowSize > 0) {
        int offset = 3 * shadowSize;
        canvas.SetTextColor(shadowColour);
        canvas.DrawText(line, OffsetRect(area, offset, offset), flags);
    }
    canvas.SetTextColor(colour);
    canvas.DrawText(line, area, flags);
}

BOOL CImageSurface::DrawFittedText(const CString& path, const CString& text, const RECT& rect, int hAlign, int vAlign,
                                   COLORREF colour, int shadowSize, COLORREF shadowColour)
{
    if (path.IsEmpty()) return FALSE;
    if (!LoadImage(path)) return FALSE;
    DrawAlignedText(text, rect, hAlign, vAlign, colour, shadowSize, shadowColour, true);
    return TRUE;
}

BOOL CImageSurface::Save(const CString& path) const
{
    if (path.IsEmpty() || m_image.IsNull()) return FALSE;
    return SaveImageFile(path, m_image, m_transparency, m_format) == 1 ? TRUE : FALSE;
}

void CImageSurface::GetImageFileSize(const CString& path, SIZE& size)
{
    ImageFileInfo info;
    if (GetImageFileInfo(path, info))
        size = {info.width, info.height};
    else
        size = {0, 0};
}
