/*
 * Runs a dialog of pages, as tabs or as wizard steps, and decides when a page is built, entered,
 * left and told of the outcome. m_pages, m_holders and the book's tabs share one index, so a page
 * that goes away leaves an empty slot. Tab clicks arrive through the notebook events, while wizard
 * steps and SetActivePage go through activate; both routes ask the old page, build the new one on
 * demand and step back if it refuses. Buttons and keys meet in OnCommand, which a derived sheet
 * can override.
 */
#include "ui/base/PropertySheet.h"

#include <algorithm>

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>

#include "ui/base/ContextHelpDialog.h"
#include "ui/base/DialogKeys.h"
#include "ui/base/HelpRouting.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"

CPropertySheet::CPropertySheet(UINT captionId, wxWindow* parent, UINT selectPage)
    : CPropertySheet(LoadResString(captionId), parent, selectPage)
{
}

CPropertySheet::CPropertySheet(const char* caption, wxWindow* parent, UINT selectPage)
    : m_pParentWnd(parent), m_nStartPage(selectPage), m_strCaption(caption)
{
}

void CPropertySheet::SetCaption(const char* caption)
{
    m_strCaption = caption;
    if (m_created) SetTitle(ToWx(m_strCaption));
}

CPropertySheet::~CPropertySheet()
{
    // Pages that are members of a derived sheet are already destroyed here; their destructors
    // emptied their slots through pageGone, hence the null test.
    for (CPropertyPage* page : m_pages)
        if (page) page->sheetGone();
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page) return;
    page->m_pSheet = this;
    m_pages.push_back(page);
    // Before the window exists the page is only queued and CreateSheetWindow makes its holder.
    // Afterwards the holder must be added here to keep m_holders in step with m_pages.
    if (m_created) {
        auto* holder = new wxPanel(m_book, wxID_ANY);
        holder->SetSizer(new wxBoxSizer(wxVERTICAL));
        m_holders.push_back(holder);
        m_book->AddPage(holder, ToWx(page->GetCaption()));
    }
}

void CPropertySheet::pageGone(CPropertyPage* page)
{
    // Indexes stay as they were: the slot is kept empty.
    for (CPropertyPage*& p : m_pages)
        if (p == page) p = nullptr;
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    // The range test also covers m_nActive == -1, so GetActivePage returns nullptr until a page
    // has been activated.
    if (index < 0 || index >= GetPageCount()) return nullptr;
    return m_pages[static_cast<size_t>(index)];
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[static_cast<size_t>(i)] == page) return i;
    return -1;
}

