/*
 * Measures and paints text, shapes and pictures through one cairo context and one Pango layout
 * that the canvas keeps for its lifetime. SelectFont sets the layout's font and the metrics on
 * which measuring and drawing rely; the constructors select an initial one, so a font is in place
 * from the start. Measuring goes through Extent, which remembers widths, while drawing goes
 * through ShowText, which shapes its text anew. Origin and clip are kept as members, and
 * ApplyTransform rebuilds cairo's state from them on each change. Even const measuring rewrites
 * the layout and caches without a lock, so a canvas belongs to one thread at a time.
 */
#include "platform/gfx/Canvas.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/ActiveCodePage.h"
#include "platform/core/CodePage.h"

namespace {

// The character height used when a font description asks for none (10 points at 96 dpi).
constexpr double kDefaultEmPixels = 13.0;

// Kerning and ligatures would make a text's width depend on its neighbours; the program's
// layout measures byte ranges and adds them up, so glyphs keep their own advances.
constexpr const char* kFontFeatures = "kern 0, liga 0, clig 0, calt 0, dlig 0, hlig 0";

const char* GenericFamily(BYTE pitchAndFamily)
{
    // The low four bits hold the pitch, so they are masked off before the family is compared:
    // 0x31, a fixed-pitch FF_MODERN, still matches as 0x30.
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN: return "serif";
    case FF_MODERN: return "monospace";
    default: return "sans-serif";
    }
}

std::string FamilyList(const LOGFONT& font)
{
    // The length is bounded because a face name that fills the whole array has no terminating
    // zero.
    std::string face(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    std::string list = Utf8From1252(face);
    // A comma inside a face name would split it into two families.
    std::replace(list.begin(), list.end(), ',', ' ');
    // The generic family comes last as the fallback: Arial with FF_SWISS gives "Arial,sans-serif",
    // and an empty face name gives just "sans-serif".
    if (!list.empty()) list += ",";
    return list + GenericFamily(font.lfPitchAndFamily);
}

// Builds a new description that the caller must free with pango_font_description_free.
PangoFontDescription* Describe(const LOGFONT& font, double emPixels)
{
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, FamilyList(font).c_str());
    // FW_DONTCARE is 0 and would otherwise be clamped to 100, the thinnest weight, so it is turned
    // into FW_NORMAL first. A weight of 1200 comes out as 1000.
    int weight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<int>(font.lfWeight, 100, 1000);
    pango_font_description_set_weight(desc, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(desc, font.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size is in device units, so the context's resolution does not scale it again.
    pango_font_description_set_absolute_size(desc, emPixels * PANGO_SCALE);
    return desc;
}

// Pango counts PANGO_SCALE (1024) units to a pixel; halves round away from zero, so 1536 units
// give 2 pixels.
int RoundUnits(int units)
{
    return static_cast<int>(std::lround(double(units) / PANGO_SCALE));
}

} // namespace

CCanvas::CCanvas(CRasterImage& target)
{
    Init(target);
}

CCanvas::CCanvas()
{
    Init(m_ownImage);
}

// Shared by the two picture constructors. A null image, including the still empty m_ownImage of a
// measuring canvas, is replaced by a private one-pixel image, since cairo needs a surface to work
// on. What is drawn then stays in that pixel.
void CCanvas::Init(CRasterImage& target)
{
    if (target.IsNull()) {
        m_ownImage = CRasterImage(1, 1);
        m_target = &m_ownImage;
    } else
        m_target = &target;
    m_cr = cairo_create(m_target->Surface());
    InitContext();
}

CCanvas::CCanvas(cairo_t* cr)
{
    // The canvas takes its own reference and saves the state; the destructor undoes both. m_target
    // stays null, which is how the other methods recognise an outside context.
    m_cr = cairo_reference(cr);
    cairo_save(m_cr);
    cairo_matrix_t base;
    // The caller's matrix is kept as plain numbers because ApplyTransform resets the context to it
    // before adding the origin.
    cairo_get_matrix(m_cr, &base);
    const double values[6] = {base.xx, base.yx, base.xy, base.yy, base.x0, base.y0};
    std::copy(values, values + 6, m_base);
    InitContext();
}

// Needs m_cr and creates the context before the layout, and both before SelectFont, which uses
// them.
void CCanvas::InitContext()
{
    // Shapes get hard pixel edges. Text is governed by the separate font options below, which ask
    // for grey antialiasing.
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);

    m_context = pango_cairo_create_context(m_cr);
    pango_cairo_context_set_resolution(m_context, kPixelsPerInch);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(m_context, options);
    cairo_font_options_destroy(options);
    // Glyphs are put on whole pixels even though hinting is off, so the advances that add up to a
    // text's width are whole pixels too.
    pango_context_set_round_glyph_positions(m_context, TRUE);
    pango_context_set_language(m_context, pango_language_from_string("en-us"));
    pango_context_set_base_dir(m_context, PANGO_DIRECTION_LTR);

    m_layout = pango_layout_new(m_context);
    // Paragraph separators in the text do not start a new line, which keeps every text to the
    // single line that ShowText places by its baseline.
    pango_layout_set_single_paragraph_mode(m_layout, TRUE);

    LOGFONT initial;
    initial.lfWeight = FW_NORMAL;
    initial.lfPitchAndFamily = FF_SWISS;
    SetFaceName(initial, "Arial");
    SelectFont(initial);
}

