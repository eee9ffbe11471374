/*
 * Checks how editor marks (named places, comments, tag-name and form bands, applets, the name
 * marker) are sized, placed and painted. A test builds a LaidOut from an HTML string and a width,
 * which loads the page and lays it out at once, then picks boxes by element type. It either
 * compares their geometry or calls Paint and compares pixels of the resulting image. Expected
 * sizes come from the marker bitmaps and from the band font as measured at run time, or from a
 * second page laid out without the name. Printing cases pass the same flag to the layout and to
 * Paint.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "elements/Blocks.h"
#include "elements/Inline.h"
#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "elements/form/FormElementFactory.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/RasterImage.h"
#include "tests/support/TestSupport.h"
#include "view/ElementLayout.h"
#include "view/FormControlPaint.h"
#include "view/LineList.h"
#include "view/MarkerBitmaps.h"
#include "view/MarkerLayout.h"

namespace {

namespace ET = ElementType;

// Owns everything one laid-out page needs. The box pointers it hands out belong to the line list
// inside it, so they are good only while this object lives.
struct LaidOut
{
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed load
    // is recorded as a failure and the layout still runs.
    LaidOut(const std::string& html, int width, bool printing = false) : m_nWidth(width)
    {
        // The page keeps a plain pointer to the factory, and it is set before LoadBuffer so that
        // it is in place while the HTML is read.
        page.m_pFactory = &forms;
        EXPECT_TRUE(page.LoadBuffer(html));
        // For printing this object lives until the constructor ends, so it covers LayoutInto; on
        // screen the pointer stays null. Paint has to create its own.
        std::unique_ptr<CPrintingControls> scope(printing ? new CPrintingControls : nullptr);
        LayoutInto(page, list, canvas, width);
    }
    // The boxes of elements of the type, in page order.
    std::vector<const CLayoutBox*> Boxes(std::uint32_t type) const
    {
        // Boxes without an element are passed over, and so are boxes whose element is also a
        // Composite, even when the type matches.
        std::vector<const CLayoutBox*> found;
        for (const auto& line : list.GetLines())
            for (const auto& box : line->GetBoxes())
                if (box->GetElement() && box->GetElement()->IsType(type) && !box->GetElement()->IsType(ET::Composite))
                    found.push_back(box.get());
        return found;
    }
    const CLayoutBox* First(std::uint32_t type) const
    {
        // Gives null when the page has no such box, so callers assert on the result before reading
        // it.
        const auto boxes = Boxes(type);
        return boxes.empty() ? nullptr : boxes.front();
    }
    CRasterImage Paint(bool printing = false) const
    {
        // An empty page may have a content height of 0; the image is then still one pixel high.
        CRasterImage image(m_nWidth, std::max(1, list.m_nContentHeight), RGB(255, 255, 255));
        CCanvas paint(image);
        // The flag is independent of the one given to the constructor: a page laid out for paper
        // must be painted with true here as well, or the two halves would disagree.
        std::unique_ptr<CPrintingControls> scope(printing ? new CPrintingControls : nullptr);
        const RECT all{0, 0, m_nWidth, list.m_nContentHeight};
        if (!printing) PaintPageBackground(page, paint, all); // paper is white
        PaintLines(list, paint, all, printing);
        return image;
    }

    // Order matters: members are destroyed from the bottom up, so the line list goes before the
    // page its boxes point into, and the page before the factory it points to.
    CFormElementFactory forms;
    CHTMLDoc page;
    CCanvas canvas;
    CLineList list;
    int m_nWidth;
};

// Width and height of a label in the band font, and that font's ascent.
struct LabelMetrics
{
    SIZE size;
    int ascent;
};
// Measures with the same font as the bands, so the expected sizes follow whatever font the machine
// supplies instead of fixed numbers.
LabelMetrics MeasureLabel(const char* label)
{
    CCanvas canvas;
    // The font has to be selected before either measurement, since both the text metrics and the
    // extent depend on it.
    canvas.SelectFont(IconTitleFont());
    TEXTMETRIC metrics;
    canvas.GetTextMetrics(metrics);
    return {canvas.GetTextExtent(CString(label)), static_cast<int>(metrics.tmAscent)};
}

// Each page holds "a", one mark and "b" in a single paragraph, so the mark's box can be checked
// against its picture and against the text that follows.
TEST(ElementsMarkers, NamedPlacesAndCommentsTakeTheSizeOfTheirPictures)
{
    struct Case
    {
        const char* html;
        std::uint32_t type;
        SIZE picture;
    };
    const SIZE target = TargetMarker().GetSize(), comment = CommentImage().GetSize(),
               marker = MarkerCommentImage().GetSize();
    // Pictures of size 0 would make the comparisons below pass without proving anything.
    ASSERT_GT(target.cx, 0);
    ASSERT_GT(comment.cy, 0);
    // The two MIRVAN rows show that the space before the word counts: one space gives the marker
    // picture, two give the ordinary comment picture.
    const Case cases[] = {
        {"<p>a <a name=\"spot\"></a>b</p>", ET::Target, target},
        {"<p>a<!-- note -->b</p>", ET::Comment, comment},
        {"<p>a<!-- MIRVAN: begin -->b</p>", ET::Comment, marker},
        {"<p>a<!--  MIRVAN: not a marker -->b</p>", ET::Comment, comment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        LaidOut laid(c.html, 400);
        const CLayoutBox* box = laid.First(c.type);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->m_nKind, BoxKind::Inline);
        EXPECT_EQ(box->m_nWidth, c.picture.cx);
        EXPECT_EQ(box->m_nHeight, c.picture.cy);
        // The ascent equals the whole height, so the mark stands on the baseline and has no
        // descent.
        EXPECT_EQ(box->m_nAscent, c.picture.cy);
        // The text after the mark goes on beside it on the same line.
        const CLayoutBox* after = laid.Boxes(ET::TString).back();
        // back() is the text "b", the last run on each page. Lines are compared by pointer, so
        // this demands the very same line, not just an equal height.
        EXPECT_EQ(after->GetLine(), box->GetLine());
        EXPECT_EQ(after->m_x, box->m_x + box->m_nWidth);
    }
}

// Bands are tried at a roomy width and at a very narrow one, because their width is the larger of
// the line and the framed label.
TEST(ElementsMarkers, TagNameAndFormBandsSpanTheRestOfTheLineAndEndIt)
{
    struct Case
    {
        const char* html;
        std::uint32_t type;
        const char* label;
        int width;
    };
    const Case cases[] = {
        {"<p>a</p><!-- tagname=\"body\" --><p>after</p>", ET::Comment, "body", 400},
        {"<p>a</p><!-- tagname=\"body\" --><p>after</p>", ET::Comment, "body", 30},
        {"<form action=\"s.asp\"><p>inside</p></form><p>after</p>", ET::Border, "Form Begin", 400},
        {"<form action=\"s.asp\"><p>inside</p></form><p>after</p>", ET::Border, "Form Begin", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.html) + " at " + std::to_string(c.width));
        LaidOut laid(c.html, c.width);
        const CLayoutBox* band = laid.First(c.type);
        ASSERT_NE(band, nullptr);
        const LabelMetrics label = MeasureLabel(c.label);
        // The whole line, but never narrower than the label with its frame.
        EXPECT_EQ(band->m_x, 0);
        // For a label 50 wide, a 400 pixel line gives max(400, 54) = 400, while a 20 pixel line
        // gives max(20, 54) = 54 and the band runs past the line.
        EXPECT_EQ(band->m_nWidth, std::max(c.width, static_cast<int>(label.size.cx) + 4));
        EXPECT_EQ(band->m_nHeight, label.size.cy + 4);
        // Of the 4 extra pixels in height, 2 lie above the label and move its baseline down. A
        // label 13 high with ascent 11 gives a band 17 high with ascent 13.
        EXPECT_EQ(band->m_nAscent, label.ascent + 2);
        // Being the only box on its line shows that the text before and after the band was pushed
        // to other lines.
        EXPECT_EQ(band->GetLine()->GetBoxes().size(), 1u);
    }
}

// The page gives three text runs and two bands, and strictly growing tops prove the order before,
// begin band, inside, end band, after.
TEST(ElementsMarkers, AFormIsBracketedByItsBeginAndEndBands)
{
    LaidOut laid("<p>before</p><form action=\"s.asp\"><p>inside</p></form><p>after</p>", 400);
    const auto bands = laid.Boxes(ET::Border);
    ASSERT_EQ(bands.size(), 2u);
    // The cast is sound because Boxes returned only elements of type Border. Mode 1 is the begin
    // band and mode 2 the end band.
    EXPECT_EQ(static_cast<const CBorder*>(bands[0]->GetElement())->m_nMode, 1);
    EXPECT_EQ(static_cast<const CBorder*>(bands[1]->GetElement())->m_nMode, 2);
    const auto runs = laid.Boxes(ET::TString);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_LT(runs[0]->GetTop(), bands[0]->GetTop());
    EXPECT_LT(bands[0]->GetTop(), runs[1]->GetTop());
    EXPECT_LT(runs[1]->GetTop(), bands[1]->GetTop());
    EXPECT_LT(bands[1]->GetTop(), runs[2]->GetTop());
}

// The align attribute decides both the kind of box and where the baseline cuts it; the width and
// height must stay as the page gave them in every row.
TEST(ElementsMarkers, AppletBoxesFloatOrStandInlineByTheirAlignment)
{
    struct Case
    {
        const char* align;
        int height;
        int kind;
        int ascent;
    };
    // For "middle" the ascent is half the height rounded down, so 61 and 60 both give 30. For
    // "bottom" and for no alignment it is the full height. The floats expect the same ascent
    // whatever their height.
    const Case cases[] = {
        {"left", 60, BoxKind::LeftFloat, 16},
        {"right", 60, BoxKind::RightFloat, 16},
        {"middle", 61, BoxKind::Inline, 30},
        {"middle", 60, BoxKind::Inline, 30},
        {"bottom", 60, BoxKind::Inline, 60},
        {"", 60, BoxKind::Inline, 60},
        {"top", 60, BoxKind::Inline, -1 /* the default text's height */},
    };
    for (const Case& c : cases) {
        // An empty align leaves the attribute out altogether, which is not the same as writing it
        // with an empty value.
        const std::string html = std::string("<p>a <applet code=\"A.class\" width=120 height=") +
                                 std::to_string(c.height) + (*c.align ? std::string(" align=") + c.align : "") +
                                 "></applet> b</p>";
        SCOPED_TRACE(html);
        LaidOut laid(html, 400);
        const CLayoutBox* box = laid.First(ET::Applet);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->m_nWidth, 120);
        EXPECT_EQ(box->m_nHeight, c.height);
        EXPECT_EQ(box->m_nKind, c.kind);
        // A negative ascent in the table means that the exact value depends on the font, so only
        // its range is checked: above 0 and below the applet's height.
        if (c.ascent >= 0) {
            EXPECT_EQ(box->m_nAscent, c.ascent);
        } else {
            EXPECT_TRUE(box->m_nAscent > 0 && box->m_nAscent < c.height) << box->m_nAscent;
        }
    }
}

