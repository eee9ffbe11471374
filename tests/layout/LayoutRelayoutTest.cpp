#include <gtest/gtest.h>

#include "elements/Composite.h"
#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "platform/gfx/Canvas.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/layout-dump/LayoutDump.h"
#include "view/ElementLayout.h"
#include "view/LineList.h"
#include "view/Relayout.h"

namespace {

CTString* FindRun(CHtmlNode* node, const char* text)
{
    if (node->IsType(ElementType::TString)) {
        auto* run = static_cast<CTString*>(node);
        return run->GetText().Find(text) >= 0 ? run : nullptr;
    }
    if (!node->IsType(ElementType::Composite)) return nullptr;
    for (CHtmlNode* child : static_cast<CComposite*>(node)->GetChildren())
        if (CTString* found = FindRun(child, text)) return found;
    return nullptr;
}

std::string DumpFloats(const CFloatMargins& margins)
{
    std::string out;
    for (const auto* floats : {&margins.GetLeftFloats(), &margins.GetRightFloats()}) {
        for (const auto& f : *floats)
            out += std::to_string(f->top) + "," + std::to_string(f->x) + "," + std::to_string(f->width) + "," +
                   std::to_string(f->height) + "@" + std::to_string(f->placementY) + " ";
        out += "| ";
    }
    return out;
}

TEST(LayoutRelayout, OnlyTheChangedLinesAreLaidOutAgain)
{
    struct Case
    {
        const char* html;
        const char* run;     // a text in the run to change
        const char* newText; // the run's new text
        bool moves;          // the lines below move
        bool wholePage;
    } cases[] = {
        // One character more in a short line: the line count stays.
        {"<p>first paragraph</p><p>second one</p><p>third</p>", "second", "second ones", false, false},
        {"<p>first paragraph</p><p>second one</p><p>third</p>", "second", "second", false, false},
        // Enough more to wrap: one line more, the rest moves down; and back.
        {"<p>first</p><p>second</p><p>third</p>", "second", "second with many more words than one line holds", true,
         false},
        {"<p>first</p><p>second with many more words than one line holds</p><p>third</p>", "second", "second", true,
         false},
        // Lines that take an indent or an alignment from outside the paragraph.
        {"<ul><li>one item<li>two items</ul><p>after</p>", "two", "two items grow longer and longer still", true,
         false},
        {"<blockquote><p>quoted words</p></blockquote><p>after</p>", "quoted", "quoted wordz", false, false},
        // Tags kept as tags indent or centre the paragraphs after them: a paragraph's lines begin
        // with what its first line began with.
        {"<center><p>centred words</p><p>more</p></center>", "centred", "centred word", false, false},
        {"<center><p>centred words</p><p>more</p></center>", "centred",
         "centred words that wrap over more than one line of the page", true, false},
        {"<dl><dt>term<dd><p>described</p><p>more</p></dl><p>after</p>", "described",
         "described in words that wrap over more than one line", true, false},
        {"<dl><dd><dl><dd><p>deeper <span>x</span> still</p></dl></dl><p>after</p>", "deeper", "deeper and wider words",
         true, false},
        {"<center><p align=left>left words</p></center><p>after</p>", "left", "left wordz", false, false},
        // Text right after such a tag stands in no paragraph of its own; a paragraph that holds
        // such a tag starts with what the line before it had open and leaves what the line after
        // it began with.
        {"<dl><dt>term<dd>description words</dl><p>after</p>", "description", "description wordz", false, false},
        {"<p>before<dd>inside</p><p>after</p>", "before", "befores", false, false},
        {"<p>first</p><p>before<dd>inside words</p><p>after</p>", "inside", "inside words that wrap over more lines",
         true, false},
        // With "center" tags on the page, a paragraph holding tags starts with what the line before
        // it had open and leaves what the line after it began with.
        {"<center><p>a</p></center><p>before<dd>inside</p><p>after</p>", "before", "befores", false, false},
        {"<p>top</p><p>before <center>centred words</p><p>after</p></center><p>tail</p>", "centred",
         "centred words that wrap over more than one line of the page", true, false},
        {"<center><p>a</p><p>open <center>inner</center> closed</p><p>after</p></center><p>tail</p>", "open",
         "open words", false, false},
        {"<p align=right>right words</p><p>x</p>", "right", "right wordsss", false, false},
        // A float from above that reaches into the range narrows its lines; while the range keeps its
        // height the lines below stay as they are.
        {"<p><img src=a.gif width=40 height=300 align=left>beside</p><p>below</p><p>end</p>", "below", "below it",
         false, false},
        // When its height changes, the lines below would move against the float: the whole page.
        {"<p><img src=a.gif width=40 height=300 align=left>beside</p><p>below</p><p>end</p>", "below",
         "below it and a good many more words to wrap", true, true},
        // A float that ended above does not matter.
        {"<p><img src=a.gif width=40 height=20 align=right>beside</p><p>a</p><p>b</p><p>c</p><p>below</p>"
         "<p>end</p>",
         "below", "below it and a good many more words to wrap", true, false},
        // A float of the range that reaches below it.
        {"<p>x<img src=a.gif width=40 height=300 align=left>text</p><p>after</p>", "text", "texts", false, true},
        // Floats below the range move with their lines.
        {"<p>first</p><p>second</p><p>z<img src=a.gif width=40 height=30 align=left>floated</p><p>end</p>", "second",
         "second with many more words than one line holds", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.html) + " -> " + c.newText);
        CHTMLDoc page;
        ASSERT_TRUE(page.LoadBuffer(c.html));
        CCanvas canvas;
        CLineList list;
        LayoutInto(page, list, canvas, 200);
        std::vector<const CLayoutLine*> before;
        for (const auto& line : list.GetLines())
            before.push_back(line.get());
        const int oldHeight = list.m_nContentHeight;

        CTString* run = FindRun(&page, c.run);
        ASSERT_NE(run, nullptr);
        run->SetText(c.newText);
        const CRelayoutResult result = RelayoutElement(page, list, canvas, run);

        // The page looks exactly as a full layout of the changed page.
        CHTMLDoc fresh;
        ASSERT_TRUE(fresh.LoadBuffer(c.html));
        FindRun(&fresh, c.run)->SetText(c.newText);
        CLineList full;
        LayoutInto(fresh, full, canvas, 200);
        EXPECT_EQ(DumpLineList(list), DumpLineList(full));
        EXPECT_EQ(DumpFloats(list.GetMargins()), DumpFloats(full.GetMargins()));
        EXPECT_EQ(result.m_bWholePage, c.wholePage);
        if (c.wholePage) continue;
        EXPECT_EQ(result.m_nShift != 0, c.moves);

        // Lines outside the range are the same objects; the ones after it moved by the shift.
        const int first = result.m_nFirstLine, count = result.m_nLineCount;
        const int removed = static_cast<int>(before.size()) - (list.GetLineCount() - count);
        for (int i = 0; i < first; ++i)
            EXPECT_EQ(list.GetLines()[static_cast<std::size_t>(i)].get(), before[static_cast<std::size_t>(i)]) << i;
        for (int i = first + count; i < list.GetLineCount(); ++i)
            EXPECT_EQ(list.GetLines()[static_cast<std::size_t>(i)].get(),
                      before[static_cast<std::size_t>(i - count + removed)])
                << i;
        EXPECT_LT(count, list.GetLineCount());

        // The changed rectangle starts in the range; without a move it ends with it.
        const CLayoutLine& firstLine = *list.GetLines()[static_cast<std::size_t>(first)];
        const CLayoutLine& lastLine = *list.GetLines()[static_cast<std::size_t>(first + count - 1)];
        ASSERT_FALSE(IsRectEmpty(result.m_changed));
        EXPECT_GE(result.m_changed.top, firstLine.GetY());
        if (!c.moves)
            EXPECT_LE(result.m_changed.bottom, lastLine.GetY() + lastLine.GetAdvance());
        else
            EXPECT_GE(result.m_changed.bottom, std::max(oldHeight, list.m_nContentHeight));
    }
}

