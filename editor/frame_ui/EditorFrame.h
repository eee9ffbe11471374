#pragma once
// The page editor's child frame: the page tree on the left, the Preview/Layout/Code tab strip
// and the content pane on the right, the four tool bars (Standard, Insert, Format, Forms) and the
// editor's menu bar. Its placement and bar state persist in the application profile. Commands
// it does not handle itself go on to the window of the active pane.

#include <functional>
#include <memory>
#include <vector>

#include <wx/docmdi.h>

#include "editor/frame_ui/EditorBars.h"
#include "editor/frame_ui/EditorCommandRouter.h"
#include "editor/frame_ui/EditorPanes.h"
#include "editor/frame/PageFileSession.h"
#include "view/EditorState.h"

class CFramesDesigner;
class CFormatBar;
class CFormsView;
class CPageView;
class CPageWindow;
class CLocalRecentFileList;
class wxAuiToolBar;
class wxMenu;
class wxMenuItem;

class CEditorFrame;

// What the page views an editor frame shows ask of it. The views hold it weakly: a view that
// outlives its frame finds no editor.
class CEditorViewAnswers final : public IPageViewEditor
{
public:
    explicit CEditorViewAnswers(const CEditorFrame& frame) : m_frame(frame) {}
    int GetViewMode() const override;
    bool IsServerCallBlocking() const override;
    bool ShowsBackgroundImage() const override { return m_bBackgroundShown; }
    CString GetServerFolder() const override;
    // View > Background Image of this editor (the application keeps the last choice for the next).
    void SetBackgroundImageShown(bool shown) { m_bBackgroundShown = shown; }

private:
    const CEditorFrame& m_frame;
    bool m_bBackgroundShown = true;
};

class CEditorFrame : public wxDocMDIChildFrame
{
public:
    static constexpr int kWysiwygMode = 3, kRawMode = 1;

    CEditorFrame();
    ~CEditorFrame() override;

    // The open editor, or null.
    static CEditorFrame* GetActive();

    // Builds the client area around the document's page view once the frame exists; answers the
    // window that holds the page window (the content pane). `treeSetup` names the web.
    wxWindow* CreateClient(CFormsView* view, const CWebTreeSetup& treeSetup);
    bool Destroy() override;

    CPageFileSession& Session() { return *m_session; }
    // The four tool bars.
    CEditorBars& Bars() { return m_bars; }
    // The page window the editor's commands go to: the current frame's when the page is a
    // frameset shown in the frames designer, else the page's own.
    CPageWindow* GetPageWindow() const;
    // The page's own window (under the frames designer for a frameset page).
    CPageWindow* GetTopPageWindow() const;
    CFramesDesigner* GetDesigner() const { return m_pDesigner.get(); }
    // File > New Frame Set: the Insert New Frame Set dialog, then a new page holding the frameset.
    bool NewFrameset();
    int GetViewMode() const { return m_nViewMode; }
    // The page tree, the tab strip and the content pane with its views.
    CEditorPanes& Panes() { return m_panes; }
    const CEditorPanes& Panes() const { return m_panes; }
    // What the frame's page views ask of it; each page window the frame shows is handed it.
    CEditorViewAnswers& ViewAnswers() { return *m_viewAnswers; }

    // The page tree opens a page (TRUE when it was opened).
    BOOL OpenPage(BOOL openAsNew, const CString& path);
    // The page tree's view mode: only the page view (3) is taken.
    void SetViewMode(int mode);
    // Opens the page selected in the page tree again, its script file for Code.
    void ReopenSelectedPage(bool code);
    // The save question without Cancel; FALSE when a save failed.
    BOOL SaveModified();
    void ClosePage();

    // View > HTML and back: the page view (3) or the raw HTML view (1) in the content pane; the
    // page travels through the temporary page file and keeps its changes and changed state.
    // False when the switch could not be made (the page could not be written).
    bool SwitchViewMode(int mode, bool codeFile = false);
    // The tutorial's preparation: 0 discards the page without a question and starts an untitled
    // one, then the bars are reset; anything else resets the bars only. 0 when there is no page.
    int ClearDesktop(long param);
    // A message box with the string shown once the current handler has returned (a modeless
    // dialog's handler uses it).
    void PostMessageBox(UINT stringId);
    // File menu: the recent pages, in the list's order, as the menu shows them ("&1 name").
    void UpdateRecentMenu();
    // The menu, bar and key commands and where they go.
    CEditorCommandRouter& Commands() { return m_commands; }
    // The raw HTML view shows a script or settings file rather than the page.
    bool IsCodeFileMode() const { return m_bCodeFileMode; }
    // The page windows paint the page again (after a change of the whole page).
    void SyncPage();
    // The main window's status pane.
    void SetStatus(const CString& text);
    // The tutorial's recording folder (TutorialRecordingFolder) becomes the current folder.
    void EnterRecordingFolder();

protected:
    // Menu and update events the frame leaves alone go to the active pane's window.
    bool TryAfter(wxEvent& event) override;

private:
    // The phases of CreateClient after the panes: the page file session with the frames designer
    // and the session's hooks.
    void StartSession(CFormsView* view);
    void CreateDesigner();
    // A page window the frame shows asks the frame's answers, and its caret's format goes to
    // the frame's Format bar.
    void AdoptPageView(CPageView& view);
    void ConnectSessionHooks();
    void RestorePlacement();
    void SavePlacement();

    // The main window's mode pane says which view edits the page.
    void ShowModeInStatusBar();

    std::shared_ptr<CEditorViewAnswers> m_viewAnswers = std::make_shared<CEditorViewAnswers>(*this);
    std::unique_ptr<CPageFileSession> m_session;
    std::unique_ptr<CFramesDesigner> m_pDesigner;
    CEditorPanes m_panes{*this};
    CEditorBars m_bars{*this};
    CEditorCommandRouter m_commands{*this};
    CFormsView* m_pFormsView = nullptr;
    bool m_bCodeFileMode = false;
    int m_nViewMode = kWysiwygMode;
    bool m_bSaved = false;
    std::vector<wxMenuItem*> m_recentItems; // the recent pages' File menu items and their separator

    wxDECLARE_DYNAMIC_CLASS(CEditorFrame);
};
