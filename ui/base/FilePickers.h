#pragma once
// The file and page pickers of the page editor and its dialogs. The three file routines share
// RunFileDialog around wxFileDialog: the filter is the class library's kind (pairs separated by
// NUL, or by "|"), extensions match without regard to case, and the dialog starts in the open
// web's folder the first time after the web changes, else where the previous dialog ended
// (FileDialogRules.h). The result is empty when the user cancels.

#include "platform/core/CString.h"

class wxWindow;

// The class library's file-dialog flags that the program passes.
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

// Runs an open (open TRUE) or save dialog; returns non-zero when the user chose a file, whose
// full path is then in `result`. A save dialog appends the default extension (without dot) to
// a name that has none.
int RunFileDialog(BOOL open, const char* title, const char* filter, const char* defaultExtension, DWORD flags,
                  CString& result, wxWindow* owner);

// Titled "Open" (string 61439).
BOOL PromptOpenFile(const char* filter, const char* defaultExtension, DWORD flags, CString& result,
                    wxWindow* owner = nullptr);
// Titled "Browse" (string 11005).
int BrowseForFile(const char* filter, const char* defaultExtension, DWORD flags, CString& result,
                  wxWindow* owner = nullptr);
// Titled "Save As" (string 11004).
BOOL PromptSaveFileAs(const char* filter, const char* defaultExtension, DWORD flags, CString& result,
                      wxWindow* owner = nullptr);

// The web's page picker ("Browse WEB", installed by the application, see AppHooks.h): TRUE
// with the chosen page's full path in `result`; FALSE leaves `result` unchanged.
BOOL BrowseWebPage(CString& result);
