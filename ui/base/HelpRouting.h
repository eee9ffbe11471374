#pragma once
// Which commands are help requests and which topic they open. Dialogs, sheets and wizards all
// ask for help with a template id + HID_BASE_RESOURCE and HELP_CONTEXT, through AppWinHelp.

#include "ui/base/AppHooks.h"
#include "ui/base/DialogIds.h"

// IDHELP, ID_HELP and the templates' own Help button (1087) of an ordinary dialog.
bool IsDialogHelpCommand(int id);
// IDHELP and ID_HELP of a property sheet or wizard.
bool IsSheetHelpCommand(int id);

// The program-wide sheet help override: property pages whose topic is not their template id
// store their topic here when they become active. While it is not 0 every CNoApplyPropertySheet
// asks for help with it instead of the active page's template id. A sheet clears it when it
// opens, so a topic left by an earlier sheet's page never answers for a page that sets none.
void SetSheetHelpOverride(UINT helpId);
UINT GetSheetHelpOverride();

// The topic a CNoApplyPropertySheet asks for: the override when set, else the active page's
// template id.
UINT SheetHelpTopic(UINT activePageTemplateId);

// Asks the application for help on a template id (adds HID_BASE_RESOURCE, HELP_CONTEXT).
// False when the request was not passed on (a message box is up, or no help handler).
bool ShowTemplateHelp(UINT templateId);
