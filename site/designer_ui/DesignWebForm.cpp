/*
 * Runs the designer window: a page tree, a page type list and command buttons over one CSiteTree
 * model. The form changes little itself; it hands commands to the adder, importer and applier,
 * shows their results, then refreshes the list and buttons in AfterCommand. Buttons, menu and drag
 * tests look at the model's selection, so that must be right before they run. m_bIndexUnreadable,
 * set while starting, blocks the changes for the rest of the form's life. The form also receives
 * progress from its helpers and shows one of two progress windows.
 */
#include "site/designer_ui/DesignWebForm.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include "platform/core/MessageBox.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "site/tree_ui/SiteTreeCtrl.h"
#include "site/WebIndexPage.h"
#include "site/designer/PageAdder.h"
#include "site/designer/PageGenerator.h"
#include "site/designer/PageImporter.h"
#include "site/designer/PagesStrings.h"
#include "site/designer/StyleApplier.h"
#include "site/designer/WebRebuild.h"
#include "site/designer_ui/AddPageBoxes.h"
#include "site/designer_ui/DesignProgressDlg.h"
#include "site/designer_ui/PageProgressDlg.h"
#include "site/styles/StyleGraphics.h"
#include "site/designer_ui/DesignerUi.h"
#include "site/designer_ui/DesignerUiStrings.h"

// The helpers hold references to those made before them (tree, generator, applier, adder,
// importer), so the order of creation matters. CreateControls comes last because it ends in
// UpdateButtons, which already asks the adder and m_pUi.
CDesignWebForm::CDesignWebForm(wxWindow* parent, const CDesignerSetup& setup, CAddPageUi* ui)
    : wxPanel(parent, IDD), m_setup(setup), m_pTree(std::make_unique<CSiteTree>(setup.webFolder))
{
    if (ui) {
        // A user interface passed in stays the caller's and must outlive the form; otherwise the
        // form makes one and m_ownUi owns it, with m_pUi pointing to the same object.
        m_pUi = ui;
    } else {
        auto ui = std::make_unique<CDesignerUi>(this, setup.webFolder);
        ui->SetWebData(setup.dataFolder, setup.webName);
        m_pUi = ui.get();
        m_ownUi = std::move(ui);
    }
    m_pGenerator = std::make_unique<CPageGenerator>(*m_pTree, setup.webFolder, setup.installFolder, setup.styleName);
    m_pApplier = std::make_unique<CStyleApplier>(*m_pGenerator);
    m_pApplier->SetProgress(this);
    // The applier and the adder get the address of the same page kinds, so both work from one list
    // held by the form.
    m_pApplier->SetPageKinds(&m_arPageKinds);
    m_pAdder = std::make_unique<CPageAdder>(*m_pTree, *m_pApplier, *m_pUi, AddPageBoxes());
    m_pAdder->SetDataFolder(setup.dataFolder);
    m_pAdder->SetWebName(setup.webName);
    m_pAdder->SetPageKinds(&m_arPageKinds);
    m_pAdder->SetHost(this);
    m_pAdder->SetProgress(this);
    m_pImporter = std::make_unique<CPageImporter>(*m_pTree, *m_pApplier, *m_pAdder, *m_pUi);
    CreateControls();
}

// The wxPanel destructor would delete the child windows only after this class's members, the tree
// model among them, are gone. They are therefore destroyed here, while the model still exists.
CDesignWebForm::~CDesignWebForm()
{
    HideProgress();
    // The tree control mirrors the model: it goes first.
    DestroyChildren();
    m_pTreeCtrl = nullptr;
}

