// The live form controls of a page window under the virtual display: each control element shows
// as a toolkit control where layout put it, follows scrolling and edits, and leaves with its
// element; typed text reaches the page as one undo step when the control loses the focus or
// Enter is pressed, and a click leaves check marks as they were.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/form_elements/FormTestUtil.h"
#include "tests/support/TestSupport.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "view/formctl_ui/ControlProperties.h"
#include "view/formctl_ui/FormControlHost.h"
#include "view/insert/ViewDialogHooks.h"
#include "view/ui/FormsView.h"

namespace {
using namespace ElementType;

// The tests index the controls in document order: 0 customer, 1 code, 2 notes, 3 gift, 4 rush, 5
// and 6 the two ship buttons, 7 colour, 8 size, 9 submit, 10 reset. Adding or moving a control
// here shifts the indices and the counts in the test that loads this page.
const char* const kEveryKind =
    "<body bgcolor=white><h2>Order</h2><form action=\"/order\">"
    "<p>Name: <input name=customer value=old size=16> Code: <input name=code value=ABCDEF size=8></p>"
    "<p>Notes: <textarea name=notes rows=3 cols=24>First line\nsecond line</textarea></p>"
    "<p><input type=checkbox name=gift checked> Gift wrap <input type=checkbox name=rush> Rush</p>"
    "<p><input type=radio name=ship value=post checked> Post <input type=radio name=ship value=courier> Courier</p>"
    "<p>Colour: <select name=colour><option>Red<option selected>Green<option>Blue</select> "
    "Sizes: <select name=size size=4 multiple><option>Small<option selected>Medium<option>Large<option>Huge"
    "</select></p>"
    "<p><input type=submit value=\"Send order\"> <input type=reset></p></form></body>";

// Gives the toolkit about 50 ms, ten rounds of 5 ms, to deliver paint, focus and input events,
// which arrive through the event loop and not during the call that caused them.
void Settle(wxWindow* window)
{
    window->Update();
    for (int i = 0; i < 10; ++i) {
        Pump();
        wxMilliSleep(5);
    }
}

std::string Write(CHTMLDoc& page)
{
    CMemoryHtmlFormatter out;
    page.WriteHtml(out);
    return out.Take();
}

// A page window in a frame of its own with live controls, its page loaded as the editor loads it.
class FormWindow
{
public:
    // The order matters: the host is attached before the page arrives, and Sync() runs once the
    // page is set, so the controls can be in place when the frame is shown.
    explicit FormWindow(const std::string& html, wxSize size = wxSize(720, 520))
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Form page", wxDefaultPosition, size);
        // The page window is a child of the frame, so the toolkit deletes it together with the
        // frame and no member here has to.
        m_window = new CPageWindow(m_frame, m_view);
        CFormControlHost::Attach(*m_window);
        auto page = std::make_unique<CHTMLDoc>();
        page->m_pFactory = &m_factory;
        page->LoadBuffer(html);
        m_view.SetPage(std::move(page));
        m_window->Sync();
        m_frame->Show();
        Settle(m_frame);
    }
    ~FormWindow()
    {
        // Destroy() on a frame only schedules the deletion. Pumping events lets it happen now,
        // while m_view, which the page window works on, still exists.
        m_frame->Destroy();
        Pump();
    }
    CPageView& View() { return m_view; }
    CPageWindow* Window() { return m_window; }
    wxFrame* Frame() { return m_frame; }
    std::vector<CFormControl*> Controls() { return FindAll<CFormControl>(m_view.GetPage(), FormControl); }
    // The toolkit control of the element (null while it has none).
    static wxWindow* Live(const CFormControl* control)
    {
        // The cast also yields null when the element has no window or one of another class. An
        // element that points at a window without owning it counts as having no control, which
        // matters when an edit hands the control over to another element.
        auto* window = control ? dynamic_cast<CFormControlWindow*>(control->GetWindow()) : nullptr;
        return window && control->OwnsWindow() ? window->GetControl() : nullptr;
    }
    // The layout box of the element, in client coordinates.
    RECT ClientBox(const CFormControl* control)
    {
        // Searches the laid-out lines for the element's first box and converts its page
        // coordinates to client ones. An element without a box gives the all -1 rectangle, which
        // can match no real control position.
        for (const auto& line : m_view.GetLines().GetLines())
            for (const auto& box : line->GetBoxes())
                if (box->GetElement() == control) return m_view.PageToClient(box->GetRect());
        return RECT{-1, -1, -1, -1};
    }

private:
    CFormElementFactory m_factory; // outlives the page
    CPageView m_view;
    wxFrame* m_frame;
    CPageWindow* m_window;
};

