// The page editor gives the form controls of the pages it opens live controls in its page
// window: a text box's new text, committed with Enter, is in the page Save Page writes.

#include <gtest/gtest.h>

#include <string>

#include <wx/textctrl.h>

#include "editor/frame_ui/EditorFrame.h"
#include "editor/frame/EditorIds.h"
#include "platform/core/File.h"
#include "tests/form_elements/FormTestUtil.h"
#include "tests/support/EditorWindowTest.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowCommands.h"
#include "view/formctl_ui/FormControlHost.h"
#include "view/ui/FormsView.h"

namespace {
using namespace ElementType;

const char* const kOrderPage =
    "<html><head><title>Order</title></head><body bgcolor=white><h2>Order</h2><form action=\"thanks.html\">"
    "<p>Name: <input name=customer value=old size=16> Code: <input name=code value=ABCDEF size=8></p>"
    "<p>Notes: <textarea name=notes rows=3 cols=24>First line\nsecond line</textarea></p>"
    "<p><input type=checkbox name=gift checked> Gift wrap <input type=checkbox name=rush> Rush</p>"
    "<p><input type=radio name=ship value=post checked> Post <input type=radio name=ship value=courier> "
    "Courier</p><p>Colour: <select name=colour><option>Red<option selected>Green<option>Blue</select> "
    "Sizes: <select name=size size=4 multiple><option>Small<option selected>Medium<option>Large<option>Huge"
    "</select></p><p><input type=submit value=\"Send order\"> <input type=reset></p></form></body></html>";

class FormElementsEditor : public EditorWindowTest
{
protected:
    // The live controls are native windows: each round gives the display a moment to make them.
    static void Flush() { FlushQueued(5); }
};

} // namespace

TEST_F(FormElementsEditor, APageOpenedInTheEditorShowsLiveControlsAndSavesTheirText)
{
    CEditorFrame* editor = OpenEditor();
    ASSERT_TRUE(editor);
    const CString page = web.web + "order.html";
    ASSERT_TRUE(WriteWholeFile(page, kOrderPage));
    ASSERT_TRUE(editor->OpenPage(FALSE, page));
    CPageWindow* window = editor->GetPageWindow();
    ASSERT_TRUE(window);
    window->Sync();
    Flush();

    auto controls = FindAll<CFormControl>(window->GetView().GetPage(), FormControl);
    ASSERT_EQ(controls.size(), 11u);
    for (CFormControl* control : controls) {
        auto* live = dynamic_cast<CFormControlWindow*>(control->GetWindow());
        ASSERT_TRUE(live && live->GetControl()) << control->GetKind();
        EXPECT_EQ(live->GetControl()->GetParent(), window);
        EXPECT_TRUE(live->GetControl()->IsShown()) << control->GetKind();
    }
    ScreenshotTo("TW_FORMCTL_SCREENSHOT");

    // The user's text in the Name box, Enter, Save Page.
    auto* name = dynamic_cast<wxTextCtrl*>(static_cast<CFormControlWindow*>(controls[0]->GetWindow())->GetControl());
    ASSERT_TRUE(name);
    name->ChangeValue("Jane Doe");
    name->MarkDirty();
    wxCommandEvent enter(wxEVT_TEXT_ENTER, name->GetId());
    enter.SetEventObject(name);
    name->GetEventHandler()->ProcessEvent(enter);
    Flush();
    EXPECT_TRUE(editor->Session().IsChanged());

    // Edit > Undo gives the old text back to the page and the box; Redo the new one again.
    SendCommand(editor, ID_EDITOR_UNDO);
    Flush();
    EXPECT_EQ(name->GetValue(), "old");
    SendCommand(editor, ID_EDITOR_REDO);
    Flush();
    EXPECT_EQ(name->GetValue(), "Jane Doe");

    SendCommand(editor, ID_EDITOR_SAVE_PAGE);
    const std::string saved = FileBytes(page);
    EXPECT_NE(saved.find("name = \"customer\" size = 16 value = \"Jane Doe\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("\"old\""), std::string::npos) << saved;
    EXPECT_FALSE(editor->Session().IsChanged());
}
