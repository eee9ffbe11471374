#pragma once
// The border between the program's text (bytes of its code page, ActiveCodePage.h) and wxWidgets.

#include <wx/string.h>

#include "platform/core/CString.h"

wxString ToWx(const CString& text);
wxString ToWx(const char* text);
// A character the code page cannot hold becomes "?"; `lossless` (when given) tells whether any did.
CString FromWx(const wxString& text, bool* lossless = nullptr);
// A path as the file system names it (a file dialog's, a typed one) as the program holds it, and
// back (Paths.h: FsPath, PathFromFs): a name the code page cannot hold stays reachable.
CString PathFromWx(const wxString& path);
wxString PathToWx(const CString& path);
// The same for UTF-8 text: the text of a page's elements (docs/characters.md).
wxString Utf8ToWx(const CString& text);
CString Utf8FromWx(const wxString& text);

// Tells that text typed into the field `label` holds characters the program's code page cannot
// (ActiveCodePage.h), naming the field and those characters and quoting the text as typed.
void TellTextBeyondCodePage(const CString& label, const wxString& typed);

// A message's text as a message box shows it: long runs without a blank (a path, a URL) get
// invisible break points after each "/" and at least every 40 characters, so that the box wraps
// them instead of growing wider than the screen.
wxString WrappableMessageText(const wxString& text);

// Shows the program's message boxes as wxMessageDialog (installed by the desktop program).
void InstallWxMessageBoxHandler();
