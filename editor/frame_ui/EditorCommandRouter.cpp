#include "editor/frame_ui/EditorCommandRouter.h"

#include <initializer_list>

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include "editor/dialogs_ui/EditorDialogs.h"
#include "editor/dialogs/PagePropertiesModel.h"
#include "editor/find_ui/EditorSearch.h"
#include "editor/frame_ui/EditorCommands.h"
#include "editor/frame_ui/EditorFrame.h"
#include "editor/frame/EditorIds.h"
#include "editor/frame_ui/EditorMenus.h"
#include "editor/frame_ui/FormatBar.h"
#include "editor/panes_ui/BrowserFView.h"
#include "editor/panes_ui/RawEditView.h"
#include "platform/localserver/LocalRecentFileList.h"
#include "ui/base/AppHooks.h"
#include "ui/base/DataExchange.h"
#include "ui/base/PreferenceSht.h"
#include "ui/base/SavePrefPg.h"
#include "view/ElementLayout.h"
#include "view/commands/PageCommandDispatcher.h"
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

// Enables each submenu's entry exactly when an item in it is enabled; true when `menu` has an
// enabled item.
bool EnableSubmenus(wxMenu& menu)
{
    bool any = false;
    for (wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) continue;
        if (wxMenu* sub = item->GetSubMenu()) item->Enable(EnableSubmenus(*sub));
        any = any || item->IsEnabled();
    }
    return any;
}

} // namespace

CEditorCommandRouter::CEditorCommandRouter(CEditorFrame& frame) : m_frame(frame) {}

CEditorCommandRouter::~CEditorCommandRouter() = default;

bool CEditorCommandRouter::RouteToPane(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (m_bForwarding || !(type == wxEVT_MENU || type == wxEVT_UPDATE_UI || type == wxEVT_COMBOBOX)) return false;
    wxWindow* target = ActivePaneWindow();
    if (!target || event.GetEventObject() == target) return false;
    if (target != m_frame.GetPageWindow() && EditorCommandDispatcher().Handles(event.GetId()) &&
        !PaneServes(event.GetId())) {
        // A page-view command (a Table, Format or Insert item) while the Preview or the HTML text
        // is shown: no caret stands in the page, so the item is greyed and choosing it does nothing.
        if (type == wxEVT_UPDATE_UI) static_cast<wxUpdateUIEvent&>(event).Enable(false);
        return true;
    }
    m_bForwarding = true;
    const bool handled = target->GetEventHandler()->ProcessEventLocally(event);
    m_bForwarding = false;
    return handled;
}

