/*
 * Checks canvas drawing and text measuring against results worked out independently. Text widths
 * are compared with sums of per-glyph advances taken from tables of font units, so the numbers
 * hold only while the Windows face names resolve to the Liberation fonts, which the first test
 * checks through Pango directly. Drawing tests paint into small in-memory images, then compare
 * single pixels, the bounds of the ink or a second picture drawn another way. Rectangles are
 * half-open throughout: right and bottom name the first column and row outside. A font must be
 * selected before a canvas is asked for extents or metrics.
 */
#include <pango/pangocairo.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/gfx/Canvas.h"
#include "tests/gfx/GfxTestUtil.h"
#include "tests/support/TestSupport.h"

namespace {

// Every font gets FF_SWISS, even when the face is Times New Roman or Courier New, so the serif and
// fixed-pitch widths expected below must come from the face name alone. A negative height asks for
// a character height, a positive one for a cell height. Tests that need italic, underline or
// strike-out set those fields on the returned structure.
LOGFONT Font(const char* face, LONG height, LONG weight = FW_NORMAL)
{
    LOGFONT f;
    f.lfHeight = height;
    f.lfWeight = weight;
    f.lfPitchAndFamily = FF_SWISS;
    SetFaceName(f, face);
    return f;
}

// Advance widths (font units of a 2048 em) that Arial and its metric twin Liberation Sans share,
// and those of Times New Roman / Liberation Serif and Courier New / Liberation Mono.
const std::map<char, int> kSansAdvance = {
    {'H', 1479}, {'e', 1139}, {'l', 455}, {'o', 1139}, {' ', 569},  {'W', 1933}, {'r', 682}, {'d', 1139},
    {'A', 1366}, {'V', 1366}, {'f', 569}, {'i', 455},  {'T', 1251}, {'y', 1024}, {'.', 569}, {'\x85', 2048},
};
// Holds just the characters of "Hello World". Measuring another text in the serif face needs its
// characters added here first, because the lookup in ExpectedWidth throws std::out_of_range for a
// missing key.
const std::map<char, int> kSerifAdvance = {
    {'H', 1479}, {'e', 909}, {'l', 569}, {'o', 1024}, {' ', 512}, {'W', 1933}, {'r', 682}, {'d', 1024},
};
// One advance serves every character of the fixed-pitch face. At 16 pixels it gives 1229 * 16 /
// 2048 = 9.6, rounded to 10, so the 11 characters of "Hello World" take 110 pixels.
constexpr int kMonoAdvance = 1229;

// The width a text must have: each glyph's advance at the character height, rounded to whole
// pixels (the canvas places glyphs on whole pixels), added up.
int ExpectedWidth(const std::string& text, double em, const std::map<char, int>* advances)
{
    // Rounding has to happen per glyph, before adding. "Hello World" in Arial at 20 pixels gives
    // 14+11+4+4+11+6+19+11+7+4+11 = 102, while rounding the total of 10584 units once would give
    // 103.
    int width = 0;
    for (char c : text) {
        // A null table selects the fixed-pitch advance.
        int units = advances ? advances->at(c) : kMonoAdvance;
        width += static_cast<int>(std::lround(units * em / 2048.0));
    }
    return width;
}

TEST(GfxFonts, WindowsFacesResolveToThePinnedLiberationFaces)
{
    struct Case
    {
        const char* face;
        const char* family;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"No Such Face", "Liberation Sans"},
    };
    // The default font map belongs to Pango and is not released here; the context created from it
    // is owned by the test and is.
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    for (const Case& c : cases) {
        // The family list ends in sans-serif, so an unknown face still has something to fall back
        // on. That is why "No Such Face" is expected to load as Liberation Sans instead of
        // failing.
        PangoFontDescription* desc =
            pango_font_description_from_string((std::string(c.face) + ", sans-serif 12px").c_str());
        PangoFont* font = pango_font_map_load_font(map, context, desc);
        // Stops the test on a null font, since describing it next needs a real one.
        ASSERT_NE(font, nullptr) << c.face;
        PangoFontDescription* used = pango_font_describe(font);
        // The family string belongs to the description, so it has to be compared before that
        // description is freed.
        EXPECT_STREQ(pango_font_description_get_family(used), c.family) << c.face;
        pango_font_description_free(used);
        g_object_unref(font);
        pango_font_description_free(desc);
    }
    g_object_unref(context);
}