// One page holds every kind of mark and is laid out twice. Marks that only the editor shows must
// get no box at all on paper, rather than an unpainted one.
TEST(ElementsMarkers, PaperShowsAppletsAndFormBandsButNoEditorMarks)
{
    const char* html = "<p>a <a name=\"spot\"></a>b<!-- note --></p><!-- tagname=\"body\" -->"
                       "<form action=\"s.asp\"><p>c <applet code=\"A.class\" width=50 height=40></applet></p></form>";
    for (const bool printing : {false, true}) {
        SCOPED_TRACE(printing ? "printing" : "screen");
        LaidOut laid(html, 400, printing);
        EXPECT_EQ(laid.Boxes(ET::Target).size(), printing ? 0u : 1u);
        // The two on screen are the plain note and the tag-name band, which is a comment element
        // too.
        EXPECT_EQ(laid.Boxes(ET::Comment).size(), printing ? 0u : 2u);
        EXPECT_EQ(laid.Boxes(ET::Border).size(), 2u);
        EXPECT_EQ(laid.Boxes(ET::Applet).size(), 1u);
    }
}

bool IsMagenta(COLORREF c)
{
    return c == RGB(255, 0, 255);
}

// Counts white pixels in the applet's box. On screen they form the diagonals; on paper there must
// be none.
TEST(ElementsMarkers, AnAppletIsAMagentaBoxCrossedByWhiteDiagonalsOnScreenOnly)
{
    for (const bool printing : {false, true}) {
        SCOPED_TRACE(printing ? "printing" : "screen");
        LaidOut laid("<p><applet code=\"A.class\" width=120 height=60></applet></p>", 300, printing);
        const CLayoutBox* box = laid.First(ET::Applet);
        ASSERT_NE(box, nullptr);
        const RECT r = box->GetRect();
        const CRasterImage image = laid.Paint(printing);
        // Every pixel of the box is magenta or (on screen, along a diagonal) white.
        int white = 0;
        // The assertion inside the loop ends the test at the first stray colour, so a wrong fill
        // reports one pixel and not thousands.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const COLORREF c = image.GetPixel(x, y);
                if (c == RGB(255, 255, 255))
                    ++white;
                else
                    ASSERT_TRUE(IsMagenta(c)) << x << "," << y << " " << std::hex << c;
            }
        if (printing) {
            EXPECT_EQ(white, 0);
            continue;
        }
        // Both diagonals two pixels wide: at a quarter of the width each is found at its height.
        for (const int x : {r.left + 30, r.left + 90}) {
            // In the 120 by 60 box, 30 pixels from the left the falling diagonal is 15 below the
            // top and the rising one 15 above the bottom; at 90 pixels both distances are 45.
            const int down = r.top + (x - r.left) * 60 / 120, up = r.bottom - (x - r.left) * 60 / 120;
            for (const int y : {down, up}) {
                bool found = false;
                // Two rows of slack either way allow for rounding in how the line is drawn.
                for (int dy = -2; dy <= 2; ++dy)
                    found |= image.GetPixel(x, y + dy) == RGB(255, 255, 255);
                EXPECT_TRUE(found) << "no diagonal near " << x << "," << y;
            }
        }
        // A lower bound of 400: two diagonals, two pixels thick, over at least 100 of the 120
        // columns.
        EXPECT_GE(white, 2 * 2 * 100);
        // Away from the diagonals the box is filled.
        EXPECT_TRUE(IsMagenta(image.GetPixel(r.left + 60, r.top + 5)));
        EXPECT_TRUE(IsMagenta(image.GetPixel(r.left + 5, r.top + 30)));
    }
}