// Adds nothing to TwTest. The separate name sets these tests, which do not need the keyboard
// focus, apart from the ones in FormElementsWindowFocus.
class FormElementsWindow : public TwTest
{
};

// Takes the keyboard focus and types: runs alone on the shared display.
class FormElementsWindowFocus : public FormElementsWindow
{
};

} // namespace

// Checks parent, visibility, position, size and toolkit class for each of the controls, then the
// state a few of them took over from the markup.
TEST_F(FormElementsWindow, EveryControlIsALiveControlWhereLayoutPutIt)
{
    ASSERT_TRUE(WxStarted());
    FormWindow form(kEveryKind);
    const auto controls = form.Controls();
    ASSERT_EQ(controls.size(), 11u);
    int texts = 0, checks = 0, radios = 0, buttons = 0, choices = 0, lists = 0;
    for (CFormControl* control : controls) {
        wxWindow* live = FormWindow::Live(control);
        ASSERT_NE(live, nullptr) << control->GetKind();
        EXPECT_EQ(live->GetParent(), form.Window());
        EXPECT_TRUE(live->IsShown());
        // Inside its layout box, past the frame layout keeps around it, as big as the element.
        const RECT box = form.ClientBox(control);
        // Half of what the box is wider than the element, taken as the frame on every side. A box
        // 104 wide around an element 100 wide gives 2, so the control has to start 2 pixels right
        // of and below the box corner.
        const int frame = (box.right - box.left - control->GetWidth()) / 2;
        EXPECT_EQ(live->GetPosition(), wxPoint(box.left + frame, box.top + frame)) << control->GetKind();
        EXPECT_EQ(live->GetSize(), wxSize(control->GetWidth(), control->GetHeight())) << control->GetKind();
        // Each successful cast adds one to its class. The totals checked below, 3 + 2 + 2 + 2 + 1
        // + 1, make 11, so every control belongs to exactly one expected class.
        texts += dynamic_cast<wxTextCtrl*>(live) ? 1 : 0;
        checks += dynamic_cast<wxCheckBox*>(live) ? 1 : 0;
        radios += dynamic_cast<wxRadioButton*>(live) ? 1 : 0;
        buttons += dynamic_cast<wxButton*>(live) ? 1 : 0;
        choices += dynamic_cast<wxChoice*>(live) ? 1 : 0;
        lists += dynamic_cast<wxListBox*>(live) ? 1 : 0;
    }
    EXPECT_EQ(texts, 3);
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(radios, 2);
    EXPECT_EQ(buttons, 2);
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(lists, 1);
    // Each shows its element's state.
    EXPECT_EQ(static_cast<wxTextCtrl*>(FormWindow::Live(controls[0]))->GetValue(), "old");
    // The line break inside the text area has to survive as a real line break in the control.
    EXPECT_EQ(static_cast<wxTextCtrl*>(FormWindow::Live(controls[2]))->GetValue(), "First line\nsecond line");
    EXPECT_TRUE(static_cast<wxCheckBox*>(FormWindow::Live(controls[3]))->GetValue());
    EXPECT_FALSE(static_cast<wxCheckBox*>(FormWindow::Live(controls[4]))->GetValue());
    EXPECT_TRUE(static_cast<wxRadioButton*>(FormWindow::Live(controls[5]))->GetValue());
    EXPECT_FALSE(static_cast<wxRadioButton*>(FormWindow::Live(controls[6]))->GetValue());
    EXPECT_EQ(static_cast<wxChoice*>(FormWindow::Live(controls[7]))->GetStringSelection(), "Green");
    wxArrayInt selected;
    // GetSelections() returns how many entries are selected; Medium is the one marked in the
    // markup, although the list allows several.
    EXPECT_EQ(static_cast<wxListBox*>(FormWindow::Live(controls[8]))->GetSelections(selected), 1);
    EXPECT_EQ(static_cast<wxButton*>(FormWindow::Live(controls[9]))->GetLabel(), "Send order");
    // The reset button has no value attribute, so this is the label it gets by default.
    EXPECT_EQ(static_cast<wxButton*>(FormWindow::Live(controls[10]))->GetLabel(), "Reset");
    SaveScreenshot(form.Frame(), "form_controls.png");
}

