#pragma once
// The rules behind the program's file dialogs, without a window: where a dialog starts and how
// the class library's filter strings become the dialog's wildcards.

#include "platform/core/CString.h"

// Where the file dialogs start. The first dialog after the open web changes starts in the web's
// folder; every other one starts where the previous one ended (the folder of the file chosen
// last, or where it started when the user cancelled).
class FileDialogStartFolder
{
public:
    // The folder for the next dialog; "" means no initial folder (the dialog's own default).
    CString Begin(const CString& openWebFolder);
    // The dialog ended; `chosenPath` is the file the user chose, or "" on cancel.
    void End(const CString& chosenPath);

    const CString& RememberedWeb() const { return m_rememberedWeb; }

private:
    CString m_rememberedWeb; // the web folder a dialog last started in
    CString m_lastFolder;    // where the previous dialog ended
};

// The process-wide start-folder memory of the file pickers.
FileDialogStartFolder& TheFileDialogStartFolder();

// Converts a filter of the class library to wx's "description|patterns|..." form (1252 text).
// Accepted: pairs separated by NUL and ended by an empty entry ("Gif Files\0*.gif\0\0"), or
// pairs separated by "|" ("Gif Files|*.gif||"). Extensions match without regard to case: each
// pattern is given in lower case and as a bracket class of both cases ("*.gif;*.[gG][iI][fF]"),
// and "*.*" becomes "*" (every file, with or without a dot). nullptr or "" gives "".
CString ConvertFileFilter(const char* filter);

// The default extension (without dot) appended to a chosen name that has none.
CString AddDefaultExtension(const CString& path, const char* defaultExtension);
