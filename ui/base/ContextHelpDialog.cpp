/*
 * Runs a wxWidgets dialog by the class library's command ids and data exchange. DoModal creates
 * the window once, hooks its events and fills the controls through OnInitDialog before showing it.
 * Button and menu events are then translated and sent to OnCommand, where OK ends the dialog only
 * if UpdateData accepts the input.
 */
#include "ui/base/ContextHelpDialog.h"

#include <wx/accel.h>
#include <wx/xrc/xmlres.h>

#include "ui/base/DialogKeys.h"
#include "ui/base/HelpRouting.h"
#include "ui/base/XrcResources.h"

int ToClassLibraryId(int wxId)
{
    switch (wxId) {
    case wxID_OK: return IDOK;
    case wxID_CANCEL: return IDCANCEL;
    case wxID_HELP: return IDHELP;
    // Other ids pass unchanged, so a dialog's own control ids reach OnCommand as they are.
    default: return wxId;
    }
}

CContextHelpDialog::CContextHelpDialog(UINT templateId, wxWindow* parent)
    : m_nIDTemplate(templateId), m_nIDHelp(templateId), m_pParentWnd(parent)
{
}

bool CContextHelpDialog::BuildWindow(wxWindow* parent)
{
    return Create(parent, wxID_ANY, wxEmptyString);
}

bool CContextHelpDialog::LoadFromXrc(wxWindow* parent, const char* resourceName)
{
    RegisterXrcHandlers();
    return wxXmlResource::Get()->LoadDialog(this, parent, resourceName);
}

bool CContextHelpDialog::CreateDialogWindow()
{
    if (m_created) return true;
    if (!BuildWindow(m_pParentWnd)) return false;
    // Set before OnInitDialog, so a nested call from there returns at once instead of building and
    // binding twice.
    m_created = true;
    hookWindow();
    OnInitDialog();
    return true;
}

void CContextHelpDialog::hookWindow()
{
    Bind(wxEVT_BUTTON, &CContextHelpDialog::routeCommand, this);
    Bind(wxEVT_MENU, &CContextHelpDialog::routeCommand, this);
    SetEscapeId(IDCANCEL);
    RouteHelpAndCancelKeys(*this, [this](int id) { OnCommand(id); });
}

void CContextHelpDialog::routeCommand(wxCommandEvent& event)
{
    // An unhandled command is skipped so that wxWidgets goes on looking for another handler.
    if (!OnCommand(ToClassLibraryId(event.GetId()))) event.Skip();
}

BOOL CContextHelpDialog::OnCommand(int id)
{
    if (IsDialogHelpCommand(id)) {
        ShowTemplateHelp(m_nIDHelp);
        return TRUE;
    }
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

BOOL CContextHelpDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

BOOL CContextHelpDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    if (saveAndValidate) {
        // The checks stop at the first failure, before DoDataExchange runs.
        if (!Validate() || !TransferDataFromWindow() || !TextFieldsFitCodePage(this)) return FALSE;
        DoDataExchange(&dx);
        return dx.Failed() ? FALSE : TRUE;
    }
    TransferDataToWindow();
    // Runs after the validators have filled their controls, so for a control served by both, this
    // exchange has the last word.
    DoDataExchange(&dx);
    return TRUE;
}

void CContextHelpDialog::OnOK()
{
    if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CContextHelpDialog::EndDialog(int result)
{
    if (IsModal())
        EndModal(result);
    else {
        // EndModal is valid only in a modal loop; a modeless dialog is hidden, not destroyed, and
        // keeps its result as return code.
        SetReturnCode(result);
        Hide();
    }
}

int CContextHelpDialog::DoModal()
{
    // -1 means the window could not be built, distinct from IDOK and IDCANCEL.
    if (!CreateDialogWindow()) return -1;
    return ToClassLibraryId(ShowModal());
}