wxButton* CPropertySheet::GetButton(int id) const
{
    auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CPropertySheet::buildButtons(wxBoxSizer* row)
{
    auto add = [this, row](int id, const char* label, int gapBefore) {
        auto* b = new wxButton(this, id, label);
        m_buttons[id] = b;
        if (gapBefore) row->AddSpacer(gapBefore);
        row->Add(b, 0, wxALIGN_CENTER_VERTICAL);
        return b;
    };
    row->AddStretchSpacer();
    if (IsWizard()) {
        add(ID_WIZBACK, "< &Back", 0);
        add(ID_WIZNEXT, "&Next >", 0)->SetDefault();
        add(ID_WIZFINISH, "Finish", 0);
        add(IDCANCEL, "Cancel", 10);
        add(IDHELP, "Help", 6);
    } else {
        add(IDOK, "OK", 0)->SetDefault();
        add(IDCANCEL, "Cancel", 6);
        add(ID_APPLY_NOW, "&Apply", 6)->Disable();
        add(IDHELP, "Help", 6);
    }
}

bool CPropertySheet::CreateSheetWindow()
{
    if (m_created) return true;
    if (!Create(m_pParentWnd, wxID_ANY, ToWx(m_strCaption), wxDefaultPosition, wxDefaultSize,
                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER))
        return false;
    // Set before the rest is built because ApplyWizardButtons and AddPage test it, and an
    // OnInitDialog override may call them.
    m_created = true;

    auto* top = new wxBoxSizer(wxVERTICAL);
    if (IsWizard())
        m_book = new wxSimplebook(this, AFX_IDC_TAB_CONTROL);
    else
        m_book = new wxNotebook(this, AFX_IDC_TAB_CONTROL);
    top->Add(m_book, 1, wxEXPAND | wxALL, 7);
    if (IsWizard()) top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 7);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    buildButtons(row);
    top->Add(row, 0, wxEXPAND | wxALL, 7);
    SetSizer(top);

    // An empty slot gets a holder and an untitled tab too, so that later indexes still match.
    for (CPropertyPage* page : m_pages) {
        auto* holder = new wxPanel(m_book, wxID_ANY);
        holder->SetSizer(new wxBoxSizer(wxVERTICAL));
        m_holders.push_back(holder);
        m_book->AddPage(holder, page ? ToWx(page->GetCaption()) : wxString());
    }

    Bind(wxEVT_BUTTON, &CPropertySheet::onButton, this);
    Bind(wxEVT_MENU, &CPropertySheet::onButton, this);
    // Switches off wx's own handling of Escape, so that the key can reach OnCommand through the
    // routing below.
    SetEscapeId(wxID_NONE);
    RouteHelpAndCancelKeys(*this, [this](int id) { OnCommand(id); });
    if (!IsWizard()) {
        // At this point m_nActive is still the page being left; a veto keeps its tab selected.
        m_book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, [this](wxBookCtrlEvent& e) {
            if (m_switching) return;
            CPropertyPage* page = GetActivePage();
            if (page && !page->OnKillActive()) e.Veto();
        });
        m_book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
            if (m_switching) return;
            // If the new page refuses, the old tab is selected again. Going from tab 0 to 2,
            // m_nActive becomes 2 and then 0 again; page 0 has already had its OnKillActive and
            // gets no new OnSetActive.
            const int previous = m_nActive;
            m_nActive = e.GetSelection();
            ensureCreated(m_nActive);
            CPropertyPage* page = GetActivePage();
            if (page && !page->OnSetActive() && previous >= 0) {
                m_switching = true;
                m_book->ChangeSelection(static_cast<size_t>(previous));
                m_switching = false;
                m_nActive = previous;
            }
        });
    }

    // Runs before the pages are measured, so pages added by an override count towards the sheet's
    // size.
    OnInitDialog();
    if (IsWizard()) ApplyWizardButtons();
    sizeHoldersToLargestPage();
    if (!m_pages.empty()) {
        // A start index past the end selects the last page: with 3 pages, 5 becomes 2.
        const int start = std::min<int>(static_cast<int>(m_nStartPage), GetPageCount() - 1);
        activate(start, false);
    }
    fitToPages();
    CentreOnParent();
    return true;
}

bool CPropertySheet::ensureCreated(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page) return false;
    // A window built earlier in this run is reused, so OnInitDialog does not run again for it.
    if (page->GetWnd()) return true;
    wxWindow* holder = m_holders[static_cast<size_t>(index)];
    if (!page->createWindow(holder)) return false;
    holder->GetSizer()->Add(page->GetWnd(), 1, wxEXPAND);
    holder->Layout();
    // The real page can need more room than the measured one, because OnInitDialog has now run on
    // it.
    fitToPages();
    return true;
}

// A sheet takes the size of its largest page once, when it opens, and keeps it whichever tab or
// wizard step is shown: a dialog that grows the first time a wider page is shown looks broken and
// moves its buttons away from under the pointer. Pages are still made (and initialised) only when
// first shown, as their code expects; to learn their sizes each is built once into its holder
// and thrown away again.
void CPropertySheet::sizeHoldersToLargestPage()
{
    wxSize largest(0, 0);
    for (size_t i = 0; i < m_pages.size(); ++i) {
        CPropertyPage* page = m_pages[i];
        if (!page || page->GetWnd()) continue;
        // A page that cannot be built reports (-1, -1), which IncTo ignores. Width and height grow
        // separately: 300x200 and 250x260 give 300x260.
        largest.IncTo(page->measureWindow(m_holders[i]));
    }
    if (largest.x <= 0 && largest.y <= 0) return;
    for (wxWindow* holder : m_holders) holder->SetMinSize(largest);
}

