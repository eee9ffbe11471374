#pragma once
// Writes the Quib script of a search-results page: it searches the chosen table with what the
// visitor typed into the search form, walks the matching records keeping totals and a count,
// and prints the tagged sections of the results page in order.

#include "platform/core/CString.h"

class CPageDefinition;
class CSearchResultsChoices;
class CWebIndexPage;
#include "platform/core/UserPrompt.h"

// Writes webFolder + the page's base name + ".quib", replacing it. The results format comes from
// the settings object. Fails, telling why and then "Failed to create results HTML page", when the
// script could not be written.
CUserResult WriteSearchScript(const CSearchResultsChoices& choices, const CPageDefinition& settings,
                              const CString& webFolder, const CWebIndexPage& page);