TEST(GfxCanvas, TextExtentsMatchThePinnedFontMetrics)
{
    struct Case
    {
        const char* face;
        LONG height;
        const char* text;
        const std::map<char, int>* advances;
    } cases[] = {
        {"Arial", -20, "Hello World", &kSansAdvance},
        {"Arial", -13, "Hello World", &kSansAdvance},
        {"Arial", -37, "AVfi.Ty", &kSansAdvance},
        {"Arial", -20, "\x85", &kSansAdvance},
        {"Times New Roman", -20, "Hello World", &kSerifAdvance},
        {"Courier New", -16, "Hello World", nullptr},
    };
    CCanvas canvas;
    for (const Case& c : cases) {
        canvas.SelectFont(Font(c.face, c.height));
        SIZE size = canvas.GetTextExtent(c.text);
        // Negating the height yields the em size only because each height in the table is
        // negative. A positive entry would be a cell height and would need converting first.
        EXPECT_EQ(size.cx, ExpectedWidth(c.text, -c.height, c.advances)) << c.face << " " << c.height << " " << c.text;
        TEXTMETRIC tm;
        canvas.GetTextMetrics(tm);
        EXPECT_EQ(size.cy, tm.tmHeight);
    }
}

TEST(GfxCanvas, TextExtentsAreTheSameOnEveryCanvasAndCall)
{
    const CString text = "Welcome to our Store \x85 Prices & Products";
    CCanvas first;
    first.SelectFont(Font("Arial", -15, FW_BOLD));
    SIZE reference = first.GetTextExtent(text);
    // Each round measures on a new canvas over a small image and then again on the first canvas.
    // The extent must depend neither on the size of the target, here narrower than the text, nor
    // on what other canvases measured in between.
    for (int i = 0; i < 3; ++i) {
        CRasterImage image(50, 20);
        CCanvas other(image);
        other.SelectFont(Font("Arial", -15, FW_BOLD));
        EXPECT_EQ(other.GetTextExtent(text), reference);
        EXPECT_EQ(first.GetTextExtent(text), reference);
    }
}

TEST(GfxCanvas, GlyphsKeepTheirOwnAdvancesWithoutKerningOrLigatures)
{
    CCanvas canvas;
    canvas.SelectFont(Font("Arial", -40));
    // "AV", "Ty" and "To" are classic kerning pairs, "fi" and "ffl" classic ligatures. Measuring
    // byte by byte cannot trigger either, so the sum of the single extents is the width the whole
    // string must keep.
    for (const char* pair : {"AV", "Ty", "fi", "ffl", "To"}) {
        int sum = 0;
        for (const char* p = pair; *p; ++p)
            sum += canvas.GetTextExtent(p, 1).cx;
        EXPECT_EQ(canvas.GetTextExtent(pair).cx, sum) << pair;
    }
}

TEST(GfxCanvas, ExtentOfAByteRangeMeasuresOnlyThoseBytes)
{
    CCanvas canvas;
    canvas.SelectFont(Font("Arial", -20));
    const char* text = "Hello World";
    // Starting at offset 3, four bytes of "Hello World" are "lo W". The range ends in the middle
    // of a word, so measuring up to the terminating zero would give a larger width.
    EXPECT_EQ(canvas.GetTextExtent(text + 3, 4).cx, canvas.GetTextExtent(CString("lo W")).cx);
    // A length of 0 measures nothing, whereas -1 means the whole zero-terminated string; the two
    // must not be confused.
    EXPECT_EQ(canvas.GetTextExtent(text, 0).cx, 0);
    EXPECT_EQ(canvas.GetTextExtent(text, -1).cx, canvas.GetTextExtent(CString(text)).cx);
    // 1252 bytes above 127 are their own characters, not UTF-8 pieces: e-acute is one glyph as
    // wide as 'e' in Arial.
    EXPECT_EQ(canvas.GetTextExtent("\xE9", 1).cx, canvas.GetTextExtent("e", 1).cx);
}

