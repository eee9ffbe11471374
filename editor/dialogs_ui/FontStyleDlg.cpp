/*
 * Runs two modal dialogs that edit a working copy, m_work, and write it to the caller's model only
 * when OnOK succeeds, so any other way out leaves that model as it was. BuildWindow loads the
 * layout and binds events, OnInitDialog prepares the controls, and DoDataExchange ties check boxes
 * and texts to m_work. The font dialog's size and face lists stand outside that exchange:
 * OnInitDialog selects their entries and OnOK reads them back. Both dialogs hold a reference to
 * the caller's model, which must outlive them.
 */
#include "editor/dialogs_ui/FontStyleDlg.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fontenum.h>
#include <wx/textctrl.h>

#include "editor/dialogs_ui/DialogSupport.h"
#include "editor/dialogs_ui/EditorDialogs.h"
#include "platform/core/wx/WxText.h"

using namespace FontStyleControls;

CFontStyleDlg::CFontStyleDlg(CFontStyleModel& model, wxWindow* parent)
    : CContextHelpDialog(IDD, parent), m_model(model), m_work(model)
{
}

bool CFontStyleDlg::BuildWindow(wxWindow* parent)
{
    InitEditorDialogResources();
    if (!LoadFromXrc(parent, "IDD_FONT_STYLE")) return false;
    // Subscript and superscript exclude each other as they are clicked.
    FindWindow(Subscript)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        // SetValue sends no wxEVT_CHECKBOX, so the two handlers cannot set each other off.
        // Unchecking a box does nothing to the other, so both may be off.
        if (event.IsChecked()) wxDynamicCast(FindWindow(Superscript), wxCheckBox)->SetValue(false);
    });
    FindWindow(Superscript)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        if (event.IsChecked()) wxDynamicCast(FindWindow(Subscript), wxCheckBox)->SetValue(false);
    });
    return true;
}

BOOL CFontStyleDlg::OnInitDialog()
{
    auto* size = wxDynamicCast(FindWindow(Size), wxChoice);
    for (const char* choice : CFontStyleModel::SizeChoices)
        size->Append(choice);
    // The stored index is a position in SizeChoices, so the entries have to be appended first and
    // in that order.
    size->SetSelection(m_work.m_nSizeIndex);
    std::vector<CString> families;
    for (const wxString& face : wxFontEnumerator::GetFacenames())
        families.push_back(FromWx(face));
    auto* face = wxDynamicCast(FindWindow(Face), wxChoice);
    for (const CString& choice : CFontStyleModel::FaceChoices(families))
        face->Append(ToWx(choice));
    // The face is found by its text, which works only after the list has been filled.
    face->SetStringSelection(ToWx(m_work.m_strFace));
    ShowSwatch(this, Swatch, m_work.m_color);
    return CContextHelpDialog::OnInitDialog();
}

void CFontStyleDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, Bold, m_work.m_bBold);
    DDX_Check(pDX, StrikeOut, m_work.m_bStrikeOut);
    DDX_Check(pDX, Underline, m_work.m_bUnderline);
    DDX_Check(pDX, Italic, m_work.m_bItalic);
    DDX_Check(pDX, Subscript, m_work.m_bSubscript);
    DDX_Check(pDX, Superscript, m_work.m_bSuperscript);
    DDX_Check(pDX, Typewriter, m_work.m_bTypewriter);
    DDX_Check(pDX, Blink, m_work.m_bBlink);
}

BOOL CFontStyleDlg::OnCommand(int id)
{
    if (id == Color) {
        OnColor();
        return TRUE;
    }
    return CContextHelpDialog::OnCommand(id);
}

void CFontStyleDlg::OnColor()
{
    COLORREF colour = m_work.m_color;
    // The picker works on a local copy, so cancelling leaves both the record and the swatch alone.
    if (!g_chooseDialogColour(this, colour)) return;
    m_work.ChooseColor(colour);
    ShowSwatch(this, Swatch, colour);
}

void CFontStyleDlg::OnOK()
{
    // These two reads change only m_work. If UpdateData then fails, the dialog stays open and the
    // caller's model is untouched.
    m_work.m_nSizeIndex = wxDynamicCast(FindWindow(Size), wxChoice)->GetSelection();
    m_work.m_strFace = FromWx(wxDynamicCast(FindWindow(Face), wxChoice)->GetStringSelection());
    if (!UpdateData(TRUE)) return;
    m_model = m_work;
    EndDialog(IDOK);
}

bool RunFontStyleDialog(wxWindow* parent, CFontStyleModel& model)
{
    CFontStyleDlg dialog(model, parent);
    return dialog.DoModal() == IDOK;
}

// --- Add list item ---------------------------------------------------------------------------------

CAddListItemDlg::CAddListItemDlg(CAddListItemModel& model, wxWindow* parent)
    : CContextHelpDialog(IDD, parent), m_model(model), m_work(model)
{
}

bool CAddListItemDlg::BuildWindow(wxWindow* parent)
{
    InitEditorDialogResources();
    if (!LoadFromXrc(parent, "IDD_ADD_LIST_ITEM")) return false;
    // Follows each change of the text, so OK is enabled or disabled while the user types.
    FindWindow(AddListItemControls::Text)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateOk(); });
    return true;
}

BOOL CAddListItemDlg::OnInitDialog()
{
    CContextHelpDialog::OnInitDialog();
    // Comes after the base class's initialisation, because it judges the text that the control
    // holds by then.
    UpdateOk();
    return TRUE;
}

void CAddListItemDlg::UpdateOk()
{
    auto* text = wxDynamicCast(FindWindow(AddListItemControls::Text), wxTextCtrl);
    FindWindow(wxID_OK)->Enable(text && !text->GetValue().IsEmpty());
}

void CAddListItemDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, AddListItemControls::Text, m_work.m_strText);
    DDX_Text(pDX, AddListItemControls::Value, m_work.m_strValue);
    DDX_Check(pDX, AddListItemControls::Selected, m_work.m_bSelected);
}

void CAddListItemDlg::OnOK()
{
    // The OK button only reflects whether there is text; CanOk is the model's own rule. If it says
    // no, the dialog simply stays open.
    if (!UpdateData(TRUE) || !m_work.CanOk()) return;
    // Only a plainly checked box counts as selected: 1 stays 1, while another state, such as 2 for
    // an undetermined box, becomes 0.
    m_work.m_bSelected = m_work.m_bSelected == 1 ? 1 : 0;
    m_model = m_work;
    EndDialog(IDOK);
}
