#include "app/ui/NewWebFileDlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/ui/OpenWebDlg.h"
#include "app/WebFolders.h"
#include "app/WebStrings.h"
#include "platform/core/MessageBox.h"
#include "platform/core/wx/WxText.h"
#include "ui/base/DataExchange.h"

namespace {

const char* const kNameTooLong =
    "Due to ODBC limitations you have reached the maximum number of characters for the directory name.";

} // namespace

CNewWebFileDlg::CNewWebFileDlg(wxWindow* parent, const CString& installFolder)
    : CContextHelpDialog(IDD, parent), m_installFolder(installFolder)
{
}

bool CNewWebFileDlg::BuildWindow(wxWindow* parent)
{
    if (!Create(parent, wxID_ANY, "New Web", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)) return false;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "&New Web Path:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_edit = new wxTextCtrl(this, IDC_WEB_NAME, wxString(), wxDefaultPosition, wxSize(360, -1));
    top->Add(m_edit, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(new wxStaticText(this, wxID_ANY, "&Directory to Create:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_folderText = new wxStaticText(this, IDC_FOLDER_TO_CREATE, wxString(), wxDefaultPosition, wxSize(360, -1),
                                    wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_START);
    top->Add(m_folderText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(new wxStaticText(this, wxID_ANY, "&Existing Webs:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_webList = new wxListBox(this, IDC_EXISTING_WEBS, wxDefaultPosition, wxSize(360, 160), 0, nullptr, wxLB_SINGLE);
    top->Add(m_webList, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    auto* buttons = new wxStdDialogButtonSizer;
    m_okButton = new wxButton(this, wxID_OK);
    m_okButton->SetDefault();
    buttons->AddButton(m_okButton);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChangeWebName(); });
    // The first time the dialog shows, the first existing web is selected; the list only shows
    // what exists, so its selection means nothing else.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown() && m_firstPaint) {
            m_firstPaint = false;
            if (m_webList->GetCount() > 0) m_webList->SetSelection(0);
        }
        event.Skip();
    });
    return true;
}

BOOL CNewWebFileDlg::OnInitDialog()
{
    CContextHelpDialog::OnInitDialog();
    Centre();
    const CString proposal = ProposeNewWebName(m_installFolder);
    FillWebList(m_webList, m_installFolder);
    m_edit->SetValue(ToWx(proposal));
    // The name is what the user came to type: it has the focus, the proposal selected so that
    // typing replaces it.
    m_edit->SetFocus();
    m_edit->SelectAll();
    m_firstPaint = true;
    return FALSE;
}

void CNewWebFileDlg::OnChangeWebName()
{
    if (m_changing) return;
    // The length is checked on OK: a message box in the middle of typing would take the
    // keystrokes that follow.
    CString text = FromWx(m_edit->GetValue());
    m_okButton->Enable(!text.IsEmpty());
    const int caret = ReplaceAngleBrackets(text);
    if (caret >= 0) {
        m_changing = true;
        m_edit->ChangeValue(ToWx(text));
        m_changing = false;
        m_edit->SetSelection(caret, caret);
        m_edit->ShowPosition(caret);
    }
    // From the letters as typed, also those the web's code page cannot keep (OK refuses them).
    m_path = m_installFolder + MakeWebFolderName(Utf8FromWx(m_edit->GetValue()).view());
    m_folderText->SetLabelText(ToWx(m_path));
}

void CNewWebFileDlg::OnOK()
{
    if (m_path.IsEmpty()) return;
    bool fits = true;
    CString typed = FromWx(m_edit->GetValue(), &fits);
    if (!fits) {
        TellTextBeyondCodePage(m_edit);
        m_edit->SetFocus();
        return;
    }
    if (LimitWebName(typed)) {
        CString text;
        text.Format("%s\n\nPlease use at most %d characters.", kNameTooLong, kMaxWebNameLength);
        AfxMessageBox(text);
        // The dialog stays with what was typed; the characters beyond the limit are selected.
        m_edit->SetFocus();
        m_edit->SetSelection(typed.GetLength(), -1);
        return;
    }
    switch (CreateNewWebFolder(m_installFolder, m_path, m_webFolder, m_dataFolder)) {
    case NewWebResult::InvalidName: AfxMessageBox(IDS_INVALID_WEB_NAME); return;
    case NewWebResult::CannotCreate: AfxMessageBox(IDS_CANT_CREATE_WEB_FOLDER); return;
    case NewWebResult::NameTaken: AfxMessageBox(IDS_WEB_NAME_TAKEN); return;
    case NewWebResult::Created: break;
    }
    m_webSiteName = FromWx(m_edit->GetValue());
    EndDialog(IDOK);
}
