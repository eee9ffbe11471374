/*
 * Shows and saves the logon settings of one web in a single-page wizard. RunSecurityWizard hands
 * the folder to the page and opens the sheet; OnInitDialog then derives the settings file's path,
 * reads the file and sets the controls. DoDataExchange moves the values between the controls and
 * m_settings, while the admin password stays outside that exchange and is handled by
 * OnWizardFinish alone. One page object serves the whole program run, so the folder has to be set
 * anew before each run.
 */
#include "wizards/ui/SecurityWizard.h"

#include <memory>

#include <wx/checkbox.h>
#include <wx/module.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/core/MessageBox.h"
#include "platform/logon/AdminPassword.h"
#include "ui/base/AppHooks.h"
#include "ui/base/CWizardSheet.h"

namespace {

void ExchangeCheck(CDataExchange* pDX, wxWindow* page, int id, bool& value)
{
    auto* box = page ? wxDynamicCast(page->FindWindow(id), wxCheckBox) : nullptr;
    // Without the box the value keeps what it had, in either direction.
    if (!box) return;
    if (pDX->m_bSaveAndValidate)
        value = box->GetValue();
    else
        box->SetValue(value);
}

} // namespace

CSecurityPage::CSecurityPage(UINT captionId) : CCWizardPage(IDD, captionId)
{
    // An id of 0 stands for no caption resource, so the text is set directly.
    if (!captionId) SetCaption("Logon");
}

bool CSecurityPage::BuildPage(wxWindow* parent)
{
    m_pWnd = new wxPanel(parent, IDD);
    wxWindow* w = m_pWnd;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxCheckBox(w, IDC_SECURITY, "&Security Enabled"), 0, wxALL, 10);

    auto* fields = new wxFlexGridSizer(2, 6, 10);
    fields->AddGrowableCol(1, 1);
    fields->Add(new wxStaticText(w, wxID_ANY, "Admin &Password:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(new wxTextCtrl(w, IDC_ADMIN_PASSWORD, wxString(), wxDefaultPosition, wxSize(220, -1), wxTE_PASSWORD), 1,
                wxEXPAND);
    top->Add(fields, 0, wxEXPAND | wxLEFT | wxRIGHT, 30);
    auto* note = new wxStaticText(w, IDC_ADMIN_PASSWORD_NOTE, kNoAdminPasswordText);
    note->Hide();
    top->AddSpacer(6);
    top->Add(note, 0, wxLEFT | wxRIGHT, 30);
    top->AddSpacer(8);
    top->Add(new wxCheckBox(w, IDC_NCSA_ONLY, "&NCSA Security"), 0, wxLEFT, 30);

    auto* group =
        new wxStaticBoxSizer(new wxStaticBox(w, IDC_REGISTRATION_GROUP, "Online User Registration"), wxVERTICAL);
    // Controls inside a static box sizer take the static box as their parent, not the panel.
    wxWindow* box = group->GetStaticBox();
    group->Add(new wxCheckBox(box, IDC_REGISTRATION, "&Online User Registration"), 0, wxALL, 4);
    group->Add(new wxCheckBox(box, IDC_NEW_USERS_ACTIVE, "New &Users Initially Active"), 0, wxALL, 4);
    group->Add(new wxCheckBox(box, IDC_EMAIL_VALIDATION, "Email &Validation"), 0, wxALL, 4);
    auto* from = new wxBoxSizer(wxHORIZONTAL);
    from->Add(new wxStaticText(box, wxID_ANY, "Email &From:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* fromEdit = new wxTextCtrl(box, IDC_FROM_EMAIL, wxString(), wxDefaultPosition, wxSize(240, -1));
    fromEdit->SetMaxLength(kMaxFromEmailLength);
    from->Add(fromEdit, 1, wxEXPAND);
    group->Add(from, 0, wxEXPAND | wxALL, 4);
    top->Add(group, 0, wxEXPAND | wxALL, 10);
    w->SetSizer(top);

    // Check box events travel up through the parents, so binding on the panel also catches
    // IDC_REGISTRATION, whose parent is the static box.
    w->Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent& e) { EnableSecurityControls(e.IsChecked()); }, IDC_SECURITY);
    w->Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent& e) { EnableRegistrationControls(e.IsChecked()); }, IDC_REGISTRATION);
    return true;
}

BOOL CSecurityPage::OnInitDialog()
{
    CCWizardPage::OnInitDialog();
    if (CCWizardSheet* sheet = GetSheet()) sheet->SetWizardButtons(PSWIZB_FINISH);
    // A run without a folder works on the web that is open. The result is kept in m_strWeb for the
    // password and in m_strPath for the settings file, and OnWizardFinish uses both.
    const CString web = m_strWebFolder.IsEmpty() ? GetOpenWebFolder() : m_strWebFolder;
    m_strWeb = web;
    m_strPath = SecurityFilePath(web);
    if (wxWindow* note = GetDlgItem(IDC_ADMIN_PASSWORD_NOTE)) {
        note->Show(WebLacksAdminPassword(web));
        // A hidden window takes no room in a sizer, so the page is laid out again once the note is
        // shown or hidden.
        if (m_pWnd) m_pWnd->Layout();
    }
    // What the file does not settle stays as the page shows it: unticked boxes, an empty sender.
    m_settings = CSecuritySettings();
    ReadSecuritySettings(m_strPath, m_settings);
    // Setting a check box from code sends no event, so the handlers bound in BuildPage will not
    // adjust the other controls and it is done here. Any reading other than On or Off leaves them
    // enabled or disabled as they are.
    if (m_settings.securityRead == SecuritySwitch::On)
        EnableSecurityControls(true);
    else if (m_settings.securityRead == SecuritySwitch::Off)
        EnableSecurityControls(false);
    UpdateData(FALSE);
    return TRUE;
}

