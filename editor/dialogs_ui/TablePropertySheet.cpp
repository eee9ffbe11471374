/*
 * Shows and reads the controls for table, cell and row attributes, both in a three-page property
 * sheet for an existing table and in the dialog that inserts a new one. The sheet's pages write
 * straight into the model's records: DoDataExchange moves texts and check boxes, while OnSetActive
 * and OnKillActive move the choice lists and colours. The sheet's OnOK flushes the active page,
 * validates, asks its questions and then calls Apply. The insert dialog has no DoDataExchange; it
 * fills its controls by hand and collects its entries in a copy of the model, which replaces the
 * model only when every check has passed.
 */
#include "editor/dialogs_ui/TablePropertySheet.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include "editor/dialogs_ui/DialogSupport.h"
#include "editor/dialogs_ui/EditorDialogs.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"

namespace {
using namespace TableControls;
namespace CT = ChoiceTables;

// Longest caption accepted, used both as the typing limit of the field and as the cut when it is
// read.
constexpr int MaxCaption = 1024;

// Gives an empty string when the control is missing or is not a text field, so callers cannot tell
// that case from an empty entry.
CString ControlText(wxWindow* dialog, int id)
{
    auto* edit = wxDynamicCast(dialog->FindWindow(id), wxTextCtrl);
    return edit ? FromWx(edit->GetValue()) : CString();
}

void SetControlText(wxWindow* dialog, int id, const CString& text)
{
    // ChangeValue sets the text without sending a text event, which SetValue would do.
    if (auto* edit = wxDynamicCast(dialog->FindWindow(id), wxTextCtrl)) edit->ChangeValue(ToWx(text));
}

// Keeps the size fields in step with their unit lists while the user changes them. The handler
// holds the bare page pointer; the list is a child of that page and does not outlive it.
void BindUnitLists(wxWindow* page)
{
    for (int id : {WidthUnit, HeightUnit})
        if (wxWindow* list = page->FindWindow(id))
            list->Bind(wxEVT_CHOICE, [page](wxCommandEvent&) { SyncTableUnitFields(page); });
}

void ShowInvalidValues(wxWindow* dialog, int control)
{
    ShowMessageBox(LoadResString(TableDialogText::InvalidValues), LoadResString(TableDialogText::ErrorCaption),
                   MB_OK | MB_ICONSTOP);
    // The focus moves after the message box has closed, so the user lands on the faulty field.
    if (wxWindow* field = dialog->FindWindow(control)) field->SetFocus();
}
} // namespace

// A size field can be used unless its unit is "unspecified". Call this after the lists have been
// selected by code as well, because a selection made by code sends no wxEVT_CHOICE.
void SyncTableUnitFields(wxWindow* dialog)
{
    EnableField(dialog, Width, WidthLabel, GetChoiceValue(dialog, WidthUnit, CT::WidthUnit, 0) != CT::WidthUnspecified);
    EnableField(dialog, Height, HeightLabel,
                GetChoiceValue(dialog, HeightUnit, CT::HeightUnit, 0) != CT::HeightUnspecified);
}

// Fills the lists before selecting in them, since a value can only be selected once its entry
// exists, and syncs the size fields once both units are set. Rows and columns are not part of the
// record's controls here; the insert dialog adds them itself.
void FillTableControls(wxWindow* dialog, const CTableAttributes& record)
{
    FillChoice(dialog, Align, CT::TableAlign);
    FillChoice(dialog, CaptionAlign, CT::CaptionAlign);
    FillChoice(dialog, WidthUnit, CT::WidthUnit);
    FillChoice(dialog, HeightUnit, CT::HeightUnit);
    SelectChoiceValue(dialog, Align, CT::TableAlign, record.m_nAlign);
    SelectChoiceValue(dialog, CaptionAlign, CT::CaptionAlign, record.m_nCaptionAlign);
    SelectChoiceValue(dialog, WidthUnit, CT::WidthUnit, record.m_nWidthMode);
    SelectChoiceValue(dialog, HeightUnit, CT::HeightUnit, record.m_nHeightMode);
    SyncTableUnitFields(dialog);
    if (auto* caption = wxDynamicCast(dialog->FindWindow(Caption), wxTextCtrl)) caption->SetMaxLength(MaxCaption);
    SetControlText(dialog, Caption, record.m_strCaption);
    const struct
    {
        int id, value;
    } numbers[] = {{Height, record.m_nHeight},
                   {Width, record.m_nWidth},
                   {Border, record.m_nBorder},
                   {Padding, record.m_nCellPadding},
                   {Spacing, record.m_nCellSpacing}};
    for (const auto& number : numbers) {
        CString text;
        text.Format("%d", number.value);
        SetControlText(dialog, number.id, text);
    }
    // Any value other than 0 shows as checked, so 1 and -1 look the same.
    if (auto* wrap = wxDynamicCast(dialog->FindWindow(Wrap), wxCheckBox)) wrap->SetValue(record.m_nWrap != 0);
    ShowSwatch(dialog, Swatch, COLORREF(record.m_nBackground));
}

