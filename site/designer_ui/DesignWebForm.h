#pragma once
// The window of the Build Web step: the page-type combo, the page tree and the page buttons. It
// owns the site tree and the designer's cores (page generator, style applier, page adder and
// importer) and forwards every command to them; the view that shows it only supplies the
// application's folders and the main window's progress.

#include <wx/panel.h>

#include <memory>
#include <vector>

#include "platform/core/CString.h"
#include "site/SiteTree.h"
#include "site/WebIndex.h"
#include "site/designer/AddPageUi.h"
#include "site/designer/DesignProgress.h"

class CDesignProgressDlg;
class CPageProgressDlg;
class CPageAdder;
class CPageGenerator;
class CPageImporter;
class CSiteTreeCtrl;
class CStyleApplier;
class CStyleGraphicsProgress;
class wxButton;
class wxChoice;
class wxMenu;
class wxTreeEvent;

// The application's folders and names the designer works with.
struct CDesignerSetup
{
    CString installFolder; // ends in "/"
    CString webFolder;     // ends in "/"
    CString dataFolder;    // ends in "/"
    CString webName;
    CString styleName;
};

// How the designer started.
enum class DesignerStart {
    Opened,          // the web's pages were read
    NewWeb,          // no page list yet: a home page was made and the web built once
    IndexUnreadable, // the page list exists but could not be read: shown empty, nothing written
    UnknownPageType  // the home page's name is missing from the string table
};

class CDesignWebForm : public wxPanel, public CWebIndexHost, public CDesignProgress
{
public:
    enum {
        IDD = 221,
        IDC_TREE = 1000,
        IDC_PAGE_TYPE = 1003,
        IDC_ADD = 1045,
        IDC_REMOVE = 1047,
        IDC_PROPERTIES = 1070,
        IDC_IMPORT = 1135,
        IDC_DATA = 1184,
        IDC_WIZARD = 1185,
        // the tree's pop-up menu, and the Remove command of the Edit menu
        ID_POPUP_ADD = 32834,
        ID_POPUP_IMPORT = 32835,
        ID_POPUP_REMOVE = 32836,
        ID_POPUP_DATA = 32837,
        ID_POPUP_WIZARD = 32838,
        ID_REMOVE_PAGE = 32819
    };

    // `ui` answers the dialogs (borrowed); none: the designer's own dialogs.
    CDesignWebForm(wxWindow* parent, const CDesignerSetup& setup, CAddPageUi* ui = nullptr);
    ~CDesignWebForm() override;

    // Reads the page list (or starts a new web), the page kinds and the combo.
    DesignerStart OnInitialUpdate();
    void FillPageTypeCombo();
    // Enables the buttons for the selection.
    void UpdateButtons();
    // Whether a button's or pop-up command's action applies to the selection now.
    bool IsCommandEnabled(int id) const;
    // The tree's pop-up menu, its commands enabled as their buttons are (the caller owns it).
    wxMenu* BuildPopupMenu() const;

    // ---- commands ----
    void OnAdd();
    void OnImport();
    void OnRemove();
    void OnProperties();
    // The selected page's wizard (search and form pages).
    void OnWizard();
    // The selected page's data step (store and discussion pages).
    void OnData();
    // Applies the style (all pages regenerated when `regenerate`); never while the page list
    // could not be read, so that the damaged file is not replaced.
    void ApplyStyleSheet(BOOL regenerate, BOOL force);

    // ---- moving pages ----
    // TRUE when `item` may be dragged: not the home page, and its page may be removed.
    BOOL CanDrag(HSITEITEM item) const;
    // Makes `dragged` and its subtree children of `target`; FALSE (with a beep) when refused.
    BOOL DropPage(HSITEITEM dragged, HSITEITEM target, BOOL rightButton = FALSE);
    static BOOL IsBelow(HSITEITEM item, HSITEITEM ancestor);

    // ---- progress window ----
    void ShowProgress(const CString& caption, const CString& detail) override;
    void HideProgress() override;
    // A run over the pages shows its page count with a Cancel in a dialog of its own.
    bool ShowPageCount(int done, int total) override;
    CDesignProgressDlg* GetProgressDlg() const { return m_pProgressDlg; }
    CPageProgressDlg* GetPageProgress() const { return m_pPageProgress.get(); }
    // The main window's status line, which also shows each caption; none by default.
    void SetStatusSink(CStyleGraphicsProgress* sink) { m_pStatusSink = sink; }

    // ---- the site tree model's host ----
    void EnableView(bool enable) override { Enable(enable); }
    void SetItemToSelect(HSITEITEM item) override { m_pItemToSelect = item; }
    std::vector<std::unique_ptr<CWebPageKind>>* GetPageKinds() override { return &m_arPageKinds; }

    CSiteTree& Tree() { return *m_pTree; }
    CSiteTreeCtrl* TreeCtrl() const { return m_pTreeCtrl; }
    wxChoice* PageTypeCombo() const { return m_pCombo; }
    wxButton* Button(int id) const;
    CPageGenerator& Generator() { return *m_pGenerator; }
    CStyleApplier& Applier() { return *m_pApplier; }
    CPageAdder& Adder() { return *m_pAdder; }
    bool IsIndexUnreadable() const { return m_bIndexUnreadable; }
    const CDesignerSetup& Setup() const { return m_setup; }

private:
    void CreateControls();
    DesignerStart StartNewWeb();
    // After a command: the combo, the buttons and the selection follow the tree.
    void AfterCommand();
    void OnComboChanged();
    void OnTreeSelChanged(wxTreeEvent& event);
    void OnTreeActivated(wxTreeEvent& event);
    void OnBeginDrag(wxTreeEvent& event);
    void OnEndDrag(wxTreeEvent& event);
    void OnTreeBeginLabelEdit(wxTreeEvent& event);
    void OnTreeEndLabelEdit(wxTreeEvent& event);
    void OnTreeKeyDown(wxTreeEvent& event);
    void OnTreeItemMenu(wxTreeEvent& event);
    void OnCommandId(int id);

    CDesignerSetup m_setup;
    std::unique_ptr<CSiteTree> m_pTree;
    std::unique_ptr<CAddPageUi> m_ownUi;
    CAddPageUi* m_pUi = nullptr;
    std::unique_ptr<CPageGenerator> m_pGenerator;
    std::unique_ptr<CStyleApplier> m_pApplier;
    std::unique_ptr<CPageAdder> m_pAdder;
    std::unique_ptr<CPageImporter> m_pImporter;
    std::vector<std::unique_ptr<CWebPageKind>> m_arPageKinds;

    CSiteTreeCtrl* m_pTreeCtrl = nullptr;
    wxChoice* m_pCombo = nullptr;
    CDesignProgressDlg* m_pProgressDlg = nullptr;
    std::unique_ptr<CPageProgressDlg> m_pPageProgress;
    CStyleGraphicsProgress* m_pStatusSink = nullptr;
    HSITEITEM m_pItemToSelect = nullptr;
    HSITEITEM m_pDragged = nullptr;
    bool m_bRightDrag = false;
    bool m_bIndexUnreadable = false;
};
