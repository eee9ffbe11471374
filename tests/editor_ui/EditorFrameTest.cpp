// The page editor as Go step 4 opens it: the program's Preview Web template (page document,
// editor frame, page view) inside the main frame, on a temporary web.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/combobox.h>
#include <wx/docview.h>
#include <wx/fdrepdlg.h>
#include <wx/notebook.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include "app/AppEnvironment.h"
#include "app/ui/MainFrame.h"
#include "editor/dialogs_ui/PagePropertiesDlg.h"
#include "editor/dialogs/PagePropertiesModel.h"
#include "editor/dialogs_ui/SmallElementDlgs.h"
#include "editor/dialogs/SmallElementModels.h"
#include "editor/dialogs_ui/TablePropertySheet.h"
#include "editor/dialogs/TableSheetModel.h"
#include "editor/formdialogs_ui/FormFieldDialogs.h"
#include "editor/formdialogs/FormPropertiesModel.h"
#include "editor/formdialogs_ui/FormPropertiesSheet.h"
#include "editor/frame_ui/EditorFrame.h"
#include "editor/frame/EditorIds.h"
#include "editor/frame/EditorPlacement.h"
#include "editor/frame_ui/FormatBar.h"
#include "editor/panes_ui/BrowserFView.h"
#include "editor/panes_ui/RawEditView.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/core/File.h"
#include "platform/localserver/LocalRecentFileList.h"
#include "platform/core/wx/WxText.h"
#include "site/tree_ui/SiteTreeCtrl.h"
#include "tests/localserver/ServerProcess.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/ModalScript.h"
#include "tests/support/EditorWindowTest.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowCommands.h"
#include "view/ui/FormsView.h"

namespace {

// Drives the page editor through its real frame, using menu commands, typed characters, dialogs
// and scripted message boxes, and judges it by the saved file, the state of the bars and the boxes
// shown. OpenEditorOn opens the editor and one page of the temporary web in a single step; tests
// that open several pages, or close and open the editor again, call OpenEditor themselves. Answers
// and dialog hooks are set up before the command that needs them, because the box or dialog comes
// up while that command runs. Flush follows actions whose effect arrives only with later events.
class EditorFrame : public EditorWindowTest
{
protected:
    // Tests unpack this by position as [editor, window, page], so the order of the fields is part
    // of its contract. The pointers only refer to the windows; nothing is released through them.
    struct OpenedPage
    {
        // Null only when the editor itself did not open. An editor together with a null window
        // means the page failed.
        CEditorFrame* editor = nullptr;
        CPageWindow* window = nullptr; // null when the editor or the page did not open
        CString path;
    };
    // The editor opened on the web's page `file`.
    OpenedPage OpenEditorOn(const char* file)
    {
        OpenedPage opened;
        opened.editor = OpenEditor();
        if (!opened.editor) return opened;
        // Joined without a separator, so web.web has to end with one.
        opened.path = web.web + file;
        if (!opened.editor->OpenPage(FALSE, opened.path)) {
            // ADD_FAILURE is used because the ASSERT macros return without a value and cannot
            // stand in a function that returns OpenedPage. The test goes on after this, so callers
            // must assert on the window before they use it.
            ADD_FAILURE() << "the page did not open: " << file;
            return opened;
        }
        opened.window = opened.editor->GetPageWindow();
        return opened;
    }
};

TEST_F(EditorFrame, OpensWithTreeTabsAndBarsAndSavesWhatIsTyped)
{
    CEditorFrame* editor = OpenEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(GetAppEnvironment().m_activeEditorFrame, editor);
    // The web's pages in the tree, the Preview and Layout tabs with Layout chosen, four bars.
    ASSERT_TRUE(editor->Panes().GetTree());
    EXPECT_EQ(editor->Panes().GetTree()->Model().GetCount(), 4);
    ASSERT_EQ(editor->Panes().GetTabCount(), 2);
    EXPECT_EQ(editor->Panes().GetTabs()->GetPageText(0), "Preview");
    EXPECT_EQ(editor->Panes().GetTabs()->GetPageText(1), "Layout");
    EXPECT_EQ(editor->Panes().GetCurrentTab(), 1);
    for (int id : {ID_EDITOR_STANDARD_BAR, ID_EDITOR_INSERT_BAR, ID_EDITOR_FORMAT_BAR, ID_EDITOR_FORMS_BAR}) {
        ASSERT_TRUE(editor->Bars().GetBar(id)) << id;
        EXPECT_TRUE(editor->Bars().GetBar(id)->IsShown()) << id;
    }
    EXPECT_TRUE(editor->GetMenuBar());
    // These are the values before any page is opened; the frame has its bars and combos filled
    // from the start.
    EXPECT_EQ(editor->Bars().GetFormatBar()->StyleCombo()->GetValue(), "Normal");
    EXPECT_EQ(editor->Bars().GetFormatBar()->FontCombo()->GetValue(), "Default");
    EXPECT_NE(editor->GetMenuBar()->FindItem(ID_EDITOR_SAVE_PAGE_AS), nullptr);

    // The page tree's open, then a sentence typed into the page window.
    const CString page = web.web + "home.html";
    ASSERT_TRUE(editor->OpenPage(FALSE, page));
    EXPECT_EQ(editor->GetTitle(), "home.html") << "the tab names the page";
    CPageWindow* window = editor->GetPageWindow();
    ASSERT_TRUE(window);
    window->SetFocus();
    // Each character goes in as its own key press. The cast to unsigned char keeps a byte above
    // 127 from turning negative if the text is ever changed to hold one.
    for (char c : std::string("Fresh words. "))
        window->GetView().OnChar(static_cast<unsigned char>(c));
    window->Sync();
    ScreenshotTo("TW_EDITOR_SCREENSHOT");

    // Save Page and Undo are enabled by the change; Save writes it and the history starts again.
    EXPECT_TRUE(IsCommandEnabled(editor, ID_EDITOR_SAVE_PAGE));
    EXPECT_TRUE(IsCommandEnabled(editor, ID_EDITOR_UNDO));
    SendCommand(editor, ID_EDITOR_SAVE_PAGE);
    EXPECT_NE(FileBytes(page).find("Fresh words. "), std::string::npos);
    // Saving clears the changed flag and also empties the undo history, so Undo cannot go back
    // past a save.
    EXPECT_FALSE(editor->Session().IsChanged());
    EXPECT_FALSE(IsCommandEnabled(editor, ID_EDITOR_SAVE_PAGE));
    EXPECT_FALSE(IsCommandEnabled(editor, ID_EDITOR_UNDO));
    // Find, Replace and Spelling work on the page view.
    for (int id : {ID_EDITOR_FIND, ID_EDITOR_REPLACE, ID_EDITOR_SPELLING})
        EXPECT_TRUE(IsCommandEnabled(editor, id)) << id;

    // Undo through the frame's Edit menu takes typing back.
    window->GetView().OnChar('Q');
    EXPECT_TRUE(editor->Session().IsChanged());
    SendCommand(editor, ID_EDITOR_UNDO);
    // The page was clean after the save, so one typed character and one Undo lead back to the
    // saved state. The flag has to follow that way back and not merely record that something was
    // once typed.
    EXPECT_FALSE(editor->Session().IsChanged());
}

// Edit > Undo and Redo follow the page the editor shows: its own steps enable them, another page
// opened in its place starts with none (the steps went with their page), and so does the first
// page opened again.
class StructurePageUndoEditor : public EditorFrame
{
protected:
    // Reads the enabled state of the commands, which is what the user sees in the menu, and not
    // the history itself.
    void ExpectUndoRedo(CEditorFrame* editor, bool undo, bool redo)
    {
        EXPECT_EQ(IsCommandEnabled(editor, ID_EDITOR_UNDO), undo);
        EXPECT_EQ(IsCommandEnabled(editor, ID_EDITOR_REDO), redo);
    }
    // Opens a page over one with unsaved changes, answering No to the save question. The script
    // lives only as long as this call. A failed ASSERT in here leaves the helper but not the
    // calling test.
    void OpenDroppingChanges(CEditorFrame* editor, const CString& path)
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        ASSERT_TRUE(editor->OpenPage(FALSE, path));
    }
};

