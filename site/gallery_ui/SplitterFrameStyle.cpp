/*
 * An MDI child frame for the style gallery that, on its first show, builds a style list beside a
 * browser view and adds style commands to the main frame's menu bar. Commands from those menus go
 * to the list, which also decides when Edit and Delete are enabled. The destructor takes the added
 * items out again, because the menu bar belongs to the parent frame and outlives this window.
 */
#include "site/gallery_ui/SplitterFrameStyle.h"

#include <wx/menu.h>
#include <wx/splitter.h>

#include "platform/localserver/wx/BrowserView.h"
#include "site/gallery_ui/StyleList1.h"

wxIMPLEMENT_DYNAMIC_CLASS(CSplitterFrameStyle, wxDocMDIChildFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(CSplitterFrameStyle, wxDocMDIChildFrame)
    EVT_MENU(ID_STYLE_NEW, CSplitterFrameStyle::OnGalleryCommand)
    EVT_MENU(ID_STYLE_EDIT, CSplitterFrameStyle::OnGalleryCommand)
    EVT_MENU(ID_STYLE_DELETE, CSplitterFrameStyle::OnGalleryCommand)
    EVT_MENU(ID_SET_DEFAULT_STYLE, CSplitterFrameStyle::OnGalleryCommand)
    EVT_UPDATE_UI(ID_STYLE_NEW, CSplitterFrameStyle::OnUpdateGalleryCommand)
    EVT_UPDATE_UI(ID_STYLE_EDIT, CSplitterFrameStyle::OnUpdateGalleryCommand)
    EVT_UPDATE_UI(ID_STYLE_DELETE, CSplitterFrameStyle::OnUpdateGalleryCommand)
wxEND_EVENT_TABLE()
    // clang-format on

    CSplitterFrameStyle::~CSplitterFrameStyle()
{
    RemoveMenus();
}

bool CSplitterFrameStyle::Show(bool show)
{
    // Panes and menus are made together, once: m_splitter is set from then on, so a later show
    // does not add the menu items a second time.
    if (show && !m_splitter) CreatePanes();
    return wxDocMDIChildFrame::Show(show);
}

void CSplitterFrameStyle::CreatePanes()
{
    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, GetClientSize(), wxSP_3D | wxSP_LIVE_UPDATE);
    m_browser = new CBrowserView(m_splitter);
    m_list = new CStyleList1;
    m_list->Create(m_splitter, m_browser);
    m_splitter->SetMinimumPaneSize(20);
    m_splitter->SplitVertically(m_list, m_browser, kListWidth);
    AddMenus();
    m_browser->OnInitialUpdate();
    m_list->OnInitialUpdate();
}

void CSplitterFrameStyle::AddMenus()
{
    wxFrame* main = GetMDIParent();
    wxMenuBar* bar = main ? main->GetMenuBar() : nullptr;
    // Without a menu bar, or with an empty one, nothing is added and m_fileItemsAdded is not set,
    // so RemoveMenus has no file items to look for.
    if (!bar || bar->GetMenuCount() == 0) return;
    wxMenu* file = bar->GetMenu(0);
    file->Insert(0, ID_STYLE_NEW, "New St&yle...", "Create a new style sheet");
    file->Insert(1, ID_STYLE_EDIT, "&Edit Style...", "Change the selected style sheet");
    file->Insert(2, ID_STYLE_DELETE, "&Delete Style\tDel", "Remove the selected style sheet");
    file->InsertSeparator(3);
    m_fileItemsAdded = true;
    m_editMenu = new wxMenu;
    m_editMenu->Append(ID_SET_DEFAULT_STYLE, "&Set Default Style", "Make the selected style the web's style");
    bar->Insert(1, m_editMenu, "&Edit");
}

void CSplitterFrameStyle::RemoveMenus()
{
    wxFrame* main = GetMDIParent();
    wxMenuBar* bar = main ? main->GetMenuBar() : nullptr;
    if (!bar) return;
    if (m_fileItemsAdded && bar->GetMenuCount() > 0) {
        wxMenu* file = bar->GetMenu(0);
        // Each id is looked up first, so an item that is no longer in the menu is passed over.
        for (int id : {ID_STYLE_NEW, ID_STYLE_EDIT, ID_STYLE_DELETE})
            if (file->FindItem(id)) file->Destroy(id);
        // The separator was inserted at position 3, behind the three items, so it moves up to
        // position 0 once they are gone. The test keeps an item of the main frame's own from being
        // destroyed if something else stands there.
        if (file->GetMenuItemCount() > 0 && file->FindItemByPosition(0)->IsSeparator())
            file->Destroy(file->FindItemByPosition(0));
        m_fileItemsAdded = false;
    }
    if (m_editMenu) {
        for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
            // The menu is found by its pointer and not by position 1, where it was inserted, as
            // other menus may have come or gone since.
            if (bar->GetMenu(i) == m_editMenu) {
                // Remove only detaches the menu and hands it back to the caller, so it has to be
                // deleted here.
                delete bar->Remove(i);
                break;
            }
        }
        m_editMenu = nullptr;
    }
}

void CSplitterFrameStyle::OnGalleryCommand(wxCommandEvent& event)
{
    if (!m_list) return;
    switch (event.GetId()) {
    case ID_STYLE_NEW: m_list->OnNewStyle(); break;
    case ID_STYLE_EDIT: m_list->OnEditStyle(); break;
    case ID_STYLE_DELETE: m_list->OnDeleteStyle(); break;
    default: m_list->OnSetDefaultStyle(); break;
    }
}

void CSplitterFrameStyle::OnUpdateGalleryCommand(wxUpdateUIEvent& event)
{
    switch (event.GetId()) {
    case ID_STYLE_NEW: event.Enable(m_list != nullptr); break;
    case ID_STYLE_EDIT: event.Enable(m_list && m_list->CanEditStyle()); break;
    // In this event table only ID_STYLE_DELETE gets here. ID_SET_DEFAULT_STYLE has no update
    // entry, so its state is not set by this handler.
    default: event.Enable(m_list && m_list->CanDeleteStyle()); break;
    }
}
