#pragma once
// The border between the program's Windows-1252 text and wxWidgets: lossless for every byte.

#include <wx/string.h>

#include "platform/core/CString.h"

wxString ToWx(const CString& text);
wxString ToWx(const char* text);
CString FromWx(const wxString& text);

// Shows the program's message boxes as wxMessageDialog (installed by the desktop program).
void InstallWxMessageBoxHandler();
