/*
 * Runs the windows that ask for a link, each over a model that holds the values and makes the
 * decisions. A handler typically copies the fields into the model, lets the model act, then copies
 * the model back to the fields, so skipping the first step would lose typed text. The sheets share
 * CURLPage, and their OK saves the visible page before the model's check. Questions and notices go
 * through ImageLinkBoxes and ShowUserResult.
 */
#include "editor/imagelink_ui/LinkDialogs.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include "platform/core/wx/WxText.h"
#include "site/tree_ui/BrowseUrlDlg.h"
#include "ui/base/AppHooks.h"
#include "ui/base/FilePickers.h"
#include "ui/base/HelpRouting.h"
#include "ui/base/XrcResources.h"

extern void InitImageLinkXmlResource();

void InitImageLinkResources()
{
    LoadXrcResources(InitImageLinkXmlResource);
}

namespace {

// Runs the "Browse URL" dialog from `start`; true with the chosen address.
bool BrowseNet(wxWindow* parent, const CString& start, CString& chosen)
{
    CBrowseURLDlg dlg(parent);
    dlg.m_strAddress = start;
    // On Cancel the caller's chosen stays untouched.
    if (dlg.DoModal() != IDOK) return false;
    chosen = dlg.m_strAddress;
    return true;
}

CString WebHome()
{
    const CString web = CurrentSiteLinkContext().webFolder;
    // The name is appended without a separator, so the web folder has to end in a slash: C:/web/
    // gives C:/web/home.html. With no open web the result is empty.
    return web.IsEmpty() ? CString() : web + "home.html";
}

} // namespace

// --- URL page ----------------------------------------------------------------------------------------

CURLPage::CURLPage(CUrlPageModel& model) : CPropertyPage(IDD), m_model(model)
{
    SetCaption("URL");
}

bool CURLPage::BuildPage(wxWindow* parent)
{
    InitImageLinkResources();
    if (!LoadFromXrc(parent, "IDD_URL_PAGE")) return false;
    GetWnd()->Bind(
        wxEVT_CHOICE, [this](wxCommandEvent&) { OnSelChangeProtocol(); }, IDC_PROTOCOL);
    GetWnd()->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseFile(); }, IDC_BROWSE_FILE);
    GetWnd()->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseWeb(); }, IDC_BROWSE_WEB);
    GetWnd()->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseNet(); }, IDC_BROWSE_NET);
    return true;
}

BOOL CURLPage::OnInitDialog()
{
    // The model is set up first, since the steps below read its mode, bookmarks and lock.
    m_model.OnInitDialog();
    // Outside link mode, when the page asks for a picture, only Browse File is offered.
    if (!m_model.m_bLinkMode) {
        GetDlgItem(IDC_BROWSE_NET)->Hide();
        GetDlgItem(IDC_BROWSE_WEB)->Hide();
    }
    if (m_model.m_bHideTarget) {
        for (int id : {IDC_TARGET, IDC_TARGET_LABEL, IDC_FRAME, IDC_FRAME_LABEL})
            GetDlgItem(id)->Hide();
    } else {
        // The lists are filled before UpdateData below puts the current texts into the two boxes.
        auto* bookmarks = static_cast<wxComboBox*>(GetDlgItem(IDC_TARGET));
        for (const CString& name : m_model.m_bookmarks)
            bookmarks->Append(ToWx(name));
        auto* frames = static_cast<wxComboBox*>(GetDlgItem(IDC_FRAME));
        for (const CString& name : CUrlPageModel::TargetFrameChoices())
            frames->Append(ToWx(name));
    }
    const bool locked = m_model.ControlsLocked();
    for (int id : {IDC_PATH, IDC_PROTOCOL, IDC_BROWSE_FILE})
        GetDlgItem(id)->Enable(!locked);
    UpdateData(FALSE);
    // Hidden controls give up their place in the sizers only when the page is laid out again.
    GetWnd()->Layout();
    return TRUE;
}