void CEditorCommandRouter::Bind()
{
    using Run = void (CEditorCommandRouter::*)(wxCommandEvent&);
    using Update = void (CEditorCommandRouter::*)(wxUpdateUIEvent&);
    // A command and, where it has one, its item update, for each id.
    auto both = [this](Run run, Update update, std::initializer_list<int> ids) {
        for (int id : ids) {
            if (run) m_frame.Bind(wxEVT_MENU, run, this, id);
            if (update) m_frame.Bind(wxEVT_UPDATE_UI, update, this, id);
        }
    };
    both(&CEditorCommandRouter::OnFileCommand, nullptr,
         {ID_EDITOR_NEW_PAGE, ID_EDITOR_OPEN_FROM_FILE, ID_EDITOR_OPEN_IN_WEB, ID_EDITOR_SAVE_PAGE_AS});
    both(&CEditorCommandRouter::OnFileCommand, &CEditorCommandRouter::OnUpdateFileCommand, {ID_EDITOR_SAVE_PAGE});
    both(&CEditorCommandRouter::OnCloseEditor, nullptr, {ID_EDITOR_CLOSE});
    both(&CEditorCommandRouter::OnUndoRedo, &CEditorCommandRouter::OnUpdateUndoRedo, {ID_EDITOR_UNDO, ID_EDITOR_REDO});
    both(&CEditorCommandRouter::OnFormatCommand, &CEditorCommandRouter::OnUpdateFormatCommand,
         {ID_EDITOR_BOLD, ID_EDITOR_ITALIC, ID_EDITOR_UNDERLINE, ID_EDITOR_SIZE_UP, ID_EDITOR_SIZE_DOWN,
          ID_EDITOR_ALIGN_LEFT, ID_EDITOR_ALIGN_CENTER, ID_EDITOR_ALIGN_RIGHT});
    m_frame.Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            // The save options a Save Page As copies with.
            CSavePrefPg page;
            CPreferenceSht sheet("Preferences", &m_frame);
            sheet.AddPage(&page);
            sheet.DoModal();
        },
        ID_EDITOR_PREFERENCES);
    for (int id : {ID_EDITOR_HELP_TOPICS, ID_EDITOR_CONTEXT_HELP, ID_EDITOR_DEFAULT_HELP})
        m_frame.Bind(
            wxEVT_MENU, [](wxCommandEvent&) { AppWinHelp(0, HELP_FINDER); }, id);
    both(&CEditorCommandRouter::OnViewHtml, &CEditorCommandRouter::OnUpdateViewHtml, {ID_EDITOR_VIEW_HTML});
    m_frame.Bind(wxEVT_COMBOBOX, &CEditorCommandRouter::OnCombo, this, ID_EDITOR_STYLE_COMBO);
    m_frame.Bind(wxEVT_COMBOBOX, &CEditorCommandRouter::OnCombo, this, ID_EDITOR_FONT_COMBO);
    both(&CEditorCommandRouter::OnPageProperties, &CEditorCommandRouter::OnUpdatePageProperties,
         {ID_EDITOR_PAGE_PROPERTIES});
    both(&CEditorCommandRouter::OnSearch, &CEditorCommandRouter::OnUpdateSearch,
         {ID_EDITOR_FIND, ID_EDITOR_REPLACE, ID_EDITOR_SPELLING});
    // Not in this editor yet: saving to the site and frame sets stay in the menus, disabled.
    both(nullptr, &CEditorCommandRouter::OnDisabled, {ID_EDITOR_SAVE_TO_SITE});
    m_frame.Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_frame.NewFrameset(); }, ID_EDITOR_NEW_FRAMESET);
    both(&CEditorCommandRouter::OnRunTutorial, nullptr, {ID_EDITOR_RUN_TUTORIAL});
    for (int id : kMainWindowCommands)
        both(&CEditorCommandRouter::OnMainWindowCommand, &CEditorCommandRouter::OnUpdateMainWindowCommand, {id});
    both(&CEditorCommandRouter::OnBackgroundImage, &CEditorCommandRouter::OnUpdateBackgroundImage,
         {ID_EDITOR_VIEW_BACKGROUND});
    both(nullptr, &CEditorCommandRouter::OnUpdatePrint, {ID_EDITOR_PRINT, ID_EDITOR_PRINT_PREVIEW});
    m_frame.Bind(wxEVT_MENU, &CEditorCommandRouter::OnRecentPage, this, ID_EDITOR_RECENT_FIRST, ID_EDITOR_RECENT_LAST);
    both(&CEditorCommandRouter::OnInsertBreak, &CEditorCommandRouter::OnUpdateInsertBreak, {ID_EDITOR_INSERT_BREAK});
    m_frame.Bind(wxEVT_MENU_OPEN, &CEditorCommandRouter::OnMenuOpen, this);
    // What a new list item of the Insert Break menu would hold is not settled: it stays greyed.
    m_frame.Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, InsertCmd::NewListItem);
}

// The Go steps' keys of the main window's menu, which the editor's menu replaces.
void CEditorCommandRouter::SetGoKeys()
{
    wxAcceleratorEntry goKeys[5];
    const int goSteps[5] = {ID_EDITOR_GO_SELECT_STYLE, ID_EDITOR_GO_BUILD_WEB, ID_EDITOR_GO_DEFINE_DATA,
                            ID_EDITOR_GO_PREVIEW_WEB, ID_EDITOR_GO_PUBLISH_WEB};
    for (int i = 0; i < 5; ++i)
        goKeys[i].Set(wxACCEL_CTRL, '1' + i, goSteps[i]);
    m_frame.SetAcceleratorTable(wxAcceleratorTable(5, goKeys));
}

wxWindow* CEditorCommandRouter::ActivePaneWindow() const
{
    if (m_frame.Panes().GetCurrentPane() == kPanePreview) return m_frame.Panes().GetBrowser();
    if (m_frame.GetViewMode() == CEditorFrame::kRawMode) return m_frame.Panes().GetRawView();
    return m_frame.GetPageWindow();
}

bool CEditorCommandRouter::PaneServes(int id) const
{
    // From this menu the browser takes the edit commands only: its own status-line and
    // button-row commands share their numbers with Insert Table and Page Properties.
    if (m_frame.Panes().GetCurrentPane() == kPanePreview)
        return id == ID_EDITOR_UNDO || id == ID_EDITOR_CUT || id == ID_EDITOR_COPY || id == ID_EDITOR_PASTE;
    const CRawEditView1* raw = m_frame.Panes().GetRawView();
    return raw && raw->HandlesCommand(id);
}