TEST_F(FormElementsWindow, ControlsFollowScrollingAndLeaveWithTheirElement)
{
    ASSERT_TRUE(WxStarted());
    std::string html = "<body bgcolor=white>";
    // Thirty paragraphs push the form well below a window 300 pixels high, so that the control
    // starts out of sight and there is something to scroll.
    for (int i = 0; i < 30; ++i)
        html += "<p>Paragraph " + std::to_string(i) + " before the form.</p>";
    html += "<form><p>Name <input name=customer value=here></p></form><p>after</p></body>";
    FormWindow form(html, wxSize(500, 300));
    auto controls = form.Controls();
    ASSERT_EQ(controls.size(), 1u);
    CFormControl* box = controls[0];
    wxWindow* live = FormWindow::Live(box);
    ASSERT_NE(live, nullptr);
    // The control already exists and has a position although nobody has scrolled to it yet; the
    // later positions are measured against this one.
    const wxPoint before = live->GetPosition();
    EXPECT_GT(before.y, form.View().GetClientSize().cy); // below the visible band, not yet in sight

    form.View().ScrollBy(0, 250);
    form.Window()->Sync();
    Settle(form.Frame());
    // Reads back how far the view really scrolled and does not rely on the 250 asked for. With a
    // move of 250, a control at y 900 has to end at 650, and x stays as it was.
    const int moved = form.View().GetScrollPos().y;
    ASSERT_GT(moved, 0);
    EXPECT_EQ(live->GetPosition(), wxPoint(before.x, before.y - moved));
    EXPECT_TRUE(live->IsShown());

    // Deleting the element hides its control; undoing the deletion shows the same control again.
    ASSERT_TRUE(form.View().SetSelection(CElementPos(box, 0), CElementPos(box, 1)));
    ASSERT_TRUE(form.View().DeleteSelectedRange());
    form.Window()->Sync();
    Settle(form.Frame());
    EXPECT_TRUE(form.Controls().empty());
    // The pointer is still used after the deletion: the control must be hidden and not destroyed,
    // because undoing has to bring back this very window.
    EXPECT_FALSE(live->IsShown());
    ASSERT_TRUE(form.View().Undo());
    form.Window()->Sync();
    Settle(form.Frame());
    ASSERT_EQ(form.Controls().size(), 1u);
    // Compares addresses, so a newly made control with the same look would not pass.
    EXPECT_EQ(FormWindow::Live(form.Controls()[0]), live);
    EXPECT_TRUE(live->IsShown());
    EXPECT_TRUE(live->IsEnabled());
}

