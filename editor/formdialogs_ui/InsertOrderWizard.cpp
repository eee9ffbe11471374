/*
 * Lets the user pick a product and choose how its order button looks and acts, then accepts the
 * result or puts its HTML on the clipboard. The sheet owns the two pages and refers to one model
 * that they all work on. Nearly every change in a page ends in the sheet's UpdateButtons, which
 * first copies the controls into the model and then enables OK and the clipboard button by what
 * the model says. Values put into the model directly must therefore be shown in the controls
 * before that call, or the old control contents overwrite them.
 */
#include "editor/formdialogs_ui/InsertOrderWizard.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "editor/formdialogs_ui/FormFieldDialogs.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/wx/WxText.h"
#include "store/ui/CatalogViews.h"

namespace {

using S = COrderPageState;

// Reads a radio button or a check box alike; a missing control or one of another kind counts as
// unchecked.
bool Checked(const CPropertyPage& page, int id)
{
    wxWindow* window = page.GetDlgItem(id);
    if (auto* radio = wxDynamicCast(window, wxRadioButton)) return radio->GetValue();
    if (auto* box = wxDynamicCast(window, wxCheckBox)) return box->GetValue();
    return false;
}

// SetValue sends no event, so unchecking the other radio of a pair does not run that radio's
// handler in turn.
void Check(const CPropertyPage& page, int id, bool checked)
{
    wxWindow* window = page.GetDlgItem(id);
    if (auto* radio = wxDynamicCast(window, wxRadioButton))
        radio->SetValue(checked);
    else if (auto* box = wxDynamicCast(window, wxCheckBox))
        box->SetValue(checked);
}

CString Text(const CPropertyPage& page, int id)
{
    auto* edit = wxDynamicCast(page.GetDlgItem(id), wxTextCtrl);
    return edit ? FromWx(edit->GetValue()) : CString();
}

void SetText(const CPropertyPage& page, int id, const CString& text)
{
    // ChangeValue, unlike SetValue, sends no wxEVT_TEXT. With an event, filling the button text in
    // ShowValues would call UpdateButtons at once and read the still unfilled image box back into
    // the model.
    if (auto* edit = wxDynamicCast(page.GetDlgItem(id), wxTextCtrl)) edit->ChangeValue(ToWx(text));
}

void Enable(const CPropertyPage& page, int id, bool enable)
{
    if (wxWindow* window = page.GetDlgItem(id)) window->Enable(enable);
}

// Patterns are listed in both cases for file systems that tell them apart, and the last one is a
// plain * so that names without a dot match too.
const char kImageFilter[] = "Image files (*.gif;*.jpg;*.jpeg;*.png)|*.gif;*.GIF;*.jpg;*.JPG;*.jpeg;*.JPEG;*.png;*.PNG|"
                            "All files (*.*)|*";

} // namespace

// ---- Select a product ------------------------------------------------------------------------------

CSelectProductPage::CSelectProductPage(CEditorInsertOrderWizard& sheet, const CString& webFolder)
    : CPropertyPage(IDD), m_sheet(sheet), m_strWebFolder(webFolder)
{
    SetCaption("Select a product");
}

// The window is built in code rather than loaded from a layout, and m_pWnd must be set to it
// because GetCatalog finds the catalogue again through GetWnd.
bool CSelectProductPage::BuildPage(wxWindow* parent)
{
    auto* page = new CWebDataFramePage(parent, AddTrailingSlash(m_strWebFolder));
    m_pWnd = page;
    wxListCtrl* list = page->GetFrame()->GetList();
    list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        // Skip passes the event on, so that other handlers of the list still see the selection
        // change.
        event.Skip();
        m_sheet.UpdateButtons();
    });
    list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& event) {
        event.Skip();
        m_sheet.UpdateButtons();
    });
    return true;
}

BOOL CSelectProductPage::OnSetActive()
{
    const BOOL result = CPropertyPage::OnSetActive();
    m_sheet.UpdateButtons();
    return result;
}

// Gives null while the page has no window, which GetProductId turns into an empty id.
CWebDataFramePage* CSelectProductPage::GetCatalog() const
{
    return dynamic_cast<CWebDataFramePage*>(GetWnd());
}

CString CSelectProductPage::GetProductId() const
{
    CWebDataFramePage* page = GetCatalog();
    return page ? page->GetFrame()->GetSelectedItemText() : CString();
}

// ---- Insert Order ------------------------------------------------------------------------------------

CInsertOrderPage::CInsertOrderPage(CEditorInsertOrderWizard& sheet) : CPropertyPage(IDD), m_sheet(sheet)
{
    SetCaption("Insert Order");
}

