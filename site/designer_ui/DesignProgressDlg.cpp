/*
 * Shows a caption above a detail line in a dialog that has a title bar but no close button.
 * SetTexts replaces both texts at once.
 */
#include "site/designer_ui/DesignProgressDlg.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/core/wx/WxText.h"

CDesignProgressDlg::CDesignProgressDlg(wxWindow* owner)
    : wxDialog(owner, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxCAPTION)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Without autoresize the label stays 320 wide when its text changes, so the dialog is fitted
    // only once, here.
    m_pCaption =
        new wxStaticText(this, IDC_CAPTION, wxString(), wxDefaultPosition, wxSize(320, -1), wxST_NO_AUTORESIZE);
    // A long detail loses its middle, keeping both ends readable.
    m_pDetail = new wxStaticText(this, IDC_DETAIL, wxString(), wxDefaultPosition, wxSize(320, -1),
                                 wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    top->Add(m_pCaption, 0, wxEXPAND | wxALL, 10);
    top->Add(m_pDetail, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    CentreOnParent();
}

void CDesignProgressDlg::SetTexts(const CString& caption, const CString& detail)
{
    m_pCaption->SetLabel(ToWx(caption));
    m_pDetail->SetLabel(ToWx(detail));
}
