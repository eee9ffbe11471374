/*
 * Runs a modal dialog whose address travels from the caller to the first page loaded and, on OK,
 * back to the caller. Browsing, the buttons and the status line are left to m_controls; the dialog
 * adds Enter in the address box and the two toggle commands. BuildWindow has to run before
 * OnInitDialog, because Attach creates the browser that the first navigation needs.
 */
#include "editor/panes_ui/BrowseUrlDlg.h"

#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "editor/panes_ui/PaneIds.h"
#include "platform/core/StringTable.h"

using namespace EditorPaneIds;

CBrowseUrlDlg::CBrowseUrlDlg(wxWindow* parent) : CContextHelpDialog(IDD, parent) {}

bool CBrowseUrlDlg::BuildWindow(wxWindow* parent)
{
    // Has to come before LoadFromXrc, which finds the dialog among the resources loaded here.
    InitEditorPanesResources();
    if (!LoadFromXrc(parent, "IDD_BROWSE_URL_EDITOR")) return false;
    // The status line and the button row toggles of the preview pane work here the same way.
    m_controls.Attach(this, {});
    if (wxTextCtrl* address = m_controls.GetAddressBox())
        address->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnCommand(ID_BROWSE_GO); });
    Fit();
    CentreOnParent();
    return true;
}

BOOL CBrowseUrlDlg::OnInitDialog()
{
    CContextHelpDialog::OnInitDialog();
    m_controls.SetStatus(LoadResString(63400));
    if (!m_strAddress.IsEmpty()) m_controls.Navigate(m_strAddress, FALSE);
    return TRUE;
}

void CBrowseUrlDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_ADDRESS, m_strAddress);
}

BOOL CBrowseUrlDlg::OnCommand(int id)
{
    switch (id) {
    case ID_BROWSE_GO:
        // Enter goes to the address typed; the dialog stays open.
        UpdateData(TRUE);
        m_controls.Navigate(m_strAddress, FALSE);
        return TRUE;
    case ID_VIEW_STATUS_LINE: m_controls.ToggleStatusLine(); return TRUE;
    case ID_VIEW_BUTTON_ROW: m_controls.ToggleButtonRow(); return TRUE;
    default: return CContextHelpDialog::OnCommand(id);
    }
}

bool RunBrowseUrlDialog(wxWindow* parent, CString& address)
{
    CBrowseUrlDlg dialog(parent);
    dialog.m_strAddress = address;
    // Any other way of closing leaves the caller's address untouched.
    if (dialog.DoModal() != IDOK) return false;
    address = dialog.m_strAddress;
    return true;
}
