#pragma once
// Writes the results page of a search: one HTML file that is both the search form and the
// template the page's script fills, cut into tagged sections (HEADER, BODY, SEARCH_RESULTS,
// KEYBREAK, TABLE_HEADER or ITEM, TOTALS, SUBTOTALS, NO_DATA_FOUND, FOOTER). Record values
// stand in it as "*(table.field)" substitutions for the server to fill in.

#include "platform/core/CString.h"

class CPageDefinition;
class CSearchResultsChoices;
class CWebIndexPage;
#include "platform/core/UserPrompt.h"

// Writes webFolder + the page's HTML file name, replacing it. The results format comes from the
// settings object. Fails, telling why and then "Failed to create search HTML page", when the page
// could not be written.
CUserResult WriteSearchPage(const CSearchResultsChoices& choices, const CPageDefinition& settings,
                            const CString& webFolder, const CWebIndexPage& page);