// The text runs of a page in the page's order.
void CollectRuns(CHtmlNode* node, std::vector<CTString*>& runs)
{
    if (node->IsType(ElementType::TString)) runs.push_back(static_cast<CTString*>(node));
    if (!node->IsType(ElementType::Composite)) return;
    for (CHtmlNode* child : static_cast<CComposite*>(node)->GetChildren())
        CollectRuns(child, runs);
}

// What a line keeps for the relayouts after this one beside its boxes: where its flow began,
// its alignment and the definition lists and "center" tags open there; and the index's first and last line of
// each element its boxes show.
std::string DumpLineState(const CLineList& list)
{
    std::string out;
    for (const auto& line : list.GetLines()) {
        out += "y0=" + std::to_string(line->GetCreationY()) + " align=" + std::to_string(line->m_nAlignment) +
               " dd=" + std::to_string(line->m_nDescriptionIndents) + " lists=";
        if (line->m_pDefinitionLists)
            for (const bool open : *line->m_pDefinitionLists)
                out += open ? '1' : '0';
        out += " centres=";
        if (line->m_pCentres)
            for (const int outer : *line->m_pCentres)
                out += std::to_string(outer);
        for (const auto& box : line->GetBoxes()) {
            const CLayoutLine* first = list.FindLineOfElementBox(box->GetElement());
            const CLayoutLine* last = list.FindLastLineOfElementBox(box->GetElement());
            out += " " + std::to_string(first ? list.IndexOf(first) : -1) + "-" +
                   std::to_string(last ? list.IndexOf(last) : -1);
        }
        out += "\n";
    }
    return out;
}