void CDesignWebForm::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* addRow = new wxBoxSizer(wxHORIZONTAL);
    addRow->Add(new wxStaticText(this, wxID_ANY, "Add to Web &Site:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_pCombo = new wxChoice(this, IDC_PAGE_TYPE, wxDefaultPosition, wxSize(220, -1));
    addRow->Add(m_pCombo, 0, wxRIGHT, 6);
    addRow->Add(new wxButton(this, IDC_ADD, "&Add..."));
    top->Add(addRow, 0, wxALL, 10);

    top->Add(new wxStaticText(this, wxID_ANY, "Web Site &Overview:"), 0, wxLEFT | wxRIGHT, 10);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    // The control gets a plain pointer to the model, which the form keeps owning.
    m_pTreeCtrl = new CSiteTreeCtrl(this, IDC_TREE, m_pTree.get());
    // The tree takes the view less 20 pixels on the right and at the bottom.
    body->Add(m_pTreeCtrl, 1, wxEXPAND | wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    const std::pair<int, const char*> kButtons[] = {{IDC_IMPORT, "&Import..."},
                                                    {IDC_PROPERTIES, "&Properties..."},
                                                    {IDC_DATA, "&Data..."},
                                                    {IDC_WIZARD, "&Wizard..."},
                                                    {IDC_REMOVE, "< &Remove"}};
    for (const auto& [id, text] : kButtons)
        buttons->Add(new wxButton(this, id, text), 0, wxEXPAND | wxBOTTOM, 6);
    body->Add(buttons, 0);
    top->Add(body, 1, wxEXPAND | wxLEFT | wxTOP | wxRIGHT | wxBOTTOM, 10);
    top->AddSpacer(10);
    SetSizer(top);

    // The id is captured by value, so each handler keeps the id of its own button after the loop
    // has ended.
    for (int id : {IDC_ADD, IDC_IMPORT, IDC_REMOVE, IDC_PROPERTIES, IDC_DATA, IDC_WIZARD})
        Bind(
            wxEVT_BUTTON, [this, id](wxCommandEvent&) { OnCommandId(id); }, id);
    for (int id : {ID_POPUP_ADD, ID_POPUP_IMPORT, ID_POPUP_REMOVE, ID_POPUP_DATA, ID_POPUP_WIZARD, ID_REMOVE_PAGE})
        Bind(
            wxEVT_MENU, [this, id](wxCommandEvent&) { OnCommandId(id); }, id);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            if (m_bIndexUnreadable) return;
            ShowUserResult(m_pAdder->OnData());
            AfterCommand();
        },
        IDC_DATA);
    Bind(
        wxEVT_CHOICE, [this](wxCommandEvent&) { OnComboChanged(); }, IDC_PAGE_TYPE);
    Bind(wxEVT_TREE_SEL_CHANGED, &CDesignWebForm::OnTreeSelChanged, this, IDC_TREE);
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &CDesignWebForm::OnTreeActivated, this, IDC_TREE);
    Bind(wxEVT_TREE_BEGIN_DRAG, &CDesignWebForm::OnBeginDrag, this, IDC_TREE);
    // Left and right drags share one handler, which tells them apart by the event type.
    Bind(wxEVT_TREE_BEGIN_RDRAG, &CDesignWebForm::OnBeginDrag, this, IDC_TREE);
    Bind(wxEVT_TREE_END_DRAG, &CDesignWebForm::OnEndDrag, this, IDC_TREE);
    Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &CDesignWebForm::OnTreeBeginLabelEdit, this, IDC_TREE);
    Bind(wxEVT_TREE_END_LABEL_EDIT, &CDesignWebForm::OnTreeEndLabelEdit, this, IDC_TREE);
    Bind(wxEVT_TREE_KEY_DOWN, &CDesignWebForm::OnTreeKeyDown, this, IDC_TREE);
    Bind(wxEVT_TREE_ITEM_MENU, &CDesignWebForm::OnTreeItemMenu, this, IDC_TREE);
    // Must follow the creation of the buttons: UpdateButtons uses the result of Button() without
    // testing it for null.
    UpdateButtons();
}

wxButton* CDesignWebForm::Button(int id) const
{
    return wxDynamicCast(FindWindow(id), wxButton);
}