bool CInsertOrderPage::BuildPage(wxWindow* parent)
{
    InitFormDialogResources();
    if (!LoadFromXrc(parent, "IDD_INSERT_ORDER")) return false;
    // A click on one radio of a pair unchecks the other (they sit in separate boxes), then the
    // controls follow.
    const std::pair<int, int> pairs[] = {{S::IDC_BUTTON, S::IDC_IMAGE},
                                         {S::IDC_IMAGE, S::IDC_BUTTON},
                                         {S::IDC_CART, S::IDC_DETAIL},
                                         {S::IDC_DETAIL, S::IDC_CART}};
    // The init-capture of other is needed because C++17 does not allow a lambda to capture a
    // structured binding by its plain name.
    for (const auto& [id, other] : pairs)
        GetDlgItem(id)->Bind(wxEVT_RADIOBUTTON, [this, other = other](wxCommandEvent&) {
            Check(*this, other, false);
            UpdateControls();
        });
    GetDlgItem(S::IDC_QUANTITY)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_sheet.UpdateButtons(); });
    // Each keystroke refreshes the model through UpdateButtons, so OK follows the text as it is
    // typed.
    for (const int id : {S::IDC_BUTTON_TEXT, S::IDC_IMAGE_FILE})
        GetDlgItem(id)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_sheet.UpdateButtons(); });
    GetDlgItem(S::IDC_BROWSE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    return true;
}

BOOL CInsertOrderPage::OnInitDialog()
{
    ShowValues(m_sheet.Model());
    return TRUE;
}

COrderPageState CInsertOrderPage::State() const
{
    COrderPageState state;
    // One radio of each pair is enough: image unchecked means a button, cart unchecked means the
    // detail choice.
    state.image = Checked(*this, S::IDC_IMAGE);
    state.cart = Checked(*this, S::IDC_CART);
    state.quantity = Checked(*this, S::IDC_QUANTITY);
    return state;
}

// Does nothing before the window exists; OnInitDialog shows the model later. All controls must be
// set before the closing UpdateControls, because that call reads them back into the same model.
void CInsertOrderPage::ShowValues(const CInsertOrderModel& model)
{
    if (!GetWnd()) return;
    const COrderPageState state = model.PageState();
    Check(*this, S::IDC_IMAGE, state.image);
    Check(*this, S::IDC_BUTTON, !state.image);
    Check(*this, S::IDC_CART, state.cart);
    Check(*this, S::IDC_DETAIL, !state.cart);
    Check(*this, S::IDC_QUANTITY, state.quantity);
    SetText(*this, S::IDC_BUTTON_TEXT, model.m_strButtonText);
    SetText(*this, S::IDC_IMAGE_FILE, model.m_strImageFile);
    UpdateControls();
}

void CInsertOrderPage::TakeValues(CInsertOrderModel& model) const
{
    // The sheet calls this even while only the product page has been built; returning here keeps
    // the values the model already holds, such as loaded settings.
    if (!GetWnd()) return;
    model.TakePageState(State());
    model.m_strButtonText = Text(*this, S::IDC_BUTTON_TEXT);
    model.m_strImageFile = Text(*this, S::IDC_IMAGE_FILE);
}

// Disabling a box does not clear it: its text stays and TakeValues still reads it, so switching
// between image and button loses nothing.
void CInsertOrderPage::UpdateControls()
{
    const COrderPageState state = State();
    for (const int id : {S::IDC_BROWSE, S::IDC_IMAGE_FILE, S::IDC_IMAGE_LABEL})
        Enable(*this, id, state.ImageEnabled());
    for (const int id : {S::IDC_BUTTON_TEXT, S::IDC_TEXT_LABEL})
        Enable(*this, id, state.TextEnabled());
    Enable(*this, S::IDC_QUANTITY, state.QuantityEnabled());
    m_sheet.UpdateButtons();
}

void CInsertOrderPage::OnBrowse()
{
    CInsertOrderModel& model = m_sheet.Model();
    const CString chosen = m_sheet.m_pickImage ? m_sheet.m_pickImage(CInsertOrderModel::BrowseFolder()) : CString();
    // An empty path means that the picker was cancelled or that none is set.
    if (chosen.IsEmpty()) return;
    // The model gets the current controls first, so that it handles the chosen file with the
    // page's present state.
    TakeValues(model);
    // If the result is a refusal, the box keeps its old text and the UpdateButtons below copies
    // that back into the model. On success the explicit call is needed because SetText sends no
    // event.
    if (ShowUserResult(model.TakeBrowsedImage(chosen))) SetText(*this, S::IDC_IMAGE_FILE, model.m_strImageFile);
    m_sheet.UpdateButtons();
}

