#pragma once
// Writes the Quib script of a search-results page: it searches the chosen table with what the
// visitor typed into the search form, walks the matching records keeping totals and a count,
// and prints the tagged sections of the results page in order.

#include "platform/core/CString.h"

class CPageDefinition;
class CSearchResultsChoices;
class CWebIndexPage;
class CUserPrompt;

// Writes webFolder + the page's base name + ".quib", replacing it. The results format comes from
// the settings object. Returns 1 when the script was written; 0, after the message "Failed to
// create results HTML page", when it could not be.
int WriteSearchScript(const CSearchResultsChoices& choices, const CPageDefinition& settings, const CString& webFolder,
                      const CWebIndexPage& page, CUserPrompt& prompt);
