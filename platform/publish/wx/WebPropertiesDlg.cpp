/*
 * Lets the user edit where and how a web is published, and stores the answer for that web's
 * folder. The constructor builds the controls, binds the handlers and fills the fields from the
 * saved properties. OK leads to Apply, which reads the fields back, validates and saves them, and
 * the dialog closes only if that succeeds. The selected position in the protocol list stands for
 * the protocol throughout, so the list shown and the kProtocols table must keep the same order.
 */
#include "platform/publish/wx/WebPropertiesDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "platform/publish/PublishStrings.h"

wxIMPLEMENT_CLASS(CWebPropertiesDlg, wxDialog);

namespace {

// The order of the protocol choice.
const PublishProtocol kProtocols[] = {PublishProtocol::Ftp, PublishProtocol::Ftps, PublishProtocol::Sftp,
                                      PublishProtocol::LocalFolder};

int ChoiceIndex(PublishProtocol protocol)
{
    // The 4 is the length of kProtocols. GetProperties checks against the same number, so a
    // protocol added to the table needs both changed, and a name added to the choice.
    for (int i = 0; i < 4; ++i)
        if (kProtocols[i] == protocol) return i;
    return 0; // a web never set up starts with FTP, what most hosts offer
}

} // namespace

CWebPropertiesDlg::CWebPropertiesDlg(wxWindow* parent, const CString& webFolder, const CString& siteName,
                                     const CString& caption)
    : wxDialog(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_webFolder(webFolder), m_caption(caption)
{
    CString title = LoadResString(IDS_PUBLISH_PROPERTIES_TITLE);
    if (!siteName.IsEmpty()) title += " - " + siteName;
    SetTitle(ToWx(title));

    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1);
    auto label = [&](const char* text) {
        grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };

    label("&Publish with:");
    // The names stand in the order of kProtocols, because the selection is used as an index into
    // that table.
    wxArrayString names;
    names.Add("FTP");
    names.Add("FTPS (FTP with TLS)");
    names.Add("SFTP (SSH)");
    names.Add("Folder on this computer");
    m_protocol = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, names);
    grid->Add(m_protocol, 1, wxEXPAND);

    label("&Host:");
    m_host = new wxTextCtrl(this, wxID_ANY);
    grid->Add(m_host, 1, wxEXPAND);

    label("P&ort:");
    m_port = new wxTextCtrl(this, wxID_ANY);
    m_port->SetHint("usual port");
    grid->Add(m_port, 0);

    label("&User name:");
    m_user = new wxTextCtrl(this, wxID_ANY);
    grid->Add(m_user, 1, wxEXPAND);

    label("Pass&word:");
    m_password = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    grid->Add(m_password, 1, wxEXPAND);

    label("&Remote folder:");
    // The field and its button share one cell through this row; added separately they would upset
    // the two-column grid.
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    m_folder = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(280, -1));
    m_browse = new wxButton(this, wxID_ANY, "&Browse...");
    folderRow->Add(m_folder, 1, wxEXPAND | wxRIGHT, 6);
    folderRow->Add(m_browse, 0);
    grid->Add(folderRow, 1, wxEXPAND);

    // Fills the label column, so that the check box lands under the fields.
    grid->AddSpacer(0);
    m_passive = new wxCheckBox(this, wxID_ANY, "P&assive mode (works through most firewalls)");
    grid->Add(m_passive, 0);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 12);
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(top);

    m_protocol->Bind(wxEVT_CHOICE, &CWebPropertiesDlg::OnProtocol, this);
    m_browse->Bind(wxEVT_BUTTON, &CWebPropertiesDlg::OnBrowse, this);
    // OnOK does not skip the event, so wxDialog's own handling, which would close the dialog, does
    // not run after a failed Apply.
    Bind(wxEVT_BUTTON, &CWebPropertiesDlg::OnOK, this, wxID_OK);

    // This must follow the creation of the controls, as it writes to them and enables or disables
    // them.
    SetProperties(CPublishProperties::Load(webFolder));
    CentreOnParent();
}

void CWebPropertiesDlg::SetProperties(const CPublishProperties& p)
{
    m_protocol->SetSelection(ChoiceIndex(p.protocol));
    m_host->ChangeValue(ToWx(p.host));
    // A port of 0 leaves the field empty, so its hint shows; GetProperties reads the empty field
    // back as 0.
    m_port->ChangeValue(p.port > 0 ? wxString::Format("%d", p.port) : wxString());
    m_user->ChangeValue(ToWx(p.user));
    m_password->ChangeValue(ToWx(p.password));
    m_folder->ChangeValue(PathToWx(p.remoteFolder));
    m_passive->SetValue(p.passive);
    // Neither SetSelection nor ChangeValue sends an event, so OnProtocol does not run here and the
    // enabling has to be brought up to date directly.
    UpdateEnabling();
}

