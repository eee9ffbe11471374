/*
 * Checks how CPageCommandDispatcher matches command ids to commands and update rules, first with
 * small made-up lists and then with the edit and format groups. Run() acts on the harness's view,
 * while Update() only fills a CCommandState that the test reads back. The page command hooks and
 * the undo history are shared by all tests in the process, so the fixture resets both before and
 * after each one.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "elements/UndoHistory.h"
#include "view/ViewHarness.h"
#include "view/commands/ClipboardCommands.h"
#include "view/commands/CommandRules.h"
#include "view/commands/FormatCommands.h"
#include "view/commands/PageCommandDispatcher.h"
#include "view/commands/ViewCommandIds.h"

namespace {

class ViewCommandsDispatcher : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPageCommandHooks();
        CUndoHistory::Get().Clear();
    }
    void TearDown() override
    {
        // The undo test leaves a hook that reports a blocking call, which would grey items in
        // whatever test runs next.
        ResetPageCommandHooks();
        CUndoHistory::Get().Clear();
    }
};

TEST_F(ViewCommandsDispatcher, RunsAndUpdatesByIdAndKeepsTheFirstCommandOfAnId)
{
    CViewHarness h("<p>abc</p>", 300, 100);
    std::vector<std::string> ran;
    CPageCommandDispatcher dispatcher;
    const CPageCommandList first = {
        {100, [&](CPageView&) { ran.push_back("first 100"); },
         [](const CPageView&, CCommandState& s) {
             s.Enable(false);
             s.SetCheck(true);
         }},
        {101, [&](CPageView&) { ran.push_back("first 101"); }, {}},
    };
    const CPageCommandList second = {
        {100, [&](CPageView&) { ran.push_back("second 100"); }, {}},
        {102, [&](CPageView&) { ran.push_back("second 102"); }, PageRule::Common},
    };
    // AddGroup() returns how many ids it took: both of the first list, but one of the second,
    // because 100 already has a command and keeps it.
    EXPECT_EQ(dispatcher.AddGroup(first), 2);
    EXPECT_EQ(dispatcher.AddGroup(second), 1);
    EXPECT_EQ(dispatcher.GetIds(), (std::vector<int>{100, 101, 102}));

    EXPECT_TRUE(dispatcher.Run(100, h.View()));
    EXPECT_TRUE(dispatcher.Run(102, h.View()));
    EXPECT_FALSE(dispatcher.Run(103, h.View()));
    EXPECT_EQ(ran, (std::vector<std::string>{"first 100", "second 102"}));

    CCommandState ruled, unruled, common, unknown;
    EXPECT_TRUE(dispatcher.Update(100, h.View(), ruled));
    // These values come from the first list's rule for 100. The second list gives 100 no rule, so
    // had it won, the state would still be undecided.
    EXPECT_TRUE(ruled.decided);
    EXPECT_FALSE(ruled.enabled);
    EXPECT_EQ(ruled.check, 1);
    // No rule: the toolkit's default stands.
    EXPECT_TRUE(dispatcher.Update(101, h.View(), unruled));
    EXPECT_FALSE(unruled.decided);
    EXPECT_TRUE(dispatcher.Update(102, h.View(), common));
    EXPECT_TRUE(common.decided && common.enabled);
    // Not the view's: the event goes on to the frame.
    EXPECT_FALSE(dispatcher.Update(103, h.View(), unknown));
    EXPECT_FALSE(dispatcher.Handles(103));
}

TEST_F(ViewCommandsDispatcher, EditAndFormatGroupsShareNoIdAndTakeTheTableRules)
{
    std::set<int> seen;
    for (const CPageCommandList& group : {GetEditCommands(), GetFormatCommands()})
        for (const CPageCommand& command : group) {
            // The set spans both groups, so insert() reports false for an id repeated within a
            // group or between the two.
            EXPECT_TRUE(seen.insert(command.id).second) << command.id;
            EXPECT_TRUE(command.run) << command.id;
            // Every item of these groups has a rule except the context menus' Font item.
            EXPECT_EQ(static_cast<bool>(command.update), command.id != ViewCmd::FontProperties) << command.id;
        }
    EXPECT_EQ(seen.size(), 21u);
}

TEST_F(ViewCommandsDispatcher, UndoAndRedoRunThroughTheDispatcher)
{
    CPageCommandDispatcher dispatcher;
    dispatcher.AddGroup(GetEditCommands());
    CViewHarness h("<p>abc</p>", 300, 100);
    const std::string before = h.Html();
    h.Type("x");
    const std::string typed = h.Html();
    ASSERT_NE(typed, before);
    // Focus is taken away first, so that the check after Undo shows that running the command gave
    // it back to the view.
    h.View().SetFocus(false);
    ASSERT_TRUE(dispatcher.Run(ViewCmd::Undo, h.View()));
    EXPECT_TRUE(h.View().HasFocus());
    EXPECT_EQ(h.Html(), before);
    CCommandState redo;
    dispatcher.Update(ViewCmd::Redo, h.View(), redo);
    EXPECT_TRUE(redo.enabled);
    ASSERT_TRUE(dispatcher.Run(ViewCmd::Redo, h.View()));
    EXPECT_EQ(h.Html(), typed);
    // A blocking call into the local server greys both, whatever the history holds.
    PageCommandHooks().isRemoteCallBlocking = [] { return true; };
    // Redo has just put the typed text back, so there is a step to undo and the disabled state can
    // only come from the hook.
    CCommandState undo;
    dispatcher.Update(ViewCmd::Undo, h.View(), undo);
    EXPECT_FALSE(undo.enabled);
}

} // namespace
