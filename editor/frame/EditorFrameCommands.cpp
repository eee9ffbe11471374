// The editor frame's menu and bar commands: binding them, handing the ones the frame leaves
// alone to the active pane's window and page-view commands to the page window first, the edit,
// format, search, page and Insert Break commands, and the main window's commands the editor's
// menu and keys hand on to it.

#include "editor/frame/EditorFrame.h"

#include <wx/accel.h>
#include <wx/menu.h>

#include "editor/dialogs/EditorDialogs.h"
#include "editor/dialogs/PagePropertiesModel.h"
#include "editor/find_ui/EditorSearch.h"
#include "editor/frame/EditorIds.h"
#include "editor/frame/EditorMenus.h"
#include "editor/frame/FormatBar.h"
#include "editor/panes/BrowserFView.h"
#include "editor/panes/RawEditView.h"
#include "ui/base/AppHooks.h"
#include "ui/base/DataExchange.h"
#include "ui/base/PreferenceSht.h"
#include "ui/base/SavePrefPg.h"
#include "view/frames_ui/FramesDesigner.h"
#include "view/insert/InsertCommandIds.h"
#include "view/ui/FormsView.h"

namespace {

// The main window's commands that the editor's menu and keys hand on to it.
constexpr int kMainWindowCommands[] = {ID_EDITOR_EXIT,          ID_EDITOR_WEB_PROPERTIES, ID_EDITOR_GO_SELECT_STYLE,
                                       ID_EDITOR_GO_BUILD_WEB,  ID_EDITOR_GO_DEFINE_DATA, ID_EDITOR_GO_PREVIEW_WEB,
                                       ID_EDITOR_GO_PUBLISH_WEB};
// The mark a command handed on carries: the main window first offers its commands to the active
// child frame, which must then leave them to it. The event carries it, so no state outlives the
// command (a Go step may close this frame while running it).
constexpr char kHandedOn[] = "handed on to the main window";

void MarkHandedOn(wxCommandEvent& event)
{
    event.SetClientData(const_cast<char*>(kHandedOn));
}

bool IsHandedOn(const wxCommandEvent& event)
{
    return event.GetClientData() == kHandedOn;
}

} // namespace