// For a negative height, ascent and descent are scaled and rounded separately: at -20 they are
// 18.1 and 4.2, giving 18 + 4 = 22. For a positive height the cell is fixed and shared out in the
// ratio 1854 to 434: at 20 the ascent is 20 * 1854 / 2288 = 16.2, so 16, leaving 4 for the
// descent.
TEST(GfxCanvas, FontHeightsFollowTheWindowsRules)
{
    struct Case
    {
        LONG height;
        LONG cell;   // expected tmHeight
        LONG ascent; // expected tmAscent
    } cases[] = {
        // Negative: character height. Liberation Sans ascent 1854, descent 434 of 2048.
        {-20, 22, 18},
        {-32, 36, 29},
        // Positive: the cell height itself.
        {20, 20, 16},
        {36, 36, 29},
    };
    CCanvas canvas;
    for (const Case& c : cases) {
        canvas.SelectFont(Font("Arial", c.height));
        TEXTMETRIC tm;
        canvas.GetTextMetrics(tm);
        EXPECT_EQ(tm.tmHeight, c.cell) << c.height;
        EXPECT_EQ(tm.tmAscent, c.ascent) << c.height;
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    }
}

// Canvases on pictures share what they measured of a font; each font must still get its own
// metrics, the same as a canvas measuring for itself (one on a drawing context) gets.
TEST(GfxCanvas, PictureCanvasesGiveEachFontItsOwnMetrics)
{
    // Neighbouring entries differ in as little as one property: -20 against 20, normal against
    // bold, upright against italic, plain against underlined. Shared measurements that ignored one
    // of these would hand one font the metrics of another.
    std::vector<LOGFONT> fonts = {Font("Arial", -20), Font("Arial", 20), Font("Times New Roman", 36, FW_BOLD),
                                  Font("Courier New", -13), Font("Arial", -20, FW_BOLD)};
    fonts.push_back(Font("Arial", -20));
    fonts.back().lfItalic = TRUE;
    fonts.push_back(Font("Arial", -20));
    fonts.back().lfUnderline = TRUE;
    auto same = [](const TEXTMETRIC& a, const TEXTMETRIC& b) {
        return a.tmHeight == b.tmHeight && a.tmAscent == b.tmAscent && a.tmDescent == b.tmDescent &&
               a.tmInternalLeading == b.tmInternalLeading && a.tmAveCharWidth == b.tmAveCharWidth &&
               a.tmWeight == b.tmWeight && a.tmItalic == b.tmItalic && a.tmUnderlined == b.tmUnderlined;
    };
    std::vector<TEXTMETRIC> own;
    for (const LOGFONT& font : fonts) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
        cairo_t* cr = cairo_create(surface);
        {
            // The canvas lives in its own block so that it is gone before the drawing context it
            // was given is destroyed.
            CCanvas canvas(cr);
            canvas.SelectFont(font);
            own.emplace_back();
            canvas.GetTextMetrics(own.back());
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // Forwards, then backwards: the second round is answered from what the first measured.
    for (int round = 0; round < 2; ++round)
        for (size_t k = 0; k < fonts.size(); ++k) {
            // With seven fonts the order is 0 to 6, then 6 to 0. Each font is therefore asked for
            // again after different neighbours, which would show an answer that depends on the
            // font selected just before.
            const size_t i = round == 0 ? k : fonts.size() - 1 - k;
            CRasterImage image(10, 10);
            CCanvas canvas(image);
            canvas.SelectFont(fonts[i]);
            TEXTMETRIC tm;
            canvas.GetTextMetrics(tm);
            EXPECT_TRUE(same(tm, own[i]))
                << "font " << i << " round " << round << ": height " << tm.tmHeight << " against " << own[i].tmHeight;
        }
}

TEST(GfxCanvas, BoldChoosesTheBoldFace)
{
    CCanvas canvas;
    canvas.SelectFont(Font("Arial", -20));
    int regular = canvas.GetTextExtent(CString("Hello World")).cx;
    canvas.SelectFont(Font("Arial", -20, FW_BOLD));
    int bold = canvas.GetTextExtent(CString("Hello World")).cx;
    TEXTMETRIC tm;
    canvas.GetTextMetrics(tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    // Arial Bold: H 1479, e 1139, l 569, o 1251, space 569, W 1933, r 797, d 1251 (of 2048).
    EXPECT_GT(bold, regular);
    // The terms follow the letters of "Hello World" at 20 pixels; an l, for example, is 569 * 20 /
    // 2048 = 5.56, rounded to 6. They add up to 112, against 102 for the regular face.
    EXPECT_EQ(bold, 14 + 11 + 6 + 6 + 12 + 6 + 19 + 12 + 8 + 6 + 12);
}

TEST(GfxCanvas, TransparentTextLeavesTheBackgroundOpaqueTextFillsTheCell)
{
    for (int mode : {TRANSPARENT, OPAQUE}) {
        CRasterImage image(120, 40, RGB(255, 255, 255));
        CCanvas canvas(image);
        canvas.SelectFont(Font("Arial", -20));
        canvas.SetTextColor(RGB(0, 0, 0));
        canvas.SetBkColor(RGB(0, 255, 0));
        canvas.SetBkMode(mode);
        canvas.TextOut(10, 5, "Hi");
        SIZE extent = canvas.GetTextExtent("Hi");
        RECT cell{10, 5, 10 + extent.cx, 5 + extent.cy};

        // White is the background colour here, so in OPAQUE mode the green fill counts as ink as
        // well, and the bounds must then equal the whole cell. In TRANSPARENT mode only the glyphs
        // count and they need merely stay inside it.
        RECT ink = InkBounds(image, RGB(255, 255, 255));
        EXPECT_GE(ink.left, cell.left);
        EXPECT_GE(ink.top, cell.top);
        EXPECT_LE(ink.right, cell.right);
        EXPECT_LE(ink.bottom, cell.bottom);
        // The top left pixel of the cell lies above the capital H, so it shows the background
        // treatment and not the letter.
        COLORREF corner = image.GetPixel(cell.left, cell.top);
        EXPECT_EQ(corner, mode == OPAQUE ? RGB(0, 255, 0) : RGB(255, 255, 255));
        if (mode == OPAQUE) {
            EXPECT_EQ(ink, cell);
        }
        // Some pixel of the text is black.
        bool black = false;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x)
                black = black || image.GetPixel(x, y) == RGB(0, 0, 0);
        EXPECT_TRUE(black);
    }
}

TEST(GfxCanvas, DrawTextAlignsTheCellInTheRectangleAndClipsToIt)
{
    struct Case
    {
        UINT flags;
        int x; // expected cell left, from the rectangle and the extent
        int y;
    };
    RECT rect{20, 10, 180, 70};
    // Measures the text apart from the pictures, because the expected positions depend on its
    // extent. The rectangle is 160 by 60; a cell 17 high, for instance, would be centred at 10 +
    // (60 - 17) / 2 = 31, the half pixel being dropped.
    CCanvas probe;
    probe.SelectFont(Font("Arial", -16));
    SIZE e = probe.GetTextExtent(CString("Menu"));
    Case cases[] = {
        {DT_LEFT | DT_TOP, 20, 10},
        {DT_CENTER | DT_VCENTER, int(20 + (160 - e.cx) / 2), int(10 + (60 - e.cy) / 2)},
        {DT_RIGHT | DT_BOTTOM, int(180 - e.cx), int(70 - e.cy)},
    };
    for (const Case& c : cases) {
        CRasterImage drawn(200, 80, RGB(255, 255, 255)), expected(200, 80, RGB(255, 255, 255));
        {
            CCanvas canvas(drawn);
            canvas.SelectFont(Font("Arial", -16));
            canvas.SetBkMode(TRANSPARENT);
            // DT_SINGLELINE is added to every case because the Windows rules honour DT_VCENTER and
            // DT_BOTTOM only for single-line text.
            canvas.DrawText("Menu", rect, c.flags | DT_SINGLELINE);
            CCanvas reference(expected);
            reference.SelectFont(Font("Arial", -16));
            reference.SetBkMode(TRANSPARENT);
            reference.TextOut(c.x, c.y, "Menu");
        }
        EXPECT_EQ(DifferentPixels(drawn, expected), 0) << c.flags;
        // Two blank pictures would also be equal, so the comparison above counts only if something
        // was drawn.
        EXPECT_NE(InkBounds(drawn, RGB(255, 255, 255)), RECT{}) << c.flags;
    }

    // A text wider than its rectangle is cut at the rectangle's edge unless DT_NOCLIP is given.
    CRasterImage clipped(200, 40, RGB(255, 255, 255)), free(200, 40, RGB(255, 255, 255));
    {
        CCanvas a(clipped), b(free);
        for (CCanvas* c : {&a, &b}) {
            c->SelectFont(Font("Arial", -20));
            c->SetBkMode(TRANSPARENT);
        }
        a.DrawText("Wide wide text", RECT{10, 5, 40, 35}, DT_SINGLELINE);
        b.DrawText("Wide wide text", RECT{10, 5, 40, 35}, DT_SINGLELINE | DT_NOCLIP);
    }
    // The right bound is exclusive: 40 means that the last inked column is 39, the last one inside
    // the rectangle. At this size "Wide" alone is wider than the 30 pixels available, so the
    // unclipped picture must pass that edge.
    EXPECT_LE(InkBounds(clipped, RGB(255, 255, 255)).right, 40);
    EXPECT_GT(InkBounds(free, RGB(255, 255, 255)).right, 40);
}

TEST(GfxCanvas, UnderlineStrikeOutAndItalicChangeTheDrawing)
{
    // Draws the same three letters with the given style flags and checks on the way that the
    // metrics report those flags back. The letter o has no descender, so ink below it can come
    // only from the underline.
    auto draw = [](BYTE underline, BYTE strike, BYTE italic) {
        CRasterImage image(100, 40, RGB(255, 255, 255));
        CCanvas canvas(image);
        LOGFONT f = Font("Arial", -20);
        f.lfUnderline = underline;
        f.lfStrikeOut = strike;
        f.lfItalic = italic;
        canvas.SelectFont(f);
        canvas.SetBkMode(TRANSPARENT);
        canvas.TextOut(5, 5, "ooo");
        TEXTMETRIC tm;
        canvas.GetTextMetrics(tm);
        EXPECT_EQ(tm.tmUnderlined, underline);
        EXPECT_EQ(tm.tmStruckOut, strike);
        EXPECT_EQ(tm.tmItalic, italic);
        return image;
    };
    // Counts the pixels that are not white in the rows from top up to, but not including, bottom.
    auto inkIn = [](const CRasterImage& image, int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.Width(); ++x)
                n += image.GetPixel(x, y) != RGB(255, 255, 255);
        return n;
    };
    CRasterImage plain = draw(0, 0, 0);
    RECT plainInk = InkBounds(plain, RGB(255, 255, 255));
    // Underline: new ink below the letters, the letters themselves unchanged.
    CRasterImage underlined = draw(1, 0, 0);
    EXPECT_GT(InkBounds(underlined, RGB(255, 255, 255)).bottom, plainInk.bottom);
    EXPECT_EQ(inkIn(underlined, 0, plainInk.bottom), inkIn(plain, 0, plainInk.bottom));
    // Strike-out: a line through the letters, its pixels strictly between their top and bottom.
    CRasterImage struck = draw(0, 1, 0);
    // Equal bounds mean that the line adds no ink outside the letters.
    EXPECT_EQ(InkBounds(struck, RGB(255, 255, 255)), plainInk);
    int firstRow = -1, lastRow = -1;
    for (int y = 0; y < plain.Height(); ++y)
        for (int x = 0; x < plain.Width(); ++x)
            if (struck.GetPixel(x, y) != plain.GetPixel(x, y)) {
                // Rows are scanned downwards, so the first hit stays in firstRow and the latest
                // overwrites lastRow. If no pixel differs, firstRow remains -1 and the check
                // against plainInk.top + 2 fails, so a missing line cannot pass.
                firstRow = firstRow < 0 ? y : firstRow;
                lastRow = y;
            }
    EXPECT_GT(firstRow, plainInk.top + 2);
    EXPECT_LT(lastRow, plainInk.bottom - 2);
    // A minimum number of changed pixels keeps a few stray differences from passing as a line.
    EXPECT_GT(DifferentPixels(struck, plain), 20);
    // Italic: a slanted face, so the pixels differ.
    EXPECT_GT(DifferentPixels(draw(0, 0, 1), plain), 20);
}

