/*
 * Asks the user for a shorter field name, putting the question before the dialog is shown.
 * OnInitDialog records a "No" in m_bDeclined, and DoModal turns it into IDCANCEL without starting
 * the modal loop. Otherwise typing switches OK on and off, and OnOK checks the length before it
 * closes.
 */
#include "data/ui/NewFieldNameDlg.h"

#include <wx/textctrl.h>

#include "data/FieldValidation.h"
#include "data/ui/DataUi.h"
#include "platform/core/MessageBox.h"

CNewFieldNameDlg::CNewFieldNameDlg(const CString& currentName, wxWindow* parent)
    : CContextHelpDialog(IDD, parent), m_strCurrentName(currentName)
{
}

bool CNewFieldNameDlg::BuildWindow(wxWindow* parent)
{
    InitDataDialogResources();
    if (!LoadFromXrc(parent, "IDD_NEW_FIELD_NAME")) return false;
    FindWindow(IDC_NEW_NAME)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChangeNewName(); });
    return true;
}

void CNewFieldNameDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_CURRENT_NAME, m_strCurrentName);
    DDX_Text(pDX, IDC_NEW_NAME, m_strNewName);
}

BOOL CNewFieldNameDlg::OnInitDialog()
{
    CContextHelpDialog::OnInitDialog();
    CString question;
    // The name is a field's (a column of the table being imported), so the question says so.
    question.Format("Field %s exceeds maximum length allowed, do you want to change its name? ",
                    m_strCurrentName.c_str());
    if (AfxMessageBox(question, MB_YESNO) != IDYES) {
        m_bDeclined = true;
        return TRUE;
    }
    FindWindow(wxID_OK)->Disable();
    FindWindow(IDC_NEW_NAME)->SetFocus();
    return TRUE;
}

int CNewFieldNameDlg::DoModal()
{
    // The window must be created first, because the answer to the question is read from
    // m_bDeclined right after.
    if (!CreateDialogWindow()) return -1;
    if (m_bDeclined) return IDCANCEL;
    return CContextHelpDialog::DoModal();
}

void CNewFieldNameDlg::OnChangeNewName()
{
    UpdateData(TRUE);
    // Length is not tested here: a name that is too long still enables OK, and OnOK refuses it.
    FindWindow(wxID_OK)->Enable(!m_strNewName.IsEmpty());
}

void CNewFieldNameDlg::OnOK()
{
    UpdateData(TRUE);
    if (!m_strNewName.IsEmpty() && m_strNewName.GetLength() <= kMaxFieldNameLength) {
        EndDialog(IDOK);
        return;
    }
    if (m_strNewName.IsEmpty()) {
        AfxMessageBox("Please make sure to type in the new field name", MB_OK);
    } else {
        CString text;
        text.Format("The new field name is limited to %d characters without spaces.", int(kMaxFieldNameLength));
        AfxMessageBox(text, MB_OK);
    }
    // OK stays off after a refusal until the text changes and OnChangeNewName runs.
    FindWindow(wxID_OK)->Disable();
    FindWindow(IDC_NEW_NAME)->SetFocus();
}
