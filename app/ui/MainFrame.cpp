/*
 * Builds the main window and carries out the Go workflow commands. LoadFrame creates the window,
 * menu, tool bar and six-pane status bar in that order, and the other methods rely on those parts.
 * The Go handlers first close the open documents and stop if a close is refused, then either open
 * a document through a template of the application object or run a registered step. Status
 * messages, the progress gauge and the key indicators share the status bar, with idle and timer
 * events keeping it current. Menu and tool states are worked out from the application's web state
 * on update events.
 */
#include "app/ui/MainFrame.h"

#include <wx/accel.h>
#include <wx/dcclient.h>
#include <wx/gauge.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "app/AppEnvironment.h"
#include "app/CommandIds.h"
#include "app/ui/FontStart.h"
#include "app/GoSteps.h"
#include "app/GoWorkflow.h"
#include "app/ui/MosswickApp.h"
#include "app/ui/MultiDocTemplate.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"

namespace {

// Set by LoadFrame once the window exists and cleared by the destructor; it does not own the
// frame.
CMainFrame* g_mainFrame = nullptr;

const int kGoButtons[] = {ID_GO_SELECT_STYLE, ID_GO_BUILD_WEB, ID_GO_DEFINE_DATA, ID_GO_PREVIEW_WEB, ID_GO_PUBLISH_WEB};
// The order must match the key list in UpdateIndicators and status panes 3 to 5.
const char* const kIndicatorTexts[3] = {"CAP", "NUM", "SCRL"};

} // namespace

CMainFrame* GetMainFrame()
{
    return g_mainFrame;
}

// clang-format off
wxBEGIN_EVENT_TABLE(CMainFrame, wxDocMDIParentFrame)
    EVT_MENU(ID_GO_SELECT_STYLE, CMainFrame::OnGoSelectStyle)
    EVT_MENU(ID_GO_BUILD_WEB, CMainFrame::OnGoBuildWeb)
    EVT_MENU(ID_GO_DEFINE_DATA, CMainFrame::OnGoDefineData)
    EVT_MENU(ID_GO_PREVIEW_WEB, CMainFrame::OnGoPreviewWeb)
    EVT_MENU(ID_WYSIWYG_EDITOR, CMainFrame::OnWysiwygEditor)
    EVT_MENU(ID_GO_PUBLISH_WEB, CMainFrame::OnGoPublishWeb)
    EVT_MENU(ID_EDITOR_HELP, CMainFrame::OnEditorHelp)
    EVT_MENU(ID_POPUP_WIZARD, CMainFrame::OnNoEffect)
    EVT_MENU(ID_INSERT_HORIZONTAL_LINE, CMainFrame::OnNoEffect)
    EVT_MENU(ID_APP_EXIT, CMainFrame::OnFileExit)
    EVT_UPDATE_UI_RANGE(ID_GO_BUILD_WEB, ID_WYSIWYG_EDITOR, CMainFrame::OnUpdateFrameCommand)
    EVT_UPDATE_UI(ID_FILE_WEB_PROPERTIES, CMainFrame::OnUpdateFrameCommand)
    EVT_UPDATE_UI_RANGE(ID_FILE_NEW_WEB, ID_FILE_SAVE_AS, CMainFrame::OnUpdateFrameCommand)
    EVT_UPDATE_UI_RANGE(ID_HELP_FINDER, ID_DEFAULT_HELP, CMainFrame::OnUpdateFrameCommand)
    EVT_TIMER(CStatusMessages::kTimerId, CMainFrame::OnTimer)
    EVT_IDLE(CMainFrame::OnIdle)
wxEND_EVENT_TABLE()

CMainFrame::CMainFrame()
    : m_timer1(this, CStatusMessages::kTimerId), m_messages(*this)
{
}
// clang-format on

CMainFrame::~CMainFrame()
{
    // The program's leftover temporary files go with the frame; only the program's own private
    // folder is searched, never a temporary folder that other programs share.
    PurgeTempFiles(GetAppEnvironment().GetTempFolder());
    // The comparison keeps a frame that never became the main one from clearing another frame's
    // pointer.
    if (g_mainFrame == this) g_mainFrame = nullptr;
}

