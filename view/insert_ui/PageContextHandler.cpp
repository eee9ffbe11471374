/*
 * Shows context menus for a page window and sends the chosen item on. A handler pushed onto the
 * window turns a right press or a double click into a menu model, which is built as a wxMenu and
 * tracked at the pointer. The chosen id then goes either to the holder's callback or, as a
 * wxEVT_MENU event, to the window's handler chain. The handler removes itself when its window is
 * destroyed.
 */
#include "view/insert_ui/PageContextHandler.h"

#include <wx/app.h>

#include "platform/core/wx/WxText.h"
#include "view/PageView.h"
#include "view/ui/FormsView.h"

namespace {

void Fill(wxMenu& menu, const std::vector<CMenuEntry>& items)
{
    for (const CMenuEntry& item : items) {
        // An entry with children becomes a popup whatever its id, and the recursion allows any
        // depth. The parent menu takes ownership of the popup.
        if (!item.submenu.empty()) {
            auto* popup = new wxMenu;
            Fill(*popup, item.submenu);
            menu.AppendSubMenu(popup, ToWx(item.text));
        } else if (item.IsSeparator())
            menu.AppendSeparator();
        else
            menu.Append(item.id, ToWx(item.text));
    }
}

} // namespace

std::unique_ptr<wxMenu> BuildContextMenu(const CContextMenu& model)
{
    auto menu = std::make_unique<wxMenu>();
    Fill(*menu, model.items);
    return menu;
}

CPageContextHandler* CPageContextHandler::Attach(CPageWindow& window, std::function<int()> editorMode)
{
    // The window does not own the handler: OnWindowDestroy takes it off the chain and disposes of
    // it, so callers must not delete the returned pointer.
    auto* handler = new CPageContextHandler(window, std::move(editorMode));
    window.PushEventHandler(handler);
    return handler;
}

CPageContextHandler::CPageContextHandler(CPageWindow& window, std::function<int()> editorMode)
    : m_window(window), m_editorMode(std::move(editorMode))
{
    m_track = [this](wxMenu& menu, const wxPoint& at) { return m_window.GetPopupMenuSelectionFromUser(menu, at); };
    Bind(wxEVT_RIGHT_DOWN, &CPageContextHandler::OnRightDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CPageContextHandler::OnLeftDClick, this);
    m_window.Bind(wxEVT_DESTROY, &CPageContextHandler::OnWindowDestroy, this);
}

CPageContextHandler::~CPageContextHandler()
{
    // After OnWindowDestroy the flag is false and the window may already be gone, so it must not
    // be touched here.
    if (m_bAttached) m_window.Unbind(wxEVT_DESTROY, &CPageContextHandler::OnWindowDestroy, this);
}

int CPageContextHandler::ShowMenuAt(int x, int y)
{
    CPageView& view = m_window.GetView();
    const CContextMenu model = OnContextPress(view, x, y, Mode());
    m_window.Sync();
    return Track(model, x, y, true);
}

int CPageContextHandler::Track(const CContextMenu& model, int x, int y, bool withHolder)
{
    CPageView& view = m_window.GetView();
    std::unique_ptr<wxMenu> holder = withHolder && m_holder.build ? m_holder.build() : nullptr;
    if (holder && holder->GetMenuItemCount() == 0) holder.reset();
    if (model.IsEmpty() && !holder) return 0;
    // This raw pointer outlives the release or move below, since the shown menu then owns the
    // holder's items or is that menu itself.
    wxMenu* holderItems = holder.get();
    std::unique_ptr<wxMenu> menu;
    if (model.IsEmpty()) {
        menu = std::move(holder);
    } else {
        menu = BuildContextMenu(model);
        if (holder) {
            menu->AppendSeparator();
            menu->AppendSubMenu(holder.release(), m_holder.title);
        }
    }
    const int chosen = m_track(*menu, wxPoint(x, y));
    // The table menu's state ends before the command is sent, and also when nothing was chosen.
    if (model.tableMenu) {
        EndTableMenu(view);
        m_window.Sync();
    }
    if (chosen == wxID_NONE || chosen <= 0) return 0;
    // FindItem also searches submenus, so nested holder items are recognised too.
    if (holderItems && holderItems->FindItem(chosen)) {
        if (m_holder.run) m_holder.run(chosen);
        return chosen;
    }
    // The command runs after the menu closed, on the context the press left.
    wxCommandEvent command(wxEVT_MENU, chosen);
    command.SetEventObject(&m_window);
    m_window.GetEventHandler()->ProcessEvent(command);
    m_window.Sync();
    return chosen;
}

int CPageContextHandler::DoubleClickAt(int x, int y)
{
    CContextMenu menu;
    OnContextDoubleClick(m_window.GetView(), x, y, Mode(), &menu);
    m_window.Sync();
    return Track(menu, x, y);
}

void CPageContextHandler::OnRightDown(wxMouseEvent& event)
{
    m_window.SetFocus();
    ShowMenuAt(event.GetX(), event.GetY());
}

void CPageContextHandler::OnLeftDClick(wxMouseEvent& event)
{
    DoubleClickAt(event.GetX(), event.GetY());
}

void CPageContextHandler::OnWindowDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    // Destroy events propagate up from child windows, and a child's end must not detach this
    // handler.
    if (event.GetEventObject() != &m_window) return;
    m_window.Unbind(wxEVT_DESTROY, &CPageContextHandler::OnWindowDestroy, this);
    m_bAttached = false;
    // The window must not go with a handler still pushed; this handler is still on the stack of
    // the event, so it goes once the event is done.
    m_window.RemoveEventHandler(this);
    if (wxTheApp)
        wxTheApp->ScheduleForDestruction(this);
    else
        delete this;
}
