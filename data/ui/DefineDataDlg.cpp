/*
 * Offers six radio choices for the web's tables and carries out the chosen one. OnInitDialog
 * enables the choices that suit the folder and preselects the new table; a click just records its
 * control id in m_nChoice. OnOK turns that id into a mode, runs the follow-up on top of this
 * dialog and then ends with IDOK, whatever the follow-up returned.
 */
#include "data/ui/DefineDataDlg.h"

#include <wx/radiobut.h>

#include "data/DefineDataFlow.h"
#include "data/TableNames.h"
#include "data/ui/DataImportWizard.h"
#include "data/ui/DataUi.h"
#include "data/ui/DesignDatabaseDlg.h"
#include "data/ui/UpdateRecordsDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"

namespace {

const int kChoices[] = {IDC_CREATE_NEW_TABLE, IDC_MODIFY_TABLE, IDC_USE_AS_TEMPLATE,
                        IDC_IMPORT_TABLE,     IDC_IMPORT_DATA,  IDC_ENTER_RECORDS};

} // namespace

CDefineDataDlg::CDefineDataDlg(wxWindow* parent, const CString& dataFolder)
    : CContextHelpDialog(IDD, parent), m_strFolder(dataFolder)
{
}

bool CDefineDataDlg::BuildWindow(wxWindow* parent)
{
    InitDataDialogResources();
    if (!LoadFromXrc(parent, "IDD_DEFINE_DATA")) return false;
    for (int id : kChoices)
        FindWindow(id)->Bind(wxEVT_RADIOBUTTON, [this, id](wxCommandEvent&) { OnChoice(id); });
    return true;
}

BOOL CDefineDataDlg::OnInitDialog()
{
    CContextHelpDialog::OnInitDialog();
    const bool hasTables = FolderHasTables(m_strFolder);
    for (int id : kChoices)
        FindWindow(id)->Enable(IsDefineDataChoiceEnabled(id, hasTables));
    // Enabled whatever the rule above said, because it is the choice selected next.
    FindWindow(IDC_CREATE_NEW_TABLE)->Enable();
    wxDynamicCast(FindWindow(IDC_CREATE_NEW_TABLE), wxRadioButton)->SetValue(true);
    // Setting a radio button from code raises no click event, so the choice is recorded by hand.
    m_nChoice = IDC_CREATE_NEW_TABLE;
    Fit();
    CentreOnParent();
    return TRUE;
}

void CDefineDataDlg::OnChoice(int controlId)
{
    m_nChoice = controlId;
}

void CDefineDataDlg::OnOK()
{
    m_nMode = DefineDataModeOfChoice(m_nChoice);
    RunFollowUp(m_nMode);
    EndDialog(IDOK);
}

void CDefineDataDlg::RunFollowUp(int mode)
{
    switch (mode) {
    // The mode number is passed on unchanged and compared there with CTableDesign's modes, so the
    // two sets of constants must agree.
    case kDefineUseAsTemplate:
    case kDefineCreateTable:
    case kDefineModifyTable:
    case kDefineImportTable: {
        // The design dialog stays over this one: hiding a dialog that runs modally would end it.
        CDesignDatabaseDlg design(m_strFolder, mode, this);
        design.DoModal();
        break;
    }
    case kDefineEnterRecords: ShowUpdateRecordsDialog(this, m_strFolder); break;
    case kDefineImportData: {
        CDataImportWizard wizard("", nullptr, 0, m_strFolder);
        wizard.DoModal();
        break;
    }
    default: break;
    }
}