// Works on a copy that starts from the record, so whatever is not read here, such as the
// background colour, passes through unchanged. The record is assigned only after the numbers have
// been accepted; a faulty number returns FALSE with the record as it was.
BOOL ReadTableControls(wxWindow* dialog, CTableAttributes* record)
{
    CTableAttributes read = *record;
    // The last argument is the fallback, so a list that yields no value keeps the current one.
    read.m_nAlign = GetChoiceValue(dialog, Align, CT::TableAlign, read.m_nAlign);
    read.m_nCaptionAlign = GetChoiceValue(dialog, CaptionAlign, CT::CaptionAlign, read.m_nCaptionAlign);
    read.m_nWidthMode = GetChoiceValue(dialog, WidthUnit, CT::WidthUnit, read.m_nWidthMode);
    read.m_nHeightMode = GetChoiceValue(dialog, HeightUnit, CT::HeightUnit, read.m_nHeightMode);
    // The control's limit applies to typing; a longer caption set by SetControlText is cut to 1024
    // here.
    read.m_strCaption = ControlText(dialog, Caption).Left(MaxCaption);
    const TableFieldTexts texts{ControlText(dialog, Border), ControlText(dialog, Height), ControlText(dialog, Width),
                                ControlText(dialog, Padding), ControlText(dialog, Spacing)};
    if (auto problem = ReadTableNumbers(texts, read)) {
        ShowInvalidValues(dialog, problem->control);
        return FALSE;
    }
    // An undetermined three-state box means no decision, so m_nWrap keeps its old value; otherwise
    // it becomes 1 or 0.
    if (auto* wrap = wxDynamicCast(dialog->FindWindow(Wrap), wxCheckBox))
        if (!wrap->Is3State() || wrap->Get3StateValue() != wxCHK_UNDETERMINED) read.m_nWrap = wrap->GetValue() ? 1 : 0;
    *record = read;
    return TRUE;
}

// --- Table page ------------------------------------------------------------------------------------

CTablePage::CTablePage(CTableAttributes* record)
    : CPropertyPage(IDD), m_pRecord(record), m_color(COLORREF(record->m_nBackground))
{
    SetCaption("Table");
}

bool CTablePage::BuildPage(wxWindow* parent)
{
    InitEditorDialogResources();
    if (!LoadFromXrc(parent, "IDD_TABLE_PAGE")) return false;
    BindUnitLists(m_pWnd);
    m_pWnd->FindWindow(ColorButton)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnColor(); });
    return true;
}

// The lists get their entries once, here; their selection is left to OnSetActive, which repeats it
// on each activation.
BOOL CTablePage::OnInitDialog()
{
    FillChoice(m_pWnd, Align, CT::TableAlign);
    FillChoice(m_pWnd, CaptionAlign, CT::CaptionAlign);
    FillChoice(m_pWnd, WidthUnit, CT::WidthUnit);
    FillChoice(m_pWnd, HeightUnit, CT::HeightUnit);
    // Rows and columns are for display only. DoDataExchange still reads the disabled fields, which
    // gives the same counts back.
    for (int id : {Rows, Columns, RowsLabel, ColumnsLabel})
        if (wxWindow* control = GetDlgItem(id)) control->Disable();
    if (auto* caption = wxDynamicCast(GetDlgItem(Caption), wxTextCtrl)) caption->SetMaxLength(MaxCaption);
    return CPropertyPage::OnInitDialog();
}

