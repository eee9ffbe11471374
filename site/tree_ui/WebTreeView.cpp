/*
 * Shows a web's pages in a tree and turns a change of selection into work for the frame.
 * OnTreeSelChanged passes the event to OnSelChangedTree, which asks the frame what its right pane
 * holds: for the preview it navigates to the page, for an editing view it opens the page's file.
 * Both paths get the page from SelectedPage and call FollowScriptFile first, so the Code tab fits
 * the page before it is shown. OnInitialUpdate has to run after construction to fill a tree that
 * is still empty.
 */
#include "site/tree_ui/WebTreeView.h"

#include <wx/sizer.h>
#include <wx/treectrl.h>

#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "site/tree_ui/SiteTreeCtrl.h"
#include "site/WebIndexPage.h"
#include "site/designer/WebTreeRules.h"
#include "site/tree_ui/TreeUiStrings.h"
#include "ui/base/AppShell.h"

CWebTreeSetup CWebTreeSetup::FromApp()
{
    CWebTreeSetup setup;
    if (IAppShell* shell = GetAppShell()) {
        const OpenWebInfo web = shell->GetOpenWeb();
        setup.webFolder = web.webFolder;
        setup.installFolder = web.installFolder;
        setup.portSuffix = web.portSuffix;
    }
    return setup;
}

CWebTreeView::CWebTreeView(wxWindow* parent, const CWebTreeSetup& setup, IPageTreeFrame* frame, CSiteTree* model)
    : wxPanel(parent, IDD), m_setup(setup), m_pFrame(frame)
{
    if (!model) {
        m_ownModel = std::make_unique<CSiteTree>(setup.webFolder);
        model = m_ownModel.get();
    }
    m_pModel = model;
    // The pane shows pages; it does not rename them.
    m_pTreeCtrl = new CSiteTreeCtrl(this, IDC_TREE, m_pModel, wxDefaultPosition, wxDefaultSize,
                                    wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pTreeCtrl, 1, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_TREE_SEL_CHANGED, &CWebTreeView::OnTreeSelChanged, this, IDC_TREE);
}

// Members are destroyed after this body but before the wxPanel base, whose own cleanup would
// delete the children only then. Destroying them here lets the tree control go while m_ownModel
// still exists.
CWebTreeView::~CWebTreeView()
{
    // The control mirrors the tree: it goes before a tree of the pane's own.
    Unbind(wxEVT_TREE_SEL_CHANGED, &CWebTreeView::OnTreeSelChanged, this, IDC_TREE);
    DestroyChildren();
    m_pTreeCtrl = nullptr;
}

void CWebTreeView::OnInitialUpdate()
{
    // Filling and expanding the tree can change the selection; the flag keeps OnTreeSelChanged
    // from opening a page because of that.
    m_bInitialising = true;
    if (m_pModel->IsEmpty()) {
        const char* home = FindResString(PAGE_HOME);
        m_pModel->InsertItem(home ? CString(home) : CString(LoadResString(IDS_TREEUI_UNKNOWN_PAGE_TYPE)),
                             CPageTree::IMAGE_PAGE, nullptr);
        // Replaces the placeholder whenever the web's page list can be read.
        m_pTreeCtrl->LoadIndex();
    }
    if (HSITEITEM root = m_pModel->GetRootItem()) m_pModel->Expand(root);
    m_bInitialising = false;
    m_bOpenAsNew = TRUE;
    m_bCodeTabRemoved = FALSE;
}

void CWebTreeView::OnTreeSelChanged(wxTreeEvent& event)
{
    event.Skip();
    if (!m_bInitialising) OnSelChangedTree(m_pTreeCtrl->IsFollowingModel());
}

const CWebIndexPage* CWebTreeView::SelectedPage(bool& hadItem) const
{
    HSITEITEM item = m_pModel->GetSelectedItem();
    hadItem = item != nullptr;
    if (!item) return nullptr;
    const CWebIndexPage* page = item->GetPage();
    if (!page) AfxMessageBox(IDS_TREEUI_INVALID_PAGE, MB_OK);
    return page;
}

