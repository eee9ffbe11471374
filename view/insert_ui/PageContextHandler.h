#pragma once
// The page window's right press and double click: the window-free model decides the menu (or
// runs the property command); here the menu is shown at the pointer and the chosen item sent to
// the window as a menu command, which the window's command handler runs on the view.

#include <functional>
#include <memory>

#include <wx/event.h>
#include <wx/menu.h>

#include "view/insert/ContextMenu.h"

class CPageWindow;

// The toolkit menu of a model (ids, texts, separators and popups as the model lists them).
std::unique_ptr<wxMenu> BuildContextMenu(const CContextMenu& model);

class CPageContextHandler : public wxEvtHandler
{
public:
    // `editorMode` answers the editor frame's view mode (empty: 3, the page view).
    static CPageContextHandler* Attach(CPageWindow& window, std::function<int()> editorMode = {});

    CPageContextHandler(CPageWindow& window, std::function<int()> editorMode);
    ~CPageContextHandler() override;

    // The work of the two mouse events (client coordinates); the chosen item's id, 0 for none
    // (a double click shows a menu only on a table cell's end marker).
    int ShowMenuAt(int x, int y);
    int DoubleClickAt(int x, int y);

    // Shows the menu and answers the chosen id (wxID_NONE for none). Tests replace it.
    std::function<int(wxMenu& menu, const wxPoint& at)> m_track;

    // The menu of what holds the page (a frame of a frame set), reached where the user presses
    // in the page: `build` makes it (null or empty: none); a right press shows its items after
    // the page's own under `title`, or alone where the page offers no menu. A chosen item goes
    // to `run` (its ids are not the page menus'), once the press's handling is over.
    struct HolderMenu
    {
        wxString title;
        std::function<std::unique_ptr<wxMenu>()> build;
        std::function<void(int id)> run;
    };
    HolderMenu m_holder;

private:
    // Shows the menu at the client point and sends the chosen item to the window; a right press
    // adds the holder's menu.
    int Track(const CContextMenu& model, int x, int y, bool withHolder = false);
    void OnRightDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnWindowDestroy(wxWindowDestroyEvent& event);
    int Mode() const { return m_editorMode ? m_editorMode() : 3; }

    CPageWindow& m_window;
    std::function<int()> m_editorMode;
    bool m_bAttached = true;
};
