#pragma once
// The frames designer on screen. A page whose body is a frameset is not shown as a flowing page:
// the designer covers the page's window with one window of its own, in which every pane of the
// frameset is a child window laid out from the element's pane rectangles, with a bar between
// neighbouring panes that the user drags to resize them. A frame's pane holds a page window over
// the frame's own page view, so the frame is edited in place; an empty pane offers, on a right
// click, to become a frame or a nested frameset. The current frame (the one last clicked) gets
// the editor's commands.
//
// The designer is also the frames' host (IFramesHost): the frames ask it for their page views,
// its warnings and Save Changes questions are the user's dialogs, and every change of the layout
// tree asks it to lay its windows out again.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <wx/window.h>

#include "elements/frames/FramesetElement.h"

class CPageView;
class CUndoHistory;
class CPageWindow;
class CFramesDesigner;
class CFramePageHolderUI;

// The window of one pane (an empty container, a frame, or the noframes area).
class CFramePaneWnd : public wxWindow
{
public:
    CFramePaneWnd(wxWindow* parent, CFramesDesigner& designer, CFramePane* pane);
    CFramePane* GetPane() const { return m_pPane; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    CFramesDesigner& m_designer;
    CFramePane* m_pPane; // null: the noframes area
};

// The designer's own window over the page window: the bars and the margin around the panes.
class CFramesetWnd : public wxWindow
{
public:
    CFramesetWnd(wxWindow* parent, CFramesDesigner& designer);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    CFramesDesigner& m_designer;
};

class CFramesDesigner : public IFramesHost
{
public:
    // Context menu commands. Their numbers are their own, shared with no command of the editor's
    // menus: the page window a frame shows takes those first, so a shared number (Paste
    // PlainText's 40003 and 40004) would paste instead of doing what the item says.
    enum {
        ID_FRAME_PROPERTIES = 41003,
        ID_FRAME_INSERT_BEFORE = 41004,
        ID_FRAME_INSERT_AFTER = 41005,
        ID_FRAME_DELETE = 41006,
        ID_FRAMESET_INSERT_BEFORE = 41007,
        ID_FRAMESET_INSERT_AFTER = 41008,
        ID_FRAMESET_DELETE = 41009,
        ID_EMPTY_CREATE_FRAME = 41010,
        ID_EMPTY_INSERT_BEFORE = 41014,
        ID_EMPTY_INSERT_AFTER = 41015,
        ID_EMPTY_DELETE = 41016,
        ID_FRAME_MODIFY_SIZE = 41017,
        ID_FRAMESET_MODIFY_SIZE = 41019,
        ID_EMPTY_MODIFY_SIZE = 41021,
        ID_NOFRAMES_ADD = 41025,
        ID_NOFRAMES_DELETE = 41026,
        ID_NOFRAMES_SHOW = 41027,
        ID_NOFRAMES_HIDE = 41028,
        ID_EMPTY_CREATE_FRAMESET = 41045
    };
    // Space around the panes, and the width of a bar between two panes.
    static constexpr int Margin = 4, BarWidth = 6;

    CFramesDesigner();
    ~CFramesDesigner() override;
    CFramesDesigner(const CFramesDesigner&) = delete;
    CFramesDesigner& operator=(const CFramesDesigner&) = delete;

    // The page window the designer covers (the editor's top-level page window).
    void SetPageWindow(CPageWindow* window);
    // Called with every page window the designer makes for a frame (the program attaches the
    // editor's commands to it).
    void SetWindowMade(std::function<void(CPageWindow&)> made) { m_windowMade = std::move(made); }
    // The folder new frame pages are saved in when the frameset page has none yet.
    void SetWebFolder(const CString& folder) { m_strWebFolder = folder; }

    // After the page window's page changed: the designer shows itself over a frameset page (and
    // the page window takes no edits) and hides itself over any other page.
    void Attach();
    bool IsShown() const { return m_pElement != nullptr; }
    CFramesetElement* GetElement() const { return m_pElement; }
    // Lays every window out again from the layout tree.
    void Sync();

