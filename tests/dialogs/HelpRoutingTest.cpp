/*
 * Checks how help requests get from a command or topic number to the application's help handler,
 * and when they are held back. A recorder installs itself as that handler and puts the earlier one
 * back when destroyed. The handlers and the sheet override outlast a single call, so the tests
 * that change them also reset them.
 */
#include <vector>

#include "ui/base/AppHooks.h"
#include "ui/base/HelpRouting.h"
#include "tests/support/TestSupport.h"

namespace {

struct HelpCall
{
    DWORD data;
    UINT command;
};

// Records the help requests that reach the application for the length of a test.
class RecordedHelp
{
public:
    RecordedHelp()
    {
        // The handler holds this, so the recorder must stay alive until its destructor has swapped
        // the handler out.
        m_previous = SetAppHelpHandler([this](DWORD data, UINT command) { calls.push_back({data, command}); });
    }
    ~RecordedHelp() { SetAppHelpHandler(std::move(m_previous)); }
    std::vector<HelpCall> calls;

private:
    AppHelpHandler m_previous;
};

} // namespace

TEST(DialogsHelpRouting, WhichCommandsAreHelp)
{
    // IDC_TEMPLATE_HELP is the one row where the two answers differ: help for a dialog, but not
    // for a sheet.
    struct Case
    {
        int id;
        bool dialog;
        bool sheet;
    } cases[] = {
        {IDHELP, true, true}, {ID_HELP, true, true},    {IDC_TEMPLATE_HELP, true, false},
        {IDOK, false, false}, {IDCANCEL, false, false}, {ID_WIZFINISH, false, false},
        {1086, false, false}, {1088, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsDialogHelpCommand(c.id), c.dialog) << c.id;
        EXPECT_EQ(IsSheetHelpCommand(c.id), c.sheet) << c.id;
    }
}

TEST(DialogsHelpRouting, TemplateHelpAddsResourceBaseAndUsesContext)
{
    RecordedHelp help;
    EXPECT_TRUE(ShowTemplateHelp(1582));
    ASSERT_EQ(help.calls.size(), 1u);
    EXPECT_EQ(help.calls[0].data, 1582u + 0x20000u);
    EXPECT_EQ(help.calls[0].command, HELP_CONTEXT);
}

TEST(DialogsHelpRouting, OverrideWinsOverActivePageUntilCleared)
{
    // Zero means no override, so the active page's own topic comes through.
    SetSheetHelpOverride(0);
    EXPECT_EQ(SheetHelpTopic(1579), 1579u);
    SetSheetHelpOverride(2586);
    EXPECT_EQ(SheetHelpTopic(1579), 2586u);
    EXPECT_EQ(SheetHelpTopic(1580), 2586u);
    SetSheetHelpOverride(0);
    EXPECT_EQ(SheetHelpTopic(1580), 1580u);
}

TEST(DialogsHelpRouting, NoHelpWhileOneOfOurMessageBoxesIsUp)
{
    RecordedHelp help;
    // Starts as true, so the check for false below can pass only if the message box handler really
    // ran.
    bool passedOnInside = true;
    auto previous = SetMessageBoxHandler([&](const MessageBoxRequest&) {
        passedOnInside = ShowTemplateHelp(202);
        return IDOK;
    });
    AfxMessageBox("Cannot open the table.");
    SetMessageBoxHandler(std::move(previous));
    EXPECT_FALSE(passedOnInside);
    EXPECT_TRUE(help.calls.empty());
    // Once the box is gone help goes through again.
    EXPECT_TRUE(ShowTemplateHelp(202));
    EXPECT_EQ(help.calls.size(), 1u);
}

TEST(DialogsHelpRouting, WithoutHandlerNothingHappens)
{
    auto previous = SetAppHelpHandler(nullptr);
    EXPECT_FALSE(AppWinHelp(0x20000 + 5, HELP_CONTEXT));
    SetAppHelpHandler(std::move(previous));
}