void CEditorFrame::BindCommands()
{
    Bind(wxEVT_MENU, &CEditorFrame::OnFileCommand, this, ID_EDITOR_NEW_PAGE);
    Bind(wxEVT_MENU, &CEditorFrame::OnFileCommand, this, ID_EDITOR_OPEN_FROM_FILE);
    Bind(wxEVT_MENU, &CEditorFrame::OnFileCommand, this, ID_EDITOR_OPEN_IN_WEB);
    Bind(wxEVT_MENU, &CEditorFrame::OnFileCommand, this, ID_EDITOR_SAVE_PAGE);
    Bind(wxEVT_MENU, &CEditorFrame::OnFileCommand, this, ID_EDITOR_SAVE_PAGE_AS);
    Bind(wxEVT_UPDATE_UI, &CEditorFrame::OnUpdateFileCommand, this, ID_EDITOR_SAVE_PAGE);
    Bind(wxEVT_MENU, &CEditorFrame::OnCloseEditor, this, ID_EDITOR_CLOSE);
    for (int id : {ID_EDITOR_UNDO, ID_EDITOR_REDO}) {
        Bind(wxEVT_MENU, &CEditorFrame::OnUndoRedo, this, id);
        Bind(wxEVT_UPDATE_UI, &CEditorFrame::OnUpdateUndoRedo, this, id);
    }
    for (int id : {ID_EDITOR_BOLD, ID_EDITOR_ITALIC, ID_EDITOR_UNDERLINE, ID_EDITOR_SIZE_UP, ID_EDITOR_SIZE_DOWN,
                   ID_EDITOR_ALIGN_LEFT, ID_EDITOR_ALIGN_CENTER, ID_EDITOR_ALIGN_RIGHT}) {
        Bind(wxEVT_MENU, &CEditorFrame::OnFormatCommand, this, id);
        Bind(wxEVT_UPDATE_UI, &CEditorFrame::OnUpdateFormatCommand, this, id);
    }
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            // The save options a Save Page As copies with.
            CSavePrefPg page;
            CPreferenceSht sheet("Preferences", this);
            sheet.AddPage(&page);
            sheet.DoModal();
        },
        ID_EDITOR_PREFERENCES);
    for (int id : {ID_EDITOR_HELP_TOPICS, ID_EDITOR_CONTEXT_HELP, ID_EDITOR_DEFAULT_HELP})
        Bind(
            wxEVT_MENU, [](wxCommandEvent&) { AppWinHelp(0, HELP_FINDER); }, id);
    Bind(wxEVT_MENU, &CEditorFrame::OnViewHtml, this, ID_EDITOR_VIEW_HTML);
    Bind(wxEVT_UPDATE_UI, &CEditorFrame::OnUpdateViewHtml, this, ID_EDITOR_VIEW_HTML);
    Bind(wxEVT_COMBOBOX, &CEditorFrame::OnCombo, this, ID_EDITOR_STYLE_COMBO);
    Bind(wxEVT_COMBOBOX, &CEditorFrame::OnCombo, this, ID_EDITOR_FONT_COMBO);
    Bind(wxEVT_MENU, &CEditorFrame::OnPageProperties, this, ID_EDITOR_PAGE_PROPERTIES);
    Bind(wxEVT_UPDATE_UI, &CEditorFrame::OnUpdatePageProperties, this, ID_EDITOR_PAGE_PROPERTIES);
    for (int id : {ID_EDITOR_FIND, ID_EDITOR_REPLACE, ID_EDITOR_SPELLING}) {
        Bind(wxEVT_MENU, &CEditorFrame::OnSearch, this, id);
        Bind(wxEVT_UPDATE_UI, &CEditorFrame::OnUpdateSearch, this, id);
    }
    // Not in this editor yet: saving to the site and frame sets stay in the menus, disabled.
    Bind(wxEVT_UPDATE_UI, &CEditorFrame::OnDisabled, this, ID_EDITOR_SAVE_TO_SITE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { NewFrameset(); }, ID_EDITOR_NEW_FRAMESET);
    Bind(wxEVT_MENU, &CEditorFrame::OnRunTutorial, this, ID_EDITOR_RUN_TUTORIAL);
    for (int id : kMainWindowCommands) {
        Bind(wxEVT_MENU, &CEditorFrame::OnMainWindowCommand, this, id);
        Bind(wxEVT_UPDATE_UI, &CEditorFrame::OnUpdateMainWindowCommand, this, id);
    }
    Bind(wxEVT_MENU, &CEditorFrame::OnBackgroundImage, this, ID_EDITOR_VIEW_BACKGROUND);
    Bind(wxEVT_UPDATE_UI, &CEditorFrame::OnUpdateBackgroundImage, this, ID_EDITOR_VIEW_BACKGROUND);
    for (int id : {ID_EDITOR_PRINT, ID_EDITOR_PRINT_PREVIEW})
        Bind(wxEVT_UPDATE_UI, &CEditorFrame::OnUpdatePrint, this, id);
    Bind(wxEVT_MENU, &CEditorFrame::OnRecentPage, this, ID_EDITOR_RECENT_FIRST, ID_EDITOR_RECENT_LAST);
    Bind(wxEVT_MENU, &CEditorFrame::OnInsertBreak, this, ID_EDITOR_INSERT_BREAK);
    Bind(wxEVT_UPDATE_UI, &CEditorFrame::OnUpdateInsertBreak, this, ID_EDITOR_INSERT_BREAK);
    // What a new list item of the Insert Break menu would hold is not settled: it stays greyed.
    Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, InsertCmd::NewListItem);
}

// The Go steps' keys of the main window's menu, which the editor's menu replaces.
void CEditorFrame::SetGoKeys()
{
    wxAcceleratorEntry goKeys[5];
    const int goSteps[5] = {ID_EDITOR_GO_SELECT_STYLE, ID_EDITOR_GO_BUILD_WEB, ID_EDITOR_GO_DEFINE_DATA,
                            ID_EDITOR_GO_PREVIEW_WEB, ID_EDITOR_GO_PUBLISH_WEB};
    for (int i = 0; i < 5; ++i)
        goKeys[i].Set(wxACCEL_CTRL, '1' + i, goSteps[i]);
    SetAcceleratorTable(wxAcceleratorTable(5, goKeys));
}

