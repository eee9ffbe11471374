/*
 * Shows one record of a table at a time in a scrolling panel of field controls and lets the user
 * move through, add, change and delete records. m_editor keeps the open table, the field texts and
 * the record position, and is given the dialog as its hooks. Creation opens the table, builds the
 * panel from its fields and shows a record; after that the record buttons change the editor's
 * state and ShowCurrentRecord copies it back to the controls. Moving to another record goes
 * through PromptSaveChanges first, and OnOK closes the table.
 */
#include "data/ui/UpdateRecordsDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <unistd.h>

#include "data/RecordValues.h"
#include "data/SharedCode4.h"
#include "data/ui/DataUi.h"
#include "data/ui/FieldPanelDlg.h"
#include "data/ui/SelectDatabaseDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "ui/base/XrcResources.h"

extern void InitRecordsXmlResource();

namespace {

// Empty when getcwd fails, for example because the path does not fit the 4096 bytes; the
// destructor then leaves the directory alone.
CString CurrentDirectory()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? CString(buffer) : CString();
}

void LoadRecordsResources()
{
    InitDataDialogResources();
    LoadXrcResources(InitRecordsXmlResource);
}

} // namespace

CUpdateRecordsDlg::CUpdateRecordsDlg(const CString& tablePath, wxWindow* owner, const CString& extra,
                                     const CString& dbFolder)
    : CContextHelpDialog(IDD, owner), m_strTablePath(tablePath), m_strDbFolder(AddTrailingSlash(dbFolder)),
      m_strExtra(extra), m_pOwner(owner), m_editor(GetSharedCode4(), this)
{
    m_strSavedDirectory = CurrentDirectory();
}

// A table still open here, as when the dialog ended without OnOK, is closed before the directory
// saved by the constructor is restored. A failed chdir is ignored, since nothing here could act on
// it.
CUpdateRecordsDlg::~CUpdateRecordsDlg()
{
    if (m_editor.IsOpen()) m_editor.Close();
    if (!m_strSavedDirectory.IsEmpty() && chdir(m_strSavedDirectory.c_str()) != 0) {}
}

bool CUpdateRecordsDlg::BuildWindow(wxWindow* parent)
{
    LoadRecordsResources();
    return LoadFromXrc(parent, "IDD_UPDATE_RECORDS");
}

int CUpdateRecordsDlg::DoModal()
{
    if (!CreateDialogWindow()) return IDCANCEL;
    // OnInitDialog has no modal loop to end yet, so its failure is carried in m_bFailed and the
    // loop is not started.
    if (m_bFailed) return IDCANCEL;
    if (m_bHideParent && m_pOwner) m_pOwner->Hide();
    int result = ToClassLibraryId(ShowModal());
    if (m_bHideParent && m_pOwner) m_pOwner->Show();
    return result;
}

BOOL CUpdateRecordsDlg::OnInitDialog()
{
    CContextHelpDialog::OnInitDialog();
    // Escape never ends the editor: the keys are looked at here before the base's routing.
    SetEscapeId(wxID_NONE);
    Bind(wxEVT_CHAR_HOOK, &CUpdateRecordsDlg::OnKey, this);
    // The close box asks about changes and packs, as Done does.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    FindWindow(IDC_SEARCH)->Hide();
    if (!OpenAndBuildForm()) {
        m_bFailed = true;
        EndDialog(IDCANCEL);
        return TRUE;
    }
    Layout();
    Fit();
    CentreOnParent();
    if (m_bStartNew) {
        OnNew();
    } else if (m_nStartRecord > 0 && m_editor.GoTo(m_nStartRecord)) {
        ShowCurrentRecord();
        if (m_bStartDelete) OnDelete();
    }
    return TRUE;
}

int CUpdateRecordsDlg::ChooseAndOpenTable()
{
    if (m_strTablePath.IsEmpty()) {
        CSelectDatabaseDlg picker(5, this);
        picker.m_strFolder = m_strDbFolder;
        if (picker.DoModal() != IDOK) return 0;
        // The constructor made m_strDbFolder end in a slash, so "/web/data/" and "orders" give
        // "/web/data/orders.dbf".
        m_strTablePath = m_strDbFolder + picker.m_strTable + ".dbf";
        m_strTableName = picker.m_strTable;
    }
    CString why;
    std::vector<CString> warnings;
    if (!m_editor.Open(m_strTablePath, m_strTableName, m_strDbFolder, &why, &warnings)) {
        AfxMessageBox(why, MB_OK);
        return 0;
    }
    for (const CString& warning : warnings)
        AfxMessageBox(warning, MB_OK);
    m_bTableOpen = 1;
    m_strCaption = m_editor.Caption();
    SetTitle(ToWx(m_strCaption));
    return 1;
}

