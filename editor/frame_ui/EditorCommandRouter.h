#pragma once
// The editor frame's command routing: binding its menu, bar and key commands, handing the ones
// the frame leaves alone to the active pane's window (greying the page view's own where no page
// view is shown) and page-view commands to the page window first; the File, edit, format,
// search, page, view and Insert Break commands; and the main window's commands that the
// editor's menu and keys hand on to it. The frame owns it.

#include <functional>
#include <memory>

class CEditorFrame;
class CEditorSearch;
class wxCommandEvent;
class wxEvent;
class wxMenu;
class wxMenuEvent;
class wxPoint;
class wxUpdateUIEvent;
class wxWindow;

class CEditorCommandRouter
{
public:
    explicit CEditorCommandRouter(CEditorFrame& frame);
    ~CEditorCommandRouter();

    // Binds the commands on the frame, and the Go steps' keys of the main window's menu, which
    // the editor's menu replaces.
    void Bind();
    void SetGoKeys();
    // A menu, update or combo event the frame left alone goes to the active pane's window; true
    // when that window took it.
    bool RouteToPane(wxEvent& event);

    // Insert > Break...: the Insert Break menu at the caret (the image menu when the caret stands
    // at a picture, else the list menu). The chosen command goes to the page window; 0 when
    // nothing was chosen. `m_trackBreakMenu` shows the menu and answers the chosen id (tests
    // replace it).
    int ShowInsertBreakMenu();
    std::function<int(wxMenu& menu, const wxPoint& at)> m_trackBreakMenu;

private:
    // The window of the pane the content area shows.
    wxWindow* ActivePaneWindow() const;
    // The pane shown in place of the page view (the Preview's browser, the HTML text) answers
    // the command itself.
    bool PaneServes(int id) const;
    // Hands a page-view command (or its item update) to the page window's own handler first,
    // while the page view is shown; true when that handler took it.
    bool ForwardToPage(wxEvent& event);

    void OnFileCommand(wxCommandEvent& event);
    void OnUpdateFileCommand(wxUpdateUIEvent& event);
    void OnUndoRedo(wxCommandEvent& event);
    void OnUpdateUndoRedo(wxUpdateUIEvent& event);
    void OnFormatCommand(wxCommandEvent& event);
    void OnUpdateFormatCommand(wxUpdateUIEvent& event);
    void OnCombo(wxCommandEvent& event);
    void OnDisabled(wxUpdateUIEvent& event);
    void OnCloseEditor(wxCommandEvent& event);
    // Exit, Web Properties and the Go steps are the main window's commands: the editor's menu
    // and keys hand them on to it.
    void OnMainWindowCommand(wxCommandEvent& event);
    void OnUpdateMainWindowCommand(wxUpdateUIEvent& event);
    // View > Background Image: the pages' background pictures on or off.
    void OnBackgroundImage(wxCommandEvent& event);
    void OnUpdateBackgroundImage(wxUpdateUIEvent& event);
    // File > Print and Print Preview go to the page window; they need the page view.
    void OnUpdatePrint(wxUpdateUIEvent& event);
    void OnRecentPage(wxCommandEvent& event);
    void OnInsertBreak(wxCommandEvent& event);
    void OnUpdateInsertBreak(wxUpdateUIEvent& event);
    // Help > Run Designer Tutorial: the Welcome dialog; when its tutorial is chosen, a new page
    // in the maximised frame and the tutorial program.
    void OnRunTutorial(wxCommandEvent& event);
    void OnViewHtml(wxCommandEvent& event);
    void OnUpdateViewHtml(wxUpdateUIEvent& event);
    // A menu opening: its submenus (Table > Insert Row, Insert Column) are greyed where every item
    // in them is.
    void OnMenuOpen(wxMenuEvent& event);
    // Edit > Find..., Replace... and Spelling... of the page view (the Code pane answers its own
    // Find and Replace).
    void OnSearch(wxCommandEvent& event);
    void OnUpdateSearch(wxUpdateUIEvent& event);
    // File > Page Properties: title, background picture and colours, one undo step.
    void OnPageProperties(wxCommandEvent& event);
    void OnUpdatePageProperties(wxUpdateUIEvent& event);

    CEditorFrame& m_frame;
    std::unique_ptr<CEditorSearch> m_search;
    bool m_bForwarding = false;
};
