// A word far longer than a line (a page of one word megabytes long): measured, placed, found by
// the caret and drawn in bounded pieces, with the widths the whole word has when it is measured
// in one go.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/RasterImage.h"
#include "tests/layout/LongPages.h"
#include "tests/support/TestSupport.h"
#include "view/ElementLayout.h"
#include "view/LayoutFonts.h"
#include "view/LayoutPosition.h"
#include "view/LineList.h"
#include "view/TextMeasure.h"

namespace {

using longpages::kHead;
using longpages::Repeat;

struct LaidOut
{
    LaidOut(const std::string& html, int width)
    {
        EXPECT_TRUE(page.LoadBuffer(kHead + html));
        LayoutInto(page, list, canvas, width);
    }
    CLayoutBox* FirstTextBox() const
    {
        for (const auto& line : list.GetLines())
            for (const auto& box : line->GetBoxes())
                if (box->GetElement() && box->GetElement()->IsType(ElementType::TString)) return box.get();
        return nullptr;
    }
    const CTString& Run(const CLayoutBox& box) const { return static_cast<const CTString&>(*box.GetElement()); }
    // The slow way: the bytes measured by the canvas in one call, in the run's font.
    int WholeWidth(const CLayoutBox& box, int end)
    {
        SelectLeafFont(canvas, Run(box));
        const char* text = Run(box).GetText();
        return canvas.GetTextExtentUtf8(text + box.GetStart(), end - box.GetStart()).cx;
    }
    CHTMLDoc page;
    CCanvas canvas;
    CLineList list;
};

// Words a few pieces long, measured whole by the canvas and by the layout: the same width, the
// same caret x at each offset, the word alone on its overflowing line, the text after it on the
// next. Characters of two, three and four bytes and combining accents fall on the piece edges.
TEST(LayoutLongWord, PiecesMeasureAsTheWholeWord)
{
    const struct
    {
        const char* name;
        std::string open, word;
    } cases[] = {
        {"letters", "<p>", Repeat("Wavy_AVAV-text.1", 120)},
        {"bold italic", "<p><b><i>", Repeat("kerned,AVAW", 160)},
        {"two-byte", "<p>", Repeat("\xC3\xA9t\xC3\xA9", 400)},
        {"three and four bytes", "<p>", Repeat("a\xE2\x82\xAC\xF0\x9F\x98\x80z", 300)},
        {"accents", "<p>", Repeat("e\xCC\x81o\xCC\x88", 500)},
        {"large", "<p><font size=7>", Repeat("Mm", 700)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.word.size(), 1200u); // more than two pieces
        LaidOut laid(c.open + c.word + "</p><p>after</p>", 300);
        CLayoutBox* box = laid.FirstTextBox();
        ASSERT_NE(box, nullptr);
        const int length = static_cast<int>(c.word.size());
        ASSERT_EQ(box->GetStart(), 0);
        ASSERT_EQ(box->GetEnd(), length);
        const int whole = laid.WholeWidth(*box, length);
        EXPECT_GT(whole, 300);
        EXPECT_EQ(box->m_nWidth, whole);
        const CLayoutLine* first = laid.list.FirstLine();
        EXPECT_EQ(box->GetLine(), first);
        EXPECT_EQ(box->m_x, 0);
        EXPECT_GE(first->m_nWidth, whole);
        ASSERT_GE(laid.list.GetLineCount(), 2);
        // Caret x at offsets inside and across the pieces, each against the prefix measured whole.
        const CTString& run = laid.Run(*box);
        int chars = 0;
        for (int offset = 0; offset < length; offset = run.NextCharOffset(offset)) {
            if (chars++ % 37 != 0) continue;
            const int x = TextCaretX(laid.canvas, *box, offset);
            EXPECT_EQ(x, box->m_x + laid.WholeWidth(*box, offset)) << "offset " << offset;
            CLayoutPosition pos;
            TextCaretAtX(laid.canvas, *box, x, pos);
            EXPECT_EQ(TextCaretX(laid.canvas, *box, pos.m_nOffset), x) << "offset " << offset;
        }
        EXPECT_EQ(TextCaretX(laid.canvas, *box, length), box->m_x + whole);
        EXPECT_EQ(MeasureTextRange(laid.canvas, run, 0, length), whole);
    }
}

// Drawn in pieces, the word looks as it does drawn in one go.
TEST(LayoutLongWord, PiecesDrawAsTheWholeWord)
{
    const std::string word = Repeat("Draw\xC3\xA9_AVAV", 150);
    LaidOut laid("<p>" + word + "</p>", 300);
    CLayoutBox* box = laid.FirstTextBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetEnd(), static_cast<int>(word.size()));
    const int width = box->m_nWidth;
    ASSERT_LE(width, CRasterImage::kMaxSide);
    const int height = box->GetRect().bottom + 2;
    CRasterImage pieces(width + 4, height), whole(width + 4, height);
    {
        CCanvas canvas(pieces);
        PaintLines(laid.list, canvas, RECT{0, 0, width + 4, height});
    }
    {
        CCanvas canvas(whole);
        SelectLeafFont(canvas, laid.Run(*box));
        canvas.SetBkMode(TRANSPARENT);
        const RECT r = box->GetElementRect();
        canvas.TextOutUtf8(r.left, r.top, word.data(), static_cast<int>(word.size()));
    }
    int differing = 0, inked = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width + 4; ++x) {
            const COLORREF p = pieces.GetPixel(x, y), w = whole.GetPixel(x, y);
            if (p != w) ++differing;
            if (w != RGB(255, 255, 255)) ++inked;
        }
    EXPECT_GT(inked, width); // the word was drawn at all
    EXPECT_EQ(differing, 0);
}

