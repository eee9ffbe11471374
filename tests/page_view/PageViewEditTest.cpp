#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "elements/Composite.h"
#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "elements/UndoHistory.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/tools/layout-dump/LayoutDump.h"
#include "view/ElementLayout.h"
#include "view/ViewHarness.h"

namespace {

const char* const kPage = "<p>first paragraph here</p>"
                          "<p>the middle one</p>"
                          "<p>and the last</p>"
                          "<p>tail</p>";

// Whether what the view painted bit by bit equals what it paints from scratch.
void ExpectSameAsFullRepaint(CPageView& view)
{
    view.Update();
    const CRasterImage incremental = view.GetBackingStore();
    view.InvalidateAll();
    view.Update();
    const CRasterImage& full = view.GetBackingStore();
    ASSERT_EQ(incremental.Width(), full.Width());
    int differing = 0;
    for (int y = 0; y < full.Height(); ++y)
        for (int x = 0; x < full.Width(); ++x)
            differing += incremental.GetPixel(x, y) != full.GetPixel(x, y);
    EXPECT_EQ(differing, 0);
}

// Runs `script` in the harness and checks that the view's lines and pixels are those a full
// layout and a full repaint of its page give.
void RunAndCompareWithFullLayout(CViewHarness& h, CPageView& v, const std::string& script)
{
    const std::string report = h.Run(script);
    EXPECT_EQ(report.find("error"), std::string::npos) << report;
    CLineList fresh;
    LayoutInto(v.GetPage(), fresh, v.GetMeasureCanvas(), v.GetLines().GetMargins().m_nRightEdge);
    EXPECT_EQ(DumpLineList(v.GetLines()), DumpLineList(fresh));
    EXPECT_TRUE(SameAsFullRepaint(v));
}

class PageViewEdit : public ::testing::Test
{
protected:
    void SetUp() override { CUndoHistory::Get().Clear(); }
    void TearDown() override { CUndoHistory::Get().Clear(); }
};

TEST_F(PageViewEdit, TypingRepaintsOnlyTheChangedLine)
{
    CViewHarness h(kPage, 500, 300);
    CPageView& v = h.View();
    const TextSpot spot = FindSpot(v, "middle", 3);
    h.Click(spot.client.x, spot.client.y);
    const CLayoutLine* line = spot.box->GetLine();
    const int top = v.PageToClient(POINT{0, line->GetTop()}).y;
    // The line, and the row below it that a descender may ink.
    const int bottom = top + std::max(line->m_nHeight, line->GetAdvance()) + 1;
    const int wordX = spot.box->m_x;
    h.Type("Z");
    EXPECT_EQ(spot.run->GetText(), CString("the midZdle one"));
    EXPECT_EQ(h.CaretPos(), CElementPos(spot.run, spot.offset + 1));
    ASSERT_FALSE(h.LastInvalidated().empty());
    for (const RECT& r : h.LastInvalidated()) {
        EXPECT_GE(r.top, top);
        EXPECT_LE(r.bottom, bottom);
        // From the changed word rightwards, with the few pixels a glyph may ink left of its box.
        EXPECT_GE(r.left, wordX - CPageView::GlyphOverhang);
    }
    ExpectSameAsFullRepaint(v);
}

TEST_F(PageViewEdit, ALineMoreMovesTheRestByScrollingNotRepainting)
{
    CViewHarness h(kPage, 260, 300);
    CPageView& v = h.View();
    const TextSpot spot = FindSpot(v, "one", 2);
    h.Click(spot.client.x, spot.client.y);
    h.Key(PageKey::End);
    const int lines = v.GetLines().GetLineCount();
    h.Type(" with enough words to wrap");
    EXPECT_EQ(spot.run->GetText(), CString("the middle one with enough words to wrap"));
    EXPECT_GT(v.GetLines().GetLineCount(), lines);
    // The lines below are not painted again except for the band they left.
    long area = 0;
    for (const RECT& r : h.AllInvalidated())
        area += long(r.right - r.left) * (r.bottom - r.top);
    EXPECT_LT(area, 20L * 260 * 300);
    const TextSpot tail = FindSpot(v, "tail");
    bool tailRepaintedOnLastKey = false;
    for (const RECT& r : h.LastInvalidated())
        tailRepaintedOnLastKey = tailRepaintedOnLastKey || (r.top <= tail.client.y && r.bottom > tail.client.y);
    EXPECT_FALSE(tailRepaintedOnLastKey);
    ExpectSameAsFullRepaint(v);
}

TEST_F(PageViewEdit, UndoAndRedoPutTextCaretAndSelectionBack)
{
    CViewHarness h(kPage, 500, 300);
    CPageView& v = h.View();
    // The two characters are typed a pause apart: two steps.
    v.TypingRuns().SetClock([t = 0L]() mutable { return t += CTypingRuns::PauseMs; });
    const TextSpot from = FindSpot(v, "middle"), to = FindSpot(v, "middle", 4);
    // Replacing a selection splits the runs at its ends: the caret is checked by its run's text.
    const auto caretText = [&] {
        const CElementPos pos = h.CaretPos();
        return pos.m_pElement && pos.m_pElement->IsType(ElementType::TString)
                   ? std::string(static_cast<const char*>(static_cast<CTString*>(pos.m_pElement)->GetText())) + "@" +
                         std::to_string(pos.m_nOffset)
                   : std::string();
    };
    h.Click(from.client.x, from.client.y);
    h.ShiftClick(to.client.x, to.client.y);
    EXPECT_EQ(h.SelectedText(), "midd");
    const std::string original = h.Html();
    h.Type("Q");
    EXPECT_NE(h.Html().find("the Qle one"), std::string::npos) << h.Html();
    EXPECT_FALSE(v.GetSelection().IsNonEmpty());
    const std::string afterQ = h.Html(), caretAfterQ = caretText();
    h.Type("R");
    EXPECT_EQ(h.View().GetUndoHistory().GetCount(), 2);

    h.Undo();
    EXPECT_EQ(h.Html(), afterQ);
    EXPECT_EQ(caretText(), caretAfterQ);
    h.Undo();
    EXPECT_EQ(h.Html(), original);
    // The selection the typing replaced is back, and the caret where it stood.
    EXPECT_EQ(h.SelectedText(), "midd");
    EXPECT_EQ(h.CaretPos(), CElementPos(from.run, to.offset));
    ExpectSameAsFullRepaint(v);
    h.Redo();
    EXPECT_EQ(h.Html(), afterQ);
    EXPECT_FALSE(v.GetSelection().IsNonEmpty());
    EXPECT_EQ(caretText(), caretAfterQ);
}

TEST_F(PageViewEdit, ControlCharactersAndReadOnlyViews)
{
    CViewHarness h(kPage, 500, 300);
    CPageView& v = h.View();
    const TextSpot spot = FindSpot(v, "middle", 2);
    h.Click(spot.client.x, spot.client.y);
    struct Case
    {
        unsigned code;
        const char* text; // the run afterwards
        int caretMove;
    } cases[] = {
        {9, "the middle one", 0}, {27, "the middle one", 0}, {8, "the mddle one", -1}, {'y', "the myddle one", 1}};
    int caret = spot.offset;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        v.OnChar(c.code);
        v.Update();
        EXPECT_EQ(spot.run->GetText(), CString(c.text));
        caret += c.caretMove;
        EXPECT_EQ(h.CaretPos(), CElementPos(spot.run, caret));
    }
    v.SetNoEdit(true);
    h.Type("zz");
    EXPECT_EQ(spot.run->GetText(), CString("the myddle one"));

