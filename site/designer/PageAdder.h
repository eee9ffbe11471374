#pragma once
// The site designer's commands that change the set of pages: Add, Remove, Properties, Data and
// Wizard, with the page wizards they start. They work on the site tree, leave the page files to
// the style applier (a new page is dirty, so the next preparation makes its file from the style's
// page) and end by writing the site index. The designer view owns one and forwards its command
// handlers to it; the dialogs and wizards come through `CAddPageUi`, the decisions between them
// through `CAddPageRequests`, and what a command tells comes back as its result.

#include <memory>
#include <vector>

#include "platform/core/CString.h"
#include "site/SiteTree.h"
#include "site/designer/AddPageUi.h"
#include "site/designer/PageFileIndex.h"

class CDesignProgress;
class CStyleApplier;
class CWebIndexHost;
class CWebPageKind;

// One entry of the designer's page-type combo box.
struct CPageTypeEntry
{
    int nType = 0;
    CString strTitle;
};

class CPageAdder
{
public:
    // The tree's web folder is the web's folder. The applier keeps the start item and the
    // modified flag of the designer. `requests` answers the commands' decisions.
    CPageAdder(CSiteTree& tree, CStyleApplier& applier, CAddPageUi& ui, CAddPageRequests& requests);
    CPageAdder(const CPageAdder&) = delete;
    CPageAdder& operator=(const CPageAdder&) = delete;

    // The web's data folder (ending in "/") and its name (for messages).
    void SetDataFolder(const CString& folder) { m_strDataFolder = folder; }
    void SetWebName(const CString& name) { m_strWebName = name; }
    // The designer's list of page kinds and the host the package reader reports to.
    void SetPageKinds(const std::vector<std::unique_ptr<CWebPageKind>>* kinds) { m_pPageKinds = kinds; }
    void SetHost(CWebIndexHost* host) { m_pHost = host; }
    void SetProgress(CDesignProgress* progress) { m_pProgress = progress; }

    // ---- the page-type combo ----
    // Rebuilds the combo's entries from the tree and the page kinds; "Blank Page" becomes the
    // current entry when it is offered.
    void FillPageTypeCombo();
    const std::vector<CPageTypeEntry>& GetComboEntries() const { return m_arCombo; }
    // The type of the combo's current entry; 0 when none is current.
    int GetComboType() const { return m_nComboType; }
    void SetComboType(int type) { m_nComboType = type; }

    // ---- commands ----
    // Each gives what it told the user after its last dialog, in order. A command whose first
    // dialog or question the user cancelled, or that changed nothing, is not done (code 1).
    CUserResult OnAddPage();
    CUserResult OnRemovePage();
    CUserResult OnPageProperties();
    // A page renamed in the tree: the new name becomes the page's title, as Properties would
    // make it. Not done (nothing changed) for an empty name or an item without a page.
    CUserResult RenamePage(HSITEITEM item, const CString& title);
    CUserResult OnData();
    CUserResult OnWizard();

    // The steps of the commands add what they tell to `told`.
    // Adds a page under the root (place Home Page) or under the selection. Type 0 takes the
    // combo's type. TRUE when a page was added; the new item is then selected.
    BOOL AddPage(int place, int type, const CString& title, const CString& baseName, CUserResult& told);
    // The New Web Page dialog (not for a results page), then a new entry as the last child of
    // `parent`; none on Cancel or when the name cannot be used.
    HSITEITEM CreatePageFiles(HSITEITEM parent, int type, CUserResult& told);
    // As CreatePageFiles with the given title and base name, asking whether the style applies.
    HSITEITEM AddImportedPage(HSITEITEM parent, int type, const CString& title, const CString& baseName,
                              CUserResult& told);

    BOOL RemovePage(CUserResult& told);
    void DeletePageFiles(HSITEITEM item);
    void DeleteSubtreeFiles(HSITEITEM item);
    // TRUE when every page below `item` has the item's type.
    BOOL CanRemovePage(HSITEITEM item) const;

    // The wizard of a page type for the selection: 1 finished, 0 cancelled or refused, -1 no
    // wizard.
    int RunPageWizard(int type, BOOL exists, CUserResult& told);
    int RunWizardForSelection(CUserResult& told);

    // The first item in display order whose page file is `htmlFile` (no regard to case) or
    // whose type is `type`, when `secondType` is -1 or the page's second type; with type 0 and
    // no name, the first item of that second type.
    HSITEITEM FindPage(int type, const CString& htmlFile, int secondType) const;
    void EnsureAdminPages(CUserResult& told);

    BOOL CanRunWizard() const;
    BOOL CanEditData() const;
    // TRUE when a new page of the type can be finished: a type that its wizard or data step
    // completes needs them built; any other type can always be added.
    BOOL CanCompletePageType(int type) const;

    // The page of `type` whose page file is `htmlFile` (the secure and admin home pages).
    // True when `item` is the secure home page "secure.html" or a page below it.
    static bool BelowSecureHome(HSITEITEM item);
    HSITEITEM FindHomePage(int type, const char* htmlFile) const;
    // Where new pages go: asks the user for the place first when `ask` (the question starts at
    // the home page), then selects the page they go under: the secure or the admin home page
    // when chosen and there, the page selected now for the current page, otherwise the home
    // page. FALSE when the user cancelled the question.
    BOOL SelectPlace(int& place, bool ask);
    void WriteIndex(CUserResult& told);
    void HideProgress();

    // The entry a new page starts with.
    static std::unique_ptr<CWebIndexPage> NewPageEntry(int type, const CString& title, const CString& baseName);
    // The text a new Blank Page is written with (before text-mode line ends).
    static const char* BlankPageText();

private:
    const CWebPageKind* FindPageKind(int type) const;
    // TRUE when `baseName` makes a page file name inside the web folder that no entry of the
    // tree uses yet and (for `mustBeNew`) that no file has yet; otherwise the reason is told.
    BOOL CheckNewPageName(const CString& baseName, bool mustBeNew, CUserResult& told) const;
    HSITEITEM InsertNewPage(HSITEITEM parent, std::unique_ptr<CWebIndexPage> page);
    BOOL AddPackage(const CWebPageKind& kind, HSITEITEM parent, CUserResult& told);
    // Hands what was told so far to the user before a dialog opens over it.
    void TellBeforeDialog(CUserResult& told);
    // The properties sheet of the selection.
    void EditSelectedProperties(CUserResult& told);
    // Deletes a file of the web when the name stays inside the web folder.
    void DeleteWebFile(const CString& name) const;
    void ForgetItem(HSITEITEM item);
    // After a page's title changed: its title images are made again, the index is written.
    void TitleChanged(const CWebIndexPage& page, CUserResult& told);

    CSiteTree& m_tree;
    CStyleApplier& m_applier;
    CAddPageUi& m_ui;
    CAddPageRequests& m_requests;
    CString m_strDataFolder;
    CString m_strWebName;
    const std::vector<std::unique_ptr<CWebPageKind>>* m_pPageKinds = nullptr;
    CWebIndexHost* m_pHost = nullptr;
    CDesignProgress* m_pProgress = nullptr;
    std::vector<CPageTypeEntry> m_arCombo;
    int m_nComboType = 0;
    // Set when the user cancelled the New Web Page dialog of the page being added.
    bool m_bCancelled = false;
    // FindPage's answers by page file, for the check of every new page's name.
    mutable CPageFileIndex m_pageFiles;
};
