/*
 * Edits one category record in a modal dialog. DoModal reads the record into m_values before any
 * window exists, DoDataExchange moves the values to and from the controls, and OnOK writes them
 * back to the table. The browse buttons go through ChooseStoreImage, which turns a picked file
 * into the reference the record stores and copies a file from outside the web into it. The
 * resource loader defined here also serves the other store dialogs.
 */
#include "store/ui/StoreCategoryDlg.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "platform/core/CopyFile.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/wx/WxText.h"
#include "store/StoreTableText.h"
#include "store/ui/StoreResources.h"
#include "ui/base/FilePickers.h"
#include "ui/base/XrcResources.h"

extern void InitStoreXmlResource();

// The dialogs and list pages call this each time they build a window, before LoadFromXrc, so it
// has to stay harmless when repeated.
void InitStoreDialogResources()
{
    LoadXrcResources(InitStoreXmlResource);
}

namespace {

const char* const kImageFilter = "(Image File Types)(*.gif;*.jpg;*.jpeg)|*.GIF;*.JPG;*.JPEG|(GIF Files)(*.gif)|*.GIF|"
                                 "(JPEG files)(*.jpg;*.jpeg)|*.JPG;*.JPEG||";

// A whole number from 0 to the largest column count, as the class library's range check asks.
void ColumnsInRange(CDataExchange* pDX, int id, int value)
{
    // Checks only when reading from the controls, and stays quiet once an earlier field has
    // failed, so one press of OK gives one message. Both ends are allowed: 0 and
    // kMaxCategoryColumns pass, -1 does not.
    if (!pDX->m_bSaveAndValidate || pDX->Failed() || (value >= 0 && value <= kMaxCategoryColumns)) return;
    CString text;
    text.Format("Please enter an integer between 0 and %d.", kMaxCategoryColumns);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail(id);
}

} // namespace

// The name is held by reference, so the caller's string must outlive the dialog.
CStoreCategoryDlg::CStoreCategoryDlg(wxWindow* parent, const CString& webFolder, int categoryId, CString& name)
    : CContextHelpDialog(IDD, parent), m_webFolder(webFolder), m_tablePath(StoreTablePath(webFolder, kCategoryTable)),
      m_id(categoryId), m_nameOut(name)
{
    m_pickFile = [this]() {
        CString path;
        if (!RunFileDialog(TRUE, "Image Selection", kImageFilter, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, path,
                           this))
            return CString();
        return path;
    };
}

int CStoreCategoryDlg::DoModal()
{
    if (!ReadCategoryProperties(m_tablePath, m_id, m_values)) return IDCANCEL;
    // DDX_Check works on an int, so the flag is mirrored here and turned back into a bool in OnOK.
    m_subcategory = m_values.subcategories ? 1 : 0;
    return CContextHelpDialog::DoModal();
}

bool CStoreCategoryDlg::BuildWindow(wxWindow* parent)
{
    InitStoreDialogResources();
    if (!LoadFromXrc(parent, "IDD_STORE_CATEGORY")) return false;
    FindWindow(IDC_NAME)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        CString name = FromWx(static_cast<wxTextCtrl*>(FindWindow(IDC_NAME))->GetValue());
        name.Trim();
        FindWindow(wxID_OK)->Enable(!name.IsEmpty());
    });
    FindWindow(IDC_SUBCATEGORY)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableSubColumns(); });
    FindWindow(IDC_BROWSE_BANNER)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(IDC_BANNER); });
    FindWindow(IDC_BROWSE_ICON)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(IDC_ICON); });
    return true;
}

BOOL CStoreCategoryDlg::OnInitDialog()
{
    CContextHelpDialog::OnInitDialog();
    // Reads the checkbox rather than m_subcategory, so it has to come after the controls are
    // filled.
    EnableSubColumns();
    FindWindow(wxID_OK)->Enable(!m_values.name.IsEmpty());
    return TRUE;
}

void CStoreCategoryDlg::EnableSubColumns()
{
    bool on = static_cast<wxCheckBox*>(FindWindow(IDC_SUBCATEGORY))->GetValue();
    FindWindow(IDC_SUBCOLUMNS)->Enable(on);
    FindWindow(IDC_SUBCOLUMNS_LABEL)->Enable(on);
}

// Each range check directly follows the transfer of its own field, so that a failure is tied to
// the control just read.
void CStoreCategoryDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_values.name);
    DDX_Text(pDX, IDC_DESCRIPTION, m_values.description);
    DDX_Text(pDX, IDC_BANNER, m_values.banner);
    DDX_Text(pDX, IDC_ICON, m_values.icon);
    DDX_Text(pDX, IDC_COLUMNS, m_values.columns);
    ColumnsInRange(pDX, IDC_COLUMNS, m_values.columns);
    DDX_Check(pDX, IDC_SUBCATEGORY, m_subcategory);
    DDX_Text(pDX, IDC_SUBCOLUMNS, m_values.subColumns);
    ColumnsInRange(pDX, IDC_SUBCOLUMNS, m_values.subColumns);
}

void CStoreCategoryDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    m_values.name.Trim();
    m_values.subcategories = m_subcategory != 0;
    // On failure the dialog stays open with what was typed, and the caller's name is untouched
    // because m_nameOut is assigned only after a successful write.
    if (!WriteCategoryProperties(m_tablePath, m_id, m_values)) {
        AfxMessageBox("The category could not be saved: its record is no longer in the category table.",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_nameOut = m_values.name;
    EndDialog(IDOK);
}

CString CStoreCategoryDlg::ChooseStoreImage()
{
    CString path = m_pickFile ? m_pickFile() : CString();
    // An empty path means the picker was cancelled; a bare "*.*" is a pattern and not a file, so
    // it is treated the same way.
    if (path.IsEmpty() || path == "*.*") return {};
    CString reference;
    switch (PlaceStoreImage(m_webFolder, path, reference)) {
    case StoreImagePlace::kRefused:
        AfxMessageBox("You can only select from the available file types.  Please try again.", MB_OK);
        return {};
    case StoreImagePlace::kInWeb: return reference;
    case StoreImagePlace::kOutside:
        // The picture lies outside the web, so the user is asked before it is copied. The target
        // is plain concatenation, which relies on m_webFolder ending in "/".
        if (AfxMessageBox(61494, MB_YESNO) != IDYES) return {};
        // A record naming a file that is not there would show a broken picture: a failed copy
        // is reported and nothing is taken.
        if (!ShowUserResult(CopyFileKeepStatus(path, m_webFolder + reference, FALSE))) return {};
        return reference;
    }
    return {};
}

void CStoreCategoryDlg::OnBrowse(int editId)
{
    CString reference = ChooseStoreImage();
    // Nothing was taken, so the reference already in the edit box stays.
    if (reference.IsEmpty()) return;
    static_cast<wxTextCtrl*>(FindWindow(editId))->SetValue(ToWx(reference));
    m_changed = true;
}
