/*
 * Runs the file dialogs and the web page picker. The three file prompts differ only in title and
 * in opening or saving; RunFileDialog takes the start folder from the shared memory, shows the
 * dialog and reports the outcome back to that memory.
 */
#include "ui/base/FilePickers.h"

#include <wx/filedlg.h>

#include "ui/base/AppHooks.h"
#include "ui/base/FileDialogRules.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"

int RunFileDialog(BOOL open, const char* title, const char* filter, const char* defaultExtension, DWORD flags,
                  CString& result, wxWindow* owner)
{
    // Emptied first, so after a cancel the caller sees no stale path and End receives the "" that
    // means cancelled.
    result.Empty();
    FileDialogStartFolder& folders = TheFileDialogStartFolder();
    const CString start = folders.Begin(GetOpenWebFolder());

    long style = open ? wxFD_OPEN : wxFD_SAVE;
    // Only these two flags affect the dialog; other bits in `flags` are ignored.
    if (flags & OFN_FILEMUSTEXIST) style |= wxFD_FILE_MUST_EXIST;
    if (flags & OFN_OVERWRITEPROMPT) style |= wxFD_OVERWRITE_PROMPT;
    const CString converted = ConvertFileFilter(filter);
    // A filter that yields no usable pairs shows every file.
    const wxString wildcard = converted.IsEmpty() ? wxString("*") : ToWx(converted);

    wxFileDialog dlg(owner, ToWx(title), PathToWx(start), wxEmptyString, wildcard, style);
    dlg.SetFilterIndex(0);
    const bool chosen = dlg.ShowModal() == wxID_OK;
    if (chosen) {
        result = PathFromWx(dlg.GetPath());
        if (!open) result = AddDefaultExtension(result, defaultExtension);
    }
    // Called after a cancel too, to pair with Begin.
    folders.End(result);
    return chosen ? 1 : 0;
}

BOOL PromptOpenFile(const char* filter, const char* defaultExtension, DWORD flags, CString& result, wxWindow* owner)
{
    return RunFileDialog(TRUE, LoadResString(61439), filter, defaultExtension, flags, result, owner);
}

int BrowseForFile(const char* filter, const char* defaultExtension, DWORD flags, CString& result, wxWindow* owner)
{
    return RunFileDialog(TRUE, LoadResString(11005), filter, defaultExtension, flags, result, owner);
}

BOOL PromptSaveFileAs(const char* filter, const char* defaultExtension, DWORD flags, CString& result, wxWindow* owner)
{
    return RunFileDialog(FALSE, LoadResString(11004), filter, defaultExtension, flags, result, owner);
}

BOOL BrowseWebPage(CString& result)
{
    // The picker writes to a local, so `result` changes only on success.
    CString chosen;
    if (!RunWebPagePicker(chosen)) return FALSE;
    result = chosen;
    return TRUE;
}
