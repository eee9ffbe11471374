/*
 * Asks for a new page's title and file name and makes sure both are usable. OnInitDialog fills the
 * fields through Propose, which numbers names per page type. Text typed or browsed for the file
 * name goes through MakeFileName, and OnOK cleans it once more, runs CheckEntries and only then
 * stores the values and closes. The checks look at the disk but create no file.
 */
#include "site/designer_ui/NewWebPageDlg.h"

#include <cstring>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "site/designer_ui/DesignerUiStrings.h"
#include "ui/base/DialogKeys.h"
#include "ui/base/DataExchange.h"

// Last number proposed for each type name. It is static, so numbering carries on from one dialog
// to the next while the program runs, even after a cancel.
std::map<CString, int> CNewWebPageDlg::s_counters;

namespace {

// Characters that cleaning drops from a file name.
constexpr const char* kDropped = "\"#$'()*+,./:;<>?@[\\]^{}|";
// Characters OK refuses in a file name (a name typed around the cleaning, e.g. through Browse).
constexpr const char* kRefused = " /?*<>'~@#$%^&()+|{}[];:\",";

constexpr int kMaxFileNameBytes = 255;
constexpr int kMaxPathBytes = 4096;

bool PageFileExists(const CString& webFolder, const CString& name)
{
    return FileExists(webFolder + name + ".html");
}

} // namespace

CNewWebPageDlg::CNewWebPageDlg(wxWindow* parent, const CString& webFolder)
    : CContextHelpDialog(IDD, parent), m_strWebFolder(webFolder)
{
}

// Cuts the text at the first ".htm", turns spaces into underscores and drops the kDropped
// characters. "My Page.html" gives "My_Page", or "My_Page1" when My_Page.html already exists. The
// result may be empty.
CString CNewWebPageDlg::MakeFileName(const CString& webFolder, const CString& text)
{
    CString source = text;
    const int htm = source.Find(".htm");
    if (htm >= 0) source = source.Left(htm);
    CString name;
    for (int i = 0; i < source.GetLength(); ++i) {
        const char c = source[i];
        // strchr also finds the string's terminating null, so a null character is tested
        // separately here.
        if (c == ' ')
            name += '_';
        else if (c == '\0' || std::strchr(kDropped, c) == nullptr)
            name += c;
    }
    if (name.IsEmpty() || !PageFileExists(webFolder, name)) return name;
    for (int n = 1;; ++n) {
        CString numbered;
        numbered.Format("%s%d", (const char*)name, n);
        if (!PageFileExists(webFolder, numbered)) return numbered;
    }
}

// Returns the string id of the first problem found, or 0 when the entries are good. The longest
// suffix, ".html", takes 5 bytes: a 250-byte name reaches 255 and passes, 251 is refused. Folder,
// name and suffix together may reach 4095 bytes.
UINT CNewWebPageDlg::CheckEntries(const CString& webFolder, const CString& title, const CString& fileName)
{
    if (title.IsEmpty()) return IDS_DESIGNERUI_NO_TITLE;
    if (fileName.IsEmpty()) return IDS_DESIGNERUI_NO_FILE_NAME;
    if (fileName.Find("\\.") >= 0) return IDS_DESIGNERUI_INVALID_NAME;
    for (int i = 0; i < fileName.GetLength(); ++i)
        if (std::strchr(kRefused, fileName[i]) != nullptr && fileName[i] != '\0') return IDS_DESIGNERUI_INVALID_NAME;
    // The page's files are the name with ".html", ".dat" and ".quib": each must fit the file
    // system's limit on a file name, and the whole path the limit on a path.
    if (fileName.GetLength() + 5 > kMaxFileNameBytes ||
        webFolder.GetLength() + fileName.GetLength() + 5 >= kMaxPathBytes)
        return IDS_DESIGNERUI_NAME_TOO_LONG;
    if (PageFileExists(webFolder, fileName)) return IDS_DESIGNERUI_FILE_EXISTS;
    return 0;
}