    // Backspace at the very start of the page deletes nothing and beeps.
    CViewHarness start(kPage, 500, 300);
    const TextSpot first = FindSpot(start.View(), "first");
    start.Click(first.client.x - 1, first.client.y);
    ASSERT_EQ(start.CaretPos().m_nOffset, 0);
    start.View().OnChar(8);
    EXPECT_EQ(first.run->GetText(), CString("first paragraph here"));
    EXPECT_EQ(start.View().GetBeepCount(), 1);
}

TEST_F(PageViewEdit, BackspaceWithASelectionDeletesItOnly)
{
    CViewHarness h(kPage, 500, 300);
    const TextSpot from = FindSpot(h.View(), "paragraph"), to = FindSpot(h.View(), "middle", 3);
    h.Drag(from.client.x, from.client.y, to.client.x, to.client.y);
    const std::string before = h.Html();
    h.View().OnChar(8);
    h.View().Update();
    // The two paragraphs the selection spans become one; the runs were split at the ends.
    EXPECT_NE(h.Html().find("first dle one"), std::string::npos) << h.Html();
    EXPECT_EQ(h.CaretPos().m_nOffset, 0);
    EXPECT_EQ(h.View().GetUndoHistory().GetCount(), 1);
    h.Undo();
    EXPECT_EQ(h.Html(), before);
}

