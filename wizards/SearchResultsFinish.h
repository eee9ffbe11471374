#pragma once
// What the search-results wizard does on Finish, apart from its windows: the settings file, the
// results page, its script and the page's registration as a results page.

#include "platform/core/CString.h"

class CPageDefinition;
class CSearchResultsChoices;
class CWebIndexPage;
class CUserPrompt;

// Writes the results page and then its script, each whatever the other gave. 1 only when both
// were written, else 0. What failed is told to `prompt`.
int GenerateSearchPages(const CSearchResultsChoices& choices, const CPageDefinition& settings, const CString& webFolder,
                        const CWebIndexPage& page, CUserPrompt& prompt);

// TRUE when the page's file name gives its companion files a name; else says so to `prompt`.
BOOL CheckResultsPageName(const CWebIndexPage& page, CUserPrompt& prompt);

// The finish sequence: a new settings object with the groups of the table page, the fields page
// and the sort-and-totals page (in that order; the sort field becomes the first ticked sort
// entry), the settings file written, the pages generated and `page` registered as a results page.
// FALSE, with the failure reported and `page` left as it was, when the page's name gives no
// companion names or the settings file, the page or its script could not be written; FALSE
// also when the page's index entry file could not be written.
BOOL FinishSearchResults(CSearchResultsChoices& choices, const CString& webFolder, CWebIndexPage& page,
                         CUserPrompt& prompt);
