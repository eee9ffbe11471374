#pragma once
// An image to draw text on: the style graphics load a blank button or banner picture, draw a
// line of text fitted into a rectangle of it, and save the result in the picture's own format.
// One surface serves one drawing or measuring job.

#include "platform/core/CString.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/RasterImage.h"
#include "platform/imaging/ImageFile.h"

class CImageSurface
{
public:
    CImageSurface();

    // The font description to draw with, owned by the caller. A positive height is taken as
    // points while drawing and is given back unchanged afterwards. Without one, 20-point Arial.
    void SetFont(LOGFONT* font) { m_pFont = font; }
    LOGFONT* GetFont() const { return m_pFont; }

    // Loads the picture as true colour, with what of it is see-through. A failure leaves the
    // surface without a picture, keeps "Image loading failed" for the caller to show
    // (GetError()) and returns FALSE. An empty path fails without a text.
    BOOL LoadImage(const CString& path);
    // Why the last load failed; empty after a load that worked or failed without a text.
    const CString& GetError() const { return m_strError; }

    // Loads the picture and draws the text on one line inside the rectangle (all zeros: the whole
    // picture), shortened with the ellipsis until it fits. Alignments: horizontal 1 left,
    // 2 centre, 3 right; vertical 2 centre, 3 bottom; anything else left and top. A shadow size
    // above 0 draws the text first in the shadow colour 3 pixels per step right and down.
    BOOL DrawFittedText(const CString& path, const CString& text, const RECT& rect, int hAlign, int vAlign,
                        COLORREF colour, int shadowSize, COLORREF shadowColour);
    // The same on a copy of the picture `loaded` holds (LoadImage), read once for many drawings;
    // a picture `loaded` could not read fails with its error.
    BOOL DrawFittedText(const CImageSurface& loaded, const CString& text, const RECT& rect, int hAlign, int vAlign,
                        COLORREF colour, int shadowSize, COLORREF shadowColour);

    // Draws on the picture already loaded, as DrawFittedText does; `shorten` says whether a text
    // too wide for the rectangle is cut back with the ellipsis or drawn whole.
    void DrawAlignedText(const CString& text, const RECT& rect, int hAlign, int vAlign, COLORREF colour, int shadowSize,
                         COLORREF shadowColour, bool shorten);

    // Loads the picture as true colour and draws the text in the rectangle (all zeros: the whole
    // picture) with the format flags (DT_* alignment, one line), the font (a positive height in
    // points, scaled to the picture's pixels) and the colour, over a transparent background.
    // FALSE, with nothing drawn, when the picture cannot be loaded.
    BOOL DrawTextOnImage(const CString& path, const CString& text, const RECT& rect, const LOGFONT& font,
                         COLORREF colour, UINT format);

    // The format Save writes: kImageFormatOwn (at construction) the format the picture was
    // loaded from, kImageFormatGif (8 bits a pixel), kImageFormatJpeg (24 bits a pixel) or
    // kImageFormatPng. The format flag, while set, makes Save write JPEG whatever the format.
    void SetSaveFormat(int format) { m_saveFormat = format; }
    int GetSaveFormat() const { return m_saveFormat; }
    void SetFormatFlag(BOOL set) { m_formatFlag = set; }
    BOOL GetFormatFlag() const { return m_formatFlag; }

    // A picture of the caller's (which must outlive the surface, or be taken back with null) that
    // Save writes as a .bmp file instead of the loaded picture.
    void SetBitmap(const CRasterImage* bitmap) { m_pBitmap = bitmap; }

    // Writes the picture: with a bitmap set, that bitmap as a 24-bit .bmp file; otherwise the
    // loaded picture in the save format (see SetSaveFormat), its see-through parts kept where the
    // format has them. FALSE for an empty path, a surface without a picture, or a failed write
    // (an existing file then stays as it was).
    BOOL Save(const CString& path) const;

    // Width and height of an image file from its header; (0, 0) when it cannot be read.
    static void GetImageFileSize(const CString& path, SIZE& size);

    // The text shortened for DrawFittedText: while it is not empty and not narrower than the
    // width, the ellipsis (0x85) is appended the first time, then all but the last two bytes are
    // kept and the ellipsis appended again, until the ellipsis alone is left.
    static CString FitText(const class CCanvas& canvas, const CString& text, int width);

    const CRasterImage& GetImage() const { return m_image; }
    CRasterImage& GetImage() { return m_image; }
    int GetFormat() const { return m_format; }
    const ImageTransparency& GetTransparency() const { return m_transparency; }

private:
    LOGFONT PixelFont() const;
    // Draws one line of text in a colour; on a picture with an alpha channel, into its alpha too.
    void DrawTextPass(class CCanvas& canvas, const CString& line, const RECT& area, UINT flags, COLORREF colour);

    CRasterImage m_image;
    ImageTransparency m_transparency;
    int m_format;
    CString m_strError;
    int m_saveFormat = kImageFormatOwn;
    BOOL m_formatFlag = FALSE;
    const CRasterImage* m_pBitmap = nullptr;
    LOGFONT* m_pFont = nullptr;
    LOGFONT m_defaultFont;
};

// Loads what the first picture drawn in a process would otherwise wait for (the image library,
// the font configuration, a font): a run that is about to draw many starts this beside its other
// work.
void PrepareImageDrawing();