// Every text run of pages whose tags indent or centre lines (a definition list's, "center"),
// with lists, quotes and the page's end: made longer (wrapping), then another run made shorter
// on the same lines. After each the lines, what they keep for later relayouts and the floats
// equal a full layout of the same text; on the pages marked so, no edit lays out the whole page.
TEST(LayoutRelayout, RetypedRunsOnTagShapedPagesEqualAFullLayout)
{
    struct Page
    {
        const char* html;
        bool spliced; // every edit lays out only the lines around it
    } pages[] = {
        // Terms and descriptions, with and without paragraphs, then lines after the list.
        {"<dl><dt>term one<dd><p>described in a paragraph</p><dt>term two<dd>loose description words</dl>"
         "<p>after the list</p><ul><li>item one<li>item two words</ul><p>end words</p>",
         true},
        // Lists, list items and quotes inside a description.
        {"<p>before</p><dl><dt>options<dd><ul><li>point one words<li>point <b>two</b> words</ul>"
         "<blockquote><p>quoted words</p></blockquote><ol><li><p>numbered paragraph</p></ol></dl><p>tail words</p>",
         true},
        // Lists nested in descriptions nested in lists; text loose after a closed inner list.
        {"<dl><dd><dl><dt>inner term<dd>inner words</dl>outer words<dt>next term</dl><p>after</p>"
         "<dl><dd><p>second list</p></dl>",
         true},
        // Descriptions that run to the page's end.
        {"<p>first</p><dl><dt>last term<dd>words at the very end", true},
        {"<p>first</p><dl><dd><ul><li>an item at the very end</ul>", true},
        // Centred content: the paragraphs and lists between the tags and the block holding the
        // closing tag are laid out alone; a list item's paragraph of its own alignment is not (the
        // alignment around it is nowhere to be read).
        {"<center><p>centred paragraph</p>loose centred words<ul><li>centred item</ul></center><p>after centre</p>"
         "<ul><li><p align=left>left item</p><p>plain item</p></ul>",
         false},
        {"<center><ul><li><p align=right>right words</p><p>more words</p></ul></center><dl><dd>indented</dl>", false},
        // "center" tags opened and closed inside paragraphs, nested, and around lists and a
        // description: every paragraph starts with what the line before it had open.
        {"<p>top words</p><p>before <center>centred run</p><p>still centred words</p><ul><li>centred item words</ul>"
         "<p>after words</center> tail words</p><p>plain <center>one <center>two</center> words</p>"
         "<dl><dd><p>described words</p></dl><p>closing</center> words</p><p>last words</p>",
         true},
    };
    CCanvas canvas;
    const int width = 160;
    const char* longer = " with words enough to wrap onto another line of the page";
    for (const Page& page : pages) {
        SCOPED_TRACE(page.html);
        CHTMLDoc probe;
        ASSERT_TRUE(probe.LoadBuffer(page.html));
        std::vector<CTString*> probeRuns;
        CollectRuns(&probe, probeRuns);
        const std::size_t count = probeRuns.size();
        ASSERT_GE(count, 2u);
        int splices = 0;
        for (std::size_t k = 0; k < count; ++k) {
            CHTMLDoc edited, full;
            ASSERT_TRUE(edited.LoadBuffer(page.html));
            ASSERT_TRUE(full.LoadBuffer(page.html));
            std::vector<CTString*> runs, fullRuns;
            CollectRuns(&edited, runs);
            CollectRuns(&full, fullRuns);
            CLineList list;
            LayoutInto(edited, list, canvas, width);
            const std::size_t other = (k + 1) % count;
            const struct
            {
                std::size_t run;
                std::string text;
            } edits[] = {{k, std::string(runs[k]->GetText()) + longer}, {other, "x"}};
            for (const auto& edit : edits) {
                SCOPED_TRACE("run " + std::to_string(edit.run) + " \"" + std::string(runs[edit.run]->GetText()) +
                             "\" -> \"" + edit.text + "\"");
                runs[edit.run]->SetText(edit.text.c_str());
                fullRuns[edit.run]->SetText(edit.text.c_str());
                const CRelayoutResult result = RelayoutElement(edited, list, canvas, runs[edit.run]);
                CLineList fresh;
                LayoutInto(full, fresh, canvas, width);
                ASSERT_EQ(DumpLineList(list), DumpLineList(fresh));
                ASSERT_EQ(DumpLineState(list), DumpLineState(fresh));
                EXPECT_EQ(DumpFloats(list.GetMargins()), DumpFloats(fresh.GetMargins()));
                EXPECT_EQ(list.m_bTagIndents, fresh.m_bTagIndents);
                if (page.spliced) {
                    EXPECT_FALSE(result.m_bWholePage);
                }
                splices += result.m_bWholePage ? 0 : 1;
            }
        }
        // Even with "center" tags, what stands between them is laid out alone.
        EXPECT_GT(splices, 0);
    }
}

