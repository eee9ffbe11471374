/*
 * Checks when the insert commands are enabled, and that a command which cannot apply leaves the
 * page and its undo history alone. Each test builds a view harness, puts the caret or a selection
 * in place by clicking or dragging at points looked up from the text, and sets hooks that give the
 * answers of the dialogs and of the page. It then calls a command's update on a new state, or runs
 * the command through RunCmd and compares the HTML. The hooks are global, so they have to be reset
 * between situations.
 */
#include <string>
#include <vector>

#include "tests/view_insert/ViewInsertTestUtil.h"

namespace {

using namespace InsertCmd;

class ViewCommandsRules : public ViewInsertTest
{
};

// Where the caret (or the selection) is when the menus are updated.
enum Situation { Plain, Selected, InForm, Blocked };

struct RuleCase
{
    int id;
    // Enabled in each situation: plain text, a selection, the caret in a form, the common rule
    // failing. -1: the rule leaves the item to the toolkit's default.
    int plain, selected, inForm, blocked;
};

TEST_F(ViewCommandsRules, EachInsertItemFollowsItsRuleInEverySituation)
{
    // A row reads across the situations: OrderedList {1, 0, 1, 0} is enabled in plain text and in
    // a form, but greyed over a selection and when blocked. Form is the one row greyed by a form
    // around the caret.
    const std::vector<RuleCase> cases = {
        {Image, 1, 1, 1, 0},       {HorRule, 1, 1, 1, 0},     {NamedAnchor, 1, 1, 1, 0},    {Comment, 1, 1, 1, 0},
        {Tagname, 1, 1, 1, 0},     {JavaApplet, 1, 1, 1, 0},  {DefaultRuler, 1, 1, 1, 0},   {DefaultBullet, 1, 1, 1, 0},
        {InsertTable, 1, 1, 1, 0}, {OrderedList, 1, 0, 1, 0}, {UnnumberedList, 1, 0, 1, 0}, {Form, 1, 1, 0, 0},
        {CheckBox, 0, 0, 1, 0},    {ComboBox, 0, 0, 1, 0},    {TextBox, 0, 0, 1, 0},        {ListBox, 0, 0, 1, 0},
        {RadioButton, 0, 0, 1, 0}, {PushButton, 0, 0, 1, 0},  {HiddenField, 0, 0, 1, 0},    {Hyperlink, -1, 1, -1, 0},
    };
    for (const Situation situation : {Plain, Selected, InForm, Blocked}) {
        SCOPED_TRACE(situation);
        // SetUp runs once for the whole test, not once per situation. Without this reset the form
        // hook set for InForm would still be in place during Blocked.
        Reset();
        CViewHarness h("<p>alpha beta gamma</p>", 600, 400);
        if (situation == InForm) {
            ViewDialogHooks().form = [](CFormAttributes&) { return true; };
            const POINT at = FindSpot(h.View(), "beta", 0).client;
            h.Click(at.x, at.y);
            RunCmd(h, Form);
            // Up into the form's empty paragraph.
            h.Key(PageKey::Up);
            ASSERT_TRUE(IsCaretInsideForm(h.View())) << h.Html();
        } else {
            const POINT at = FindSpot(h.View(), "beta", 0).client;
            h.Click(at.x, at.y);
        }
        if (situation == Selected) {
            const TextSpot from = FindSpot(h.View(), "beta", 0);
            // Offset 4 in "beta " is the gap behind the last letter, so the drag covers the word
            // without the blank; the assertion below confirms it.
            const TextSpot to = FindSpot(h.View(), "beta ", 4);
            h.Drag(from.client.x - 1, from.client.y, to.client.x - 1, to.client.y);
            ASSERT_EQ(h.SelectedText(), "beta");
        }
        // Every row expects 0 here, even Hyperlink, which is left undecided in plain text.
        if (situation == Blocked) PageCommandHooks().isRemoteCallBlocking = [] { return true; };
        const CPageCommandList commands = GetInsertCommands();
        for (const RuleCase& c : cases) {
            SCOPED_TRACE(c.id);
            const CPageCommand* command = FindCommand(commands, c.id);
            ASSERT_TRUE(command && command->update);
            // A new state for each command, because decided and enabled would otherwise carry over
            // from the item before.
            CCommandState state;
            command->update(h.View(), state);
            const int expected = situation == Plain      ? c.plain
                                 : situation == Selected ? c.selected
                                 : situation == InForm   ? c.inForm
                                                         : c.blocked;
            if (expected < 0)
                EXPECT_FALSE(state.decided);
            else {
                EXPECT_TRUE(state.decided);
                EXPECT_EQ(state.enabled, expected == 1);
            }
        }
    }
}

TEST_F(ViewCommandsRules, ALinkOverARangeAcrossParagraphsChangesNothing)
{
    // One new link cannot hold the end of a paragraph.
    CViewHarness h("<p>alpha beta</p><p>last line</p>", 600, 400);
    const TextSpot from = FindSpot(h.View(), "beta", 0);
    // Offset 2 in "line" lies in the second paragraph, so the range runs from "beta" over the
    // paragraph end to "li".
    const TextSpot to = FindSpot(h.View(), "line", 2);
    h.Drag(from.client.x - 1, from.client.y, to.client.x, to.client.y);
    // Without a real selection the unchanged page below would prove nothing about ranges.
    ASSERT_TRUE(h.View().GetSelection().IsNonEmpty());
    // The dialog is accepted with a target, so a cancelled dialog cannot be the reason that
    // nothing changes.
    ViewDialogHooks().hyperlink = [](CHyperlinkValues& v) {
        v.m_link.m_strHref = "x.htm";
        return true;
    };
    const std::string before = h.Html();
    RunCmd(h, Hyperlink);
    EXPECT_EQ(h.Html(), before);
    EXPECT_EQ(UndoCount(h.View()), 0);
}

TEST_F(ViewCommandsRules, InsertOrderButtonIsGreyedWithoutTheProductsFile)
{
    CViewHarness h("<p>alpha</p>", 600, 400);
    const CPageCommandList commands = GetInsertCommands();
    const CPageCommand* command = FindCommand(commands, OrderButton);
    ASSERT_TRUE(command);
    const CString folder = TempDir() + "data/";
    // The folder is captured by value, because the hook stays stored until TearDown, after this
    // local is gone.
    PageCommandHooks().dataFolder = [folder] { return folder; };
    // The file appears only in the second pass, and the same command object has to notice it, so
    // its rule must look at the disk on each update.
    for (const bool exists : {false, true}) {
        if (exists) WriteTempFile("data/st_products.dbf", "x");
        CCommandState state;
        command->update(h.View(), state);
        EXPECT_EQ(state.enabled, exists);
    }
    // The wizard's HTML goes in at the caret as one step.
    ViewDialogHooks().orderButton = [](COrderButtonValues& v) {
        v.m_strHtml = "<form action=\"order.asp\"><input type=submit value=\"Order\"></form>";
        return true;
    };
    const POINT at = FindSpot(h.View(), "alpha", 2).client;
    h.Click(at.x, at.y);
    const std::string before = h.Html();
    RunCmd(h, OrderButton);
    EXPECT_TRUE(Holds(h.Html(), "Order"));
    ASSERT_EQ(UndoCount(h.View()), 1);
    h.Undo();
    EXPECT_EQ(h.Html(), before);
}

} // namespace
