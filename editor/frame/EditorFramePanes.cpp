// The editor frame's right side: the Preview/Layout/Code tab strip and the pane the content
// area shows, the switch between the page view and the raw HTML view, and what the page tree
// and the panes ask of the frame.

#include "editor/frame/EditorFrame.h"

#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "editor/frame/EditorIds.h"
#include "editor/frame/EditorStrings.h"
#include "editor/frame/FormatBar.h"
#include "editor/panes/BrowserFView.h"
#include "editor/panes/PreviewRules.h"
#include "editor/panes/RawEditView.h"
#include "elements/Page.h"
#include "elements/UndoHistory.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "ui/base/AppShell.h"
#include "view/ui/FormsView.h"

bool CEditorFrame::SwitchViewMode(int mode, bool codeFile)
{
    if (!m_session) return false;
    if (mode == m_nViewMode) {
        if (codeFile) m_bCodeFileMode = true;
        m_session->SetCodeFileMode(m_bCodeFileMode);
        return true;
    }
    wxBusyCursor busy;
    CUndoHistory& history = m_session->GetHistory();
    if (mode == kRawMode) {
        const bool changed = history.GetChangeCount() != 0;
        // The way back builds the frameset page again from its text, and its frames load their
        // pages from their files: a frame's unsaved edits are saved first (or given up when the
        // user says No), and Cancel keeps the designer.
        if (CPageWindow* top = GetTopPageWindow())
            if (auto* frameset = dynamic_cast<CFramesetElement*>(top->GetView().GetPage().GetFrameset())) {
                bool yesToAll = false;
                if (!frameset->SaveFramePages(yesToAll)) return false;
            }
        // A page that cannot be written stays in the page view.
        if (!ShowUserResult(m_session->WriteTempPageFile())) return false;
        history.SetChangeCount(changed);
        if (CPageWindow* window = GetTopPageWindow()) window->GetView().ClearSelection();
        m_bars.Save();
        MakeRawView();
        m_bCodeFileMode = codeFile;
        m_nViewMode = kRawMode;
        m_session->SetViewMode(CPageFileSession::RawMode);
        m_session->SetCodeFileMode(codeFile);
        if (CPageWindow* window = GetTopPageWindow()) window->Hide();
        m_pRaw->Show();
        m_pContent->Layout();
        m_pRaw->OnActivateView(true);
        m_bars.FollowViewMode(kRawMode);
    } else {
        // The raw text goes back through the temporary page file and the page is built again
        // from it, keeping its name, kind and changed state.
        const bool changed = history.GetChangeCount() != 0;
        if (m_pRaw) m_pRaw->OnActivateView(false);
        m_nViewMode = kWysiwygMode;
        m_bCodeFileMode = false;
        m_session->SetViewMode(CPageFileSession::WysiwygMode);
        m_session->SetCodeFileMode(false);
        if (m_pRaw) m_pRaw->Hide();
        if (CPageWindow* window = GetTopPageWindow()) window->Show();
        m_pContent->Layout();
        if (m_session->IsLoaded()) ShowUserResult(m_session->RebuildFromTempPageFile());
        // The page built again has a history of its own.
        CUndoHistory& rebuilt = m_session->GetHistory();
        rebuilt.SetChangeCount(changed || rebuilt.GetChangeCount() != 0);
        m_bars.FollowViewMode(kWysiwygMode);
        ShowModeInStatusBar();
        if (CPageWindow* window = GetPageWindow()) window->SetFocus();
    }
    return true;
}

void CEditorFrame::ShowModeInStatusBar()
{
    IAppShell* shell = GetAppShell();
    if (!shell) return;
    if (m_nViewMode == kRawMode) {
        shell->SetStatusPane(1, LoadResString(IDS_EDITOR_MODE_RAW));
        return;
    }
    // The page view's panes: its mode, and the size the next typed characters take.
    shell->SetStatusPane(1, LoadResString(IDS_EDITOR_MODE_WYSIWYG));
    CFormatBar* format = m_bars.GetFormatBar();
    shell->SetStatusPane(2, format ? format->State().SizeText() : CString());
}

int CEditorFrame::GetTabCount() const
{
    return m_pTabs ? static_cast<int>(m_pTabs->GetPageCount()) : 0;
}

int CEditorFrame::GetCurrentTab() const
{
    return m_pTabs ? m_pTabs->GetSelection() : -1;
}

void CEditorFrame::SetCurrentTab(int tab)
{
    if (m_pTabs && tab >= 0 && tab < GetTabCount()) m_pTabs->ChangeSelection(static_cast<size_t>(tab));
}

void CEditorFrame::InsertTab(int position, const CString& text, int)
{
    if (!m_pTabs) return;
    m_bSettingTab = true;
    m_pTabs->InsertPage(static_cast<size_t>(std::min(position, GetTabCount())), new wxPanel(m_pTabs), ToWx(text),
                        false);
    m_bSettingTab = false;
}

void CEditorFrame::DeleteTab(int position)
{
    if (!m_pTabs || position < 0 || position >= GetTabCount()) return;
    m_bSettingTab = true;
    m_pTabs->DeletePage(static_cast<size_t>(position));
    m_bSettingTab = false;
}

