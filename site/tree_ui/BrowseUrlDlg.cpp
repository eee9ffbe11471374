/*
 * Runs a small browser in a dialog. The address box, toolbar and clicked links all lead to
 * Navigate, which resolves the address against the page shown, fetches it to a file and displays
 * that file. m_strShown, m_history and m_nHistory change only after a page has been read, so a
 * failed fetch leaves the dialog on the page it had.
 */
#include "site/tree_ui/BrowseUrlDlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "platform/localserver/DocumentFetch.h"
#include "platform/localserver/HttpFetch.h"
#include "site/tree_ui/FetchWithStatus.h"
#include "site/tree_ui/TreeUiStrings.h"

namespace {

// Addresses the dialog fetches: paths of this machine, file and HTTP URLs. Anything else (mail,
// script, news) can be linked to but not shown.
bool IsFetchable(const CString& address)
{
    const int colon = address.Find(':');
    const int slash = address.Find('/');
    // Covers no colon (-1) and a drive letter, as in "C:/a.htm" (1). In "pages/a:b.htm" the slash
    // at 5 precedes the colon at 7, so that colon does not end a scheme.
    if (colon <= 1 || (slash >= 0 && slash < colon)) return true; // no scheme
    const CString scheme = address.Left(colon);
    return scheme.CompareNoCase("http") == 0 || scheme.CompareNoCase("https") == 0 || scheme.CompareNoCase("file") == 0;
}

// A file the fetch made in the temporary folder for an HTTP page; the dialog removes it once
// shown. Local pages and the server's own content files are left alone.
bool IsFetchedCopy(const CString& file)
{
    // Both the folder and the name prefix must match, because the caller deletes the file when
    // this is true.
    return AddTrailingSlash(FolderOf(file)) == FetchTempFolder() && FileNameOf(file).Left(15) == "tradewyn-fetch-";
}

} // namespace

CBrowseURLDlg::CBrowseURLDlg(wxWindow* parent) : CContextHelpDialog(IDD, parent) {}