CCanvas::~CCanvas()
{
    g_object_unref(m_layout);
    g_object_unref(m_context);
    // A picture is told that its pixels changed; an outside context instead gets back the state
    // saved in the constructor, which also drops the canvas's origin and clip.
    if (m_target)
        m_target->MarkDirty();
    else
        cairo_restore(m_cr);
    cairo_destroy(m_cr);
}

namespace {
// Every field of a font that changes how text measures, as one string (the face name last, with
// its end).
std::string FontKey(const LOGFONT& font)
{
    // The numbers are widened to LONG and copied as raw bytes, which gives each a fixed width, so
    // neighbouring values cannot run together. The key is meant for lookups within the running
    // program.
    const LONG fields[] = {font.lfHeight,  font.lfWidth,         font.lfEscapement, font.lfOrientation,
                           font.lfWeight,  font.lfItalic,        font.lfUnderline,  font.lfStrikeOut,
                           font.lfCharSet, font.lfPitchAndFamily};
    std::string key(reinterpret_cast<const char*>(fields), sizeof(fields));
    key.append(font.lfFaceName);
    key += '\0';
    return key;
}

} // namespace

void CCanvas::SelectFont(const LOGFONT& font)
{
    m_font = font;
    // FontKey appends the face name as a zero-terminated string, so the terminator must be in
    // place before the key is built.
    m_font.lfFaceName[LF_FACESIZE - 1] = 0;
    // Metrics take a shaping run in Pango: each font's are worked out once per canvas.
    std::string key = FontKey(m_font);
    auto known = m_fonts.find(key);
    if (known == m_fonts.end()) {
        // A build draws thousands of buttons, each on a canvas of its own: Pango is asked once
        // per font.
        std::optional<KnownFont> measured = m_target ? SharedPictureFont(key) : std::nullopt;
        if (!measured) {
            measured = MeasureFont(font);
            if (m_target) SharePictureFont(key, *measured);
        }
        // The key is moved here, so it must not be used after this line; the sharing above has to
        // come first.
        known = m_fonts.emplace(std::move(key), *measured).first;
    }
    m_metrics = known->second.metrics;
    PangoFontDescription* desc = Describe(m_font, known->second.em);
    pango_layout_set_font_description(m_layout, desc);
    pango_font_description_free(desc);

    // Underline and strikeout are attributes of the layout, not of the font description. A fresh
    // list is built for each selection and replaces the previous one, so an underline does not
    // carry over to the next font.
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_font_features_new(kFontFeatures));
    if (font.lfUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.lfStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(m_layout, attrs);
    // The layout holds its own reference to the list, so this releases just the one made here.
    pango_attr_list_unref(attrs);
}

struct CCanvas::PictureFonts
{
    std::mutex lock;
    std::unordered_map<std::string, KnownFont> known;
};

CCanvas::PictureFonts& CCanvas::SharedPictureFonts()
{
    static PictureFonts fonts;
    return fonts;
}

// Returns a copy, so the caller holds no reference into the map once the lock is released.
std::optional<CCanvas::KnownFont> CCanvas::SharedPictureFont(const std::string& key)
{
    PictureFonts& fonts = SharedPictureFonts();
    std::lock_guard<std::mutex> guard(fonts.lock);
    const auto found = fonts.known.find(key);
    if (found == fonts.known.end()) return std::nullopt;
    return found->second;
}

void CCanvas::SharePictureFont(const std::string& key, const KnownFont& font)
{
    PictureFonts& fonts = SharedPictureFonts();
    std::lock_guard<std::mutex> guard(fonts.lock);
    // The lock is not held while a font is measured, so two canvases may both measure the same
    // one. The first result stays and emplace ignores the second.
    fonts.known.emplace(key, font);
}

