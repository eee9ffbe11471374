#pragma once
// "Browse WEB": picks a page of the open web from its site tree, for the dialogs that link to a
// page (Page Properties > Link, and every other Browse Web... button through BrowseWebPage). A
// page whose file lies outside the web folder cannot be picked.

#include "platform/core/CString.h"
#include "ui/base/ContextHelpDialog.h"

class CSiteTreeCtrl;
class wxButton;
class wxTreeEvent;

class CBrowseWebDlg : public CContextHelpDialog
{
public:
    enum { IDD = 220, IDC_TREE = 1080 };

    // `webFolder` empty: the open web's folder.
    explicit CBrowseWebDlg(wxWindow* parent, const CString& webFolder = CString());

    // The caller sets it before showing the dialog: hand back the page file even when the page
    // has a script file.
    BOOL m_bPreferPageFile = FALSE;

    // IDCANCEL at once ("Define WEB first!") when the web has no page list.
    int DoModal() override;
    // Web folder + the chosen file name.
    CString GetSelectedPath() const { return m_strWebFolder + m_strFileName; }
    const CString& GetFileName() const { return m_strFileName; }
    CSiteTreeCtrl* TreeCtrl() const { return m_pTree; }

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnSelChanged(wxTreeEvent& event);

    CString m_strWebFolder;
    CString m_strFileName;
    CSiteTreeCtrl* m_pTree = nullptr;
    wxButton* m_pOk = nullptr;
    bool m_bNoWeb = false;
};

// The program's page picker: runs "Browse WEB" over the open web, on top of the active window;
// on OK the chosen page's full path is in `path` (the page file, also for a page with a script).
bool RunBrowseWebDlg(CString& path);
