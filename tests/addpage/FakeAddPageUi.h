#pragma once
// The designer's dialogs, wizards and file dialog answered from a script, recording what was
// asked; and the page commands' decisions answered from a script, with what a command told
// before its dialogs.

#include <memory>
#include <vector>

#include "site/designer/AddPageUi.h"
#include "tests/support/TestSupport.h"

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

// The decisions of the page commands answered from a script (ScriptedRequests: an unscripted
// decision fails the test), and the texts a command told before it opened a dialog, in order.
class ScriptedPageRequests : public CAddPageRequests
{
public:
    // A new script for the decisions from here on; the one before must have been used up.
    ScriptedRequests& Script();
    // The decisions put since the last Script().
    const ScriptedRequests& Made() const { return *m_script; }
    void Decide(CUserRequest& request) override { m_script->Decide(request); }
    void TellBeforeDialog(const CUserResult& told) override;

    std::vector<CString> toldBeforeDialog;

private:
    std::unique_ptr<ScriptedRequests> m_script = std::make_unique<ScriptedRequests>();
};
