#pragma once
// The New Web dialog: the user types the web's name, sees the folder that will be made from it
// and the webs that exist; OK creates the web folder, its data folder and its empty site index.

#include "ui/base/ContextHelpDialog.h"
#include "platform/core/CString.h"

class wxButton;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

class CNewWebFileDlg : public CContextHelpDialog
{
public:
    enum : int {
        IDD = 1536,
        IDC_WEB_NAME = 1062,
        IDC_FOLDER_TO_CREATE = 1088,
        IDC_EXISTING_WEBS = 1121,
    };

    CNewWebFileDlg(wxWindow* parent, const CString& installFolder);

    // After OK: the name as typed, the new web's folder and its data folder (ending in "/").
    const CString& GetWebSiteName() const { return m_webSiteName; }
    const CString& GetWebFolder() const { return m_webFolder; }
    const CString& GetDataFolder() const { return m_dataFolder; }
    // The folder that OK would create.
    const CString& GetFolderToCreate() const { return m_path; }

    // Runs the rules of the name edit after each change.
    void OnChangeWebName();

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    wxTextCtrl* m_edit = nullptr;
    wxButton* m_okButton = nullptr;
    wxStaticText* m_folderText = nullptr;
    wxListBox* m_webList = nullptr;
    CString m_installFolder;
    CString m_path;
    CString m_webSiteName;
    CString m_webFolder;
    CString m_dataFolder;
    bool m_firstPaint = false;
    bool m_changing = false;
};