// Reads the page list and takes one of three ways: an unreadable list is reported and locks the
// form, an empty tree starts a new web, and anything else opens as it is. The folder scan and the
// filling of the type list follow in each case. The result tells the caller which way was taken.
DesignerStart CDesignWebForm::OnInitialUpdate()
{
    DesignerStart start = DesignerStart::Opened;
    const IndexReadResult read = m_pTreeCtrl->LoadIndex();
    // Joined without a separator, so the web folder has to end in one.
    const CString indexPath = m_setup.webFolder + "webindex.web";
    // A page list that is there but cannot be read is the user's web, not a new one: it is
    // reported and kept, and nothing the designer does may write over it.
    if (read == IndexReadResult::Invalid ||
        (read == IndexReadResult::NotOpened && (FileExists(indexPath) || FolderExists(indexPath)))) {
        m_bIndexUnreadable = true;
        CString message;
        message.Format(LoadResString(IDS_DESIGNERUI_INDEX_UNREADABLE), (const char*)indexPath);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        start = DesignerStart::IndexUnreadable;
    } else if (m_pTree->IsEmpty()) {
        start = StartNewWeb();
    }

    CUserResult scanned;
    CWebIndex scanner(CString(), m_pTree.get(), this, FALSE, scanned);
    // The scanner reports to this form, and what it has to say is collected in `scanned` and shown
    // once the scan is over.
    scanner.ScanWebFolders(m_setup.installFolder + "source");
    ShowUserResult(scanned);
    FillPageTypeCombo();
    if (HSITEITEM root = m_pTree->GetRootItem()) m_pTree->EnsureVisible(root);
    // The steps above may have opened a progress window through this form; it must not stay once
    // the designer is ready.
    HideProgress();
    UpdateButtons();
    return start;
}

DesignerStart CDesignWebForm::StartNewWeb()
{
    // Without the text for the home page type no tree can be started, so this is tested before the
    // model is touched.
    if (!FindResString(PAGE_HOME)) {
        AfxMessageBox(IDS_PAGES_UNKNOWN_TYPE, MB_OK);
        return DesignerStart::UnknownPageType;
    }
    ShowUserResult(StartNewWebTree(*m_pTree, *m_pApplier, m_setup.webName));
    return DesignerStart::NewWeb;
}

void CDesignWebForm::FillPageTypeCombo()
{
    m_pAdder->FillPageTypeCombo();
    m_pCombo->Clear();
    int current = wxNOT_FOUND;
    // The choice gets its lines in the order of the adder's entries; OnComboChanged relies on this
    // to turn a line number back into a type.
    const auto& entries = m_pAdder->GetComboEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        m_pCombo->Append(ToWx(entries[i].strTitle));
        if (entries[i].nType == m_pAdder->GetComboType()) current = static_cast<int>(i);
    }
    // When no entry has the adder's current type, `current` is still wxNOT_FOUND and the choice
    // shows no selection.
    m_pCombo->SetSelection(current);
    Layout();
}

void CDesignWebForm::OnComboChanged()
{
    const int sel = m_pCombo->GetSelection();
    const auto& entries = m_pAdder->GetComboEntries();
    // No selection is -1 and fails the first test, so the type becomes 0, as it does for an index
    // past the end.
    m_pAdder->SetComboType(sel >= 0 && size_t(sel) < entries.size() ? entries[size_t(sel)].nType : 0);
}

bool CDesignWebForm::IsCommandEnabled(int id) const
{
    // A page list that could not be read is shown but not changed.
    if (m_bIndexUnreadable) return false;
    const HSITEITEM item = m_pTree->GetSelectedItem();
    const CWebIndexPage* page = m_pTree->GetItemData(item);
    switch (id) {
    case IDC_ADD:
    case ID_POPUP_ADD:
    case IDC_IMPORT:
    case ID_POPUP_IMPORT: return true;
    case IDC_REMOVE:
    case ID_POPUP_REMOVE:
    // The home page at the root stays, and so does a page whose own flag says it is not removable.
    case ID_REMOVE_PAGE: return page && item != m_pTree->GetRootItem() && page->m_nRemovable != 0;
    case IDC_PROPERTIES: return page != nullptr;
    // Only while the program has the page's wizard or data step.
    case IDC_DATA:
    case ID_POPUP_DATA: return page && m_pAdder->CanEditData() && m_pUi->HasDataStep(page->m_nPageType);
    case IDC_WIZARD:
    case ID_POPUP_WIZARD: return page && m_pAdder->CanRunWizard() && m_pUi->HasWizard(page->m_nPageType);
    default: return false;
    }
}