// Turns lfHeight into a character height and reads the metrics at that size. A negative height is
// the character height itself (-16 gives 16), a positive one is a cell height to be solved for,
// and zero keeps the default. Describe reads m_font, so SelectFont must have stored the font
// before calling this.
CCanvas::KnownFont CCanvas::MeasureFont(const LOGFONT& font) const
{
    PangoLanguage* language = pango_context_get_language(m_context);
    double em = kDefaultEmPixels;
    if (font.lfHeight < 0)
        em = -double(font.lfHeight);
    else if (font.lfHeight > 0) {
        // A positive height is the cell height: find the character height that gives it.
        PangoFontDescription* probe = Describe(m_font, font.lfHeight);
        PangoFontMetrics* pm = pango_context_get_metrics(m_context, probe, language);
        double cell = double(pango_font_metrics_get_ascent(pm) + pango_font_metrics_get_descent(pm)) / PANGO_SCALE;
        pango_font_metrics_unref(pm);
        pango_font_description_free(probe);
        // The cell grows in proportion to the character height, so one probe is enough. For a
        // height of 20 whose probe cell measures 23, the character height is 20 * 20 / 23, about
        // 17.4. A cell of zero leaves the default and avoids the division.
        if (cell > 0) em = double(font.lfHeight) * font.lfHeight / cell;
    }
    PangoFontDescription* desc = Describe(m_font, em);
    PangoFontMetrics* pm = pango_context_get_metrics(m_context, desc, language);
    TEXTMETRIC metrics{};
    metrics.tmAscent = RoundUnits(pango_font_metrics_get_ascent(pm));
    metrics.tmDescent = RoundUnits(pango_font_metrics_get_descent(pm));
    // The height is the sum of the rounded parts, so ascent and descent fill the cell exactly;
    // rounding the unrounded sum could differ by a pixel.
    metrics.tmHeight = metrics.tmAscent + metrics.tmDescent;
    metrics.tmInternalLeading = std::max(0, int(metrics.tmHeight - std::lround(em)));
    metrics.tmAveCharWidth = RoundUnits(pango_font_metrics_get_approximate_char_width(pm));
    metrics.tmWeight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight;
    metrics.tmItalic = font.lfItalic ? 1 : 0;
    metrics.tmUnderlined = font.lfUnderline ? 1 : 0;
    metrics.tmStruckOut = font.lfStrikeOut ? 1 : 0;
    pango_font_metrics_unref(pm);
    pango_font_description_free(desc);
    return KnownFont{em, metrics};
}

void CCanvas::GetTextMetrics(TEXTMETRIC& metrics) const
{
    metrics = m_metrics;
}

// Loads the text into the shared layout, replacing what was there. A null text counts as empty and
// a negative length means up to the terminating zero.
void CCanvas::PrepareLayout(const char* text, int length, bool utf8) const
{
    if (!text)
        length = 0;
    else if (length < 0)
        length = static_cast<int>(std::strlen(text));
    const std::string_view bytes(text ? text : "", std::size_t(length));
    // Pango takes valid UTF-8 only: text that claims to be UTF-8 and is not is repaired (each
    // stray byte its Windows-1252 character), so that it never draws as nothing. The program's
    // own text is in its code page (ActiveCodePage.h).
    std::string converted = utf8 ? Utf8ToPageBytes(bytes, PageEncoding{PageCharset::Utf8, false}) : Utf8FromAnsi(bytes);
    ++m_work.shaped;
    m_work.shapedBytes += bytes.size();
    m_work.largestShaped = std::max(m_work.largestShaped, bytes.size());
    pango_layout_set_text(m_layout, converted.data(), static_cast<int>(converted.size()));
}

SIZE CCanvas::GetTextExtent(const char* text, int length) const
{
    return Extent(text, length, false);
}

SIZE CCanvas::GetTextExtentUtf8(const char* text, int length) const
{
    return Extent(text, length, true);
}

// Looks the width up by font, encoding and bytes, and shapes the text on a miss. The height is the
// font's cell height, so an empty text has a height as well. On a hit the layout is left
// untouched, so callers cannot count on it holding this text.
SIZE CCanvas::Extent(const char* text, int length, bool utf8) const
{
    if (!text)
        length = 0;
    else if (length < 0)
        length = static_cast<int>(std::strlen(text));
    ++m_work.measured;
    // Layout measures the same words in the same fonts again and again: a width is shaped once.
    std::string key = FontKey(m_font);
    // The same bytes can have different widths in the two encodings, so they get separate entries.
    if (utf8) key += '\x01';
    key.append(text ? text : "", static_cast<std::size_t>(length));
    SIZE size;
    size.cy = m_metrics.tmHeight;
    if (auto it = m_widths.find(key); it != m_widths.end()) {
        size.cx = it->second;
        return size;
    }
    PrepareLayout(text, length, utf8);
    PangoRectangle logical;
    pango_layout_get_extents(m_layout, nullptr, &logical);
    // A part of a pixel counts as a whole one: a logical width of 10.1 pixels gives 11.
    size.cx = PANGO_PIXELS_CEIL(logical.width);
    // Bounds the memory of a long-lived canvas by starting afresh; the dropped widths are simply
    // shaped again when asked for.
    if (m_widths.size() >= 100000) m_widths.clear();
    m_widths.emplace(std::move(key), size.cx);
    return size;
}