bool CEditorCommandRouter::ForwardToPage(wxEvent& event)
{
    // On the Preview tab the page window is hidden and its page closed.
    CPageWindow* window = m_frame.GetPageWindow();
    if (!window || m_frame.GetViewMode() != CEditorFrame::kWysiwygMode ||
        m_frame.Panes().GetCurrentPane() == kPanePreview || m_bForwarding)
        return false;
    m_bForwarding = true;
    const bool handled = window->GetEventHandler()->ProcessEventLocally(event);
    m_bForwarding = false;
    return handled;
}

void CEditorCommandRouter::OnUndoRedo(wxCommandEvent& event)
{
    if (m_frame.GetViewMode() == CEditorFrame::kRawMode) {
        event.Skip();
        return;
    }
    if (m_frame.GetDesigner() && m_frame.GetDesigner()->IsShown()) {
        // The designer's own steps and its frames' page steps, in the order they were made.
        if (event.GetId() == ID_EDITOR_UNDO)
            m_frame.GetDesigner()->Undo();
        else
            m_frame.GetDesigner()->Redo();
        return;
    }
    if (ForwardToPage(event)) return;
    CPageWindow* window = m_frame.GetPageWindow();
    if (!window) return;
    window->SetFocus();
    if (event.GetId() == ID_EDITOR_UNDO)
        window->GetView().OnUndoCommand();
    else
        window->GetView().OnRedoCommand();
    window->Sync();
}

void CEditorCommandRouter::OnUpdateUndoRedo(wxUpdateUIEvent& event)
{
    if (m_frame.GetViewMode() == CEditorFrame::kRawMode) {
        event.Skip();
        return;
    }
    const bool layout = m_frame.Panes().GetCurrentPane() != kPanePreview;
    if (m_frame.GetDesigner() && m_frame.GetDesigner()->IsShown()) {
        event.Enable(layout && (event.GetId() == ID_EDITOR_UNDO ? m_frame.GetDesigner()->CanUndo()
                                                                : m_frame.GetDesigner()->CanRedo()));
        return;
    }
    if (ForwardToPage(event)) return;
    CPageWindow* window = m_frame.GetPageWindow();
    event.Enable(window && layout &&
                 (event.GetId() == ID_EDITOR_UNDO ? window->GetView().CanUndo() : window->GetView().CanRedo()));
}

void CEditorCommandRouter::OnFormatCommand(wxCommandEvent& event)
{
    // The page view's command handler, when it is installed, formats the selection and the bar's
    // format itself. Without one the frame changes the bar's format, which the next typed
    // character takes.
    if (ForwardToPage(event)) return;
    CFormatState& state = m_frame.Bars().GetFormatBar()->State();
    switch (event.GetId()) {
    case ID_EDITOR_BOLD: state.ToggleCharStyle(0); break;
    case ID_EDITOR_ITALIC: state.ToggleCharStyle(1); break;
    case ID_EDITOR_UNDERLINE: state.ToggleCharStyle(2); break;
    case ID_EDITOR_SIZE_UP: m_frame.SetStatus(state.StepFontSize(CFormatState::SizeUp)); break;
    case ID_EDITOR_SIZE_DOWN: m_frame.SetStatus(state.StepFontSize(CFormatState::SizeDown)); break;
    case ID_EDITOR_ALIGN_LEFT: state.ToggleAlignment(1); break;
    case ID_EDITOR_ALIGN_CENTER: state.ToggleAlignment(3); break;
    case ID_EDITOR_ALIGN_RIGHT: state.ToggleAlignment(2); break;
    default: break;
    }
    if (CPageWindow* window = m_frame.GetPageWindow()) {
        window->GetView().SetTypingFormat(state.Format());
        window->SetFocus();
    }
}

