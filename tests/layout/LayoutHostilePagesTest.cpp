// Pages built to be slow (one word of megabytes, a table of a hundred thousand cells, tens of
// thousands of nested inline or block tags): each is read, laid out at a browser's width and
// written back with its content whole, shaping no more than a piece of text at a time, and with
// work that grows in step with the page: half the page asks for about half the text widths.
// bench_layout's BM_HostilePage times them.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "elements/HTMLDoc.h"
#include "platform/gfx/Canvas.h"
#include "tests/layout/LongPages.h"
#include "view/ElementLayout.h"
#include "view/LineList.h"

namespace {

using longpages::kHead;
using longpages::Repeat;

// About `bytes` of one word.
std::string LongWord(int bytes)
{
    return "<p>" +
           Repeat("abcd\xC3\xA9"
                  "fghij",
                  static_cast<std::size_t>(bytes) / 11) +
           "z-end</p>";
}

// `rowCount` rows of 200 cells.
std::string LargeTable(int rowCount)
{
    std::string rows;
    for (int r = 0; r < rowCount; ++r) {
        rows += "<tr>";
        for (int c = 0; c < 200; ++c)
            rows += "<td>r" + std::to_string(r) + "c" + std::to_string(c) + "</td>";
        rows += "</tr>";
    }
    return "<table border=1>" + rows + "</table><p>z-end</p>";
}

// `count` times the opening tags, a word, and the closing tags in the reverse order.
std::string Nested(const std::string& open, const std::string& close, int count)
{
    return Repeat(open + "a", static_cast<std::size_t>(count)) + "z-end" +
           Repeat(close, static_cast<std::size_t>(count));
}

// What reading, laying out and writing one page asked of the text shaper, and what it wrote.
struct PageWork
{
    CCanvas::TextWork text;
    std::string written;
    bool laidOut = false;
};

PageWork ReadLayOutAndWrite(const std::string& body)
{
    PageWork work;
    CHTMLDoc page;
    EXPECT_TRUE(page.LoadBuffer(kHead + body + "</body></html>"));
    CCanvas canvas;
    CLineList list;
    LayoutInto(page, list, canvas, 1024);
    work.written = page.WritePageBytes();
    work.text = canvas.GetTextWork();
    work.laidOut = !list.GetLines().empty();
    return work;
}

TEST(LayoutHostilePages, EachIsReadLaidOutAndWrittenInWorkInStepWithItsSize)
{
    struct Case
    {
        const char* name;
        std::function<std::string(int)> body; // the page at a size
        int size;                             // its full size (halved for the comparison)
        const char* last;                     // the last thing the page holds, written back
        std::size_t atLeast;                  // bytes written at least (what the content takes in any form)
    } cases[] = {
        {"a five-megabyte word", LongWord, 5'000'000, "fghijz-end", 5'000'000},
        {"a table of 500 rows of 200 cells", LargeTable, 500, "r499c199", 1'500'000},
        {"20,000 nested spans", [](int n) { return "<p>" + Nested("<span>", "</span>", n) + "</p>"; }, 20000, "z-end",
         20'000},
        {"20,000 nested links", [](int n) { return "<p>" + Nested("<a href=\"x.html\">", "</a>", n) + "</p>"; }, 20000,
         "z-end", 20'000},
        {"20,000 nested bold and italic", [](int n) { return "<p>" + Nested("<b><i>", "</i></b>", n) + "</p>"; }, 10000,
         "z-end", 10'000},
        {"20,000 nested fonts", [](int n) { return "<p>" + Nested("<font size=2>", "</font>", n) + "</p>"; }, 20000,
         "z-end", 20'000},
        {"20,000 nested small", [](int n) { return "<p>" + Nested("<small>", "</small>", n) + "</p>"; }, 20000, "z-end",
         20'000},
        {"20,000 nested block quotes", [](int n) { return Nested("<blockquote>", "</blockquote>", n); }, 20000, "z-end",
         20'000},
        {"20,000 nested list items", [](int n) { return Nested("<ul><li>", "</li></ul>", n); }, 20000, "z-end", 20'000},
        {"20,000 nested centres", [](int n) { return Nested("<center>", "</center>", n); }, 20000, "z-end", 20'000},
        {"2,000 nested tables", [](int n) { return Nested("<table><tr><td>", "</td></tr></table>", n); }, 2000, "z-end",
         2'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PageWork half = ReadLayOutAndWrite(c.body(c.size / 2));
        const PageWork whole = ReadLayOutAndWrite(c.body(c.size));
        EXPECT_TRUE(whole.laidOut);
        // The page is not cut short: its last words come through.
        EXPECT_NE(whole.written.find(c.last), std::string::npos);
        EXPECT_GE(whole.written.size(), c.atLeast);
        // No text is shaped whole, and twice the page costs about twice the work, not four times.
        EXPECT_LE(whole.text.largestShaped, static_cast<std::size_t>(kTextPiece));
        EXPECT_LE(whole.text.measured, 2 * half.text.measured + half.text.measured / 2 + 100)
            << "half the page asked for " << half.text.measured << " widths";
        EXPECT_LE(whole.text.shapedBytes, 2 * half.text.shapedBytes + half.text.shapedBytes / 2 + 4096)
            << "half the page shaped " << half.text.shapedBytes << " bytes";
    }
}

} // namespace