    // The current frame: its pane and its page window (null when no frame is current).
    CFramePane* GetCurrentPane() const { return m_pCurrent; }
    void SetCurrentPane(CFramePane* pane);
    CPageWindow* GetCurrentFrameWindow() const;
    // The page window of a frame, or null.
    CPageWindow* GetFrameWindow(const CFrameNode* frame) const;
    CFramePaneWnd* GetPaneWindow(const CFramePane* pane) const;
    CFramesetWnd* GetRootWindow() const { return m_pRoot; }

    // The context menu of a pane (null: the frameset root's) at a point of `owner`.
    void ShowContextMenu(CFramePane* pane, wxWindow* owner, const wxPoint& at);
    // Builds that menu (the caller owns it).
    std::unique_ptr<class wxMenu> BuildContextMenu(CFramePane* pane) const;
    // Runs a context-menu command on the pane (null: the root's commands).
    void RunCommand(CFramePane* pane, int id);

    // Undo and Redo of the steps of this designer and of its frames' pages.
    bool CanUndo() const;
    bool CanRedo() const;
    bool Undo();
    bool Redo();

    // Where the panes stand in the designer window. A frame whose page is itself a frame set (the
    // host) shows that frame set's panes, with their own bars, inside a band of its own; the
    // noframes area of such a page is not shown.
    struct Placed
    {
        const CFramePane* pane = nullptr;    // null: the noframes area of the frameset page
        CFramesetElement* element = nullptr; // the element the pane belongs to
        wxRect rect;                         // in the designer window, the bars not taken off
        wxSize area;                         // the size the element's panes are laid out in
        bool host = false;                   // a frame whose page is a frame set
    };
    std::vector<Placed> Layout() const;
    // The pane that shows a frame (null: none shows it).
    CFramePane* PaneOf(const CFrameNode* node) const;
    // The pane whose frame's page a page window shows (null: none).
    CFramePane* PaneOfWindow(const CPageWindow* window) const;
    // The pane whose context menu a right click at that point of the designer window opens (null:
    // the frameset page's own menu).
    CFramePane* MenuPaneAt(const wxPoint& at) const;

    // The bars between panes, in the designer window's coordinates.
    struct Bar
    {
        CFramesetNode* frameset = nullptr;
        int index = 0; // the bar after this pane
        bool columns = false;
        wxRect rect;
        CFramesetElement* element = nullptr; // the element the frame set belongs to
        wxSize area;                         // the size that element's panes are laid out in
    };
    std::vector<Bar> GetBars() const;
    // Moves a bar by `delta` pixels (what a drag does).
    bool DragBar(const Bar& bar, int delta);

    // IFramesHost
    void RequestRelayout() override;
    void Warn(const CString& text) override;
    int AskSaveChanges(const CString& location) override;
    bool ChooseLocation(CString& source) override;
    std::unique_ptr<IFramePageHolder> MakePageHolder(CFrameNode& node) override;

private:
    friend class CFramePageHolderUI;
    friend class CFramesetWnd;
    void HolderGone(CFramePageHolderUI* holder);
    void DropPaneWindowsOf(const CFramesetElement* element);
    void DestroyPaneWindow(CFramePaneWnd* window);
    CFramePageHolderUI* HolderOf(const CFrameNode* node) const;
    wxSize FramesArea() const;
    // The history of the frame set's page (the program's while no frame set is shown).
    CUndoHistory& History() const;
    const void* OwnerOfNext(bool undo) const;
    void LayOut(CFramesetElement* element, const wxRect& box, int depth, std::vector<Placed>& out) const;
    bool RunStep(bool undo);
    void Relayout(CFramePane* pane);

    CPageWindow* m_pPageWindow = nullptr;
    CFramesetWnd* m_pRoot = nullptr;
    CFramesetElement* m_pElement = nullptr;
    CFramePane* m_pCurrent = nullptr;
    std::map<const CFramePane*, CFramePaneWnd*> m_paneWindows;
    CFramePaneWnd* m_pNoFramesWnd = nullptr;
    std::set<CFramePageHolderUI*> m_holders;
    std::function<void(CPageWindow&)> m_windowMade;
    CString m_strWebFolder;
    bool m_bSyncPosted = false;
    bool m_bSyncing = false;
    // A bar being dragged.
    bool m_bDragging = false;
    Bar m_drag;
    int m_nDragStart = 0;
    wxWindow* m_pGhost = nullptr;
};