void CDesignWebForm::UpdateButtons()
{
    // The form's own state is asked afresh for each button, so this has to run after whatever may
    // change the selection or the model.
    for (int id : {IDC_ADD, IDC_IMPORT, IDC_REMOVE, IDC_PROPERTIES, IDC_DATA, IDC_WIZARD})
        Button(id)->Enable(IsCommandEnabled(id));
}

// Returns a new menu that the caller owns. Its items are enabled by the same test as the buttons,
// for the page selected at this moment.
wxMenu* CDesignWebForm::BuildPopupMenu() const
{
    auto* menu = new wxMenu;
    const std::pair<int, const char*> kItems[] = {{ID_POPUP_ADD, "&Add..."},
                                                  {ID_POPUP_IMPORT, "&Import..."},
                                                  {ID_POPUP_REMOVE, "&Remove"},
                                                  {ID_POPUP_DATA, "&Data..."},
                                                  {ID_POPUP_WIZARD, "&Wizard..."}};
    for (const auto& [id, text] : kItems) {
        menu->Append(id, text);
        menu->Enable(id, IsCommandEnabled(id));
    }
    // Positions count from 0, so the line falls after Add, Import and Remove and before Data and
    // Wizard.
    menu->InsertSeparator(3);
    return menu;
}

void CDesignWebForm::OnTreeItemMenu(wxTreeEvent& event)
{
    // The pop-up works on the page under the mouse.
    if (HSITEITEM item = m_pTreeCtrl->ModelItemOf(event.GetItem())) m_pTree->SelectItem(item);
    // The selection has been moved by now, so the buttons and the menu built next both describe
    // the page that was clicked.
    UpdateButtons();
    std::unique_ptr<wxMenu> menu(BuildPopupMenu());
    // PopupMenu returns only when the menu has closed, so the local pointer keeps it alive long
    // enough.
    m_pTreeCtrl->PopupMenu(menu.get(), event.GetPoint());
}

void CDesignWebForm::OnCommandId(int id)
{
    // Buttons and pop-up commands end here alike; one that does not apply now does nothing.
    if (!IsCommandEnabled(id)) return;
    switch (id) {
    case IDC_ADD:
    case ID_POPUP_ADD: OnAdd(); break;
    case IDC_IMPORT:
    case ID_POPUP_IMPORT: OnImport(); break;
    case IDC_REMOVE:
    case ID_POPUP_REMOVE:
    case ID_REMOVE_PAGE: OnRemove(); break;
    case IDC_PROPERTIES: OnProperties(); break;
    case IDC_DATA:
    case ID_POPUP_DATA: OnData(); break;
    case IDC_WIZARD:
    case ID_POPUP_WIZARD: OnWizard(); break;
    default: break;
    }
}

// Common end of the commands. A waiting item is selected first, because UpdateButtons depends on
// the selection, and is then forgotten so that the next command does not select it again.
void CDesignWebForm::AfterCommand()
{
    if (m_pItemToSelect) {
        m_pTree->SelectItem(m_pItemToSelect);
        m_pItemToSelect = nullptr;
    }
    FillPageTypeCombo();
    UpdateButtons();
}

void CDesignWebForm::OnAdd()
{
    if (m_bIndexUnreadable) return;
    // Filling the choice from code raises no event, so the shown line is read again here; the
    // adder then adds the type the user sees.
    OnComboChanged();
    ShowUserResult(m_pAdder->OnAddPage());
    AfterCommand();
}

void CDesignWebForm::OnImport()
{
    if (m_bIndexUnreadable) return;
    ShowUserResult(m_pImporter->OnImportPage());
    AfterCommand();
}