TEST_F(PageViewEdit, TheTransactionLaysOutTheRightContainer)
{
    CViewHarness h("<p>plain <a href=x.html>linked words</a> after</p>"
                   "<ul><li>item <b>bold</b></li></ul><p>second</p>",
                   500, 300);
    CPageView& v = h.View();
    const TextSpot linked = FindSpot(v, "linked"), plain = FindSpot(v, "plain"), bold = FindSpot(v, "bold"),
                   second = FindSpot(v, "second");
    auto parentOf = [](CHtmlNode* n) { return n->GetParent(); };
    struct Case
    {
        std::vector<CHtmlNode*> edits;
        CHtmlNode* expected;
    } cases[] = {
        // Inside a link: the link's parent.
        {{linked.run}, parentOf(parentOf(linked.run))},
        {{plain.run}, parentOf(plain.run)},
        // Inside a list item: the whole item.
        {{bold.run},
         [&] {
             CHtmlNode* n = bold.run;
             while (!n->IsType(ElementType::ListItem))
                 n = n->GetParent();
             return n;
         }()},
        // Two paragraphs: their common ancestor.
        {{plain.run, second.run},
         [&] {
             CHtmlNode* n = plain.run->GetParent();
             for (; n; n = n->GetParent()) {
                 bool covers = false;
                 for (CHtmlNode* s = second.run; s; s = s->GetParent())
                     covers = covers || s == n;
                 if (covers) return n;
             }
             return n;
         }()},
    };
    for (const Case& c : cases) {
        CViewEditTransaction t(v, false);
        for (CHtmlNode* e : c.edits)
            t.NoteChangedElement(e->IsType(ElementType::Composite) ? e : e->GetParent());
        EXPECT_EQ(t.GetNotedElement(), c.expected);
    }
    // A detached element is not noted.
    CViewEditTransaction t(v, false);
    CTString scratch("loose");
    t.NoteChangedElement(&scratch);
    EXPECT_EQ(t.GetNotedElement(), nullptr);

    // A recording transaction that changed nothing leaves no undo step.
    {
        CViewEditTransaction empty(v, true);
        empty.End();
    }
    EXPECT_EQ(v.GetUndoHistory().GetCount(), 0);
}

