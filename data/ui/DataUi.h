#pragma once
// The Define Data step of the Go workflow, as the main frame runs it.

#include "platform/core/CString.h"

class wxWindow;

// Runs Go > 3. Define Data for the web in `webFolder` (ending in "/"): the Define Data dialog
// over the web's "db/" folder, which carries out the chosen follow-up itself. Returns true when
// the dialog ended with OK (the caller needs no result; tests do).
bool RunDefineData(wxWindow* parent, const CString& webFolder);

// Loads the Define Data dialogs' layouts (once).
void InitDataDialogResources();