TEST(GfxCanvas, FillsFramesAndLinesCoverExactlyTheirPixels)
{
    CRasterImage image(20, 20, RGB(255, 255, 255));
    {
        CCanvas canvas(image);
        // Right and bottom are excluded, so this covers columns 2 to 4 and rows 2 to 3, six pixels
        // in all.
        canvas.FillRect(RECT{2, 2, 5, 4}, RGB(255, 0, 0));
        // The frame is one pixel thick and lies inside its rectangle: columns 10 to 13, rows 10 to
        // 12. The two pixels enclosed at (11,11) and (12,11) must stay white.
        canvas.FrameRect(RECT{10, 10, 14, 13}, RGB(0, 0, 255));
        canvas.SetPenColor(RGB(0, 128, 0));
        canvas.MoveTo(0, 18);
        canvas.LineTo(6, 18); // horizontal: (0..5, 18)
        canvas.MoveTo(19, 0);
        canvas.LineTo(19, 4); // vertical: (19, 0..3)
        canvas.MoveTo(0, 8);
        canvas.LineTo(4, 12); // diagonal: (0,8) .. (3,11), not (4,12)
    }
    // Lists just the pixels that should be coloured; those absent from the map must be white.
    // Comparing all 400 pixels catches ink in the wrong place as well as missing ink.
    std::map<std::pair<int, int>, COLORREF> expected;
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 5; ++x)
            expected[{x, y}] = RGB(255, 0, 0);
    for (int x = 10; x < 14; ++x)
        expected[{x, 10}] = expected[{x, 12}] = RGB(0, 0, 255);
    expected[{10, 11}] = expected[{13, 11}] = RGB(0, 0, 255);
    for (int x = 0; x < 6; ++x)
        expected[{x, 18}] = RGB(0, 128, 0);
    for (int y = 0; y < 4; ++y)
        expected[{19, y}] = RGB(0, 128, 0);
    for (int i = 0; i < 4; ++i)
        expected[{i, 8 + i}] = RGB(0, 128, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            auto it = expected.find({x, y});
            COLORREF want = it == expected.end() ? RGB(255, 255, 255) : it->second;
            EXPECT_EQ(image.GetPixel(x, y), want) << x << "," << y;
        }
}

