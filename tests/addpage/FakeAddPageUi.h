#pragma once
// The designer's dialogs, wizards and file dialog answered from a script, recording what was
// asked.

#include <vector>

#include "site/designer/AddPageUi.h"

struct PlaceQuestion
{
    BOOL secureHome, adminHome, currentPage;
};

class FakeAddPageUi : public CAddPageUi
{
public:
    BOOL AskPlace(BOOL secureHome, BOOL adminHome, BOOL currentPage, int& chosen) override;
    BOOL AskNewPage(int type, CString& title, CString& baseName) override;
    WizardResult RunWizard(int type, HSITEITEM item, BOOL exists) override;
    BOOL EditProperties(HSITEITEM item) override;
    BOOL AskImportFiles(const CString& folder, std::vector<CString>& chosen) override;

    // "Add Page"
    BOOL placeOk = TRUE;
    int place = PLACE_HOME;
    std::vector<PlaceQuestion> placeQuestions;
    // "New Web Page"
    BOOL newPageOk = TRUE;
    CString title, baseName;
    std::vector<int> newPageTypes;
    // wizards
    WizardResult wizard = WizardResult::NoWizard;
    std::vector<int> wizardTypes;
    std::vector<BOOL> wizardExists;
    // properties: the title OK gives the page
    BOOL propertiesOk = FALSE;
    CString newTitle;
    int propertiesShown = 0;
    // import
    BOOL filesOk = TRUE;
    std::vector<CString> files;
    std::vector<CString> importFolders;
};
