/*
 * Loads the About dialog from its resource, fills in the name and version texts and runs it
 * modally; both texts stay in the object, readable after closing.
 */
#include "app/ui/AboutDlg.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/ui/MosswickApp.h"
#include "platform/core/wx/WxText.h"
#include "ui/base/XrcResources.h"

int CAboutDlg::DoModal()
{
    RegisterXrcHandlers();
    // Default-constructed because LoadDialog creates the window in this stack object; when that
    // fails, the caller gets wxID_CANCEL.
    wxDialog dialog;
    if (!wxXmlResource::Get()->LoadDialog(&dialog, m_parent, "IDD_ABOUTBOX")) return wxID_CANCEL;
    CMosswickApp* app = GetMosswickApp();
    m_nameText = app ? AboutNameText(app->GetSetupKeyName()) : CString();
    m_versionText = AboutVersionText(app ? app->GetVersionText() : CString());
    if (auto* name = XRCCTRL(dialog, "IDC_ABOUT_NAME", wxTextCtrl)) name->ChangeValue(ToWx(m_nameText));
    if (auto* version = XRCCTRL(dialog, "IDC_ABOUT_VERSION", wxStaticText)) version->SetLabel(ToWx(m_versionText));
    dialog.Fit();
    dialog.CentreOnParent();
    return dialog.ShowModal();
}