// Reads the fields without reporting anything. Bad input is carried in the result instead, as
// protocol None or port -1, and left for Validate to judge.
CPublishProperties CWebPropertiesDlg::GetProperties() const
{
    CPublishProperties p;
    const int index = m_protocol->GetSelection();
    p.protocol = index >= 0 && index < 4 ? kProtocols[index] : PublishProtocol::None;
    p.host = FromWx(m_host->GetValue().Strip(wxString::both));
    long port = 0;
    // An empty field gives 0, "21" gives 21, and both "abc" and "70000" give -1.
    const wxString portText = m_port->GetValue().Strip(wxString::both);
    if (portText.empty())
        p.port = 0;
    else if (portText.ToLong(&port) && port >= 1 && port <= 65535)
        p.port = static_cast<int>(port);
    else
        p.port = -1; // refused by Validate
    // The user name and password keep their outer spaces, which may belong to them; host, port and
    // folder are trimmed.
    p.user = FromWx(m_user->GetValue());
    p.password = FromWx(m_password->GetValue());
    // A folder is named as the file system names it, also where the code page cannot.
    p.remoteFolder = PathFromWx(m_folder->GetValue().Strip(wxString::both));
    p.passive = m_passive->GetValue();
    return p;
}

// A disabled field keeps its text and GetProperties still reads it, so switching to another
// protocol and back loses nothing.
void CWebPropertiesDlg::UpdateEnabling()
{
    const bool local = m_protocol->GetSelection() == ChoiceIndex(PublishProtocol::LocalFolder);
    const bool sftp = m_protocol->GetSelection() == ChoiceIndex(PublishProtocol::Sftp);
    m_host->Enable(!local);
    m_port->Enable(!local);
    m_user->Enable(!local);
    m_password->Enable(!local);
    // Passive mode is a matter of FTP data connections, so it stays available for FTP and FTPS
    // only.
    m_passive->Enable(!local && !sftp);
    m_browse->Enable(local);
}

void CWebPropertiesDlg::OnProtocol(wxCommandEvent&)
{
    UpdateEnabling();
}

void CWebPropertiesDlg::OnBrowse(wxCommandEvent&)
{
    // The button is enabled only for the local folder protocol, so this computer's folders are the
    // right ones to browse.
    wxDirDialog dlg(this, wxDirSelectorPromptStr, m_folder->GetValue(), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dlg.ShowModal() == wxID_OK) m_folder->ChangeValue(dlg.GetPath());
}

bool CWebPropertiesDlg::Apply()
{
    // The host, user and password are kept in the web's code page: text it cannot hold is refused,
    // not sent with "?" for letters.
    // A password is quoted only by the characters refused.
    for (const auto& [box, label] :
         {std::pair<wxTextCtrl*, const char*>{m_host, "Host"}, {m_user, "User name"}, {m_password, "Password"}}) {
        bool fits = true;
        // Only the flag matters here; the converted text is dropped.
        FromWx(box->GetValue(), &fits);
        if (fits) continue;
        wxString quoted = box->GetValue();
        if (box == m_password) {
            quoted.clear();
            // Each character is converted alone, so quoted collects just those the code page
            // lacks, in the order they were typed.
            for (const wxUniChar c : box->GetValue())
                if (bool one = true; FromWx(wxString(c), &one), !one) quoted += c;
        }
        TellTextBeyondCodePage(label, quoted);
        box->SetFocus();
        return false;
    }
    const CPublishProperties p = GetProperties();
    CString reason;
    if (!p.Validate(reason)) {
        ShowMessageBox(reason, m_caption, MB_OK | MB_ICONEXCLAMATION);
        // Validate gives a text and not a field, so the field is picked from the values: the
        // folder for a local target, the port when GetProperties marked it -1, and the host
        // otherwise.
        if (p.protocol == PublishProtocol::LocalFolder)
            m_folder->SetFocus();
        else if (p.port < 0)
            m_port->SetFocus();
        else
            m_host->SetFocus();
        return false;
    }
    CString error;
    // A failed save leaves the dialog open with the entries in place, so the user can try again.
    if (!p.Save(m_webFolder, &error)) {
        ShowMessageBox(error, m_caption, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void CWebPropertiesDlg::OnOK(wxCommandEvent&)
{
    if (Apply()) EndModal(wxID_OK);
}