// Pixels of the rectangle that differ clearly from the background, and of those how many lie
// between the background and the ink colour (text is smoothed: its edges blend the two).
struct Ink
{
    int marked = 0;
    int inInk = 0;
};
// The right and bottom of the rectangle are exclusive. Callers that need only the marked count
// pass the background as the ink too, since inInk is then not read.
Ink InkIn(const CRasterImage& image, const RECT& r, COLORREF background, COLORREF ink)
{
    auto channel = [](COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    Ink out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = image.GetPixel(x, y);
            bool differs = false, between = true;
            // The shifts pick the red, green and blue bytes out of the COLORREF in turn.
            for (const int shift : {0, 8, 16}) {
                const int v = channel(c, shift), b = channel(background, shift), i = channel(ink, shift);
                // One channel that is more than 48 away is enough to mark a pixel, so faint
                // smoothing at the edges of letters is not counted.
                differs |= std::abs(v - b) > 48;
                // Every channel must lie in the span, widened by 8. For teal (0, 128, 128) on
                // white, red may be -8 to 263 and green 120 to 263, so the half blend (127, 191,
                // 191) passes while pure red fails.
                between &= v >= std::min(b, i) - 8 && v <= std::max(b, i) + 8;
            }
            out.marked += differs;
            out.inInk += differs && between;
        }
    return out;
}

