#include "app/ui/MosswickApp.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <unistd.h>

#include <wx/cmdline.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/printdlg.h>
#include <wx/settings.h>
#include <wx/snglinst.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "app/ui/AboutDlg.h"
#include "app/ui/AfterFirstPaint.h"
#include "app/ui/AppBoxes.h"
#include "app/AppEnvironment.h"
#include "app/CommandIds.h"
#include "app/ui/EditorSessionHost.h"
#include "app/FirstRunHelp.h"
#include "app/GoSteps.h"
#include "app/ui/HelpWindow.h"
#include "app/InstallFolder.h"
#include "app/LocalServerProcess.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MosswickDoc.h"
#include "app/ui/MosswickView.h"
#include "app/ui/MaxMDIChild.h"
#include "app/ui/MultiDocTemplate.h"
#include "app/RaiseRequest.h"
#include "app/ui/Resources.h"
#include "app/ui/StartupSplashWnd.h"
#include "app/VersionText.h"
#include "platform/core/ActiveCodePage.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/Registry.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/wx/WxText.h"
#include "app/ui/WebCommands.h"
#include "platform/publish/PublishDll.h"
#include "ui/base/AppHooks.h"
#include "ui/base/AppShell.h"
#include "ui/base/BitmapResources.h"
#include "ui/base/XrcResources.h"

const char* const kTestExitAfterVariable = "TRADEWYN_TEST_EXIT_AFTER_MS";
const char* const kTestExitWhenVariable = "TRADEWYN_TEST_EXIT_WHEN";

namespace {

// Help requests of a window without a topic of its own use its resource id with this base.
constexpr DWORD kHelpBaseResource = 0x20000;
constexpr UINT kHelpContext = 0x0001;
constexpr UINT kHelpFinder = 0x000B;

// The standard profile settings kept four recent files.
class CDocManager : public wxDocManager
{
public:
    wxFileHistory* OnCreateFileHistory() override { return new wxFileHistory(4); }
};

// What the subsystems' windows get of the application and its main frame.
class CApplicationShell : public IAppShell
{
public:
    explicit CApplicationShell(CMosswickApp& app) : m_app(app) {}

    OpenWebInfo GetOpenWeb() const override
    {
        OpenWebInfo web;
        web.installFolder = m_app.m_installFolder;
        web.webFolder = m_app.m_webFolder;
        web.dataFolder = m_app.m_dataFolder;
        web.webName = m_app.m_webSiteName;
        web.styleName = m_app.m_styleName;
        web.portSuffix = m_app.m_portSuffix.IsEmpty() ? CString(LocalServerPortSuffix()) : m_app.m_portSuffix;
        web.isOpen = IsWebOpen(m_app.m_webFolder, m_app.m_styleName) != FALSE;
        return web;
    }
    void SetWebStyle(const CString& name) override { m_app.m_styleName = name; }
    bool ConfirmLocalServer(CString& problem) override { return m_app.ConfirmLocalServer(problem) != FALSE; }
    void ShowProgress(bool show) override
    {
        if (CMainFrame* frame = GetMainFrame()) frame->ShowProgress(show ? TRUE : FALSE);
    }
    void StepProgress() override
    {
        if (CMainFrame* frame = GetMainFrame()) frame->StepProgress();
    }
    void SetStatusMessage(const CString& text) override
    {
        if (CMainFrame* frame = GetMainFrame()) frame->SetStatusMessage(text);
    }
    void SetStatusPane(int pane, const CString& text) override
    {
        if (CMainFrame* frame = GetMainFrame(); frame && frame->GetStatusBar()) frame->SetStatusText(ToWx(text), pane);
    }
    CString GetStatusPane(int pane) const override
    {
        CMainFrame* frame = GetMainFrame();
        return frame && frame->GetStatusBar() ? FromWx(frame->GetStatusBar()->GetStatusText(pane)) : CString();
    }
    void UpdateMainTitle(const CString& text) override
    {
        if (CMainFrame* frame = GetMainFrame()) frame->UpdateTitle(text);
    }
    void SetGalleryOpen(bool open) override
    {
        if (CMainFrame* frame = GetMainFrame()) frame->m_galleryOpen = open ? 1 : 0;
    }
    void OnFirstStyleChosen() override
    {
        // The frame closes the gallery, which must not happen inside the gallery's handler.
        CMainFrame* frame = GetMainFrame();
        if (!frame) return;
        frame->CallAfter([frame] {
            wxCommandEvent event(wxEVT_MENU);
            CMosswickApp* current = GetMosswickApp();
            if (current && current->GetDesignerTemplate()) {
                frame->OnGoBuildWeb(event);
            } else {
                frame->CloseAllDocuments();
            }
        });
    }
    wxFrame* CreateDocumentFrame(wxDocument* doc, wxView* view) override
    {
        return CMultiDocTemplate::CreateFrameFor(doc, view);
    }

private:
    CMosswickApp& m_app;
};

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CMosswickApp, wxApp)
    EVT_MENU(ID_APP_ABOUT, CMosswickApp::OnAppAbout)
    EVT_MENU(ID_HELP_QUICK_TOUR, CMosswickApp::OnHelpQuickTour)
    EVT_MENU(ID_HELP_GETTING_STARTED, CMosswickApp::OnHelpGettingStarted)
    EVT_MENU(ID_HELP_UPGRADE, CMosswickApp::OnHelpUpgrade)
    EVT_MENU(ID_HELP_SELECT_ISP, CMosswickApp::OnHelpSelectIsp)
    EVT_MENU(ID_HELP_FINDER, CMosswickApp::OnHelpFinder)
    EVT_MENU(ID_HELP, CMosswickApp::OnHelp)
    EVT_MENU(ID_DEFAULT_HELP, CMosswickApp::OnHelp)
    EVT_MENU(ID_FILE_PRINT_SETUP, CMosswickApp::OnFilePrintSetup)
    EVT_MENU(ID_FILE_NEW_WEB, CMosswickApp::OnFileNewWeb)
    EVT_MENU(ID_FILE_OPEN_WEB, CMosswickApp::OnFileOpenWeb)
    EVT_MENU(ID_FILE_WEB_PROPERTIES, CMosswickApp::OnFileWebProperties)
    EVT_MENU(ID_EDIT_BANNER_TEXT, CMosswickApp::OnEditBannerText)