// Fills only the empty values. For a type named "Form Page" the first proposal is title "Form
// Page1" and file "FormPage1"; if FormPage1.html exists, both move on to 2, so the title and file
// numbers stay in step.
void CNewWebPageDlg::Propose(const CString& webFolder, const CString& typeName, CString& title, CString& fileName)
{
    const bool proposeTitle = title.IsEmpty();
    const bool proposeFile = fileName.IsEmpty();
    if (!proposeTitle && !proposeFile) return;
    int& counter = s_counters[typeName];
    ++counter;
    for (;;) {
        CString proposed;
        proposed.Format("%s%d", (const char*)typeName, counter);
        CString file = proposed;
        file.Replace(" ", "");
        if (proposeTitle) title = proposed;
        if (proposeFile) fileName = file;
        if (!PageFileExists(webFolder, fileName)) return;
        // Only a proposed name can be made free; a preset one is the caller's to keep.
        if (!proposeFile) return;
        ++counter;
    }
}

bool CNewWebPageDlg::BuildWindow(wxWindow* parent)
{
    if (!Create(parent, wxID_ANY, "New Web Page")) return false;
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_pType = new wxStaticText(this, IDC_TYPE, wxString());
    top->Add(m_pType, 0, wxALL, 8);
    auto* grid = new wxFlexGridSizer(3, 4, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Page &Title:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pTitle = new wxTextCtrl(this, IDC_TITLE, wxString(), wxDefaultPosition, wxSize(260, -1));
    grid->Add(m_pTitle, 1, wxEXPAND);
    // Fills the third column of the title row; without it the File Name label would land there.
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, wxID_ANY, "&File Name:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pFile = new wxTextCtrl(this, IDC_FILE, wxString(), wxDefaultPosition, wxSize(260, -1));
    grid->Add(m_pFile, 1, wxEXPAND);
    grid->Add(new wxButton(this, IDC_BROWSE, "&Browse..."));
    top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_HELP, "&Help"));
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    PressOkOnEnter(*this);
    // Cleaning waits until the user leaves the field, so typing isn't disturbed. Skip lets the
    // control finish its own focus handling.
    m_pFile->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        CleanFileNameEdit();
        e.Skip();
    });
    CentreOnParent();
    return true;
}

BOOL CNewWebPageDlg::OnInitDialog()
{
    const CString typeName = LoadResString(m_nTypeId);
    m_pType->SetLabel(ToWx(typeName));
    Propose(m_strWebFolder, typeName, m_strTitle, m_strFileName);
    m_pTitle->ChangeValue(ToWx(m_strTitle));
    m_pFile->ChangeValue(ToWx(m_strFileName));
    m_pFile->SetEditable(true);
    m_pFile->Enable();
    return TRUE;
}

BOOL CNewWebPageDlg::OnCommand(int id)
{
    if (id == IDC_BROWSE) {
        OnBrowse();
        return TRUE;
    }
    return CContextHelpDialog::OnCommand(id);
}

// A clean name that is still free comes back unchanged, so repeating this on focus loss and on OK
// does not keep adding numbers.
void CNewWebPageDlg::CleanFileNameEdit()
{
    const CString text = FromWx(m_pFile->GetValue());
    const CString clean = MakeFileName(m_strWebFolder, text);
    if (clean != text) m_pFile->ChangeValue(ToWx(clean));
}

void CNewWebPageDlg::OnBrowse()
{
    // The save style lets the user enter a name that doesn't exist yet. Nothing is written; the
    // choice only feeds the file name field.
    wxFileDialog dlg(this, wxString(), ToWx(m_strWebFolder), wxString(),
                     ToWx(LoadResString(IDS_DESIGNERUI_HTML_FILTER)), wxFD_SAVE);
    if (dlg.ShowModal() != wxID_OK) return;
    m_pFile->ChangeValue(ToWx(MakeFileName(m_strWebFolder, FileNameOf(PathFromWx(dlg.GetPath())))));
}

void CNewWebPageDlg::OnOK()
{
    if (!TextFieldsFitCodePage(this)) return;
    // Enter can press OK while the focus is still in the file name field, before the focus-loss
    // cleaning has run.
    CleanFileNameEdit();
    const CString title = FromWx(m_pTitle->GetValue());
    const CString file = FromWx(m_pFile->GetValue());
    // A non-zero id is shown as a message and the dialog stays open with the entries as typed,
    // apart from the cleaned file name.
    if (const UINT message = CheckEntries(m_strWebFolder, title, file)) {
        AfxMessageBox(message, MB_OK);
        return;
    }
    m_strTitle = title;
    m_strFileName = file;
    EndDialog(IDOK);
}
