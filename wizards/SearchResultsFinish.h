#pragma once
// What the search-results wizard does on Finish, apart from its windows: the settings file, the
// results page, its script and the page's registration as a results page.

#include "platform/core/CString.h"

class CPageDefinition;
class CSearchResultsChoices;
class CWebIndexPage;

#include "platform/core/UserPrompt.h"

// Writes the results page and then its script, each whatever the other gave. Ok only when both
// were written; the result tells what failed.
CUserResult GenerateSearchPages(const CSearchResultsChoices& choices, const CPageDefinition& settings,
                                const CString& webFolder, const CWebIndexPage& page);

// Ok when the page's file name gives its companion files a name; else fails, saying so.
CUserResult CheckResultsPageName(const CWebIndexPage& page);

// The finish sequence: a new settings object with the groups of the table page, the fields page
// and the sort-and-totals page (in that order; the sort field becomes the first ticked sort
// entry), the settings file written, the pages generated and `page` registered as a results page.
// Fails, telling why and with `page` left as it was, when the page's name gives no companion
// names or the settings file, the page or its script could not be written; fails also when the
// page's index entry file could not be written.
CUserResult FinishSearchResults(CSearchResultsChoices& choices, const CString& webFolder, CWebIndexPage& page);
