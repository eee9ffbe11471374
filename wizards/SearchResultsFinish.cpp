#include "wizards/SearchResultsFinish.h"

#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "site/WebIndexPage.h"
#include "tagdoc/PageDefinition.h"
#include "wizards/ResultsPageSettings.h"
#include "wizards/SearchPageGenerator.h"
#include "wizards/SearchResultsChoices.h"
#include "wizards/SearchScriptGenerator.h"
#include "wizards/WizardStrings.h"

int GenerateSearchPages(const CSearchResultsChoices& choices, const CPageDefinition& settings, const CString& webFolder,
                        const CWebIndexPage& page, CUserPrompt& prompt)
{
    const int pageWritten = WriteSearchPage(choices, settings, webFolder, page, prompt);
    const int scriptWritten = WriteSearchScript(choices, settings, webFolder, page, prompt);
    return pageWritten && scriptWritten ? 1 : 0;
}

namespace {

BOOL ReportWriteFailure(const CString& path, CUserPrompt& prompt)
{
    CString text;
    text.Format(LoadResString(IDS_SEARCH_FILE_FAILED), path.c_str());
    prompt.AskText(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

} // namespace

BOOL CheckResultsPageName(const CWebIndexPage& page, CUserPrompt& prompt)
{
    if (!GetResultsPageBase(page).IsEmpty()) return TRUE;
    CString text;
    text.Format(LoadResString(IDS_SEARCH_NO_BASE), page.GetHtmlFile().c_str());
    prompt.AskText(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL FinishSearchResults(CSearchResultsChoices& choices, const CString& webFolder, CWebIndexPage& page,
                         CUserPrompt& prompt)
{
    if (!CheckResultsPageName(page, prompt)) return FALSE;
    CPageDefinition settings(GetPageDataFileName(webFolder, page));
    SaveTableSettings(choices, settings);
    SaveFieldsSettings(choices, settings);
    SaveSortAndTotalsSettings(choices, settings);
    if (!settings.Write()) return ReportWriteFailure(settings.m_strPath, prompt);
    // A page whose files are not all there is not made a results page; the generators have
    // said what failed.
    if (!GenerateSearchPages(choices, settings, webFolder, page, prompt)) return FALSE;
    const CWebIndexPage before = page;
    if (!RegisterResultsPages(webFolder, page)) {
        page = before;
        return ReportWriteFailure(GetResultsIndexFileName(webFolder, page), prompt);
    }
    return TRUE;
}