// The clip rectangle is converted with the origin in force when it is set: (5,5)-(10,10) plus
// (10,5) gives (15,10)-(20,15). Moving the origin back afterwards must not shift it, so the blue
// fill of the whole image may reach only those 25 pixels.
TEST(GfxCanvas, OriginMovesDrawingAndTheClipRectangleStaysWhereItWasSet)
{
    CRasterImage image(30, 30, RGB(255, 255, 255));
    {
        CCanvas canvas(image);
        canvas.SetViewportOrg(10, 5);
        EXPECT_EQ(canvas.GetViewportOrg().x, 10);
        canvas.FillRect(RECT{0, 0, 2, 2}, RGB(255, 0, 0)); // device (10,5)-(12,7)
        RECT clip{5, 5, 10, 10};                           // device (15,10)-(20,15)
        canvas.SetClipRect(&clip);
        canvas.SetViewportOrg(0, 0);
        canvas.FillRect(RECT{0, 0, 30, 30}, RGB(0, 0, 255));
        // A null pointer lifts the clip; without this the green square at the bottom right would
        // lie outside it and not appear.
        canvas.SetClipRect(nullptr);
        canvas.FillRect(RECT{28, 28, 30, 30}, RGB(0, 255, 0));
    }
    // The red square sets the left and top of the bounds, the green one the right and bottom.
    EXPECT_EQ(InkBounds(image, RGB(255, 255, 255)), (RECT{10, 5, 30, 30}));
    EXPECT_EQ(image.GetPixel(10, 5), RGB(255, 0, 0));
    EXPECT_EQ(image.GetPixel(11, 6), RGB(255, 0, 0));
    EXPECT_EQ(image.GetPixel(15, 10), RGB(0, 0, 255));
    EXPECT_EQ(image.GetPixel(19, 14), RGB(0, 0, 255));
    // Column 20 is the first one right of the clip and column 14 the last one left of it, so these
    // two pixels test its exact edges.
    EXPECT_EQ(image.GetPixel(20, 14), RGB(255, 255, 255));
    EXPECT_EQ(image.GetPixel(14, 10), RGB(255, 255, 255));
    EXPECT_EQ(image.GetPixel(29, 29), RGB(0, 255, 0));
}