bool CEditorFrame::RunSwitch(int pane)
{
    if (m_bSwitching) return false;
    m_bSwitching = true;
    m_nSwitchTarget = pane;
    const bool switched = m_panes.Select(pane);
    m_bSwitching = false;
    return switched;
}

void CEditorFrame::SelectTab(int pane)
{
    const int tab = pane == kPanePreview ? 0 : pane == kPaneLayout ? 1 : 2;
    if (tab >= GetTabCount()) return;
    if (m_pTabs->GetSelection() != tab) m_pTabs->ChangeSelection(static_cast<size_t>(tab));
    if (!RunSwitch(pane)) SetCurrentTab(m_panes.GetCurrentPane() == kPanePreview ? 0 : 1);
}

void CEditorFrame::OnTabChanged(wxNotebookEvent& event)
{
    if (m_bSettingTab) return;
    const int tab = event.GetSelection();
    const int pane = tab == 0 ? kPanePreview : tab == 1 ? kPaneLayout : kPaneCode;
    if (!RunSwitch(pane)) {
        const int current = m_panes.GetCurrentPane();
        SetCurrentTab(current == kPanePreview ? 0 : current == kPaneLayout ? 1 : 2);
    }
}

IPageTreeFrame::RightPane CEditorFrame::GetRightPane() const
{
    // While a switch runs, the page tree works for the pane being switched to.
    switch (m_bSwitching ? m_nSwitchTarget : m_panes.GetCurrentPane()) {
    case kPanePreview: return RightPane::Preview;
    case kPaneCode: return RightPane::RawHtml;
    default: return RightPane::Wysiwyg;
    }
}

void CEditorFrame::SetViewMode(int mode)
{
    // Only the page view is here so far; the raw HTML view comes with the Code pane.
    if (mode == kWysiwygMode) m_nViewMode = mode;
}

void CEditorFrame::Navigate(const CString& address)
{
    if (m_pBrowser) m_pBrowser->Navigate(address, TRUE);
}

void CEditorFrame::ActivatePreview()
{
    // The page tree asks for the Preview pane also while the switch to it is showing the page:
    // then only the tab is brought forward.
    if (m_bSwitching || m_panes.GetCurrentPane() == kPanePreview)
        SetCurrentTab(0);
    else
        SelectTab(kPanePreview);
}

void CEditorFrame::UpdateTitle(const CString& fileName)
{
    if (IAppShell* shell = GetAppShell()) shell->UpdateMainTitle(fileName);
}

void CEditorFrame::SelectTreeEntryFor(const CString& address)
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

void CEditorFrame::ShowSourceLine(int line, const CString&)
{
    // The Code pane shows the script of the page selected in the page tree, which the preview
    // keeps in step with the page shown; the debug address's file name is not needed.
    if (GetTabCount() <= IPageTreeFrame::kCodeTab) {
        // No Code tab: the switch runs for the current pane again.
        SelectTab(m_panes.GetCurrentPane());
        return;
    }
    SelectTab(kPaneCode);
    if (m_panes.GetCurrentPane() == kPaneCode && m_pRaw) m_pRaw->GoToLine(line);
}

void CEditorFrame::ShowPane(int pane)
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
    if (m_pBrowser) m_pBrowser->Show(preview);
    if (CPageWindow* page = GetTopPageWindow()) page->Show(!preview && m_nViewMode == kWysiwygMode);
    if (m_pRaw) m_pRaw->Show(!preview && m_nViewMode == kRawMode);
    m_pContent->Layout();
}

void CEditorFrame::ReopenSelectedPage(bool code)
{
    // The Code tab shows the page's script file as text; Layout shows the page.
    if (code) {
        m_nViewMode = kRawMode;
        m_bCodeFileMode = true;
        if (m_session) {
            m_session->SetViewMode(CPageFileSession::RawMode);
            m_session->SetCodeFileMode(true);
        }
        if (!m_pRaw && m_session && m_session->IsLoaded()) {
            // Made by the switch; the page written there first is replaced by the script file.
            m_nViewMode = kWysiwygMode;
            SwitchViewMode(kRawMode, true);
        } else if (!m_pRaw) {
            // Straight from the preview no page is open to write: the raw view comes empty and
            // the script opened below fills it.
            MakeRawView();
        }
        ShowPane(kPaneCode);
        m_bars.FollowViewMode(kRawMode);
        ShowModeInStatusBar();
    } else if (m_nViewMode == kRawMode) {
        m_nViewMode = kWysiwygMode;
        m_bCodeFileMode = false;
        if (m_session) {
            m_session->SetViewMode(CPageFileSession::WysiwygMode);
            m_session->SetCodeFileMode(false);
        }
        ShowPane(kPaneLayout);
        m_bars.FollowViewMode(kWysiwygMode);
        ShowModeInStatusBar();
    }
    if (m_pTree) m_pTree->OnSelChangedTree(false);
}

bool CEditorFrame::StartLocalServer()
{
    // The program starts its local web server at start-up and keeps it; a preview only checks
    // that it answers (the pane says so when it does not).
    return true;
}

void CEditorFrame::PreviewSelectedPage()
{
    if (m_pTree) m_pTree->PreviewSelectedPage(TRUE);
}
