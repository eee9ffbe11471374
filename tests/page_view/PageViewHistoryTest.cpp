#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/support/TestSupport.h"
#include "view/ViewHarness.h"

namespace {

class StructurePageUndo : public TwTest
{
};

// Makes each character typed into the harness a step of its own: its clock moves on by a pause
// before each.
void EachCharacterAStep(CViewHarness& harness)
{
    harness.View().TypingRuns().SetClock([t = 0L]() mutable { return t += CTypingRuns::PauseMs; });
}

// Two pages open side by side, each with its own history: the first page's two steps are made
// before the second page's one, yet each view undoes and redoes its own steps in its own order,
// and the other page never changes.
TEST_F(StructurePageUndo, UndoInOnePageNeverTouchesTheOther)
{
    CViewHarness first("<p>alpha words</p>", 400, 200), second("<p>beta words</p>", 400, 200);
    EachCharacterAStep(first);
    const TextSpot a = FindSpot(first.View(), "alpha", 2), b = FindSpot(second.View(), "beta", 2);
    // What each page shows: the first before, after one and after two steps; the second before
    // and after its step.
    std::vector<std::string> firstShows = {first.Html()}, secondShows = {second.Html()};
    first.Click(a.client.x, a.client.y);
    first.Type("X");
    firstShows.push_back(first.Html());
    first.Type("Z");
    firstShows.push_back(first.Html());
    second.Click(b.client.x, b.client.y);
    second.Type("Y");
    secondShows.push_back(second.Html());
    ASSERT_NE(firstShows[0], firstShows[1]);
    ASSERT_NE(firstShows[1], firstShows[2]);
    ASSERT_NE(secondShows[0], secondShows[1]);
    ASSERT_NE(&first.View().GetUndoHistory(), &second.View().GetUndoHistory());
    ASSERT_EQ(first.View().GetUndoHistory().GetCount(), 2);
    ASSERT_EQ(second.View().GetUndoHistory().GetCount(), 1);

    using Step = CPageView::HistoryStep;
    struct Row
    {
        bool onFirst;
        Step direction;
        bool stepped;
        // What each page shows afterwards (an index into its list above).
        int firstShown, secondShown;
    };
    const std::vector<Row> script = {
        {true, Step::Back, true, 1, 1}, // the second page's later step is not in the way
        {true, Step::Back, true, 0, 1},      {true, Step::Back, false, 0, 1}, // nothing left to undo in the first page
        {false, Step::Forward, false, 0, 1},                                  // nothing undone in the second page
        {false, Step::Back, true, 0, 0},     {false, Step::Back, false, 0, 0},  {true, Step::Forward, true, 1, 0},
        {false, Step::Forward, true, 1, 1},  {true, Step::Forward, true, 2, 1}, {true, Step::Forward, false, 2, 1},
        {false, Step::Back, true, 2, 0},
    };
    for (std::size_t i = 0; i < script.size(); ++i) {
        const Row& row = script[i];
        SCOPED_TRACE("row " + std::to_string(i));
        CPageView& view = row.onFirst ? first.View() : second.View();
        EXPECT_EQ(view.StepHistory(row.direction), row.stepped);
        EXPECT_EQ(first.Html(), firstShows[static_cast<std::size_t>(row.firstShown)]);
        EXPECT_EQ(second.Html(), secondShows[static_cast<std::size_t>(row.secondShown)]);
        // Edit > Undo and Edit > Redo of each view follow its own page.
        EXPECT_EQ(first.View().CanUndo(), row.firstShown > 0);
        EXPECT_EQ(first.View().CanRedo(), row.firstShown < 2);
        EXPECT_EQ(second.View().CanUndo(), row.secondShown > 0);
        EXPECT_EQ(second.View().CanRedo(), row.secondShown < 1);
    }
}

// A page closed or loaded again takes its steps, done and undone, with it; the other page keeps
// its own, and its Undo still works.
TEST_F(StructurePageUndo, ClosingOrReloadingAPageDropsItsSteps)
{
    const CString file = WriteTempFile("other.htm", "<html><body><p>from a file</p></body></html>");
    const struct
    {
        const char* name;
        std::function<void(CPageView&)> replace;
    } cases[] = {
        {"new page", [](CPageView& view) { view.NewPage(); }},
        {"the same text again", [](CPageView& view) { ASSERT_TRUE(view.LoadBuffer("<p>alpha words</p>")); }},
        {"a file", [&](CPageView& view) { ASSERT_TRUE(view.LoadFile(file, nullptr)); }},
        {"a page handed in",
         [](CPageView& view) {
             auto page = std::make_unique<CHTMLDoc>();
             page->InitEmpty();
             view.SetPage(std::move(page));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CViewHarness first("<p>alpha words</p>", 400, 200), second("<p>beta words</p>", 400, 200);
        EachCharacterAStep(first);
        const TextSpot a = FindSpot(first.View(), "alpha", 2), b = FindSpot(second.View(), "beta", 2);
        const std::string secondBefore = second.Html();
        first.Click(a.client.x, a.client.y);
        first.Type("XZ");
        second.Click(b.client.x, b.client.y);
        second.Type("Y");
        const std::string secondAfter = second.Html();
        first.Undo();
        ASSERT_TRUE(first.View().CanUndo());
        ASSERT_TRUE(first.View().CanRedo());

        c.replace(first.View());
        first.View().Update();
        const std::string reloaded = first.Html();
        EXPECT_FALSE(first.View().CanUndo());
        EXPECT_FALSE(first.View().CanRedo());
        EXPECT_EQ(first.View().GetUndoHistory().GetCount(), 0);
        EXPECT_EQ(first.View().GetUndoHistory().GetChangeCount(), 0);
        EXPECT_FALSE(first.View().StepHistory(CPageView::HistoryStep::Back));
        EXPECT_FALSE(first.View().StepHistory(CPageView::HistoryStep::Forward));
        EXPECT_EQ(first.Html(), reloaded);

        EXPECT_EQ(second.Html(), secondAfter);
        EXPECT_EQ(second.View().GetUndoHistory().GetCount(), 1);
        second.Undo();
        EXPECT_EQ(second.Html(), secondBefore);
        EXPECT_EQ(first.Html(), reloaded);
    }
}

// The cap of 99 steps and the changed count hold for each page on its own: a long session on one
// page neither pushes the other page's steps out nor marks it changed.
TEST_F(StructurePageUndo, EachPageKeepsItsOwnCapAndChangeCount)
{
    CViewHarness first("<p>alpha words</p>", 400, 200), second("<p>beta words</p>", 400, 200);
    EachCharacterAStep(first);
    const TextSpot a = FindSpot(first.View(), "alpha", 2), b = FindSpot(second.View(), "beta", 2);
    const std::string secondBefore = second.Html();
    second.Click(b.client.x, b.client.y);
    second.Type("Y");
    first.Click(a.client.x, a.client.y);
    first.Type(std::string(CUndoHistory::MaxRecords + 6, 'x'));
    const CUndoHistory& mine = first.View().GetUndoHistory();
    const CUndoHistory& other = second.View().GetUndoHistory();
    EXPECT_EQ(mine.GetCount(), CUndoHistory::MaxRecords);
    EXPECT_EQ(mine.GetChangeCount(), CUndoHistory::MaxRecords + 6);
    EXPECT_EQ(other.GetCount(), 1);
    EXPECT_EQ(other.GetChangeCount(), 1);
    second.Undo();
    EXPECT_EQ(second.Html(), secondBefore);
    EXPECT_EQ(other.GetChangeCount(), 0);
    EXPECT_EQ(mine.GetChangeCount(), CUndoHistory::MaxRecords + 6);
}

// The paragraph as the page writes it, with `text` in it.
std::string Paragraph(const std::string& text)
{
    return "<p >" + text + "</p>";
}

// Typing is undone in runs: the characters typed one after another are one step, until a word
// ends, the typing pauses, the caret moves, another edit comes, or the page is saved. Each row
// types its steps at the end of the paragraph and then undoes, reading the paragraph after each
// Undo, back to the page as it was; a Redo then puts the last run back whole.
TEST_F(StructurePageUndo, TypingIsUndoneInRuns)
{
    struct Row
    {
        const char* name;
        // What happens in turn: text typed, or one of "pause", "move" (the caret goes right and
        // back), "backspace", "save".
        std::vector<std::string> steps;
        // What the paragraph reads after each Undo; the last is the page as it was.
        std::vector<std::string> undone;
    };
    const Row rows[] = {
        {"a number", {"12,90"}, {"alpha"}},
        {"words", {"one two three"}, {"alphaone two ", "alphaone ", "alpha"}},
        {"a pause", {"12", "pause", ",90"}, {"alpha12", "alpha"}},
        {"the caret moved", {"ab", "move", "cd"}, {"alphaab", "alpha"}},
        {"another edit", {"abc", "backspace", "d"}, {"alphaab", "alphaabc", "alpha"}},
        {"a save", {"ab", "save", "cd"}, {"alphaab", "alpha"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CViewHarness page("<p>alpha</p>", 600, 200);
        const TextSpot start = FindSpot(page.View(), "alpha", 0);
        page.Click(start.client.x, start.client.y);
        page.Key(PageKey::End);
        long now = 0;
        page.View().TypingRuns().SetClock([&now] { return now; });
        for (const std::string& step : row.steps) {
            if (step == "pause")
                now += CTypingRuns::PauseMs;
            else if (step == "move") {
                page.Key(PageKey::Left);
                page.Key(PageKey::Right);
            } else if (step == "backspace")
                page.Backspace();
            else if (step == "save")
                page.View().GetUndoHistory().SetChangeCount(false);
            else
                page.Type(step);
        }
        for (const std::string& text : row.undone) {
            page.Undo();
            EXPECT_NE(page.Html().find(Paragraph(text)), std::string::npos) << page.Html();
        }
        EXPECT_FALSE(page.View().CanUndo()) << "nothing left to undo";
        page.Redo();
        const std::string firstRun = row.undone.size() > 1 ? row.undone[row.undone.size() - 2] : "alpha" + row.steps[0];
        EXPECT_NE(page.Html().find(Paragraph(firstRun)), std::string::npos) << "Redo puts the first run back whole";
    }
}

} // namespace
