#pragma once
// The program's one application object: single instance, start-up checks, the document
// templates and the main frame, the installation folder, the local web server process, the
// first-run help, the application-wide commands and the program's help requests.

#include <sys/types.h>

#include <memory>

#include <wx/app.h>
#include <wx/timer.h>

#include "app/GoWorkflow.h"
#include "app/InstallFolder.h"
#include "platform/core/CString.h"

class CAfterFirstPaint;
class CMultiDocTemplate;
class IAppShell;
class IEditorSessionHost;
class wxDocManager;
class wxSingleInstanceChecker;
class wxFrame;
class wxView;

class CMosswickApp : public wxApp
{
public:
    CMosswickApp();
    ~CMosswickApp() override;

    // Shows the program's message boxes as dialogs, then starts.
    bool OnInit() override;
    int OnExit() override { return ExitInstance(); }
    int FilterEvent(wxEvent& event) override;

    BOOL InitInstance();
    int ExitInstance();
    // The program's help requests end here: shows help topic `data` unless one of the
    // program's own message boxes is up. The command is not used.
    void WinHelp(DWORD data, UINT command);
    void ShowHelpTopic(long topic, const CString& installFolder);
    // The help shows in the program's own help window instead of the desktop's browser: set
    // when the program runs as root, for which the browsers refuse to start.
    bool m_bHelpInOwnWindow = false;
    // The message that help could not be shown: no page, or no browser the opener could start.
    void ReportHelpNotShown(const CString& installFolder);

    BOOL StartLocalServer();
    // What the start leaves until the main window has first been drawn (the splash picture, the
    // local server, the first-run tour); null before the start and once the program ends.
    CAfterFirstPaint* GetAfterFirstPaint() const { return m_afterFirstPaint.get(); }
    // Before the first preview: waits a moment for the started server to answer on its port as
    // ours, then sets m_portSuffix. FALSE with the text of the problem when it does not (no
    // server, another program or another user's server on the port); the problem is shown in a
    // message box the first time.
    BOOL ConfirmLocalServer(CString& problem);
    // File > Close Web: asks and closes the open web; FALSE when the user keeps it.
    BOOL CloseWeb();
    CString GetVersionText();
    CString GetSetupKeyName();

    // What the frame's command states depend on.
    WebState GetWebState() const;
    const GoStepAvailability& GetGoSteps() const { return m_goSteps; }

    CMultiDocTemplate* GetStyleTemplate() const { return m_styleTemplate; }
    CMultiDocTemplate* GetDesignerTemplate() const { return m_designerTemplate; }
    CMultiDocTemplate* GetEditorTemplate() const { return m_editorTemplate; }
    wxDocManager* GetDocManager() const { return m_docManager.get(); }
    pid_t GetLocalServerPid() const { return m_serverPid; }

    CString m_webSiteName;
    CString m_installFolder;
    CString m_portSuffix;
    CString m_webFolder;
    CString m_dataFolder;
    wxView* m_currentPageView = nullptr;
    int m_recordEntry = 0;
    int m_hasDiscussionGroups = 0;
    int m_hasOnlineStore = 0;
    int m_hasLogonPage = 0;
    CString m_homePage;
    CString m_styleName;

    // How the locate loop asks for the installation folder (the desktop's folder dialog).
    FolderBrowser m_folderBrowser;
    // True when the user cancelled the search for the installation folder: the program then
    // ends with exit code 0.
    static bool EndedByCancel() { return s_cancelledAtStart; }
    // True when this start found the program running and that instance raised its window: the
    // start then ends with exit code 0.
    static bool HandedToRunningInstance() { return s_handedToRunningInstance; }

private:
    static bool s_cancelledAtStart;
    static bool s_handedToRunningInstance;

    bool OwnSingleInstance();
    // Raises the main frame whenever a second start asks for it.
    void WatchRaiseRequests(wxFrame* frame);
    // The test hooks that close `frame` by themselves (kTestExitAfterVariable, kTestExitWhenVariable).
    void ArmTestExits(wxFrame* frame);
    bool CheckEnvironment();
    void CreateTemplates();
    void InstallHooks();
    // The first start's tour opens in the desktop's browser once the main window has been drawn:
    // the opener can take seconds, which the user would otherwise wait for a window.
    void ShowFirstRunHelp();
    // The server is started once: after the first paint, or sooner when a preview needs it.
    void StartLocalServerIfWaiting();

    void OnAppAbout(wxCommandEvent&);
    void OnHelpQuickTour(wxCommandEvent&);
    void OnHelpGettingStarted(wxCommandEvent&);
    void OnHelpUpgrade(wxCommandEvent&);
    void OnHelpSelectIsp(wxCommandEvent&);
    void OnHelpFinder(wxCommandEvent&);
    void OnHelp(wxCommandEvent&);
    void OnFilePrintSetup(wxCommandEvent&);
    void OnFileNewWeb(wxCommandEvent&);
    void OnFileWebProperties(wxCommandEvent&);
    void OnEditBannerText(wxCommandEvent&);
    void OnFileOpenWeb(wxCommandEvent&);

    std::unique_ptr<wxSingleInstanceChecker> m_singleInstance;
    wxTimer m_raiseTimer;
    std::unique_ptr<wxDocManager> m_docManager;
    CString m_versionText;
    CMultiDocTemplate* m_styleTemplate = nullptr;
    CMultiDocTemplate* m_designerTemplate = nullptr;
    CMultiDocTemplate* m_editorTemplate = nullptr;
    GoStepAvailability m_goSteps;
    pid_t m_serverPid = -1;
    std::unique_ptr<IAppShell> m_shell;
    std::unique_ptr<IEditorSessionHost> m_editorHost;
    CString m_serverProblem;
    std::unique_ptr<CAfterFirstPaint> m_afterFirstPaint;
    bool m_serverWaiting = false;

    wxDECLARE_EVENT_TABLE();
};

// The running application object, or null (tests without the program).
CMosswickApp* GetMosswickApp();

// For tests only: when this environment variable holds a number of milliseconds, the program
// closes its main frame by itself that long after start-up.
extern const char* const kTestExitAfterVariable;
// For tests only: when this environment variable names a file, the program closes its main frame
// by itself once that file exists, so that a test ends it when it is done, on a machine of any speed.
extern const char* const kTestExitWhenVariable;