int CUpdateRecordsDlg::OpenAndBuildForm()
{
    if (!ChooseAndOpenTable()) return 0;
    BuildFieldPanel();
    ShowFirstRecordOrEmpty();
    return 1;
}

void CUpdateRecordsDlg::BuildFieldPanel()
{
    m_form = LayoutFieldControls(m_editor.Fields());
    wxWindow* frame = FindWindow(IDC_PANEL_FRAME);
    m_panel = new CFieldPanelDlg(this, frame);
    // The web folder is the parent of the data folder: "/web/data/" loses its last slash, FolderOf
    // gives "/web", and the result ends in a slash again as "/web/".
    m_panel->SetWebFolder(AddTrailingSlash(FolderOf(m_strDbFolder.Left(m_strDbFolder.GetLength() - 1))));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_panel, 1, wxEXPAND);
    frame->SetSizer(sizer);
    m_panel->CreateControls(m_form, m_editor.Fields());
    // The frame grows to the panel's width (a wide field with its Browse button) when the
    // layout's own width is not enough; its height stays, the panel scrolls.
    const int border = frame->GetSize().x - frame->GetClientSize().x;
    const wxSize least = frame->GetMinSize();
    // Its height grows to show the whole form (the last field, often the image with its Browse
    // button, was below the fold) up to two thirds of the screen; a longer form scrolls.
    const int formHeight = m_panel->GetVirtualSize().y + border;
    // With a screen 900 high the limit is 600: a form of 800 gets 600 and scrolls, one of 400 gets
    // 400. The frame's own minimum still wins if it is larger.
    const int screenLimit = wxSystemSettings::GetMetric(wxSYS_SCREEN_Y, this) * 2 / 3;
    frame->SetMinSize(wxSize(std::max(least.x, m_panel->GetMinSize().x + border),
                             std::max(least.y, std::min(formHeight, screenLimit))));
    frame->Layout();
}

void CUpdateRecordsDlg::ShowFirstRecordOrEmpty()
{
    if (m_editor.IsNewRecord()) {
        OnNew();
        return;
    }
    m_bNoPrompt = 1;
    ShowCurrentRecord();
    m_bNoPrompt = 0;
}

const CString* CUpdateRecordsDlg::GetCheckedValue(int field)
{
    // Field numbers run from 1 to FieldCount() and index Fields() directly, without subtracting 1.
    // The pointer refers to the editor's own string, so it must not be kept beyond a change of the
    // field list.
    return &m_editor.Fields()[static_cast<size_t>(field)].strValue;
}

CString CUpdateRecordsDlg::GetSavedFieldText(int field) const
{
    return m_editor.Fields()[static_cast<size_t>(field)].strSaved;
}

CString CUpdateRecordsDlg::GetCurrentFieldText(int field) const
{
    return m_editor.Fields()[static_cast<size_t>(field)].strCurrent;
}

int CUpdateRecordsDlg::ValidateFieldText(CString& text, int field)
{
    return m_editor.ValidateText(text, field);
}

int CUpdateRecordsDlg::FieldKind(int field) const
{
    return m_editor.Fields()[static_cast<size_t>(field)].nKind;
}

// Stores the text in the editor and offers Update when something differs; for a new record the
// button stays on even with nothing typed.
void CUpdateRecordsDlg::FormatValueForDisplay(const CString& text, int field)
{
    m_editor.SetFieldText(field, text);
    EnableButton(IDC_UPDATE, m_editor.HasChanges() || m_editor.IsNewRecord());
}

void CUpdateRecordsDlg::SetFieldControl(int field, const CString& text)
{
    if (!m_panel) return;
    const CRecordField& f = m_editor.Fields()[static_cast<size_t>(field)];
    if (f.bHidden) return;
    switch (f.nKind) {
    case kFieldCheckBox:
        // Control ids are 100 plus the field number, so field 3 is control 103. Any non-empty text
        // ticks the box.
        if (auto* box = wxDynamicCast(m_panel->FindWindow(100 + field), wxCheckBox)) box->SetValue(!text.IsEmpty());
        break;
    case kFieldList:
        if (auto* choice = wxDynamicCast(m_panel->FindWindow(100 + field), wxChoice))
            choice->SetSelection(OptionIndexOfValue(f, text, false));
        break;
    case kFieldRadio: {
        int index = OptionIndexOfValue(f, text, true);
        // A group shows its first option when the value matches none. Radio buttons are found by
        // the id stored in each option, not by the field number.
        if (index < 0) index = 0;
        for (size_t j = 0; j < f.options.size(); ++j)
            if (auto* radio = wxDynamicCast(m_panel->FindWindow(f.options[j].nControlId), wxRadioButton))
                radio->SetValue(static_cast<int>(j) == index);
        break;
    }
    default:
        // ChangeValue sends no text event, so filling in a record is not taken for typing.
        if (auto* edit = wxDynamicCast(m_panel->FindWindow(100 + field), wxTextCtrl)) edit->ChangeValue(ToWx(text));
        break;
    }
}