void CPropertySheet::fitToPages()
{
    if (!GetSizer()) return;
    // The book caches its best size, so without this call the sizer could work with the size from
    // before a page was added.
    m_book->InvalidateBestSize();
    const wxSize needed = GetSizer()->ComputeFittingWindowSize(this);
    const wxSize now = GetSize();
    SetMinSize(wxDefaultSize);
    // The sheet grows but does not shrink here: needed 500x400 with a present size of 600x380
    // gives 600x400. The minimum set afterwards is the needed size, so the user can still narrow
    // it to 500.
    const wxSize size(std::max(needed.x, now.x), std::max(needed.y, now.y));
    SetSize(size);
    SetMinSize(needed);
    Layout();
}

// Leaves the current page if askLeave is set, builds the next one and then switches. A failure
// before the switch leaves m_nActive alone, though the current page may already have copied its
// controls to its members.
bool CPropertySheet::activate(int index, bool askLeave)
{
    CPropertyPage* next = GetPage(index);
    if (!next) return false;
    CPropertyPage* current = GetActivePage();
    if (askLeave && current && !current->OnKillActive()) return false;
    if (!ensureCreated(index)) return false;
    const int previous = m_nActive;
    m_nActive = index;
    // The flag keeps the notebook handlers from asking the pages again, should the book report
    // this change.
    m_switching = true;
    m_book->ChangeSelection(static_cast<size_t>(index));
    m_switching = false;
    // When the sheet opens there is no previous page to return to, so a refusal by the first page
    // has no effect.
    if (!next->OnSetActive() && previous >= 0) {
        m_nActive = previous;
        m_switching = true;
        m_book->ChangeSelection(static_cast<size_t>(previous));
        m_switching = false;
        return false;
    }
    focusFirstField(next);
    return true;
}

void CPropertySheet::focusFirstField(CPropertyPage* page)
{
    // The page's first field takes the keyboard, as a dialog's does, unless the page gave the
    // focus to a control of its own when it became active.
    wxWindow* pageWindow = page ? page->GetWnd() : nullptr;
    if (!pageWindow) return;
    for (wxWindow* focus = wxWindow::FindFocus(); focus; focus = focus->GetParent())
        if (focus == pageWindow) return;
    // Only direct children are tried, in order of creation; buttons and group boxes are passed
    // over so that the focus lands on an input field.
    for (wxWindow* child : pageWindow->GetChildren()) {
        if (!child->IsShown() || !child->IsEnabled() || !child->AcceptsFocusFromKeyboard()) continue;
        if (wxDynamicCast(child, wxButton) || wxDynamicCast(child, wxStaticBox)) continue;
        child->SetFocus();
        return;
    }
}

BOOL CPropertySheet::SetActivePage(int index)
{
    // Without a window the index is only remembered as the start page; no page is asked or built.
    if (!m_created) {
        if (index < 0 || index >= GetPageCount()) return FALSE;
        m_nStartPage = static_cast<UINT>(index);
        return TRUE;
    }
    if (index == m_nActive) return TRUE;
    return activate(index, true);
}

int CPropertySheet::DoModal()
{
    if (!CreateSheetWindow()) return -1;
    return ToClassLibraryId(ShowModal());
}

void CPropertySheet::EndDialog(int result)
{
    if (IsModal())
        EndModal(result);
    else {
        // A modeless sheet is hidden, not destroyed, and its result stays available as the return
        // code.
        SetReturnCode(result);
        Hide();
    }
}

void CPropertySheet::onButton(wxCommandEvent& event)
{
    // Only the sheet's own buttons and keys; a page's controls are the page's business.
    auto* source = wxDynamicCast(event.GetEventObject(), wxWindow);
    // Menu events come from the keys. A button counts as the sheet's own when its direct parent is
    // the sheet, as in buildButtons; clicks that bubble up from a page are skipped on.
    const bool own = event.GetEventType() == wxEVT_MENU || (source && source->GetParent() == this);
    if (!own || !OnCommand(ToClassLibraryId(event.GetId()))) event.Skip();
}

