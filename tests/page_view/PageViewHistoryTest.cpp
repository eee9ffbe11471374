#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/UndoHistory.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "view/ViewHarness.h"

namespace {

class StructurePageHistory : public ::testing::Test
{
protected:
    void SetUp() override { CUndoHistory::Get().Clear(); }
    void TearDown() override { CUndoHistory::Get().Clear(); }
};

// Two views share the program's history: each steps only when the step next in the history
// (back or forward) is its own, and leaves both pages as they were when it is not.
TEST_F(StructurePageHistory, AViewStepsOnlyItsOwnStepsEitherWay)
{
    CViewHarness first("<p>alpha words</p>", 400, 200), second("<p>beta words</p>", 400, 200);
    const std::string firstBefore = first.Html(), secondBefore = second.Html();
    const TextSpot a = FindSpot(first.View(), "alpha", 2), b = FindSpot(second.View(), "beta", 2);
    first.Click(a.client.x, a.client.y);
    first.Type("X");
    second.Click(b.client.x, b.client.y);
    second.Type("Y");
    const std::string firstAfter = first.Html(), secondAfter = second.Html();
    ASSERT_NE(firstAfter, firstBefore);
    ASSERT_NE(secondAfter, secondBefore);
    ASSERT_EQ(CUndoHistory::Get().GetCount(), 2);

    using Step = CPageView::HistoryStep;
    struct Row
    {
        bool onFirst;
        Step direction;
        bool stepped;
        // Which text each page shows afterwards: true for the edited one.
        bool firstEdited, secondEdited;
    };
    const std::vector<Row> script = {
        {true, Step::Back, false, true, true},     // the second view's step is next
        {false, Step::Forward, false, true, true}, // nothing to redo yet
        {false, Step::Back, true, true, false},
        {false, Step::Back, false, true, false}, // the first view's step is next
        {true, Step::Back, true, false, false},
        {true, Step::Back, false, false, false},     // nothing left to undo
        {false, Step::Forward, false, false, false}, // the first view's step comes back first
        {true, Step::Forward, true, true, false},
        {true, Step::Forward, false, true, false},
        {false, Step::Forward, true, true, true},
        {false, Step::Forward, false, true, true},
    };
    for (std::size_t i = 0; i < script.size(); ++i) {
        const Row& row = script[i];
        SCOPED_TRACE("row " + std::to_string(i));
        CPageView& view = row.onFirst ? first.View() : second.View();
        EXPECT_EQ(view.StepHistory(row.direction), row.stepped);
        EXPECT_EQ(first.Html(), row.firstEdited ? firstAfter : firstBefore);
        EXPECT_EQ(second.Html(), row.secondEdited ? secondAfter : secondBefore);
    }
}

} // namespace