// Samples the frame of the begin band on all four sides, then splits its inside into label, left
// part and right part and looks for ink in each.
TEST(ElementsMarkers, TheFormBeginBarIsEtchedAcrossTheWidthAndLabelled)
{
    const int width = 360;
    LaidOut laid("<form action=\"s.asp\"><p>inside</p></form>", width);
    const CLayoutBox* band = laid.First(ET::Border);
    ASSERT_NE(band, nullptr);
    const RECT r = band->GetRect();
    const CRasterImage image = laid.Paint();
    const COLORREF background = laid.page.GetBackgroundColor(false);
    const LabelMetrics label = MeasureLabel("Form Begin");
    // The last row of the band: a label 13 high gives a band of 17 rows, 0 to 16, and 13 + 3 = 16.
    const int bottom = r.top + label.size.cy + 3;
    // Dark along the top and the left, light along the bottom and the right, end to end.
    for (const int x : {0, width / 4, width / 2, width - 2}) {
        EXPECT_EQ(image.GetPixel(x, r.top), RGB(128, 128, 128)) << x;
        EXPECT_EQ(image.GetPixel(x, bottom), RGB(255, 255, 255)) << x;
    }
    EXPECT_EQ(image.GetPixel(0, r.top + 5), RGB(128, 128, 128));
    EXPECT_EQ(image.GetPixel(width - 1, r.top + 5), RGB(255, 255, 255));
    // The label stands centred: ink in the middle, none towards the ends.
    const int middle = (width - label.size.cx) / 2;
    const Ink text =
        InkIn(image, RECT{middle, r.top + 1, middle + label.size.cx, bottom}, background, RGB(0, 128, 128));
    EXPECT_GT(text.marked, 20);
    // Equality means that no clearly marked pixel falls outside the blend of background and teal,
    // so no other colour was used for the label.
    EXPECT_EQ(text.inInk, text.marked);
    // The rectangles beside the label leave out the frame and keep 2 pixels clear of the label,
    // where smoothed letters may spill over.
    EXPECT_EQ(InkIn(image, RECT{1, r.top + 1, middle - 2, bottom}, background, background).marked, 0);
    EXPECT_EQ(
        InkIn(image, RECT{middle + label.size.cx + 2, r.top + 1, width - 1, bottom}, background, background).marked, 0);
}