void CTablePage::DoDataExchange(CDataExchange* pDX)
{
    // Only when loading is the stored value turned into a check box state, before DDX_Check shows
    // it. The result stays in the record, so a later load passes in a value that is already
    // converted.
    if (!pDX->m_bSaveAndValidate) m_pRecord->m_nWrap = CheckFromRecord(m_pRecord->m_nWrap);
    DDX_Text(pDX, Caption, m_pRecord->m_strCaption);
    DDX_Text(pDX, Rows, m_pRecord->m_nRows);
    DDX_Text(pDX, Columns, m_pRecord->m_nColumns);
    DDX_Text(pDX, Width, m_pRecord->m_nWidth);
    DDX_Text(pDX, Height, m_pRecord->m_nHeight);
    DDX_Text(pDX, Border, m_pRecord->m_nBorder);
    DDX_Text(pDX, Padding, m_pRecord->m_nCellPadding);
    DDX_Text(pDX, Spacing, m_pRecord->m_nCellSpacing);
    DDX_Check(pDX, Wrap, m_pRecord->m_nWrap);
}

// Shows the record's list values again on each activation. The colour comes from m_color instead,
// so a choice made earlier stays visible.
BOOL CTablePage::OnSetActive()
{
    if (!CPropertyPage::OnSetActive()) return FALSE;
    SelectChoiceValue(m_pWnd, Align, CT::TableAlign, m_pRecord->m_nAlign);
    SelectChoiceValue(m_pWnd, CaptionAlign, CT::CaptionAlign, m_pRecord->m_nCaptionAlign);
    SelectChoiceValue(m_pWnd, WidthUnit, CT::WidthUnit, m_pRecord->m_nWidthMode);
    SelectChoiceValue(m_pWnd, HeightUnit, CT::HeightUnit, m_pRecord->m_nHeightMode);
    SyncTableUnitFields(m_pWnd);
    ShowSwatch(m_pWnd, Swatch, m_color);
    return TRUE;
}

// Stores the lists and the colour in the record, but only if the base class agrees to leave the
// page. A refusal keeps the page active and these values unsaved.
BOOL CTablePage::OnKillActive()
{
    if (!CPropertyPage::OnKillActive()) return FALSE;
    m_pRecord->m_nAlign = GetChoiceValue(m_pWnd, Align, CT::TableAlign, m_pRecord->m_nAlign);
    m_pRecord->m_nCaptionAlign = GetChoiceValue(m_pWnd, CaptionAlign, CT::CaptionAlign, m_pRecord->m_nCaptionAlign);
    m_pRecord->m_nWidthMode = GetChoiceValue(m_pWnd, WidthUnit, CT::WidthUnit, m_pRecord->m_nWidthMode);
    m_pRecord->m_nHeightMode = GetChoiceValue(m_pWnd, HeightUnit, CT::HeightUnit, m_pRecord->m_nHeightMode);
    // The background is written only after a colour was picked, so an untouched one keeps its
    // stored value.
    if (m_bColorChanged) m_pRecord->m_nBackground = int(m_color);
    return TRUE;
}

void CTablePage::OnColor()
{
    // The chooser works on a local copy; when it returns false, m_color and the flag stay as they
    // were.
    COLORREF colour = m_color;
    if (!g_chooseDialogColour(m_pWnd, colour)) return;
    m_color = colour;
    m_bColorChanged = true;
    ShowSwatch(m_pWnd, Swatch, m_color);
}

// --- Cell page -------------------------------------------------------------------------------------

CCellPage::CCellPage(CCellAttributes* record)
    : CPropertyPage(IDD), m_pRecord(record), m_color(COLORREF(record->m_nBackground))
{
    SetCaption("Cell");
}

bool CCellPage::BuildPage(wxWindow* parent)
{
    InitEditorDialogResources();
    if (!LoadFromXrc(parent, "IDD_CELL_PAGE")) return false;
    BindUnitLists(m_pWnd);
    m_pWnd->FindWindow(ColorButton)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnColor(); });
    return true;
}