// Manual pages whose definition lists stand as tags, with lists, code and tables: every text run
// the page's lines show grown by a few words and put back. After each edit the lines and what
// they keep equal a full layout, and no edit lays out the whole page.
TEST(LayoutRelayout, RetypingEveryRunOfRealPagesEqualsAFullLayout)
{
    for (const char* name : {"corpus/python3.11--html--library--tkinter.font.html"}) {
        SCOPED_TRACE(name);
        CHTMLDoc page;
        ASSERT_TRUE(page.LoadFile(FixturePath(name)));
        CCanvas canvas;
        CLineList list;
        const int width = 700;
        LayoutInto(page, list, canvas, width);
        ASSERT_TRUE(list.m_bTagIndents);
        std::vector<CTString*> runs;
        CollectRuns(&page, runs);
        int edited = 0, whole = 0;
        for (CTString* run : runs) {
            int first = -1, last = -1;
            // A table cell's runs stand on the cell's own lines.
            if (!list.FindLinesInside(run, first, last)) continue;
            const std::string text(run->GetText());
            for (const std::string& now : {text + " grows by a few words", text}) {
                run->SetText(now.c_str());
                whole += RelayoutElement(page, list, canvas, run).m_bWholePage ? 1 : 0;
                ++edited;
                CLineList full;
                LayoutInto(page, full, canvas, width);
                ASSERT_EQ(DumpLineList(list), DumpLineList(full)) << text;
                ASSERT_EQ(DumpLineState(list), DumpLineState(full)) << text;
            }
        }
        EXPECT_GT(edited, 100);
        EXPECT_EQ(whole, 0);
    }
}

// Each line's index, neighbours and the line found at its top, after splices that moved the
// lines below them.
void ExpectLinesInPlace(const CLineList& list)
{
    const auto& lines = list.GetLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const CLayoutLine* line = lines[i].get();
        ASSERT_EQ(list.IndexOf(line), static_cast<int>(i));
        ASSERT_EQ(list.NextLine(line), i + 1 < lines.size() ? lines[i + 1].get() : nullptr) << i;
        ASSERT_EQ(list.PrevLine(line), i > 0 ? lines[i - 1].get() : nullptr) << i;
        ASSERT_EQ(list.FindLineAtY(line->GetTop()), line) << i;
    }
}