BOOL CPropertySheet::OnCommand(int id)
{
    if (IsSheetHelpCommand(id)) {
        OnHelp();
        return TRUE;
    }
    switch (id) {
    case IDOK: okCommand(); return TRUE;
    case IDCANCEL: cancelCommand(); return TRUE;
    case ID_WIZBACK:
        // In tab mode the wizard ids do nothing but still count as handled.
        if (IsWizard()) wizardStep(-1);
        return TRUE;
    case ID_WIZNEXT:
        if (IsWizard()) wizardStep(+1);
        return TRUE;
    case ID_WIZFINISH:
        if (IsWizard()) finishCommand();
        return TRUE;
    default: return FALSE;
    }
}

void CPropertySheet::OnHelp()
{
    if (CPropertyPage* page = GetActivePage()) ShowTemplateHelp(page->GetTemplateId());
}

void CPropertySheet::okCommand()
{
    CPropertyPage* active = GetActivePage();
    // Only the active page is asked, since a page left earlier was asked at that time. A refusal
    // ends the command before any page gets OnOK.
    if (active && !active->OnKillActive()) return;
    // The trial windows used for measuring are gone, so a page has a window here only if it was
    // built for display in this run.
    for (CPropertyPage* page : m_pages)
        if (page && page->GetWnd()) page->OnOK();
    EndDialog(IDOK);
}

void CPropertySheet::cancelCommand()
{
    // OnKillActive is not called, so cancelling neither validates the controls nor copies them to
    // the members.
    for (CPropertyPage* page : m_pages)
        if (page && page->GetWnd()) page->OnCancel();
    EndDialog(IDCANCEL);
}

void CPropertySheet::wizardStep(int direction)
{
    CPropertyPage* page = GetActivePage();
    if (!page) return;
    // The wizard hook runs before activate calls OnKillActive, so a hook that needs the current
    // control values must call UpdateData itself.
    const LRESULT answer = direction < 0 ? page->OnWizardBack() : page->OnWizardNext();
    if (answer == -1) return;
    int target = m_nActive + direction;
    if (answer != 0) {
        // An id that matches no page leaves -1 and the step is dropped; if several pages share the
        // id, the last one is taken.
        target = -1;
        for (int i = 0; i < GetPageCount(); ++i) {
            CPropertyPage* p = GetPage(i);
            if (p && static_cast<LRESULT>(p->GetTemplateId()) == answer) target = i;
        }
    }
    if (target < 0 || target >= GetPageCount()) return;
    activate(target, true);
}

void CPropertySheet::finishCommand()
{
    CPropertyPage* page = GetActivePage();
    // Neither OnKillActive nor OnOK runs on Finish, so a page that must store its controls has to
    // do so in OnWizardFinish.
    if (page && !page->OnWizardFinish()) return;
    EndDialog(ID_WIZFINISH);
}

void CPropertySheet::SetWizardButtons(DWORD flags)
{
    // The flags are kept even before the window exists; CreateSheetWindow applies them later.
    m_wizButtons.SetWizardButtons(flags);
    ApplyWizardButtons();
}

void CPropertySheet::ApplyWizardButtons()
{
    if (!m_created || !IsWizard()) return;
    auto apply = [this](int id, const WizardButton& state) {
        if (wxButton* b = GetButton(id)) {
            b->Show(state.shown);
            b->Enable(state.enabled);
        }
    };
    apply(ID_WIZBACK, m_wizButtons.back);
    apply(ID_WIZNEXT, m_wizButtons.next);
    apply(ID_WIZFINISH, m_wizButtons.finish);
    if (wxButton* next = GetButton(ID_WIZNEXT)) next->SetLabel(ToWx(m_wizButtons.nextText));
    // Showing or hiding a button and changing a label alter the row's widths, so the row is laid
    // out again.
    Layout();
}