// Band colours depend on the page colour, so the same tag-name comment is painted on three pages.
TEST(ElementsMarkers, ATagNameLabelIsTealExceptOnATealPage)
{
    struct Case
    {
        const char* body;
        COLORREF label;
        COLORREF lightEdge;
    };
    // The label turns black where teal would vanish into a teal page, and the light edge turns
    // black where white would vanish into a white page.
    const Case cases[] = {
        {"<body>", RGB(0, 128, 128), RGB(255, 255, 255)},
        {"<body bgcolor=\"white\">", RGB(0, 128, 128), RGB(0, 0, 0)},
        {"<body bgcolor=\"teal\">", RGB(0, 0, 0), RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        LaidOut laid(std::string("<html>") + c.body + "<!-- tagname=\"section\" --><p>x</p></body></html>", 300);
        const CLayoutBox* band = laid.First(ET::Comment);
        ASSERT_NE(band, nullptr);
        const CRasterImage image = laid.Paint();
        const COLORREF background = laid.page.GetBackgroundColor(false);
        const RECT r = band->GetRect();
        // Shrinking the rectangle by 2 on each side keeps the frame out, whose colours would
        // otherwise count as marked pixels.
        const Ink text = InkIn(image, RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, background, c.label);
        EXPECT_GT(text.marked, 10);
        EXPECT_EQ(text.inInk, text.marked);
        EXPECT_EQ(image.GetPixel(r.left + 2, r.top + 2), background);
        EXPECT_EQ(image.GetPixel(r.left + 2, r.bottom - 1), c.lightEdge);
    }
}

// Compares the painted page with the bitmap pixel by pixel, starting at the top-left corner of the
// mark's box.
TEST(ElementsMarkers, MarksArePaintedFromTheirPictures)
{
    struct Case
    {
        const char* html;
        std::uint32_t type;
        const CMarkerBitmap* picture;
    };
    const Case cases[] = {
        {"<p>a <a name=\"spot\"></a>b</p>", ET::Target, &TargetMarker()},
        {"<p>a<!-- note -->b</p>", ET::Comment, &CommentImage()},
        {"<p>a<!-- mirvan:generated -->b</p>", ET::Comment, &MarkerCommentImage()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        LaidOut laid(c.html, 300);
        const CLayoutBox* box = laid.First(c.type);
        ASSERT_NE(box, nullptr);
        const CRasterImage image = laid.Paint();
        const SIZE size = c.picture->GetSize();
        int covered = 0;
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x) {
                // Where the picture is transparent the page colour has to show through, so a mark
                // painted as a solid block fails.
                const COLORREF expected = c.picture->IsOpaqueAt(x, y) ? c.picture->GetImage().GetPixel(x, y)
                                                                      : laid.page.GetBackgroundColor(false);
                covered += c.picture->IsOpaqueAt(x, y);
                ASSERT_EQ(image.GetPixel(box->m_x + x, box->GetTop() + y), expected) << x << "," << y;
            }
        // At least a quarter of the picture must be opaque; a wholly transparent one would match
        // the bare page and prove nothing.
        EXPECT_GT(covered, size.cx * size.cy / 4);
    }
    // The three pictures are told apart.
    auto same = [](const CMarkerBitmap& a, const CMarkerBitmap& b) {
        for (int y = 0; y < a.GetSize().cy; ++y)
            for (int x = 0; x < a.GetSize().cx; ++x)
                if (a.GetImage().GetPixel(x, y) != b.GetImage().GetPixel(x, y)) return false;
        return true;
    };
    EXPECT_FALSE(same(CommentImage(), MarkerCommentImage()));
    EXPECT_FALSE(same(CommentImage(), TargetMarker()));
}

} // namespace

