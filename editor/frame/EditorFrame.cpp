#include "editor/frame/EditorFrame.h"

#include "editor/frame/EditorCommands.h"
#include "elements/Page.h"
#include "view/frames_ui/FrameDialogs.h"
#include "view/frames_ui/FramesDesigner.h"

#include <wx/accel.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/filedlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

#include "app/AppEnvironment.h"
#include "editor/dialogs/EditorDialogs.h"
#include "editor/dialogs/PagePropertiesModel.h"
#include "editor/find_ui/EditorSearch.h"
#include "editor/frame/EditorIds.h"
#include "editor/frame/EditorMenus.h"
#include "editor/frame/EditorPlacement.h"
#include "editor/frame/EditorStrings.h"
#include "editor/frame/FormatBar.h"
#include "editor/imagelink/SiteLinks.h"
#include "editor/panes/BrowserFView.h"
#include "editor/panes/PreviewRules.h"
#include "editor/panes/RawEditView.h"
#include "elements/UndoHistory.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/wx/WxText.h"
#include "platform/localserver/LocalRecentFileList.h"
#include "ui/base/DataExchange.h"
#include "ui/base/AppHooks.h"
#include "ui/base/AppShell.h"
#include "ui/base/PreferenceSht.h"
#include "ui/base/SavePrefPg.h"
#include "view/ElementLayout.h"
#include "view/insert/InsertCommandIds.h"
#include "view/insert_ui/PageContextMenu.h"
#include "view/ui/FormsView.h"

wxIMPLEMENT_DYNAMIC_CLASS(CEditorFrame, wxDocMDIChildFrame);

namespace {

CEditorFrame* g_activeEditor = nullptr;

constexpr int kBarIds[4] = {ID_EDITOR_STANDARD_BAR, ID_EDITOR_INSERT_BAR, ID_EDITOR_FORMAT_BAR, ID_EDITOR_FORMS_BAR};

int BarIndex(int id)
{
    for (int i = 0; i < 4; ++i)
        if (kBarIds[i] == id) return i;
    return -1;
}

int BarOfToggle(int command)
{
    switch (command) {
    case ID_EDITOR_VIEW_STANDARD: return ID_EDITOR_STANDARD_BAR;
    case ID_EDITOR_VIEW_FORMAT: return ID_EDITOR_FORMAT_BAR;
    case ID_EDITOR_VIEW_FORMS: return ID_EDITOR_FORMS_BAR;
    case ID_EDITOR_VIEW_INSERT: return ID_EDITOR_INSERT_BAR;
    default: return 0;
    }
}

// A common-dialog filter kept with "$" between its parts, as a wx wildcard; the patterns also
// match lower-case names, since this file system tells cases apart.
wxString WildcardOf(const CString& filter)
{
    wxArrayString parts = wxSplit(ToWx(filter), '$', '\0');
    wxString wildcard;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;
        wxString patterns = parts[i + 1];
        const wxString lower = patterns.Lower();
        if (lower != patterns) patterns = lower + ";" + patterns;
        if (!wildcard.empty()) wildcard += "|";
        wildcard += parts[i].Strip(wxString::both) + "|" + patterns;
    }
    return wildcard;
}

// Aui dock directions and the sides the bar state names (0 top, 1 right, 2 bottom, 3 left).
int SideOf(int direction)
{
    switch (direction) {
    case wxAUI_DOCK_RIGHT: return 1;
    case wxAUI_DOCK_BOTTOM: return 2;
    case wxAUI_DOCK_LEFT: return 3;
    default: return 0;
    }
}
int DirectionOf(int side)
{
    static const int directions[4] = {wxAUI_DOCK_TOP, wxAUI_DOCK_RIGHT, wxAUI_DOCK_BOTTOM, wxAUI_DOCK_LEFT};
    return directions[side & 3];
}

// The main window's commands that the editor's menu and keys hand on to it.
constexpr int kMainWindowCommands[] = {ID_EDITOR_EXIT,          ID_EDITOR_WEB_PROPERTIES, ID_EDITOR_GO_SELECT_STYLE,
                                       ID_EDITOR_GO_BUILD_WEB,  ID_EDITOR_GO_DEFINE_DATA, ID_EDITOR_GO_PREVIEW_WEB,
                                       ID_EDITOR_GO_PUBLISH_WEB};
// Set while the main window runs one of them: the main window first offers its commands to the
// active child frame, which must then leave them to it.
bool g_handingOn = false;

} // namespace

CEditorFrame* CEditorFrame::GetActive()
{
    return g_activeEditor;
}

CEditorFrame::CEditorFrame() = default;

CEditorFrame::~CEditorFrame()
{
    if (g_activeEditor == this) g_activeEditor = nullptr;
    CAppEnvironment& env = GetAppEnvironment();
    const bool mine = env.m_activeEditorFrame == this;
    if (mine) env.m_activeEditorFrame = nullptr;
    // The frame may go after the next editor started: only the active editor's session ends.
    if (mine) env.EndEditorSession(AppProfileFile());
}