// The saved texts are shown, not the current ones, so calling this drops unsaved typing from the
// view. It also ends the insert look, because UpdateNavigationButtons resets the Update button.
void CUpdateRecordsDlg::ShowCurrentRecord()
{
    for (int i = 1; i <= m_editor.FieldCount(); ++i)
        SetFieldControl(i, GetSavedFieldText(i));
    UpdateStatusLine();
    UpdateNavigationButtons();
}

void CUpdateRecordsDlg::UpdateStatusLine()
{
    m_strDeleted = m_editor.IsDeleted() ? CString(LoadResString(303)) : CString();
    m_strStatus = m_editor.StatusText();
    wxDynamicCast(FindWindow(IDC_STATUS), wxTextCtrl)->ChangeValue(ToWx(m_strStatus));
    wxDynamicCast(FindWindow(IDC_DELETED), wxStaticText)->SetLabel(ToWx(m_strDeleted));
    // A marked record can be taken back until the table is packed when the editor closes.
    FindWindow(IDC_DELETE)->SetLabel(m_editor.IsDeleted() ? "Recal&l" : "De&lete");
    Layout();
}

void CUpdateRecordsDlg::EnableButton(int id, bool enable)
{
    if (wxWindow* button = FindWindow(id)) button->Enable(enable);
}

void CUpdateRecordsDlg::UpdateNavigationButtons()
{
    const long count = m_editor.RecordCount();
    const long number = m_editor.RecordNumber();
    EnableButton(IDC_UPDATE, false);
    EnableButton(IDC_NEW, true);
    FindWindow(IDC_UPDATE)->SetLabel("&Update");
    if (auto* done = wxDynamicCast(FindWindow(IDOK), wxButton)) done->SetDefault();
    // With one record there is nowhere to move, but it can be deleted; with none Delete is off
    // too.
    if (count < 2) {
        for (int id : {IDC_NEXT, IDC_LAST, IDC_FIRST, IDC_PREVIOUS, IDC_SEARCH})
            EnableButton(id, false);
        EnableButton(IDC_DELETE, count == 1);
        return;
    }
    EnableButton(IDC_SEARCH, true);
    EnableButton(IDC_DELETE, true);
    EnableButton(IDC_NEXT, number < count);
    EnableButton(IDC_LAST, number < count);
    EnableButton(IDC_FIRST, number > 1);
    EnableButton(IDC_PREVIOUS, number > 1);
}

void CUpdateRecordsDlg::PromptSaveChanges()
{
    // The flag skips one question and clears itself, so the next call asks again.
    if (m_bNoPrompt) {
        m_bNoPrompt = 0;
        return;
    }
    if (m_editor.HasChanges() && AfxMessageBox(LoadResString(61730), MB_YESNO | MB_ICONQUESTION) == IDYES) OnUpdate();
    FindWindow(IDC_UPDATE)->SetLabel("&Update");
}

BOOL CUpdateRecordsDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_NEW: OnNew(); return TRUE;
    case IDC_DELETE: OnDelete(); return TRUE;
    case IDC_FIRST: OnFirst(); return TRUE;
    case IDC_LAST: OnLast(); return TRUE;
    case IDC_NEXT: OnNext(); return TRUE;
    case IDC_PREVIOUS: OnPrevious(); return TRUE;
    case IDC_UPDATE: OnUpdate(); return TRUE;
    case IDC_OPTIONS: OnOptions(); return TRUE;
    default: return CContextHelpDialog::OnCommand(id);
    }
}

void CUpdateRecordsDlg::OnFirst()
{
    PromptSaveChanges();
    // A new record still pending after the question is dropped before the move.
    if (m_editor.IsNewRecord()) m_editor.CancelNew();
    if (m_editor.First()) ShowCurrentRecord();
}

void CUpdateRecordsDlg::OnLast()
{
    PromptSaveChanges();
    if (m_editor.IsNewRecord()) m_editor.CancelNew();
    if (m_editor.Last()) ShowCurrentRecord();
}

