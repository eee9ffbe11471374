#include "store/ui/StoreProductsDlg.h"

#include <cstdlib>

#include <wx/button.h>

#include "data/ui/FieldPanelDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/wx/WxText.h"
#include "store/CatalogTables.h"
#include "store/StoreOptionTables.h"
#include "store/StoreProducts.h"
#include "store/StoreTableText.h"
#include "store/ui/ProductOptionsDlg.h"
#include "store/ui/StoreProductOptionsDlg.h"

CStoreProductsDlg::CStoreProductsDlg(wxWindow* parent, const CString& webFolder, const StoreProductsStart& start)
    : CUpdateRecordsDlg(StoreTablePath(webFolder, kProductTable), parent, CString(), webFolder + "db/"),
      m_webFolder(webFolder), m_start(start)
{
    m_strTableName = "st_products";
    m_categoryId.Format("%d", start.categoryId);
    CCatalogTables tables(webFolder);
    m_nextId.Format("%d", tables.NextProductId());
    switch (start.mode) {
    case StoreProductsStart::kNew: StartWithNewRecord(); break;
    case StoreProductsStart::kDelete:
    case StoreProductsStart::kEdit: {
        long recno = start.recordNumber > 0
                         ? start.recordNumber
                         : FindProductRecord(StoreTablePath(webFolder, kProductTable), start.productId);
        if (recno <= 0) recno = 1; // no such product: the first one, as the list's editor always did
        if (start.mode == StoreProductsStart::kDelete)
            StartDeleting(recno);
        else
            StartAtRecord(recno);
        break;
    }
    }
}

BOOL CStoreProductsDlg::OnInitDialog()
{
    CUpdateRecordsDlg::OnInitDialog();
    if (!m_bTableOpen) return TRUE;
    m_options = DetectStoreOptions(m_webFolder);
    if (wxWindow* options = FindWindow(IDC_OPTIONS)) {
        options->Show(m_options != StoreOptionArrangement::kNone);
        Layout();
    }
    SetTitle("Online Store - Products");
    // Escape leaves the products as the close box does, asking about a change first. The record
    // editor's field panel keeps Escape from its dialog, so the panel hands it on here.
    const auto escape = [this](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_ESCAPE) {
            event.Skip();
            return;
        }
        Close();
    };
    Bind(wxEVT_CHAR_HOOK, escape);
    if (Panel()) Panel()->Bind(wxEVT_CHAR_HOOK, escape);
    return TRUE;
}

int CStoreProductsDlg::DoModal()
{
    if (m_start.mode != StoreProductsStart::kDelete) return CUpdateRecordsDlg::DoModal();
    // Deleting shows only the question: the form is made (its start deletes the record) and
    // closed again without being shown, packing the table as Done does.
    if (!CreateDialogWindow() || !m_bTableOpen) return IDCANCEL;
    CString why;
    if (!Editor().Close(&why)) AfxMessageBox(why, MB_OK | MB_ICONINFORMATION);
    m_bTableOpen = 0;
    if (m_listChanged) m_listChanged();
    return IDOK;
}

BOOL CStoreProductsDlg::OnCommand(int id)
{
    const BOOL handled = CUpdateRecordsDlg::OnCommand(id);
    // A deleted product leaves the list at once (its record goes when the table is packed).
    if (id == IDC_DELETE && m_listChanged) m_listChanged();
    return handled;
}

void CStoreProductsDlg::AdjustField(CRecordField& field)
{
    if (IsCategoryField(field)) MakeCategoryChooser(field, m_start.paths, m_start.ids);
}

void CStoreProductsDlg::FormatValueForDisplay(const CString& text, int field)
{
    if (field == 2) {
        const CRecordField& f = Editor().Fields()[2];
        const CString chosen = CategoryValueOf(f, text);
        CString present = GetSavedFieldText(2);
        present.Trim();
        if (!present.IsEmpty() && present != chosen && !Editor().IsNewRecord() &&
            AfxMessageBox(61496, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            SetFieldControl(2, present);
            return;
        }
    }
    CUpdateRecordsDlg::FormatValueForDisplay(text, field);
}

const CString* CStoreProductsDlg::GetCheckedValue(int field)
{
    if (Editor().IsNewRecord() || m_start.mode == StoreProductsStart::kNew) {
        if (field == 1) return &m_nextId;
        if (field == 2) return &m_categoryId;
    }
    return CUpdateRecordsDlg::GetCheckedValue(field);
}

void CStoreProductsDlg::OnProductFieldSaved(const CString& field, const CString& value)
{
    if (field.CompareNoCase("ID") == 0) {
        m_savedId = value;
        m_savedId.Trim();
    }
}

int CStoreProductsDlg::AfterRecordSaved()
{
    // The next new product takes the id after the one just saved.
    CCatalogTables tables(m_webFolder);
    m_nextId.Format("%d", tables.NextProductId());
    if (m_listChanged) m_listChanged();
    return 1;
}

void CStoreProductsDlg::OnOptions()
{
    if (m_options == StoreOptionArrangement::kNone) return;
    PromptSaveChanges();
    CString id = GetSavedFieldText(1), name = GetSavedFieldText(3);
    id.Trim();
    name.Trim();
    if (id.IsEmpty()) return;
    if (m_options == StoreOptionArrangement::kOptionTables) {
        CStoreProductOptionsDlg dialog(this, m_webFolder, std::atof(id), name);
        dialog.DoModal();
    } else {
        CProductOptionsDlg dialog(this, m_webFolder, id, name);
        dialog.DoModal();
    }
}

int CStoreProductsDlg::CanDeleteRecord()
{
    CString id = GetSavedFieldText(1);
    id.Trim();
    if (id.IsEmpty()) id = m_start.productId;
    CUserResult told;
    {
        // The tables are packed as they close, which may have something to tell too.
        CStoreOptionTables options(m_webFolder, told);
        if (options.IsOpen()) options.DeleteProductOptions(id);
    }
    ShowUserResult(told);
    return 1;
}

int RunStoreProductsDialog(wxWindow* parent, const CString& webFolder, const StoreProductsStart& start,
                           std::function<void()> listChanged)
{
    CStoreProductsDlg dialog(parent, webFolder, start);
    dialog.m_listChanged = std::move(listChanged);
    return dialog.DoModal();
}
