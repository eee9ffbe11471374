// The editor frame's panes: made around the page tree and the tab strip, the tab strip's switch
// between Preview, Layout and Code, the browser and the raw HTML view made on first use, and what
// the page tree asks of the frame.

#include "editor/frame_ui/EditorPanes.h"

#include <algorithm>

#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

#include "editor/frame_ui/EditorFrame.h"
#include "editor/frame/EditorIds.h"
#include "editor/panes_ui/BrowserFView.h"
#include "editor/panes/PreviewRules.h"
#include "editor/panes_ui/RawEditView.h"
#include "platform/core/wx/WxText.h"
#include "ui/base/AppHooks.h"
#include "ui/base/AppShell.h"
#include "view/ui/FormsView.h"

void CEditorPanes::Create(const CWebTreeSetup& treeSetup)
{
    m_pOuter =
        new wxSplitterWindow(&m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3DSASH);
    m_pOuter->SetMinimumPaneSize(80);
    m_pTree = new CWebTreeView(m_pOuter, treeSetup, this);
    auto* right = new wxPanel(m_pOuter);
    m_pTabs = new wxNotebook(right, IDC_EDITOR_TABS);
    for (const auto& [text, value] : {std::pair{"Preview", kPanePreview}, std::pair{"Layout", kPaneLayout}})
        m_pTabs->AddPage(new wxPanel(m_pTabs), text);
    m_pTabs->ChangeSelection(1);
    m_pContent = new wxPanel(right, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    m_pContent->SetSizer(new wxBoxSizer(wxVERTICAL));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Only the tabs of the notebook show: the pages themselves are the content pane below.
    const int tabHeight = m_pTabs->GetBestSize().y - m_pTabs->GetPage(0)->GetBestSize().y;
    m_pTabs->SetMinSize(wxSize(-1, std::max(tabHeight, 28)));
    sizer->Add(m_pTabs, 0, wxEXPAND);
    sizer->Add(m_pContent, 1, wxEXPAND);
    right->SetSizer(sizer);
    m_pOuter->SplitVertically(m_pTree, right, 200);
    m_pOuter->SetSashGravity(0.0);
    m_pTabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxNotebookEvent& event) { OnTabChanged(event); });
}

wxWindow* CEditorPanes::GetClient() const
{
    return m_pOuter;
}

CRawEditView1& CEditorPanes::MakeRawView()
{
    if (m_pRaw) return *m_pRaw;
    m_pRaw = new CRawEditView1(m_pContent);
    CRawEditView1::Host host;
    host.page = [this]() -> CHTMLDoc* {
        CPageWindow* window = m_frame.GetTopPageWindow();
        return window ? &window->GetView().GetPage() : nullptr;
    };
    host.tempPageFile = [] {
        IEditorSessionHost* session = GetEditorSessionHost();
        return session ? session->GetTempPageFile() : CString();
    };
    host.setStatusMessage = [this](const CString& text) { m_frame.SetStatus(text); };
    host.setStatusPane = [](int pane, const CString& text) {
        if (IAppShell* shell = GetAppShell()) shell->SetStatusPane(pane, text);
    };
    host.setToolbarMode = [this](int toolbarMode) { m_frame.Bars().FollowViewMode(toolbarMode); };
    m_pRaw->SetHost(std::move(host));
    m_pContent->GetSizer()->Add(m_pRaw, 1, wxEXPAND);
    return *m_pRaw;
}

int CEditorPanes::GetTabCount() const
{
    return m_pTabs ? static_cast<int>(m_pTabs->GetPageCount()) : 0;
}

int CEditorPanes::GetCurrentTab() const
{
    return m_pTabs ? m_pTabs->GetSelection() : -1;
}

void CEditorPanes::SetCurrentTab(int tab)
{
    if (m_pTabs && tab >= 0 && tab < GetTabCount()) m_pTabs->ChangeSelection(static_cast<size_t>(tab));
}

void CEditorPanes::InsertTab(int position, const CString& text, int)
{
    if (!m_pTabs) return;
    m_bSettingTab = true;
    m_pTabs->InsertPage(static_cast<size_t>(std::min(position, GetTabCount())), new wxPanel(m_pTabs), ToWx(text),
                        false);
    m_bSettingTab = false;
}

void CEditorPanes::DeleteTab(int position)
{
    if (!m_pTabs || position < 0 || position >= GetTabCount()) return;
    m_bSettingTab = true;
    m_pTabs->DeletePage(static_cast<size_t>(position));
    m_bSettingTab = false;
}

bool CEditorPanes::RunSwitch(int pane)
{
    if (m_bSwitching) return false;
    m_bSwitching = true;
    m_nSwitchTarget = pane;
    const bool switched = m_switch.Select(pane);
    m_bSwitching = false;
    return switched;
}

void CEditorPanes::SelectTab(int pane)
{
    const int tab = pane == kPanePreview ? 0 : pane == kPaneLayout ? 1 : 2;
    if (tab >= GetTabCount()) return;
    if (m_pTabs->GetSelection() != tab) m_pTabs->ChangeSelection(static_cast<size_t>(tab));
    if (!RunSwitch(pane)) SetCurrentTab(GetCurrentPane() == kPanePreview ? 0 : 1);
}