void CEditorCommandRouter::OnUpdateFormatCommand(wxUpdateUIEvent& event)
{
    if (ForwardToPage(event)) return;
    const CCharFormat& format = m_frame.Bars().GetFormatBar()->State().Format();
    const bool editable =
        m_frame.Panes().GetCurrentPane() != kPanePreview && m_frame.GetViewMode() == CEditorFrame::kWysiwygMode;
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

void CEditorCommandRouter::OnCombo(wxCommandEvent& event)
{
    if (event.GetId() == ID_EDITOR_STYLE_COMBO)
        m_frame.Bars().GetFormatBar()->OnStyleSelected();
    else
        m_frame.Bars().GetFormatBar()->OnFontSelected();
    m_frame.SetStatus(m_frame.Bars().GetFormatBar()->State().SizeText());
    // The bar holds the choice; the page view's handler, when installed, applies it to the page.
    if (CPageWindow* window = m_frame.GetPageWindow()) {
        window->GetView().SetTypingFormat(m_frame.Bars().GetFormatBar()->State().Format());
        ForwardToPage(event);
        window->SetFocus();
    }
}

void CEditorCommandRouter::OnSearch(wxCommandEvent& event)
{
    CPageWindow* window = m_frame.GetPageWindow();
    if (m_frame.GetViewMode() == CEditorFrame::kRawMode || !window) {
        event.Skip(); // the Code pane's own
        return;
    }
    if (!m_search)
        m_search = std::make_unique<CEditorSearch>(
            &m_frame, [this] { m_frame.SyncPage(); }, [this](const CString& text) { m_frame.SetStatus(text); });
    if (event.GetId() == ID_EDITOR_SPELLING)
        m_search->RunSpelling(window->GetView());
    else
        m_search->OpenFind(window->GetView(), event.GetId() == ID_EDITOR_REPLACE);
}

void CEditorCommandRouter::OnUpdateSearch(wxUpdateUIEvent& event)
{
    CPageWindow* window = m_frame.GetPageWindow();
    if (m_frame.GetViewMode() == CEditorFrame::kRawMode && event.GetId() != ID_EDITOR_SPELLING) {
        event.Skip();
        return;
    }
    event.Enable(m_frame.GetViewMode() == CEditorFrame::kWysiwygMode && window && !window->GetView().IsDisplayOnly());
}

void CEditorCommandRouter::OnPageProperties(wxCommandEvent&)
{
    CPageWindow* window = m_frame.GetPageWindow();
    if (!window || m_frame.GetViewMode() != CEditorFrame::kWysiwygMode) return;
    CPageView& view = window->GetView();
    CPagePropertiesModel model;
    model.LoadFrom(view.GetPage());
    const CUtf8TextExchange pageText; // the title is the page's text: UTF-8
    if (!RunPagePropertiesDialog(&m_frame, model)) return;
    {
        CViewEditTransaction transaction(view, true);
        model.Apply(view.GetPage(), &transaction);
    }
    // Colours and the background reach every line.
    view.RelayoutKeepCaret();
    m_frame.SyncPage();
}

void CEditorCommandRouter::OnUpdatePageProperties(wxUpdateUIEvent& event)
{
    CPageWindow* window = m_frame.GetPageWindow();
    event.Enable(window && m_frame.GetViewMode() == CEditorFrame::kWysiwygMode &&
                 m_frame.Panes().GetCurrentPane() != kPanePreview && !window->GetView().IsDisplayOnly());
}

void CEditorCommandRouter::OnDisabled(wxUpdateUIEvent& event)
{
    event.Enable(false);
}

void CEditorCommandRouter::OnUpdatePrint(wxUpdateUIEvent& event)
{
    event.Enable(m_frame.GetViewMode() == CEditorFrame::kWysiwygMode &&
                 m_frame.Panes().GetCurrentPane() != kPanePreview && m_frame.GetPageWindow());
}

void CEditorCommandRouter::OnCloseEditor(wxCommandEvent&)
{
    // The page closes with the editor (after the save question); the web stays open.
    m_frame.Close();
}

void CEditorCommandRouter::OnMainWindowCommand(wxCommandEvent& event)
{
    wxFrame* main = m_frame.GetMDIParent();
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

void CEditorCommandRouter::OnUpdateMainWindowCommand(wxUpdateUIEvent& event)
{
    wxFrame* main = m_frame.GetMDIParent();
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

void CEditorCommandRouter::OnInsertBreak(wxCommandEvent&)
{
    // The menu bar's menu is still closing: the pop-up menu comes once it has closed.
    m_frame.CallAfter([this] { ShowInsertBreakMenu(); });
}

void CEditorCommandRouter::OnUpdateInsertBreak(wxUpdateUIEvent& event)
{
    CPageWindow* window = m_frame.GetPageWindow();
    event.Enable(window && m_frame.GetViewMode() == CEditorFrame::kWysiwygMode &&
                 m_frame.Panes().GetCurrentPane() != kPanePreview && !window->GetView().IsDisplayOnly());
}

int CEditorCommandRouter::ShowInsertBreakMenu()
{
    CPageWindow* window = m_frame.GetPageWindow();
    if (!window || m_frame.GetViewMode() != CEditorFrame::kWysiwygMode || window->GetView().IsDisplayOnly()) return 0;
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
    const wxPoint shownAt = m_frame.ScreenToClient(window->ClientToScreen(where));
    const int chosen =
        m_trackBreakMenu ? m_trackBreakMenu(*menu, shownAt) : m_frame.GetPopupMenuSelectionFromUser(*menu, shownAt);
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

void CEditorCommandRouter::OnFileCommand(wxCommandEvent& event)
{
    wxBusyCursor busy;
    switch (event.GetId()) {
    case ID_EDITOR_NEW_PAGE: ShowUserResult(m_frame.Session().NewPage()); break;
    case ID_EDITOR_OPEN_FROM_FILE: ShowUserResult(m_frame.Session().OpenFromFile()); break;
    case ID_EDITOR_OPEN_IN_WEB: ShowUserResult(m_frame.Session().OpenInWeb()); break;
    case ID_EDITOR_SAVE_PAGE: ShowUserResult(m_frame.Session().Save()); break;
    case ID_EDITOR_SAVE_PAGE_AS: ShowUserResult(m_frame.Session().SaveAs()); break;
    default: break;
    }
    if (CPageWindow* window = m_frame.GetPageWindow()) window->SetFocus();
}

void CEditorCommandRouter::OnUpdateFileCommand(wxUpdateUIEvent& event)
{
    event.Enable(m_frame.Session().CanSave());
}

void CEditorCommandRouter::OnRecentPage(wxCommandEvent& event)
{
    IEditorSessionHost* host = GetEditorSessionHost();
    CLocalRecentFileList* list = host ? host->GetRecentPages() : nullptr;
    const int index = event.GetId() - ID_EDITOR_RECENT_FIRST;
    if (!list || index < 0 || index >= list->GetCount()) return;
    // A copy: opening the page moves it to the top of the list.
    const CString path = (*list)[index];
    wxBusyCursor busy;
    ShowUserResult(m_frame.Session().OpenLocalFile(path, true));
    if (CPageWindow* window = m_frame.GetPageWindow()) window->SetFocus();
}

void CEditorCommandRouter::OnBackgroundImage(wxCommandEvent&)
{
    IEditorSessionHost* host = GetEditorSessionHost();
    if (m_frame.GetViewMode() == CEditorFrame::kWysiwygMode && host) {
        const bool shown = !m_frame.ViewAnswers().ShowsBackgroundImage();
        host->SetBackgroundImageShown(shown);
        m_frame.ViewAnswers().SetBackgroundImageShown(shown);
        // Every page window paints again: the page's, and in a frame set each frame's.
        m_frame.SyncPage();
        if (m_frame.GetDesigner() && m_frame.GetDesigner()->IsShown())
            if (CPageWindow* frame = m_frame.GetDesigner()->GetCurrentFrameWindow()) {
                frame->GetView().InvalidateAll();
                frame->Sync();
            }
        m_frame.Refresh();
        m_frame.Update();
    }
    if (CPageWindow* window = m_frame.GetPageWindow()) window->SetFocus();
}

void CEditorCommandRouter::OnUpdateBackgroundImage(wxUpdateUIEvent& event)
{
    event.Enable(m_frame.GetViewMode() == CEditorFrame::kWysiwygMode);
    event.Check(m_frame.GetViewMode() == CEditorFrame::kWysiwygMode && m_frame.ViewAnswers().ShowsBackgroundImage());
}

void CEditorCommandRouter::OnViewHtml(wxCommandEvent&)
{
    if (m_frame.Panes().GetCurrentPane() == kPanePreview) return;
    m_frame.SwitchViewMode(m_frame.GetViewMode() == CEditorFrame::kRawMode ? CEditorFrame::kWysiwygMode
                                                                           : CEditorFrame::kRawMode);
}

void CEditorCommandRouter::OnUpdateViewHtml(wxUpdateUIEvent& event)
{
    event.Enable(!m_frame.IsCodeFileMode() && m_frame.Panes().GetCurrentPane() != kPanePreview);
}

void CEditorCommandRouter::OnMenuOpen(wxMenuEvent& event)
{
    event.Skip();
    wxMenu* menu = event.GetMenu();
    if (!menu || event.IsPopup()) return;
    // The items' own states first: the toolkit may ask for them only after this event.
    menu->UpdateUI();
    EnableSubmenus(*menu);
}