// Typing, Enter, Backspace and Delete on pages whose tags indent or centre lines, in a list, in a
// table's cell and at the page's end: each edit leaves the lines a full layout of the page makes
// and paints what a full repaint paints; where marked, it lays out only the lines around it (the
// view's count of whole layouts stays).
TEST_F(PageViewEdit, EditsOnTagShapedPagesEqualAFullLayout)
{
    const char* const definitions =
        "<p>opening words</p><dl><dt>a term<dd><p>the description</p><dt>second term<dd>loose words here</dl>"
        "<ul><li>first point<li>second point</ul><div><table border=1><tr><td>cell words</td></tr></table></div>"
        "<dl><dd><p>closing words</p>";
    const char* const centred = "<p>opening words</p><center><p>centred words</p>loose centred</center>"
                                "<ul><li><p>a point</p></ul><p>closing words</p>";
    // Centre tags opened and closed inside paragraphs, around a table and a list, and a paragraph
    // of its own alignment between them. A cell that grows lays out its table's page; the
    // paragraph before the one of its own alignment cannot tell what it leaves open after it (the
    // next line shows that paragraph's alignment): both lay out the whole page.
    const char* const centreTags =
        "<p>top words</p><p>before <center>centred run</p><p>still centred words</p>"
        "<table border=1><tr><td>cell text</td></tr></table><p>after table</p></center><p>plain tail words</p>"
        "<p align=right>right words</p><center><ul><li>list point</ul></center><p>last words</p>";
    struct Case
    {
        const char* page;
        const char* needle;
        int skip;
        const char* script;
        bool spliced;
    } cases[] = {
        {definitions, "the description", 3, "type abc", true},
        {definitions, "the description", 3, "enter", true},
        {definitions, "the description", 0, "backspace", true}, // joins it to the term's block
        {definitions, "the description", 14, "key Delete", true},
        {definitions, "second term", 3, "type abc", true},
        {definitions, "loose words", 5, "type abc", true},
        {definitions, "loose words", 5, "enter", true},
        {definitions, "second point", 3, "type abc", true},
        {definitions, "second point", 3, "enter", true},
        {definitions, "cell words", 4, "type abc\ntick 1000", true},
        {definitions, "closing words", 12, "type abc", true},
        {definitions, "closing words", 12, "enter", true},
        {centred, "centred words", 3, "type abc", true},
        {centred, "centred words", 3, "enter", true},
        {centred, "a point", 2, "type abc", true},
        {centred, "a point", 2, "enter", true},
        {centred, "loose centred", 3, "type abc", false}, // the block holds the closing tag
        {centred, "closing words", 12, "type abc", true},
        {centred, "centred words", 0, "backspace", true},
        {centred, "loose centred", 5, "enter", true},
        {centred, "loose centred", 0, "backspace", true},
        {centred, "a point", 0, "backspace", true},
        {centred, "closing words", 7, "enter", true},
        {centred, "closing words", 0, "backspace", true},
        {centreTags, "top words", 3, "enter", true},
        {centreTags, "centred run", 4, "enter", true},
        {centreTags, "centred run", 4, "type abc", true},
        {centreTags, "centred run", 0, "backspace", true},
        {centreTags, "still centred", 5, "enter", true},
        {centreTags, "still centred", 0, "backspace", true},
        {centreTags, "cell text", 4, "enter\ntick 1000", false},
        {centreTags, "cell text", 4, "type abc\nbackspace\nbackspace\ntick 1000", false},
        {centreTags, "after table", 5, "enter", true},
        {centreTags, "after table", 0, "backspace", false},
        {centreTags, "plain tail", 5, "enter", false},
        {centreTags, "plain tail", 0, "backspace", false},
        {centreTags, "right words", 5, "enter", true},
        {centreTags, "list point", 4, "enter", true},
        {centreTags, "list point", 0, "backspace", true},
        {centreTags, "last words", 4, "enter", true},
        {centreTags, "last words", 0, "backspace", true},
        {definitions, "cell words", 4, "enter\ntick 1000", true},
        {definitions, "closing words", 0, "backspace", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.needle) + " + " + c.script);
        CUndoHistory::Get().Clear();
        CViewHarness h(c.page, 300, 400);
        CPageView& v = h.View();
        POINT click{-1, -1};
        const bool inCell = c.needle == std::string("cell words") || c.needle == std::string("cell text");
        if (inCell) {
            // The cell's text stands on the cell's own lines: a click into the table's box.
            for (const auto& line : v.GetLines().GetLines())
                for (const auto& box : line->GetBoxes())
                    if (box->GetElement() && box->GetElement()->IsType(ElementType::Table1))
                        click = v.PageToClient(POINT{box->m_x + 12, box->GetTop() + 8});
        } else {
            const TextSpot spot = FindSpot(v, c.needle, c.skip);
            ASSERT_NE(spot.run, nullptr);
            click = spot.client;
        }
        ASSERT_GE(click.x, 0);
        h.Click(click.x, click.y);
        if (inCell) {
            ASSERT_NE(&h.Active(), &v);
        }
        const int layouts = v.GetLayoutCount();
        RunAndCompareWithFullLayout(h, v, c.script);
        if (c.spliced) {
            EXPECT_EQ(v.GetLayoutCount(), layouts);
        }
    }
    CUndoHistory::Get().Clear();
}