TEST_F(StructurePageUndoEditor, UndoAndRedoFollowThePageShown)
{
    const auto [editor, window, page] = OpenEditorOn("home.html");
    ASSERT_TRUE(window);
    // Written straight into the web's folder while the editor is already open; it is then opened
    // by its path, not through the page tree.
    const CString other = web.web + "other.html";
    ASSERT_TRUE(WriteWholeFile(other, "<html><body><p>Other page</p></body></html>"));
    ExpectUndoRedo(editor, false, false);
    window->SetFocus();
    window->GetView().OnChar('Q');
    window->Sync();
    // One typed character is one step. The pair (undo, redo) goes from (false, false) to (true,
    // false), then to (false, true) after Undo, and back to (true, false) after Redo.
    ExpectUndoRedo(editor, true, false);
    SendCommand(editor, ID_EDITOR_UNDO);
    ExpectUndoRedo(editor, false, true);
    SendCommand(editor, ID_EDITOR_REDO);
    ExpectUndoRedo(editor, true, false);

    // Redo has put the 'Q' back, so the page is changed at this point and the save question comes
    // up. The No drops the character together with its step.
    OpenDroppingChanges(editor, other);
    ExpectUndoRedo(editor, false, false);
    editor->GetPageWindow()->GetView().OnChar('Z');
    ExpectUndoRedo(editor, true, false);
    // Neither the 'Z' nor the earlier 'Q' was ever saved, so the first page comes back from disk
    // unchanged and with no steps in either direction.
    OpenDroppingChanges(editor, page);
    ExpectUndoRedo(editor, false, false);
    EXPECT_FALSE(editor->Session().IsChanged());
}

TEST_F(EditorFrame, MenuBarCarriesTheEditorsCommands)
{
    CEditorFrame* editor = OpenEditor();
    ASSERT_TRUE(editor);
    wxMenuBar* bar = editor->GetMenuBar();
    ASSERT_TRUE(bar);
    // The ampersands belong to the expected text: GetMenuLabel returns the label with its access
    // key marked, so moving an access key fails here too.
    const char* titles[] = {"&File", "&Edit", "&View", "&Character", "Fo&rmat", "&Insert", "&Table", "&Help"};
    // Checked before the loop so that GetMenuLabel is not asked for a menu that does not exist.
    ASSERT_EQ(bar->GetMenuCount(), std::size(titles));
    for (size_t i = 0; i < std::size(titles); ++i)
        EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);
    struct Item
    {
        int id;
        const char* label; // with its key after a tab
        bool checkable;
    };
    // A sample taken from the different menus, not the full list. It covers labels with and
    // without a shortcut key, and both plain and checkable items.
    const Item items[] = {
        {ID_EDITOR_NEW_PAGE, "&New Page", false},
        {ID_EDITOR_SAVE_PAGE, "&Save Page\tCtrl+S", false},
        {ID_EDITOR_SAVE_PAGE_AS, "Save Page &As...", false},
        {ID_EDITOR_UNDO, "&Undo\tCtrl+Z", false},
        {ID_EDITOR_PASTE_PRE, "P&reformatted", false},
        {ID_EDITOR_VIEW_FORMS, "F&orms Toolbar", true},
        {ID_EDITOR_VIEW_HTML, "&HTML\tAlt+F12", false},
        {ID_EDITOR_BOLD, "&Bold\tCtrl+B", true},
        {ID_EDITOR_ALIGN_CENTER, "&Center\tCtrl+E", true},
        {ID_EDITOR_RADIO_BUTTON, "&Radio Button...", false},
        {ID_EDITOR_DELETE_ROW, "Delete Ro&w", false},
        {ID_EDITOR_HELP_TOPICS, "&Help Topics", false},
    };
    for (const Item& item : items) {
        // Searches the whole bar, submenus included, so an item that moved to another menu is
        // still found; only its presence, label and kind are tested.
        const wxMenuItem* found = bar->FindItem(item.id);
        ASSERT_TRUE(found) << item.id;
        EXPECT_EQ(found->GetItemLabel(), item.label) << item.id;
        EXPECT_EQ(found->IsCheckable(), item.checkable) << item.id;
    }
}