void CURLPage::DoDataExchange(CDataExchange* pDX)
{
    // The target and frame boxes are exchanged even when hidden: the controls still exist, so
    // their values pass through and come back.
    DDX_CBIndex(pDX, IDC_PROTOCOL, m_model.m_nProtocol);
    DDX_Text(pDX, IDC_PATH, m_model.m_strLink);
    DDX_Text(pDX, IDC_FRAME, m_model.m_strTargetFrame);
    DDX_Text(pDX, IDC_TARGET, m_model.m_strBookmark);
}

BOOL CURLPage::OnSetActive()
{
    if (!CPropertyPage::OnSetActive()) return FALSE;
    // The link and the picture forms of the page have topics of their own.
    SetSheetHelpOverride(m_model.m_bLinkMode ? 2586 : IDD);
    return TRUE;
}

BOOL CURLPage::OnKillActive()
{
    // A failed transfer keeps the page in front. The model's own step runs only after the fields
    // have reached it.
    if (!UpdateData(TRUE)) return FALSE;
    m_model.OnKillActive();
    return TRUE;
}

void CURLPage::EnableBrowseFile()
{
    GetDlgItem(IDC_BROWSE_FILE)->Enable(m_model.CanBrowseFile());
}

void CURLPage::OnSelChangeProtocol()
{
    // This already stores the newly chosen protocol, along with the typed link, in the model. The
    // model then adapts its state to the protocol, and the last UpdateData shows the result.
    UpdateData(TRUE);
    m_model.OnSelChangeProtocol(m_model.m_nProtocol);
    EnableBrowseFile();
    UpdateData(FALSE);
}

void CURLPage::OnBrowseFile()
{
    UpdateData(TRUE);
    CString path;
    CString pattern = m_model.m_strFilePattern;
    // The text after the last dot becomes the default extension: for "*.htm" the dot is at 1 and
    // Mid(2) gives "htm". A pattern without a dot gives an empty one. The temporary string behind
    // c_str() lives until the call has returned.
    int dot = pattern.ReverseFind('.');
    if (!BrowseForFile(CUrlPageModel::FilterForPattern(pattern), dot >= 0 ? pattern.Mid(dot + 1).c_str() : "",
                       OFN_FILEMUSTEXIST, path, GetWnd()))
        return;
    ShowUserResult(m_model.OnBrowsedFile(path, CurrentSiteLinkContext(), ImageLinkBoxes()));
    EnableBrowseFile();
    // Called after OnBrowsedFile, so the listener gets the link as the model now holds it and not
    // the raw path. The image sheet uses it to measure the picture.
    if (!m_model.m_bLinkMode && m_onImageChosen) m_onImageChosen(m_model.m_strLink);
    GetWnd()->SetFocus();
    UpdateData(FALSE);
}

void CURLPage::OnBrowseWeb()
{
    UpdateData(TRUE);
    CString page;
    // Leaving here on Cancel keeps the typed values, which are by now in both the model and the
    // fields.
    if (!RunWebPagePicker(page)) return;
    ShowUserResult(m_model.OnBrowsedWebPage(page, CurrentSiteLinkContext(), ImageLinkBoxes()));
    EnableBrowseFile();
    UpdateData(FALSE);
    FocusChosenLink();
}

void CURLPage::FocusChosenLink()
{
    // The chosen link has the keyboard, so that Enter ends the sheet with OK: left on the browse
    // button, Enter would press it again.
    GetDlgItem(IDC_PATH)->SetFocus();
}

void CURLPage::OnBrowseNet()
{
    UpdateData(TRUE);
    CString address;
    // Browsing starts at the web's home page, whatever the path field holds.
    if (!BrowseNet(GetWnd(), WebHome(), address)) return;
    m_model.OnBrowsedNet(address);
    EnableBrowseFile();
    UpdateData(FALSE);
    FocusChosenLink();
}

// --- Link-selection sheet ----------------------------------------------------------------------------

