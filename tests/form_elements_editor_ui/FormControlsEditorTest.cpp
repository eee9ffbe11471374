// The page editor gives the form controls of the pages it opens live controls in its page
// window: a text box's new text, committed with Enter, is in the page Save Page writes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/AppEnvironment.h"
#include "app/GoSteps.h"
#include "app/MainFrame.h"
#include "app/MosswickApp.h"
#include "app/MultiDocTemplate.h"
#include "app/Resources.h"
#include "editor/frame/EditorFrame.h"
#include "editor/frame/EditorIds.h"
#include "elements/UndoHistory.h"
#include "platform/core/File.h"
#include "program/ProgramWiring.h"
#include "tests/form_elements/FormTestUtil.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WxTestEnvironment.h"
#include "view/formctl_ui/FormControlHost.h"
#include "view/ui/FormsView.h"

namespace {
using namespace ElementType;

const bool g_registered = RegisterWxTestEnvironment([] { return new CMosswickApp; },
                                                    [] {
                                                        wxInitAllImageHandlers();
                                                        LoadAppResources();
                                                    });

const char* const kOrderPage =
    "<html><head><title>Order</title></head><body bgcolor=white><h2>Order</h2><form action=\"thanks.html\">"
    "<p>Name: <input name=customer value=old size=16> Code: <input name=code value=ABCDEF size=8></p>"
    "<p>Notes: <textarea name=notes rows=3 cols=24>First line\nsecond line</textarea></p>"
    "<p><input type=checkbox name=gift checked> Gift wrap <input type=checkbox name=rush> Rush</p>"
    "<p><input type=radio name=ship value=post checked> Post <input type=radio name=ship value=courier> "
    "Courier</p><p>Colour: <select name=colour><option>Red<option selected>Green<option>Blue</select> "
    "Sizes: <select name=size size=4 multiple><option>Small<option selected>Medium<option>Large<option>Huge"
    "</select></p><p><input type=submit value=\"Send order\"> <input type=reset></p></form></body></html>";

class FormElementsEditor : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(g_registered && WxTestReady()) << "wx did not start";
        CUndoHistory::Get().Clear();
        app = GetMosswickApp();
        ASSERT_TRUE(app);
        ASSERT_TRUE(MakeDesignerWeb(TempDir(), web, true));
        ASSERT_TRUE(web.tree->SaveIndex());
        app->m_installFolder = web.install;
        app->m_webFolder = web.web;
        app->m_dataFolder = web.web + "data/";
        app->m_webSiteName = "Acme Trading";
        app->m_styleName = "meadow";
        WireProgram();
        manager = new wxDocManager;
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame(manager, "Tradewyn"));
        wxTheApp->SetTopWindow(frame);
        frame->SetSize(1100, 760);
        frame->Show();
        const GoStepFactory* step = FindGoStep(GoStep::PreviewWeb);
        ASSERT_TRUE(step && step->OpensDocument());
        templ = new CMultiDocTemplate(manager, 2, wxString(), *step);
    }
    void TearDown() override
    {
        if (frame) {
            frame->CloseAllDocuments();
            frame->Close(true);
            Flush();
        }
        delete manager;
        CUndoHistory::Get().Clear();
        TwTest::TearDown();
    }
    static void Flush()
    {
        for (int i = 0; i < 5; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            wxMilliSleep(5);
        }
    }

    CMosswickApp* app = nullptr;
    DesignerWeb web;
    wxDocManager* manager = nullptr;
    CMainFrame* frame = nullptr;
    CMultiDocTemplate* templ = nullptr;
};

} // namespace

TEST_F(FormElementsEditor, APageOpenedInTheEditorShowsLiveControlsAndSavesTheirText)
{
    wxDocument* doc = templ->OpenNewDocument();
    ASSERT_TRUE(doc);
    Flush();
    CEditorFrame* editor = CEditorFrame::GetActive();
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
    if (const char* shot = std::getenv("TW_FORMCTL_SCREENSHOT")) {
        for (int i = 0; i < 30; ++i) {
            wxYield();
            wxMilliSleep(10);
        }
        RunCommand(std::string("import -window root ") + shot);
    }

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
    wxCommandEvent undo(wxEVT_MENU, ID_EDITOR_UNDO);
    editor->ProcessWindowEvent(undo);
    Flush();
    EXPECT_EQ(name->GetValue(), "old");
    wxCommandEvent redo(wxEVT_MENU, ID_EDITOR_REDO);
    editor->ProcessWindowEvent(redo);
    Flush();
    EXPECT_EQ(name->GetValue(), "Jane Doe");

    wxCommandEvent save(wxEVT_MENU, ID_EDITOR_SAVE_PAGE);
    editor->ProcessWindowEvent(save);
    const std::string saved = FileBytes(page);
    EXPECT_NE(saved.find("name = \"customer\" size = 16 value = \"Jane Doe\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("\"old\""), std::string::npos) << saved;
    EXPECT_FALSE(editor->Session().IsChanged());
}