bool CBrowseURLDlg::BuildWindow(wxWindow* parent)
{
    if (!Create(parent, wxID_ANY, "Browse URL", wxDefaultPosition, wxDefaultSize,
                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER))
        return false;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    const struct
    {
        int id;
        const char* text;
        wxArtID art;
    } kButtons[] = {{IDC_BACK, "&Back", wxART_GO_BACK},
                    {IDC_FORWARD, "&Forward", wxART_GO_FORWARD},
                    {IDC_RELOAD, "&Reload", wxART_REDO},
                    {IDC_HOME, "&Home", wxART_GO_HOME}};
    for (const auto& b : kButtons) {
        auto* button = new wxButton(this, b.id, b.text);
        button->SetBitmap(wxArtProvider::GetBitmap(b.art, wxART_BUTTON));
        bar->Add(button, 0, wxRIGHT, 4);
    }
    top->Add(bar, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "A&ddress:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // Without wxTE_PROCESS_ENTER the box would send no wxEVT_TEXT_ENTER for the handler below.
    m_pAddress = new wxTextCtrl(this, IDC_ADDRESS, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    row->Add(m_pAddress, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(row, 0, wxEXPAND | wxALL, 10);
    m_pBrowser =
        new wxHtmlWindow(this, IDC_BROWSER, wxDefaultPosition, wxSize(560, 360), wxHW_SCROLLBAR_AUTO | wxBORDER_THEME);
    top->Add(m_pBrowser, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    // Status texts vary in length: the label keeps its size and shortens a long one with an
    // ellipsis.
    m_pStatus = new wxStaticText(this, IDC_STATUS, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    top->Add(m_pStatus, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    auto* buttons = new wxStdDialogButtonSizer;
    auto* ok = new wxButton(this, wxID_OK);
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    m_pBrowser->Bind(wxEVT_HTML_LINK_CLICKED, &CBrowseURLDlg::OnLinkClicked, this);
    // Enter in the address box goes there; the dialog stays open.
    m_pAddress->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { Navigate(FromWx(m_pAddress->GetValue())); });
    CentreOnParent();
    return true;
}

BOOL CBrowseURLDlg::OnInitDialog()
{
    // Home is the address the dialog was opened with, kept before later transfers can change
    // m_strAddress.
    m_strHome = m_strAddress;
    CContextHelpDialog::OnInitDialog();
    SetStatus(LoadResString(IDS_TREEUI_READY));
    UpdateHistoryButtons();
    if (!m_strAddress.IsEmpty()) Navigate(m_strAddress);
    return TRUE;
}

void CBrowseURLDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_ADDRESS, m_strAddress);
}

BOOL CBrowseURLDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_BACK:
        // The position moves only if the page could be shown. The buttons are updated again here
        // because Navigate does so before m_nHistory has changed.
        if (m_nHistory > 0 && Navigate(m_history[m_nHistory - 1], false)) --m_nHistory;
        UpdateHistoryButtons();
        return TRUE;
    case IDC_FORWARD:
        // Adding 1 instead of subtracting it from the size keeps the test right for an empty
        // history.
        if (m_nHistory + 1 < m_history.size() && Navigate(m_history[m_nHistory + 1], false)) ++m_nHistory;
        UpdateHistoryButtons();
        return TRUE;
    case IDC_RELOAD:
        if (!m_strShown.IsEmpty()) Navigate(m_strShown, false);
        return TRUE;
    case IDC_HOME:
        if (!m_strHome.IsEmpty()) Navigate(m_strHome);
        return TRUE;
    default: return CContextHelpDialog::OnCommand(id);
    }
}

BOOL CBrowseURLDlg::Navigate(const CString& address, bool remember)
{
    CString target = address;
    target.Trim();
    if (target.IsEmpty()) return FALSE;
    // A relative link needs a page to start from, so the first address is taken as given.
    // Addresses such as mail links are not resolved.
    if (!m_strShown.IsEmpty() && IsFetchable(target)) {
        CString resolved;
        if (ResolveLocation(m_strShown, target, resolved)) target = resolved;
    }
    // The box takes the address even if it cannot be shown, so OK can still return it as a link.
    m_pAddress->ChangeValue(ToWx(target));
    if (!IsFetchable(target)) return FALSE;

    const std::optional<CString> file =
        FetchDocumentWithStatus(target, CString(), TRUE, this, [this](const CString& text) { SetStatus(text); });
    if (!file) return FALSE;
    const bool copy = IsFetchedCopy(*file);
    std::string bytes;
    const bool read = ReadWholeFile(*file, bytes);
    // The bytes are in memory by now, and the temporary copy is removed even when reading it
    // failed.
    if (copy) RemoveFile(*file);
    if (!read) {
        CString message;
        message.Format(LoadResString(IDS_TREEUI_NO_PAGE), target.c_str());
        SetStatus(message);
        return FALSE;
    }
    // A page of this machine keeps its folder, so its pictures show; a fetched copy has none.
    if (copy)
        m_pBrowser->SetPage(ToWx(CString(bytes.data(), static_cast<int>(bytes.size()))));
    else
        m_pBrowser->LoadFile(wxFileName(wxString::FromUTF8(FsPath(*file))));
    m_strShown = target;
    if (remember) {
        // Going somewhere new drops the pages ahead: with A, B, C and the position on B, opening D
        // leaves A, B, D and position 2. An address equal to the last one is not added twice.
        if (m_nHistory + 1 < m_history.size()) m_history.resize(m_nHistory + 1);
        if (m_history.empty() || m_history.back() != target) m_history.push_back(target);
        m_nHistory = m_history.size() - 1;
    }
    UpdateHistoryButtons();
    return TRUE;
}

void CBrowseURLDlg::OnLinkClicked(wxHtmlLinkEvent& event)
{
    // The event is not skipped, so wxHtmlWindow does not follow the link itself and the fetch
    // stays with Navigate.
    const CString href = FromWx(event.GetLinkInfo().GetHref());
    if (!href.IsEmpty() && href[0] == '#') {
        m_pBrowser->LoadPage(ToWx(href)); // an anchor of the page shown: it scrolls there
        return;
    }
    Navigate(href);
}

void CBrowseURLDlg::UpdateHistoryButtons()
{
    if (wxWindow* back = FindWindow(IDC_BACK)) back->Enable(m_nHistory > 0);
    if (wxWindow* forward = FindWindow(IDC_FORWARD)) forward->Enable(m_nHistory + 1 < m_history.size());
}

void CBrowseURLDlg::SetStatus(const CString& text)
{
    m_pStatus->SetLabel(ToWx(text));
    // Repaints the label at once, so progress texts appear while Navigate is still waiting for the
    // fetch.
    m_pStatus->Update();
}

CString CBrowseURLDlg::GetStatusText() const
{
    return FromWx(m_pStatus->GetLabel());
}
