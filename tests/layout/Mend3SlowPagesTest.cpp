// Pages built to be slow (one word of megabytes, a table of a hundred thousand cells, tens of
// thousands of nested inline or block tags): each is read, laid out at a browser's width and
// written back within a second of processor time, and keeps its content on the way.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "elements/Page.h"
#include "platform/gfx/Canvas.h"
#include "tests/support/TestSupport.h"
#include "view/ElementLayout.h"
#include "view/LineList.h"

namespace {

// The allowance: a second of processor time. Under the sanitizers every allocation is also filled
// and quarantined, and these pages (the table's hundred thousand cell pages above all) are
// allocations more than anything: that build gets three times the usual sanitizer allowance.
double Allowance()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
    return TimeBound(1.0) * 3;
#else
    return TimeBound(1.0);
#endif
}

const std::string kHead =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head><body>";

std::string Repeat(const std::string& unit, std::size_t count)
{
    std::string out;
    out.reserve(unit.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += unit;
    return out;
}

std::string LongWord()
{
    return "<p>" +
           Repeat("abcd\xC3\xA9"
                  "fghij",
                  5'000'000 / 11) +
           "z-end</p>";
}

std::string LargeTable()
{
    std::string rows;
    for (int r = 0; r < 500; ++r) {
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

TEST(Mend3SlowPages, EachIsReadLaidOutAndWrittenWithinASecond)
{
    struct Case
    {
        const char* name;
        std::function<std::string()> body;
        const char* last;    // the last thing the page holds, written back
        std::size_t atLeast; // bytes written at least (what the content takes in any form)
    } cases[] = {
        {"a five-megabyte word", LongWord, "fghijz-end", 5'000'000},
        {"a table of 500 rows of 200 cells", LargeTable, "r499c199", 1'500'000},
        {"20,000 nested spans", [] { return "<p>" + Nested("<span>", "</span>", 20000) + "</p>"; }, "z-end", 20'000},
        {"20,000 nested links", [] { return "<p>" + Nested("<a href=\"x.html\">", "</a>", 20000) + "</p>"; }, "z-end",
         20'000},
        {"20,000 nested bold and italic", [] { return "<p>" + Nested("<b><i>", "</i></b>", 10000) + "</p>"; }, "z-end",
         10'000},
        {"20,000 nested fonts", [] { return "<p>" + Nested("<font size=2>", "</font>", 20000) + "</p>"; }, "z-end",
         20'000},
        {"20,000 nested small", [] { return "<p>" + Nested("<small>", "</small>", 20000) + "</p>"; }, "z-end", 20'000},
        {"20,000 nested block quotes", [] { return Nested("<blockquote>", "</blockquote>", 20000); }, "z-end", 20'000},
        {"20,000 nested list items", [] { return Nested("<ul><li>", "</li></ul>", 20000); }, "z-end", 20'000},
        {"20,000 nested centres", [] { return Nested("<center>", "</center>", 20000); }, "z-end", 20'000},
        {"2,000 nested tables", [] { return Nested("<table><tr><td>", "</td></tr></table>", 2000); }, "z-end", 2'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string html = kHead + c.body() + "</body></html>";
        // A second try when the first is over: the process's first touch of this much memory
        // costs page faults whose price is the machine's (its virtualisation), not the editor's.
        double seconds = 0;
        std::string written;
        bool laidOut = false;
        for (int trial = 0; trial < 2; ++trial) {
            const double start = ThreadCpuSeconds();
            CHTMLDoc page;
            ASSERT_TRUE(page.LoadBuffer(html));
            CCanvas canvas;
            CLineList list;
            LayoutInto(page, list, canvas, 1024);
            written = page.WritePageBytes();
            seconds = ThreadCpuSeconds() - start;
            laidOut = !list.GetLines().empty();
            if (seconds < Allowance()) break;
        }
        EXPECT_LT(seconds, Allowance());
        EXPECT_TRUE(laidOut);
        // The page is not cut short: its last words come through.
        EXPECT_NE(written.find(c.last), std::string::npos);
        EXPECT_GE(written.size(), c.atLeast);
    }
}

} // namespace