BOOL CCellPage::OnInitDialog()
{
    FillChoice(m_pWnd, Align, CT::CellHorizontal);
    FillChoice(m_pWnd, VerticalAlign, CT::CellVertical);
    FillChoice(m_pWnd, WidthUnit, CT::WidthUnit);
    FillChoice(m_pWnd, HeightUnit, CT::HeightUnit);
    return CPropertyPage::OnInitDialog();
}

void CCellPage::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) {
        m_pRecord->m_nWrap = CheckFromRecord(m_pRecord->m_nWrap);
        // The header flag needs the same conversion as the wrap flag, because DDX_Check handles
        // both below.
        m_pRecord->m_nHeader = CheckFromRecord(m_pRecord->m_nHeader);
    }
    DDX_Text(pDX, Height, m_pRecord->m_nHeight);
    DDX_Text(pDX, Width, m_pRecord->m_nWidth);
    DDX_Text(pDX, CellRowSpan, m_pRecord->m_nRowSpan);
    DDX_Text(pDX, CellColumnSpan, m_pRecord->m_nColumnSpan);
    DDX_Check(pDX, Wrap, m_pRecord->m_nWrap);
    DDX_Check(pDX, Header, m_pRecord->m_nHeader);
}

BOOL CCellPage::OnSetActive()
{
    if (!CPropertyPage::OnSetActive()) return FALSE;
    SelectChoiceValue(m_pWnd, Align, CT::CellHorizontal, m_pRecord->m_nAlign);
    SelectChoiceValue(m_pWnd, VerticalAlign, CT::CellVertical, m_pRecord->m_nVerticalAlign);
    SelectChoiceValue(m_pWnd, WidthUnit, CT::WidthUnit, m_pRecord->m_nWidthMode);
    SelectChoiceValue(m_pWnd, HeightUnit, CT::HeightUnit, m_pRecord->m_nHeightMode);
    SyncTableUnitFields(m_pWnd);
    // Unlike the Table page, this page reloads the colour from its record each time. An earlier
    // choice is not lost, as OnKillActive has stored it, and the cleared flag limits the next
    // write to a colour picked during this visit.
    m_color = COLORREF(m_pRecord->m_nBackground);
    m_bColorChanged = false;
    ShowSwatch(m_pWnd, Swatch, m_color);
    return TRUE;
}

BOOL CCellPage::OnKillActive()
{
    if (!CPropertyPage::OnKillActive()) return FALSE;
    m_pRecord->m_nAlign = GetChoiceValue(m_pWnd, Align, CT::CellHorizontal, m_pRecord->m_nAlign);
    m_pRecord->m_nVerticalAlign = GetChoiceValue(m_pWnd, VerticalAlign, CT::CellVertical, m_pRecord->m_nVerticalAlign);
    m_pRecord->m_nWidthMode = GetChoiceValue(m_pWnd, WidthUnit, CT::WidthUnit, m_pRecord->m_nWidthMode);
    m_pRecord->m_nHeightMode = GetChoiceValue(m_pWnd, HeightUnit, CT::HeightUnit, m_pRecord->m_nHeightMode);
    if (m_bColorChanged) m_pRecord->m_nBackground = int(m_color);
    return TRUE;
}

void CCellPage::OnColor()
{
    COLORREF colour = m_color;
    if (!g_chooseDialogColour(m_pWnd, colour)) return;
    m_color = colour;
    m_bColorChanged = true;
    ShowSwatch(m_pWnd, Swatch, m_color);
}

// --- Row page --------------------------------------------------------------------------------------

CRowPage::CRowPage(CRowAttributes* record) : CPropertyPage(IDD), m_pRecord(record)
{
    SetCaption("Row");
}

bool CRowPage::BuildPage(wxWindow* parent)
{
    InitEditorDialogResources();
    if (!LoadFromXrc(parent, "IDD_ROW_PAGE")) return false;
    BindUnitLists(m_pWnd);
    return true;
}

// Rows share the alignment table of the Table page but have their own vertical one, and no width
// unit.
BOOL CRowPage::OnInitDialog()
{
    FillChoice(m_pWnd, Align, CT::TableAlign);
    FillChoice(m_pWnd, VerticalAlign, CT::RowVertical);
    FillChoice(m_pWnd, HeightUnit, CT::HeightUnit);
    return CPropertyPage::OnInitDialog();
}