void CDesignWebForm::OnTreeBeginLabelEdit(wxTreeEvent& event)
{
    // A page list that could not be read is not written: its pages are not renamed either.
    if (m_bIndexUnreadable || !m_pTreeCtrl->ModelItemOf(event.GetItem())) event.Veto();
}

void CDesignWebForm::OnTreeEndLabelEdit(wxTreeEvent& event)
{
    if (event.IsEditCancelled()) return;
    // Trimmed before the test below, so a name of blanks only counts as empty and the old one
    // stays.
    const CString title = FromWx(event.GetLabel()).Trim();
    HSITEITEM item = m_pTreeCtrl->ModelItemOf(event.GetItem());
    // The new name is the page's title; an empty name keeps the old one.
    if (m_bIndexUnreadable || !item || title.IsEmpty()) {
        event.Veto();
        return;
    }
    // A refused rename is vetoed as well; otherwise the tree would show a title that the page does
    // not have.
    if (!ShowUserResult(m_pAdder->RenamePage(item, title))) {
        event.Veto();
        return;
    }
    AfterCommand();
}

void CDesignWebForm::OnTreeKeyDown(wxTreeEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_F2) {
        // With nothing selected, F2 does nothing.
        if (const wxTreeItemId id = m_pTreeCtrl->GetSelection(); id.IsOk()) m_pTreeCtrl->EditLabel(id);
    } else if (key == WXK_DELETE || key == WXK_NUMPAD_DELETE) {
        // As the Remove button, which asks first.
        if (Button(IDC_REMOVE)->IsEnabled()) OnRemove();
    } else {
        // Other keys are passed on, or the arrows and the rest would stop working in the tree.
        event.Skip();
    }
}

void CDesignWebForm::OnRemove()
{
    // The Delete key comes here without passing OnCommandId, so the test for an unreadable list is
    // repeated.
    if (m_bIndexUnreadable) return;
    ShowUserResult(m_pAdder->OnRemovePage());
    AfterCommand();
}

void CDesignWebForm::OnProperties()
{
    // A double click in the tree also calls this directly, without the check in OnCommandId.
    if (m_bIndexUnreadable) return;
    ShowUserResult(m_pAdder->OnPageProperties());
    AfterCommand();
}

void CDesignWebForm::OnWizard()
{
    if (m_bIndexUnreadable) return;
    ShowUserResult(m_pAdder->OnWizard());
    AfterCommand();
}

void CDesignWebForm::OnData()
{
    if (m_bIndexUnreadable) return;
    ShowUserResult(m_pAdder->OnData());
    AfterCommand();
}

void CDesignWebForm::ApplyStyleSheet(BOOL regenerate, BOOL force)
{
    if (m_bIndexUnreadable) return;
    ShowUserResult(m_pApplier->Apply(regenerate, force));
    // Applying may run before or after the user looks at the tree, so its security marks are
    // brought up to date here.
    if (m_pTreeCtrl) m_pTreeCtrl->ShowSecurity();
    HideProgress();
}

// Walks up the parents from `item`, counting the item itself as below itself. With Home > A > B,
// IsBelow(B, A) meets A on the second step and gives TRUE, while IsBelow(A, B) passes A and Home
// and ends with FALSE.
BOOL CDesignWebForm::IsBelow(HSITEITEM item, HSITEITEM ancestor)
{
    for (HSITEITEM up = item; up; up = up->GetParent())
        if (up == ancestor) return TRUE;
    return FALSE;
}

// The same conditions as for removing a page: it exists, is not the root, and is marked removable.
BOOL CDesignWebForm::CanDrag(HSITEITEM item) const
{
    const CWebIndexPage* page = m_pTree->GetItemData(item);
    return !m_bIndexUnreadable && page && item != m_pTree->GetRootItem() && page->m_nRemovable != 0;
}