TEST_F(PageViewEdit, TypedTextInsideALinkLaysOutTheParagraph)
{
    CViewHarness h("<p>plain <a href=x.html>linked words</a> after</p><p>next</p>", 500, 300);
    const TextSpot spot = FindSpot(h.View(), "words", 4);
    h.Click(spot.client.x, spot.client.y);
    h.Type("!?");
    EXPECT_EQ(spot.run->GetText(), CString("linked word!?s"));
    ExpectSameAsFullRepaint(h.View());
}

} // namespace

namespace {

int CountParaBreaks(const CHtmlNode* node)
{
    int count = node->IsType(ElementType::ParaBrk) ? 1 : 0;
    if (node->IsType(ElementType::Composite))
        for (const CHtmlNode* child = static_cast<const CComposite*>(node)->GetFirstChild(); child;
             child = child->GetNextSibling())
            count += CountParaBreaks(child);
    return count;
}

// A long list of items, each a paragraph or two: `nested` puts a list of points into every
// item, `numbered` numbers the items.
std::string LongList(bool numbered, bool nested)
{
    std::string html = "<p>before the list</p>";
    html += numbered ? "<ol>" : "<ul>";
    for (int i = 0; i < 120; ++i) {
        const std::string n = std::to_string(i);
        html += "<li><p>item " + n + " words</p><p>more of item " + n + "</p>";
        if (nested) html += "<ul><li>point " + n + " one<li>point " + n + " two</ul>";
    }
    return html + (numbered ? "</ol>" : "</ul>") + "<p>after the list</p>";
}

TEST_F(PageViewEdit, AnEditInALongListLaysOutOnlyTheItemsItChanges)
{
    struct Case
    {
        bool numbered, nested;
        const char* needle;
        int skip;
        const char* script;
        bool spliced; // the list's other items keep their lines
    } cases[] = {
        {false, false, "item 60 words", 5, "enter", true},
        {true, false, "item 60 words", 5, "enter", true},
        {false, true, "item 60 words", 5, "enter", true},
        {false, true, "point 60 two", 3, "enter", true},
        {true, true, "point 60 one", 6, "type abc", true},
        {false, false, "more of item 60", 0, "backspace", true}, // joins the item's paragraphs
        {true, false, "more of item 60", 0, "backspace", true},
        {true, false, "item 60 words", 5, "key Delete", true},
        // The caret's part of the item leaves the list, and an item joined to the one before
        // takes a number away: these may lay out the list, but must show what is left numbered.
        {false, false, "item 60 words", 5, "ctrl-enter", false},
        {true, false, "item 60 words", 5, "ctrl-enter", false},
        {true, false, "item 60 words", 0, "backspace\nbackspace", false},
        {true, true, "item 0 words", 0, "backspace", false}, // the first item leaves the list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.needle) + " + " + c.script + (c.numbered ? " numbered" : "") +
                     (c.nested ? " nested" : ""));
        CUndoHistory::Get().Clear();
        CViewHarness h(LongList(c.numbered, c.nested), 400, 300);
        CPageView& v = h.View();
        const TextSpot spot = FindSpot(v, c.needle, c.skip);
        ASSERT_NE(spot.run, nullptr);
        ASSERT_TRUE(v.PlaceCaret(CElementPos(spot.run, spot.offset)));
        const int layouts = v.GetLayoutCount();
        const long placed = v.GetLines().GetLinesPlaced();
        RunAndCompareWithFullLayout(h, v, c.script);
        if (c.spliced) {
            EXPECT_EQ(v.GetLayoutCount(), layouts);
            // The item's own lines (and those of the item a new one split from), not the list's
            // several hundred.
            EXPECT_LE(v.GetLines().GetLinesPlaced() - placed, 12);
        }
    }
    CUndoHistory::Get().Clear();
}

