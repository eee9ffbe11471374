#pragma once
// The program's top-level window: the Go tool bar and menu with the five workflow steps, the
// status bar with its message pane and hidden progress gauge, and one workspace in which the
// documents of the steps show one at a time.

#include <wx/docmdi.h>
#include <wx/timer.h>

#include "app/StatusMessages.h"
#include "platform/core/CString.h"

class wxGauge;
class wxToolBar;

class CMainFrame : public wxDocMDIParentFrame, private IStatusPaneHost
{
public:
    CMainFrame();
    ~CMainFrame() override;

    // Creates the window with its tool bar and status bar; false when a part of it could not be
    // made.
    bool LoadFrame(wxDocManager* manager, const wxString& title);

    // Status and progress services of long operations. The progress gauge, in the status bar,
    // is made when a long operation first shows or steps it: none may run in a session, and
    // making it at start would delay the window's first drawing.
    int SetStatusMessage(const CString& text) { return m_messages.SetStatusMessage(text); }
    void ShowProgress(BOOL show);
    void StepProgress();
    // Null until a long operation first used it.
    wxGauge* GetProgressCtrl() const { return m_progress; }

    void SetTitleText(const CString& text);
    void UpdateTitle(const CString& text);
    // Names the open web in the title, or only the program when `webFolder` is empty.
    void ShowWebInTitle(const CString& webFolder);
    void DisableGoButtons();

    bool IsClosing() const { return m_closing != 0; }
    int m_galleryOpen = 0;

    // Closes every open document, as each Go step does first. A document whose close question
    // is answered Cancel stays open, and the answer is false: the step must not go on, or the
    // user's unsaved page would be lost.
    bool CloseAllDocuments();

    // Go commands.
    void OnGoSelectStyle(wxCommandEvent&);
    void OnGoBuildWeb(wxCommandEvent&);
    void OnGoDefineData(wxCommandEvent&);
    void OnGoPreviewWeb(wxCommandEvent&);
    void OnWysiwygEditor(wxCommandEvent&);
    void OnGoPublishWeb(wxCommandEvent&);
    void OnEditorHelp(wxCommandEvent&);

private:
    void SetTimer(int id, int ms) override;
    void KillTimer(int id) override;
    void SetMessageText(const CString& text) override;

    void OnUpdateFrameCommand(wxUpdateUIEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnNoEffect(wxCommandEvent&) {}
    void OnFileExit(wxCommandEvent&) { Close(); }
    void MeasurePanes();
    wxGauge* ProgressGauge();
    void UpdateIndicators();

    wxToolBar* m_goToolBar = nullptr;
    wxGauge* m_progress = nullptr;
    int m_progressStep = 10;
    int m_closing = 0;
    wxTimer m_timer1;
    CStatusMessages m_messages;
    wxString m_indicators[3];

    wxDECLARE_EVENT_TABLE();
};

// The program's main frame, null before it exists and after it is gone.
CMainFrame* GetMainFrame();