// Moves a page and its place in the tree, or sounds the bell and changes nothing. A drop on empty
// space has no target. A drop on a page further down the same branch is refused because it would
// hang the branch below itself: with A above B, dragging A onto B fails since IsBelow(B, A) is
// TRUE.
BOOL CDesignWebForm::DropPage(HSITEITEM dragged, HSITEITEM target, BOOL rightButton)
{
    if (!CanDrag(dragged) || !target || target == dragged || IsBelow(target, dragged)) {
        wxBell();
        return FALSE;
    }
    CUserResult moved;
    CWebIndex mover(CString(), m_pTree.get(), this, FALSE, moved);
    mover.MovePages(dragged, target, rightButton);
    ShowUserResult(moved);
    Enable(true);
    // The view's IsTreeModified asks the applier for this flag, so a move counts as a change when
    // the designer is left.
    m_pApplier->SetModified();
    AfterCommand();
    return TRUE;
}

void CDesignWebForm::OnTreeSelChanged(wxTreeEvent& event)
{
    // Passes the event on, so that other handlers of the selection change still get it.
    event.Skip();
    UpdateButtons();
}

void CDesignWebForm::OnTreeActivated(wxTreeEvent&)
{
    // A double click opens the page properties; the notification is taken so that it does
    // nothing else.
    OnProperties();
}

void CDesignWebForm::OnBeginDrag(wxTreeEvent& event)
{
    HSITEITEM item = m_pTreeCtrl->ModelItemOf(event.GetItem());
    if (!CanDrag(item)) {
        wxBell();
        return;
    }
    // The dragged page becomes the selected one, so the buttons and later commands refer to it.
    m_pTree->SelectItem(item);
    m_pDragged = item;
    m_bRightDrag = event.GetEventType() == wxEVT_TREE_BEGIN_RDRAG;
    // wxWidgets starts no drag unless the handler allows it, so the early return above is what
    // refuses one.
    event.Allow();
}

void CDesignWebForm::OnEndDrag(wxTreeEvent& event)
{
    HSITEITEM dragged = m_pDragged;
    // Cleared before the drop is handled, so no pointer to a moved page is left over for a later
    // end-drag event.
    m_pDragged = nullptr;
    if (!dragged) return;
    const wxTreeItemId targetId = event.GetItem();
    DropPage(dragged, targetId.IsOk() ? m_pTreeCtrl->ModelItemOf(targetId) : nullptr, m_bRightDrag ? TRUE : FALSE);
}

// Shows the texts in the page count window if one is open, else in the caption window, which is
// made on first use. The status bar gets the caption either way.
void CDesignWebForm::ShowProgress(const CString& caption, const CString& detail)
{
    if (m_pPageProgress) {
        m_pPageProgress->ShowProgress(caption, detail);
        if (m_pStatusSink) m_pStatusSink->SetStatusMessage(caption);
        return;
    }
    if (!m_pProgressDlg) m_pProgressDlg = new CDesignProgressDlg(this);
    m_pProgressDlg->SetTexts(caption, detail);
    if (m_pStatusSink) m_pStatusSink->SetStatusMessage(caption);
    m_pProgressDlg->Show();
    // Paints at once: the work being reported goes on without returning to the event loop, and the
    // texts would otherwise appear late or not at all.
    m_pProgressDlg->Update();
}

bool CDesignWebForm::ShowPageCount(int done, int total)
{
    if (!m_pPageProgress) {
        // One dialog at a time: the page count takes over from the caption window.
        if (m_pProgressDlg) {
            m_pProgressDlg->Hide();
            m_pProgressDlg->Destroy();
            m_pProgressDlg = nullptr;
        }
        m_pPageProgress = std::make_unique<CPageProgressDlg>(this);
    }
    // The answer of the count window goes back unchanged to whoever is doing the work.
    return m_pPageProgress->ShowPageCount(done, total);
}

// Closes whichever progress window is open and may be called when none is, as the destructor and
// the view's OnClose do.
void CDesignWebForm::HideProgress()
{
    m_pPageProgress.reset();
    if (!m_pProgressDlg) return;
    // Hidden first because wxWidgets may delay the actual deletion of a dialog; the cleared
    // pointer makes the next ShowProgress create a new one.
    m_pProgressDlg->Hide();
    m_pProgressDlg->Destroy();
    m_pProgressDlg = nullptr;
}