// Paragraphs made longer and shorter one after another, above, below and at the place of the
// edits before them: the lines, what they keep, every line's index and the line found at each
// top equal a full layout's after each edit.
TEST(LayoutRelayout, SplicesBelowAndAboveEarlierOnesEqualAFullLayout)
{
    std::string html;
    for (int i = 0; i < 40; ++i)
        html += "<p>para" + std::to_string(i) + " words</p>";
    const char* longer = " with words enough to wrap onto another line and one more line of the page";
    const struct
    {
        int paragraph;
        bool grow;
    } edits[] = {{20, true}, {20, false}, {21, true}, {5, true},   {30, true}, {30, false}, {5, false},
                 {19, true}, {39, true},  {0, true},  {21, false}, {0, false}, {39, false}, {19, false}};
    CHTMLDoc page, full;
    ASSERT_TRUE(page.LoadBuffer(html.c_str()));
    ASSERT_TRUE(full.LoadBuffer(html.c_str()));
    std::vector<CTString*> runs, fullRuns;
    CollectRuns(&page, runs);
    CollectRuns(&full, fullRuns);
    ASSERT_EQ(runs.size(), 40u);
    CCanvas canvas;
    CLineList list;
    const int width = 200;
    LayoutInto(page, list, canvas, width);
    for (const auto& edit : edits) {
        const std::string text = "para" + std::to_string(edit.paragraph) + " words" + (edit.grow ? longer : "");
        SCOPED_TRACE(text);
        runs[static_cast<std::size_t>(edit.paragraph)]->SetText(text.c_str());
        fullRuns[static_cast<std::size_t>(edit.paragraph)]->SetText(text.c_str());
        const CRelayoutResult result =
            RelayoutElement(page, list, canvas, runs[static_cast<std::size_t>(edit.paragraph)]);
        EXPECT_FALSE(result.m_bWholePage);
        CLineList fresh;
        LayoutInto(full, fresh, canvas, width);
        ASSERT_EQ(DumpLineList(list), DumpLineList(fresh));
        ASSERT_EQ(DumpLineState(list), DumpLineState(fresh));
        ASSERT_EQ(list.m_nContentHeight, fresh.m_nContentHeight);
        ExpectLinesInPlace(list);
        for (std::size_t i = 0; i < fresh.GetLines().size(); ++i)
            ASSERT_EQ(list.GetLines()[i]->GetY(), fresh.GetLines()[i]->GetY()) << i;
    }
}

// A paragraph that grows by a line and shrinks again, in the middle of a page and of a page ten
// times as long: the lines whose place the splices set are the same few on both.
TEST(LayoutRelayout, ASpliceThatMovesTheLinesBelowPlacesOnlyItsOwn)
{
    long placed[2] = {};
    for (const int count : {100, 1000}) {
        std::string html;
        for (int i = 0; i < count; ++i)
            html += "<p>para" + std::to_string(i) + " words</p>";
        CHTMLDoc page;
        ASSERT_TRUE(page.LoadBuffer(html.c_str()));
        std::vector<CTString*> runs;
        CollectRuns(&page, runs);
        CCanvas canvas;
        CLineList list;
        LayoutInto(page, list, canvas, 200);
        CTString* middle = runs[static_cast<std::size_t>(count / 2)];
        const std::string text(middle->GetText());
        const long before = list.GetLinesPlaced();
        for (int round = 0; round < 3; ++round)
            for (const std::string& now : {text + " with words enough to wrap onto another line of the page", text}) {
                middle->SetText(now.c_str());
                const int lines = list.GetLineCount();
                EXPECT_FALSE(RelayoutElement(page, list, canvas, middle).m_bWholePage);
                EXPECT_NE(list.GetLineCount(), lines);
            }
        placed[count == 100 ? 0 : 1] = list.GetLinesPlaced() - before;
        ExpectLinesInPlace(list);
    }
    EXPECT_GT(placed[0], 0);
    EXPECT_EQ(placed[0], placed[1]);
    EXPECT_LT(placed[1], 40);
}

TEST(LayoutRelayout, ALeftAlignedLineRepaintsFromTheFirstChangedBox)
{
    CHTMLDoc page;
    ASSERT_TRUE(page.LoadBuffer("<p>alpha beta gamma</p><p>next</p>"));
    CCanvas canvas;
    CLineList list;
    LayoutInto(page, list, canvas, 400);
    const CLayoutLine& line = *list.FirstLine();
    const int gammaX = line.GetBoxes()[2]->m_x;
    CTString* run = FindRun(&page, "alpha");
    run->SetText("alpha beta gammas");
    const CRelayoutResult result = RelayoutElement(page, list, canvas, run);
    EXPECT_EQ(result.m_changed.left, gammaX);
    EXPECT_EQ(result.m_nShift, 0);

    // Nothing visible changed: nothing to repaint.
    const CRelayoutResult same = RelayoutElement(page, list, canvas, run);
    EXPECT_TRUE(IsRectEmpty(same.m_changed));
}

} // namespace
