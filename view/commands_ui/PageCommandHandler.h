#pragma once
// The page window's command handler: pushed on a CPageWindow, it answers the menu, tool-bar and
// accelerator commands that reach the window (EVT_MENU) by running the dispatcher's command on
// the window's view, and the toolkit's item updates (EVT_UPDATE_UI) by asking the command's
// update rule. Ids the dispatcher does not list pass on unhandled.

#include <wx/event.h>

#include "view/commands/PageCommandDispatcher.h"

class CPageView;
class CPageWindow;
class wxWindow;

class CPageCommandHandler : public wxEvtHandler
{
public:
    // The handler is pushed on the window and popped (and deleted) when the window goes.
    static CPageCommandHandler* Attach(CPageWindow& window, const CPageCommandDispatcher& dispatcher);

    CPageCommandHandler(CPageWindow& window, const CPageCommandDispatcher& dispatcher);
    ~CPageCommandHandler() override;

    // Runs a command on the view and shows its effect (what the view repainted, the bell for
    // a command that could not be done). False when the id is not the view's.
    bool RunCommand(int id);

private:
    void OnMenu(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnWindowDestroy(wxWindowDestroyEvent& event);

    CPageWindow& m_window;
    const CPageCommandDispatcher& m_dispatcher;
};

// Whether the keyboard focus is in a window whose parent chain reaches `pageWindow` (not the
// page window itself): an in-place form control of the page.
bool IsFocusInEmbeddedControl(const wxWindow* pageWindow);

// Connects the update rules' focus hook to the page windows that carry a handler.
void ConnectEmbeddedFocusHook();