// Stands in for the page view's command handler: takes the ids it is given and records them.
class RecordingHandler : public wxEvtHandler
{
public:
    explicit RecordingHandler(std::vector<int> ids) : m_ids(std::move(ids))
    {
        // Bound without an id, so menu events of all ids reach OnMenu and the choice is made there
        // against m_ids.
        Bind(wxEVT_MENU, &RecordingHandler::OnMenu, this);
    }
    // The ids taken, in order of arrival and with repeats kept, so a command delivered twice shows
    // up as two entries.
    std::vector<int> seen;

private:
    void OnMenu(wxCommandEvent& event)
    {
        if (std::find(m_ids.begin(), m_ids.end(), event.GetId()) == m_ids.end()) {
            // Skip lets the event travel on to the next handler. An event that is not skipped
            // counts as handled, which is what stops the frame from carrying out the same command
            // again.
            event.Skip();
            return;
        }
        seen.push_back(event.GetId());
    }
    std::vector<int> m_ids;
};

TEST_F(EditorFrame, ItsPageViewFollowsTheFramesModeAndSwitchAndTellsItsFormatBar)
{
    const auto [editor, window, page] = OpenEditorOn("home.html");
    ASSERT_TRUE(editor && window);
    CPageView& view = window->GetView();
    // Replaces the opened page's content with one line that has a bold, a plain and an italic run,
    // so the expected formats do not depend on home.html.
    ASSERT_TRUE(view.LoadBuffer("<p><b>bold</b> plain <i>lean</i></p>"));
    window->Sync();
    CFormatBar* bar = editor->Bars().GetFormatBar();
    ASSERT_TRUE(bar);
    // The caret's format goes to this frame's Format bar, wherever the caret is put.
    const TextSpot bold = FindSpot(view, "bold", 2);
    ASSERT_TRUE(view.PlaceCaret(CElementPos(bold.run, bold.offset)));
    EXPECT_TRUE(bar->State().Format().m_nAttributes & CElement::AttrBold);
    const TextSpot lean = FindSpot(view, "lean", 2);
    ASSERT_TRUE(view.PlaceCaret(CElementPos(lean.run, lean.offset)));
    // Bold must be gone as well as italic being set: the bar takes over the format at the new
    // caret position and does not add it to the previous one.
    EXPECT_FALSE(bar->State().Format().m_nAttributes & CElement::AttrBold);
    EXPECT_TRUE(bar->State().Format().m_nAttributes & CElement::AttrItalic);

    // The view asks this frame for its mode and its background switch.
    const std::shared_ptr<const IPageViewEditor> answers = view.GetEditor();
    ASSERT_TRUE(answers);
    EXPECT_TRUE(view.IsShownForEditing());
    ASSERT_TRUE(editor->SwitchViewMode(CEditorFrame::kRawMode));
    EXPECT_EQ(answers->GetViewMode(), EditorViewMode::RawHtml);
    // The top page window is asked for again after each switch, so the check applies to the window
    // the frame has at that moment and not to the one fetched at the start.
    EXPECT_FALSE(editor->GetTopPageWindow()->GetView().IsShownForEditing());
    ASSERT_TRUE(editor->SwitchViewMode(CEditorFrame::kWysiwygMode));
    EXPECT_TRUE(editor->GetTopPageWindow()->GetView().IsShownForEditing());
    // The test does not assume whether the background starts on or off. The first command must
    // give the opposite of this value and the second must bring it back.
    const bool shown = answers->ShowsBackgroundImage();
    SendCommand(editor, ID_EDITOR_VIEW_BACKGROUND);
    EXPECT_NE(answers->ShowsBackgroundImage(), shown);
    SendCommand(editor, ID_EDITOR_VIEW_BACKGROUND);
    EXPECT_EQ(answers->ShowsBackgroundImage(), shown);
}