void CCanvas::SetSourceColour(COLORREF colour)
{
    cairo_set_source_rgb(m_cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
}

void CCanvas::ShowText(int x, int y, const char* text, int length, bool utf8)
{
    // Shapes the text itself because a caller that measured first may have been answered from
    // m_widths, with another text still in the layout.
    PrepareLayout(text, length, utf8);
    if (m_bkMode == OPAQUE) {
        PangoRectangle logical;
        pango_layout_get_extents(m_layout, nullptr, &logical);
        RECT cell{x, y, x + PANGO_PIXELS_CEIL(logical.width), y + m_metrics.tmHeight};
        FillRect(cell, m_bkColour);
    }
    // The baseline goes on a whole pixel, tmAscent below the top of the cell.
    double baseline = double(pango_layout_get_baseline(m_layout)) / PANGO_SCALE;
    // Pango places a layout by its top, so the top is shifted by the difference between the two
    // ascents. With tmAscent 12 and a layout baseline of 11.6, the layout starts at y + 0.4 and
    // the baseline falls on y + 12.
    cairo_move_to(m_cr, x, y + m_metrics.tmAscent - baseline);
    // Set after the background, because FillRect leaves its own colour as the source.
    SetSourceColour(m_textColour);
    pango_cairo_show_layout(m_cr, m_layout);
}

void CCanvas::TextOut(int x, int y, const char* text, int length)
{
    ShowText(x, y, text, length, false);
}

void CCanvas::TextOutUtf8(int x, int y, const char* text, int length)
{
    ShowText(x, y, text, length, true);
}

void CCanvas::DrawText(const CString& text, const RECT& rect, UINT format)
{
    DrawTextIn(text, rect, format, false);
}

void CCanvas::DrawTextUtf8(const CString& text, const RECT& rect, UINT format)
{
    DrawTextIn(text, rect, format, true);
}

// Aligns by the measured extent, then draws. DT_CENTER wins over DT_RIGHT, and DT_VCENTER over
// DT_BOTTOM, when both are given.
void CCanvas::DrawTextIn(const CString& text, const RECT& rect, UINT format, bool utf8)
{
    SIZE extent = Extent(text, text.GetLength(), utf8);
    int x = rect.left;
    if (format & DT_CENTER)
        x = rect.left + (RectWidth(rect) - extent.cx) / 2;
    else if (format & DT_RIGHT)
        x = rect.right - extent.cx;
    int y = rect.top;
    if (format & DT_VCENTER)
        y = rect.top + (RectHeight(rect) - extent.cy) / 2;
    else if (format & DT_BOTTOM)
        y = rect.bottom - extent.cy;

    bool clip = !(format & DT_NOCLIP);
    if (clip) {
        // The save and restore pair limits this clip to the one text; cairo intersects it with the
        // clip already in force.
        cairo_save(m_cr);
        cairo_rectangle(m_cr, rect.left, rect.top, RectWidth(rect), RectHeight(rect));
        cairo_clip(m_cr);
    }
    ShowText(x, y, text, text.GetLength(), utf8);
    if (clip) cairo_restore(m_cr);
}

// Fills with whatever source is current, so callers set the colour first.
void CCanvas::FillPixels(int x, int y, int w, int h)
{
    cairo_rectangle(m_cr, x, y, w, h);
    cairo_fill(m_cr);
}

void CCanvas::FillRect(const RECT& rect, COLORREF colour)
{
    if (IsRectEmpty(rect)) return;
    SetSourceColour(colour);
    FillPixels(rect.left, rect.top, RectWidth(rect), RectHeight(rect));
}

void CCanvas::FrameRect(const RECT& rect, COLORREF colour)
{
    if (IsRectEmpty(rect)) return;
    SetSourceColour(colour);
    int w = RectWidth(rect), h = RectHeight(rect);
    FillPixels(rect.left, rect.top, w, 1);
    // Right and bottom are exclusive, hence the - 1: a frame from 10 to 20 paints pixels 10 and
    // 19.
    FillPixels(rect.left, rect.bottom - 1, w, 1);
    FillPixels(rect.left, rect.top, 1, h);
    FillPixels(rect.right - 1, rect.top, 1, h);
}

void CCanvas::LineTo(int x, int y)
{
    SetSourceColour(m_penColour);
    int x0 = m_position.x, y0 = m_position.y;
    if (y0 == y && x0 != x)
        FillPixels(std::min(x0, x + (x < x0 ? 1 : 0)), y, std::abs(x - x0), 1);
    else if (x0 == x && y0 != y)
        FillPixels(x, std::min(y0, y + (y < y0 ? 1 : 0)), 1, std::abs(y - y0));
    else if (x0 != x || y0 != y) {
        // Bresenham, leaving out the end point as GDI does.
        int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
        int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
        int err = dx + dy;
        int px = x0, py = y0;
        while (px != x || py != y) {
            // From (0,0) to (3,1) this collects (0,0), (1,0) and (2,1) before the loop stops at
            // the end point. The squares gather in one path, which is filled once after the loop.
            cairo_rectangle(m_cr, px, py, 1, 1);
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                px += sx;
            }
            if (e2 <= dx) {
                err += dx;
                py += sy;
            }
        }
        cairo_fill(m_cr);
    }
    // The position moves even when nothing was drawn. In a chain of lines, the pixel left out here
    // becomes the first one of the next line.
    m_position = {x, y};
}