void CRowPage::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) m_pRecord->m_nWrap = CheckFromRecord(m_pRecord->m_nWrap);
    DDX_Text(pDX, Height, m_pRecord->m_nHeight);
    DDX_Check(pDX, Wrap, m_pRecord->m_nWrap);
}

BOOL CRowPage::OnSetActive()
{
    if (!CPropertyPage::OnSetActive()) return FALSE;
    SelectChoiceValue(m_pWnd, Align, CT::TableAlign, m_pRecord->m_nAlign);
    SelectChoiceValue(m_pWnd, VerticalAlign, CT::RowVertical, m_pRecord->m_nVerticalAlign);
    SelectChoiceValue(m_pWnd, HeightUnit, CT::HeightUnit, m_pRecord->m_nHeightMode);
    SyncTableUnitFields(m_pWnd);
    return TRUE;
}

// The base class goes first, as on the other pages, so a refused page stores none of its list
// values.
BOOL CRowPage::OnKillActive()
{
    if (!CPropertyPage::OnKillActive()) return FALSE;
    m_pRecord->m_nAlign = GetChoiceValue(m_pWnd, Align, CT::TableAlign, m_pRecord->m_nAlign);
    m_pRecord->m_nVerticalAlign = GetChoiceValue(m_pWnd, VerticalAlign, CT::RowVertical, m_pRecord->m_nVerticalAlign);
    m_pRecord->m_nHeightMode = GetChoiceValue(m_pWnd, HeightUnit, CT::HeightUnit, m_pRecord->m_nHeightMode);
    return TRUE;
}

// --- Sheet -----------------------------------------------------------------------------------------

CTablePropertySheet::CTablePropertySheet(CTableSheetModel& model, wxWindow* parent)
    : CNoApplyPropertySheet(TableDialogText::SheetCaption, parent), m_model(model), m_cellPage(&model.m_cell),
      m_tablePage(&model.m_table), m_rowPage(&model.m_row)
{
    // Cancel leaves the table untouched, so the sheet offers it.
    m_bOkOnly = 0;
    // The order of these calls is the order of the page numbers that SetActivePage takes, so it
    // has to agree with TableSheetPage.
    AddPage(&m_cellPage);
    AddPage(&m_tablePage);
    AddPage(&m_rowPage);
    // The current cell is marked as selected for as long as the sheet exists; the destructor
    // removes the mark.
    if (CTable1* table = model.GetTable())
        if (CTableCell* cell = table->GetCurrentCell()) cell->m_bSelected = 1;
}

CTablePropertySheet::~CTablePropertySheet()
{
    // The cell is looked up again and not remembered from the constructor, so no pointer is held
    // while the table may change.
    if (CTable1* table = m_model.GetTable())
        if (CTableCell* cell = table->GetCurrentCell()) cell->m_bSelected = 0;
}

BOOL CTablePropertySheet::OnCommand(int id)
{
    // OnOK is this class's own private method and not an override, so IDOK has to be routed to it
    // here. Everything else goes to the base class.
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    return CNoApplyPropertySheet::OnCommand(id);
}

// Takes the sheet through its steps in a fixed order: save, validate, confirm, apply. Each step
// that fails returns before EndDialog, so the sheet stays open for correction.
void CTablePropertySheet::OnOK()
{
    CPropertyPage* active = GetActivePage();
    // The page in view has not been left yet, so its lists and colour are not in the record until
    // this call. Without it Validate and Apply would work on old values.
    if (active && !active->OnKillActive()) return;
    if (auto problem = m_model.Validate()) {
        // The faulty page must be in front before the problem is reported, because the report
        // needs that page's window; if there is none, the page is only switched.
        SetActivePage(problem->page);
        if (CPropertyPage* page = GetActivePage(); page && page->GetWnd())
            ReportEntryProblem(page->GetWnd(), {problem->control, problem->text});
        return;
    }
    // Every question needs a Yes. The first other answer returns to the Cell page, and nothing has
    // been applied by then.
    for (UINT question : m_model.GrowthQuestions())
        if (AfxMessageBox(LoadResString(question), MB_YESNO | MB_ICONINFORMATION) != IDYES) {
            SetActivePage(TableSheetPage::Cell);
            return;
        }
    CString error;
    // Apply can fail without a text; then no message appears, but the sheet still stays open on
    // the Cell page.
    if (!m_model.Apply(&error)) {
        if (!error.IsEmpty()) AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        SetActivePage(TableSheetPage::Cell);
        return;
    }
    EndDialog(IDOK);
}

