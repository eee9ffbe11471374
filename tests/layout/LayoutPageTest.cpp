#include <gtest/gtest.h>

#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "elements/table/Table1.h"
#include "elements/table/TableCell.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/RasterImage.h"
#include "tests/gfx/GfxTestUtil.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/layout-dump/LayoutDump.h"
#include "view/ElementLayout.h"
#include "view/LayoutPosition.h"
#include "view/LineList.h"
#include "view/TableLayout.h"

namespace {

// A host that knows the size of one picture and counts how often it was asked.
class CFixedPictureHost : public CLayoutHost
{
public:
    CFixedPictureHost(const char* src, SIZE size) : m_src(src), m_size(size) {}
    bool GetPictureSize(const CString& src, SIZE& size) const override
    {
        ++m_nAsked;
        if (src != m_src) return false;
        size = m_size;
        return true;
    }
    mutable int m_nAsked = 0;

private:
    CString m_src;
    SIZE m_size;
};

// The box of the first picture in the lines, or in the lines of the first cell of a table there.
const CLayoutBox* FindImageBox(const CLineList& list)
{
    for (const auto& line : list.GetLines())
        for (const auto& box : line->GetBoxes()) {
            const CHtmlNode* element = box->GetElement();
            if (!element) continue;
            if (element->IsType(ElementType::Image)) return box.get();
            if (!element->IsType(ElementType::Table1)) continue;
            const CTableCell* cell = static_cast<const CTable1*>(element)->GetFirstCell();
            const CLineList* lines = cell ? CTableLayout::GetCellLines(*cell) : nullptr;
            if (const CLayoutBox* inCell = lines ? FindImageBox(*lines) : nullptr) return inCell;
        }
    return nullptr;
}

struct LaidOutPage
{
    LaidOutPage(const std::string& html, int width, const ILayoutHost* host = nullptr)
    {
        EXPECT_TRUE(page.LoadBuffer(html));
        page.SetLayoutHost(host);
        LayoutInto(page, list, canvas, width);
    }
    CHTMLDoc page;
    CCanvas canvas;
    CLineList list;
};

TEST(LayoutPage, DumpsMatchGoldenFiles)
{
    const CPicturesBesideHost host(std::string(FixturePath("layout/")));
    for (const char* name : {"text", "breaks", "lists", "images", "markers"})
        for (int width : {200, 400}) {
            CHTMLDoc page;
            ASSERT_TRUE(page.LoadFile(FixturePath((std::string("layout/") + name + ".htm").c_str())));
            page.SetLayoutHost(&host);
            CCanvas canvas;
            CLineList list;
            LayoutInto(page, list, canvas, width);
            const std::string golden = std::string("layout/") + name + "-" + std::to_string(width) + ".txt";
            ExpectMatchesGolden(DumpLineList(list), FixturePath(golden.c_str()));
        }
}

// Every field of every line and box, for comparing two layouts of the same page.
std::string EveryField(const CLineList& list)
{
    std::string out = std::to_string(list.m_nContentWidth) + " " + std::to_string(list.m_nContentHeight) + " " +
                      std::to_string(list.m_nTallestAdvance) + "\n";
    for (const auto& line : list.GetLines()) {
        const CLayoutLine& l = *line;
        for (int value : {l.m_nAscent, l.m_nDescent, l.m_nExtra, l.m_nHeight, l.m_nWidth, l.m_nBoxHeight, l.GetY(),
                          l.GetCreationY(), l.m_x, l.m_nAlignment, int(l.m_bSoftBreak), int(l.m_bRightFloat),
                          l.m_nBoxCounter, l.m_nSpacingBelow, int(l.GetOwner() == &list)})
            out += std::to_string(value) + " ";
        out += "\n";
        for (const auto& box : l.GetBoxes()) {
            const CLayoutBox& b = *box;
            out += "  " + std::string(b.GetElement() ? b.GetElement()->GetClassName() : "?");
            for (int value : {b.m_x, b.m_y, b.m_nWidth, b.m_nHeight, b.m_nAscent, b.m_nExtra, b.m_nKind, b.m_nSequence,
                              b.GetStart(), b.GetEnd(), int(b.GetLine() == &l)})
                out += " " + std::to_string(value);
            out += "\n";
        }
    }
    return out;
}

// A list laid out again takes the lines and boxes of its last layout for the new one: whatever
// it laid out before (more lines or fewer, floats, aligned lines, another width), the result is
// the one a new list gets.
TEST(LayoutPage, ALayoutInAUsedListMatchesOneInANewList)
{
    const CPicturesBesideHost host(std::string(FixturePath("layout/")));
    CCanvas canvas;
    CLineList used;
    const std::vector<std::string> names = {"images", "text", "breaks", "lists", "images", "breaks"};
    std::vector<std::unique_ptr<CHTMLDoc>> pages;
    for (const std::string& name : names) {
        pages.push_back(std::make_unique<CHTMLDoc>());
        ASSERT_TRUE(pages.back()->LoadFile(FixturePath(("layout/" + name + ".htm").c_str())));
        pages.back()->SetLayoutHost(&host);
    }
    for (int width : {400, 150, 250})
        for (std::size_t i = 0; i < pages.size(); ++i) {
            LayoutInto(*pages[i], used, canvas, width);
            CLineList fresh;
            LayoutInto(*pages[i], fresh, canvas, width);
            ASSERT_GT(fresh.GetLineCount(), 0);
            EXPECT_EQ(EveryField(used), EveryField(fresh)) << names[i] << " at " << width;
        }
}

TEST(LayoutPage, ImagesTakeTheirDeclaredPictureOrPlaceholderSize)
{
    struct Case
    {
        const char* html;
        int width, height, kind, ascent;
    } cases[] = {
        {"<p>a<img src=\"x.gif\" width=40 height=30 align=bottom>b</p>", 40, 30, BoxKind::Inline, 30},
        {"<p>a<img src=\"x.gif\" width=40 height=30 align=middle>b</p>", 40, 30, BoxKind::Inline, 15},
        {"<p>a<img src=\"x.gif\" width=40 height=31 align=middle>b</p>", 40, 31, BoxKind::Inline, 15},
        {"<p>a<img src=\"x.gif\" width=40 height=30 align=left>b</p>", 40, 30, BoxKind::LeftFloat, 16},
        {"<p>a<img src=\"x.gif\" width=40 height=30 align=right>b</p>", 40, 30, BoxKind::RightFloat, 16},
        {"<p>a<img src=\"x.gif\" height=30 align=bottom>b</p>", 140, 30, BoxKind::Inline, 30},
        {"<p>a<img src=\"none.gif\" align=bottom>b</p>", kImagePlaceholderSize, kImagePlaceholderSize, BoxKind::Inline,
         kImagePlaceholderSize},
    };
    const CFixedPictureHost host("x.gif", SIZE{140, 32});
    for (const Case& c : cases) {
        LaidOutPage laid(c.html, 400, &host);
        const CLayoutBox* image = nullptr;
        for (const auto& line : laid.list.GetLines())
            for (const auto& box : line->GetBoxes())
                if (box->GetElement()->IsType(ElementType::Image)) image = box.get();
        SCOPED_TRACE(c.html);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->m_nWidth, c.width);
        EXPECT_EQ(image->m_nHeight, c.height);
        EXPECT_EQ(image->m_nKind, c.kind);
        EXPECT_EQ(image->m_nAscent, c.ascent);
    }
}