void CWebTreeView::FollowScriptFile(const CWebIndexPage& page)
{
    if (page.GetCgiFile().IsEmpty())
        RemoveCodeTab();
    else
        AddCodeTab();
}

void CWebTreeView::OnSelChangedTree(bool byProgram)
{
    if (!m_pFrame) return;
    if (m_pFrame->GetCurrentTab() < 0) m_pFrame->SetCurrentTab(0);
    // Cleared before FollowScriptFile runs, so the test before SetViewMode sees only a tab removed
    // during this call.
    m_bCodeTabRemoved = FALSE;
    const IPageTreeFrame::RightPane pane = m_pFrame->GetRightPane();

    if (pane == IPageTreeFrame::RightPane::Preview) {
        if (!byProgram) PreviewSelectedPage(TRUE);
        return;
    }
    if (pane != IPageTreeFrame::RightPane::Wysiwyg && pane != IPageTreeFrame::RightPane::RawHtml) return;

    bool hadItem = false;
    const CWebIndexPage* page = SelectedPage(hadItem);
    if (!page) return;
    if (IsLinkPageType(page->m_nPageType)) {
        // A link entry has no file of its own to open.
        AfxMessageBox(pane == IPageTreeFrame::RightPane::Wysiwyg ? IDS_TREEUI_LINK_ONLY : IDS_TREEUI_LINK_PAGE_ONLY,
                      MB_OK);
        return;
    }
    FollowScriptFile(*page);

    // Read after FollowScriptFile, which moves the frame off the Code tab when the page has no
    // script file.
    const bool code = m_pFrame->GetCurrentTab() == IPageTreeFrame::kCodeTab;
    const CString file = code ? page->GetCgiFile() : page->GetHtmlFile();
    // The folder test comes first, so OpenPage is not called for a file that fails it.
    if (!IsPageFileInsideWeb(m_setup.webFolder, file) || !m_pFrame->OpenPage(m_bOpenAsNew, m_setup.webFolder + file)) {
        AfxMessageBox(IDS_TREEUI_NO_FILE, MB_OK);
        return;
    }
    if (!code && m_bCodeTabRemoved) m_pFrame->SetViewMode(kRawViewMode);
    m_pFrame->UpdateTitle(file);
    // Reached only after a successful open, so a failed one leaves the flag as it was.
    // PreviewSelectedPage sets it again.
    m_bOpenAsNew = FALSE;
}

void CWebTreeView::PreviewSelectedPage(BOOL)
{
    if (!m_pFrame) return;
    bool hadItem = false;
    const CWebIndexPage* page = SelectedPage(hadItem);
    if (!page) return;
    FollowScriptFile(*page);
    // With navigation switched off, the Code tab is still adjusted and the preview still
    // activated.
    if (!m_bNoNavigation) {
        m_pFrame->Navigate(PagePreviewAddress(*page, m_setup.portSuffix, m_setup.webFolder, m_setup.installFolder));
        m_pFrame->UpdateTitle(page->GetCgiFile().IsEmpty() ? page->GetHtmlFile() : page->GetCgiFile());
    }
    m_bOpenAsNew = TRUE;
    m_pFrame->ActivatePreview();
}

void CWebTreeView::AddCodeTab()
{
    // Two tabs or fewer means there is no Code tab yet, so a repeated call does not insert a
    // second one.
    if (m_pFrame && m_pFrame->GetTabCount() <= 2)
        m_pFrame->InsertTab(IPageTreeFrame::kCodeTab, "Code", IPageTreeFrame::kCodeTabValue);
}

void CWebTreeView::RemoveCodeTab()
{
    if (!m_pFrame || m_pFrame->GetTabCount() < 3) return;
    // Tab 1 is selected before tab 2 is deleted, so the frame is not left on a tab that is gone.
    if (m_pFrame->GetCurrentTab() == IPageTreeFrame::kCodeTab) m_pFrame->SetCurrentTab(1);
    m_pFrame->DeleteTab(IPageTreeFrame::kCodeTab);
    m_bCodeTabRemoved = TRUE;
}