bool RunTablePropertiesDialog(wxWindow* parent, CTableSheetModel& model)
{
    // Without a table there is nothing to edit, so the answer is the same as for Cancel and no
    // sheet is built.
    if (!model.GetTable()) return false;
    CTablePropertySheet sheet(model, parent);
    return sheet.DoModal() == IDOK;
}

// --- Insert Table ----------------------------------------------------------------------------------

CInsertTableDlg::CInsertTableDlg(CInsertTableModel& model, wxWindow* parent, UINT templateId)
    : CContextHelpDialog(templateId, parent), m_model(model)
{
    // Every new table starts without a colour.
    m_model.m_table.m_nBackground = -1;
}

bool CInsertTableDlg::BuildWindow(wxWindow* parent)
{
    InitEditorDialogResources();
    // The layout is IDD_INSERT_TABLE whatever templateId the constructor received.
    if (!LoadFromXrc(parent, "IDD_INSERT_TABLE")) return false;
    BindUnitLists(this);
    FindWindow(ColorButton)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnColor(); });
    // The Cancel button has its own id, so Escape must be pointed at it; OnCommand then turns that
    // id into OnCancel.
    SetEscapeId(IDC_CANCEL);
    return true;
}

BOOL CInsertTableDlg::OnInitDialog()
{
    // Covers the controls shared with the Table page; the row and column counts are kept outside
    // the attribute record and follow separately.
    FillTableControls(this, m_model.m_table);
    CString number;
    number.Format("%d", m_model.m_nRows);
    SetControlText(this, Rows, number);
    number.Format("%d", m_model.m_nColumns);
    SetControlText(this, Columns, number);
    if (wxWindow* rows = FindWindow(Rows)) rows->SetFocus();
    return TRUE;
}

BOOL CInsertTableDlg::OnCommand(int id)
{
    // The buttons use the dialog's own ids in place of IDOK and IDCANCEL, so both are translated
    // here.
    if (id == IDC_OK) {
        OnOK();
        return TRUE;
    }
    if (id == IDC_CANCEL) {
        OnCancel();
        return TRUE;
    }
    return CContextHelpDialog::OnCommand(id);
}

void CInsertTableDlg::OnColor()
{
    COLORREF colour = m_color;
    if (!g_chooseDialogColour(this, colour)) return;
    // The choice stays in the dialog until OnOK copies it into the model's record.
    m_color = colour;
    ShowSwatch(this, Swatch, colour);
}

// Collects everything in a copy, so a fault in any field leaves m_model unchanged and the dialog
// open.
void CInsertTableDlg::OnOK()
{
    CInsertTableModel read = m_model;
    // Set before the read, since ReadTableControls does not read the swatch and carries this value
    // through.
    read.m_table.m_nBackground = int(m_color);
    // ReadTableControls has already shown its own message when it fails, so nothing more is
    // reported here.
    if (!ReadTableControls(this, &read.m_table)) return;
    const TableFieldTexts texts{ControlText(this, Border), ControlText(this, Height), ControlText(this, Width),
                                ControlText(this, Padding), ControlText(this, Spacing)};
    // The row and column counts are checked in this second step, which gets the other number texts
    // as well and names the faulty control itself.
    if (auto problem = read.Read(texts, ControlText(this, Rows), ControlText(this, Columns))) {
        ReportEntryProblem(this, {problem->control, problem->text});
        return;
    }
    m_model = read;
    EndDialog(IDOK);
}

bool RunInsertTableDialog(wxWindow* parent, CInsertTableModel& model)
{
    CInsertTableDlg dialog(model, parent);
    return dialog.DoModal() == IDOK;
}
