#pragma once
// The companion files of a search-results page and the settings file's content: the names
// beside the page's HTML file (".dat" settings, ".quib" script, ".web" index entry), the groups
// each wizard page appends when the wizard finishes, how the pages read them back, and the
// registration of the page's site-index entry as a results page.

#include "platform/core/CString.h"
#include "wizards/SearchResultsChoices.h"

class CPageDefinition;
class CWebIndexPage;

// The page's HTML file name cut before its first ".html", or before a final ".htm", both
// without regard to case; empty for any other name.
CString GetResultsPageBase(const CWebIndexPage& page);
// webFolder + base + ".dat" / ".quib" / ".web".
CString GetPageDataFileName(const CString& webFolder, const CWebIndexPage& page);
CString GetResultsScriptFileName(const CString& webFolder, const CWebIndexPage& page);
CString GetResultsIndexFileName(const CString& webFolder, const CWebIndexPage& page);

// The groups of the table page: TABLE_INFO.
void SaveTableSettings(const CSearchResultsChoices& choices, CPageDefinition& definition);
// The groups of the fields page: QUERY_INFO, DISPLAY_INFO and RESULTS_INFO.
void SaveFieldsSettings(const CSearchResultsChoices& choices, CPageDefinition& definition);
// The groups of the sort-and-totals page: SORT_INFO, SORT_OPTION, SORT_GROUP, TOTALS and the
// plain pairs SUBTOTALS and COUNT. The sort field becomes the first ticked sort entry; with none
// ticked it is empty and the sort option and the grouping are cleared first.
void SaveSortAndTotalsSettings(CSearchResultsChoices& choices, CPageDefinition& definition);

// Reading back, as the pages do when they open. Keys and group names are compared with case.
// The table named by TABLE_INFO (empty when none).
CString GetStoredTable(const CPageDefinition& definition);
// RESULTS_INFO into the fields page's four choices; absent keys leave a choice as it is.
void ApplyResultsInfo(const CPageDefinition& definition, CSearchResultsChoices& choices);
// SORT_OPTION, SORT_GROUP (first value of each), SUBTOTALS and COUNT; absent ones leave a
// choice as it is.
void ApplySortAndTotalsOptions(const CPageDefinition& definition, CSearchResultsChoices& choices);
// The stored field ticks, applied only when TABLE_INFO names the chosen table (FALSE, nothing
// ticked, when it does not). Each stored description ticks the entry the list's find-string
// search finds; one that finds nothing is ignored.
// The fields page's lists: QUERY_INFO and DISPLAY_INFO.
BOOL ApplyStoredFieldTicks(const CPageDefinition& definition, CSearchResultsChoices& choices);
// The sort-and-totals page's lists: SORT_INFO and TOTALS. The first SORT_INFO value also
// becomes the sort field when that is empty.
BOOL ApplyStoredSortTicks(const CPageDefinition& definition, CSearchResultsChoices& choices);

// The results format the generators use: RESULTS_INFO's RESULTS_FORMAT "LIST" gives the list,
// anything else (also no value) the table.
int GetResultsFormat(const CPageDefinition& definition);

// Makes `page` a results page (script base + ".quib", level 2, type 1002, removable, menu item
// 1) and writes it as the one entry of webFolder + base + ".web". The page is changed even when
// the file cannot be written; FALSE then.
BOOL RegisterResultsPages(const CString& webFolder, CWebIndexPage& page);