// ---- the sheet ---------------------------------------------------------------------------------------

CEditorInsertOrderWizard::CEditorInsertOrderWizard(const char* caption, wxWindow* parent, CInsertOrderModel& model)
    : CNoApplyPropertySheet(caption, parent), m_productPage(*this, model.m_strWebFolder), m_orderPage(*this),
      m_model(model)
{
    m_bOkOnly = 0;
    AddPage(&m_productPage);
    AddPage(&m_orderPage);
    // Loaded here so that the order page finds the saved values in the model when its OnInitDialog
    // shows them.
    if (!m_model.m_strSettingsFile.IsEmpty()) m_model.LoadSettings(m_model.m_strSettingsFile);
    // Can be replaced by the caller; whatever is set must return an empty string on cancel, as
    // OnBrowse expects.
    m_pickImage = [this](const CString& startFolder) {
        wxFileDialog dialog(this, "Select an image", ToWx(startFolder), wxEmptyString, kImageFilter,
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        return dialog.ShowModal() == wxID_OK ? PathFromWx(dialog.GetPath()) : CString();
    };
}

BOOL CEditorInsertOrderWizard::OnInitDialog()
{
    CNoApplyPropertySheet::OnInitDialog();
    wxButton* ok = GetButton(IDOK);
    if (ok && ok->GetContainingSizer()) {
        // The button goes in front of the others in the row that holds OK. It carries the id
        // IDC_CLIPBOARD so that UpdateButtons can find it with FindWindow, and starts disabled
        // until the call below decides.
        auto* clipboard = new wxButton(this, IDC_CLIPBOARD, "&Put on clipboard");
        clipboard->Disable();
        ok->GetContainingSizer()->Insert(0, clipboard, 0, wxALIGN_CENTER_VERTICAL);
        clipboard->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCommand(IDC_CLIPBOARD); });
    }
    UpdateButtons();
    return TRUE;
}

// TRUE copies the pages into the model, FALSE shows the model on the order page; the product
// selection is never set from the model.
void CEditorInsertOrderWizard::UpdateFromPages(BOOL fromPages)
{
    if (!fromPages) {
        m_orderPage.ShowValues(m_model);
        return;
    }
    // The product page answers only while its catalogue is shown; until then the id stays.
    if (m_productPage.GetWnd()) m_model.m_strProductId = m_productPage.GetProductId();
    m_orderPage.TakeValues(m_model);
}

BOOL CEditorInsertOrderWizard::UpdateButtons()
{
    UpdateFromPages(TRUE);
    const bool ok = m_model.CanFinish();
    if (wxButton* button = GetButton(IDOK)) button->Enable(ok);
    if (wxWindow* clipboard = FindWindow(IDC_CLIPBOARD)) clipboard->Enable(ok);
    return ok ? TRUE : FALSE;
}

// The locker closes the clipboard again on return, and fails the test if it could not be opened.
// The clipboard takes ownership of the data object, so it must not be deleted here. Flush keeps
// the text available after the program ends.
bool CEditorInsertOrderWizard::PutOnClipboard()
{
    wxClipboardLocker lock;
    if (!lock) return false;
    wxTheClipboard->SetData(new wxTextDataObject(ToWx(m_model.GetHtml())));
    wxTheClipboard->Flush();
    return true;
}

// Returning TRUE without calling the base class keeps the sheet open: after the clipboard command,
// and for an OK while the model cannot finish.
BOOL CEditorInsertOrderWizard::OnCommand(int id)
{
    if (id == IDC_CLIPBOARD) {
        if (UpdateButtons()) PutOnClipboard();
        return TRUE;
    }
    if (id == IDOK) {
        UpdateFromPages(TRUE);
        // The settings are written before the check below, so they are stored even when OK is then
        // turned down.
        if (!m_model.m_strSettingsFile.IsEmpty()) m_model.SaveSettings(m_model.m_strSettingsFile);
        if (!UpdateButtons()) return TRUE;
        return CNoApplyPropertySheet::OnCommand(id);
    }
    UpdateButtons();
    return CNoApplyPropertySheet::OnCommand(id);
}

bool RunInsertOrderDialog(wxWindow* parent, CInsertOrderModel& model)
{
    // The sheet writes to its model with every change, so it works on a copy that is dropped on
    // Cancel.
    CInsertOrderModel edited = model;
    CEditorInsertOrderWizard sheet("Insert Order Button", parent, edited);
    if (sheet.DoModal() != IDOK) return false;
    model = edited;
    return true;
}
