/*
 * Applies edits to the middle of a long page and checks the result against an independent layout
 * of the same page. Each pairing of an edit with a place gets its own harness, finds two
 * neighbouring text runs by their words, and hands them to the edit as caret or selection anchors.
 * Afterwards the line list, the painted view and the HTML are compared in turn. The undo history
 * is reached through one shared object, so it must be empty before an edit whose undo is checked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

#include "elements/Composite.h"
#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "elements/UndoHistory.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/tools/layout-dump/LayoutDump.h"
#include "view/ElementLayout.h"
#include "view/ViewHarness.h"
#include "view/commands/FormatCommands.h"

namespace {

// Searches depth first and returns the first run that holds the text, or null when none does. Find
// gives an offset, so a match at 0 counts too. The words must not occur in an earlier run:
// "Paragraph 3" would stop at paragraph 3 and never reach 30.
CTString* FindRun(CHtmlNode* node, const std::string& text)
{
    if (node->IsType(ElementType::TString)) {
        auto* run = static_cast<CTString*>(node);
        return run->GetText().Find(text.c_str()) >= 0 ? run : nullptr;
    }
    // Only composites have children to walk, so any other node that is not text ends its branch
    // here.
    if (!node->IsType(ElementType::Composite)) return nullptr;
    for (CHtmlNode* child : static_cast<CComposite*>(node)->GetChildren())
        if (CTString* found = FindRun(child, text)) return found;
    return nullptr;
}

// Sixty paragraphs that wrap over two or three lines, a list and a quote among them.
std::string LongPage()
{
    std::string html;
    // The number lets a paragraph be found by its text. The edit test also looks up the opening
    // words of the list items and quotes, so rewording them here means changing its table of
    // places.
    for (int n = 0; n < 60; ++n) {
        html += "<p>Paragraph " + std::to_string(n) +
                " holds words enough to wrap over more than one line of the view it stands in.</p>";
        if (n == 40)
            html += "<ul><li>an item that holds words enough to wrap as well<li>another item, just as long as "
                    "the first one is</ul>";
        if (n == 45)
            html += "<blockquote><p>Quoted 45 words that wrap over more than one line of the view too.</p>"
                    "<p>Quoted 46 words and more of them, to wrap over two lines as well.</p></blockquote>";
    }
    return html;
}

// Clears the shared history on both sides of a test, so that no records come in from an earlier
// test or stay behind for a later one.
class SpeedBlockEdits : public ::testing::Test
{
protected:
    void SetUp() override { CUndoHistory::Get().Clear(); }
    void TearDown() override { CUndoHistory::Get().Clear(); }
};

// Each edit that joins, splits, adds or re-formats paragraphs in the middle of a long page lays
// out only the blocks it changed (no whole-page layout), and the result is what a fresh layout
// and a full repaint give; its undo brings the page back.
TEST_F(SpeedBlockEdits, EachEditLaysOutOnlyTheBlocksItChanged)
{
    using Edit = std::function<void(CPageView&, CTString* run, CTString* next)>;
    struct Case
    {
        const char* name;
        Edit edit;
        bool inItems = true; // Delete at a list item's end joins nothing
    } cases[] = {
        {"Delete at a paragraph's end",
         [](CPageView& v, CTString* run, CTString*) {
             v.PlaceCaret(CElementPos(run, run->GetTextLength()));
             v.DeleteForward();
         },
         false},
        {"Backspace at a paragraph's start",
         [](CPageView& v, CTString*, CTString* next) {
             v.PlaceCaret(CElementPos(next, 0));
             v.OnChar(8);
         }},
        {"a selection across two paragraphs deleted",
         [](CPageView& v, CTString* run, CTString* next) {
             // Both ends lie inside a run, so the remainders have to join: "Paragraph 30 holds w"
             // meets "lds words enough" from paragraph 31.
             v.SetSelection(CElementPos(run, 20), CElementPos(next, 15));
             v.DeleteSelectedRange();
         }},
        {"a selection inside a paragraph deleted",
         [](CPageView& v, CTString* run, CTString*) {
             // Removes 25 characters. Every run used as a place must be at least 30 long for this
             // offset to exist.
             v.SetSelection(CElementPos(run, 5), CElementPos(run, 30));
             v.DeleteSelectedRange();
         }},
        {"one line pasted",
         [](CPageView& v, CTString* run, CTString*) {
             v.PlaceCaret(CElementPos(run, 20));
             v.InsertPlainText("one pasted line");
         }},
        {"lines pasted",
         [](CPageView& v, CTString* run, CTString*) {
             v.PlaceCaret(CElementPos(run, 20));
             v.InsertPlainText("two\nlines");
         }},
        {"three paragraphs pasted",
         [](CPageView& v, CTString* run, CTString*) {
             v.PlaceCaret(CElementPos(run, 20));
             v.InsertHtml("<p>first pasted</p><p>second pasted</p><p>third pasted</p>");
         }},
        {"a list pasted at a paragraph's start",
         [](CPageView& v, CTString* run, CTString*) {
             v.PlaceCaret(CElementPos(run, 0));
             v.InsertHtml("<ul><li>pasted item</ul>");
         }},
        {"Bold on a word",
         [](CPageView& v, CTString* run, CTString*) {
             // In "Paragraph 30" these offsets cover exactly the first word, so the format ends
             // inside the run and not at its end.
             v.SetSelection(CElementPos(run, 0), CElementPos(run, 9));
             ToggleCharStyle(v, 0);
         }},
        {"Italic across two paragraphs",
         [](CPageView& v, CTString* run, CTString* next) {
             v.SetSelection(CElementPos(run, 20), CElementPos(next, 15));
             ToggleCharStyle(v, 1);
         }},
        {"a bigger font across two paragraphs",
         [](CPageView& v, CTString* run, CTString* next) {
             v.SetSelection(CElementPos(run, 20), CElementPos(next, 15));
             StepFontSize(v, 13);
         }},
        {"a letter typed",
         [](CPageView& v, CTString* run, CTString*) {
             v.PlaceCaret(CElementPos(run, 20));
             v.OnChar('x');
         }},
        {"Enter",
         [](CPageView& v, CTString* run, CTString*) {
             v.PlaceCaret(CElementPos(run, 20));
             v.OnChar(13);
         }},
    };
    // In the page's flow, inside a block quote, and in a list's items.
    const char* places[][2] = {
        {"Paragraph 30 ", "Paragraph 31 "}, {"Quoted 45", "Quoted 46"}, {"an item", "another item"}};
    // Thirteen edits at three places, less the one pairing skipped below, give 38 runs.
    for (const auto& c : cases)
        for (const auto& place : places) {
            // Compares addresses, which works only because place is a reference into the array.
            if (!c.inItems && &place == &places[2]) continue;
            SCOPED_TRACE(std::string(c.name) + " at " + place[0]);
            // A single Undo must later restore the page, so nothing but this edit may be on the
            // history.
            CUndoHistory::Get().Clear();
            CViewHarness h(LongPage(), 600, 400);
            CPageView& v = h.View();
            v.ScrollTo(0, v.GetScrollSize().cy / 2);
            v.Update();
            const std::string original = h.Html();
            // Taken after the first Update, so the layout that opened the page is not charged to
            // the edit.
            const int layouts = v.GetLayoutCount();
            const int lines = v.GetLines().GetLineCount();
            c.edit(v, FindRun(&v.GetPage(), place[0]), FindRun(&v.GetPage(), place[1]));
            v.Update();
            // Comparing inside EXPECT_TRUE keeps a failure from printing two whole pages.
            EXPECT_TRUE(h.Html() != original) << "nothing changed";
            EXPECT_EQ(v.GetLayoutCount(), layouts) << "the whole page was laid out";
            // A loose bound: these edits add or remove a few lines at most, so losing half of them
            // means the list was not kept.
            EXPECT_GT(v.GetLines().GetLineCount(), lines / 2);
            CLineList fresh;
            // Uses the view's own canvas and right edge, since another width or other measurements
            // would wrap the lines differently.
            LayoutInto(v.GetPage(), fresh, v.GetMeasureCanvas(), v.GetLines().GetMargins().m_nRightEdge);
            EXPECT_EQ(DumpLineList(v.GetLines()), DumpLineList(fresh));
            int row = -1;
            EXPECT_TRUE(SameAsFullRepaint(v, &row)) << "row " << row;
            // One call has to take back the whole edit, even one that touched two paragraphs or
            // pasted three.
            h.Undo();
            EXPECT_TRUE(h.Html() == original) << "the undo left a difference";
        }
}

} // namespace
