#pragma once
// The page-tree pane of the page editor's frame: the web's site tree (read from "webindex.web",
// or a tree the caller lends) in a tree control that follows every change of the tree. Choosing
// a page opens it in the frame's editing view, or shows it in the preview pane through the local
// web server. The pane reaches the frame only through IPageTreeFrame, so it runs beside any
// frame that offers those services, and on its own with none.

#include <wx/panel.h>

#include <memory>

#include "platform/core/CString.h"
#include "site/SiteTree.h"

class CSiteTreeCtrl;
class wxTreeEvent;

// What the pane needs of the page editor's frame: the tab strip (Preview, Layout and, for pages
// with a script, Code), the view in its right pane, opening a file and the preview.
class IPageTreeFrame
{
public:
    enum class RightPane { Other, Wysiwyg, RawHtml, Preview };
    static constexpr int kCodeTab = 2;
    static constexpr int kCodeTabValue = 1102;

    virtual ~IPageTreeFrame() = default;
    virtual RightPane GetRightPane() const = 0;
    virtual int GetTabCount() const = 0;
    virtual int GetCurrentTab() const = 0; // -1: none
    virtual void SetCurrentTab(int tab) = 0;
    virtual void InsertTab(int position, const CString& text, int value) = 0;
    virtual void DeleteTab(int position) = 0;
    // Loads the file into the editor (asking to save the page being edited); FALSE when the file
    // cannot be opened.
    virtual BOOL OpenPage(BOOL openAsNew, const CString& path) = 0;
    virtual void SetViewMode(int mode) = 0;
    virtual void Navigate(const CString& address) = 0;
    virtual void ActivatePreview() = 0;
    // The main window's title names the file being shown.
    virtual void UpdateTitle(const CString& fileName) = 0;
};

// The folders and the local server's port the pane works with.
struct CWebTreeSetup
{
    CString webFolder;     // ends in "/"
    CString installFolder; // ends in "/"
    CString portSuffix;    // ":port"
    // The open web as the application's shell gives it (empty without a shell).
    static CWebTreeSetup FromApp();
};

class CWebTreeView : public wxPanel
{
public:
    enum { IDD = 167, IDC_TREE = 1052 };
    static constexpr int kRawViewMode = 3;

    // `frame` (borrowed; none: choosing a page does nothing); `model` (borrowed; none: a tree of
    // the pane's own, read from the web's "webindex.web" by OnInitialUpdate).
    CWebTreeView(wxWindow* parent, const CWebTreeSetup& setup, IPageTreeFrame* frame = nullptr,
                 CSiteTree* model = nullptr);
    ~CWebTreeView() override;

    // Shows "Home Page" until the site index is read, then the web's pages; a lent tree that
    // already holds pages is shown as it is.
    void OnInitialUpdate();
    // The selection changed; `byProgram` when the program, not the user, changed it (the preview
    // then stays where it is).
    void OnSelChangedTree(bool byProgram = false);
    void PreviewSelectedPage(BOOL fromSelection);
    void AddCodeTab();
    void RemoveCodeTab();

    CSiteTree& Model() { return *m_pModel; }
    CSiteTreeCtrl* TreeCtrl() const { return m_pTreeCtrl; }
    void SetFrame(IPageTreeFrame* frame) { m_pFrame = frame; }
    void SetNoNavigation(BOOL on) { m_bNoNavigation = on; }
    BOOL IsOpenAsNew() const { return m_bOpenAsNew; }
    BOOL IsCodeTabRemoved() const { return m_bCodeTabRemoved; }
    // The Code tab is there for a page with a script file, and gone for one without.
    void FollowScriptFile(const CWebIndexPage& page);

private:
    // The selected page; none (nothing happens) without a selection, and "Invalid Web Page!" for
    // an item without a page.
    const CWebIndexPage* SelectedPage(bool& hadItem) const;
    void OnTreeSelChanged(wxTreeEvent& event);

    CWebTreeSetup m_setup;
    IPageTreeFrame* m_pFrame = nullptr;
    std::unique_ptr<CSiteTree> m_ownModel;
    CSiteTree* m_pModel = nullptr;
    CSiteTreeCtrl* m_pTreeCtrl = nullptr;
    BOOL m_bNoNavigation = FALSE;
    BOOL m_bOpenAsNew = FALSE;
    BOOL m_bCodeTabRemoved = FALSE;
    bool m_bInitialising = false;
};