// The first box of an element of the type; for text, the first piece whose characters begin with
// `word`.
const CLayoutBox* BoxOf(const LaidOut& laid, std::uint32_t type, const char* word = nullptr)
{
    // Goes through the boxes in page order, so with no word given the first box of the type is
    // returned.
    for (const CLayoutBox* box : laid.Boxes(type)) {
        if (!word) return box;
        // The cast holds only for text, so a word may be passed only together with the TString
        // type.
        const CString& text = static_cast<const CTString*>(box->GetElement())->GetText();
        // One text element can be split over several boxes. GetStart and GetEnd bound the
        // characters of this piece: in "first second" the piece that begins with "second" starts
        // at 6.
        const std::string shown(static_cast<const char*>(text) + box->GetStart(),
                                static_cast<std::size_t>(box->GetEnd() - box->GetStart()));
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        if (shown.rfind(word, 0) == 0) return box;
    }
    return nullptr;
}

// Lays out each page with and without the name, and takes the plain one as the measure: the named
// box may differ from it only by the marker's height.
TEST(ElementsMarkers, WhatCarriesANameStandsTallerByTheNameMarker)
{
    struct Case
    {
        const char* named;  // the page with the name
        const char* plain;  // the same page without it
        std::uint32_t type; // the box looked at
        const char* word;   // for text, the word its piece begins with
        bool marked;
    };
    const Case cases[] = {
        // Text in a named anchor: its first piece carries the marker, the next pieces do not.
        {"<p>a <a name=\"n\">first second</a></p>", "<p>a <a href=\"x.htm\">first second</a></p>", ET::TString, "first",
         true},
        {"<p>a <a name=\"n\">first second</a></p>", "<p>a <a href=\"x.htm\">first second</a></p>", ET::TString,
         "second", false},
        // A named paragraph marks what opens it, however deep.
        {"<p name=\"para\"><b>bold</b> words</p>", "<p><b>bold</b> words</p>", ET::TString, "bold", true},
        {"<p name=\"para\"><b>bold</b> words</p>", "<p><b>bold</b> words</p>", ET::TString, "words", false},
        // ... but not what follows the first thing.
        {"<p name=\"para\">a<img src=\"x.gif\" width=20 height=20></p>",
         "<p>a<img src=\"x.gif\" width=20 height=20></p>", ET::Image, nullptr, false},
        // A named picture.
        {"<p>a<img src=\"x.gif\" name=\"pic\" width=20 height=20></p>",
         "<p>a<img src=\"x.gif\" width=20 height=20></p>", ET::Image, nullptr, true},
        // A named place shows its own flag, and the name marker only where it opens a named
        // container.
        {"<p>a <a name=\"spot\"></a>b</p>", "<p>a <a name=\"spot\"></a>b</p>", ET::Target, nullptr, false},
        {"<p name=\"para\"><a name=\"spot\"></a>b</p>", "<p><a name=\"spot\"></a>b</p>", ET::Target, nullptr, true},
    };
    const int marker = NameMarker().GetSize().cy;
    ASSERT_GT(marker, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.named) + " at " + (c.word ? c.word : "-"));
        // Both pages get the same width, so their lines break alike and the two boxes can be
        // compared.
        LaidOut named(c.named, 400), plain(c.plain, 400);
        const CLayoutBox* box = BoxOf(named, c.type, c.word);
        const CLayoutBox* reference = BoxOf(plain, c.type, c.word);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(box->HasNameMarker(), c.marked);
        const int grown = c.marked ? marker : 0;
        EXPECT_EQ(box->GetNameMarkerHeight(), grown);
        EXPECT_EQ(box->m_nWidth, reference->m_nWidth);
        EXPECT_EQ(box->m_nHeight, reference->m_nHeight + grown);
        // Height and ascent grow by the same amount, so the descent is unchanged. With a marker 10
        // high, a box of height 16 and ascent 13 becomes 26 and 23.
        EXPECT_EQ(box->m_nAscent, reference->m_nAscent + grown);
        // The element keeps its own size below the marker.
        const RECT element = box->GetElementRect();
        EXPECT_EQ(element.top, box->GetTop() + grown);
        EXPECT_EQ(element.bottom - element.top, reference->m_nHeight);
        // The line makes room for the marker above the baseline.
        if (c.marked) {
            // The line grows only if the raised box passes its old ascent: with a line ascent of
            // 30, a box raised from 13 to 23 leaves it at 30.
            EXPECT_EQ(box->GetLine()->m_nAscent,
                      std::max(reference->GetLine()->m_nAscent, reference->m_nAscent + grown));
        }
    }
}