// After a false return the window may be half built; the caller must destroy it, as InitInstance
// does.
bool CMainFrame::LoadFrame(wxDocManager* manager, const wxString& title)
{
    if (!wxDocMDIParentFrame::Create(manager, nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(800, 600),
                                     wxDEFAULT_FRAME_STYLE))
        return false;
    // Set before the menus and bars are built, so GetMainFrame already works while the rest of the
    // window is made.
    g_mainFrame = this;
    // The text library reads the font configuration while the menus and bars are built.
    StartFontConfiguration();
    // The closing flag must be up before the document manager closes the documents, so this
    // handler is bound after (and therefore runs before) the base frame's own.
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);

    // The program's resources must be loaded before this point; InitInstance does so before it
    // makes the frame.
    wxXmlResource* xrc = wxXmlResource::Get();
    wxMenuBar* menu = xrc->LoadMenuBar("IDR_MAINFRAME");
    if (!menu) return false;
    SetMenuBar(menu);
    const wxIcon icon = xrc->LoadIcon("IDR_MAINFRAME_ICON");
    if (icon.IsOk()) SetIcon(icon);

    m_goToolBar = xrc->LoadToolBar(this, "IDR_GO_TOOLBAR");
    if (!m_goToolBar) return false;
    SetToolBar(m_goToolBar);

    // Pane 0 takes messages, panes 1 and 2 are sized for the mode and for font size or cursor
    // position, and panes 3 to 5 hold the key indicators.
    if (!CreateStatusBar(6, wxSTB_DEFAULT_STYLE, ID_VIEW_STATUS_BAR)) return false;
    MeasurePanes();

    // F1 is sent as the ID_HELP command, which the application object's event table handles.
    wxAcceleratorEntry f1(wxACCEL_NORMAL, WXK_F1, ID_HELP);
    SetAcceleratorTable(wxAcceleratorTable(1, &f1));

    SetStatusText(ToWx(LoadResString(AFX_IDS_IDLEMESSAGE)), 0);
    return true;
}

void CMainFrame::MeasurePanes()
{
    wxClientDC dc(this);
    // Text must be measured in the status bar's own font, or the fixed panes could cut it off.
    dc.SetFont(GetStatusBar()->GetFont());
    const auto width = [&dc](const wxString& text) { return dc.GetTextExtent(text).GetWidth() + 12; };
    wxString fontSize = ToWx(LoadResString(ID_INDICATOR_FONT_SIZE)) + ":3";
    // The width -1 gives the message pane whatever the five fixed panes leave. Pane 2 is as wide
    // as the longer of its two sample texts, since it has to fit either.
    int widths[6] = {-1,
                     width("Mode:WYSIWYG"),
                     std::max(width(fontSize), width("Ln 00000, Col 000")),
                     width(kIndicatorTexts[0]),
                     width(kIndicatorTexts[1]),
                     width(kIndicatorTexts[2])};
    GetStatusBar()->SetStatusWidths(6, widths);
}

void CMainFrame::UpdateIndicators()
{
    const wxKeyCode keys[3] = {WXK_CAPITAL, WXK_NUMLOCK, WXK_SCROLL};
    for (int i = 0; i < 3; ++i) {
        // For these three keys wxGetKeyState reports whether the lock is on, not whether the key
        // is held down.
        const wxString text = wxGetKeyState(keys[i]) ? wxString(kIndicatorTexts[i]) : wxString();
        // Idle events come often, so a pane is written only when its text changes; the stored
        // texts start empty, like the panes.
        if (text != m_indicators[i]) {
            m_indicators[i] = text;
            SetStatusText(text, 3 + i);
        }
    }
}

void CMainFrame::OnIdle(wxIdleEvent& event)
{
    UpdateIndicators();
    // Skipping lets the idle processing of wxWidgets go on after this handler.
    event.Skip();
}

wxGauge* CMainFrame::ProgressGauge()
{
    if (!m_progress) {
        wxStatusBar* status = GetStatusBar();
        if (!status) return nullptr;
        // Placed when it is shown.
        m_progress = new wxGauge(status, IDC_PROGRESS, 100);
        // The gauge stays hidden until ShowProgress shows it; StepProgress alone moves its value
        // without making it visible.
        m_progress->Hide();
    }
    return m_progress;
}

void CMainFrame::ShowProgress(BOOL show)
{
    // Hiding a gauge never made needs none.
    wxGauge* gauge = show ? ProgressGauge() : m_progress;
    if (!gauge) return;
    if (show) {
        // Keep the gauge where the frame's width puts it, even after a resize.
        const int clientWidth = GetClientSize().GetWidth();
        // In a client area 1000 pixels wide the gauge starts at 500 and is 200 wide.
        gauge->SetSize(clientWidth / 2, 0, clientWidth / 5, 20);
    }
    gauge->Show(show != FALSE);
}

void CMainFrame::StepProgress()
{
    wxGauge* gauge = ProgressGauge();
    if (!gauge) return;
    // With range 100 and step 10, a value of 90 goes to 100 and stays there for one step; the next
    // sum, 110, wraps to 10.
    int value = gauge->GetValue() + m_progressStep;
    // Past the end it starts over from the beginning.
    if (value > gauge->GetRange()) value -= gauge->GetRange();
    gauge->SetValue(value);
}

void CMainFrame::SetTitleText(const CString& text)
{
    SetTitle(ToWx(MakeTitleText(LoadResString(AFX_IDS_APP_TITLE), text)));
}

void CMainFrame::ShowWebInTitle(const CString& webFolder)
{
    SetTitle(ToWx(MakeWebTitle(LoadResString(AFX_IDS_APP_TITLE), webFolder)));
}

