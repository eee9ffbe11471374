/*
 * Extends the window test with a Preview Web document template, from which OpenEditor makes the
 * page editor. SetUp puts the web, the wiring and the shown frame in place before it looks up the
 * Go step. The undo history outlives a test, so it is emptied at both ends.
 */
#include "tests/support/EditorWindowTest.h"

#include <gtest/gtest.h>

#include <wx/docview.h>

#include "app/GoSteps.h"
#include "app/ui/MultiDocTemplate.h"
#include "editor/frame_ui/EditorFrame.h"
#include "elements/UndoHistory.h"
#include "program/ProgramWiring.h"

void EditorWindowTest::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(AppWindowTest::SetUp());
    CUndoHistory::Get().Clear();
    ASSERT_NO_FATAL_FAILURE(OpenDesignerWeb());
    WireProgram();
    ASSERT_NO_FATAL_FAILURE(OpenMainFrame());
    ShowMainFrame(1100, 760);
    const GoStepFactory* step = FindGoStep(GoStep::PreviewWeb);
    ASSERT_TRUE(step && step->OpensDocument()) << "Preview Web is registered";
    templ = new CMultiDocTemplate(manager, 2, wxString(), *step);
}

void EditorWindowTest::TearDown()
{
    // The editor closes without asking about what the test left unsaved: its page's steps, and
    // with them its changed state, go.
    if (CEditorFrame* editor = CEditorFrame::GetActive()) editor->Session().GetHistory().Clear();
    CUndoHistory::Get().Clear();
    AppWindowTest::TearDown();
    CUndoHistory::Get().Clear();
}

CEditorFrame* EditorWindowTest::OpenEditor()
{
    wxDocument* doc = templ->OpenNewDocument();
    EXPECT_TRUE(doc);
    // EXPECT_TRUE records the failure but does not return, so null is handled here.
    if (!doc) return nullptr;
    Flush();
    return CEditorFrame::GetActive();
}