BOOL CSecurityPage::OnSetActive()
{
    if (CCWizardSheet* sheet = GetSheet()) sheet->SetWizardButtons(PSWIZB_FINISH);
    return CCWizardPage::OnSetActive();
}

void CSecurityPage::DoDataExchange(CDataExchange* pDX)
{
    ExchangeCheck(pDX, m_pWnd, IDC_SECURITY, m_settings.security);
    ExchangeCheck(pDX, m_pWnd, IDC_NCSA_ONLY, m_settings.ncsaOnly);
    ExchangeCheck(pDX, m_pWnd, IDC_EMAIL_VALIDATION, m_settings.emailValidation);
    ExchangeCheck(pDX, m_pWnd, IDC_NEW_USERS_ACTIVE, m_settings.newUsersActive);
    DDX_Text(pDX, IDC_FROM_EMAIL, m_settings.fromEmail);
}

// Sets all six dependent controls on each call, so the caller must fill in every member of `e`.
// IDC_SECURITY is not among them and stays usable, which lets the user switch security back on.
void CSecurityPage::Apply(const CSecurityEnabling& e)
{
    auto enable = [this](int id, bool on) {
        if (wxWindow* control = GetDlgItem(id)) control->Enable(on);
    };
    enable(IDC_ADMIN_PASSWORD, e.password);
    enable(IDC_NCSA_ONLY, e.ncsaOnly);
    enable(IDC_REGISTRATION, e.registration);
    enable(IDC_EMAIL_VALIDATION, e.emailValidation);
    enable(IDC_FROM_EMAIL, e.fromEmail);
    enable(IDC_NEW_USERS_ACTIVE, e.newUsersActive);
}

void CSecurityPage::EnableSecurityControls(bool enable)
{
    // The :: picks the free function that decides the states; without it the name would mean this
    // member.
    Apply(::EnableSecurityControls(enable));
}

void CSecurityPage::EnableRegistrationControls(bool enable)
{
    CSecurityEnabling e;
    // Apply sets these three controls as well, so their present states are read first. If the NCSA
    // box is enabled now, e.ncsaOnly is true and the box goes into the decision as enabled.
    e.password = GetDlgItem(IDC_ADMIN_PASSWORD) && GetDlgItem(IDC_ADMIN_PASSWORD)->IsEnabled();
    e.ncsaOnly = GetDlgItem(IDC_NCSA_ONLY) && GetDlgItem(IDC_NCSA_ONLY)->IsEnabled();
    e.registration = GetDlgItem(IDC_REGISTRATION) && GetDlgItem(IDC_REGISTRATION)->IsEnabled();
    ::EnableRegistrationControls(e, enable);
    Apply(e);
}

BOOL CSecurityPage::OnWizardFinish()
{
    UpdateData(TRUE);
    // A password typed in is the admin's from now on; an empty field keeps the one stored.
    auto* password = wxDynamicCast(GetDlgItem(IDC_ADMIN_PASSWORD), wxTextCtrl);
    // A disabled field is ignored even when it holds text.
    if (password && password->IsEnabled() && !password->GetValue().empty()) {
        CString why;
        // The password is stored before the settings are written. If that fails the page stays
        // open and the settings file has not been touched.
        if (!SetWebAdminPassword(m_strWeb, CString(password->GetValue().utf8_str().data()), why)) {
            AfxMessageBox("The admin password was not saved. " + why, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        // The password is stored by now. If writing the settings fails below and the user presses
        // Finish again, the empty field keeps it from being stored a second time.
        password->Clear();
    }
    if (WriteSecuritySettings(m_strPath, m_settings)) return TRUE;
    AfxMessageBox("The logon settings could not be saved in " + m_strPath + ".", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

namespace {

std::unique_ptr<CSecurityPage> g_securityPage;

// Lets the page go while the library that made its window is still there.
class CSecurityPageModule : public wxModule
{
public:
    bool OnInit() override { return true; }
    // Resetting here comes before wxWidgets shuts down; static destruction of the pointer would
    // come after it.
    void OnExit() override { g_securityPage.reset(); }

private:
    wxDECLARE_DYNAMIC_CLASS(CSecurityPageModule);
};

// Makes the module known to wxWidgets, which creates it at startup and calls OnExit at the end.
wxIMPLEMENT_DYNAMIC_CLASS(CSecurityPageModule, wxModule);

} // namespace

CSecurityPage& GetSecurityPage()
{
    if (!g_securityPage) g_securityPage = std::make_unique<CSecurityPage>();
    return *g_securityPage;
}

int RunSecurityWizard(wxWindow* parent, const CString& webFolder, CSecurityPage& page)
{
    // Has to precede DoModal, since OnInitDialog reads it. It is assigned even when empty, because
    // the page would otherwise still hold the folder of the previous run.
    page.m_strWebFolder = webFolder;
    CCWizardSheet sheet("Logon", parent);
    sheet.AddPage(&page);
    return sheet.DoModal();
}
