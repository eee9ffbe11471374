/*
 * Puts a line of text on a picture and writes the result to a file. Loading fills the pixels, the
 * see-through data and the format as one set. Drawing then changes pixels and see-through data in
 * step, and saving reads all three. Text goes through one pass function, which draws straight on
 * the image or, for a picture with an alpha channel, through a coverage mask. Drawing needs a
 * loaded picture; saving does not when a caller's bitmap is set.
 */
#include "platform/imaging/ImageSurface.h"

#include "platform/gfx/Canvas.h"
#include "platform/imaging/BitmapFile.h"
#include "platform/imaging/ImageFile.h"

namespace {

// One byte long, which the length arithmetic in FitText relies on.
constexpr char kEllipsis = '\x85';

UINT AlignmentFlags(int hAlign, int vAlign)
{
    // DT_NOPREFIX draws an ampersand as itself instead of underlining the next letter. The
    // vertical flags below take effect only together with DT_SINGLELINE.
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
    // Cleared before anything can fail, so a failed load never leaves the previous picture to be
    // drawn on or saved.
    m_image = CRasterImage();
    m_transparency = ImageTransparency();
    m_format = kImageFormatUnknown;
    m_strError.Empty();
    if (path.IsEmpty()) return FALSE;
    if (!LoadImageFile(path, m_image, m_transparency, &m_format)) {
        m_strError = "Image loading failed";
        return FALSE;
    }
    return TRUE;
}

LOGFONT CImageSurface::PixelFont() const
{
    // Works on a copy, so repeated calls give the same font and never scale a height twice.
    LOGFONT font = m_pFont ? *m_pFont : m_defaultFont;
    if (font.lfHeight > 0) font.lfHeight = CCanvas::HeightFromPoints(font.lfHeight);
    return font;
}

CString CImageSurface::FitText(const CCanvas& canvas, const CString& text, int width)
{
    CString fitted = text;
    bool first = true;
    // A text exactly as wide as the limit counts as too wide. Each later round drops the ellipsis
    // and one byte before it: "abcd" becomes "abcd…", then "abc…", then "ab…".
    while (!fitted.IsEmpty() && canvas.GetTextExtent(fitted).cx >= width) {
        // Nothing is left to cut here; without this stop a width smaller than the ellipsis would
        // loop forever. A text that starts as a lone ellipsis still gets its first round.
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
    // Must come before any text is drawn: moving the key recolours the pixels that hold it, and
    // would take text in that colour along.
    KeepKeyApartFrom(m_image, m_transparency, colour);
    if (shadowSize > 0) KeepKeyApartFrom(m_image, m_transparency, shadowColour);
    RECT area = IsRectNull(rect) ? RECT{0, 0, m_image.Width(), m_image.Height()} : rect;
    CCanvas canvas(m_image);
    canvas.SelectFont(PixelFont());
    canvas.SetBkMode(TRANSPARENT);
    // Fitted to the text's own rectangle; the shadow's shift is not allowed for. With a shadow
    // size of 2 the shadow lies 6 pixels right and down.
    CString line = shorten ? FitText(canvas, text, RectWidth(area)) : text;
    UINT flags = AlignmentFlags(hAlign, vAlign);
    if (shadowSize > 0) {
        int offset = 3 * shadowSize;
        DrawTextPass(canvas, line, OffsetRect(area, offset, offset), flags, shadowColour);
    }
    DrawTextPass(canvas, line, area, flags, colour);
}

void CImageSurface::DrawTextPass(CCanvas& canvas, const CString& line, const RECT& area, UINT flags, COLORREF colour)
{
    const std::size_t count = static_cast<std::size_t>(m_image.Width()) * static_cast<std::size_t>(m_image.Height());
    // Without one stored pixel for each image pixel there is no alpha to keep up to date, so
    // opaque and keyed pictures are drawn on directly.
    if (m_transparency.loaded.size() != count) {
        canvas.SetTextColor(colour);
        canvas.DrawText(line, area, flags);
        return;
    }
    // A picture with an alpha channel: the text's coverage, drawn white on black, is laid over
    // the pixels as read, so text over clear parts is opaque where it covers them and its
    // smoothed edges are partly clear, instead of being blended with the white it is shown over.
    CRasterImage mask(m_image.Width(), m_image.Height(), RGB(0, 0, 0));
    {
        CCanvas maskCanvas(mask);
        maskCanvas.SelectFont(PixelFont());
        maskCanvas.SetBkMode(TRANSPARENT);
        maskCanvas.SetTextColor(RGB(255, 255, 255));
        maskCanvas.DrawText(line, area, flags);
    }
    const double tr = GetRValue(colour), tg = GetGValue(colour), tb = GetBValue(colour);
    for (int y = 0; y < m_image.Height(); ++y) {
        const std::uint32_t* coverage = mask.Row(y);
        std::uint32_t* row = m_image.Row(y);
        for (int x = 0; x < m_image.Width(); ++x) {
            const std::uint32_t m = coverage[x];
            const double cover = (((m >> 16) & 0xFF) + ((m >> 8) & 0xFF) + (m & 0xFF)) / (3.0 * 255.0);
            // Also keeps the division by `out` below from meeting zero on a fully clear pixel.
            if (cover <= 0) continue;
            std::uint32_t& was =
                m_transparency.loaded[static_cast<std::size_t>(y) * std::size_t(m_image.Width()) + std::size_t(x)];
            // Half coverage on a clear pixel gives `out` 0.5, the pure text colour and opacity
            // 128; black text then shows as 127 over white.
            const double a = (was >> 24) / 255.0;
            const double out = cover + a * (1 - cover);
            auto mix = [&](double t, int shift) {
                const double under = (was >> shift) & 0xFF;
                return static_cast<std::uint32_t>((t * cover + under * a * (1 - cover)) / out + 0.5);
            };
            // All three channels are mixed before `was` is overwritten, because `mix` reads the
            // old pixel through it. The shadow pass leaves its result there for the text pass to
            // blend with.
            const std::uint32_t r = mix(tr, 16), g = mix(tg, 8), b = mix(tb, 0);
            const auto opacity = static_cast<std::uint32_t>(out * 255 + 0.5);
            was = (opacity << 24) | (r << 16) | (g << 8) | b;
            auto over = [opacity](std::uint32_t v) { return (v * opacity + 255 * (255 - opacity) + 127) / 255; };
            // The shown colour has to match the stored pixel over white, or saving would take the
            // pixel as drawn on and write it opaque.
            row[x] = (over(r) << 16) | (over(g) << 8) | over(b);
        }
    }
    m_image.MarkDirty();
}

BOOL CImageSurface::DrawFittedText(const CString& path, const CString& text, const RECT& rect, int hAlign, int vAlign,
                                   COLORREF colour, int shadowSize, COLORREF shadowColour)
{
    // Returns before LoadImage, so an empty path leaves the picture already held untouched.
    if (path.IsEmpty()) return FALSE;
    if (!LoadImage(path)) return FALSE;
    DrawAlignedText(text, rect, hAlign, vAlign, colour, shadowSize, shadowColour, true);
    return TRUE;
}

BOOL CImageSurface::DrawFittedText(const CImageSurface& loaded, const CString& text, const RECT& rect, int hAlign,
                                   int vAlign, COLORREF colour, int shadowSize, COLORREF shadowColour)
{
    // As LoadImage leaves the surface.
    m_image = loaded.m_image;
    // Goes with the pixels, since DrawTextPass matches the two by size. Font and save settings are
    // not copied; this surface uses its own.
    m_transparency = loaded.m_transparency;
    m_format = loaded.m_format;
    m_strError = loaded.m_strError;
    if (m_image.IsNull()) return FALSE;
    DrawAlignedText(text, rect, hAlign, vAlign, colour, shadowSize, shadowColour, true);
    return TRUE;
}

BOOL CImageSurface::DrawTextOnImage(const CString& path, const CString& text, const RECT& rect, const LOGFONT& font,
                                    COLORREF colour, UINT format)
{
    if (!LoadImage(path)) return FALSE;
    KeepKeyApartFrom(m_image, m_transparency, colour);
    LOGFONT scaled = font;
    if (scaled.lfHeight > 0) scaled.lfHeight = CCanvas::HeightFromPoints(scaled.lfHeight);
    LOGFONT* const callers = m_pFont;
    // DrawTextPass takes the mask's font from PixelFont, so the scaled font stands in for the
    // caller's during the pass. It is a local, so the pointer is put back before returning.
    m_pFont = &scaled;
    CCanvas canvas(m_image);
    canvas.SelectFont(scaled);
    canvas.SetBkMode(TRANSPARENT);
    DrawTextPass(canvas, text, IsRectNull(rect) ? RECT{0, 0, m_image.Width(), m_image.Height()} : rect, format, colour);
    m_pFont = callers;
    return TRUE;
}

BOOL CImageSurface::Save(const CString& path) const
{
    if (path.IsEmpty()) return FALSE;
    if (m_pBitmap) return WriteBitmapFile(path, CreateBitmapInfo(*m_pBitmap, 24), *m_pBitmap) ? TRUE : FALSE;
    if (m_image.IsNull()) return FALSE;
    int format = m_formatFlag ? kImageFormatJpeg : m_saveFormat;
    // A GIF is saved as GIF; a picture put in through GetImage() without a load has no format and
    // becomes PNG.
    if (format == kImageFormatOwn) format = m_format != kImageFormatUnknown ? m_format : kImageFormatPng;
    return SaveImageFile(path, m_image, m_transparency, format) == 1 ? TRUE : FALSE;
}

void CImageSurface::GetImageFileSize(const CString& path, SIZE& size)
{
    ImageFileInfo info;
    if (GetImageFileInfo(path, info))
        size = {info.width, info.height};
    else
        size = {0, 0};
}

void PrepareImageDrawing()
{
    CRasterImage image(4, 4, RGB(255, 255, 255));
    {
        CCanvas canvas(image);
        LOGFONT font;
        font.lfHeight = CCanvas::HeightFromPoints(10);
        font.lfWeight = FW_NORMAL;
        font.lfPitchAndFamily = FF_SWISS;
        SetFaceName(font, "Arial");
        canvas.SelectFont(font);
        canvas.SetBkMode(TRANSPARENT);
        canvas.DrawText("x", RECT{0, 0, 4, 4}, DT_SINGLELINE | DT_NOPREFIX);
    }
    // The encoded bytes are dropped; only the work of making them matters.
    std::string bytes;
    EncodeImage(image, kImageFormatGif, bytes);
}
