// Edit > Find... and Edit > Replace... of the page editor with the caret in a table cell: Find
// Next from the dialog walks from the caret in the cell through the following cells and the
// rest of the page, wraps and says it is finished when it is back at the caret; Replace All
// changes the cells too, and Edit > Undo gives the page's bytes back.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <wx/fdrepdlg.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include "app/ui/MainFrame.h"
#include "editor/frame_ui/EditorFrame.h"
#include "editor/frame/EditorIds.h"
#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "tests/find_spell/CellSearchUtil.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/support/EditorWindowTest.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowCommands.h"
#include "view/ui/FormsView.h"

using namespace cellsearch;

namespace {

constexpr const char* kPage = "<html><head><title>Cells</title></head><body>"
                              "<p>one cat</p>"
                              "<table border=1><tr><td>cat alpha cat<td>no match</tr>"
                              "<tr><td>beta cat<td>inner <table border=1><tr><td>deep cat</td></tr></table></tr>"
                              "</table>"
                              "<p>last cat</p></body></html>";

// The page's body as the page writer writes it.
std::string BodyOf(CPageView& view)
{
    CMemoryHtmlFormatter out(false);
    view.GetPage().WriteBody(out);
    return out.Take();
}

class TableElementsCellFindEditor : public EditorWindowTest
{
protected:
    // The editor on a page of the web holding kPage, its bytes as the editor saves them.
    CPageWindow* OpenCellsPage(CEditorFrame*& editor, CString& path, std::string& saved)
    {
        editor = OpenEditor();
        if (!editor) return nullptr;
        path = web.web + "cells.html";
        std::ofstream(path.str(), std::ios::binary) << kPage;
        if (!editor->OpenPage(FALSE, path)) {
            ADD_FAILURE() << "the page did not open";
            return nullptr;
        }
        CPageWindow* window = editor->GetPageWindow();
        window->Sync();
        SendCommand(editor, ID_EDITOR_SAVE_PAGE);
        saved = FileBytes(path);
        return window;
    }

    // Clicks the window's view on the first byte of `needle`, wherever the page shows it.
    static void ClickOn(CPageWindow& window, const char* needle)
    {
        CPageView& view = window.GetView();
        TextSpot spot;
        const POINT at = PointOnText(view, needle, 0, spot);
        ASSERT_TRUE(spot.run);
        view.OnLButtonDown(at.x, at.y, false);
        view.OnLButtonUp(at.x, at.y);
        window.Sync();
        ASSERT_EQ(view.GetActiveView()->GetCaretElementPos(), CElementPos(spot.run, spot.offset));
    }

    // The dialog Edit > Find... or Edit > Replace... opened.
    static wxFindReplaceDialog* OpenDialog(CEditorFrame* editor, int id)
    {
        SendCommand(editor, id);
        wxFindReplaceDialog* dialog = nullptr;
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* found = wxDynamicCast(top, wxFindReplaceDialog); found && !found->IsBeingDeleted())
                dialog = found;
        return dialog;
    }

    // One notification of the dialog, as its buttons send it.
    static void Notify(wxFindReplaceDialog* dialog, wxEventType type, const char* find, const char* replace = "")
    {
        wxFindDialogEvent event(type, dialog->GetId());
        event.SetEventObject(dialog);
        event.SetFindString(find);
        event.SetReplaceString(replace);
        event.SetFlags(wxFR_DOWN);
        dialog->GetEventHandler()->ProcessEvent(event);
        Flush();
    }
};

TEST_F(TableElementsCellFindEditor, FindNextFromACellGoesRoundToTheCaretAndReplaceAllIsUndone)
{
    CEditorFrame* editor = nullptr;
    CString path;
    std::string original;
    CPageWindow* window = OpenCellsPage(editor, path, original);
    ASSERT_TRUE(window);
    ASSERT_NE(original.find("cat alpha cat"), std::string::npos) << original;
    CPageView& view = window->GetView();
    ClickOn(*window, "alpha");
    ASSERT_NE(view.GetActiveView(), &view);

    wxFindReplaceDialog* dialog = OpenDialog(editor, ID_EDITOR_FIND);
    ASSERT_TRUE(dialog);
    std::vector<std::string> found;
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        for (int step = 0; step < 10 && boxes.Shown().empty(); ++step) {
            Notify(dialog, wxEVT_FIND_NEXT, "cat");
            if (!boxes.Shown().empty()) break;
            // The match is selected in the view that shows it, which has the caret.
            const CPageSelection& selection = view.GetActiveView()->GetSelection();
            ASSERT_TRUE(selection.IsNonEmpty()) << step;
            found.push_back(Named(selection.GetStart().m_pos.GetElementPos()));
        }
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Finished searching the document !"});
    }
    EXPECT_EQ(found, (std::vector<std::string>{"cat alpha cat@10", "beta cat@5", "deep cat@5", "last cat@5",
                                               "one cat@4", "cat alpha cat@0"}));
    EXPECT_FALSE(view.GetActiveView()->GetSelection().IsNonEmpty());

    // Replace All from the caret in the cell: every cell's matches and the page's.
    ClickOn(*window, "beta");
    dialog = OpenDialog(editor, ID_EDITOR_REPLACE);
    ASSERT_TRUE(dialog);
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        Notify(dialog, wxEVT_FIND_REPLACE_ALL, "cat", "lion cub");
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Finished searching the document !"});
    }
    if (wxStatusBar* status = frame->GetStatusBar()) {
        EXPECT_EQ(status->GetStatusText(0), "Changed 6 occurences");
    }
    dialog->Close();
    Flush();
    const std::string changed = BodyOf(view);
    EXPECT_EQ(changed.find("cat"), std::string::npos) << changed;
    for (const char* text :
         {"one lion cub", "lion cub alpha lion cub", "beta lion cub", "deep lion cub", "last lion cub"})
        EXPECT_NE(changed.find(text), std::string::npos) << text << "\n" << changed;

    // Edit > Undo, step by step, as long as the menu offers it: the page's bytes come back (the
    // page is saved only then: saving ends the page's history).
    int steps = 0;
    for (; steps < 20 && IsCommandEnabled(editor, ID_EDITOR_UNDO); ++steps)
        SendCommand(editor, ID_EDITOR_UNDO);
    EXPECT_EQ(steps, 6);
    SendCommand(editor, ID_EDITOR_SAVE_PAGE);
    EXPECT_EQ(FileBytes(path), original);
}

} // namespace