void CMainFrame::UpdateTitle(const CString& text)
{
    CMosswickApp* app = GetMosswickApp();
    // No page any more (the editor closed): the title names the web alone.
    if (text.IsEmpty()) {
        ShowWebInTitle(app ? app->m_webFolder : CString());
        return;
    }
    SetTitle(ToWx(MakeUpdatedTitle(LoadResString(AFX_IDS_APP_TITLE), app ? app->m_webFolder : CString(), text)));
}

void CMainFrame::DisableGoButtons()
{
    // The tool bar is null until LoadFrame has loaded it.
    if (!m_goToolBar) return;
    for (int id : kGoButtons)
        m_goToolBar->EnableTool(id, false);
}

bool CMainFrame::CloseAllDocuments()
{
    wxDocManager* manager = GetDocumentManager();
    // Passing false lets a document refuse to close, which makes the result false. Having no
    // manager counts as success, as there is nothing to close.
    return !manager || manager->CloseDocuments(false);
}

void CMainFrame::OnUpdateFrameCommand(wxUpdateUIEvent& event)
{
    CMosswickApp* app = GetMosswickApp();
    bool known = false;
    // Without an application object, default states are used. The call reports through `known`
    // whether it decides this command at all.
    const bool enabled = IsFrameCommandEnabled(event.GetId(), app ? app->GetWebState() : WebState(),
                                               app ? app->GetGoSteps() : GoStepAvailability(), &known);
    if (known) {
        event.Enable(enabled);
    } else {
        // A command not known here is passed on, so that another handler can set its state.
        event.Skip();
    }
}

void CMainFrame::OnGoSelectStyle(wxCommandEvent&)
{
    if (!CloseAllDocuments()) return;
    // When no style template was registered, the step ends with the documents closed and no new
    // one opened.
    if (CMosswickApp* app = GetMosswickApp(); app && app->GetStyleTemplate())
        app->GetStyleTemplate()->OpenNewDocument();
}

void CMainFrame::OnGoBuildWeb(wxCommandEvent&)
{
    if (!CloseAllDocuments()) return;
    if (CMosswickApp* app = GetMosswickApp(); app && app->GetDesignerTemplate())
        app->GetDesignerTemplate()->OpenNewDocument();
}

void CMainFrame::OnGoDefineData(wxCommandEvent&)
{
    if (!CloseAllDocuments()) return;
    // The step's own window carries out what the user picks; its result is not needed here.
    if (const GoStepFactory* step = FindGoStep(GoStep::DefineData); step && step->run) step->run();
}

void CMainFrame::OnGoPreviewWeb(wxCommandEvent& event)
{
    OnWysiwygEditor(event);
}

void CMainFrame::OnWysiwygEditor(wxCommandEvent&)
{
    if (!CloseAllDocuments()) return;
    CMosswickApp* app = GetMosswickApp();
    if (!app || !app->GetEditorTemplate()) return;
    app->GetEditorTemplate()->OpenNewDocument();
    // The current page view is null when no page is open, so it is checked again after the new
    // document is requested.
    if (app->m_currentPageView && app->m_currentPageView->GetFrame()) app->m_currentPageView->GetFrame()->Show();
}

void CMainFrame::OnGoPublishWeb(wxCommandEvent&)
{
    if (!CloseAllDocuments()) return;
    if (const GoStepFactory* step = FindGoStep(GoStep::PublishWeb); step && step->run) step->run();
}

void CMainFrame::OnEditorHelp(wxCommandEvent&)
{
    CloseAllDocuments();
}

void CMainFrame::OnTimer(wxTimerEvent& event)
{
    // A timer event that the status messages do not take as theirs is passed on to other handlers.
    if (!m_messages.OnTimer(event.GetId())) event.Skip();
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    m_closing = 1;
    // Pages added just before the program closes are built on the way out.
    if (CMosswickApp* app = GetMosswickApp(); app && !app->m_webFolder.IsEmpty()) {
        // The busy cursor lasts until the end of this block, so it covers the whole build.
        wxBusyCursor busy;
        BuildMarkedPagesOfWeb(app->m_webFolder, app->m_installFolder, app->m_styleName);
    }
    // Skipping hands the event to the base frame's handler, which closes the documents and the
    // window; without it the window would stay open.
    event.Skip();
}

void CMainFrame::SetTimer(int id, int ms)
{
    // SetTimer, KillTimer and SetMessageText are the services m_messages uses through
    // IStatusPaneHost. The timer fires once per call, and other ids are ignored.
    if (id == CStatusMessages::kTimerId) m_timer1.StartOnce(ms);
}

void CMainFrame::KillTimer(int id)
{
    if (id == CStatusMessages::kTimerId) m_timer1.Stop();
}

void CMainFrame::SetMessageText(const CString& text)
{
    SetStatusText(ToWx(text), 0);
}