// A page of one five-megabyte word: laid out, hit by a click in its middle and drawn where it
// shows, each shaping no more than a piece at a time, and a click and a paint only the few pieces
// they reach (shaped in one go it took seconds, hundreds of megabytes, and came out zero pixels
// wide: its width overflowed the shaper's units). bench_layout's BM_OneLongWord times it.
TEST(LayoutLongWord, FiveMegabyteWordIsShapedAPieceAtATime)
{
    const std::string unit = "abcd\xC3\xA9"
                             "fghij";
    const std::size_t count = 5'000'000 / unit.size();
    CHTMLDoc page;
    ASSERT_TRUE(page.LoadBuffer(kHead + "<p>" + Repeat(unit, count) + "</p>"));
    CCanvas canvas;
    CLineList list;
    LayoutInto(page, list, canvas, 760);
    const std::size_t pieces = unit.size() * count / (kTextPiece / 2) + 1; // pieces are at least half a piece long
    const CCanvas::TextWork laidOut = canvas.GetTextWork();
    EXPECT_LE(laidOut.largestShaped, static_cast<std::size_t>(kTextPiece));
    EXPECT_GT(laidOut.measured, 0u);
    EXPECT_LE(laidOut.measured, 4 * pieces) << "the word's pieces are measured a bounded number of times";

    CLayoutBox* box = nullptr;
    for (const auto& b : list.FirstLine()->GetBoxes())
        if (b->GetElement()->IsType(ElementType::TString)) box = b.get();
    ASSERT_NE(box, nullptr);
    const auto& run = static_cast<const CTString&>(*box->GetElement());
    EXPECT_EQ(box->GetEnd() - box->GetStart(), static_cast<int>(unit.size() * count));
    SelectLeafFont(canvas, run);
    const long long unitWidth = canvas.GetTextExtentUtf8(unit.data(), static_cast<int>(unit.size())).cx;
    ASSERT_GT(unitWidth, 0);
    EXPECT_EQ(box->m_nWidth, unitWidth * static_cast<long long>(count));

    // A click in the middle finds the character under it.
    const CCanvas::TextWork beforeClick = canvas.GetTextWork();
    const int x = box->m_x + box->m_nWidth / 2 + 3;
    CLayoutPosition pos;
    TextCaretAtX(canvas, *box, x, pos);
    const int left = TextCaretX(canvas, *box, pos.m_nOffset);
    const int right = TextCaretX(canvas, *box, run.NextCharOffset(pos.m_nOffset));
    const CCanvas::TextWork afterClick = canvas.GetTextWork();
    EXPECT_LE(afterClick.largestShaped, static_cast<std::size_t>(kTextPiece));
    EXPECT_LE(afterClick.measured - beforeClick.measured, 6 * pieces)
        << "a click measures the word's pieces a few times";
    EXPECT_LE(left, x);
    EXPECT_GT(right, x);
    EXPECT_NEAR(pos.m_nOffset, (box->GetEnd() - box->GetStart()) / 2, 20);

    // Drawn scrolled to that middle, the word shows there.
    CRasterImage image(400, 40);
    CCanvas target(image);
    target.SetViewportOrg(-(x - 200), 0);
    PaintLines(list, target, RECT{x - 200, 0, x + 200, 40});
    // Measured and drawn are the few pieces that reach into the 400 pixels shown (the word repeats
    // itself every 11 bytes, so eleven or so different ones), not the word's five megabytes.
    EXPECT_LE(target.GetTextWork().largestShaped, static_cast<std::size_t>(kTextPiece));
    EXPECT_LE(target.GetTextWork().shapedBytes, static_cast<std::size_t>(16 * kTextPiece));
    int inked = 0;
    for (int py = 0; py < 40; ++py)
        for (int px = 0; px < 400; ++px)
            if (image.GetPixel(px, py) != RGB(255, 255, 255)) ++inked;
    EXPECT_GT(inked, 400);
}

// Short words of printable ASCII are measured by their characters added up: in every face, size
// and style the sum is the width the canvas gives the whole word, pairs that kerning or ligatures
// would join included.
TEST(LayoutLongWord, ShortWordsMeasureAsTheCanvasDoes)
{
    std::mt19937 random(51);
    std::vector<std::string> words = {"AV", "ffi", "fl", "Ta.", "W,", "Yo", "->", "<<", "1/2", "--", "LT", "\"\"", " "};
    for (int i = 0; i < 400; ++i) {
        std::string word;
        const int length = 1 + static_cast<int>(random() % 23);
        for (int k = 0; k < length; ++k)
            word += static_cast<char>(0x20 + random() % 95);
        words.push_back(word);
    }
    CCanvas canvas;
    for (const char* face : {"Default", "Arial", "Times New Roman", "Courier New"})
        for (int size : {1, 3, 7})
            for (int style : {0, 1, 2, 3}) {
                LOGFONT font;
                CLayoutFont::FillLogFont(MakeFontKey(face, size, TextFormat::Normal, 0), font, CCanvas::kPixelsPerInch);
                if (style & 1) font.lfWeight = 700;
                if (style & 2) font.lfItalic = 1;
                for (const std::string& word : words) {
                    canvas.SelectFont(font);
                    const int length = static_cast<int>(word.size());
                    const int whole = canvas.GetTextExtentUtf8(word.data(), length).cx;
                    ASSERT_EQ(MeasureText(canvas, word.data(), length, true).cx, whole)
                        << face << " size " << size << " style " << style << " '" << word << "'";
                    ASSERT_EQ(MeasureText(canvas, word.data(), length, false).cx, whole)
                        << face << " size " << size << " style " << style << " '" << word << "'";
                }
            }
}

} // namespace
