/*
 * Drives page commands through real wxWidgets events. A menu or update event goes to the page
 * window, the attached CPageCommandHandler passes its id to the dispatcher, and the command or
 * rule works on the view. The tests read the outcome from the page's body markup and from what the
 * event says about enabled and checked. An id outside the dispatcher's groups stays unhandled, so
 * the frame can take it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include "elements/Element.h"
#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/editing/FollowCaretFormat.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/table_elements/CellViewTestUtil.h"
#include "tests/table_elements/TableTestUtil.h"
#include "view/commands/ClipboardCommands.h"
#include "view/commands/CommandRules.h"
#include "view/commands/FormatCommands.h"
#include "view/commands/ViewCommandIds.h"
#include "view/commands_ui/PageCommandHandler.h"
#include "view/ui/FormsView.h"

namespace {

// A frame with a page window that carries the command handler.
class ViewCommandsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here ends SetUp() with m_frame still null, which is why TearDown() tests the
        // pointer.
        ASSERT_TRUE(WxStarted());
        ResetPageCommandHooks();
        CUndoHistory::Get().Clear();
        m_dispatcher.AddGroup(GetEditCommands());
        m_dispatcher.AddGroup(GetFormatCommands());
        m_frame = new wxFrame(nullptr, wxID_ANY, "Page commands", wxDefaultPosition, wxSize(500, 300));
        // The window is a child of the frame and is destroyed with it, so TearDown() does not
        // delete it separately.
        m_window = new CPageWindow(m_frame, m_view);
        m_handler = CPageCommandHandler::Attach(*m_window, m_dispatcher);
        FollowCaretFormat(m_view);
        m_view.LoadBuffer("<p>one two three</p>");
        m_window->Sync();
        m_frame->Show();
        Pump();
    }
    void TearDown() override
    {
        // The toolkit defers the deletion of a frame, so Pump() has to follow while m_view and
        // m_dispatcher, which the window and its handler use, still exist.
        if (m_frame) m_frame->Destroy();
        Pump();
        ResetPageCommandHooks();
        CUndoHistory::Get().Clear();
    }
    std::string Html()
    {
        CMemoryHtmlFormatter out(false);
        m_view.GetPage().WriteBody(out);
        return out.Take();
    }
    // Sends a menu command to the window as the frame forwards it; true when it was handled.
    bool Menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_window);
        // GetEventHandler() gives the front of the window's handler chain; calling ProcessEvent()
        // on the window itself would pass by any handler pushed onto it.
        return m_window->GetEventHandler()->ProcessEvent(event);
    }
    // The update the toolkit asks for an item: handled?, enabled, checked (-1: not set).
    struct Item
    {
        bool handled, enabled;
        int check;
    };
    Item Update(int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(m_window);
        const bool handled = m_window->GetEventHandler()->ProcessEvent(event);
        // GetSetEnabled() and GetSetChecked() tell whether a handler set the value at all. An item
        // nobody enabled or disabled counts as enabled, as a menu would show it, and an unset
        // check gives -1.
        return Item{handled, event.GetSetEnabled() ? event.GetEnabled() : true,
                    event.GetSetChecked() ? (event.GetChecked() ? 1 : 0) : -1};
    }
    void SelectTwo()
    {
        const TextSpot spot = FindSpot(m_view, "two");
        ASSERT_TRUE(spot.run);
        // In "one two three" the word starts at offset 4, so the selection runs from 4 to 7 and
        // the caret then goes to 7. Placing the caret keeps the selection: Bold run after this
        // changes just that word.
        ASSERT_TRUE(m_view.SetSelection(CElementPos(spot.run, spot.offset), CElementPos(spot.run, spot.offset + 3)));
        ASSERT_TRUE(m_view.PlaceCaret(CElementPos(spot.run, spot.offset + 3)));
    }

    CPageCommandDispatcher m_dispatcher;
    CPageView m_view;
    wxFrame* m_frame = nullptr;
    CPageWindow* m_window = nullptr;
    CPageCommandHandler* m_handler = nullptr;
};

TEST_F(ViewCommandsWindow, MenuCommandsRunOnTheViewAndOthersPassOn)
{
    SelectTwo();
    EXPECT_TRUE(Menu(ViewCmd::Bold));
    EXPECT_EQ(Html(), "\n<body>\n<p >one <b>two</b> three</p>\n</body>\n");
    EXPECT_TRUE(Menu(ViewCmd::Undo));
    EXPECT_EQ(Html(), "\n<body>\n<p >one two three</p>\n</body>\n");
    // Not a command of the view: the frame gets it.
    EXPECT_FALSE(Menu(wxID_ABOUT));
    // InsertTable is a command id as well, but neither group added in SetUp() holds it, so the
    // dispatcher does not know it.
    EXPECT_FALSE(Menu(ViewCmd::InsertTable));
}

TEST_F(ViewCommandsWindow, MenuCommandsReachTheTableCellWithTheCaret)
{
    m_view.LoadBuffer("<p>one</p><table border=1><tr><td>alpha beta<th>head</tr></table><p>two</p>");
    m_window->Sync();
    const std::string original = Html();
    CTable1* table = tabletest::FirstTable(m_view.GetPage());
    ASSERT_NE(table, nullptr);
    const TextSpot spot = tabletest::FindCellSpot(m_view, *table->GetCell(0, 0), "beta");
    ASSERT_NE(spot.run, nullptr);
    // The click makes the cell's own view the active one, which the check below confirms before
    // anything is selected in it.
    m_view.OnLButtonDown(spot.client.x, spot.client.y, false);
    m_view.OnLButtonUp(spot.client.x, spot.client.y);
    CPageView* cell = m_view.GetActiveView();
    ASSERT_NE(cell, &m_view);
    // The selection is set on the cell's view because the run belongs to the cell's page. The menu
    // event still goes to the outer window, so the command has to find its way to the active view.
    ASSERT_TRUE(cell->SetSelection(CElementPos(spot.run, spot.offset), CElementPos(spot.run, spot.offset + 4)));
    EXPECT_TRUE(Update(ViewCmd::Bold).enabled);
    EXPECT_TRUE(Menu(ViewCmd::Bold));
    EXPECT_EQ(Html(), "\n<body>\n<p >one</p>\n<table  border=1 >\n<tr ><td >alpha <b>beta</b></td><th >head</th></tr>"
                      "</table><p >two</p>\n</body>\n");
    EXPECT_TRUE(Update(ViewCmd::Undo).enabled);
    EXPECT_TRUE(Menu(ViewCmd::Undo));
    EXPECT_EQ(Html(), original);
    // Undoing the change must not move the user out of the cell: the same nested view is still
    // active.
    EXPECT_EQ(m_view.GetActiveView(), cell);
    // In the header cell Bold is greyed, as the cell's format rules say.
    const TextSpot head = tabletest::FindCellSpot(m_view, *table->GetCell(0, 1), "head", 1);
    ASSERT_NE(head.run, nullptr);
    m_view.OnLButtonDown(head.client.x, head.client.y, false);
    m_view.OnLButtonUp(head.client.x, head.client.y);
    EXPECT_FALSE(Update(ViewCmd::Bold).enabled);
}

TEST_F(ViewCommandsWindow, UpdatesFollowTheRules)
{
    // A double click selects an italic word of a centred paragraph: the marks show its format.
    m_view.LoadBuffer("<p align=center>one <i>two</i> three</p>");
    m_window->Sync();
    const TextSpot spot = FindSpot(m_view, "two", 1);
    ASSERT_TRUE(spot.run);
    // Press, release and double click come in the order in which a real double click delivers
    // them.
    m_view.OnLButtonDown(spot.client.x, spot.client.y, false);
    m_view.OnLButtonUp(spot.client.x, spot.client.y);
    m_view.OnLButtonDblClk(spot.client.x, spot.client.y);
    ASSERT_TRUE(m_view.GetSelection().IsNonEmpty());
    struct Case
    {
        int id;
        Item want;
    };
    // Undo and Redo are handled but greyed, since the history holds no step. FontProperties is
    // handled without a rule, so nothing is set and it reads as enabled with check -1; wxID_ABOUT
    // reads the same but is unhandled.
    const Case cases[] = {
        {ViewCmd::Undo, {true, false, -1}},    {ViewCmd::Redo, {true, false, -1}},
        {ViewCmd::Cut, {true, true, -1}},      {ViewCmd::Italic, {true, true, 1}},
        {ViewCmd::Bold, {true, true, 0}},      {ViewCmd::AlignCenter, {true, true, 1}},
        {ViewCmd::AlignLeft, {true, true, 0}}, {ViewCmd::FontProperties, {true, true, -1}},
        {wxID_ABOUT, {false, true, -1}},
    };
    for (const Case& c : cases) {
        const Item item = Update(c.id);
        EXPECT_EQ(item.handled, c.want.handled) << c.id;
        EXPECT_EQ(item.enabled, c.want.enabled) << c.id;
        EXPECT_EQ(item.check, c.want.check) << c.id;
    }
    // A display-only view greys its edit items.
    m_view.SetNoEdit(true);
    EXPECT_FALSE(Update(ViewCmd::Paste).enabled);
    EXPECT_FALSE(Update(ViewCmd::Bold).enabled);
}

TEST_F(ViewCommandsWindow, ACommandThatCannotBeDoneRingsNoMoreThanItsBeep)
{
    const TextSpot spot = FindSpot(m_view, "one");
    ASSERT_TRUE(m_view.PlaceCaret(CElementPos(spot.run, 0)));
    // Taken after the caret is placed, so that only a beep from the command itself is counted.
    const int beeps = m_view.GetBeepCount();
    // The paragraph has no indent to take away. The command still counts as handled, beeps once
    // and leaves the markup alone.
    EXPECT_TRUE(Menu(ViewCmd::DecreaseIndent));
    EXPECT_EQ(m_view.GetBeepCount(), beeps + 1);
    EXPECT_EQ(Html(), "\n<body>\n<p >one two three</p>\n</body>\n");
}

TEST_F(ViewCommandsWindow, TheHandlerGoesWithItsWindow)
{
    // The view outlives this window, so the second window below shows that nothing of the first
    // handler stands in the way of a new one.
    m_window->Destroy();
    m_window = nullptr;
    Pump();
    // A new window for the same view answers through a new handler.
    m_window = new CPageWindow(m_frame, m_view);
    // m_window must already name the new window, because Menu() sends its events there.
    CPageCommandHandler::Attach(*m_window, m_dispatcher);
    SelectTwo();
    EXPECT_TRUE(Menu(ViewCmd::Italic));
    EXPECT_NE(Html().find("<i>two</i>"), std::string::npos) << Html();
}

// Checks where the keyboard focus is: runs alone on the shared display.
class ViewCommandsWindowFocus : public ViewCommandsWindow
{
};

TEST_F(ViewCommandsWindowFocus, AnEmbeddedControlWithTheFocusGreysEditItemsButNotUndo)
{
    SelectTwo();
    // Puts a step into the history, without which Undo would be greyed whether or not the control
    // had the focus.
    ASSERT_TRUE(Menu(ViewCmd::Bold));
    auto* control = new wxTextCtrl(m_window, wxID_ANY, "field", wxPoint(10, 60), wxSize(120, -1));
    control->SetFocus();
    // Makes sure the focus has really moved before the rules are asked; otherwise the checks below
    // would say nothing about the control.
    ASSERT_EQ(FocusIn(m_frame), control);
    EXPECT_TRUE(IsFocusInEmbeddedControl(m_window));
    EXPECT_FALSE(Update(ViewCmd::Cut).enabled);
    EXPECT_FALSE(Update(ViewCmd::Italic).enabled);
    EXPECT_TRUE(Update(ViewCmd::Undo).enabled);
    // Only the focus changes here, so Cut coming back shows that the rule looks at the focus anew
    // on each update.
    m_window->SetFocus();
    ASSERT_EQ(FocusIn(m_frame), m_window);
    EXPECT_FALSE(IsFocusInEmbeddedControl(m_window));
    EXPECT_TRUE(Update(ViewCmd::Cut).enabled);
}

} // namespace