void CCanvas::DrawImage(const CRasterImage& image, const RECT& dest)
{
    if (image.IsNull() || IsRectEmpty(dest)) return;
    cairo_save(m_cr);
    cairo_rectangle(m_cr, dest.left, dest.top, RectWidth(dest), RectHeight(dest));
    cairo_clip(m_cr);
    cairo_translate(m_cr, dest.left, dest.top);
    bool sameSize = RectWidth(dest) == image.Width() && RectHeight(dest) == image.Height();
    // Maps image pixels to the rectangle: an image 100 wide in a rectangle 200 wide is scaled by
    // 2. The null check above keeps the divisors from being zero.
    cairo_scale(m_cr, double(RectWidth(dest)) / image.Width(), double(RectHeight(dest)) / image.Height());
    // Cairo ties a source to the transformation in force when it is set, so this must follow the
    // translate and scale.
    cairo_set_source_surface(m_cr, image.Surface(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(m_cr);
    // At equal size the nearest filter copies pixels without blending them; other sizes are
    // smoothed.
    cairo_pattern_set_filter(pattern, sameSize ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    // Repeating the edge pixels keeps smoothing from mixing transparency from outside the image
    // into its borders.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
}

// Rebuilds the matrix and clip from m_base, m_clip and m_origin instead of adjusting what is
// there, so repeated changes do not pile up. The reset is needed because cairo can narrow a clip
// but not widen it.
void CCanvas::ApplyTransform()
{
    cairo_matrix_t base;
    cairo_matrix_init(&base, m_base[0], m_base[1], m_base[2], m_base[3], m_base[4], m_base[5]);
    cairo_set_matrix(m_cr, &base);
    cairo_reset_clip(m_cr);
    if (m_clip) {
        cairo_rectangle(m_cr, m_clip->left, m_clip->top, RectWidth(*m_clip), std::max(0, int(RectHeight(*m_clip))));
        cairo_clip(m_cr);
    }
    // The origin is applied after the clip, since m_clip is already in device pixels and would
    // otherwise be shifted twice.
    cairo_translate(m_cr, m_origin.x, m_origin.y);
    // The Pango context keeps its own copy of the matrix and has to be told of the change.
    pango_cairo_update_context(m_cr, m_context);
}

void CCanvas::SetViewportOrg(int x, int y)
{
    m_origin = {x, y};
    ApplyTransform();
}

bool CCanvas::GetClipRect(RECT& rect) const
{
    if (!m_clip) return false;
    // Undoes the offset with the current origin: a left edge of 10 set at origin 5 is kept as 15,
    // and reads back as 15 once the origin is 0.
    rect = OffsetRect(*m_clip, -m_origin.x, -m_origin.y);
    return true;
}

void CCanvas::SetClipRect(const RECT* rect)
{
    if (rect) {
        RECT device = OffsetRect(*rect, m_origin.x, m_origin.y);
        // An inverted rectangle collapses to an empty one, which stays a clip and hides
        // everything, unlike nullptr, which lifts clipping.
        if (device.right < device.left) device.right = device.left;
        if (device.bottom < device.top) device.bottom = device.top;
        m_clip = device;
    } else
        m_clip.reset();
    ApplyTransform();
}
