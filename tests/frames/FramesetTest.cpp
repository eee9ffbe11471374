/*
 * Runs small framesets through parsing, writing and pane layout and compares the results as text.
 * The table tests load HTML through the fixture's factory, take the CFramesetElement out of the
 * page and compare its written form or its rectangles with a literal string; the page has to stay
 * alive while the element is used. Other tests compare whole pages with golden files, or follow
 * the global list of frame names, which has to be empty again once the pages are gone.
 */
#include "FramesTestUtil.h"

#include "platform/core/File.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
// googletest builds a new object for each test, so the host's records and the undo history do not
// carry over. The list of frame names is global and does.
class FramesFrameset : public TwTest
{
protected:
    CFramesFixture frames;
};

// The frameset part of a page, written with "\n" line ends.
std::string FramesetText(CFramesFixture& frames, const std::string& html)
{
    // This local keeps the page, and with it the element, alive until the text is built.
    auto page = frames.Load(html);
    CFramesetElement* element = FramesetOf(*page);
    // The substitute text matches no expected value, so a page without a frameset fails its case
    // instead of crashing on null.
    return element ? WriteFrameset(*element) : std::string("(no frameset)");
}

TEST_F(FramesFrameset, WritesFramesAsTheDesignerKeepsThem)
{
    const struct
    {
        const char* html;
        // The order of the known attributes is fixed, whatever the input had: name=t marginwidth=0
        // marginheight=0 src=t.htm scrolling=no comes out as src, name, scrolling, marginwidth,
        // marginheight.
        const char* written;
    } cases[] = {
        // Three frames but two sizes: one "*" per frame.
        {"<frameset rows=\"10,20\"><frame src=a.htm><frame src=b.htm><frame src=c.htm></frameset>",
         "<frameset rows=\"*,*,*\">\n<frame src=\"a.htm\" scrolling=auto>\n<frame src=\"b.htm\" scrolling=auto>\n"
         "<frame src=\"c.htm\" scrolling=auto>\n</frameset>\n"},
        // No source, no name: neither is written; scrolling always is, unquoted.
        {"<frameset cols=\"*\"><frame></frameset>", "<frameset cols=\"*\">\n<frame scrolling=auto>\n</frameset>\n"},
        {"<frameset cols=\"50%,50%\"><frame scrolling=NO noresize><frame scrolling=yes name=x></frameset>",
         "<frameset cols=\"50%,50%\">\n<frame scrolling=no noresize>\n<frame name=\"x\" scrolling=yes>\n</frameset>\n"},
        {"<frameset rows=\"*\"><frame vzkcontainer></frameset>",
         "<frameset rows=\"*\">\n<frame vzkcontainer>\n</frameset>\n"},
        // A nested frameset without frames is an empty container.
        {"<frameset rows=\"*,*\"><frameset cols=\"*\"></frameset><frame src=a.htm></frameset>",
         "<frameset rows=\"*,*\">\n<frame vzkcontainer>\n<frame src=\"a.htm\" scrolling=auto>\n</frameset>\n"},
        // The noframes alternative follows the frameset; its page is an ordinary page.
        {"<frameset rows=\"*\"><frame src=a.htm></frameset><noframes><p>Hi</p></noframes>",
         "<frameset rows=\"*\">\n<frame src=\"a.htm\" scrolling=auto>\n</frameset>\n<noframes>\n\n<body>\n<p >Hi</p>\n"
         "</body>\n\n</noframes>\n"},
        // A quote in the source cannot end the attribute; the margins stay.
        {"<frameset cols=\"*\"><frame src='a\"b.htm' marginwidth=3 marginheight=5></frameset>",
         "<frameset cols=\"*\">\n<frame src=\"a&quot;b.htm\" scrolling=auto marginwidth=3 marginheight=5>\n"
         "</frameset>\n"},
        // Attributes the designer does not edit stay as written, and a margin of 0 is a margin.
        {"<frameset rows=\"100,*\" frameborder=0 framespacing=0 border=0><frame name=t marginwidth=0 "
         "marginheight=0 src=t.htm scrolling=no><frame name=u frameborder=1></frameset>",
         "<frameset rows=\"100,*\" frameborder=0 framespacing=0 border=0>\n<frame src=\"t.htm\" name=\"t\" "
         "scrolling=no marginwidth=0 marginheight=0>\n<frame name=\"u\" scrolling=auto frameborder=1>\n</frameset>\n"},
        {"<frameset cols=\"*\"><frame name='q\"t'></frameset>",
         "<frameset cols=\"*\">\n<frame name=\"q&quot;t\" scrolling=auto>\n</frameset>\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FramesetText(frames, c.html), c.written) << c.html;
}

TEST_F(FramesFrameset, NewFramesetOfThreeColumns)
{
    // Integer division makes 100 / 3 into 33, so the three shares add up to 99. Kind 2 with value
    // 1 is written as "*".
    std::vector<CFrameSizeEntry> entries(3, CFrameSizeEntry{2, 1, 100 / 3});
    // The leading 1 asks for columns, written as cols. No HTML is parsed here, so each pane starts
    // as an empty container.
    CFramesetElement element(1, entries, frames.factory, "");
    EXPECT_EQ(WriteFrameset(element), "<frameset cols=\"*,*,*\">\n<frame vzkcontainer>\n<frame vzkcontainer>\n"
                                      "<frame vzkcontainer>\n</frameset>\n");
    // The written "*" does not show the share, so the 33 is checked on the pane itself.
    EXPECT_EQ(element.GetRoot()->GetTop()->GetPanes()[0]->m_entry.size, 33);
}

TEST_F(FramesFrameset, FramesetStandsInPlaceOfTheBody)
{
    auto page = frames.Load("<html><head><title>T</title></head><frameset rows=\"*\"><frame src=a.htm></frameset>"
                            "</html>");
    ASSERT_NE(FramesetOf(*page), nullptr);
    const std::string written = WriteFramesPage(*page);
    EXPECT_EQ(written.find("<body"), std::string::npos) << written;
    // WriteFramesPage leaves the formatter at its default, which ends lines with "\r\n";
    // WriteFrameset passes false and gets "\n". The match also proves that the frameset follows
    // the head directly.
    EXPECT_NE(written.find("</head>\r\n<frameset rows=\"*\">\r\n"), std::string::npos) << written;
}

TEST_F(FramesFrameset, FixturePagesMatchGoldenAndReachAFixpoint)
{
    for (const char* name : {"nested.html", "mismatch.html", "odd.html", "single.html"}) {
        const CString path = FixturePath("frames/pages/") + name;
        auto page = frames.LoadFile(path);
        const std::string once = WriteFramesPage(*page);
        // The golden file is needed beside the second round below: output that is wrong but
        // reproduces itself would pass that round.
        ExpectMatchesGolden(once, FixturePath("frames/golden/") + name);
        // Written again from what was written: the same bytes.
        const CString copy = WriteTempFile(name, once);
        auto again = frames.LoadFile(copy);
        EXPECT_TRUE(SameBytes(once, WriteFramesPage(*again))) << name;
    }
}

TEST_F(FramesFrameset, FrameNamesAreListedWhileTheirPagesLive)
{
    {
        auto page = frames.Load("<frameset cols=\"*,*,*\"><frame name=left><frame name=main><frame name=left>"
                                "</frameset>");
        // Uses are counted by name: two frames called left give 2, the single main gives 1.
        EXPECT_EQ(g_frameNames.GetUseCount("left"), 2);
        EXPECT_EQ(g_frameNames.GetUseCount("main"), 1);
    }
    // The page died with the block above and must have given back all three uses.
    EXPECT_TRUE(ListedFrameNames().empty());
}

TEST_F(FramesFrameset, CloneCarriesNoLayoutTree)
{
    auto page = frames.Load("<frameset rows=\"*\"><frame name=x></frameset>");
    // Clone returns a raw pointer that the caller owns.
    std::unique_ptr<CHtmlNode> clone(FramesetOf(*page)->Clone());
    CMemoryHtmlFormatter out(false);
    clone->WriteHtml(out);
    EXPECT_EQ(out.Take(), "");
    // The clone goes while the page still lives. A clone that gave back the page's use of x would
    // leave 0 below; one that kept a use of its own would leave 2.
    clone.reset();
    EXPECT_EQ(g_frameNames.GetUseCount("x"), 1);
}

// --- Pane layout -------------------------------------------------------------------------------

std::string Rects(const std::vector<CPaneRect>& rects)
{
    // Each rectangle becomes depth:x,y,widthxheight and a space, so the expected strings end in a
    // space too. A rectangle without a pane is the noframes area and is marked by that word.
    std::ostringstream text;
    for (const CPaneRect& rect : rects)
        text << (rect.pane ? "" : "noframes ") << rect.depth << ":" << rect.x << "," << rect.y << "," << rect.width
             << "x" << rect.height << " ";
    return text.str();
}

TEST_F(FramesFrameset, PaneRectanglesForWindowSizes)
{
    // The last pane takes what is left, not its own share. For "*,2*" in 300 pixels the first
    // column gets 300 * 33 / 100 = 99 and the second 300 - 99 = 201, where 66 percent would be
    // 198.
    const struct
    {
        const char* html;
        int width, height;
        // No pane gets more than is still free: in 600 pixels a frame of 700 is cut to 600, and
        // the 10% frame after it gets 0 instead of 60. A visible noframes area takes the lower 100
        // of 300 pixels.
        const char* rects;
    } cases[] = {
        {"<frameset cols=\"100,*\"><frame><frame></frameset>", 800, 600, "0:0,0,100x600 0:100,0,700x600 "},
        {"<frameset rows=\"25%,*\"><frame><frame></frameset>", 400, 200, "0:0,0,400x50 0:0,50,400x150 "},
        // Shares of 33 and 66 percent; the last pane takes what is left; the nested frameset
        // divides its pane.
        {"<frameset cols=\"*,2*\"><frame><frameset rows=\"50%,50%\"><frame><frame></frameset></frameset>", 300, 100,
         "0:0,0,99x100 0:99,0,201x100 1:99,0,201x50 1:99,50,201x50 "},
        // Pixel frames wider than the window: the first is cut at nothing, the last gets the rest.
        {"<frameset cols=\"500,500\"><frame><frame></frameset>", 600, 50, "0:0,0,500x50 0:500,0,100x50 "},
        {"<frameset cols=\"700,10%,*\"><frame><frame><frame></frameset>", 600, 50,
         "0:0,0,600x50 0:600,0,0x50 0:600,0,0x50 "},
        {"<frameset rows=\"*\"><frame></frameset><noframes>x</noframes>", 300, 300,
         "0:0,0,300x200 noframes 0:0,200,300x100 "},
        {"<frameset rows=\"*,*\"><frame><frame></frameset>", 0, 0, "0:0,0,0x0 0:0,0,0x0 "},
    };
    for (const auto& c : cases) {
        auto page = frames.Load(c.html);
        // The next check dereferences the element, so a missing frameset has to stop the test
        // here.
        ASSERT_NE(FramesetOf(*page), nullptr) << c.html;
        EXPECT_EQ(Rects(FramesetOf(*page)->ComputePaneLayout(c.width, c.height)), c.rects) << c.html;
    }
}

TEST_F(FramesFrameset, HiddenNoFramesLeavesTheWholeWindowToTheFrames)
{
    auto page = frames.Load("<frameset rows=\"*\"><frame></frameset><noframes>x</noframes>");
    CFramesetElement* element = FramesetOf(*page);
    // Hiding changes the layout only: the frames grow from 200 to the full 300 pixels of height.
    element->ShowNoFrames(false);
    EXPECT_EQ(Rects(element->ComputePaneLayout(300, 300)), "0:0,0,300x300 ");
    // Hidden or not, the alternative is written.
    EXPECT_NE(WriteFrameset(*element).find("<noframes>"), std::string::npos);
}
} // namespace