void CEditorPanes::OnTabChanged(wxNotebookEvent& event)
{
    if (m_bSettingTab) return;
    const int tab = event.GetSelection();
    const int pane = tab == 0 ? kPanePreview : tab == 1 ? kPaneLayout : kPaneCode;
    if (!RunSwitch(pane)) {
        const int current = GetCurrentPane();
        SetCurrentTab(current == kPanePreview ? 0 : current == kPaneLayout ? 1 : 2);
    }
}

IPageTreeFrame::RightPane CEditorPanes::GetRightPane() const
{
    // While a switch runs, the page tree works for the pane being switched to.
    switch (m_bSwitching ? m_nSwitchTarget : GetCurrentPane()) {
    case kPanePreview: return RightPane::Preview;
    case kPaneCode: return RightPane::RawHtml;
    default: return RightPane::Wysiwyg;
    }
}

BOOL CEditorPanes::OpenPage(BOOL openAsNew, const CString& path)
{
    return m_frame.OpenPage(openAsNew, path);
}

void CEditorPanes::SetViewMode(int mode)
{
    m_frame.SetViewMode(mode);
}

void CEditorPanes::Navigate(const CString& address)
{
    if (m_pBrowser) m_pBrowser->Navigate(address, TRUE);
}

void CEditorPanes::ActivatePreview()
{
    // The page tree asks for the Preview pane also while the switch to it is showing the page:
    // then only the tab is brought forward.
    if (m_bSwitching || GetCurrentPane() == kPanePreview)
        SetCurrentTab(0);
    else
        SelectTab(kPanePreview);
}

void CEditorPanes::UpdateTitle(const CString& fileName)
{
    if (IAppShell* shell = GetAppShell()) shell->UpdateMainTitle(fileName);
}

void CEditorPanes::SelectTreeEntryFor(const CString& address)
{
    if (!m_pTree) return;
    HSITEITEM item = FindTreeItemForAddress(m_pTree->Model(), address);
    if (!item) return;
    // A selection the program makes: the tree does not start the preview again for it.
    m_pTree->Model().SelectItem(item);
    if (const CWebIndexPage* page = item->GetPage())
        m_pTree->FollowScriptFile(*page);
    else
        m_pTree->RemoveCodeTab();
}

void CEditorPanes::ShowSourceLine(int line, const CString&)
{
    // The Code pane shows the script of the page selected in the page tree, which the preview
    // keeps in step with the page shown; the debug address's file name is not needed.
    if (GetTabCount() <= IPageTreeFrame::kCodeTab) {
        // No Code tab: the switch runs for the current pane again.
        SelectTab(GetCurrentPane());
        return;
    }
    SelectTab(kPaneCode);
    if (GetCurrentPane() == kPaneCode && m_pRaw) m_pRaw->GoToLine(line);
}

void CEditorPanes::HideEditBars()
{
    m_frame.Bars().HideEditBars();
}

void CEditorPanes::RestoreEditBars()
{
    m_frame.Bars().RestoreEditBars();
}

void CEditorPanes::ShowPane(int pane)
{
    const bool preview = pane == kPanePreview;
    if (preview && !m_pBrowser) {
        m_pBrowser = new CBrowserFView(m_pContent);
        CBrowserFView::Host host;
        host.portSuffix = [] {
            IAppShell* shell = GetAppShell();
            return shell ? shell->GetOpenWeb().portSuffix : CString();
        };
        host.selectTreeEntry = [this](const CString& address) { SelectTreeEntryFor(address); };
        host.updateTitle = [this](const CString& name) { UpdateTitle(name); };
        host.showSourceLine = [this](int line, const CString& fileName) { ShowSourceLine(line, fileName); };
        m_pBrowser->SetHost(std::move(host));
        m_pContent->GetSizer()->Add(m_pBrowser, 1, wxEXPAND);
        m_pBrowser->OnInitialUpdate();
    }
    const int mode = m_frame.GetViewMode();
    if (m_pBrowser) m_pBrowser->Show(preview);
    if (CPageWindow* page = m_frame.GetTopPageWindow()) page->Show(!preview && mode == CEditorFrame::kWysiwygMode);
    if (m_pRaw) m_pRaw->Show(!preview && mode == CEditorFrame::kRawMode);
    m_pContent->Layout();
}

void CEditorPanes::ReopenSelectedPage(bool code)
{
    m_frame.ReopenSelectedPage(code);
    if (m_pTree) m_pTree->OnSelChangedTree(false);
}

BOOL CEditorPanes::SaveModified()
{
    return m_frame.SaveModified();
}

void CEditorPanes::ClosePage()
{
    m_frame.ClosePage();
}

bool CEditorPanes::StartLocalServer()
{
    // The program starts its local web server at start-up and keeps it; a preview only checks
    // that it answers (the pane says so when it does not).
    return true;
}

void CEditorPanes::PreviewSelectedPage()
{
    if (m_pTree) m_pTree->PreviewSelectedPage(TRUE);
}
