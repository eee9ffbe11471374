// Find, Replace and spelling with the caret in a table cell: the search starts at the caret in
// the cell, goes on through the following cells (tables inside cells too) and the page after the
// table, wraps and ends back at the caret; each match is selected in the view that shows it, and
// replacements are undo steps of the page, with the table laid out again around them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/find/FindContext.h"
#include "editor/find/SpellChecker.h"
#include "elements/UndoHistory.h"
#include "platform/spell/Speller.h"
#include "tests/find_spell/CellSearchUtil.h"
#include "tests/find_spell/SpellerTest.h"

using namespace cellsearch;
using tabletest::FreshLines;

namespace {

constexpr const char* kPage = "<p>one cat</p>"
                              "<table border=1><tr><td>cat alpha cat<td>no match</tr>"
                              "<tr><td>beta cat<td>inner <table border=1><tr><td>deep cat</td></tr></table></tr>"
                              "</table>"
                              "<p>last cat</p>";

class TableElementsCellFind : public ::testing::Test
{
protected:
    void SetUp() override { CUndoHistory::Get().Clear(); }
    void TearDown() override { CUndoHistory::Get().Clear(); }

    static void UndoAll(CViewHarness& h)
    {
        for (int steps = 0; h.View().GetUndoHistory().CanUndo() && steps < 50; ++steps) {
            h.Undo();
            h.Tick(CPageView::RelayoutDelay);
        }
    }
};

TEST_F(TableElementsCellFind, FindNextGoesFromTheCaretInACellThroughTheCellsAndRoundToIt)
{
    struct Case
    {
        const char* name;
        const char* caretAt; // the caret goes onto the first byte of this text
        bool down;
        std::vector<std::string> found; // each match's start, in the order found
    } cases[] = {
        {"forward from a cell",
         "alpha",
         true,
         {"cat alpha cat@10", "beta cat@5", "deep cat@5", "last cat@5", "one cat@4", "cat alpha cat@0"}},
        {"backward from a cell",
         "alpha",
         false,
         {"cat alpha cat@0", "one cat@4", "last cat@5", "deep cat@5", "beta cat@5", "cat alpha cat@10"}},
        {"forward from a cell of a table in a cell",
         "deep",
         true,
         {"deep cat@5", "last cat@5", "one cat@4", "cat alpha cat@0", "cat alpha cat@10", "beta cat@5"}},
        {"forward from the page",
         "one",
         true,
         {"one cat@4", "cat alpha cat@0", "cat alpha cat@10", "beta cat@5", "deep cat@5", "last cat@5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CViewHarness h(kPage, 600, 400);
        CPageView& top = h.View();
        ASSERT_TRUE(ClickOnText(h, c.caretAt, 0));
        CFindContext find(top);
        const CFindContext::Options options{"CAT", false, c.down};
        std::vector<std::string> found;
        CFindContext::Result result = CFindContext::Found;
        for (int step = 0; step < 10 && (result = find.FindNext(options)) == CFindContext::Found; ++step) {
            const CElementPos start = find.GetMatchStart();
            found.push_back(Named(start));
            // Selected in the view that shows it, which has the caret at the match's start; no
            // other view keeps a highlight.
            CPageView* shown = top.ViewOfElement(start.m_pElement);
            EXPECT_EQ(top.GetActiveView(), shown) << found.back();
            EXPECT_EQ(h.SelectedText(), "cat") << found.back();
            EXPECT_EQ(h.CaretPos(), start) << found.back();
            EXPECT_EQ(top.GetSelection().IsNonEmpty(), shown == &top) << found.back();
        }
        EXPECT_EQ(result, CFindContext::Complete);
        EXPECT_EQ(found, c.found);
        EXPECT_TRUE(h.SelectedText().empty());
        EXPECT_FALSE(top.GetSelection().IsNonEmpty());
        EXPECT_TRUE(find.IsResetPending());
    }
}

TEST_F(TableElementsCellFind, AMatchInACellBelowTheVisiblePartIsScrolledIntoView)
{
    std::string html;
    for (int i = 0; i < 40; ++i)
        html += "<p>filler " + std::to_string(i) + "</p>";
    html += kPage;
    CViewHarness h(html, 600, 200);
    CPageView& top = h.View();
    ASSERT_TRUE(ClickOnText(h, "filler 0", 0));
    ASSERT_EQ(top.GetScrollPos().y, 0);
    CFindContext find(top);
    for (const char* pattern : {"deep", "alpha", "filler 3"}) {
        SCOPED_TRACE(pattern);
        ASSERT_EQ(find.FindNext({pattern, false, true}), CFindContext::Found);
        CPageView* shown = top.ViewOfElement(find.GetMatchStart().m_pElement);
        ASSERT_EQ(top.GetActiveView(), shown);
        // Both ends of the match show in the page view's client area.
        for (const POINT& end : {shown->GetSelection().GetStart().m_pt, shown->GetSelection().GetEnd().m_pt}) {
            const POINT client = shown->PageToTopClient(end);
            EXPECT_GE(client.y, 0);
            EXPECT_LT(client.y + shown->GetCaretHeight(), top.GetClientSize().cy);
        }
        find.Reset();
    }
}

TEST_F(TableElementsCellFind, ReplaceInACellReplacesTheMatchThereAsOneUndoStepOfThePage)
{
    CViewHarness h(kPage, 600, 400);
    CPageView& top = h.View();
    const std::string original = h.Html();
    ASSERT_TRUE(ClickOnText(h, "alpha", 0));
    CPageView* cell = top.GetActiveView();
    ASSERT_NE(cell, &top);
    CFindContext find(top);
    const CFindContext::Options options{"cat", false, true};
    ASSERT_EQ(find.FindNext(options), CFindContext::Found);
    ASSERT_EQ(Named(find.GetMatchStart()), "cat alpha cat@10");

    // The selected match goes; the next one, in the cell below, is selected there.
    ASSERT_EQ(find.Replace(options, "dog"), CFindContext::Found);
    EXPECT_EQ(Named(find.GetMatchStart()), "beta cat@5");
    EXPECT_EQ(h.SelectedText(), "cat");
    const std::string changed = h.Html();
    EXPECT_NE(changed.find("cat alpha dog"), std::string::npos) << changed;
    EXPECT_NE(changed.find("one cat"), std::string::npos);
    EXPECT_NE(changed.find("beta cat"), std::string::npos);
    EXPECT_EQ(h.View().GetUndoHistory().GetCount(), 1);
    h.Tick(CPageView::RelayoutDelay);
    EXPECT_EQ(DumpLineList(top.GetLines()), FreshLines(top));

    h.Undo();
    h.Tick(CPageView::RelayoutDelay);
    EXPECT_EQ(h.Html(), original);
    h.Redo();
    EXPECT_EQ(h.Html(), changed);
}

TEST_F(TableElementsCellFind, ReplaceAllFromACellReplacesInEveryCellAndUndoGivesTheBytesBack)
{
    struct Case
    {
        const char* caretAt;
        const char* replacement;
        int count;
    } cases[] = {
        // Longer text widens the cells: the tables are laid out again around it.
        {"alpha", "lion cub", 6},
        {"deep", "", 6},
        {"one", "dog", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caretAt) + " -> " + c.replacement);
        CUndoHistory::Get().Clear();
        CViewHarness h(kPage, 600, 400);
        CPageView& top = h.View();
        const std::string original = h.Html();
        const std::string layout = DumpLineList(top.GetLines());
        ASSERT_TRUE(ClickOnText(h, c.caretAt, 0));
        CFindContext find(top);
        EXPECT_EQ(find.ReplaceAll({"cat", false, true}, c.replacement), c.count);
        h.Tick(CPageView::RelayoutDelay);
        const std::string changed = h.Html();
        EXPECT_EQ(changed.find("cat"), std::string::npos) << changed;
        for (const char* text : {"one ", "alpha ", "beta ", "deep ", "last "})
            EXPECT_NE(changed.find(text + std::string(c.replacement)), std::string::npos) << text << changed;
        EXPECT_NE(changed.find("no match"), std::string::npos);
        EXPECT_FALSE(top.GetActiveView()->GetSelection().IsNonEmpty());
        EXPECT_EQ(top.GetUndoHistory().GetCount(), c.count);
        EXPECT_EQ(DumpLineList(top.GetLines()), FreshLines(top));

        UndoAll(h);
        EXPECT_EQ(h.Html(), original);
        EXPECT_EQ(DumpLineList(top.GetLines()), layout);
    }
}

class TableElementsCellSpelling : public SpellerTest
{
};

TEST_F(TableElementsCellSpelling, APassFromACellStopsAtAMisspeltWordInTheCellAndChangesItThere)
{
    CViewHarness h("<p>teh start</p><table border=1><tr><td>good wrd here<td>fine</tr>"
                   "<tr><td>plain<td>nott</tr></table><p>the end</p>",
                   600, 400);
    CPageView& top = h.View();
    const std::string original = h.Html();
    ASSERT_TRUE(ClickOnText(h, "good", 0));
    CSpellChecker checker(top, m_speller);
    std::vector<std::string> asked;
    EXPECT_TRUE(checker.Run([&](const CString& word, const std::vector<CString>&) {
        asked.push_back(word.str());
        // Selected in the view that shows it: a cell's for the words in cells.
        EXPECT_EQ(h.SelectedText(), word.str());
        EXPECT_EQ(top.GetActiveView() != &top, word != "teh") << word.str();
        if (word == "wrd") return CSpellChecker::Decision{CSpellChecker::Answer::Change, "word"};
        return CSpellChecker::Decision{CSpellChecker::Answer::Ignore, {}};
    }));
    // From the caret on through the cells, then round from the page's start back to the caret.
    EXPECT_EQ(asked, (std::vector<std::string>{"wrd", "nott", "teh"}));
    EXPECT_EQ(checker.GetChangedCount(), 1);
    const std::string changed = h.Html();
    EXPECT_NE(changed.find("good word here"), std::string::npos) << changed;
    EXPECT_EQ(h.View().GetUndoHistory().GetCount(), 1);
    h.Tick(CPageView::RelayoutDelay);
    h.Undo();
    EXPECT_EQ(h.Html(), original);
}

} // namespace
