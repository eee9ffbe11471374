/*
 * Connects a page window's menu and update events to the command dispatcher. Attach pushes a
 * handler onto the window; menu events then pass through RunCommand, which runs the command, syncs
 * the window and rings the bell if the view beeped. A map shared by the handlers links each view
 * to its window, so that the focus hook can get from a view to its controls. The handler removes
 * and destroys itself when its window is destroyed.
 */
#include "view/commands_ui/PageCommandHandler.h"

#include <map>

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "view/commands/CommandRules.h"
#include "view/ui/FormsView.h"

namespace {

// The page windows that carry a handler, by the view they show.
std::map<const CPageView*, const wxWindow*>& WindowsOfViews()
{
    static std::map<const CPageView*, const wxWindow*> windows;
    return windows;
}

void ForgetWindow(const wxWindow* window)
{
    // Searches by window, so the view is not needed during teardown. A second call finds no entry
    // and does nothing, which lets both OnWindowDestroy and the destructor call it.
    auto& windows = WindowsOfViews();
    for (auto it = windows.begin(); it != windows.end(); ++it)
        if (it->second == window) {
            windows.erase(it);
            return;
        }
}

} // namespace

bool IsFocusInEmbeddedControl(const wxWindow* pageWindow)
{
    const wxWindow* focus = wxWindow::FindFocus();
    if (!pageWindow || !focus || focus == pageWindow) return false;
    // The walk starts at the parent because focus on the page window itself was ruled out above.
    for (const wxWindow* w = focus->GetParent(); w; w = w->GetParent())
        if (w == pageWindow) return true;
    return false;
}

void ConnectEmbeddedFocusHook()
{
    // The map is read at each call, so windows attached after the hook was set are found too.
    PageCommandHooks().isEmbeddedControlFocused = [](const CPageView& view) {
        const auto& windows = WindowsOfViews();
        const auto it = windows.find(&view);
        return it != windows.end() && IsFocusInEmbeddedControl(it->second);
    };
}

CPageCommandHandler* CPageCommandHandler::Attach(CPageWindow& window, const CPageCommandDispatcher& dispatcher)
{
    auto* handler = new CPageCommandHandler(window, dispatcher);
    window.PushEventHandler(handler);
    return handler;
}

CPageCommandHandler::CPageCommandHandler(CPageWindow& window, const CPageCommandDispatcher& dispatcher)
    : m_window(window), m_dispatcher(dispatcher)
{
    WindowsOfViews()[&window.GetView()] = &window;
    // A hook that is already set stays in place.
    if (!PageCommandHooks().isEmbeddedControlFocused) ConnectEmbeddedFocusHook();
    Bind(wxEVT_MENU, &CPageCommandHandler::OnMenu, this);
    Bind(wxEVT_UPDATE_UI, &CPageCommandHandler::OnUpdateUI, this);
    m_window.Bind(wxEVT_DESTROY, &CPageCommandHandler::OnWindowDestroy, this);
}

CPageCommandHandler::~CPageCommandHandler()
{
    ForgetWindow(&m_window);
}

void CPageCommandHandler::OnWindowDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    // Destroy events of child windows propagate up to this window as well; only its own may detach
    // the handler.
    if (event.GetEventObject() != &m_window) return;
    m_window.Unbind(wxEVT_DESTROY, &CPageCommandHandler::OnWindowDestroy, this);
    // The window must not go with a handler still pushed; this handler is still on the stack
    // of the event, so it goes once the event is done.
    m_window.RemoveEventHandler(this);
    // Done now because the destructor may run later, and until then the hook could still find the
    // dying window.
    ForgetWindow(&m_window);
    if (wxTheApp)
        wxTheApp->ScheduleForDestruction(this);
    else
        delete this;
}

bool CPageCommandHandler::RunCommand(int id)
{
    CPageView& view = m_window.GetView();
    if (!m_dispatcher.Handles(id)) return false;
    // Comparing counts rings the bell once however often the command beeped: 4 before and 6 after
    // gives one ring.
    const int beeps = view.GetBeepCount();
    m_dispatcher.Run(id, view);
    m_window.Sync();
    if (view.GetBeepCount() != beeps) wxBell();
    return true;
}

void CPageCommandHandler::OnMenu(wxCommandEvent& event)
{
    if (!RunCommand(event.GetId())) event.Skip();
}

void CPageCommandHandler::OnUpdateUI(wxUpdateUIEvent& event)
{
    CCommandState state;
    if (!m_dispatcher.Update(event.GetId(), m_window.GetView(), state)) {
        event.Skip();
        return;
    }
    // An undecided rule leaves the toolkit's default: an item with a command is enabled.
    event.Enable(state.decided ? state.enabled : true);
    if (state.check >= 0) event.Check(state.check != 0);
}