TEST_F(EditorFrame, PageCommandsGoToThePageWindowsHandlerFirst)
{
    CEditorFrame* editor = OpenEditor();
    ASSERT_TRUE(editor);
    // No page has been opened yet; the frame has a page window all the same, and commands can be
    // sent to it.
    CPageWindow* window = editor->GetPageWindow();
    ASSERT_TRUE(window);
    const std::uint32_t before = editor->Bars().GetFormatBar()->State().Format().m_nAttributes;

    // Without a handler of the page window, Bold changes the bar's format (the next characters).
    SendCommand(editor, ID_EDITOR_BOLD);
    EXPECT_NE(editor->Bars().GetFormatBar()->State().Format().m_nAttributes, before);
    SendCommand(editor, ID_EDITOR_BOLD);
    EXPECT_EQ(editor->Bars().GetFormatBar()->State().Format().m_nAttributes, before);

    // With one, the handler alone carries Bold out (no second toggle by the frame), and
    // commands the frame does not know (Cut) reach it too.
    auto* handler = new RecordingHandler({ID_EDITOR_BOLD, ID_EDITOR_CUT});
    // A pushed handler sees events before the window it is pushed onto, which puts it in the place
    // of the page view's own command handler.
    window->PushEventHandler(handler);
    SendCommand(editor, ID_EDITOR_BOLD);
    SendCommand(editor, ID_EDITOR_CUT);
    // The recording handler was not given this id, so it skips the event and the id must not
    // appear in seen.
    SendCommand(editor, ID_EDITOR_SAVE_PAGE_AS + 1000); // nobody's: nothing happens
    EXPECT_EQ(handler->seen, (std::vector<int>{ID_EDITOR_BOLD, ID_EDITOR_CUT}));
    // Bold was sent once since the last comparison. Had the frame acted on it after the handler,
    // the bar's bold bit would now differ from before.
    EXPECT_EQ(editor->Bars().GetFormatBar()->State().Format().m_nAttributes, before);
    // Passing true deletes the handler as well as removing it. wxWidgets expects pushed handlers
    // to be gone before their window is destroyed, so the checks since the push are EXPECTs, which
    // let a failing test still reach this line.
    window->PopEventHandler(true);
}

TEST_F(EditorFrame, MenusFormatTheSelectedWordAndOpenTheFindDialog)
{
    const auto [editor, window, page] = OpenEditorOn("home.html");
    ASSERT_TRUE(window);
    CPageView& view = window->GetView();
    window->Sync();
    const TextSpot spot = FindSpot(view, "text");
    ASSERT_TRUE(spot.run);
    // The selection runs over the four letters of "text" and leaves out the spaces around it,
    // which is why the saved markup has the tags directly against the word.
    ASSERT_TRUE(view.SetSelection(CElementPos(spot.run, spot.offset), CElementPos(spot.run, spot.offset + 4)));
    // Character > Bold through the editor's menu: the page window's commands bold the selection.
    SendCommand(editor, ID_EDITOR_BOLD);
    SendCommand(editor, ID_EDITOR_SAVE_PAGE);
    EXPECT_NE(FileBytes(page).find("User <b>text</b> stays"), std::string::npos) << FileBytes(page);

    // Edit > Replace... opens the find dialog over the page; closing it forgets it.
    SendCommand(editor, ID_EDITOR_REPLACE);
    wxFindReplaceDialog* dialog = nullptr;
    // The find dialog is not modal: the command returns while it stays open, so it is looked up
    // among the top-level windows and not through a WhenOpen hook.
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* found = wxDynamicCast(top, wxFindReplaceDialog)) dialog = found;
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->IsShown());
    // Builds the event that Replace All would raise and sends it to the dialog, so the text fields
    // need not be filled by hand. The flags ask for a downward search without whole-word or
    // match-case.
    wxFindDialogEvent all(wxEVT_FIND_REPLACE_ALL, dialog->GetId());
    all.SetEventObject(dialog);
    all.SetFindString("stays");
    all.SetReplaceString("remains");
    all.SetFlags(wxFR_DOWN);
    ScriptedMessageBoxes boxes;
    // Replace All ends with a message box of its own, so its answer is queued before the event is
    // processed.
    boxes.Answer(IDOK);
    dialog->GetEventHandler()->ProcessEvent(all);
    Flush();
    EXPECT_NE(FindSpot(view, " remains").run, nullptr);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Finished searching the document !"});
    // wxWidgets destroys a closed top-level window later, when events are processed, so the Flush
    // belongs to the closing.
    dialog->Close();
    Flush();
}