bool CEditorFrame::TryAfter(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (!m_bForwarding && (type == wxEVT_MENU || type == wxEVT_UPDATE_UI || type == wxEVT_COMBOBOX)) {
        wxWindow* target = ActivePaneWindow();
        if (target && event.GetEventObject() != target) {
            m_bForwarding = true;
            const bool handled = target->GetEventHandler()->ProcessEventLocally(event);
            m_bForwarding = false;
            if (handled) return true;
        }
    }
    return wxDocMDIChildFrame::TryAfter(event);
}

wxWindow* CEditorFrame::ActivePaneWindow() const
{
    if (m_panes.GetCurrentPane() == kPanePreview) return m_pBrowser;
    if (m_nViewMode == kRawMode) return m_pRaw;
    return GetPageWindow();
}

bool CEditorFrame::ForwardToPage(wxEvent& event)
{
    CPageWindow* window = GetPageWindow();
    if (!window || m_nViewMode != kWysiwygMode || m_bForwarding) return false;
    m_bForwarding = true;
    const bool handled = window->GetEventHandler()->ProcessEventLocally(event);
    m_bForwarding = false;
    return handled;
}

void CEditorFrame::OnUndoRedo(wxCommandEvent& event)
{
    if (m_nViewMode == kRawMode) {
        event.Skip();
        return;
    }
    if (m_pDesigner && m_pDesigner->IsShown()) {
        // The designer's own steps and its frames' page steps, in the order they were made.
        if (event.GetId() == ID_EDITOR_UNDO)
            m_pDesigner->Undo();
        else
            m_pDesigner->Redo();
        return;
    }
    if (ForwardToPage(event)) return;
    CPageWindow* window = GetPageWindow();
    if (!window) return;
    window->SetFocus();
    if (event.GetId() == ID_EDITOR_UNDO)
        window->GetView().OnUndoCommand();
    else
        window->GetView().OnRedoCommand();
    window->Sync();
}

void CEditorFrame::OnUpdateUndoRedo(wxUpdateUIEvent& event)
{
    if (m_nViewMode == kRawMode) {
        event.Skip();
        return;
    }
    const bool layout = m_panes.GetCurrentPane() != kPanePreview;
    if (m_pDesigner && m_pDesigner->IsShown()) {
        event.Enable(layout && (event.GetId() == ID_EDITOR_UNDO ? m_pDesigner->CanUndo() : m_pDesigner->CanRedo()));
        return;
    }
    if (ForwardToPage(event)) return;
    CPageWindow* window = GetPageWindow();
    event.Enable(window && layout &&
                 (event.GetId() == ID_EDITOR_UNDO ? window->GetView().CanUndo() : window->GetView().CanRedo()));
}

void CEditorFrame::OnFormatCommand(wxCommandEvent& event)
{
    // The page view's command handler, when it is installed, formats the selection and the bar's
    // format itself. Without one the frame changes the bar's format, which the next typed
    // character takes.
    if (ForwardToPage(event)) return;
    CFormatState& state = m_bars.GetFormatBar()->State();
    switch (event.GetId()) {
    case ID_EDITOR_BOLD: state.ToggleCharStyle(0); break;
    case ID_EDITOR_ITALIC: state.ToggleCharStyle(1); break;
    case ID_EDITOR_UNDERLINE: state.ToggleCharStyle(2); break;
    case ID_EDITOR_SIZE_UP: SetStatus(state.StepFontSize(CFormatState::SizeUp)); break;
    case ID_EDITOR_SIZE_DOWN: SetStatus(state.StepFontSize(CFormatState::SizeDown)); break;
    case ID_EDITOR_ALIGN_LEFT: state.ToggleAlignment(1); break;
    case ID_EDITOR_ALIGN_CENTER: state.ToggleAlignment(3); break;
    case ID_EDITOR_ALIGN_RIGHT: state.ToggleAlignment(2); break;
    default: break;
    }
    if (CPageWindow* window = GetPageWindow()) {
        window->GetView().SetTypingFormat(state.Format());
        window->SetFocus();
    }
}

