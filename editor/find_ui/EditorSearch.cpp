/*
 * Connects the editor frame to text search through a modeless find dialog, and to spelling through
 * a modal pass. One handler takes the dialog's events, turns them into search options, runs the
 * request, calls the sync callback and queues a message box when the search is complete. The
 * search object and the dialog's data outlive each dialog, so a reopened one starts from the last
 * pattern.
 */
#include "editor/find_ui/EditorSearch.h"

#include <wx/fdrepdlg.h>
#include <wx/utils.h>

#include "editor/find_ui/SpellDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "platform/spell/Speller.h"
#include "view/PageView.h"

namespace {

constexpr unsigned IDS_FINISHED_SEARCHING = 11016;
constexpr unsigned IDS_CAPTION = 61387;
constexpr unsigned IDS_SPELLER_FAILED = 62001;
constexpr unsigned IDS_CHANGED_COUNT = 62002;
constexpr unsigned IDS_SPELLING_COMPLETE = 62007;

} // namespace

// The wx dialog keeps a pointer to this data rather than a copy, so the data belongs to this
// object and is reused for each dialog.
CEditorSearch::CEditorSearch(wxWindow* frame, std::function<void()> sync, std::function<void(const CString&)> status)
    : m_pFrame(frame), m_sync(std::move(sync)), m_status(std::move(status)),
      m_data(std::make_unique<wxFindReplaceData>(wxFR_DOWN))
{
}

CEditorSearch::~CEditorSearch()
{
    CloseDialog();
}

// wx delays deleting a top-level window, so the handlers are unbound first: a late event then
// cannot reach this object after its destructor. With no dialog open this does nothing.
void CEditorSearch::CloseDialog()
{
    if (!m_pDialog) return;
    m_pDialog->Unbind(wxEVT_FIND, &CEditorSearch::OnFindEvent, this);
    m_pDialog->Unbind(wxEVT_FIND_NEXT, &CEditorSearch::OnFindEvent, this);
    m_pDialog->Unbind(wxEVT_FIND_REPLACE, &CEditorSearch::OnFindEvent, this);
    m_pDialog->Unbind(wxEVT_FIND_REPLACE_ALL, &CEditorSearch::OnFindEvent, this);
    m_pDialog->Unbind(wxEVT_FIND_CLOSE, &CEditorSearch::OnFindEvent, this);
    m_pDialog->Destroy();
    m_pDialog = nullptr;
}

void CEditorSearch::OpenFind(CPageView& view, bool replace)
{
    // Opening while a dialog is up replaces it, which is also how Find turns into Replace.
    CloseDialog();
    if (!m_find)
        m_find = std::make_unique<CFindContext>(view);
    else
        m_find->SetView(view);
    m_data->SetFindString(Utf8ToWx(m_strLastFind));
    // Only the direction is reset; a match-case choice already in the data stays.
    m_data->SetFlags(m_data->GetFlags() | wxFR_DOWN);
    // There is no whole-word matching: the dialog does not offer it.
    m_pDialog = new wxFindReplaceDialog(m_pFrame, m_data.get(), replace ? "Replace" : "Find",
                                        wxFR_NOWHOLEWORD | (replace ? wxFR_REPLACEDIALOG : 0));
    m_pDialog->Bind(wxEVT_FIND, &CEditorSearch::OnFindEvent, this);
    m_pDialog->Bind(wxEVT_FIND_NEXT, &CEditorSearch::OnFindEvent, this);
    m_pDialog->Bind(wxEVT_FIND_REPLACE, &CEditorSearch::OnFindEvent, this);
    m_pDialog->Bind(wxEVT_FIND_REPLACE_ALL, &CEditorSearch::OnFindEvent, this);
    m_pDialog->Bind(wxEVT_FIND_CLOSE, &CEditorSearch::OnFindEvent, this);
    m_pDialog->Show();
}

// The box is queued with CallAfter and its lambda captures nothing, so it does not depend on this
// object. Without any window it is shown at once.
void CEditorSearch::Finished(wxWindow* owner)
{
    // Shown after the notification's handler returned, as the dialog's own box.
    wxWindow* target = owner ? owner : m_pFrame;
    auto show = [] { ShowMessageBox(LoadResString(IDS_FINISHED_SEARCHING), LoadResString(IDS_CAPTION), MB_OK); };
    if (target)
        target->CallAfter(show);
    else
        show();
}

void CEditorSearch::OnFindEvent(wxFindDialogEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_FIND_CLOSE) {
        // The wx dialog only reports that it was closed; destroying it falls to this handler. The
        // cleared pointer keeps CloseDialog from touching it again.
        if (m_pDialog) {
            m_pDialog->Unbind(wxEVT_FIND_CLOSE, &CEditorSearch::OnFindEvent, this);
            m_pDialog->Destroy();
            m_pDialog = nullptr;
        }
        return;
    }
    if (!m_find) return;
    CFindContext::Options options;
    options.pattern = Utf8FromWx(event.GetFindString());
    options.matchCase = (event.GetFlags() & wxFR_MATCHCASE) != 0;
    options.down = (event.GetFlags() & wxFR_DOWN) != 0;
    const CString replacement = Utf8FromWx(event.GetReplaceString());

    if (type == wxEVT_FIND_REPLACE_ALL) {
        wxBusyCursor wait;
        const int count = m_find->ReplaceAll(options, replacement);
        CString text;
        text.Format(LoadResString(IDS_CHANGED_COUNT), count);
        if (m_status) m_status(text);
        if (m_sync) m_sync();
        Finished(m_pDialog);
    } else {
        const CFindContext::Result result =
            type == wxEVT_FIND_REPLACE ? m_find->Replace(options, replacement) : m_find->FindNext(options);
        // Sync runs before the box appears, so the frame already reflects the new selection.
        if (m_sync) m_sync();
        if (result == CFindContext::Complete) Finished(m_pDialog);
    }
    // Kept after a search or replace request; closing returns earlier and leaves the previous
    // pattern in place.
    m_strLastFind = options.pattern;
}

// The result tells whether the speller started, not whether the pass finished: a cancelled pass
// also answers true, but shows no completion box.
bool CEditorSearch::RunSpelling(CPageView& view)
{
    CSpeller speller;
    if (!speller.StartDefault()) {
        ShowMessageBox(LoadResString(IDS_SPELLER_FAILED), LoadResString(IDS_CAPTION), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CSpellChecker checker(view, speller);
    const bool completed = checker.Run([this](const CString& word, const std::vector<CString>& suggestions) {
        // Called for each unknown word while it is selected, so the frame is brought up to date
        // before the user is asked. When `m_askSpelling` is set it answers in place of the dialog.
        if (m_sync) m_sync();
        if (m_askSpelling) return m_askSpelling(word, suggestions);
        CSpellDlg dialog(word, suggestions, m_pFrame);
        const int result = dialog.DoModal();
        return CSpellDlg::DecisionOf(result, dialog.GetChangeTo());
    });
    if (m_sync) m_sync();
    if (completed) ShowMessageBox(LoadResString(IDS_SPELLING_COMPLETE), LoadResString(IDS_CAPTION), MB_OK);
    return true;
}
