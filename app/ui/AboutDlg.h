#pragma once
// The About box: the program's version and the user and company the installation recorded.

#include <wx/dialog.h>

#include "platform/core/CString.h"

#include "app/VersionText.h"

class CAboutDlg
{
public:
    explicit CAboutDlg(wxWindow* parent) : m_parent(parent) {}
    int DoModal();

    CString m_nameText;
    CString m_versionText;

private:
    wxWindow* m_parent;
};