void CEditorFrame::OnUpdateFormatCommand(wxUpdateUIEvent& event)
{
    if (ForwardToPage(event)) return;
    const CCharFormat& format = m_bars.GetFormatBar()->State().Format();
    const bool editable = m_panes.GetCurrentPane() != kPanePreview && m_nViewMode == kWysiwygMode;
    switch (event.GetId()) {
    case ID_EDITOR_BOLD: event.Check((format.m_nAttributes & (CFormatState::Bold | CFormatState::Strong)) != 0); break;
    case ID_EDITOR_ITALIC:
        event.Check((format.m_nAttributes & (CFormatState::Italic | CFormatState::Emphasis)) != 0);
        break;
    case ID_EDITOR_UNDERLINE: event.Check((format.m_nAttributes & CFormatState::Underline) != 0); break;
    case ID_EDITOR_SIZE_UP: event.Enable(editable && format.m_nSize < 7); return;
    case ID_EDITOR_SIZE_DOWN: event.Enable(editable && format.m_nSize > 1); return;
    case ID_EDITOR_ALIGN_LEFT: event.Check(format.m_nAlignment == 1); break;
    case ID_EDITOR_ALIGN_CENTER: event.Check(format.m_nAlignment == 3); break;
    case ID_EDITOR_ALIGN_RIGHT: event.Check(format.m_nAlignment == 2); break;
    default: break;
    }
    event.Enable(editable);
}

void CEditorFrame::OnCombo(wxCommandEvent& event)
{
    if (event.GetId() == ID_EDITOR_STYLE_COMBO)
        m_bars.GetFormatBar()->OnStyleSelected();
    else
        m_bars.GetFormatBar()->OnFontSelected();
    SetStatus(m_bars.GetFormatBar()->State().SizeText());
    // The bar holds the choice; the page view's handler, when installed, applies it to the page.
    if (CPageWindow* window = GetPageWindow()) {
        window->GetView().SetTypingFormat(m_bars.GetFormatBar()->State().Format());
        ForwardToPage(event);
        window->SetFocus();
    }
}

void CEditorFrame::OnSearch(wxCommandEvent& event)
{
    CPageWindow* window = GetPageWindow();
    if (m_nViewMode == kRawMode || !window) {
        event.Skip(); // the Code pane's own
        return;
    }
    if (!m_search)
        m_search = std::make_unique<CEditorSearch>(
            this, [this] { SyncPage(); }, [this](const CString& text) { SetStatus(text); });
    if (event.GetId() == ID_EDITOR_SPELLING)
        m_search->RunSpelling(window->GetView());
    else
        m_search->OpenFind(window->GetView(), event.GetId() == ID_EDITOR_REPLACE);
}

void CEditorFrame::OnUpdateSearch(wxUpdateUIEvent& event)
{
    CPageWindow* window = GetPageWindow();
    if (m_nViewMode == kRawMode && event.GetId() != ID_EDITOR_SPELLING) {
        event.Skip();
        return;
    }
    event.Enable(m_nViewMode == kWysiwygMode && window && !window->GetView().IsDisplayOnly());
}

void CEditorFrame::OnPageProperties(wxCommandEvent&)
{
    CPageWindow* window = GetPageWindow();
    if (!window || m_nViewMode != kWysiwygMode) return;
    CPageView& view = window->GetView();
    CPagePropertiesModel model;
    model.LoadFrom(view.GetPage());
    const CUtf8TextExchange pageText; // the title is the page's text: UTF-8
    if (!RunPagePropertiesDialog(this, model)) return;
    {
        CViewEditTransaction transaction(view, true);
        model.Apply(view.GetPage(), &transaction);
    }
    // Colours and the background reach every line.
    view.RelayoutKeepCaret();
    SyncPage();
}

