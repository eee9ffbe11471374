#pragma once
// What the designer asks of the user through its own dialogs: "Add Page", "New Web Page" and the
// import file dialog, and the page properties sheet. The page wizards are not part of this
// program yet, so the designer offers no command that reaches them.

#include "site/designer/AddPageUi.h"

class wxWindow;

class CDesignerUi : public CAddPageUi
{
public:
    CDesignerUi(wxWindow* parent, const CString& webFolder) : m_pParent(parent), m_strWebFolder(webFolder) {}

    BOOL AskPlace(BOOL secureHome, BOOL adminHome, BOOL currentPage, int& place) override;
    BOOL AskNewPage(int type, CString& title, CString& baseName) override;
    WizardResult RunWizard(int, HSITEITEM, BOOL) override { return WizardResult::NoWizard; }
    BOOL EditProperties(HSITEITEM item) override;
    BOOL AskImportFiles(const CString& folder, std::vector<CString>& files) override;

private:
    wxWindow* m_pParent;
    CString m_strWebFolder;
};
