/*
 * Runs four small modal dialogs that edit the properties of page elements. Each Run function
 * builds its dialog on the caller's model and returns true only when the dialog closed with IDOK.
 * While a dialog is open the entries live in its own copy, which DoDataExchange moves to and from
 * the controls. OnOK reads the controls a last time, makes the checks the dialog has, and only
 * then hands the copy to the model. An OnOK that returns before EndDialog leaves the dialog open
 * and the model as it was.
 */
#include "editor/dialogs_ui/SmallElementDlgs.h"

#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "editor/dialogs_ui/DialogSupport.h"
#include "editor/dialogs_ui/EditorDialogs.h"
#include "elements/HTMLDoc.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "ui/base/HelpRouting.h"

using namespace SmallDialogControls;

// --- Comment ---------------------------------------------------------------------------------------

CCommentDlg::CCommentDlg(CCommentModel& model, wxWindow* parent)
    : CContextHelpDialog(IDD, parent), m_model(model), m_work(model)
{
}

bool CCommentDlg::BuildWindow(wxWindow* parent)
{
    // The resources are set up before LoadFromXrc looks for the layout, which it finds by name and
    // not by the number in IDD.
    InitEditorDialogResources();
    return LoadFromXrc(parent, "IDD_COMMENT");
}

void CCommentDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, CommentText, m_work.m_strText);
}

void CCommentDlg::OnOK()
{
    // A field that cannot be read stops OK here, before m_model is touched.
    if (!UpdateData(TRUE)) return;
    m_model = m_work;
    EndDialog(IDOK);
}

bool RunCommentDialog(wxWindow* parent, CCommentModel& model)
{
    CCommentDlg dialog(model, parent);
    return dialog.DoModal() == IDOK;
}

// --- Tag name --------------------------------------------------------------------------------------

CTagnameDlg::CTagnameDlg(CTagnameModel& model, wxWindow* parent)
    : CContextHelpDialog(IDD, parent), m_model(model), m_work(model)
{
}

bool CTagnameDlg::BuildWindow(wxWindow* parent)
{
    InitEditorDialogResources();
    return LoadFromXrc(parent, "IDD_TAGNAME");
}

void CTagnameDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, TagnameText, m_work.m_strText);
}

void CTagnameDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    m_model = m_work;
    EndDialog(IDOK);
}

bool RunTagnameDialog(wxWindow* parent, CTagnameModel& model)
{
    CTagnameDlg dialog(model, parent);
    return dialog.DoModal() == IDOK;
}

// --- Anchor ----------------------------------------------------------------------------------------

CAnchorDlg::CAnchorDlg(CAnchorModel& model, wxWindow* parent)
    : CContextHelpDialog(IDD, parent), m_model(model), m_work(model)
{
}

bool CAnchorDlg::BuildWindow(wxWindow* parent)
{
    InitEditorDialogResources();
    return LoadFromXrc(parent, "IDD_ANCHOR");
}

BOOL CAnchorDlg::OnInitDialog()
{
    CContextHelpDialog::OnInitDialog();
    FindWindow(AnchorName)->SetFocus();
    // FALSE tells the dialog framework that the focus is already placed; TRUE would let it choose
    // the first control.
    return FALSE;
}

void CAnchorDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, AnchorName, m_work.m_strName);
}

BOOL CAnchorDlg::OnCommand(int id)
{
    if (id == AnchorHelp) {
        ShowTemplateHelp(GetHelpId());
        return TRUE;
    }
    return CContextHelpDialog::OnCommand(id);
}

void CAnchorDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    // The entry must be valid by itself before the page is searched for the same name.
    if (auto problem = m_work.Validate()) {
        ReportEntryProblem(this, *problem);
        return;
    }
    // A name already in use is allowed if the user confirms it. Without a page there is nothing to
    // compare with, and the question is skipped.
    if (m_work.m_pPage && m_work.IsNameInUse(*m_work.m_pPage) &&
        ShowMessageBox(LoadResString(SmallDialogText::AnchorNameInUse), "", MB_YESNO) != IDYES)
        return;
    m_model = m_work;
    EndDialog(IDOK);
}

bool RunAnchorDialog(wxWindow* parent, CAnchorModel& model)
{
    CAnchorDlg dialog(model, parent);
    return dialog.DoModal() == IDOK;
}

// --- Horizontal rule -------------------------------------------------------------------------------

CHorRuleDlg::CHorRuleDlg(CHorRuleModel& model, wxWindow* parent)
    : CContextHelpDialog(IDD, parent), m_model(model), m_entries(model.m_record)
{
    // The record holds a flag, the radio group an index: m_bPercent 1 becomes unit 1, and OnOK
    // turns unit 1 back into 1.
    m_nUnit = m_entries.m_bPercent ? 1 : 0;
}

bool CHorRuleDlg::BuildWindow(wxWindow* parent)
{
    InitEditorDialogResources();
    if (!LoadFromXrc(parent, "IDD_HOR_RULE")) return false;
    FindWindow(RulePercent)->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnPercentage(); });
    return true;
}

BOOL CHorRuleDlg::OnInitDialog()
{
    auto* align = wxDynamicCast(FindWindow(RuleAlign), wxChoice);
    for (const char* choice : CHorRuleModel::AlignChoices)
        align->Append(choice);
    // A stored alignment that is not among the choices selects nothing, and OnOK then keeps the
    // stored text.
    align->SetStringSelection(ToWx(m_entries.m_strAlign));
    return CContextHelpDialog::OnInitDialog();
}

void CHorRuleDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, RuleNoShade, m_entries.m_bNoShade);
    DDX_Text(pDX, RuleHeight, m_entries.m_nHeight);
    DDX_Text(pDX, RuleWidth, m_entries.m_nWidth);
    // RulePixels is the first button of the group, so it counts as 0 and the percentage button as
    // 1.
    DDX_Radio(pDX, RulePixels, m_nUnit);
}

// Runs when the percentage button is chosen. The typed width is read first, converted by the
// model, then shown again; going back to pixels has no handler and leaves the number alone.
void CHorRuleDlg::OnPercentage()
{
    if (!UpdateData(TRUE)) return;
    m_entries.m_nWidth = CHorRuleModel::WidthForPercent(m_entries.m_nWidth);
    UpdateData(FALSE);
}

void CHorRuleDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    m_entries.m_bPercent = m_nUnit == 1 ? 1 : 0;
    auto* align = wxDynamicCast(FindWindow(RuleAlign), wxChoice);
    if (align->GetSelection() != wxNOT_FOUND) m_entries.m_strAlign = FromWx(align->GetStringSelection());
    // Commit either takes the whole record or returns the problem, so no separate copy back to the
    // model is needed.
    if (auto problem = m_model.Commit(m_entries)) {
        ReportEntryProblem(this, *problem);
        return;
    }
    EndDialog(IDOK);
}

bool RunHorRuleDialog(wxWindow* parent, CHorRuleModel& model)
{
    CHorRuleDlg dialog(model, parent);
    return dialog.DoModal() == IDOK;
}