// Each case types into the first control, ends the typing in its own way, and then looks at the
// saved file, the undo history and the control. The raw view case stops after the file and the
// history, since nothing was committed that could be undone.
TEST_F(FormElementsWindowFocus, TypedTextReachesTheSavedPageAsOneUndoStep)
{
    ASSERT_TRUE(WxStarted());
    // How the typing ends, and whether the page takes it.
    const struct
    {
        const char* ending;
        bool rawView; // the editor shows the raw HTML: the page takes no edit
        const char* saved;
    } cases[] = {
        {"focus", false, "value = \"Jane Doe\""},
        {"enter", false, "value = \"Jane Doe\""},
        {"focus", true, "value = \"old\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ending) + (c.rawView ? " raw" : ""));
        // The count starts from zero for each case, as the check after the commit expects exactly
        // one change.
        CUndoHistory::Get().SetChangeCount(0);
        FormWindow form("<body bgcolor=white><form><p>Name <input name=customer value=old size=16></p>"
                        "<p>Notes <textarea name=notes rows=2 cols=20>keep</textarea></p></form></body>");
        auto controls = form.Controls();
        ASSERT_EQ(controls.size(), 2u);
        auto* edit = dynamic_cast<wxTextCtrl*>(FormWindow::Live(controls[0]));
        ASSERT_NE(edit, nullptr);
        edit->SetFocus();
        // The typing below goes to whatever window has the focus, so the test stops here if the
        // edit control did not get it.
        ASSERT_EQ(FocusIn(form.Frame()), edit);
        Settle(form.Frame());

        // Taking the focus selects the whole text: typing replaces it.
        wxUIActionSimulator keys;
        keys.Text("Jane Doe");
        Settle(form.Frame());
        ASSERT_EQ(edit->GetValue(), "Jane Doe");
        EXPECT_NE(Write(form.View().GetPage()).find("value = \"old\""), std::string::npos); // not yet committed

        // The editor around the view shows its raw HTML view while the typing ends.
        const auto editor = std::make_shared<CFakePageEditor>();
        if (c.rawView) editor->mode = EditorViewMode::RawHtml;
        // Set after the typing and before it ends, so the editor's mode bears on the commit alone.
        form.View().SetEditor(editor);
        // Enter goes to the edit control, which still has the focus. In the other cases the focus
        // moves to the page window, and the control's loss of focus ends the typing.
        if (std::string(c.ending) == "enter")
            keys.Char(WXK_RETURN);
        else
            form.Window()->SetFocus();
        Settle(form.Frame());
        // Detached before the checks, and before the local editor object goes out of scope at the
        // end of the case.
        form.View().SetEditor({});

        const CString path = TempDir() + "saved.htm";
        ASSERT_TRUE(form.View().GetPage().SaveFile(path));
        // Reads the file as bytes, so the comparison runs on what was really written to disk.
        std::ifstream in(path.c_str(), std::ios::binary);
        const std::string saved((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(saved.find(c.saved), std::string::npos) << saved;
        // The text area that was not touched is written as it was.
        EXPECT_NE(saved.find(">keep</textarea>"), std::string::npos) << saved;
        if (c.rawView) {
            EXPECT_FALSE(form.View().CanUndo());
            continue;
        }
        // Ending the typing must record one change in all, not one for each character typed.
        EXPECT_EQ(form.View().GetUndoHistory().GetChangeCount(), 1);
        // The control now belongs to the element that holds the text, and one undo step gives the
        // old value back to the page and the control.
        ASSERT_EQ(form.Controls().size(), 2u);
        EXPECT_EQ(FormWindow::Live(form.Controls()[0]), edit);
        // The commit clears the control's modified mark, since its text and the page now agree.
        EXPECT_FALSE(edit->IsModified());
        ASSERT_TRUE(form.View().Undo());
        form.Window()->Sync();
        Settle(form.Frame());
        EXPECT_NE(Write(form.View().GetPage()).find("value = \"old\""), std::string::npos);
        // The control is the same window as before, so undoing has to put the old text back into
        // it, not just into the markup.
        EXPECT_EQ(edit->GetValue(), "old");
        EXPECT_FALSE(form.View().CanUndo());
        ASSERT_TRUE(form.View().Redo());
        // Checked straight after Redo(), with no Sync() or event pumping in between, so the
        // control has to be updated by the redo itself.
        EXPECT_EQ(edit->GetValue(), "Jane Doe");
    }
}

TEST_F(FormElementsWindowFocus, AClickLeavesCheckMarksAsTheyWere)
{
    ASSERT_TRUE(WxStarted());
    FormWindow form("<body bgcolor=white><form><p><input type=checkbox name=a checked> A "
                    "<input type=checkbox name=b> B <input type=radio name=r value=1> One</p></form></body>");
    // The mouse test needs the frame to hold the focus somewhere; without it the simulated clicks
    // may not reach the controls.
    ASSERT_NE(FocusIn(form.Frame()), nullptr);
    auto controls = form.Controls();
    ASSERT_EQ(controls.size(), 3u);
    const std::string before = Write(form.View().GetPage());
    wxUIActionSimulator mouse;
    for (CFormControl* control : controls) {
        wxWindow* live = FormWindow::Live(control);
        ASSERT_NE(live, nullptr);
        // wxCheckBox and wxRadioButton each declare a GetValue() of their own, so the value has to
        // be read through the right class.
        const bool was = dynamic_cast<wxCheckBox*>(live) ? static_cast<wxCheckBox*>(live)->GetValue()
                                                         : static_cast<wxRadioButton*>(live)->GetValue();
        // The simulator works in screen coordinates, so the middle of the control is converted
        // first. Settling after the move lets the pointer arrive before the click is sent.
        mouse.MouseMove(live->ClientToScreen(wxPoint(live->GetSize().x / 2, live->GetSize().y / 2)));
        Settle(form.Frame());
        mouse.MouseClick();
        Settle(form.Frame());
        const bool now = dynamic_cast<wxCheckBox*>(live) ? static_cast<wxCheckBox*>(live)->GetValue()
                                                         : static_cast<wxRadioButton*>(live)->GetValue();
        EXPECT_EQ(now, was) << control->GetKind();
    }
    // Neither the markup nor the undo history may show a trace of the three clicks.
    EXPECT_EQ(Write(form.View().GetPage()), before);
    EXPECT_FALSE(form.View().CanUndo());

    // A double click opens the properties of the control's element.
    std::vector<CFormControl*> asked;
    // The handler is set for the whole class and captures a local vector by reference, so it has
    // to be removed again before this test returns.
    CFormControlHost::SetPropertiesHandler([&asked](CPageView&, CFormControl& control) { asked.push_back(&control); });
    wxWindow* second = FormWindow::Live(controls[1]);
    mouse.MouseMove(second->ClientToScreen(wxPoint(second->GetSize().x / 2, second->GetSize().y / 2)));
    Settle(form.Frame());
    mouse.MouseDblClick();
    Settle(form.Frame());
    CFormControlHost::SetPropertiesHandler({});
    // Looks at the first call and accepts more than one, as long as the element asked for is that
    // of the second check box.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), controls[1]);
}

// wxTE_PASSWORD and wxLB_MULTIPLE are styles given when a control is created. An edit that turns
// one on therefore needs a control made anew, which must take over the text, the entries and the
// selection.
TEST_F(FormElementsWindow, APropertiesEditThatChangesTheControlsKindRemakesIt)
{
    ASSERT_TRUE(WxStarted());
    FormWindow form("<body bgcolor=white><form><p><input name=t value=secret> "
                    "<select name=l size=3><option>a<option selected>b</select></p></form></body>");
    // This fixture does not reset the shared hooks in its set-up, so the test clears them here and
    // again once the edits are done.
    ViewDialogHooks() = CViewDialogHooks();
    ViewDialogHooks().textBox = [](CTextBoxValues& v) {
        v.m_nType = CTextBoxValues::Password;
        return true;
    };
    ViewDialogHooks().listBox = [](CListBoxValues& v) {
        v.m_bMultiple = true;
        return true;
    };
    // Controls() is called afresh on each pass, because the first edit replaces an element of the
    // page.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(EditControlProperties(form.View(), *form.Controls()[static_cast<size_t>(i)]));
    form.Window()->Sync();
    Settle(form.Frame());
    ViewDialogHooks() = CViewDialogHooks();
    auto controls = form.Controls();
    ASSERT_EQ(controls.size(), 2u);
    wxWindow* edit = FormWindow::Live(controls[0]);
    wxWindow* list = FormWindow::Live(controls[1]);
    ASSERT_TRUE(edit && list);
    EXPECT_TRUE(edit->HasFlag(wxTE_PASSWORD));
    EXPECT_EQ(static_cast<wxTextCtrl*>(edit)->GetValue(), "secret");
    EXPECT_TRUE(edit->IsShown());
    EXPECT_TRUE(list->HasFlag(wxLB_MULTIPLE));
    wxArrayInt chosen;
    // One entry is selected, and its index 1 is option b, so the selection came over to the new
    // list.
    ASSERT_EQ(static_cast<wxListBox*>(list)->GetSelections(chosen), 1);
    EXPECT_EQ(chosen[0], 1);
    EXPECT_EQ(static_cast<wxListBox*>(list)->GetCount(), 2u);

    // Undoing both edits gives back controls of the first kinds.
    ASSERT_TRUE(form.View().Undo());
    ASSERT_TRUE(form.View().Undo());
    form.Window()->Sync();
    Settle(form.Frame());
    // Collected again, since the undos put other elements into the page than the ones held from
    // before.
    controls = form.Controls();
    ASSERT_TRUE(FormWindow::Live(controls[0]) && FormWindow::Live(controls[1]));
    EXPECT_FALSE(FormWindow::Live(controls[0])->HasFlag(wxTE_PASSWORD));
    EXPECT_FALSE(FormWindow::Live(controls[1])->HasFlag(wxLB_MULTIPLE));
    EXPECT_TRUE(FormWindow::Live(controls[0])->IsShown());
}
