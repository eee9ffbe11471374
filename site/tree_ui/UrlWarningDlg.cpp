/*
 * Shows one message with a warning picture and a check box, and hands the state of the box back in
 * m_bDoNotShow. The caller sets m_strMessage before DoModal; the data exchange puts it into the
 * window and fits the dialog around it.
 */
#include "site/tree_ui/UrlWarningDlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "ui/base/DialogKeys.h"

CUrlWarningDlg::CUrlWarningDlg(wxWindow* parent) : CContextHelpDialog(IDD, parent) {}

bool CUrlWarningDlg::BuildWindow(wxWindow* parent)
{
    if (!Create(parent, wxID_ANY, "Warning")) return false;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)), 0,
              wxRIGHT, 12);
    // Starts empty at a width of 320 pixels; the text arrives with the data exchange.
    auto* text = new wxStaticText(this, IDC_MESSAGE, wxEmptyString, wxDefaultPosition, wxSize(320, -1));
    body->Add(text, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(body, 0, wxEXPAND | wxALL, 12);
    top->Add(new wxCheckBox(this, IDC_DO_NOT_SHOW, "Do not show this warning again."), 0, wxLEFT | wxRIGHT, 12);
    auto* buttons = new wxStdDialogButtonSizer;
    auto* ok = new wxButton(this, wxID_OK);
    buttons->AddButton(ok);
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, 12);
    // The sizer is set without fitting the window, because the height depends on the message.
    SetSizer(top);
    ok->SetDefault();
    PressOkOnEnter(*this);
    return true;
}

void CUrlWarningDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_MESSAGE, m_strMessage);
    DDX_Check(pDX, IDC_DO_NOT_SHOW, m_bDoNotShow);
    // Only when data goes into the controls; on the way back the layout stays as it is.
    if (!pDX->m_bSaveAndValidate) {
        // The message is known only now: the dialog takes the size it needs for it.
        if (auto* text = wxDynamicCast(FindWindow(IDC_MESSAGE), wxStaticText)) text->Wrap(320);
        GetSizer()->SetSizeHints(this);
        CentreOnParent();
    }
}
