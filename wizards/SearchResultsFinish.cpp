#include "wizards/SearchResultsFinish.h"

#include "site/WebIndexPage.h"
#include "tagdoc/PageDefinition.h"
#include "wizards/ResultsPageSettings.h"
#include "wizards/SearchPageGenerator.h"
#include "wizards/SearchResultsChoices.h"
#include "wizards/SearchScriptGenerator.h"

int GenerateSearchPages(const CSearchResultsChoices& choices, const CPageDefinition& settings, const CString& webFolder,
                        const CWebIndexPage& page)
{
    const int pageWritten = WriteSearchPage(choices, settings, webFolder, page);
    const int scriptWritten = WriteSearchScript(choices, settings, webFolder, page);
    return pageWritten && scriptWritten ? 1 : 0;
}

BOOL FinishSearchResults(CSearchResultsChoices& choices, const CString& webFolder, CWebIndexPage& page)
{
    CPageDefinition settings(GetPageDataFileName(webFolder, page));
    SaveTableSettings(choices, settings);
    SaveFieldsSettings(choices, settings);
    SaveSortAndTotalsSettings(choices, settings);
    settings.Write();
    GenerateSearchPages(choices, settings, webFolder, page);
    RegisterResultsPages(webFolder, page);
    return TRUE;
}
