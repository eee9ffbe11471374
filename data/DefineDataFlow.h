#pragma once
// What the Define Data dialog decides without a window: the mode each of its radio buttons
// chooses, which choices a web's data folder offers, and which follow-ups this program has.

#include "platform/core/CString.h"

// Control ids of the Define Data dialog's radio buttons.
enum DefineDataChoice {
    IDC_CREATE_NEW_TABLE = 1036,
    IDC_MODIFY_TABLE = 1037,
    IDC_USE_AS_TEMPLATE = 1038,
    IDC_IMPORT_TABLE = 1039,
    IDC_IMPORT_DATA = 1040,
    IDC_ENTER_RECORDS = 1230,
};

// Modes of the follow-ups: 0 to 3 are the table design dialog's.
enum DefineDataMode {
    kDefineUseAsTemplate = 0,
    kDefineCreateTable = 1,
    kDefineModifyTable = 2,
    kDefineImportTable = 3,
    kDefineEnterRecords = 5,
    kDefineImportData = 6,
};

// The mode of a radio button's control id; any other id gives Create New Table.
int DefineDataModeOfChoice(int controlId);

// True when this program has the follow-up of the mode.
bool IsDefineDataModeAvailable(int mode);

// Whether a choice's radio button is enabled for a data folder: the choices that work on an
// existing table need one.
bool IsDefineDataChoiceEnabled(int controlId, bool folderHasTables);
