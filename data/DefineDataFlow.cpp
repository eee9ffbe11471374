/*
 * Turns a Define Data radio button into its mode and decides whether the button is enabled: the
 * control id is mapped first, the mode is then checked, and the folder's tables count last.
 */
#include "data/DefineDataFlow.h"

int DefineDataModeOfChoice(int controlId)
{
    switch (controlId) {
    case IDC_CREATE_NEW_TABLE: return kDefineCreateTable;
    case IDC_MODIFY_TABLE: return kDefineModifyTable;
    case IDC_USE_AS_TEMPLATE: return kDefineUseAsTemplate;
    case IDC_IMPORT_TABLE: return kDefineImportTable;
    case IDC_ENTER_RECORDS: return kDefineEnterRecords;
    case IDC_IMPORT_DATA: return kDefineImportData;
    // An unknown id takes this mode too, so IsDefineDataChoiceEnabled reports it as enabled.
    default: return kDefineCreateTable;
    }
}

bool IsDefineDataModeAvailable(int mode)
{
    return mode == kDefineCreateTable || mode == kDefineModifyTable || mode == kDefineEnterRecords ||
           mode == kDefineUseAsTemplate || mode == kDefineImportTable || mode == kDefineImportData;
}

bool IsDefineDataChoiceEnabled(int controlId, bool folderHasTables)
{
    const int mode = DefineDataModeOfChoice(controlId);
    if (!IsDefineDataModeAvailable(mode)) return false;
    if (controlId == IDC_MODIFY_TABLE || controlId == IDC_IMPORT_DATA || controlId == IDC_ENTER_RECORDS)
        return folderHasTables;
    return true;
}
