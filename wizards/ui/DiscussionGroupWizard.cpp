/*
 * Shows the discussion group's topics in a list where they can be added, renamed and deleted. The
 * model m_topics holds the entries and the list is a view of it: each handler passes the change to
 * the model and refills the list from it. The table's path has to be known before OnInitDialog,
 * which loads the topics. Changes stay in the model until OnWizardFinish asks it to save them, and
 * a failed save keeps the wizard open.
 */
#include "wizards/ui/DiscussionGroupWizard.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/core/MessageBox.h"
#include "ui/base/AppHooks.h"
#include "platform/core/wx/WxText.h"
#include "ui/base/DataExchange.h"

namespace {

const char kCannotOpen[] = "Cannot open the discussion group database";

} // namespace

// ---- Add Discussion Group Topic ----

CAddTopicDlg::CAddTopicDlg(wxWindow* parent) : CContextHelpDialog(IDD, parent) {}

bool CAddTopicDlg::BuildWindow(wxWindow* parent)
{
    if (!Create(parent, wxID_ANY, "Add Discussion Group Topic")) return false;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "&Topic Name:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* edit = new wxTextCtrl(this, IDC_TOPIC_NAME, wxString(), wxDefaultPosition, wxSize(280, -1));
    // Stops typing at the model's own limit, so a name is not shortened after the dialog closes.
    edit->SetMaxLength(CDiscussionTopics::kMaxNameLength);
    top->Add(edit, 0, wxEXPAND | wxALL, 10);
    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->AddButton(new wxButton(this, wxID_HELP));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    edit->SetFocus();
    return true;
}

void CAddTopicDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_TOPIC_NAME, m_strName);
}

// ---- the topics page ----

CCWizPage7::CCWizPage7() : CCWizardPage(IDD)
{
    SetCaption("Discussion Group Properties");
}

wxListCtrl* CCWizPage7::TopicList() const
{
    // Gives null when the control is missing or of another class, so callers test the result.
    return wxDynamicCast(GetDlgItem(IDC_TOPICS), wxListCtrl);
}

bool CCWizPage7::BuildPage(wxWindow* parent)
{
    m_pWnd = new wxPanel(parent, IDD);
    wxWindow* w = m_pWnd;
    auto* list = new wxListCtrl(w, IDC_TOPICS, wxDefaultPosition, wxSize(320, 220),
                                wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxLC_EDIT_LABELS);
    // A report list shows its items in columns, so it needs one even with the header hidden.
    list->AppendColumn(wxString());
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(w, wxID_ANY, "Discussion Group &Topics:"), 0, wxBOTTOM, 4);
    left->Add(list, 1, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxButton(w, IDC_ADD, "&Add..."), 0, wxEXPAND | wxBOTTOM, 6);
    right->Add(new wxButton(w, IDC_DELETE, "&Delete"), 0, wxEXPAND);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 1, wxEXPAND | wxALL, 10);
    top->Add(right, 0, wxTOP | wxRIGHT, 30);
    w->SetSizer(top);

    w->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, IDC_ADD);
    w->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, IDC_DELETE);
    // Selection and activation share a handler because clicking an entry that is already selected
    // sends no new selection event; activating it still reaches OnTopicClicked.
    list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { OnTopicClicked(static_cast<int>(e.GetIndex())); });
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) { OnTopicClicked(static_cast<int>(e.GetIndex())); });
    list->Bind(wxEVT_LIST_END_LABEL_EDIT, &CCWizPage7::OnEndLabelEdit, this);
    // Keeps the single column as wide as the list. Skip() lets the control's own size handling run
    // too.
    list->Bind(wxEVT_SIZE, [list](wxSizeEvent& e) {
        list->SetColumnWidth(0, list->GetClientSize().GetWidth());
        e.Skip();
    });
    return true;
}

BOOL CCWizPage7::OnInitDialog()
{
    CCWizardPage::OnInitDialog();
    // A path set by RunDiscussionGroupWizard takes precedence; the open web's table is the
    // fallback.
    if (m_strTablePath.IsEmpty()) m_strTablePath = CDiscussionTopics::TablePathOf(GetOpenWebFolder());
    if (CCWizardSheet* sheet = GetSheet()) sheet->SetWizardButtons(PSWIZB_FINISH);
    // A failed load is reported but does not stop the page from opening with what the model holds.
    if (!m_topics.Load(m_strTablePath)) AfxMessageBox(kCannotOpen, MB_OK | MB_ICONEXCLAMATION);
    FillList(m_topics.InitialSelection());
    return TRUE;
}

