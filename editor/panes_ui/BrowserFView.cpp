/*
 * Runs the preview pane around the shared browser controls: it decides which navigations may start
 * and keeps the rest of the editor in step with those that finish. A navigation passes
 * OnBeforeNavigate, which may cancel it, and then ends in a completion or a failure. Automatic
 * dialling is suspended on the way in and restored at either end, or by the destructor.
 * OnInitialUpdate has to run before the controls can be used; Navigate sees to that itself.
 */
#include "editor/panes_ui/BrowserFView.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "editor/panes_ui/PaneIds.h"
#include "editor/panes/PreviewRules.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"

using namespace EditorPaneIds;

CBrowserFView::CBrowserFView(wxWindow* parent, wxWindowID id)
{
    // The layouts must be loaded before LoadPanel looks for this one. LoadPanel also creates the
    // window itself, so the caller's id can only be set afterwards.
    InitEditorPanesResources();
    wxXmlResource::Get()->LoadPanel(this, parent, "IDD_BROWSER_FVIEW");
    SetId(id);
    for (int command :
         {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_VIEW_STATUS_LINE, ID_VIEW_BUTTON_ROW}) {
        Bind(wxEVT_MENU, &CBrowserFView::OnCommand, this, command);
        Bind(wxEVT_UPDATE_UI, &CBrowserFView::OnUpdateCommand, this, command);
    }
}

// The user's setting is not left switched off when the pane goes while a local page loads.
CBrowserFView::~CBrowserFView()
{
    RestoreAutodial();
}

void CBrowserFView::OnInitialUpdate()
{
    // Navigate comes through here every time, so a second pass must not attach the controls and
    // bind Enter again.
    if (m_built) return;
    m_built = true;
    m_controls.Attach(this, {.beforeNavigate = [this](const CString& address) { return OnBeforeNavigate(address); },
                             .navigateComplete = [this](const CString& address) { OnNavigateComplete(address); },
                             // No completion follows: the setting is put back now.
                             .navigateFailed = [](const CString&) { RestoreAutodial(); }});
    if (wxTextCtrl* address = m_controls.GetAddressBox())
        address->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnAddressEnter(); });
    Layout();
}

void CBrowserFView::Navigate(const CString& address, BOOL reload)
{
    OnInitialUpdate();
    m_controls.Navigate(address, reload);
}

bool CBrowserFView::OnBeforeNavigate(const CString& address)
{
    int line = 0;
    CString fileName;
    const CString port = m_host.portSuffix ? m_host.portSuffix() : CString();
    switch (ParseDebugAddress(address, port, line, fileName)) {
    case DebugAddress::None:
        // Only a navigation that goes ahead switches dialling off: a cancelled one gets no
        // completion that would switch it on again.
        SuspendAutodialFor(address);
        return true;
    case DebugAddress::Invalid: AfxMessageBox(LoadResString(63406)); return false;
    case DebugAddress::Line:
        // The Code pane replaces this pane: that happens after the browser's event has returned.
        if (m_host.showSourceLine) {
            // The function is copied into the queued call, which therefore does not depend on
            // m_host staying as it is.
            auto show = m_host.showSourceLine;
            CallAfter([show, line, fileName] { show(line, fileName); });
        }
        return false;
    }
    return true;
}

void CBrowserFView::OnNavigateComplete(const CString& address)
{
    RestoreAutodial();
    OfferHomeAddress(address);
    if (m_host.updateTitle) m_host.updateTitle(AddressTitleName(address));
    m_controls.SetAddress(address);
    if (m_host.selectTreeEntry) m_host.selectTreeEntry(address);
}

void CBrowserFView::OnAddressEnter()
{
    const CString address = m_controls.GetAddress();
    // The tree is moved at once, with the address as typed; OnNavigateComplete selects again with
    // the address actually reached.
    if (m_host.selectTreeEntry) m_host.selectTreeEntry(address);
    m_controls.Navigate(address, FALSE);
}

void CBrowserFView::OnCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_VIEW_STATUS_LINE: m_controls.ToggleStatusLine(); break;
    case ID_VIEW_BUTTON_ROW: m_controls.ToggleButtonRow(); break;
    default: m_controls.EditCommand(event.GetId()); break;
    }
}

void CBrowserFView::OnUpdateCommand(wxUpdateUIEvent& event)
{
    // The edit commands can stay enabled because EditCommand picks the target by the focus.
    event.Enable(true);
    if (event.GetId() == ID_VIEW_STATUS_LINE) event.Check(m_controls.IsStatusLineShown());
    if (event.GetId() == ID_VIEW_BUTTON_ROW) event.Check(m_controls.IsButtonRowShown());
}
