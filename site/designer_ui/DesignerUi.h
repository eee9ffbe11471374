#pragma once
// What the designer asks of the user through its own dialogs: "Add Page", "New Web Page" and the
// import file dialog, the page properties sheet and the page wizards.

#include <functional>

#include "site/designer/AddPageUi.h"

class wxWindow;

// What the designer can start for a page: its wizard sheet, or its data step.
enum class PageWizardStep { Wizard, Data };
// Whether the program has that step for a page type (DesignerUiWizards.cpp, beside RunWizard).
bool IsPageWizardBuilt(int type, PageWizardStep step);
// The store's data sheet for a web (web folder ending in "/"): the program hands it in, the
// designer runs it for an Online Store page. Gives the sheet's result (IDOK, IDCANCEL).
using StoreDataRunner = std::function<int(wxWindow* parent, const CString& webFolder)>;
void SetStoreDataRunner(StoreDataRunner runner);
bool HasStoreDataRunner();
// The store wizard for a web, handed in the same way; gives ID_WIZFINISH or IDCANCEL.
using StoreWizardRunner = std::function<int(wxWindow* parent, const CString& webFolder)>;
void SetStoreWizardRunner(StoreWizardRunner runner);
bool HasStoreWizardRunner();

class CDesignerUi : public CAddPageUi
{
public:
    CDesignerUi(wxWindow* parent, const CString& webFolder) : m_pParent(parent), m_strWebFolder(webFolder) {}

    BOOL AskPlace(BOOL secureHome, BOOL adminHome, BOOL currentPage, int& place) override;
    BOOL AskNewPage(int type, CString& title, CString& baseName) override;
    // The search-results wizard for a Search Page; a Form Page says that its wizard is missing;
    // an Online Store page runs the store's data sheet.
    WizardResult RunWizard(int type, HSITEITEM item, BOOL exists) override;
    WizardResult RunStoreWizard(HSITEITEM item) override;
    BOOL HasWizard(int type) const override { return IsPageWizardBuilt(type, PageWizardStep::Wizard); }
    BOOL HasDataStep(int type) const override { return IsPageWizardBuilt(type, PageWizardStep::Data); }
    BOOL EditProperties(HSITEITEM item) override;
    BOOL AskImportFiles(const CString& folder, std::vector<CString>& files) override;

    // The web's data folder (ending in "/") and name, for the search wizard.
    void SetWebData(const CString& dataFolder, const CString& webName)
    {
        m_strDataFolder = dataFolder;
        m_strWebName = webName;
    }

private:
    wxWindow* m_pParent;
    CString m_strWebFolder;
    CString m_strDataFolder;
    CString m_strWebName;
};
