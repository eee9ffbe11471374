// The page editor's frame from its making to its closing: the client built in phases (the panes,
// the bars, the page file session and the frames designer) and the page windows its commands go
// to. What ties the frame to
// the application (the active editor, the editor session, the recent pages and the background
// picture switch, asked through the editor session host) stays in this file.

#include "editor/frame_ui/EditorFrame.h"

#include <wx/menu.h>
#include <wx/utils.h>

#include "editor/frame_ui/EditorCommands.h"
#include "editor/frame/EditorIds.h"
#include "editor/frame_ui/EditorMenus.h"
#include "editor/frame/EditorPlacement.h"
#include "editor/frame/EditorStrings.h"
#include "editor/frame_ui/EditorBoxes.h"
#include "editor/frame_ui/FormatBar.h"
#include "editor/imagelink/SiteLinks.h"
#include "editor/panes/LocalServerCalls.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/wx/WxText.h"
#include "platform/localserver/LocalRecentFileList.h"
#include "ui/base/AppHooks.h"
#include "ui/base/AppShell.h"
#include "view/ElementLayout.h"
#include "view/frames_ui/FramesDesigner.h"
#include "view/insert_ui/PageContextHandler.h"
#include "view/ui/FormsView.h"

wxIMPLEMENT_DYNAMIC_CLASS(CEditorFrame, wxDocMDIChildFrame);

CEditorFrame* CEditorFrame::GetActive()
{
    // The application owns the frames and knows which editor is the active one.
    IEditorSessionHost* host = GetEditorSessionHost();
    return host ? wxDynamicCast(host->GetActiveEditor(), CEditorFrame) : nullptr;
}

int CEditorViewAnswers::GetViewMode() const
{
    return m_frame.GetViewMode();
}

bool CEditorViewAnswers::IsServerCallBlocking() const
{
    return RAZI_IsRemoteCallBlocking() != FALSE;
}

CString CEditorViewAnswers::GetServerFolder() const
{
    IAppShell* shell = GetAppShell();
    return shell ? shell->GetOpenWeb().installFolder : CString();
}

CEditorFrame::CEditorFrame() = default;

CEditorFrame::~CEditorFrame()
{
    // The frame may go after the next editor started: only the active editor's session ends.
    if (IEditorSessionHost* host = GetEditorSessionHost()) host->EndEditorSession(this, AppProfileFile());
}

wxWindow* CEditorFrame::CreateClient(CFormsView* view, const CWebTreeSetup& treeSetup)
{
    IEditorSessionHost* host = GetEditorSessionHost();
    if (host) host->BeginEditorSession(this, AppProfileFile());
    m_pFormsView = view;
    SetMenuBar(CreateEditorMenuBar());
    RestorePlacement();
    m_panes.Create(treeSetup);
    m_bars.Create(m_panes.GetClient());
    StartSession(view);
    m_commands.Bind();
    m_commands.SetGoKeys();
    m_viewAnswers->SetBackgroundImageShown(host && host->IsBackgroundImageShown());

    m_panes.GetTree()->OnInitialUpdate();
    ShowUserResult(m_session->NewPage());
    UpdateRecentMenu();
    ShowModeInStatusBar();
    return m_panes.GetContent();
}

void CEditorFrame::StartSession(CFormsView* view)
{
    CPageTempFiles temp;
    IEditorSessionHost* host = GetEditorSessionHost();
    if (host) {
        temp.pageFile = host->GetTempPageFile();
        temp.folder = host->GetTempFolder();
        temp.copyIn = [host](const CString& source) { return host->CopyToTempPageFile(source); };
    }
    AdoptPageView(view->GetPageView());
    m_session = std::make_unique<CPageFileSession>(view->GetPageView(), EditorBoxes(), std::move(temp));
    // Links and pictures chosen in the dialogs resolve against the active editor's page file.
    SetActivePageSource([] {
        CEditorFrame* editor = CEditorFrame::GetActive();
        if (!editor || !editor->m_session || editor->m_session->GetPageKind() != CPageFileSession::LocalFile)
            return CString();
        return editor->m_session->GetPathName();
    });
    CreateDesigner();
    if (IAppShell* shell = GetAppShell()) m_session->SetWebFolder(shell->GetOpenWeb().webFolder);
    m_session->Frames().m_pHost = m_pDesigner.get();
    m_session->SetRecentList(host ? host->GetRecentPages() : nullptr);
    ConnectSessionHooks();
}

void CEditorFrame::CreateDesigner()
{
    // A frameset page is shown and edited in the frames designer over the page window.
    m_pDesigner = std::make_unique<CFramesDesigner>();
    m_pDesigner->SetWindowMade([this](CPageWindow& window) {
        AdoptPageView(window.GetView());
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
}

void CEditorFrame::AdoptPageView(CPageView& view)
{
    view.SetEditor(m_viewAnswers);
    view.SetFormatListener([this](const CCharFormat& format) {
        if (CFormatBar* bar = m_bars.GetFormatBar()) bar->SetFormat(format);
    });
}

bool CEditorFrame::Destroy()
{
    if (!m_bSaved && m_panes.GetClient()) {
        m_bSaved = true;
        SavePlacement();
        // The Preview tab hides the bars for a while only: what the user wants is saved.
        m_bars.Close(m_nViewMode != kRawMode);
    }
    IEditorSessionHost* host = GetEditorSessionHost();
    if (host && host->EndEditorSession(this, AppProfileFile())) {
        // No page is edited any more: the main window's title and mode panes stop naming one.
        if (IAppShell* shell = GetAppShell()) {
            shell->UpdateMainTitle(CString());
            shell->SetStatusPane(1, CString());
            shell->SetStatusPane(2, CString());
        }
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

void CEditorFrame::SetStatus(const CString& text)
{
    if (IAppShell* shell = GetAppShell()) shell->SetStatusMessage(text);
}

void CEditorFrame::PostMessageBox(UINT stringId)
{
    CallAfter([stringId] { ShowMessageBox(LoadResString(stringId), LoadResString(IDS_EDITOR_CAPTION), MB_OK); });
}

void CEditorFrame::UpdateRecentMenu()
{
    wxMenuBar* bar = GetMenuBar();
    wxMenu* file = bar ? bar->GetMenu(0) : nullptr;
    if (!file) return;
    for (wxMenuItem* item : m_recentItems)
        file->Destroy(item);
    m_recentItems.clear();
    IEditorSessionHost* host = GetEditorSessionHost();
    CLocalRecentFileList* list = host ? host->GetRecentPages() : nullptr;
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

int CEditorFrame::ClearDesktop(long param)
{
    wxBusyCursor busy;
    if (param == 0) {
        if (!m_session || !m_session->IsLoaded()) return 0;
        // The changes go without a question: the tutorial starts from an empty page.
        m_session->ClosePage();
        EnterRecordingFolder();
        ShowUserResult(m_session->NewPage());
    }
    m_bars.ShowAll();
    m_bars.RecalcLayout();
    return 1;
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

bool CEditorFrame::TryAfter(wxEvent& event)
{
    return m_commands.RouteToPane(event) || wxDocMDIChildFrame::TryAfter(event);
}
