#pragma once
// The logon page ("Logon"): the web's security and user-registration switches of its
// "security.ini". The page reads the file each time it opens and writes it on Finish; the
// enabling of its controls follows the security and registration boxes. A typed admin password
// becomes the admin's salted hash in the web's users table; while the web has none, the page
// says that nobody can log on as admin.

#include "ui/base/CWizardPage.h"
#include "wizards/SecuritySettings.h"

class CSecurityPage : public CCWizardPage
{
public:
    enum {
        IDD = 238,
        IDC_REGISTRATION_GROUP = 1105,
        IDC_SECURITY = 1103,
        IDC_REGISTRATION = 1104,
        IDC_NEW_USERS_ACTIVE = 1099,
        IDC_NCSA_ONLY = 1098,
        IDC_ADMIN_PASSWORD = 1003,
        IDC_FROM_EMAIL = 1101,
        IDC_EMAIL_VALIDATION = 1102,
        IDC_ADMIN_PASSWORD_NOTE = 1106
    };
    explicit CSecurityPage(UINT captionId = 0);

    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;

    // The web folder (ending in "/") whose file the page edits; the open web's when empty.
    CString m_strWebFolder;
    const CSecuritySettings& Settings() const { return m_settings; }
    void EnableSecurityControls(bool enable);
    void EnableRegistrationControls(bool enable);

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void Apply(const CSecurityEnabling& enabling);

    CString m_strPath;
    CString m_strWeb;
    CSecuritySettings m_settings;
};

// The page of the program run (the main window keeps one for its lifetime).
CSecurityPage& GetSecurityPage();

// Runs the logon page in a wizard for the web folder (ending in "/"). ID_WIZFINISH or IDCANCEL.
int RunSecurityWizard(wxWindow* parent, const CString& webFolder, CSecurityPage& page = GetSecurityPage());