wxEND_EVENT_TABLE()

CMosswickApp* GetMosswickApp()
{
    return dynamic_cast<CMosswickApp*>(wxApp::GetInstance());
}
// clang-format on

bool CMosswickApp::s_cancelledAtStart = false;
bool CMosswickApp::s_handedToRunningInstance = false;

CMosswickApp::CMosswickApp()
    : m_folderBrowser([](CString& chosen) {
          wxDirDialog dialog(nullptr, wxString(), wxString(), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
          if (dialog.ShowModal() != wxID_OK) return false;
          chosen = PathFromWx(dialog.GetPath());
          return !chosen.IsEmpty();
      }),
      m_shell(std::make_unique<CApplicationShell>(*this)),
      m_editorHost(std::make_unique<CEditorSessionHost>(GetAppEnvironment()))
{
    // The subsystems' windows ask the application object for the open web, and the page editor
    // for what it keeps for the run, from the moment it exists (tests make one without starting
    // it).
    SetAppShell(m_shell.get());
    SetEditorSessionHost(m_editorHost.get());
    // The desktop's opener may give up on the browser only after it was taken as started (a
    // browser that refuses to run as root): the user is told then, on the window thread.
    m_bHelpInOwnWindow = ::geteuid() == 0;
    SetHelpFailedLater([](const CString&) {
        if (wxTheApp)
            wxTheApp->CallAfter([] {
                if (CMosswickApp* app = GetMosswickApp()) app->ReportHelpNotShown(app->m_installFolder);
            });
    });
}

bool CMosswickApp::OnInit()
{
    InstallWxMessageBoxHandler();
    // Until a web is opened, text is in the code page of the user's language.
    SetActiveCodePage(CodePageOfUserLocale());
    return InitInstance() != FALSE;
}

CMosswickApp::~CMosswickApp()
{
    SetHelpFailedLater({});
    if (GetAppShell() == m_shell.get()) SetAppShell(nullptr);
    if (GetEditorSessionHost() == m_editorHost.get()) SetEditorSessionHost(nullptr);
}

bool CMosswickApp::OwnSingleInstance()
{
    // A running instance is asked to raise its window, and this start ends. Another instance may
    // be just ending (it takes no request then): try for up to a second, then give up.
    const wxString name = wxString("Only one Mosswick-") + wxGetUserId();
    const CString folder = UserConfigFolder();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    for (;;) {
        auto checker = std::make_unique<wxSingleInstanceChecker>();
        if (checker->Create(name, ToWx(folder)) && !checker->IsAnotherRunning()) {
            m_singleInstance = std::move(checker);
            // A request nobody took before this start is stale.
            TakeRaiseRequest(folder);
            return true;
        }
        if (RequestRaise(folder, 3000)) {
            s_handedToRunningInstance = true;
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void CMosswickApp::WatchRaiseRequests(wxFrame* frame)
{
    m_raiseTimer.Bind(wxEVT_TIMER, [frame](wxTimerEvent&) {
        if (!TakeRaiseRequest(UserConfigFolder())) return;
        if (frame->IsIconized()) frame->Iconize(false);
        frame->Show(true);
        frame->Raise();
        frame->RequestUserAttention();
    });
    m_raiseTimer.Start(250);
}

bool CMosswickApp::CheckEnvironment()
{
    // The web browser engine is not checked here: only the previews need it, and their pane says
    // so when it is missing.
    if (!OwnSingleInstance()) return false;
    if (wxDisplayDepth() < 8) {
        AfxMessageBox(IDS_VIDEO_MODE);
        return false;
    }
    return true;
}

void CMosswickApp::CreateTemplates()
{
    wxDocManager* dm = m_docManager.get();
    // Style selection (the style gallery's frame) and the site designer (its view, always
    // maximised): each as its Go step registered it.
    if (const GoStepFactory* style = FindGoStep(GoStep::SelectStyle); style && style->OpensDocument())
        m_styleTemplate = new CMultiDocTemplate(dm, IDR_STYLE_SELECTION, wxString(), *style);
    if (const GoStepFactory* build = FindGoStep(GoStep::BuildWeb); build && build->OpensDocument())
        m_designerTemplate = new CMultiDocTemplate(dm, IDR_SITE_DESIGNER, wxString(), *build);
    // The page editor's template, when Preview Web is registered.
    if (const GoStepFactory* editor = FindGoStep(GoStep::PreviewWeb); editor && editor->OpensDocument()) {
        m_editorTemplate = new CMultiDocTemplate(
            dm, IDR_PAGE_EDITOR,
            "Stavemark\n\nWEB Document\nWEB Docs (*.htm);(*.html)\n.htm;*.html\n\\WEBDoc\nWEB Document", *editor);
    }
    m_goSteps = RegisteredGoSteps();
    m_goSteps.selectStyle = m_styleTemplate != nullptr;
    m_goSteps.buildWeb = m_designerTemplate != nullptr;
    m_goSteps.previewWeb = m_editorTemplate != nullptr;
}

void CMosswickApp::InstallHooks()
{
    SetAppHelpHandler([this](DWORD data, UINT command) { WinHelp(data, command); });
    SetOpenWebFolderSource([this] { return m_webFolder; });
    SetServerModeSource([] { return GetAppEnvironment().m_serverMode; });
    SetBitmapResourceLoader([](UINT id) { return LoadBitmapResourceById(id); });
}

BOOL CMosswickApp::InitInstance()
{
    SetAppName("Tradewyn");
    SetAppDisplayName(ToWx(LoadResString(AFX_IDS_APP_TITLE)));
    if (!CheckEnvironment()) return FALSE;

    // Only the splash decision is taken from the command line: an automation start shows none.
    bool showSplash = true;
    for (int i = 1; i < argc; ++i) {
        const wxString arg = argv[i].Lower();
        if (arg == "/embedding" || arg == "-embedding" || arg == "/automation" || arg == "-automation")
            showSplash = false;
    }
    CStartupSplashWnd::EnableSplashScreen(showSplash);

    wxInitAllImageHandlers();
    LoadAppResources();
    m_docManager = std::make_unique<CDocManager>();
    CreateTemplates();

    CAppEnvironment& env = GetAppEnvironment();
    env.m_systemWindowColour = [] {
        const wxColour c = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
        return RGB(c.Red(), c.Green(), c.Blue());
    };
    env.m_displayWidthPixels = wxGetDisplaySize().GetWidth();
    env.m_displayWidthMm = wxGetDisplaySizeMM().GetWidth();
    if (!env.StartUp(m_editorTemplate)) return FALSE;

    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(m_docManager.get(), GetAppDisplayName())) {
        frame->Destroy();
        return FALSE;
    }
    SetTopWindow(frame);
    // Without a window manager a maximise request is not carried out: fill the work area too.
    frame->SetSize(wxGetClientDisplayRect());
    frame->Maximize(true);
    frame->Show(true);
    // The splash goes over the frame once the frame is on screen (drawn), so that it is not
    // covered; from then on it shows for as long as ever.
    m_afterFirstPaint = std::make_unique<CAfterFirstPaint>(frame);
    // The dialogs' XRC handlers, which the frame itself did not need.
    m_afterFirstPaint->Add(RegisterXrcHandlers);
    m_afterFirstPaint->Add([frame] { CStartupSplashWnd::ShowSplashScreen(frame); });
    InstallHooks();
    WatchRaiseRequests(frame);

    m_installFolder = ReadInstallFolder();
    if (!SettleInstallFolder(m_installFolder, m_folderBrowser, AppBoxes())) {
        // Cancelling the search ends the program at once, with exit code 0, before the server
        // starts.
        s_cancelledAtStart = true;
        m_afterFirstPaint.reset();
        CStartupSplashWnd::HideSplashScreen();
        frame->Destroy();
        GetAppEnvironment().CleanUp();
        m_singleInstance.reset();
        return FALSE;
    }

    // The server and the tour wait for the first paint too: neither is needed to draw the
    // window, and both would compete with that drawing for the processor.
    m_serverWaiting = true;
    m_afterFirstPaint->Add([this] { StartLocalServerIfWaiting(); });
    m_afterFirstPaint->Add([this] { ShowFirstRunHelp(); });

    ArmTestExits(frame);
    return TRUE;
}

void CMosswickApp::ArmTestExits(wxFrame* frame)
{
    if (const char* ms = std::getenv(kTestExitAfterVariable); ms && *ms) {
        const int delay = std::atoi(ms);
        CallAfter([frame, delay] {
            auto* timer = new wxTimer();
            timer->Bind(wxEVT_TIMER, [frame](wxTimerEvent&) { frame->Close(); });
            timer->StartOnce(delay > 0 ? delay : 1);
        });
    }
    if (const char* file = std::getenv(kTestExitWhenVariable); file && *file) {
        const CString path(file);
        CallAfter([frame, path] {
            auto* timer = new wxTimer();
            timer->Bind(wxEVT_TIMER, [frame, path, timer](wxTimerEvent&) {
                if (!FileExists(path)) return;
                timer->Stop();
                frame->Close();
            });
            timer->Start(100);
        });
    }
}

int CMosswickApp::ExitInstance()
{
    m_afterFirstPaint.reset();
    GetAppEnvironment().CleanUp();
    if (!m_installFolder.IsEmpty()) ::ShowHelpTopic(m_installFolder, -1);
    if (m_serverPid > 0) {
        StopLocalServerProcess(m_serverPid);
        m_serverPid = -1;
    }
    m_raiseTimer.Stop();
    m_docManager.reset();
    m_singleInstance.reset();
    return wxApp::OnExit();
}

void CMosswickApp::ShowFirstRunHelp()
{
    // A tour that cannot be shown says so, as the user's own help requests do: a first start
    // that shows nothing leaves the user waiting for it.
    ::ShowFirstRunHelp(m_installFolder, [this](long topic) { ShowHelpTopic(topic, m_installFolder); });
}

void CMosswickApp::StartLocalServerIfWaiting()
{
    if (!m_serverWaiting) return;
    m_serverWaiting = false;
    StartLocalServer();
}

int CMosswickApp::FilterEvent(wxEvent& event)
{
    if (CStartupSplashWnd::PreTranslateAppMessage(event)) return Event_Processed;
    // File > Close Web is taken here, before any window sees it: it ends in the close-web
    // prompt and nowhere else.
    if (event.GetEventType() == wxEVT_MENU && event.GetId() == ID_FILE_CLOSE_WEB) {
        CloseWeb();
        return Event_Processed;
    }
    return Event_Skip;
}

BOOL CMosswickApp::CloseWeb()
{
    return CloseOpenWeb(*this);
}

void CMosswickApp::OnFileWebProperties(wxCommandEvent&)
{
    DLL_PUBLISH_WebPropertiesDataEdit(m_installFolder, m_webFolder, m_webSiteName, "");
}

void CMosswickApp::OnEditBannerText(wxCommandEvent&)
{
    EditBannerText(GetTopWindow(), m_installFolder);
}

void CMosswickApp::OnFileNewWeb(wxCommandEvent&)
{
    RunNewWeb(*this);
}

void CMosswickApp::OnFileOpenWeb(wxCommandEvent&)
{
    RunOpenWeb(*this);
}

void CMosswickApp::ShowHelpTopic(long topic, const CString& installFolder)
{
    if (m_bHelpInOwnWindow && topic != -1) {
        const CString page = FindHelpTopicPage(installFolder, static_cast<int>(topic));
        if (!page.IsEmpty() && ShowHelpWindow(page)) return;
        ReportHelpNotShown(installFolder);
        return;
    }
    if (::ShowHelpTopic(installFolder, static_cast<int>(topic))) return;
    ReportHelpNotShown(installFolder);
}

void CMosswickApp::ReportHelpNotShown(const CString& installFolder)
{
    CString text;
    text.Format("The help could not be shown: there is no help page, or no web browser could be started "
                "to show it.\n\nThe help pages are in %s; you can open index.html there with your web browser.",
                JoinPath(installFolder, "server/help/").c_str());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CMosswickApp::WinHelp(DWORD data, UINT)
{
    // F1 on one of the program's own message boxes starts no help.
    if (IsMessageBoxActive()) return;
    ShowHelpTopic(static_cast<long>(data), m_installFolder);
}

BOOL CMosswickApp::StartLocalServer()
{
    const pid_t pid = StartLocalServerProcess(m_installFolder);
    if (pid <= 0) return FALSE;
    m_serverPid = pid;
    // The port becomes the previews' once the server answers there as ours (ConfirmLocalServer).
    if (wxWindow* top = GetTopWindow()) top->SetFocus();
    return TRUE;
}

BOOL CMosswickApp::ConfirmLocalServer(CString& problem)
{
    if (!m_portSuffix.IsEmpty()) return TRUE;
    StartLocalServerIfWaiting();
    if (m_serverProblem.IsEmpty()) {
        const LocalServerProbe probe = WaitForLocalServer(LocalServerPort(), m_installFolder, m_serverPid, 3000);
        if (probe.answer == LocalServerAnswer::Ours) {
            m_portSuffix = LocalServerPortSuffix();
            return TRUE;
        }
        m_serverProblem = LocalServerProblemText(probe, LocalServerPort());
        // Said once, when the server the program started has not come up; the preview pane
        // keeps saying it.
        if (m_serverPid > 0) AfxMessageBox(m_serverProblem, MB_OK | MB_ICONEXCLAMATION);
    }
    problem = m_serverProblem;
    return FALSE;
}

CString CMosswickApp::GetVersionText()
{
    if (m_versionText.IsEmpty()) m_versionText = MakeVersionText(ProgramFileVersion());
    return m_versionText;
}

CString CMosswickApp::GetSetupKeyName()
{
    return MakeSetupKeyName(GetVersionText());
}

WebState CMosswickApp::GetWebState() const
{
    WebState state;
    state.webFolder = m_webFolder;
    state.dataFolder = m_dataFolder;
    state.styleName = m_styleName;
    if (CMainFrame* frame = GetMainFrame()) state.galleryOpen = frame->m_galleryOpen;
    state.pageOpen = m_currentPageView != nullptr;
    return state;
}

void CMosswickApp::OnAppAbout(wxCommandEvent&)
{
    CAboutDlg dialog(GetTopWindow());
    dialog.DoModal();
}

void CMosswickApp::OnHelpQuickTour(wxCommandEvent&)
{
    ShowHelpTopic(1, m_installFolder);
}

void CMosswickApp::OnHelpGettingStarted(wxCommandEvent&)
{
    ShowHelpTopic(2023, m_installFolder);
}

void CMosswickApp::OnHelpUpgrade(wxCommandEvent&)
{
    ShowHelpTopic(3, m_installFolder);
}

void CMosswickApp::OnHelpSelectIsp(wxCommandEvent&)
{
    ShowHelpTopic(4, m_installFolder);
}

void CMosswickApp::OnHelpFinder(wxCommandEvent&)
{
    WinHelp(0, kHelpFinder);
}

void CMosswickApp::OnHelp(wxCommandEvent&)
{
    WinHelp(kHelpBaseResource + IDR_MAINFRAME, kHelpContext);
}

void CMosswickApp::OnFilePrintSetup(wxCommandEvent&)
{
    wxPageSetupDialog dialog(GetTopWindow());
    dialog.ShowModal();
}
