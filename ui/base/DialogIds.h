#pragma once
// Command and control ids that the dialog, sheet and wizard bases share with every dialog of
// the program. They keep the class library's numbers, so templates and handlers stay valid.

#include "platform/core/WinTypes.h"

using LRESULT = long;

constexpr int ID_HELP = 57670;          // the Help command (also F1 in dialogs and sheets)
constexpr int IDC_TEMPLATE_HELP = 1087; // the Help button of the program's own templates
constexpr int AFX_IDC_TAB_CONTROL = 12320;
constexpr int ID_APPLY_NOW = 12321;
constexpr int ID_WIZBACK = 12323;
constexpr int ID_WIZNEXT = 12324;
constexpr int ID_WIZFINISH = 12325;

// Wizard buttons for CCWizardSheet::SetWizardButtons.
constexpr DWORD PSWIZB_BACK = 0x1;
constexpr DWORD PSWIZB_NEXT = 0x2;
constexpr DWORD PSWIZB_FINISH = 0x4;
constexpr DWORD PSWIZB_DISABLEDFINISH = 0x8;

// Button indexes for CCWizardSheet::PressButton.
constexpr int PSBTN_BACK = 0;
constexpr int PSBTN_NEXT = 1;
constexpr int PSBTN_FINISH = 2;
constexpr int PSBTN_OK = 3;
constexpr int PSBTN_APPLYNOW = 4;
constexpr int PSBTN_CANCEL = 5;
constexpr int PSBTN_HELP = 6;

// Sheet header flag: the sheet runs as a wizard.
constexpr DWORD PSH_WIZARD = 0x20;
