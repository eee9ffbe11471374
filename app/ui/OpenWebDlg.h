#pragma once
// The Open Web dialog: the webs of the installation folder, OK to open the selected one and
// Remove to delete it from disk.

#include "ui/base/ContextHelpDialog.h"
#include "platform/core/CString.h"

class wxButton;
class wxListBox;

// Empties the list and adds one line per web of the installation folder ("<name>/").
void FillWebList(wxListBox* list, const CString& installFolder);

class COpenWebDlg : public CContextHelpDialog
{
public:
    enum : int {
        IDD = 206,
        IDC_WEB_LIST = 1063,
        IDC_REMOVE = 1065,
    };

    // `openWebFolder`: the application's web folder ("" while no web is open).
    COpenWebDlg(wxWindow* parent, const CString& installFolder, const CString& openWebFolder);

    // After OK: the selected line (the web's folder name).
    const CString& GetSelectedWeb() const { return m_selected; }

    BOOL OnCommand(int id) override;
    void OnRemove();

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void EnableChoice(bool enable);

    wxListBox* m_list = nullptr;
    wxButton* m_okButton = nullptr;
    wxButton* m_removeButton = nullptr;
    CString m_installFolder;
    CString m_openWebFolder;
    CString m_selected;
};
