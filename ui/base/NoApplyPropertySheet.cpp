#include "ui/base/NoApplyPropertySheet.h"

#include <wx/sizer.h>

#include "ui/base/HelpRouting.h"

CNoApplyPropertySheet::CNoApplyPropertySheet(UINT captionId, wxWindow* parent, UINT selectPage)
    : CPropertySheet(captionId, parent, selectPage)
{
}

CNoApplyPropertySheet::CNoApplyPropertySheet(const char* caption, wxWindow* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage)
{
}

BOOL CNoApplyPropertySheet::OnInitDialog()
{
    // A topic left by a page of an earlier sheet must not answer for this one's pages; pages
    // that need their own topic set it again when they become active.
    SetSheetHelpOverride(0);
    if (IsWizard()) return CPropertySheet::OnInitDialog();

    wxButton* ok = GetButton(IDOK);
    wxButton* cancel = GetButton(IDCANCEL);
    wxButton* apply = GetButton(ID_APPLY_NOW);
    wxButton* help = GetButton(IDHELP);
    if (help) help->SetLabel("&Help");
    if (apply) {
        apply->Hide();
        apply->Disable();
    }
    if (m_bOkOnly == 1 && cancel) {
        cancel->Hide();
        cancel->Disable();
    }
    // The row reads OK, Help (OK-only) or OK, Cancel, Help: OK moves to where Apply stood
    // (or to Cancel's place, Cancel to Apply's).
    if (ok && help) {
        if (wxSizer* row = help->GetContainingSizer()) {
            row->Clear(false);
            row->AddStretchSpacer();
            row->Add(ok, 0, wxALIGN_CENTER_VERTICAL);
            if (m_bOkOnly != 1 && cancel) row->Add(cancel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
            row->Add(help, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
        }
    }
    Layout();
    return CPropertySheet::OnInitDialog();
}

BOOL CNoApplyPropertySheet::OnCommand(int id)
{
    if (IsSheetHelpCommand(id)) {
        OnHelpCommand();
        return TRUE;
    }
    return CPropertySheet::OnCommand(id);
}

void CNoApplyPropertySheet::OnHelpCommand()
{
    CPropertyPage* page = GetActivePage();
    const UINT topic = SheetHelpTopic(page ? page->GetTemplateId() : 0);
    if (topic != 0) ShowTemplateHelp(topic);
}
