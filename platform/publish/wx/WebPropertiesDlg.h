#pragma once
// The Web Properties dialog: where this web is published to.

#include <wx/dialog.h>

#include "platform/core/CString.h"
#include "platform/publish/PublishProperties.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

class CWebPropertiesDlg : public wxDialog
{
public:
    CWebPropertiesDlg(wxWindow* parent, const CString& webFolder, const CString& siteName, const CString& caption);

    void SetProperties(const CPublishProperties& properties);
    CPublishProperties GetProperties() const;
    // Checks the fields and saves them; on a fault shows why, puts the focus on the field and
    // returns false. OK runs it and closes the dialog only when it succeeds.
    bool Apply();

    // Controls, for the tests.
    wxChoice* ProtocolChoice() const { return m_protocol; }
    wxTextCtrl* HostEdit() const { return m_host; }
    wxTextCtrl* PortEdit() const { return m_port; }
    wxTextCtrl* UserEdit() const { return m_user; }
    wxTextCtrl* PasswordEdit() const { return m_password; }
    wxTextCtrl* FolderEdit() const { return m_folder; }
    wxCheckBox* PassiveCheck() const { return m_passive; }

private:
    void OnProtocol(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void UpdateEnabling();

    CString m_webFolder;
    CString m_caption;
    wxChoice* m_protocol = nullptr;
    wxTextCtrl* m_host = nullptr;
    wxTextCtrl* m_port = nullptr;
    wxTextCtrl* m_user = nullptr;
    wxTextCtrl* m_password = nullptr;
    wxTextCtrl* m_folder = nullptr;
    wxButton* m_browse = nullptr;
    wxCheckBox* m_passive = nullptr;

    // Class information lets modal-dialog hooks (the tests' among them) recognise the dialog.
    wxDECLARE_CLASS(CWebPropertiesDlg);
};
