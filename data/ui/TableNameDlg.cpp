/*
 * Asks for the name of a new table and filters the text while it is typed. OnChangeName passes the
 * text through FilterTableNameChars, then ApplyOkRule decides whether OK is offered. OnOK leaves
 * the full check against the folder to CheckNewTableName and closes with the name that check
 * returns.
 */
#include "data/ui/TableNameDlg.h"

#include <wx/textctrl.h>

#include "data/TableNames.h"
#include "data/ui/DataUi.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"

CTableNameDlg::CTableNameDlg(const CString& initialName, wxWindow* parent, const CString& folder)
    : CContextHelpDialog(IDD, parent), m_strTableName(initialName), m_strFolder(folder)
{
}

bool CTableNameDlg::BuildWindow(wxWindow* parent)
{
    InitDataDialogResources();
    if (!LoadFromXrc(parent, "IDD_TABLE_NAME")) return false;
    FindWindow(IDC_TABLE_NAME)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChangeName(); });
    return true;
}

void CTableNameDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_TABLE_NAME, m_strTableName);
}

BOOL CTableNameDlg::OnInitDialog()
{
    CContextHelpDialog::OnInitDialog();
    ApplyOkRule();
    FindWindow(IDC_TABLE_NAME)->SetFocus();
    return TRUE;
}

void CTableNameDlg::ApplyOkRule()
{
    // Trimming a copy keeps the typed text as it is; a name of blanks alone leaves OK off.
    CString name = m_strTableName;
    name.TrimLeft();
    FindWindow(wxID_OK)->Enable(!name.IsEmpty());
}

void CTableNameDlg::OnChangeName()
{
    if (m_bChanging) return;
    auto* edit = wxDynamicCast(FindWindow(IDC_TABLE_NAME), wxTextCtrl);
    m_strTableName = FromWx(edit->GetValue());
    int caret = -1;
    if (FilterTableNameChars(m_strTableName, &caret)) {
        // The flag makes OnChangeName return at once should the rewrite raise a change event. The
        // caret position comes from the filter, since replacing the text would lose the user's
        // place.
        m_bChanging = true;
        edit->ChangeValue(ToWx(m_strTableName));
        edit->SetInsertionPoint(caret);
        m_bChanging = false;
    }
    ApplyOkRule();
}

void CTableNameDlg::OnOK()
{
    UpdateData(TRUE);
    TableNameCheck check = CheckNewTableName(m_strFolder, m_strTableName);
    if (check.result == TableNameCheck::kAccepted) {
        m_strTableName = check.name;
        EndDialog(IDOK);
        return;
    }
    AfxMessageBox(check.result == TableNameCheck::kEmpty ? CString(LoadResString(61555)) : check.message, MB_OK);
    if (check.result == TableNameCheck::kCut) {
        // The shortened name is shown for the user to look at; the next change enables OK.
        m_strTableName = check.name;
        auto* edit = wxDynamicCast(FindWindow(IDC_TABLE_NAME), wxTextCtrl);
        m_bChanging = true;
        edit->ChangeValue(ToWx(m_strTableName));
        edit->SetInsertionPointEnd();
        m_bChanging = false;
    }
    // This comes last, so OK is off after a refusal, whatever the reason, until the next edit.
    FindWindow(wxID_OK)->Disable();
}