// The pictures' sizes come from the host of the page being laid out, asked only for a picture of
// undeclared size, for an image in a table's cell too (whose page answers with the table's page's
// host); a page nobody hosts gives every undeclared picture the placeholder's size.
TEST(LayoutPage, PictureSizesComeFromThePagesHost)
{
    struct Case
    {
        const char* html;
        bool hosted;
        int width, height;
        bool asked;
    } cases[] = {
        {"<p><img src=\"x.gif\"></p>", true, 140, 32, true},
        {"<p><img src=\"x.gif\" width=20></p>", true, 20, 32, true},
        {"<p><img src=\"x.gif\" width=20 height=10></p>", true, 20, 10, false},
        {"<table><tr><td><img src=\"x.gif\"></td></tr></table>", true, 140, 32, true},
        {"<p><img src=\"x.gif\"></p>", false, kImagePlaceholderSize, kImagePlaceholderSize, false},
        {"<table><tr><td><img src=\"x.gif\"></td></tr></table>", false, kImagePlaceholderSize, kImagePlaceholderSize,
         false},
    };
    for (const Case& c : cases) {
        const CFixedPictureHost host("x.gif", SIZE{140, 32});
        LaidOutPage laid(c.html, 400, c.hosted ? &host : nullptr);
        SCOPED_TRACE(c.html);
        const CLayoutBox* image = FindImageBox(laid.list);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->m_nWidth, c.width);
        EXPECT_EQ(image->m_nHeight, c.height);
        EXPECT_EQ(host.m_nAsked > 0, c.asked);
    }
}