CURLSpecSheet::CURLSpecSheet(wxWindow* parent, CString* link, bool hideTarget, const CString& filePattern)
    : CNoApplyPropertySheet(LinkStrings::UrlEntryCaption, parent),
      m_model(link ? *link : CString(), hideTarget, filePattern), m_page(m_model.m_page), m_pLink(link)
{
    // A null link is allowed and starts the sheet empty. The page keeps a reference into m_model,
    // so the model has to be declared, and thereby built, before the page.
    m_bOkOnly = 0;
    AddPage(&m_page);
}

BOOL CURLSpecSheet::OnCommand(int id)
{
    if (id != IDOK) return CNoApplyPropertySheet::OnCommand(id);
    // The check reads the model, so the page must hand over its fields first; if it refuses, the
    // sheet stays open.
    if (GetActivePage() && !GetActivePage()->OnKillActive()) return TRUE;
    const CUserResult checked = m_model.CheckOK();
    ShowUserResult(checked);
    if (!checked.ok()) {
        // The sheet has a single page, so a failed check always returns to index 0.
        SetActivePage(0);
        return TRUE;
    }
    EndDialog(IDOK);
    return TRUE;
}

int CURLSpecSheet::DoModal()
{
    // The caller's link is written only past this point, so Cancel leaves it unchanged. The result
    // is made after the sheet has closed, and any question it raises appears then.
    if (CNoApplyPropertySheet::DoModal() != IDOK) return IDCANCEL;
    if (m_pLink) ShowUserResult(m_model.Result(*m_pLink, CurrentSiteLinkContext(), ImageLinkBoxes()));
    return IDOK;
}

int RunUrlEntrySheet(wxWindow* parent, CString* link, bool hideTarget, const CString& filePattern)
{
    CURLSpecSheet sheet(parent, link, hideTarget, filePattern);
    return sheet.DoModal();
}

// --- Hyperlink sheet ---------------------------------------------------------------------------------

CAnchorTextPage::CAnchorTextPage(CString& text) : CPropertyPage(IDD), m_text(text)
{
    SetCaption("Properties");
}

bool CAnchorTextPage::BuildPage(wxWindow* parent)
{
    InitImageLinkResources();
    return LoadFromXrc(parent, "IDD_ANCHOR_TEXT");
}

BOOL CAnchorTextPage::OnSetActive()
{
    if (!CPropertyPage::OnSetActive()) return FALSE;
    SetSheetHelpOverride(IDD);
    return TRUE;
}

void CAnchorTextPage::DoDataExchange(CDataExchange* pDX)
{
    // The text is a reference to the caller's string, here the sheet model's m_strAnchorText, so a
    // save writes straight into it. That string must outlive the page.
    DDX_Text(pDX, IDC_TEXT, m_text);
}

CHyperlinkSheet::CHyperlinkSheet(wxWindow* parent, CHyperlinkSheetModel& model)
    : CNoApplyPropertySheet(LinkStrings::HyperlinkCaption, parent), m_model(model), m_urlPage(model.m_urlPage)
{
    m_bOkOnly = 0;
    AddPage(&m_urlPage);
    // The text page exists only when the model wants it, and then has index 1. AddPage gets a
    // plain pointer; the sheet's unique_ptr owns the page and keeps it alive while the sheet runs.
    if (model.m_bAnchorTextWanted) {
        m_pTextPage = std::make_unique<CAnchorTextPage>(model.m_strAnchorText);
        AddPage(m_pTextPage.get());
    }
}

BOOL CHyperlinkSheet::OnCommand(int id)
{
    if (id != IDOK) return CNoApplyPropertySheet::OnCommand(id);
    if (GetActivePage() && !GetActivePage()->OnKillActive()) return TRUE;
    // CheckOK puts the index of the page to correct here, and -1 left in place means the sheet may
    // close. An answer of 0 brings back the URL page, for example.
    int page = -1;
    ShowUserResult(m_model.CheckOK(page));
    if (page >= 0) {
        SetActivePage(page);
        return TRUE;
    }
    EndDialog(IDOK);
    return TRUE;
}