TEST_F(EditorFrame, InsertMenusOpenTheirDialogsAndInsertIntoThePage)
{
    const auto [editor, window, page] = OpenEditorOn("home.html");
    ASSERT_TRUE(window);
    CPageView& view = window->GetView();
    const TextSpot spot = FindSpot(view, "text");
    ASSERT_TRUE(spot.run);
    ASSERT_TRUE(view.PlaceCaret(CElementPos(spot.run, spot.offset)));
    // Insert > Comment...: the Comment Properties dialog, its text into the page.
    bool commentShown = false;
    // Registered before the command is sent, because the command does not return until the modal
    // dialog has been closed, and it is the hook that closes it.
    WhenOpen<CCommentDlg>([&](CCommentDlg* dialog) {
        commentShown = true;
        auto* text = Control<wxTextCtrl>(dialog, SmallDialogControls::CommentText);
        ASSERT_TRUE(text);
        text->SetValue("reviewed by Ann");
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    SendCommand(editor, 32855);
    EXPECT_TRUE(commentShown);
    // Table > Insert Table...: a 3 by 3 grid, one undo step.
    bool tableShown = false;
    WhenOpen<CInsertTableDlg>([&](CInsertTableDlg* dialog) {
        tableShown = true;
        for (int id : {TableControls::Rows, TableControls::Columns}) {
            auto* edit = Control<wxTextCtrl>(dialog, id);
            ASSERT_TRUE(edit) << id;
            edit->SetValue("3");
        }
        SaveScreenshot(dialog, "editor_insert_table.png");
        EXPECT_TRUE(Click(dialog, CInsertTableDlg::IDC_OK));
    });
    SendCommand(editor, 32827);
    EXPECT_TRUE(tableShown);
    SendCommand(editor, ID_EDITOR_SAVE_PAGE);
    const std::string saved = FileBytes(page);
    EXPECT_NE(saved.find("<!-- reviewed by Ann -->"), std::string::npos) << saved;
    size_t cells = 0;
    // Counts opening cell tags, resuming one character after each hit. Three rows by three columns
    // give 9, which holds only as long as home.html brings no table cells of its own.
    for (size_t at = saved.find("<td"); at != std::string::npos; at = saved.find("<td", at + 1))
        ++cells;
    EXPECT_EQ(cells, 9u) << saved;
    SaveScreenshot(editor, "editor_table.png");

    // File > Page Properties: a new title and text colour, one undo step.
    WhenOpen<CPagePropertiesDlg>([](CPagePropertiesDlg* dialog) {
        auto* title = Control<wxTextCtrl>(dialog, PagePropertiesControls::Title);
        auto* text = Control<wxTextCtrl>(dialog, PagePropertiesControls::ColorEdits[1]);
        ASSERT_TRUE(title && text);
        title->SetValue("Spring Offers");
        text->SetValue("#112233");
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    SendCommand(editor, ID_EDITOR_PAGE_PROPERTIES);
    SendCommand(editor, ID_EDITOR_SAVE_PAGE);
    const std::string titled = FileBytes(page);
    EXPECT_NE(titled.find("<title>Spring Offers</title>"), std::string::npos) << titled;
    EXPECT_NE(titled.find("#112233"), std::string::npos) << titled;
}

TEST_F(EditorFrame, InsertFormWithAHiddenFieldAndATextBox)
{
    const auto [editor, window, page] = OpenEditorOn("home.html");
    ASSERT_TRUE(window);
    CPageView& view = window->GetView();
    const TextSpot spot = FindSpot(view, "Footer");
    ASSERT_TRUE(spot.run);
    // Offset 6 is the length of "Footer", which puts the caret behind the word when the run starts
    // with it.
    ASSERT_TRUE(view.PlaceCaret(CElementPos(spot.run, 6)));
    ASSERT_TRUE(IsCommandEnabled(editor, 32814));
    // Whether this command is enabled serves as a probe for the caret's place: off before there is
    // a form, still off after the form is inserted, and on once the caret has moved up into it.
    EXPECT_FALSE(IsCommandEnabled(editor, 32799)) << "no form around the caret yet";
    // Insert > Form...: the form properties sheet with its action and one hidden field.
    WhenOpen<CFormPropertiesSheet>([](CFormPropertiesSheet* sheet) {
        auto* action = Control<wxTextCtrl>(sheet->m_properties.GetWnd(), CFormPropertiesModel::IDC_ACTION);
        ASSERT_TRUE(action);
        action->SetValue("thanks.html");
        ASSERT_TRUE(sheet->SetActivePage(1));
        // Takes the place of the step that edits a row, so Add needs no further dialog. Filling
        // the row and returning true stands for an edit the user accepted; it has to be set before
        // Add is clicked.
        sheet->m_fields.m_editField = [](CHiddenFieldRow& row) {
            row = {"source", "home"};
            return true;
        };
        EXPECT_TRUE(Click(sheet->m_fields.GetWnd(), CFormPropertiesModel::IDC_ADD));
        EXPECT_TRUE(Click(sheet, IDOK));
    });
    SendCommand(editor, 32814);
    // The caret stands in a new paragraph after the form; Up takes it into the form's own.
    EXPECT_FALSE(IsCommandEnabled(editor, 32799));
    view.OnKeyDown(PageKey::Up, false);
    // Insert > Form Field > Text Box... inside the new form.
    ASSERT_TRUE(IsCommandEnabled(editor, 32799));
    WhenOpen<CTextBoxDlg>([](CTextBoxDlg* dialog) {
        auto* name = Control<wxTextCtrl>(dialog, CTextBoxModel::IDC_NAME);
        ASSERT_TRUE(name);
        name->SetValue("email");
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    SendCommand(editor, 32799);
    // Insert > Form Field > Button...: a submit button after the text box.
    WhenOpen<CButtonDlg>([](CButtonDlg* dialog) {
        auto* name = Control<wxTextCtrl>(dialog, CButtonFieldModel::IDC_NAME);
        auto* label = Control<wxTextCtrl>(dialog, CButtonFieldModel::IDC_LABEL);
        ASSERT_TRUE(name && label);
        name->SetValue("send");
        label->SetValue("Send");
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    SendCommand(editor, 32804);
    SendCommand(editor, ID_EDITOR_SAVE_PAGE);
    const std::string saved = FileBytes(page);
    // The searches below start from this position, so the same words earlier in the page cannot
    // satisfy them.
    const size_t form = saved.find("<form");
    ASSERT_NE(form, std::string::npos) << saved;
    EXPECT_NE(saved.find("thanks.html", form), std::string::npos) << saved;
    EXPECT_NE(saved.find("source", form), std::string::npos) << saved;
    EXPECT_NE(saved.find("email", form), std::string::npos) << saved;
    EXPECT_NE(saved.find("</form>", form), std::string::npos) << saved;

    // The page as the local web server serves it, read as a browser reads markup: the form with
    // its action, the hidden field, the text box and the submit button.
    const CString root = TempDir() + "served/";
    ASSERT_TRUE(CreateFolder(root + "shop/"));
    // The saved bytes are copied into a folder made for this purpose, and the server is started on
    // its parent. The page is then requested by its path below that root, as /shop/home.html.
    ASSERT_TRUE(WriteWholeFile(root + "shop/home.html", saved));
    ServerProcess server;
    const int port = FindFreePort();
    ASSERT_TRUE(server.Start(root.str(), port));
    const RawResponse served = Get(port, "/shop/home.html", "127.0.0.1:" + std::to_string(port));
    // Stopped before the response is looked at, so a failing status check does not leave the test
    // with a running server. The 0 also checks that the server ended normally.
    EXPECT_EQ(server.Stop(), 0);
    ASSERT_EQ(served.status, 200);
    const CString servedFile = WriteTempFile("served.htm", served.body);
    // The script prints one line for each form or input tag in document order. An input without a
    // type is printed as text, which is its default in HTML, so the test accepts the text box with
    // or without that attribute.
    const CString reader = WriteTempFile("reader.py", R"PY(
import sys
from html.parser import HTMLParser
class Reader(HTMLParser):
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'form': print('form', a.get('action'))
        if tag == 'input': print('input', (a.get('type') or 'text').lower(), a.get('name'), a.get('value'))
Reader().feed(open(sys.argv[1], encoding='cp1252').read())
)PY");
    std::string parsed;
    // Needs python3 on the path. A script that stops with an error returns a non-zero code and
    // ends the test here, before the output is compared.
    ASSERT_EQ(RunCommand("python3 '" + reader.str() + "' '" + servedFile.str() + "'", &parsed), 0);
    // The order is part of the check: hidden field, text box, then button, as they were inserted.
    // "None" is how Python prints a missing attribute, so the text box must have been written
    // without a value.
    EXPECT_EQ(parsed, "form thanks.html\n"
                      "input hidden source home\n"
                      "input text email None\n"
                      "input submit send Send\n")
        << served.body;
}

TEST_F(EditorFrame, ClosingWithUnsavedChangesAsksAndCancelKeepsIt)
{
    CEditorFrame* editor = OpenEditor();
    ASSERT_TRUE(editor);
    const CString page = web.web + "home.html";
    const std::string before = FileBytes(page);
    ASSERT_TRUE(editor->OpenPage(FALSE, page));
    editor->GetPageWindow()->GetView().OnChar('X');
    {
        // Each script has its own block, so the Cancel is used up and its script gone before the
        // next one queues No.
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDCANCEL);
        // False means the close is not forced, so the frame may refuse it. Close returns false
        // when it was refused, which is how the Cancel shows here.
        EXPECT_FALSE(editor->Close(false));
        Flush();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, "Save Changes to " + page + " ?");
    }
    EXPECT_EQ(CEditorFrame::GetActive(), editor);
    EXPECT_TRUE(editor->Session().IsChanged());
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        EXPECT_TRUE(editor->Close(false));
        Flush();
    }
    // Looked at after the Flush, since the frame goes away only when pending events are handled.
    // The `editor` pointer must not be used from here on.
    EXPECT_EQ(CEditorFrame::GetActive(), nullptr);
    EXPECT_EQ(FileBytes(page), before);
}

TEST_F(EditorFrame, PlacementAndBarStateSurviveTwoRuns)
{
    CEditorFrame* editor = OpenEditor();
    ASSERT_TRUE(editor);
    // The user hides the Forms bar.
    SendCommand(editor, ID_EDITOR_VIEW_FORMS);
    EXPECT_FALSE(editor->Bars().IsBarWanted(ID_EDITOR_FORMS_BAR));
    // The state is read from the profile after the editor has closed, so the test sees what one
    // session leaves behind for the next.
    frame->CloseAllDocuments();
    Flush();
    const CString profile = AppProfileFile();
    EXPECT_FALSE(GetPrivateProfileCString("Window Size", "Rectangle", "", profile).IsEmpty());
    EXPECT_TRUE(IsBarStateUsable(profile, kEditorProfileName));
    const std::vector<CBarState> saved = LoadBarState(profile, kEditorProfileName);
    // The hidden bar is saved too, with its visible flag off; all four entries must be there.
    ASSERT_EQ(saved.size(), 4u);
    // The comparison gives the expected flag for each bar: false for the Forms bar and true for
    // the other three.
    for (const CBarState& bar : saved)
        EXPECT_EQ(bar.visible, bar.barId != ID_EDITOR_FORMS_BAR) << bar.barId;

    // The second run comes up with the bar still hidden, and writes the same state back.
    editor = OpenEditor();
    ASSERT_TRUE(editor);
    // IsBarWanted is the user's choice and IsShown what is on screen. They can differ, as in the
    // HTML view, which hides bars the user still wants, so both are checked.
    EXPECT_FALSE(editor->Bars().IsBarWanted(ID_EDITOR_FORMS_BAR));
    EXPECT_FALSE(editor->Bars().GetBar(ID_EDITOR_FORMS_BAR)->IsShown());
    EXPECT_TRUE(editor->Bars().IsBarWanted(ID_EDITOR_FORMAT_BAR));
    frame->CloseAllDocuments();
    Flush();
    const std::vector<CBarState> again = LoadBarState(profile, kEditorProfileName);
    ASSERT_EQ(again.size(), 4u);
    // Compares entry by entry, which relies on both runs writing the bars in the same order. Only
    // visibility is compared, not position.
    for (size_t i = 0; i < again.size(); ++i)
        EXPECT_EQ(again[i].visible, saved[i].visible) << again[i].barId;
}

TEST_F(EditorFrame, OpenedPagesAreRememberedAcrossSessions)
{
    CEditorFrame* editor = OpenEditor();
    ASSERT_TRUE(editor);
    // The order of opening matters: the latest page goes to the top, so home.html is expected as
    // File1 and about.html as File2.
    ASSERT_TRUE(editor->OpenPage(FALSE, web.web + "about.html"));
    ASSERT_TRUE(editor->OpenPage(FALSE, web.web + "home.html"));
    frame->CloseAllDocuments();
    Flush();
    EXPECT_EQ(GetPrivateProfileCString("Recent File List Local", "File1", "", AppProfileFile()), web.web + "home.html");
    EXPECT_EQ(GetPrivateProfileCString("Recent File List Local", "File2", "", AppProfileFile()),
              web.web + "about.html");
    // The next session starts from that list.
    ASSERT_TRUE(OpenEditor());
    CLocalRecentFileList* recent = GetAppEnvironment().GetLocalRecentList();
    ASSERT_TRUE(recent);
    // Asserted first because the next line reads element 0.
    ASSERT_EQ(recent->GetCount(), 2);
    EXPECT_EQ((*recent)[0], web.web + "home.html");
}

TEST_F(EditorFrame, HtmlViewAndBackKeepsTheEditsAndTheChangedFlag)
{
    CEditorFrame* editor = OpenEditor();
    ASSERT_TRUE(editor);
    const CString page = web.web + "home.html";
    const std::string before = FileBytes(page);
    ASSERT_TRUE(editor->OpenPage(FALSE, page));
    // There and back without an edit: the page stays unchanged.
    ASSERT_TRUE(editor->SwitchViewMode(CEditorFrame::kRawMode));
    ASSERT_TRUE(editor->SwitchViewMode(CEditorFrame::kWysiwygMode));
    EXPECT_FALSE(editor->Session().IsChanged());
    // Fetched after the round trip, so the typing goes to the window the frame shows now.
    CPageWindow* window = editor->GetPageWindow();
    for (char c : std::string("Typed first. "))
        window->GetView().OnChar(static_cast<unsigned char>(c));
    ASSERT_TRUE(editor->Session().IsChanged());

    // View > HTML: the raw view shows the page's text with the typing; only the Standard bar.
    SendCommand(editor, ID_EDITOR_VIEW_HTML);
    Flush();
    EXPECT_EQ(editor->GetViewMode(), CEditorFrame::kRawMode);
    CRawEditView1* raw = editor->Panes().GetRawView();
    ASSERT_TRUE(raw);
    EXPECT_TRUE(raw->IsShown());
    EXPECT_FALSE(window->IsShown());
    // The typing has not been saved, so the raw view must take its text from the page in memory
    // and not from the file.
    EXPECT_NE(raw->GetPageText().find("Typed first. "), std::string::npos);
    EXPECT_TRUE(editor->Session().IsChanged());
    EXPECT_TRUE(editor->Bars().GetBar(ID_EDITOR_STANDARD_BAR)->IsShown());
    EXPECT_FALSE(editor->Bars().GetBar(ID_EDITOR_FORMAT_BAR)->IsShown());
    // The Standard bar has fewer tools in the HTML view: 9 here against 13 in the page view below.
    // Adding a tool to either set means changing the number here.
    EXPECT_EQ(editor->Bars().GetBar(ID_EDITOR_STANDARD_BAR)->GetToolCount(), 9u);

    // An edit of the text, then back to the page view: both edits are on the page, still changed.
    wxStyledTextCtrl* text = raw->GetTextCtrl();
    const int at = text->FindText(0, text->GetLength(), "Typed first.");
    // FindText returns -1 when there is no match, while 0 is a valid position at the very start,
    // hence the comparison with 0.
    ASSERT_GE(at, 0);
    // Inserted directly in front of the typed sentence. The saved page must then hold "Raw edit.
    // Typed first. " in one piece, which shows that both edits survived and kept their order.
    text->InsertText(at, "Raw edit. ");
    SendCommand(editor, ID_EDITOR_VIEW_HTML);
    Flush();
    EXPECT_EQ(editor->GetViewMode(), CEditorFrame::kWysiwygMode);
    EXPECT_TRUE(editor->GetPageWindow()->IsShown());
    EXPECT_TRUE(editor->Session().IsChanged());
    EXPECT_EQ(editor->Session().GetPathName(), page);
    EXPECT_EQ(editor->Bars().GetBar(ID_EDITOR_STANDARD_BAR)->GetToolCount(), 13u); // Print among them
    EXPECT_TRUE(editor->Bars().GetBar(ID_EDITOR_FORMAT_BAR)->IsShown());
    EXPECT_EQ(FileBytes(page), before); // nothing saved yet
    SendCommand(editor, ID_EDITOR_SAVE_PAGE);
    const std::string saved = FileBytes(page);
    EXPECT_NE(saved.find("Raw edit. Typed first. "), std::string::npos) << saved;
}

TEST_F(EditorFrame, SavingInTheHtmlViewWritesItsText)
{
    CEditorFrame* editor = OpenEditor();
    ASSERT_TRUE(editor);
    const CString page = web.web + "about.html";
    ASSERT_TRUE(editor->OpenPage(FALSE, page));
    ASSERT_TRUE(editor->SwitchViewMode(CEditorFrame::kRawMode));
    wxStyledTextCtrl* text = editor->Panes().GetRawView()->GetTextCtrl();
    text->AppendText("<!-- kept -->");
    EXPECT_TRUE(editor->Session().IsChanged());
    // Saves while the raw view is still shown, without switching back first, so the session has to
    // take the text from that view.
    ASSERT_TRUE(ShowUserResult(editor->Session().Save()));
    EXPECT_NE(FileBytes(page).find("<!-- kept -->"), std::string::npos);
    EXPECT_FALSE(editor->Session().IsChanged());
}

TEST_F(EditorFrame, PreviewAsksToSaveAndShowsTheSavedPage)
{
    CEditorFrame* editor = OpenEditor();
    ASSERT_TRUE(editor);
    const CString page = web.web + "home.html";
    // The page is chosen in the tree, as the user does; the preview then shows it.
    CSiteTreeCtrl* tree = editor->Panes().GetTree()->TreeCtrl();
    // ItemOf turns the tree model's item into the control's own. Selecting it opens the page once
    // events have run, which is why the path is checked only after the Flush.
    tree->SelectItem(tree->ItemOf(editor->Panes().GetTree()->Model().GetRootItem()));
    Flush();
    ASSERT_EQ(editor->Session().GetPathName(), page);
    editor->GetPageWindow()->GetView().OnChar('W');
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        editor->Panes().SelectTab(kPanePreview);
        Flush();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        // The low four bits of the type hold the button set. With a question icon the type would
        // be 0x24, and 0x24 & 0xF leaves 4, which is MB_YESNO. The question on the way to the
        // preview thus offers no Cancel.
        EXPECT_EQ(boxes.Shown()[0].type & 0xF, static_cast<UINT>(MB_YESNO));
    }
    EXPECT_EQ(editor->Panes().GetCurrentPane(), kPanePreview);
    EXPECT_EQ(editor->Panes().GetCurrentTab(), 0);
    EXPECT_NE(FileBytes(page).find("W"), std::string::npos);
    ASSERT_TRUE(editor->Panes().GetBrowser());
    EXPECT_TRUE(editor->Panes().GetBrowser()->IsShown());
    EXPECT_FALSE(editor->GetPageWindow()->IsShown());
    ScreenshotTo("TW_EDITOR_PREVIEW_SCREENSHOT");
}

TEST_F(EditorFrame, ClearDesktopDropsTheChangesWithoutAQuestionAndResetsTheBars)
{
    CEditorFrame* editor = OpenEditor();
    ASSERT_TRUE(editor);
    const CString page = web.web + "home.html";
    const std::string before = FileBytes(page);
    ASSERT_TRUE(editor->OpenPage(FALSE, page));
    editor->GetPageWindow()->GetView().OnChar('Z');
    // Hides the Insert bar so that the reset below has something to undo; with all bars still
    // shown, its effect could not be seen.
    SendCommand(editor, ID_EDITOR_VIEW_INSERT);
    ASSERT_FALSE(editor->Bars().IsBarWanted(ID_EDITOR_INSERT_BAR));

    // Bars only: the page stays as it is.
    EXPECT_EQ(editor->ClearDesktop(1), 1);
    EXPECT_TRUE(editor->Bars().IsBarWanted(ID_EDITOR_INSERT_BAR));
    EXPECT_TRUE(editor->Session().IsChanged());

    // No answer is queued on purpose. The object is there to record boxes, so a save question
    // would show up in Shown().
    ScriptedMessageBoxes boxes; // none may be shown
    EXPECT_EQ(editor->ClearDesktop(0), 1);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_FALSE(editor->Session().IsChanged());
    EXPECT_EQ(editor->GetTitle(), "Untitled");
    // The changes were dropped, not quietly saved: the file still has the bytes it had before the
    // page was opened.
    EXPECT_EQ(FileBytes(page), before);
}

TEST_F(EditorFrame, PostedMessageBoxShowsAfterTheHandler)
{
    CEditorFrame* editor = OpenEditor();
    ASSERT_TRUE(editor);
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    editor->PostMessageBox(11016);
    // Nothing may show during the call itself. The box waits for the next round of events, which
    // lets a handler post a message and finish its own work first.
    EXPECT_TRUE(boxes.Shown().empty());
    Flush();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, CString("Finished searching the document !"));
    EXPECT_EQ(boxes.Shown()[0].caption, CString("Stavemark"));
}

TEST_F(EditorFrame, PreviewTabHidesTheBarsAndLayoutBringsThemBack)
{
    CEditorFrame* editor = OpenEditor();
    ASSERT_TRUE(editor);
    CSiteTreeCtrl* tree = editor->Panes().GetTree()->TreeCtrl();
    // The page is opened by choosing it in the tree and not with OpenPage, because the return to
    // Layout below reopens the page the tree has selected.
    tree->SelectItem(tree->ItemOf(editor->Panes().GetTree()->Model().GetRootItem()));
    Flush();
    const CString page = web.web + "home.html";
    ASSERT_EQ(editor->Session().GetPathName(), page);

    // Nothing was typed, so no save question is expected on the way to the preview and no answer
    // is scripted.
    editor->Panes().SelectTab(kPanePreview);
    Flush();
    EXPECT_EQ(editor->Panes().GetCurrentPane(), kPanePreview);
    EXPECT_EQ(editor->Panes().GetCurrentTab(), 0);
    for (int id : {ID_EDITOR_STANDARD_BAR, ID_EDITOR_FORMAT_BAR})
        EXPECT_FALSE(editor->Bars().GetBar(id)->IsShown()) << id;
    EXPECT_FALSE(editor->GetPageWindow()->IsShown());
    EXPECT_FALSE(editor->Session().IsLoaded()); // the page was closed for the preview

    // Back on Layout the page tree's page is open again.
    editor->Panes().SelectTab(kPaneLayout);
    Flush();
    EXPECT_EQ(editor->Panes().GetCurrentPane(), kPaneLayout);
    EXPECT_EQ(editor->Panes().GetCurrentTab(), 1);
    // The same two bars that were checked as hidden must be back, so the preview hides them only
    // for the time it is shown and leaves the user's choice of bars alone.
    for (int id : {ID_EDITOR_STANDARD_BAR, ID_EDITOR_FORMAT_BAR})
        EXPECT_TRUE(editor->Bars().GetBar(id)->IsShown()) << id;
    EXPECT_TRUE(editor->GetPageWindow()->IsShown());
    EXPECT_TRUE(editor->Session().IsLoaded());
    // The preview had closed the page, so this path comes from a new opening; it must be the same
    // page as before and not an untitled one.
    EXPECT_EQ(editor->Session().GetPathName(), page);
}

} // namespace