TEST(GfxCanvas, TextFollowsTheOriginAndKeepsItsMeasurements)
{
    CRasterImage moved(80, 40, RGB(255, 255, 255)), placed(80, 40, RGB(255, 255, 255));
    SIZE before, after;
    {
        CCanvas a(moved), b(placed);
        for (CCanvas* c : {&a, &b}) {
            c->SelectFont(Font("Times New Roman", -18));
            c->SetBkMode(TRANSPARENT);
        }
        // Measured before and after the origin moves, since an origin shifts positions but must
        // not change extents. Drawing at (0,0) with origin (12,7) then has to match drawing at
        // (12,7) with no origin, pixel for pixel.
        before = a.GetTextExtent("Origin");
        a.SetViewportOrg(12, 7);
        after = a.GetTextExtent("Origin");
        a.TextOut(0, 0, "Origin");
        b.TextOut(12, 7, "Origin");
    }
    EXPECT_EQ(before, after);
    EXPECT_EQ(DifferentPixels(moved, placed), 0);
    EXPECT_NE(InkBounds(moved, RGB(255, 255, 255)), RECT{});
}

// A point is 1/72 inch, so the height is points * 96 / 72: 12 gives 16 and 10 gives 13.33, rounded
// to 13. The result is negative because it is a character height, ready for lfHeight.
TEST(GfxCanvas, PointSizesBecomeCharacterHeightsAt96Dpi)
{
    EXPECT_EQ(CCanvas::HeightFromPoints(12), -16);
    EXPECT_EQ(CCanvas::HeightFromPoints(20), -27); // 26.67 rounds to 27
    EXPECT_EQ(CCanvas::HeightFromPoints(10), -13);
    // -21 / 2 is -10.5 and becomes -11, where plain integer division would give -10. A zero
    // divisor yields -1 instead of trapping.
    EXPECT_EQ(MulDiv(-7, 3, 2), -11); // halves round away from zero
    EXPECT_EQ(MulDiv(5, 1, 0), -1);
}

