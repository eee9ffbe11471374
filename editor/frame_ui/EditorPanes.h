#pragma once
// The editor frame's panes: the page tree on the left and, on the right, the Preview/Layout/Code
// tab strip over the content pane, which shows the page window, the raw HTML view or the
// browser. The frame owns them; the page tree reaches them as its frame (IPageTreeFrame), and
// the tab strip's switch carries its steps out through them.

#include "editor/frame/PaneSwitch.h"
#include "site/tree_ui/WebTreeView.h"

class CBrowserFView;
class CEditorFrame;
class CRawEditView1;
class wxNotebook;
class wxNotebookEvent;
class wxPanel;
class wxSplitterWindow;
class wxWindow;

class CEditorPanes final : public IPageTreeFrame, public IPaneHost
{
public:
    explicit CEditorPanes(CEditorFrame& frame) : m_frame(frame), m_switch(*this) {}
    CEditorPanes(const CEditorPanes&) = delete;
    CEditorPanes& operator=(const CEditorPanes&) = delete;

    // Makes the page tree, the tab strip and the content pane in the frame; the bars dock
    // around the client (null until then).
    void Create(const CWebTreeSetup& treeSetup);
    wxWindow* GetClient() const;
    // The pane the page window, the raw HTML view and the browser share.
    wxPanel* GetContent() const { return m_pContent; }
    CWebTreeView* GetTree() const { return m_pTree; }
    wxNotebook* GetTabs() const { return m_pTabs; }
    CRawEditView1* GetRawView() const { return m_pRaw; }
    CBrowserFView* GetBrowser() const { return m_pBrowser; }
    // The pane the content pane shows (kPanePreview, kPaneLayout or kPaneCode).
    int GetCurrentPane() const { return m_switch.GetCurrentPane(); }
    // Chooses a tab as the user would (the pane switches).
    void SelectTab(int pane);
    // The raw HTML view in the content pane, made once (hidden until a pane shows it).
    CRawEditView1& MakeRawView();
    // The preview went to `address`: the page tree selects the page it shows, and the Code tab
    // comes or goes with that page's script.
    void SelectTreeEntryFor(const CString& address);
    // A script debug address of the preview: the Code tab shows the line (1-based) of the page's
    // script.
    void ShowSourceLine(int line, const CString& fileName);

    // IPageTreeFrame
    RightPane GetRightPane() const override;
    int GetTabCount() const override;
    int GetCurrentTab() const override;
    void SetCurrentTab(int tab) override;
    void InsertTab(int position, const CString& text, int value) override;
    void DeleteTab(int position) override;
    BOOL OpenPage(BOOL openAsNew, const CString& path) override;
    void SetViewMode(int mode) override;
    void Navigate(const CString& address) override;
    void ActivatePreview() override;
    void UpdateTitle(const CString& fileName) override;

    // IPaneHost
    void HideEditBars() override;
    void RestoreEditBars() override;
    void ShowPane(int pane) override;
    void ReopenSelectedPage(bool code) override;
    BOOL SaveModified() override;
    void ClosePage() override;
    bool StartLocalServer() override;
    void PreviewSelectedPage() override;

private:
    void OnTabChanged(wxNotebookEvent& event);
    // One pane switch at a time (the page tree's preview asks back for the Preview tab).
    bool RunSwitch(int pane);

    CEditorFrame& m_frame;
    CPaneSwitch m_switch;
    wxSplitterWindow* m_pOuter = nullptr;
    CWebTreeView* m_pTree = nullptr;
    wxNotebook* m_pTabs = nullptr;
    wxPanel* m_pContent = nullptr;
    CRawEditView1* m_pRaw = nullptr;
    CBrowserFView* m_pBrowser = nullptr;
    bool m_bSettingTab = false;
    bool m_bSwitching = false;
    int m_nSwitchTarget = 0;
};