bool RunHyperlinkSheet(wxWindow* parent, CHyperlinkSheetModel& model)
{
    CHyperlinkSheet sheet(parent, model);
    return sheet.DoModal() == IDOK;
}

// --- Hyperlink dialog --------------------------------------------------------------------------------

CHyperlinkDlg::CHyperlinkDlg(wxWindow* parent, CHyperlinkModel& model) : CContextHelpDialog(IDD, parent), m_model(model)
{
}

bool CHyperlinkDlg::BuildWindow(wxWindow* parent)
{
    InitImageLinkResources();
    if (!LoadFromXrc(parent, "IDD_HYPERLINK")) return false;
    Bind(
        wxEVT_CHOICE,
        [this](wxCommandEvent&) {
            // The field goes into the model before the protocol changes, so that the model works
            // on what was typed and ShowModel does not overwrite it with an older text.
            m_model.m_strField = FieldText();
            m_model.OnSelChangeProtocol(static_cast<wxChoice*>(FindWindow(IDC_PROTOCOL))->GetSelection());
            ShowModel();
        },
        IDC_PROTOCOL);
    return true;
}

CString CHyperlinkDlg::FieldText() const
{
    return FromWx(static_cast<wxTextCtrl*>(FindWindow(IDC_URL))->GetValue());
}

void CHyperlinkDlg::ShowModel()
{
    // Neither SetSelection nor ChangeValue sends an event, so calling this from the protocol
    // handler does not start that handler again.
    static_cast<wxChoice*>(FindWindow(IDC_PROTOCOL))->SetSelection(m_model.m_nSelected);
    static_cast<wxTextCtrl*>(FindWindow(IDC_URL))->ChangeValue(ToWx(m_model.m_strField));
}

BOOL CHyperlinkDlg::OnInitDialog()
{
    m_model.OnInitDialog();
    ShowModel();
    Fit();
    return TRUE;
}

BOOL CHyperlinkDlg::OnCommand(int id)
{
    if (id == IDC_BROWSE_WWW) {
        // Stored before the start address is asked for, so the model knows the current text. On
        // Cancel the field is left alone.
        m_model.m_strField = FieldText();
        CString address;
        if (BrowseNet(this, m_model.BrowseStartAddress(WebHome()), address)) {
            m_model.OnBrowsedWorldWideWeb(address);
            ShowModel();
            // Enter then ends the dialog with OK, not with the browse button again.
            if (wxWindow* url = FindWindow(IDC_URL)) url->SetFocus();
        }
        return TRUE;
    }
    if (id == IDC_BROWSE_WEB) {
        CString page;
        if (RunWebPagePicker(page)) {
            const CString web = CurrentSiteLinkContext().webFolder;
            // A page inside the open web is cut to a relative link: with C:/web/ the page
            // C:/web/a/b.htm becomes a/b.htm. A page elsewhere, or any page when no web is open,
            // is passed whole.
            m_model.OnBrowsedCurrentWeb(!web.IsEmpty() && PathBeginsWith(page, web) ? page.Mid(web.GetLength()) : page);
            ShowModel();
            if (wxWindow* url = FindWindow(IDC_URL)) url->SetFocus();
        }
        return TRUE;
    }
    return CContextHelpDialog::OnCommand(id);
}

void CHyperlinkDlg::OnOK()
{
    // The model must have the final text before its OnOK builds the link from it. Unlike the
    // sheets, this dialog has no check that could keep it open.
    m_model.m_strField = FieldText();
    m_model.OnOK(CurrentSiteLinkContext());
    EndDialog(IDOK);
}

bool RunHyperlinkDialog(wxWindow* parent, CHyperlinkModel& model)
{
    CHyperlinkDlg dlg(parent, model);
    return dlg.DoModal() == IDOK;
}
