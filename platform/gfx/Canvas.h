#pragma once
// The one place where text is measured and drawn, and where pictures are painted: a canvas over
// a CRasterImage, built on cairo and Pango. It needs no display.
//
// Text comes in as Windows-1252 bytes. Fonts are chosen from LOGFONT fields; Windows face names
// reach the fonts through fontconfig (Arial, Times New Roman and Courier New resolve to the
// metric-compatible Liberation faces). Measurements are made at 96 pixels per inch with hinting,
// kerning and ligatures off, so a text has the same width on screen, in files and in tests.
//
// Coordinates are logical pixels: device pixel = logical + viewport origin. Right and bottom
// edges of rectangles are exclusive.

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/core/CString.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/RasterImage.h"

typedef struct _cairo cairo_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

class CCanvas
{
public:
    static constexpr int kPixelsPerInch = 96;

    // Draws on the image, which must outlive the canvas.
    explicit CCanvas(CRasterImage& target);
    // A canvas for measuring only (it draws on a private one-pixel image).
    CCanvas();
    // Draws through an outside cairo context (a printer's or a PDF page's), whose transformation
    // at this moment stays the base of every later origin.
    explicit CCanvas(cairo_t* cr);
    ~CCanvas();
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    int GetPixelsPerInch() const { return kPixelsPerInch; }
    // The LOGFONT height (a character height, so negative) of a size in points.
    static LONG HeightFromPoints(int points) { return -MulDiv(points, kPixelsPerInch, 72); }

    // Fonts. The font stays selected until the next call.
    void SelectFont(const LOGFONT& font);
    const LOGFONT& GetFont() const { return m_font; }
    void GetTextMetrics(TEXTMETRIC& metrics) const;
    // Width and height (the font's cell height) of a byte range of 1252 text; length -1 means
    // up to the terminating zero.
    SIZE GetTextExtent(const char* text, int length = -1) const;
    SIZE GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    // The same for UTF-8 text (the text of a page's elements).
    SIZE GetTextExtentUtf8(const char* text, int length = -1) const;
    SIZE GetTextExtentUtf8(const CString& text) const { return GetTextExtentUtf8(text, text.GetLength()); }

    // Text. TextOut places the top left of the text's cell at (x, y); with the OPAQUE background
    // mode the cell is filled with the background colour first.
    void SetTextColor(COLORREF colour) { m_textColour = colour; }
    void SetBkColor(COLORREF colour) { m_bkColour = colour; }
    void SetBkMode(int mode) { m_bkMode = mode; }
    COLORREF GetTextColor() const { return m_textColour; }
    void TextOut(int x, int y, const char* text, int length = -1);
    void TextOut(int x, int y, const CString& text) { TextOut(x, y, text, text.GetLength()); }
    void TextOutUtf8(int x, int y, const char* text, int length = -1);
    void TextOutUtf8(int x, int y, const CString& text) { TextOutUtf8(x, y, text, text.GetLength()); }
    // One line of text aligned in the rectangle (DT_LEFT/DT_CENTER/DT_RIGHT, DT_TOP/DT_VCENTER/
    // DT_BOTTOM) and clipped to it unless DT_NOCLIP is given. The text is taken literally: no
    // line breaks, no '&' prefixes.
    void DrawText(const CString& text, const RECT& rect, UINT format);
    void DrawTextUtf8(const CString& text, const RECT& rect, UINT format);

    // Shapes: fills, one-pixel lines (the end point is not drawn) and one-pixel frames.
    void FillRect(const RECT& rect, COLORREF colour);
    void FrameRect(const RECT& rect, COLORREF colour);
    void SetPenColor(COLORREF colour) { m_penColour = colour; }
    void MoveTo(int x, int y) { m_position = {x, y}; }
    void LineTo(int x, int y);

    // Paints the image scaled into the rectangle.
    void DrawImage(const CRasterImage& image, const RECT& dest);

    // What this canvas has done with text so far: every width asked for (answered from the
    // canvas's memory or not), and every text handed to the shaper, which is what text costs.
    // Layout and drawing are meant to do work in step with what a page holds and shows.
    struct TextWork
    {
        std::size_t measured = 0;      // widths asked for
        std::size_t shaped = 0;        // texts shaped (to measure or to draw)
        std::size_t shapedBytes = 0;   // their bytes
        std::size_t largestShaped = 0; // the most bytes shaped at once
    };
    const TextWork& GetTextWork() const { return m_work; }

    // Origin and clipping. The clip rectangle is given in logical pixels and kept in device
    // pixels, so a later change of origin does not move it; nullptr removes it.
    void SetViewportOrg(int x, int y);
    POINT GetViewportOrg() const { return m_origin; }
    void SetClipRect(const RECT* rect);
    // The clip rectangle in logical pixels; false when drawing is not clipped.
    bool GetClipRect(RECT& rect) const;

private:
    void Init(CRasterImage& target);
    void InitContext();
    void ApplyTransform();
    void SetSourceColour(COLORREF colour);
    void PrepareLayout(const char* text, int length, bool utf8 = false) const;
    SIZE Extent(const char* text, int length, bool utf8) const;
    void ShowText(int x, int y, const char* text, int length, bool utf8);
    void DrawTextIn(const CString& text, const RECT& rect, UINT format, bool utf8);
    void FillPixels(int x, int y, int w, int h);

    CRasterImage m_ownImage;
    CRasterImage* m_target = nullptr;
    cairo_t* m_cr = nullptr;
    double m_base[6] = {1, 0, 0, 1, 0, 0};
    PangoContext* m_context = nullptr;
    PangoLayout* m_layout = nullptr;

    LOGFONT m_font;
    TEXTMETRIC m_metrics;
    COLORREF m_textColour = RGB(0, 0, 0);
    COLORREF m_bkColour = RGB(255, 255, 255);
    COLORREF m_penColour = RGB(0, 0, 0);
    int m_bkMode = OPAQUE;
    POINT m_position;
    POINT m_origin;
    std::optional<RECT> m_clip; // device pixels
    // What measuring learnt once per font and per text in a font: a layout asks again and again.
    struct KnownFont
    {
        double em;
        TEXTMETRIC metrics;
    };
    std::unordered_map<std::string, KnownFont> m_fonts;
    // The character height and metrics `font` gets on this canvas, asked of Pango.
    KnownFont MeasureFont(const LOGFONT& font) const;
    // Canvases on pictures all measure alike (one resolution, the same options, an untransformed
    // surface): what one of them worked out for a font serves the others.
    struct PictureFonts;
    static PictureFonts& SharedPictureFonts();
    static std::optional<KnownFont> SharedPictureFont(const std::string& key);
    static void SharePictureFont(const std::string& key, const KnownFont& font);
    mutable std::unordered_map<std::string, LONG> m_widths;
    mutable TextWork m_work;
};