BOOL CCWizPage7::OnSetActive()
{
    if (CCWizardSheet* sheet = GetSheet()) sheet->SetWizardButtons(PSWIZB_FINISH);
    return CCWizardPage::OnSetActive();
}

// Items go in with the model's own indices, so the index in a list event can be handed straight to
// m_topics. An index outside the list, such as -1, leaves nothing selected.
void CCWizPage7::FillList(int select)
{
    wxListCtrl* list = TopicList();
    if (!list) return;
    list->DeleteAllItems();
    const auto& entries = m_topics.Entries();
    for (size_t i = 0; i < entries.size(); ++i)
        list->InsertItem(static_cast<long>(i), ToWx(entries[i].name));
    if (select >= 0 && select < list->GetItemCount()) {
        // Selecting from here is not a click.
        list->SetEvtHandlerEnabled(false);
        list->SetItemState(select, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list->SetEvtHandlerEnabled(true);
    }
}

void CCWizPage7::OnTopicClicked(int index)
{
    // The model decides whether the click opens the label for editing.
    if (!m_topics.Click(index)) return;
    if (wxListCtrl* list = TopicList()) list->EditLabel(index);
}

void CCWizPage7::OnEditEnded(int index, const CString& text)
{
    // The edit was vetoed in the control, so an accepted name appears only through this refill.
    if (m_topics.EndEdit(index, text)) FillList(index);
}

void CCWizPage7::OnEndLabelEdit(wxListEvent& event)
{
    // The list shows what the model holds: a name cut to its length, or the old name.
    event.Veto();
    // A cancelled edit, or a name the code page cannot hold, ends here with the old label still
    // showing.
    if (event.IsEditCancelled() || !EditedLabelFitsCodePage("Topic", event.GetLabel())) return;
    const int index = static_cast<int>(event.GetIndex());
    const CString text = FromWx(event.GetLabel());
    // Refilling deletes every item, which must not happen while the control is still ending its
    // edit, so the work waits until the event has been handled. Index and text are captured by
    // value because the event no longer exists by then.
    CallAfter([this, index, text] { OnEditEnded(index, text); });
}

void CCWizPage7::OnAdd()
{
    CAddTopicDlg dialog(GetWnd());
    if (dialog.DoModal() != IDOK) return;
    // Add returns the index that FillList is to select.
    FillList(m_topics.Add(dialog.m_strName));
}

void CCWizPage7::OnDelete()
{
    wxListCtrl* list = TopicList();
    if (!list) return;
    // Gives -1 when nothing is selected; Delete receives that value and its result decides whether
    // the list is refilled.
    const int index = static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    // The entry after the deleted one moves up to the same index and becomes the selection.
    // BlankIndex is read after the deletion and is the upper limit: with index 4 and a blank entry
    // at 3, entry 3 is selected.
    if (m_topics.Delete(index)) FillList(std::min(index, m_topics.BlankIndex()));
}

BOOL CCWizPage7::OnWizardFinish()
{
    wxBusyCursor wait;
    CString why;
    if (m_topics.Finish(&why)) return TRUE;
    // The table keeps its old records, and the page its list, so nothing typed is lost.
    CString text = "The discussion group topics could not be saved.";
    if (!why.IsEmpty()) text += "\n\n" + why;
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    // FALSE keeps the wizard open, so the user can try again or cancel.
    return FALSE;
}

// ---- the sheet ----

DGWizard::DGWizard(const char* caption, wxWindow* parent, UINT selectPage) : CCWizardSheet(caption, parent, selectPage)
{
    // The page is a member of the sheet and therefore lives as long as the sheet that shows it.
    AddPage(&m_page);
}

int RunDiscussionGroupWizard(wxWindow* parent, const CString& webFolder)
{
    DGWizard wizard("", parent);
    // Must come before DoModal: OnInitDialog would otherwise find the path empty and take the open
    // web's table, which need not belong to webFolder.
    wizard.m_page.m_strTablePath = CDiscussionTopics::TablePathOf(webFolder);
    return wizard.DoModal();
}
