#pragma once
// The frames designer in a page editor opened on a temporary web, and the steps a user takes in
// it: New Frame Set with its dialog filled in, a pane's Create Frame... or Properties... sheet.

#include <gtest/gtest.h>

#include <wx/event.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <string>

#include "editor/frame_ui/EditorFrame.h"
#include "editor/frame/EditorIds.h"
#include "elements/UndoHistory.h"
#include "elements/frames/FramesetElement.h"
#include "tests/support/EditorWindowTest.h"
#include "tests/support/ModalScript.h"
#include "tests/support/WindowCommands.h"
#include "view/frames_ui/FrameDialogs.h"
#include "view/frames_ui/FramesDesigner.h"
#include "view/ui/FormsView.h"

class FramesWindowTest : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EditorWindowTest::SetUp());
        editor = OpenEditor();
        ASSERT_TRUE(editor);
        designer = editor->GetDesigner();
        ASSERT_TRUE(designer);
    }

    // New Frame Set with the dialog filled in as a user would: the count typed, Rows or Columns
    // pressed.
    void NewFrameset(const char* count, bool columns)
    {
        WhenOpen<CInsertFramesetDialog>([count, columns](CInsertFramesetDialog* dialog) {
            SetEdit(dialog, CInsertFramesetDialog::IDC_COUNT, count);
            auto* button = wxDynamicCast(
                dialog->FindWindow(columns ? CInsertFramesetDialog::IDC_COLUMNS : CInsertFramesetDialog::IDC_ROWS),
                wxToggleButton);
            ASSERT_TRUE(button);
            button->SetValue(true);
            wxCommandEvent toggled(wxEVT_TOGGLEBUTTON, button->GetId());
            toggled.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(toggled);
            EXPECT_TRUE(Click(dialog, wxID_OK));
        });
        SendCommand(editor, ID_EDITOR_NEW_FRAMESET);
        Flush();
    }

    // A pane's frame sheet (Create Frame... on an empty pane, Properties... on a frame) with the
    // page's location and, when given, the frame's name.
    void FrameSheet(CFramePane* pane, int command, const char* location, const char* name)
    {
        WhenOpen<CFrameDialog>([location, name](CFrameDialog* sheet) {
            SetEdit(sheet->m_pUrlPage->Page().GetWnd(), 1044, location);
            if (name) {
                ASSERT_TRUE(sheet->SetActivePage(1));
                SetEdit(sheet->m_attributesPage.GetWnd(), CFrameAttributesPage::IDC_NAME, name);
            }
            EXPECT_TRUE(Click(sheet, IDOK));
        });
        designer->RunCommand(pane, command);
        Flush();
    }

    void CreateFrame(CFramePane* pane, const char* location, const char* name)
    {
        FrameSheet(pane, CFramesDesigner::ID_EMPTY_CREATE_FRAME, location, name);
    }

    // Typing into a frame's page, as keys into its window.
    void Type(CFrameNode* frame, const std::string& text)
    {
        CPageWindow* window = designer->GetFrameWindow(frame);
        ASSERT_TRUE(window);
        for (char c : text)
            window->GetView().OnChar(static_cast<unsigned char>(c));
        window->Sync();
        Flush();
    }

    CFramesetNode* Top() { return designer->GetElement()->GetRoot()->GetTop(); }
    // The history of the frame set's page: the designer's steps and its frames' page steps.
    CUndoHistory& History() { return designer->GetElement()->GetHistory(); }

    CEditorFrame* editor = nullptr;
    CFramesDesigner* designer = nullptr;
};