// Text narrower than the marker keeps its own layout width, so the words after it do not move, but
// GetRect stretches to cover the whole marker.
TEST(ElementsMarkers, ANarrowNamedBoxReachesAsFarAsItsMarker)
{
    LaidOut laid("<p><a name=\"n\">i</a> more</p>", 400);
    const CLayoutBox* box = BoxOf(laid, ET::TString, "i");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->HasNameMarker());
    const int width = NameMarker().GetSize().cx;
    // The test makes sense only if the letter is narrower than the marker, so this is asserted and
    // not assumed.
    ASSERT_LT(box->m_nWidth, width);
    const RECT r = box->GetRect();
    EXPECT_EQ(r.right, box->m_x + width);
    EXPECT_EQ(r.bottom - r.top, box->m_nHeight);
    EXPECT_EQ(box->GetElementRect().right, box->m_x + box->m_nWidth);
}

// Paints the page for screen and for paper and looks for the marker by its colour, by its exact
// pixels and by the empty space above its neighbours.
TEST(ElementsMarkers, TheNameMarkerIsPaintedAboveTheNamedElementOnScreenOnly)
{
    const char* html = "<p>before <a name=\"n\">Named</a> after</p>";
    const CMarkerBitmap& picture = NameMarker();
    const SIZE size = picture.GetSize();
    for (const bool printing : {false, true}) {
        SCOPED_TRACE(printing ? "printing" : "screen");
        LaidOut laid(html, 300, printing);
        // The same words in a link instead of a named anchor, so any difference in height comes
        // from the marker alone.
        LaidOut plain("<p>before <a href=\"x.htm\">Named</a> after</p>", 300, printing);
        const auto runs = laid.Boxes(ET::TString);
        const CLayoutBox* box = nullptr;
        // Of the three words only "Named" has an Anchor as its parent.
        for (const CLayoutBox* run : runs)
            if (run->GetElement()->GetParent()->IsType(ET::Anchor)) box = run;
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->HasNameMarker(), !printing);
        const CRasterImage image = laid.Paint(printing);
        const COLORREF background = printing ? RGB(255, 255, 255) : laid.page.GetBackgroundColor(false);
        // The pennant's red is found nowhere else on the page.
        int red = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                red += image.GetPixel(x, y) == RGB(200, 0, 0);
        if (printing) {
            // Paper: the named text stands as the plain text does, with nothing above it.
            EXPECT_EQ(red, 0);
            EXPECT_EQ(laid.list.m_nContentHeight, plain.list.m_nContentHeight);
            EXPECT_EQ(box->m_nHeight, BoxOf(plain, ET::TString, "Named")->m_nHeight);
            continue;
        }
        EXPECT_GT(red, 0);
        // The taller line must push up the height of the whole page and not just that of the box.
        EXPECT_GT(laid.list.m_nContentHeight, plain.list.m_nContentHeight);
        // The marker's own pixels at the box's top-left corner, the page around them; no text
        // is drawn over it.
        int covered = 0;
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x) {
                const COLORREF expected = picture.IsOpaqueAt(x, y) ? picture.GetImage().GetPixel(x, y) : background;
                covered += picture.IsOpaqueAt(x, y);
                ASSERT_EQ(image.GetPixel(box->m_x + x, box->GetTop() + y), expected) << x << "," << y;
            }
        EXPECT_GT(covered, size.cx * size.cy / 4);
        // The text is drawn below the marker: ink in the element's rectangle.
        const RECT text = box->GetElementRect();
        EXPECT_GT(InkIn(image, text, background, RGB(0, 0, 0)).marked, 10);
        // The words that carry no marker have none above them.
        const CLayoutBox* before = runs.front();
        ASSERT_FALSE(before->HasNameMarker());
        // The strip runs from the top of the line to where the named text begins, which is the
        // room the marker added. Ink here would mean that the neighbours were raised along with
        // the marker.
        EXPECT_EQ(InkIn(image,
                        RECT{before->m_x, box->GetLine()->GetTop(), before->m_x + before->m_nWidth,
                             box->GetElementRect().top},
                        background, background)
                      .marked,
                  0);
    }
}