void CEditorFrame::OnUpdatePageProperties(wxUpdateUIEvent& event)
{
    CPageWindow* window = GetPageWindow();
    event.Enable(window && m_nViewMode == kWysiwygMode && m_panes.GetCurrentPane() != kPanePreview &&
                 !window->GetView().IsDisplayOnly());
}

void CEditorFrame::OnDisabled(wxUpdateUIEvent& event)
{
    event.Enable(false);
}

void CEditorFrame::OnUpdatePrint(wxUpdateUIEvent& event)
{
    event.Enable(m_nViewMode == kWysiwygMode && m_panes.GetCurrentPane() != kPanePreview && GetPageWindow());
}

void CEditorFrame::OnCloseEditor(wxCommandEvent&)
{
    // The page closes with the editor (after the save question); the web stays open.
    Close();
}

void CEditorFrame::OnMainWindowCommand(wxCommandEvent& event)
{
    wxFrame* main = GetMDIParent();
    if (IsHandedOn(event) || !main) {
        event.Skip();
        return;
    }
    // A Go step closes every document, this editor too: the main window runs the command once
    // this handler has returned.
    const int id = event.GetId();
    main->CallAfter([main, id] {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(main);
        MarkHandedOn(command);
        main->ProcessWindowEvent(command);
    });
}

void CEditorFrame::OnUpdateMainWindowCommand(wxUpdateUIEvent& event)
{
    wxFrame* main = GetMDIParent();
    if (IsHandedOn(event) || !main) {
        event.Skip();
        return;
    }
    wxUpdateUIEvent update(event.GetId());
    update.SetEventObject(main);
    MarkHandedOn(update);
    main->ProcessWindowEvent(update);
    if (update.GetSetEnabled()) event.Enable(update.GetEnabled());
}

void CEditorFrame::OnInsertBreak(wxCommandEvent&)
{
    // The menu bar's menu is still closing: the pop-up menu comes once it has closed.
    CallAfter([this] { ShowInsertBreakMenu(); });
}

void CEditorFrame::OnUpdateInsertBreak(wxUpdateUIEvent& event)
{
    CPageWindow* window = GetPageWindow();
    event.Enable(window && m_nViewMode == kWysiwygMode && m_panes.GetCurrentPane() != kPanePreview &&
                 !window->GetView().IsDisplayOnly());
}

int CEditorFrame::ShowInsertBreakMenu()
{
    CPageWindow* window = GetPageWindow();
    if (!window || m_nViewMode != kWysiwygMode || window->GetView().IsDisplayOnly()) return 0;
    CPageView& view = *window->GetView().GetActiveView();
    const CElementPos at = view.GetCaretElementPos();
    CHtmlNode* picture = at.m_pElement && at.m_pElement->IsType(ElementType::Image) ? at.m_pElement : nullptr;
    std::unique_ptr<wxMenu> menu(CreateInsertBreakMenu(picture != nullptr));
    if (!menu) return 0;
    // What a new list item would hold is not settled: the item shows, greyed.
    if (!picture) menu->Enable(InsertCmd::NewListItem, false);
    // At the caret's left, half-way down it.
    wxPoint where(0, 0);
    RECT caret;
    if (window->GetView().GetCaretClientRect(caret)) where = wxPoint(caret.left, (caret.top + caret.bottom) / 2);
    // Shown by the frame: the page window's own handlers would take the chosen item first.
    const wxPoint shownAt = ScreenToClient(window->ClientToScreen(where));
    const int chosen =
        m_trackBreakMenu ? m_trackBreakMenu(*menu, shownAt) : GetPopupMenuSelectionFromUser(*menu, shownAt);
    if (chosen <= 0 || chosen == InsertCmd::NewListItem) return 0;
    int command = chosen;
    if (chosen == InsertCmd::BreakAfterImage) {
        // The break goes in behind the picture: at the start of what follows it.
        CHtmlNode* next = picture->GetNextSibling();
        if (!view.PlaceCaret(CElementPos(picture, 1)) && !(next && view.PlaceCaret(CElementPos(next, 0)))) return 0;
        command = InsertCmd::BreakBeforeImage;
    }
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
    window->Sync();
    window->SetFocus();
    return chosen;
}