wxWindow* CEditorFrame::CreateClient(CFormsView* view, const CWebTreeSetup& treeSetup)
{
    g_activeEditor = this;
    GetAppEnvironment().m_activeEditorFrame = this;
    m_pFormsView = view;
    SetMenuBar(CreateEditorMenuBar());
    RestorePlacement();

    m_aui.SetManagedWindow(this);
    m_pOuter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3DSASH);
    m_pOuter->SetMinimumPaneSize(80);
    m_pTree = new CWebTreeView(m_pOuter, treeSetup, this);
    auto* right = new wxPanel(m_pOuter);
    m_pTabs = new wxNotebook(right, IDC_EDITOR_TABS);
    for (const auto& [text, value] : {std::pair{"Preview", kPanePreview}, std::pair{"Layout", kPaneLayout}})
        m_pTabs->AddPage(new wxPanel(m_pTabs), text);
    m_pTabs->ChangeSelection(1);
    m_pContent = new wxPanel(right, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    m_pContent->SetSizer(new wxBoxSizer(wxVERTICAL));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Only the tabs of the notebook show: the pages themselves are the content pane below.
    const int tabHeight = m_pTabs->GetBestSize().y - m_pTabs->GetPage(0)->GetBestSize().y;
    m_pTabs->SetMinSize(wxSize(-1, std::max(tabHeight, 28)));
    sizer->Add(m_pTabs, 0, wxEXPAND);
    sizer->Add(m_pContent, 1, wxEXPAND);
    right->SetSizer(sizer);
    m_pOuter->SplitVertically(m_pTree, right, 200);
    m_pOuter->SetSashGravity(0.0);
    m_pTabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CEditorFrame::OnTabChanged, this);

    CreateBars();
    // The combos show the format the first typed characters take ("Normal", the default face).
    m_pFormatBar->RefreshControls();
    m_aui.AddPane(m_pOuter, wxAuiPaneInfo().Name("client").CenterPane().PaneBorder(false));
    LoadBars();
    m_aui.Update();

    m_session = std::make_unique<CPageFileSession>(view->GetPageView(), MessageBoxPrompt());
    // Links and pictures chosen in the dialogs resolve against the active editor's page file.
    SetActivePageSource([] {
        CEditorFrame* editor = CEditorFrame::GetActive();
        if (!editor || !editor->m_session || editor->m_session->GetPageKind() != CPageFileSession::LocalFile)
            return CString();
        return editor->m_session->GetPathName();
    });
    // A frameset page is shown and edited in the frames designer over the page window.
    m_pDesigner = std::make_unique<CFramesDesigner>();
    m_pDesigner->SetWindowMade([this](CPageWindow& window) {
        CPageContextHandler* context = AttachEditorCommands(window);
        if (!context) return;
        // The frame's own menu is reached where the user presses in the frame's page.
        CPageWindow* page = &window;
        context->m_holder.title = "Frame";
        context->m_holder.build = [this, page]() -> std::unique_ptr<wxMenu> {
            CFramePane* pane = m_pDesigner ? m_pDesigner->PaneOfWindow(page) : nullptr;
            return pane ? m_pDesigner->BuildContextMenu(pane) : nullptr;
        };
        context->m_holder.run = [this, page](int id) {
            CFramePane* pane = m_pDesigner ? m_pDesigner->PaneOfWindow(page) : nullptr;
            if (!pane) return;
            m_pDesigner->SetCurrentPane(pane);
            // The command may delete the frame and its page window, whose press is still being
            // handled: it runs once that is over, on the frame that shows the same page then.
            const CFrameNode* node = pane->GetContent();
            CallAfter([this, node, id] {
                if (!m_pDesigner) return;
                if (CFramePane* now = m_pDesigner->PaneOf(node)) m_pDesigner->RunCommand(now, id);
            });
        };
    });
    if (IAppShell* shell = GetAppShell()) m_session->SetWebFolder(shell->GetOpenWeb().webFolder);
    m_session->Frames().m_pHost = m_pDesigner.get();
    GetAppEnvironment().InitEditorSession(AppProfileFile());
    m_session->SetRecentList(GetAppEnvironment().GetLocalRecentList());
    CPageFileHooks& hooks = m_session->Hooks();
    hooks.status = [this](const CString& text) { SetStatus(text); };
    hooks.titleChanged = [this](const CString& title, const CString& path) {
        // The editor's tab in the main window names the page ("home.html", "Untitled"); the
        // document keeps the program's own title for it.
        SetTitle(ToWx(FileNameOf(path)));
        if (wxDocument* doc = GetDocument()) {
            doc->SetFilename(ToWx(path), false);
            doc->SetTitle(ToWx(title));
        }
    };
    hooks.recentChanged = [this] { UpdateRecentMenu(); };
    hooks.pageLoaded = [this] { SyncPage(); };
    hooks.rawLoad = [this](const CString& tempFile) {
        if (m_pRaw) m_pRaw->LoadText(tempFile);
    };
    hooks.rawSave = [this] {
        if (!m_pRaw) return false;
        m_pRaw->SaveText();
        return true;
    };
    hooks.pageClosed = [this] {
        if (m_pDesigner) m_pDesigner->Attach();
        if (m_pFormatBar) m_pFormatBar->Reset();
    };
    hooks.promptOpen = [this](bool code, CString& path) {
        wxFileDialog dialog(this, ToWx(LoadResString(IDS_EDITOR_OPEN)), wxString(), wxString(),
                            WildcardOf(LoadResString(code ? IDS_EDITOR_OPEN_FILTER_CODE : IDS_EDITOR_OPEN_FILTER_HTML)),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return false;
        path = FromWx(dialog.GetPath());
        return true;
    };
    hooks.promptSaveAs = [this](CString& path) {
        const CString current = m_session->GetPathName();
        // A page that has no folder yet is saved into the open web by default.
        CString folder = m_session->GetPageFolder();
        if (folder.IsEmpty())
            if (IAppShell* shell = GetAppShell()) folder = shell->GetOpenWeb().webFolder;
        wxFileDialog dialog(this, ToWx(LoadResString(IDS_EDITOR_SAVE_AS)), ToWx(folder), ToWx(FileNameOf(current)),
                            WildcardOf(LoadResString(IDS_EDITOR_SAVE_FILTER)), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK) return false;
        path = FromWx(dialog.GetPath());
        if (FileNameOf(path).Find('.') < 0) path += ".htm";
        return true;
    };
    hooks.browseWebPage = [this](CString& path) {
        CString picked;
        if (!RunWebPagePicker(picked)) return false;
        path = picked;
        return true;
    };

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
    for (int id : {ID_EDITOR_VIEW_STANDARD, ID_EDITOR_VIEW_FORMAT, ID_EDITOR_VIEW_FORMS, ID_EDITOR_VIEW_INSERT}) {
        Bind(wxEVT_MENU, &CEditorFrame::OnToggleBar, this, id);
        Bind(wxEVT_UPDATE_UI, &CEditorFrame::OnUpdateToggleBar, this, id);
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
    // The Go steps' keys of the main window's menu, which the editor's menu replaces.
    wxAcceleratorEntry goKeys[5];
    const int goSteps[5] = {ID_EDITOR_GO_SELECT_STYLE, ID_EDITOR_GO_BUILD_WEB, ID_EDITOR_GO_DEFINE_DATA,
                            ID_EDITOR_GO_PREVIEW_WEB, ID_EDITOR_GO_PUBLISH_WEB};
    for (int i = 0; i < 5; ++i)
        goKeys[i].Set(wxACCEL_CTRL, '1' + i, goSteps[i]);
    SetAcceleratorTable(wxAcceleratorTable(5, goKeys));
    SetBackgroundImageShown(GetAppEnvironment().m_bShowBackgroundImage);

    m_pTree->OnInitialUpdate();
    m_session->NewPage();
    UpdateRecentMenu();
    ShowModeInStatusBar();
    return m_pContent;
}

wxAuiToolBar* CEditorFrame::MakeToolBar(int id, const char* title, const std::vector<CToolSpec>& tools)
{
    auto* bar = new wxAuiToolBar(this, id, wxDefaultPosition, wxDefaultSize, wxAUI_TB_DEFAULT_STYLE);
    bar->SetName(title);
    for (const CToolSpec& tool : tools) {
        if (!tool.id)
            bar->AddSeparator();
        else
            bar->AddTool(tool.id, tool.label, EditorToolBitmap(tool.bitmap), tool.tip);
    }
    bar->Realize();
    return bar;
}

void CEditorFrame::CreateBars()
{
    m_pStandardBar = MakeToolBar(ID_EDITOR_STANDARD_BAR, "Standard", {});
    FillStandardBar(false);
    m_pInsertBar = MakeToolBar(ID_EDITOR_INSERT_BAR, "Insert", InsertBarButtons());
    m_pFormatBar = new CFormatBar(this);
    m_pFormsBar = MakeToolBar(ID_EDITOR_FORMS_BAR, "Forms", FormsBarButtons());
    auto bar = [](const char* name, const char* caption) {
        return wxAuiPaneInfo().Name(name).Caption(caption).ToolbarPane().Gripper(true).Floatable(false);
    };
    m_aui.AddPane(m_pStandardBar, bar("Standard", "Standard").Top().Row(0).Position(0));
    m_aui.AddPane(m_pFormatBar, bar("Format", "Format").Top().Row(0).Position(1));
    m_aui.AddPane(m_pInsertBar, bar("Insert", "Insert").Top().Row(1).Position(0));
    m_aui.AddPane(m_pFormsBar, bar("Forms", "Forms").Top().Row(1).Position(1));
}

void CEditorFrame::FillStandardBar(bool rawMode)
{
    m_pStandardBar->Clear();
    for (const CToolSpec& tool : StandardBarButtons(rawMode)) {
        if (!tool.id)
            m_pStandardBar->AddSeparator();
        else
            m_pStandardBar->AddTool(tool.id, tool.label, EditorToolBitmap(tool.bitmap), tool.tip);
    }
    m_pStandardBar->Realize();
}

void CEditorFrame::SetToolbarMode(int mode)
{
    FillStandardBar(mode == kRawMode);
    m_aui.GetPane(m_pStandardBar).BestSize(m_pStandardBar->GetBestSize());
    for (int id : {ID_EDITOR_INSERT_BAR, ID_EDITOR_FORMAT_BAR, ID_EDITOR_FORMS_BAR})
        ShowBar(id, mode == kWysiwygMode && IsBarWanted(id));
    RecalcLayout();
}

wxAuiToolBar* CEditorFrame::GetBar(int id) const
{
    switch (id) {
    case ID_EDITOR_STANDARD_BAR: return m_pStandardBar;
    case ID_EDITOR_INSERT_BAR: return m_pInsertBar;
    case ID_EDITOR_FORMAT_BAR: return m_pFormatBar;
    case ID_EDITOR_FORMS_BAR: return m_pFormsBar;
    default: return nullptr;
    }
}

bool CEditorFrame::IsBarWanted(int id) const
{
    const int index = BarIndex(id);
    return index >= 0 && m_bWanted[index];
}

void CEditorFrame::ShowBar(int id, bool show)
{
    if (wxAuiToolBar* bar = GetBar(id)) m_aui.GetPane(bar).Show(show);
}

void CEditorFrame::ShowAllBars()
{
    for (int i = 0; i < 4; ++i)
        m_bWanted[i] = true;
    m_aui.GetPane(m_pStandardBar).Show().Top().Row(0).Position(0);
    m_aui.GetPane(m_pFormatBar).Show().Top().Row(0).Position(1);
    m_aui.GetPane(m_pInsertBar).Show().Top().Row(1).Position(0);
    m_aui.GetPane(m_pFormsBar).Show().Right().Row(0).Position(0);
}

int CEditorFrame::ClearDesktop(long param)
{
    wxBusyCursor busy;
    if (param == 0) {
        if (!m_session || !m_session->IsLoaded()) return 0;
        // The changes go without a question: the tutorial starts from an empty page.
        m_session->ClosePage();
        EnterRecordingFolder();
        m_session->NewPage();
    }
    ShowAllBars();
    RecalcLayout();
    return 1;
}

void CEditorFrame::PostMessageBox(UINT stringId)
{
    CallAfter([stringId] { ShowMessageBox(LoadResString(stringId), LoadResString(IDS_EDITOR_CAPTION), MB_OK); });
}

void CEditorFrame::RecalcLayout()
{
    m_aui.Update();
    Refresh();
}

void CEditorFrame::RestorePlacement()
{
    const CFramePlacement placement = ReadFramePlacement(AppProfileFile());
    const CFrameRect& r = placement.normal;
    SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (placement.minimized)
        Iconize(true);
    else if (placement.maximized)
        Maximize(true);
}

void CEditorFrame::SavePlacement()
{
    CFramePlacement placement;
    const wxRect rect = GetRect();
    placement.normal = {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    // A window shown normally is neither minimised nor maximised.
    placement.minimized = IsIconized();
    placement.maximized = IsMaximized();
    WriteFramePlacement(AppProfileFile(), placement);
}

void CEditorFrame::LoadBars()
{
    for (const CBarState& state : LoadBarState(AppProfileFile(), kEditorProfileName)) {
        wxAuiToolBar* bar = GetBar(state.barId);
        if (!bar) continue;
        wxAuiPaneInfo& pane = m_aui.GetPane(bar);
        pane.Direction(DirectionOf(state.dock)).Row(state.row).Position(state.position).Show(state.visible);
        m_bWanted[BarIndex(state.barId)] = state.visible;
    }
}

void CEditorFrame::SaveBars()
{
    std::vector<CBarState> bars;
    for (int id : kBarIds) {
        wxAuiToolBar* bar = GetBar(id);
        if (!bar) continue;
        const wxAuiPaneInfo& pane = m_aui.GetPane(bar);
        CBarState state;
        state.barId = id;
        state.visible = IsBarWanted(id);
        state.dock = SideOf(pane.dock_direction);
        state.row = pane.dock_row;
        state.position = pane.dock_pos;
        bars.push_back(state);
    }
    SaveBarState(AppProfileFile(), kEditorProfileName, bars);
}

bool CEditorFrame::Destroy()
{
    if (!m_bSaved && m_pOuter) {
        m_bSaved = true;
        SavePlacement();
        // The Preview tab hides the bars for a while only: what the user wants is saved.
        if (m_nViewMode != kRawMode) SaveBars();
        m_aui.UnInit();
    }
    if (g_activeEditor == this) g_activeEditor = nullptr;
    CAppEnvironment& env = GetAppEnvironment();
    if (env.m_activeEditorFrame == this) {
        env.m_activeEditorFrame = nullptr;
        env.EndEditorSession(AppProfileFile());
        // No page is edited any more: the main window's title and mode panes stop naming one,
        // and pages painted elsewhere show their background pictures.
        if (IAppShell* shell = GetAppShell()) {
            shell->UpdateMainTitle(CString());
            shell->SetStatusPane(1, CString());
            shell->SetStatusPane(2, CString());
        }
        SetBackgroundImageShown(true);
    }
    return wxDocMDIChildFrame::Destroy();
}

CPageWindow* CEditorFrame::GetTopPageWindow() const
{
    return m_pFormsView ? m_pFormsView->GetWindow() : nullptr;
}

CPageWindow* CEditorFrame::GetPageWindow() const
{
    if (m_pDesigner && m_pDesigner->IsShown())
        if (CPageWindow* frame = m_pDesigner->GetCurrentFrameWindow()) return frame;
    return GetTopPageWindow();
}

void CEditorFrame::SyncPage()
{
    if (CPageWindow* window = GetTopPageWindow()) {
        window->GetView().InvalidateAll();
        window->Sync();
        window->Refresh(false);
        if (m_pDesigner) {
            m_pDesigner->SetPageWindow(window);
            m_pDesigner->Attach();
        }
    }
}

bool CEditorFrame::NewFrameset()
{
    if (!m_session) return false;
    CInsertFramesetDialog dialog(this);
    if (dialog.DoModal() != IDOK) return false;
    if (!m_session->NewPage()) return false;
    CPageWindow* window = GetTopPageWindow();
    if (!window) return false;
    // The frameset takes the place of the new page's body and of its end marker. The page is
    // built aside and then shown whole: the view's caret stands on the end marker of the page it
    // shows.
    auto page = std::make_unique<CHTMLDoc>();
    page->m_pFactory = &m_session->Frames();
    page->InitEmpty();
    if (CHtmlNode* last = page->RemoveLastChild(nullptr)) last->FreeIfUnreferenced();
    page->AppendChild(new CFramesetElement(dialog.m_nOrientation, NewFramesetEntries(dialog.m_nCount),
                                           m_session->Frames(), CString()),
                      nullptr);
    page->m_bFramesPage = true;
    window->GetView().SetPage(std::move(page));
    SyncPage();
    return true;
}

void CEditorFrame::SetStatus(const CString& text)
{
    if (IAppShell* shell = GetAppShell()) shell->SetStatusMessage(text);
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

void CEditorFrame::OnViewHtml(wxCommandEvent&)
{
    if (m_panes.GetCurrentPane() == kPanePreview) return;
    SwitchViewMode(m_nViewMode == kRawMode ? kWysiwygMode : kRawMode);
}

void CEditorFrame::OnUpdateViewHtml(wxUpdateUIEvent& event)
{
    event.Enable(!m_bCodeFileMode && m_panes.GetCurrentPane() != kPanePreview);
}

void CEditorFrame::MakeRawView()
{
    if (m_pRaw) return;
    m_pRaw = new CRawEditView1(m_pContent);
    CRawEditView1::Host host;
    host.page = [this]() -> CHTMLDoc* {
        CPageWindow* window = GetTopPageWindow();
        return window ? &window->GetView().GetPage() : nullptr;
    };
    host.tempPageFile = [] { return GetAppEnvironment().GetTempFileName(); };
    host.setStatusMessage = [this](const CString& text) { SetStatus(text); };
    host.setStatusPane = [](int pane, const CString& text) {
        if (IAppShell* shell = GetAppShell()) shell->SetStatusPane(pane, text);
    };
    host.setToolbarMode = [this](int toolbarMode) { SetToolbarMode(toolbarMode); };
    m_pRaw->SetHost(std::move(host));
    m_pContent->GetSizer()->Add(m_pRaw, 1, wxEXPAND);
}

bool CEditorFrame::SwitchViewMode(int mode, bool codeFile)
{
    if (!m_session) return false;
    if (mode == m_nViewMode) {
        if (codeFile) m_bCodeFileMode = true;
        m_session->SetCodeFileMode(m_bCodeFileMode);
        return true;
    }
    wxBusyCursor busy;
    CUndoHistory& history = CUndoHistory::Get();
    if (mode == kRawMode) {
        const bool changed = history.GetChangeCount() != 0;
        // The way back builds the frameset page again from its text, and its frames load their
        // pages from their files: a frame's unsaved edits are saved first (or given up when the
        // user says No), and Cancel keeps the designer.
        if (CPageWindow* top = GetTopPageWindow())
            if (auto* frameset = dynamic_cast<CFramesetElement*>(top->GetView().GetPage().GetFrameset())) {
                bool yesToAll = false;
                if (!frameset->SaveFramePages(yesToAll)) return false;
            }
        // A page that cannot be written stays in the page view.
        if (!m_session->WriteTempPageFile()) return false;
        history.SetChangeCount(changed);
        if (CPageWindow* window = GetTopPageWindow()) window->GetView().ClearSelection();
        SaveBars();
        MakeRawView();
        m_bCodeFileMode = codeFile;
        m_nViewMode = kRawMode;
        m_session->SetViewMode(CPageFileSession::RawMode);
        m_session->SetCodeFileMode(codeFile);
        if (CPageWindow* window = GetTopPageWindow()) window->Hide();
        m_pRaw->Show();
        m_pContent->Layout();
        m_pRaw->OnActivateView(true);
        SetToolbarMode(kRawMode);
    } else {
        // The raw text goes back through the temporary page file and the page is built again
        // from it, keeping its name, kind and changed state.
        const bool changed = history.GetChangeCount() != 0;
        if (m_pRaw) m_pRaw->OnActivateView(false);
        m_nViewMode = kWysiwygMode;
        m_bCodeFileMode = false;
        m_session->SetViewMode(CPageFileSession::WysiwygMode);
        m_session->SetCodeFileMode(false);
        if (m_pRaw) m_pRaw->Hide();
        if (CPageWindow* window = GetTopPageWindow()) window->Show();
        m_pContent->Layout();
        if (m_session->IsLoaded()) m_session->RebuildFromTempPageFile();
        history.SetChangeCount(changed || history.GetChangeCount() != 0);
        SetToolbarMode(kWysiwygMode);
        ShowModeInStatusBar();
        if (CPageWindow* window = GetPageWindow()) window->SetFocus();
    }
    return true;
}

void CEditorFrame::OnFileCommand(wxCommandEvent& event)
{
    if (!m_session) return;
    wxBusyCursor busy;
    switch (event.GetId()) {
    case ID_EDITOR_NEW_PAGE: m_session->NewPage(); break;
    case ID_EDITOR_OPEN_FROM_FILE: m_session->OpenFromFile(); break;
    case ID_EDITOR_OPEN_IN_WEB: m_session->OpenInWeb(); break;
    case ID_EDITOR_SAVE_PAGE: m_session->Save(); break;
    case ID_EDITOR_SAVE_PAGE_AS: m_session->SaveAs(); break;
    default: break;
    }
    if (CPageWindow* window = GetPageWindow()) window->SetFocus();
}

void CEditorFrame::OnUpdateFileCommand(wxUpdateUIEvent& event)
{
    event.Enable(m_session && m_session->CanSave());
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

void CEditorFrame::OnToggleBar(wxCommandEvent& event)
{
    const int id = BarOfToggle(event.GetId());
    if (id != ID_EDITOR_STANDARD_BAR && m_nViewMode != kWysiwygMode) return;
    const int index = BarIndex(id);
    m_bWanted[index] = !m_aui.GetPane(GetBar(id)).IsShown();
    ShowBar(id, m_bWanted[index]);
    RecalcLayout();
}

void CEditorFrame::OnUpdateToggleBar(wxUpdateUIEvent& event)
{
    const int id = BarOfToggle(event.GetId());
    if (id != ID_EDITOR_STANDARD_BAR && m_nViewMode != kWysiwygMode) {
        event.Enable(false);
        return;
    }
    event.Enable(m_panes.GetCurrentPane() != kPanePreview);
    event.Check(m_aui.GetPane(GetBar(id)).IsShown());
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

void CEditorFrame::OnFormatCommand(wxCommandEvent& event)
{
    // The page view's command handler, when it is installed, formats the selection and the bar's
    // format itself. Without one the frame changes the bar's format, which the next typed
    // character takes.
    if (ForwardToPage(event)) return;
    CFormatState& state = m_pFormatBar->State();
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
    const CCharFormat& format = m_pFormatBar->State().Format();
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
        m_pFormatBar->OnStyleSelected();
    else
        m_pFormatBar->OnFontSelected();
    SetStatus(m_pFormatBar->State().SizeText());
    // The bar holds the choice; the page view's handler, when installed, applies it to the page.
    if (CPageWindow* window = GetPageWindow()) {
        window->GetView().SetTypingFormat(m_pFormatBar->State().Format());
        ForwardToPage(event);
        window->SetFocus();
    }
}

void CEditorFrame::OnCloseEditor(wxCommandEvent&)
{
    // The page closes with the editor (after the save question); the web stays open.
    Close();
}

void CEditorFrame::OnMainWindowCommand(wxCommandEvent& event)
{
    wxFrame* main = GetMDIParent();
    if (g_handingOn || !main) {
        event.Skip();
        return;
    }
    // A Go step closes every document, this editor too: the main window runs the command once
    // this handler has returned.
    const int id = event.GetId();
    main->CallAfter([main, id] {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(main);
        g_handingOn = true;
        main->ProcessWindowEvent(command);
        g_handingOn = false;
    });
}

void CEditorFrame::OnUpdateMainWindowCommand(wxUpdateUIEvent& event)
{
    wxFrame* main = GetMDIParent();
    if (g_handingOn || !main) {
        event.Skip();
        return;
    }
    wxUpdateUIEvent update(event.GetId());
    update.SetEventObject(main);
    g_handingOn = true;
    main->ProcessWindowEvent(update);
    g_handingOn = false;
    if (update.GetSetEnabled()) event.Enable(update.GetEnabled());
}

void CEditorFrame::OnBackgroundImage(wxCommandEvent&)
{
    if (m_nViewMode == kWysiwygMode) {
        bool& shown = GetAppEnvironment().m_bShowBackgroundImage;
        shown = !shown;
        SetBackgroundImageShown(shown);
        // Every page window paints again: the page's, and in a frame set each frame's.
        SyncPage();
        if (m_pDesigner && m_pDesigner->IsShown())
            if (CPageWindow* frame = m_pDesigner->GetCurrentFrameWindow()) {
                frame->GetView().InvalidateAll();
                frame->Sync();
            }
        Refresh();
        Update();
    }
    if (CPageWindow* window = GetPageWindow()) window->SetFocus();
}

void CEditorFrame::OnUpdateBackgroundImage(wxUpdateUIEvent& event)
{
    event.Enable(m_nViewMode == kWysiwygMode);
    event.Check(m_nViewMode == kWysiwygMode && GetAppEnvironment().m_bShowBackgroundImage);
}

void CEditorFrame::OnUpdatePrint(wxUpdateUIEvent& event)
{
    event.Enable(m_nViewMode == kWysiwygMode && m_panes.GetCurrentPane() != kPanePreview && GetPageWindow());
}

void CEditorFrame::UpdateRecentMenu()
{
    wxMenuBar* bar = GetMenuBar();
    wxMenu* file = bar ? bar->GetMenu(0) : nullptr;
    if (!file) return;
    for (wxMenuItem* item : m_recentItems)
        file->Destroy(item);
    m_recentItems.clear();
    CLocalRecentFileList* list = GetAppEnvironment().GetLocalRecentList();
    if (!list || list->GetCount() == 0) return;
    // Between Close and Exit, with a separator of their own.
    size_t at = 0;
    if (!file->FindChildItem(ID_EDITOR_CLOSE, &at)) return;
    at += 2;
    const std::vector<CString> texts = list->UpdateMenu();
    const int count = std::min<int>(static_cast<int>(texts.size()), ID_EDITOR_RECENT_LAST - ID_EDITOR_RECENT_FIRST + 1);
    for (int i = 0; i < count; ++i)
        m_recentItems.push_back(
            file->Insert(at++, ID_EDITOR_RECENT_FIRST + i, ToWx(texts[static_cast<size_t>(i)]), ToWx((*list)[i])));
    m_recentItems.push_back(file->InsertSeparator(at));
}

void CEditorFrame::OnRecentPage(wxCommandEvent& event)
{
    CLocalRecentFileList* list = GetAppEnvironment().GetLocalRecentList();
    const int index = event.GetId() - ID_EDITOR_RECENT_FIRST;
    if (!m_session || !list || index < 0 || index >= list->GetCount()) return;
    // A copy: opening the page moves it to the top of the list.
    const CString path = (*list)[index];
    wxBusyCursor busy;
    m_session->OpenLocalFile(path, TRUE);
    if (CPageWindow* window = GetPageWindow()) window->SetFocus();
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

void CEditorFrame::ShowModeInStatusBar()
{
    IAppShell* shell = GetAppShell();
    if (!shell) return;
    if (m_nViewMode == kRawMode) {
        shell->SetStatusPane(1, LoadResString(IDS_EDITOR_MODE_RAW));
        return;
    }
    // The page view's panes: its mode, and the size the next typed characters take.
    shell->SetStatusPane(1, LoadResString(IDS_EDITOR_MODE_WYSIWYG));
    shell->SetStatusPane(2, m_pFormatBar ? m_pFormatBar->State().SizeText() : CString());
}

// --- Tab strip ----------------------------------------------------------------------------------

int CEditorFrame::GetTabCount() const
{
    return m_pTabs ? static_cast<int>(m_pTabs->GetPageCount()) : 0;
}

int CEditorFrame::GetCurrentTab() const
{
    return m_pTabs ? m_pTabs->GetSelection() : -1;
}

void CEditorFrame::SetCurrentTab(int tab)
{
    if (m_pTabs && tab >= 0 && tab < GetTabCount()) m_pTabs->ChangeSelection(static_cast<size_t>(tab));
}

void CEditorFrame::InsertTab(int position, const CString& text, int)
{
    if (!m_pTabs) return;
    m_bSettingTab = true;
    m_pTabs->InsertPage(static_cast<size_t>(std::min(position, GetTabCount())), new wxPanel(m_pTabs), ToWx(text),
                        false);
    m_bSettingTab = false;
}

void CEditorFrame::DeleteTab(int position)
{
    if (!m_pTabs || position < 0 || position >= GetTabCount()) return;
    m_bSettingTab = true;
    m_pTabs->DeletePage(static_cast<size_t>(position));
    m_bSettingTab = false;
}

bool CEditorFrame::RunSwitch(int pane)
{
    if (m_bSwitching) return false;
    m_bSwitching = true;
    m_nSwitchTarget = pane;
    const bool switched = m_panes.Select(pane);
    m_bSwitching = false;
    return switched;
}

void CEditorFrame::SelectTab(int pane)
{
    const int tab = pane == kPanePreview ? 0 : pane == kPaneLayout ? 1 : 2;
    if (tab >= GetTabCount()) return;
    if (m_pTabs->GetSelection() != tab) m_pTabs->ChangeSelection(static_cast<size_t>(tab));
    if (!RunSwitch(pane)) SetCurrentTab(m_panes.GetCurrentPane() == kPanePreview ? 0 : 1);
}

void CEditorFrame::OnTabChanged(wxNotebookEvent& event)
{
    if (m_bSettingTab) return;
    const int tab = event.GetSelection();
    const int pane = tab == 0 ? kPanePreview : tab == 1 ? kPaneLayout : kPaneCode;
    if (!RunSwitch(pane)) {
        const int current = m_panes.GetCurrentPane();
        SetCurrentTab(current == kPanePreview ? 0 : current == kPaneLayout ? 1 : 2);
    }
}

IPageTreeFrame::RightPane CEditorFrame::GetRightPane() const
{
    // While a switch runs, the page tree works for the pane being switched to.
    switch (m_bSwitching ? m_nSwitchTarget : m_panes.GetCurrentPane()) {
    case kPanePreview: return RightPane::Preview;
    case kPaneCode: return RightPane::RawHtml;
    default: return RightPane::Wysiwyg;
    }
}

BOOL CEditorFrame::OpenPage(BOOL openAsNew, const CString& path)
{
    if (!m_session) return FALSE;
    wxBusyCursor busy;
    return m_session->OpenPage(openAsNew, path);
}

void CEditorFrame::SetViewMode(int mode)
{
    // Only the page view is here so far; the raw HTML view comes with the Code pane.
    if (mode == kWysiwygMode) m_nViewMode = mode;
}

void CEditorFrame::Navigate(const CString& address)
{
    if (m_pBrowser) m_pBrowser->Navigate(address, TRUE);
}

void CEditorFrame::ActivatePreview()
{
    // The page tree asks for the Preview pane also while the switch to it is showing the page:
    // then only the tab is brought forward.
    if (m_bSwitching || m_panes.GetCurrentPane() == kPanePreview)
        SetCurrentTab(0);
    else
        SelectTab(kPanePreview);
}

void CEditorFrame::UpdateTitle(const CString& fileName)
{
    if (IAppShell* shell = GetAppShell()) shell->UpdateMainTitle(fileName);
}

void CEditorFrame::SelectTreeEntryFor(const CString& address)
{
    if (!m_pTree) return;
    HSITEITEM item = FindTreeItemForAddress(m_pTree->Model(), address);
    if (!item) return;
    // A selection the program makes: the tree does not start the preview again for it.
    m_pTree->Model().SelectItem(item);
    if (const CWebIndexPage* page = item->GetPage())
        m_pTree->FollowScriptFile(*page);
    else
        m_pTree->RemoveCodeTab();
}

void CEditorFrame::ShowSourceLine(int line, const CString&)
{
    // The Code pane shows the script of the page selected in the page tree, which the preview
    // keeps in step with the page shown; the debug address's file name is not needed.
    if (GetTabCount() <= IPageTreeFrame::kCodeTab) {
        // No Code tab: the switch runs for the current pane again.
        SelectTab(m_panes.GetCurrentPane());
        return;
    }
    SelectTab(kPaneCode);
    if (m_panes.GetCurrentPane() == kPaneCode && m_pRaw) m_pRaw->GoToLine(line);
}

// --- Panes --------------------------------------------------------------------------------------

void CEditorFrame::HideEditBars()
{
    for (int id : kBarIds)
        ShowBar(id, false);
    RecalcLayout();
}

void CEditorFrame::RestoreEditBars()
{
    for (int id : kBarIds)
        ShowBar(id, IsBarWanted(id));
    RecalcLayout();
}

void CEditorFrame::ShowPane(int pane)
{
    const bool preview = pane == kPanePreview;
    if (preview && !m_pBrowser) {
        m_pBrowser = new CBrowserFView(m_pContent);
        CBrowserFView::Host host;
        host.portSuffix = [] {
            IAppShell* shell = GetAppShell();
            return shell ? shell->GetOpenWeb().portSuffix : CString();
        };
        host.selectTreeEntry = [this](const CString& address) { SelectTreeEntryFor(address); };
        host.updateTitle = [this](const CString& name) { UpdateTitle(name); };
        host.showSourceLine = [this](int line, const CString& fileName) { ShowSourceLine(line, fileName); };
        m_pBrowser->SetHost(std::move(host));
        m_pContent->GetSizer()->Add(m_pBrowser, 1, wxEXPAND);
        m_pBrowser->OnInitialUpdate();
    }
    if (m_pBrowser) m_pBrowser->Show(preview);
    if (CPageWindow* page = GetTopPageWindow()) page->Show(!preview && m_nViewMode == kWysiwygMode);
    if (m_pRaw) m_pRaw->Show(!preview && m_nViewMode == kRawMode);
    m_pContent->Layout();
}

void CEditorFrame::ReopenSelectedPage(bool code)
{
    // The Code tab shows the page's script file as text; Layout shows the page.
    if (code) {
        m_nViewMode = kRawMode;
        m_bCodeFileMode = true;
        if (m_session) {
            m_session->SetViewMode(CPageFileSession::RawMode);
            m_session->SetCodeFileMode(true);
        }
        if (!m_pRaw && m_session && m_session->IsLoaded()) {
            // Made by the switch; the page written there first is replaced by the script file.
            m_nViewMode = kWysiwygMode;
            SwitchViewMode(kRawMode, true);
        } else if (!m_pRaw) {
            // Straight from the preview no page is open to write: the raw view comes empty and
            // the script opened below fills it.
            MakeRawView();
        }
        ShowPane(kPaneCode);
        SetToolbarMode(kRawMode);
        ShowModeInStatusBar();
    } else if (m_nViewMode == kRawMode) {
        m_nViewMode = kWysiwygMode;
        m_bCodeFileMode = false;
        if (m_session) {
            m_session->SetViewMode(CPageFileSession::WysiwygMode);
            m_session->SetCodeFileMode(false);
        }
        ShowPane(kPaneLayout);
        SetToolbarMode(kWysiwygMode);
        ShowModeInStatusBar();
    }
    if (m_pTree) m_pTree->OnSelChangedTree(false);
}

BOOL CEditorFrame::SaveModified()
{
    // The raw view's edits go back into the page before the question.
    if (m_nViewMode == kRawMode && !m_bCodeFileMode) SwitchViewMode(kWysiwygMode);
    return m_session ? m_session->SaveModified(FALSE) : TRUE;
}

void CEditorFrame::ClosePage()
{
    if (m_session) m_session->ClosePage();
}

bool CEditorFrame::StartLocalServer()
{
    // The program starts its local web server at start-up and keeps it; a preview only checks
    // that it answers (the pane says so when it does not).
    return true;
}

void CEditorFrame::PreviewSelectedPage()
{
    if (m_pTree) m_pTree->PreviewSelectedPage(TRUE);
}
