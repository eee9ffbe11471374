/*
 * Answers each dialog from fields a test sets beforehand and logs the arguments in vectors that
 * grow until the test clears them.
 */
#include "tests/addpage/FakeAddPageUi.h"

BOOL FakeAddPageUi::AskPlace(BOOL secureHome, BOOL adminHome, BOOL currentPage, int& chosen)
{
    placeQuestions.push_back({secureHome, adminHome, currentPage});
    // Written even when placeOk is FALSE, so a cancel still changes the caller's variable.
    chosen = place;
    return placeOk;
}

BOOL FakeAddPageUi::AskNewPage(int type, CString& outTitle, CString& outBase)
{
    newPageTypes.push_back(type);
    outTitle = title;
    outBase = baseName;
    return newPageOk;
}

WizardResult FakeAddPageUi::RunWizard(int type, HSITEITEM, BOOL exists)
{
    wizardTypes.push_back(type);
    wizardExists.push_back(exists);
    return wizard;
}

BOOL FakeAddPageUi::EditProperties(HSITEITEM item)
{
    ++propertiesShown;
    // Only OK renames; an empty newTitle then blanks the title.
    if (propertiesOk && item && item->GetPage()) item->GetPage()->m_strTitle = newTitle;
    return propertiesOk;
}

BOOL FakeAddPageUi::AskImportFiles(const CString& folder, std::vector<CString>& chosen)
{
    importFolders.push_back(folder);
    chosen = files;
    return filesOk;
}

ScriptedRequests& ScriptedPageRequests::Script()
{
    // Destroys the previous script, so references from earlier Script() or Made() calls dangle.
    m_script = std::make_unique<ScriptedRequests>();
    return *m_script;
}

void ScriptedPageRequests::TellBeforeDialog(const CUserResult& told)
{
    // Texts accumulate across calls; Script() does not reset them.
    for (const CString& text : told.Texts())
        toldBeforeDialog.push_back(text);
}