TEST_F(PageViewEdit, EnterAtThePageEndAddsOneParagraphWithOneBreak)
{
    CViewHarness h("<p>one</p>", 400, 200);
    CPageView& view = h.View();
    const std::string original = h.Html();
    ASSERT_EQ(CountParaBreaks(&view.GetPage()), 1);
    // The caret on the page's end marker: no paragraph around it.
    const CLayoutLine* last = view.GetLines().LastLine();
    ASSERT_NE(last, nullptr);
    const CHtmlNode* end = last->GetBoxes().back()->GetElement();
    ASSERT_TRUE(end->IsType(ElementType::EOD));
    ASSERT_TRUE(view.PlaceCaret(CElementPos(const_cast<CHtmlNode*>(end), 0)));
    h.Enter();
    h.Type("two");
    // One break closes each paragraph; a second one in the new paragraph would be written as an
    // empty paragraph of its own (and was never freed when the paragraph went).
    EXPECT_EQ(CountParaBreaks(&view.GetPage()), 2);
    EXPECT_NE(h.Html().find("two"), std::string::npos);
    while (view.CanUndo())
        h.Undo();
    EXPECT_EQ(h.Html(), original);
}

} // namespace

// A keystroke in a long code sample lays out the line it changed, not the whole sample: every
// other line stays the object it was, and the result is what a full layout gives. A change on
// the sample's first or last line, which the paragraph's own start or end shapes, is still laid
// out right.
TEST_F(PageViewEdit, TypingInPreformattedTextLaysOutOnlyItsLine)
{
    std::string html = "<p>before</p><pre>";
    for (int n = 0; n < 60; ++n)
        html += "<span class=k>int</span> value" + std::to_string(n) + " = f(" + std::to_string(n) + "); // note\n";
    html += "</pre><p>after</p>";
    struct Edit
    {
        const char* needle;
        const char* keys; // typed; "\b" is Backspace
        bool oneLine;     // only the changed line is laid out again
    } edits[] = {
        {"value30 ", "Z", true},
        {"value31 ", "\b\b", true},
        {"value40 ", "xy\b", true},
        {"value0 ", "Q", false},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.needle);
        CViewHarness h(html, 600, 2400);
        CPageView& v = h.View();
        const TextSpot spot = FindSpot(v, edit.needle, 3);
        ASSERT_NE(spot.run, nullptr);
        h.Click(spot.client.x, spot.client.y);
        // The lines of the last key's layout, taken when every line is alive (a line freed by an
        // earlier key may lend its place to a new one).
        std::vector<const CLayoutLine*> before;
        for (const char* key = edit.keys; *key; ++key) {
            before.clear();
            for (const auto& line : v.GetLines().GetLines())
                before.push_back(line.get());
            if (*key == '\b')
                h.Backspace();
            else
                h.Type(std::string(1, *key));
        }
        int kept = 0;
        for (const auto& line : v.GetLines().GetLines())
            kept += std::find(before.begin(), before.end(), line.get()) != before.end();
        const int lines = v.GetLines().GetLineCount();
        ASSERT_EQ(lines, static_cast<int>(before.size()));
        if (edit.oneLine) EXPECT_EQ(kept, lines - 1);
        CLineList fresh;
        LayoutInto(v.GetPage(), fresh, v.GetMeasureCanvas(), v.GetLines().GetMargins().m_nRightEdge);
        EXPECT_EQ(DumpLineList(v.GetLines()), DumpLineList(fresh));
        EXPECT_TRUE(SameAsFullRepaint(v));
    }
}