void CUpdateRecordsDlg::OnNext()
{
    PromptSaveChanges();
    if (m_editor.Next()) ShowCurrentRecord();
}

void CUpdateRecordsDlg::OnPrevious()
{
    PromptSaveChanges();
    if (m_editor.Previous()) ShowCurrentRecord();
}

void CUpdateRecordsDlg::OnNew()
{
    // An editor already on a new record, as ShowFirstRecordOrEmpty may find it, is not leaving a
    // stored one, so no question is asked.
    if (!m_editor.IsNewRecord()) PromptSaveChanges();
    m_editor.New();
    for (int id : {IDC_NEW, IDC_NEXT, IDC_PREVIOUS, IDC_LAST, IDC_FIRST, IDC_DELETE})
        EnableButton(id, false);
    // Insert is on from the start, before anything is typed; ShowCurrentRecord brings the "Update"
    // label back.
    EnableButton(IDC_UPDATE, true);
    FindWindow(IDC_UPDATE)->SetLabel("&Insert");
    for (int i = 1; i <= m_editor.FieldCount(); ++i)
        SetFieldControl(i, GetSavedFieldText(i));
    m_bNoPrompt = 0;
    UpdateStatusLine();
    if (m_panel) m_panel->ScrollToTop();
}

void CUpdateRecordsDlg::Report(const RecordResult& result)
{
    // An empty message shows nothing, so callers can pass a result without testing it first.
    if (!result.message.IsEmpty()) AfxMessageBox(result.message, MB_OK);
}

void CUpdateRecordsDlg::OnUpdate()
{
    // The first attempt does not force: a conflict comes back as kConflict, and a Yes repeats the
    // update with true. Other failures are reported and leave the typed text in the controls.
    RecordResult result = m_editor.Update();
    if (result.kind == RecordResult::kConflict) {
        if (AfxMessageBox(LoadResString(61733), MB_YESNO | MB_ICONQUESTION) == IDYES)
            result = m_editor.Update(true);
        else {
            // The stored record is shown; the typed changes are dropped.
            m_editor.GoTo(m_editor.RecordNumber());
            ShowCurrentRecord();
            return;
        }
    }
    if (!result.ok()) {
        Report(result);
        return;
    }
    if (!AfterRecordSaved()) return;
    ShowCurrentRecord();
}

void CUpdateRecordsDlg::OnDelete()
{
    // The button works both ways: a marked record is recalled without a question, an unmarked one
    // is marked after a Yes.
    if (m_editor.IsDeleted()) {
        Report(m_editor.Recall());
        ShowCurrentRecord();
        return;
    }
    if (m_editor.IsProtectedUserRecord()) {
        AfxMessageBox("This record is not allowed to be deleted.", MB_OK);
        return;
    }
    if (AfxMessageBox(LoadResString(61731), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    Report(m_editor.Delete());
    ShowCurrentRecord();
}

void CUpdateRecordsDlg::OnOK()
{
    // Saving needs the open table, so the question precedes Close. The dialog ends with IDOK even
    // when Close fails.
    PromptSaveChanges();
    CString why;
    {
        wxBusyCursor wait;
        if (!m_editor.Close(&why)) AfxMessageBox(LoadResString(61732), MB_OK | MB_ICONINFORMATION);
    }
    m_bTableOpen = 0;
    EndDialog(IDOK);
}

void CUpdateRecordsDlg::OnCancel()
{
    // The close box ends the editor as Done does; Escape never reaches here.
    OnOK();
}

void CUpdateRecordsDlg::OnKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Returning without Skip() swallows Escape.
    if (key == WXK_ESCAPE) return;
    if (key == WXK_TAB && m_panel) {
        wxWindow* focus = wxWindow::FindFocus();
        const int id = focus ? focus->GetId() : 0;
        // The scroll comes before Skip() lets the focus move: Shift+Tab from the OK button enters
        // the panel at its end, Tab from Last at its top.
        if (event.ShiftDown() && id == IDOK) m_panel->ScrollToBottom();
        if (!event.ShiftDown() && id == IDC_LAST) m_panel->ScrollToTop();
    }
    event.Skip();
}

int ShowUpdateRecordsDialog(wxWindow* parent, const CString& dbFolder)
{
    CUpdateRecordsDlg dialog(CString(), parent, CString(), dbFolder);
    // A modal dialog that is hidden ends its loop: such an owner stays in view under the editor.
    auto* owner = dynamic_cast<wxDialog*>(parent);
    dialog.m_bHideParent = owner && owner->IsModal() ? 0 : 1;
    return dialog.DoModal();
}