TEST(GfxCanvas, ImagesAreScaledIntoTheRectangle)
{
    CRasterImage source(2, 2);
    source.SetPixel(0, 0, RGB(255, 0, 0));
    source.SetPixel(1, 0, RGB(0, 255, 0));
    source.SetPixel(0, 1, RGB(0, 0, 255));
    source.SetPixel(1, 1, RGB(0, 0, 0));
    CRasterImage image(40, 40, RGB(255, 255, 255));
    {
        CCanvas canvas(image);
        // Each source pixel grows to a block of 10 by 10, with the seams at column 20 and row 20.
        // The samples at 13 and 26 lie well away from the seams, where smoothing could mix
        // neighbouring colours.
        canvas.DrawImage(source, RECT{10, 10, 30, 30});
        canvas.DrawImage(source, RECT{0, 0, 2, 2}); // 1:1 copies the pixels exactly
    }
    EXPECT_EQ(InkBounds(image, RGB(255, 255, 255)), (RECT{0, 0, 30, 30}));
    EXPECT_EQ(image.GetPixel(13, 13), RGB(255, 0, 0));
    EXPECT_EQ(image.GetPixel(26, 13), RGB(0, 255, 0));
    EXPECT_EQ(image.GetPixel(13, 26), RGB(0, 0, 255));
    EXPECT_EQ(image.GetPixel(26, 26), RGB(0, 0, 0));
    EXPECT_EQ(image.GetPixel(1, 0), RGB(0, 255, 0));
    EXPECT_EQ(image.GetPixel(0, 1), RGB(0, 0, 255));
}

TEST(GfxRasterImage, CopiesAreIndependentAndBadSizesGiveNoPixels)
{
    CRasterImage a(3, 2, RGB(1, 2, 3));
    // Writing to the copy must leave the source unchanged, while pixels not written keep the
    // copied colour.
    CRasterImage b = a;
    b.SetPixel(0, 0, RGB(9, 9, 9));
    EXPECT_EQ(a.GetPixel(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(b.GetPixel(0, 0), RGB(9, 9, 9));
    EXPECT_EQ(b.GetPixel(2, 1), RGB(1, 2, 3));
    // Covers a zero side, a negative side and one just past kMaxSide; each must yield an image
    // without pixels.
    for (auto [w, h] : {std::pair{0, 5}, {5, -1}, {CRasterImage::kMaxSide + 1, 1}})
        EXPECT_TRUE(CRasterImage(w, h).IsNull()) << w << "x" << h;
    CRasterImage empty;
    CCanvas canvas(empty); // drawing on an image without pixels goes nowhere and does not crash
    canvas.FillRect(RECT{0, 0, 5, 5}, RGB(0, 0, 0));
    EXPECT_TRUE(empty.IsNull());
}

} // namespace
