/*
 * Lets the user pick one table from a folder's list. The caller sets m_strFolder before DoModal,
 * since OnInitDialog fills the list from it. The handlers copy the selection into m_strTable,
 * where the caller reads it after IDOK; an empty name does not close the dialog with OK.
 */
#include "data/ui/SelectDatabaseDlg.h"

#include "data/TableNames.h"
#include "data/ui/DataUi.h"
#include "platform/core/MessageBox.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/wx/WxText.h"

// The list is the same for every mode of Define Data.
CSelectDatabaseDlg::CSelectDatabaseDlg(int /*mode*/, wxWindow* parent) : CContextHelpDialog(IDD, parent) {}

bool CSelectDatabaseDlg::BuildWindow(wxWindow* parent)
{
    InitDataDialogResources();
    if (!LoadFromXrc(parent, "IDD_SELECT_DATABASE")) return false;
    List()->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelChange(); });
    List()->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnDblClk(); });
    return true;
}

wxListBox* CSelectDatabaseDlg::List() const
{
    return wxDynamicCast(FindWindow(IDC_TABLE_NAMES), wxListBox);
}

// An empty string stands for no selection, and the handlers test for that instead of an index.
CString CSelectDatabaseDlg::Selected() const
{
    int index = List()->GetSelection();
    return index == wxNOT_FOUND ? CString() : FromWx(List()->GetString(static_cast<unsigned>(index)));
}

BOOL CSelectDatabaseDlg::OnInitDialog()
{
    CContextHelpDialog::OnInitDialog();
    // OK starts off and stays off when the folder has no tables, because it is OnSelChange that
    // enables it.
    FindWindow(wxID_OK)->Disable();
    std::vector<CString> tables = ListTablesInFolder(m_strFolder);
    if (tables.empty()) {
        CString text;
        text.Format("No database files found in %s", m_strFolder.c_str());
        AfxMessageBox(text, MB_OK);
        return TRUE;
    }
    for (const CString& table : tables)
        List()->Append(ToWx(table));
    return TRUE;
}

void CSelectDatabaseDlg::OnSelChange()
{
    m_strTable = Selected();
    FindWindow(wxID_OK)->Enable(!m_strTable.IsEmpty());
}

void CSelectDatabaseDlg::OnDblClk()
{
    m_strTable = Selected();
    if (!m_strTable.IsEmpty()) EndDialog(IDOK);
}

void CSelectDatabaseDlg::OnOK()
{
    m_strTable = Selected();
    if (!m_strTable.IsEmpty()) EndDialog(IDOK);
}
