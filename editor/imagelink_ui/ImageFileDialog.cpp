/*
 * Shows the system's file dialog for picking a picture and hands back IDOK with the path, or
 * IDCANCEL with an empty one.
 */
#include "editor/imagelink_ui/ImageFileDialog.h"

#include <wx/filedlg.h>

#include "platform/core/Paths.h"
#include "platform/core/wx/WxText.h"
#include "ui/base/AppHooks.h"
#include "ui/base/FileDialogRules.h"
#include "ui/base/FilePickers.h"

const char* const CImageFileDialog::kTitle = "Image Selection";
const char* const CImageFileDialog::kDefaultExtension = "*.GIF;*.JPG;*.JPEG";
const char* const CImageFileDialog::kFilter = "(Image File Types)(*.gif;*.jpg;*.jpeg)|*.GIF;*.JPG;*.JPEG|(GIF "
                                              "Files)(*.gif)|*.GIF|(JPEG files)(*.jpg;*.jpeg)|*.JPG;*.JPEG||";

CImageFileDialog::CImageFileDialog(bool open, const CString& fileName, unsigned long flags, wxWindow* parent)
    : m_bOpen(open), m_strFileName(fileName), m_flags(flags), m_pParent(parent)
{
}

int CImageFileDialog::DoModal()
{
    // A folder set by the caller wins. Otherwise the shared start folder is asked through Begin,
    // and End below runs under the same test, so the two calls stay paired.
    FileDialogStartFolder& folders = TheFileDialogStartFolder();
    const CString start = m_strInitialDir.IsEmpty() ? folders.Begin(GetOpenWebFolder()) : m_strInitialDir;
    long style = m_bOpen ? wxFD_OPEN : wxFD_SAVE;
    if (m_flags & OFN_FILEMUSTEXIST) style |= wxFD_FILE_MUST_EXIST;
    if (m_flags & OFN_OVERWRITEPROMPT) style |= wxFD_OVERWRITE_PROMPT;
    wxFileDialog dlg(m_pParent, kTitle, wxString::FromUTF8(FsPath(start)), ToWx(m_strFileName),
                     ToWx(ConvertFileFilter(kFilter)), style);
    dlg.SetFilterIndex(0);
    const bool chosen = dlg.ShowModal() == wxID_OK;
    // A cancel empties the path, so GetPathName() cannot return the choice of an earlier run.
    m_strPath = chosen ? PathFromFs(dlg.GetPath().utf8_string()) : CString();
    // After a cancel End still runs, with an empty path.
    if (m_strInitialDir.IsEmpty()) folders.End(m_strPath);
    return chosen ? IDOK : IDCANCEL;
}
