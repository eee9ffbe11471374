#pragma once
// The program's own help window: the help's pages in the embedded web browser, for where the
// desktop's browser cannot show them (the browsers refuse to run for the root user).

#include "platform/core/CString.h"

class wxFrame;

// Shows the help page `page` (a file) in the help window, made on the first call and raised on
// the next ones. True once the window shows (saying why, in place of the page, when the browser
// engine cannot be loaded).
bool ShowHelpWindow(const CString& page);
// The help window while it is open; null before and after.
wxFrame* GetHelpWindow();
// The address the help window was last asked to show (empty while it is closed).
CString GetHelpWindowAddress();
