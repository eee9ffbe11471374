/*
 * Lets the user choose a page's banner and keeps the choice in the shared CPagePropsRules object,
 * which makes the decisions; the page adds only its window, the last browse folder and two values
 * set by the sheet. The radio, check box and image handlers run one cycle: UpdateData(TRUE)
 * carries the controls into the rules, a rules method changes them, UpdateData(FALSE) shows the
 * result and EnableControls greys what does not apply. Without the first step the third would
 * write older values over what the user has just typed.
 */
#include "site/designer_ui/DesignWebAddBanner.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/core/MessageBox.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/wx/WxText.h"
#include "site/designer_ui/DesignWebAddMenu.h"
#include "site/designer/PagePropsRules.h"
#include "site/styles_ui/BannerTextProperties.h"

CDesignWebAddBanner::CDesignWebAddBanner(CPagePropsRules& rules) : CPropertyPage(IDD), m_rules(rules)
{
    SetCaption("Banner");
}

bool CDesignWebAddBanner::BuildPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent, wxID_ANY);
    m_pWnd = page;
    auto* top = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP starts the group that the next radio button joins, so DDX_Radio sees the pair as
    // one index: 0 for IDC_FROM_PARENT, 1 for IDC_CUSTOM.
    top->Add(
        new wxRadioButton(page, IDC_FROM_PARENT, "Banner from &Parent", wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
        0, wxLEFT | wxRIGHT | wxTOP, 6);
    top->Add(new wxRadioButton(page, IDC_CUSTOM, "&Custom Banner"), 0, wxALL, 6);
    top->Add(new wxStaticText(page, IDC_IMAGE_LABEL, "Banner &Image File:"), 0, wxLEFT | wxRIGHT, 6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxTextCtrl(page, IDC_IMAGE_FILE, wxEmptyString, wxDefaultPosition, wxSize(240, -1)), 1, wxRIGHT, 6);
    row->Add(new wxButton(page, IDC_BROWSE, "Browse..."));
    top->Add(row, 0, wxEXPAND | wxALL, 6);
    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    row2->Add(new wxCheckBox(page, IDC_GENERATE, "&Generate Banner Text"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    row2->Add(new wxButton(page, IDC_ADVANCED, "Ad&vanced..."));
    top->Add(row2, 0, wxALL, 6);
    top->Add(new wxStaticText(page, IDC_TEXT_LABEL, "Banner &Text:"), 0, wxLEFT | wxRIGHT, 6);
    top->Add(new wxTextCtrl(page, IDC_TEXT, wxEmptyString, wxDefaultPosition, wxSize(300, -1)), 0, wxEXPAND | wxALL, 6);
    page->SetSizer(top);
    page->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& e) { onRadio(e.GetId()); });
    page->Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { onGenerate(); }, IDC_GENERATE);
    page->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { onBrowse(); }, IDC_BROWSE);
    page->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { onAdvanced(); }, IDC_ADVANCED);
    return true;
}

BOOL CDesignWebAddBanner::OnInitDialog()
{
    // The home page has no parent to take a banner from.
    if (m_bHomeType) m_rules.m_nBannerRadio = 1;
    // The base call fills the controls from the rules, so the index forced for a home page has to
    // be set before it; 1 selects IDC_CUSTOM (1218 + 1).
    CPropertyPage::OnInitDialog();
    EnableControls();
    return TRUE;
}

void CDesignWebAddBanner::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_FROM_PARENT, m_rules.m_nBannerRadio);
    DDX_Text(pDX, IDC_IMAGE_FILE, m_rules.m_strBannerFile);
    DDX_Check(pDX, IDC_GENERATE, m_rules.m_bGenerateText);
    DDX_Text(pDX, IDC_TEXT, m_rules.m_strBannerText);
}

void CDesignWebAddBanner::EnableControls()
{
    // There is nothing to enable until BuildPage has set the window.
    if (!m_pWnd) return;
    const BannerPageEnabling e = m_rules.BannerEnabling(m_bHomeType);
    auto enable = [this](int id, bool on) {
        if (wxWindow* w = GetDlgItem(id)) w->Enable(on);
    };
    enable(IDC_FROM_PARENT, e.parentRadio);
    for (int id : {IDC_IMAGE_FILE, IDC_IMAGE_LABEL, IDC_BROWSE, IDC_GENERATE})
        enable(id, e.image);
    enable(IDC_ADVANCED, e.image);
    enable(IDC_TEXT, e.text);
    enable(IDC_TEXT_LABEL, e.text);
}

void CDesignWebAddBanner::onRadio(int id)
{
    UpdateData(TRUE);
    if (id == IDC_FROM_PARENT)
        m_rules.OnBannerFromParent();
    else
        m_rules.OnCustomBanner();
    UpdateData(FALSE);
    EnableControls();
}

void CDesignWebAddBanner::onGenerate()
{
    UpdateData(TRUE);
    // The rules say whether a default banner is needed first; an answer other than Yes is passed
    // on as a refusal.
    if (m_rules.GenerateNeedsDefaultBanner())
        m_rules.AnswerRestoreBanner(AfxMessageBox(IDS_PAGEPROPS_RESTORE_BANNER, MB_YESNO) == IDYES);
    UpdateData(FALSE);
    EnableControls();
}

BOOL CDesignWebAddBanner::TakeImage(const CString& path)
{
    UpdateData(TRUE);
    // A non-zero result is the message to show. The controls are then left as they are, and FALSE
    // tells onBrowse not to remember the folder.
    if (const UINT message = m_rules.ChooseBannerImage(path)) {
        AfxMessageBox(message, MB_OK);
        return FALSE;
    }
    UpdateData(FALSE);
    EnableControls();
    return TRUE;
}

void CDesignWebAddBanner::onBrowse()
{
    // The dialog works on a copy of the folder, so a cancelled or refused choice leaves the next
    // Browse starting where this one did.
    CString folder = m_strFolder;
    CString path;
    if (!BrowseImageFile(m_pWnd, folder, path)) return;
    if (TakeImage(path)) m_strFolder = folder;
}

BOOL CDesignWebAddBanner::OnKillActive()
{
    // The base page may refuse first; the image name is checked only once it has agreed. FALSE
    // keeps the user on this page.
    if (!CPropertyPage::OnKillActive()) return FALSE;
    if (const UINT message = m_rules.CheckBannerImageName()) {
        AfxMessageBox(message, MB_OK);
        return FALSE;
    }
    return TRUE;
}

void CDesignWebAddBanner::OnOK()
{
    m_rules.BannerOk(m_strEntryBannerText);
    ShowUserResult(m_rules.TakeNotices());
}

void CDesignWebAddBanner::onAdvanced()
{
    UpdateData(TRUE);
    const BOOL prepared = m_rules.PrepareAdvancedBanner();
    // The notices come before the test of the result, so they are shown when the preparation
    // failed as well.
    ShowUserResult(m_rules.TakeNotices());
    if (!prepared) {
        AfxMessageBox("The banner image " + m_rules.m_strBannerFile + " could not be copied for editing.",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The text dialog edits a copy: on Cancel the rules keep their banner text, and only IDOK
    // hands the new one to AdvancedBannerDone.
    CString text = m_rules.m_strBannerText;
    if (RunBannerTextProperties(m_pWnd, "", m_rules.WorkingBanner(), text) == IDOK) m_rules.AdvancedBannerDone(text);
    UpdateData(FALSE);
    EnableControls();
}
