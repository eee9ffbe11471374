#pragma once
// Writes the results page of a search: one HTML file that is both the search form and the
// template the page's script fills, cut into tagged sections (HEADER, BODY, SEARCH_RESULTS,
// KEYBREAK, TABLE_HEADER or ITEM, TOTALS, SUBTOTALS, NO_DATA_FOUND, FOOTER). Record values
// stand in it as "*(table.field)" substitutions for the server to fill in.

#include "platform/core/CString.h"

class CPageDefinition;
class CSearchResultsChoices;
class CWebIndexPage;
class CUserPrompt;

// Writes webFolder + the page's HTML file name, replacing it. The results format comes from the
// settings object. Returns 1 when the page was written; 0, after the message "Failed to create
// search HTML page" to `prompt`, when it could not be.
int WriteSearchPage(const CSearchResultsChoices& choices, const CPageDefinition& settings, const CString& webFolder,
                    const CWebIndexPage& page, CUserPrompt& prompt);