TEST(LayoutPage, LinesStackAndStayWithinTheWidth)
{
    const std::string words = "one two three four five six seven eight nine ten eleven twelve";
    LaidOutPage laid("<p>" + words + "</p>", 120);
    const auto& lines = laid.list.GetLines();
    ASSERT_GT(lines.size(), 3u);
    int y = 0;
    for (const auto& line : lines) {
        EXPECT_EQ(line->GetY(), y);
        y += line->GetAdvance();
        const CLayoutBox* last = line->LastBox();
        EXPECT_LE(last->m_x + last->m_nWidth, 120 + 10); // a word's trailing blank may hang over
    }
    // Every character of the run is shown exactly once, in order.
    int next = 0;
    for (const auto& line : lines)
        for (const auto& box : line->GetBoxes())
            if (box->GetElement()->IsType(ElementType::TString)) {
                EXPECT_EQ(box->GetStart(), next);
                next = box->GetEnd();
            }
    EXPECT_EQ(next, static_cast<int>(words.size()));
    EXPECT_EQ(laid.list.m_nContentHeight, lines.back()->GetY() + lines.back()->m_nHeight);
}

TEST(LayoutPage, ListItemLinesStartAfterTheBullet)
{
    LaidOutPage laid("<ul><li>alpha beta gamma delta epsilon zeta eta theta</li></ul><p>x</p>", 150);
    const auto& lines = laid.list.GetLines();
    ASSERT_GT(lines.size(), 3u);
    const CLayoutBox* bullet = lines[0]->FirstBox();
    ASSERT_TRUE(bullet->GetElement()->IsType(ElementType::Bullet));
    EXPECT_EQ(bullet->m_x, 30); // the list's indent
    const int textX = lines[0]->GetBoxes()[1]->m_x;
    EXPECT_EQ(textX, bullet->m_x + bullet->m_nWidth);
    // Wrapped lines of the item line up with the text, and the list's end gives the margin back.
    EXPECT_EQ(lines[1]->FirstBox()->m_x, textX);
    const CLayoutBox* after = nullptr;
    for (const auto& line : lines)
        for (const auto& box : line->GetBoxes())
            if (!after && box->GetElement()->IsType(ElementType::TString) && line.get() != lines[0].get() &&
                static_cast<const CTString*>(box->GetElement())->GetText() == "x")
                after = box.get();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->m_x, 0);
}

TEST(LayoutPage, WiderPagesNeedFewerLines)
{
    const std::string html = "<p>The quick brown fox jumps over the lazy dog again and again.</p>";
    LaidOutPage narrow(html, 100), wide(html, 1000);
    EXPECT_GT(narrow.list.GetLineCount(), wide.list.GetLineCount());
    EXPECT_EQ(wide.list.GetLineCount(), 2); // the paragraph and the end marker
}

