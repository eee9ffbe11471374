#pragma once
// The open-file dialog for choosing a picture: "Image Selection", offering GIF and JPEG files.

#include "platform/core/CString.h"

class wxWindow;

class CImageFileDialog
{
public:
    static const char* const kTitle;
    static const char* const kDefaultExtension;
    static const char* const kFilter;

    // The open flag and the other arguments a file dialog takes; the title and filter are always
    // the picture ones.
    CImageFileDialog(bool open, const CString& fileName, unsigned long flags, wxWindow* parent);
    // IDOK with the chosen file in GetPathName(), or IDCANCEL.
    int DoModal();
    const CString& GetPathName() const { return m_strPath; }

    // Where the dialog opens (empty: where file dialogs open by default).
    CString m_strInitialDir;

private:
    bool m_bOpen;
    CString m_strFileName;
    unsigned long m_flags;
    wxWindow* m_pParent;
    CString m_strPath;
};
