#pragma once
// The About box: the program's version and the user and company the installation recorded.

#include <wx/dialog.h>

#include "platform/core/CString.h"

// "Version: <version>" and the "User" and "Company" values of the Setup key, each followed by
// CR LF (empty when the key is missing).
CString AboutNameText(const CString& setupKeyName);
CString AboutVersionText(const CString& versionText);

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