TEST(LayoutPage, PositionsStepThroughTheBoxes)
{
    LaidOutPage laid("<p>ab cd</p><p>ef</p>", 30);
    CLayoutPosition pos;
    ASSERT_TRUE(laid.list.PlaceAtListStart(pos));
    const CHtmlNode* first = pos.GetElement();
    ASSERT_TRUE(first->IsType(ElementType::TString));
    EXPECT_EQ(pos.m_nOffset, 0);
    // Forward within the first word, then onto the second line.
    std::vector<int> offsets;
    for (int i = 0; i < 4 && pos.StepForward(); ++i)
        offsets.push_back(pos.m_nOffset);
    EXPECT_EQ(offsets, (std::vector<int>{1, 2, 3, 4}));
    CLayoutPosition back = pos;
    EXPECT_TRUE(back.StepBack());
    EXPECT_EQ(back.m_nOffset, 3);

    // The end of a line and the start of the next name one element place.
    const CLayoutLine* line0 = laid.list.FirstLine();
    CLayoutPosition end;
    ASSERT_TRUE(line0->PlaceAtLineEnd(end));
    end.m_bTrailing = false;
    CLayoutPosition start;
    ASSERT_TRUE(laid.list.NextLine(line0)->PlaceAtLineStart(start));
    EXPECT_TRUE(end.GetElementPos() == start.GetElementPos());

    // The box end belongs to a box only when it is the last of its line.
    const CLayoutBox* box0 = line0->FirstBox();
    CLayoutPosition atEnd(const_cast<CLayoutBox*>(box0), box0->GetEnd());
    EXPECT_EQ(atEnd.IsInBox(), line0->LastBox() == box0);

    // Located from an element place, and not for an element without a box.
    CLayoutPosition found;
    EXPECT_TRUE(found.Locate(laid.list, first, 4));
    EXPECT_EQ(found.m_pBox->GetStart(), 3);
    CTString stray("x");
    EXPECT_FALSE(found.Locate(laid.list, &stray, 0));
    EXPECT_EQ(found.m_pBox, nullptr);
    EXPECT_EQ(found.m_nOffset, -1);
}

TEST(LayoutPage, PaintingDrawsTheWordsWhereTheyLie)
{
    LaidOutPage laid("<p>Ink</p><p>on a page</p>", 200);
    CRasterImage image(200, laid.list.m_nContentHeight);
    CCanvas canvas(image);
    PaintLines(laid.list, canvas, RECT{0, 0, 200, image.Height()});
    const RECT ink = InkBounds(image, RGB(255, 255, 255));
    ASSERT_GT(RectWidth(ink), 0);
    const CLayoutLine& second = *laid.list.GetLines()[1];
    EXPECT_GE(ink.left, 0);
    EXPECT_LE(ink.right, second.m_x + second.m_nWidth + 1);
    // Nothing is drawn for lines outside the rectangle.
    CRasterImage clipped(200, laid.list.m_nContentHeight);
    CCanvas clippedCanvas(clipped);
    PaintLines(laid.list, clippedCanvas, RECT{0, second.GetTop(), 200, clipped.Height()});
    EXPECT_GE(InkBounds(clipped, RGB(255, 255, 255)).top, second.GetTop());
}

TEST(LayoutPage, TextIsPaintedInThePageAndLinkColours)
{
    LaidOutPage laid("<body text=\"#008000\" link=\"#0000ff\"><p>MMM <a href=\"x.htm\">MMM</a></p></body>", 300);
    CRasterImage image(300, laid.list.m_nContentHeight);
    CCanvas canvas(image);
    PaintLines(laid.list, canvas, RECT{0, 0, 300, image.Height()});
    const CLayoutLine& line = *laid.list.FirstLine();
    // The darkest pixel of each word carries the word's colour.
    auto darkest = [&](const CLayoutBox& box) {
        COLORREF best = RGB(255, 255, 255);
        int bestSum = 3 * 255;
        const RECT r = box.GetRect();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const COLORREF c = image.GetPixel(x, y);
                const int sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
                if (sum < bestSum) {
                    bestSum = sum;
                    best = c;
                }
            }
        return best;
    };
    const COLORREF text = darkest(*line.GetBoxes()[0]);
    const COLORREF link = darkest(*line.GetBoxes()[1]);
    EXPECT_GT(GetGValue(text), GetRValue(text) + 60);
    EXPECT_GT(GetGValue(text), GetBValue(text) + 60);
    EXPECT_GT(GetBValue(link), GetRValue(link) + 100);
    EXPECT_GT(GetBValue(link), GetGValue(link) + 100);
}

} // namespace