// The page is only 160 wide, so twenty words must wrap past the 40 pixel picture over several
// lines, once for a float on each side.
TEST(ElementsMarkers, TextBesideANamedFloatStaysClearOfItsMarkerAndPicture)
{
    for (const char* align : {"left", "right"}) {
        SCOPED_TRACE(align);
        const std::string html = std::string("<p><img src=\"x.gif\" name=\"pic\" width=40 height=30 align=") + align +
                                 ">one two three four five six seven eight nine ten eleven twelve thirteen fourteen"
                                 " fifteen sixteen seventeen eighteen nineteen twenty</p>";
        LaidOut laid(html, 160);
        const CLayoutBox* picture = laid.First(ET::Image);
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(picture->HasNameMarker());
        const RECT r = picture->GetRect();
        int beside = 0;
        for (const CLayoutBox* run : laid.Boxes(ET::TString)) {
            const RECT t = run->GetRect();
            // Runs wholly above or below the picture cannot collide with it. Touching edges count
            // as apart, as bottom and right are exclusive.
            if (t.top >= r.bottom || t.bottom <= r.top) continue;
            ++beside;
            EXPECT_TRUE(t.left >= r.right || t.right <= r.left)
                << "text at " << t.left << "," << t.top << " over the picture's box";
        }
        // Without this the test would pass even if no text had been set beside the picture.
        EXPECT_GT(beside, 0);
    }
}
