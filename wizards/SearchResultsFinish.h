#pragma once
// What the search-results wizard does on Finish, apart from its windows: the settings file, the
// results page, its script and the page's registration as a results page.

#include "platform/core/CString.h"

class CPageDefinition;
class CSearchResultsChoices;
class CWebIndexPage;

// Writes the results page and then its script, each whatever the other gave. 1 only when both
// were written, else 0.
int GenerateSearchPages(const CSearchResultsChoices& choices, const CPageDefinition& settings, const CString& webFolder,
                        const CWebIndexPage& page);

// The finish sequence: a new settings object with the groups of the table page, the fields page
// and the sort-and-totals page (in that order; the sort field becomes the first ticked sort
// entry), the settings file written, the pages generated and `page` registered as a results page.
// Returns TRUE whatever the generators reported: they report their own failures.
BOOL FinishSearchResults(CSearchResultsChoices& choices, const CString& webFolder, CWebIndexPage& page);
