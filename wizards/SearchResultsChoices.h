#pragma once
// What the three pages of the search-results wizard collect, held apart from their windows so
// that the settings file, the results page and the list script can be written (and tested)
// from it: the table, the table's usable fields with the four ticks each can carry, and the
// radio-button and check-box choices.

#include <vector>

#include "data/DataDictionaryRow.h"
#include "platform/core/CString.h"

// One usable field of the chosen table. The fields page's two lists and the sort-and-totals
// page's two lists hold the same entries in the same order, so one entry carries the tick of
// each list.
struct CSearchFieldEntry
{
    CDataDictionaryRow row;
    BOOL bSearch = FALSE;  // ticked among the fields to search
    BOOL bDisplay = FALSE; // ticked among the fields to display
    BOOL bSort = FALSE;    // ticked in the sort list
    BOOL bTotal = FALSE;   // ticked in the totals list

    // The text the lists show.
    const CString& Desc() const { return row[DD_DESC]; }
    const CString& Name() const { return row[DD_NAME]; }
    const CString& Type() const { return row[DD_TYPE]; }
};

// Radio-button values, as the pages number their buttons.
enum SearchCombination { COMBINE_ALL_FIELDS = 0, COMBINE_ANY_FIELD = 1 };
enum SearchMatch { MATCH_ANY_WORD = 0, MATCH_ENTIRE_PHRASE = 1 };
enum SearchFormKind { FORM_SINGLE_FIELD = 0, FORM_ALL_SELECTED = 1 };
enum ResultsFormat { FORMAT_TABLE = 0, FORMAT_LIST = 1 };
enum SortOption { SORT_NONE = 0, SORT_ASCENDING = 1, SORT_DESCENDING = 2 };

class CSearchResultsChoices
{
public:
    // Table page.
    CString m_strTable;

    // Fields page.
    std::vector<CSearchFieldEntry> m_fields;
    int m_nCombination = COMBINE_ANY_FIELD;
    int m_nMatch = MATCH_ANY_WORD;
    int m_nFormKind = FORM_SINGLE_FIELD;
    int m_nFormat = FORMAT_LIST;

    // Sort-and-totals page.
    CString m_strSortField; // the description of the ticked sort entry
    int m_nSortOption = SORT_NONE;
    BOOL m_bGrouped = FALSE;
    BOOL m_bCount = FALSE;
    BOOL m_bSubtotals = FALSE;

    // The list box's find-string search: the first entry whose description begins with
    // `text`, without regard to case (an empty text finds the first entry); -1 when none does.
    int FindEntry(const CString& text) const;
    // The sort field S: the entry the sort field text finds, or -1.
    int FindSortField() const { return FindEntry(m_strSortField); }
    BOOL HasTotals() const;
};

// Reads the data dictionary at `dictionaryPath` (a "<table>_def.dbf") and appends one entry per
// field the wizard offers: every row after the first whose field status is not "DELETE" (any
// case) and whose INTERNAL kind is "USER" or "SYSTEM" (with case), in dictionary order, none
// ticked. FALSE when no path is given; a dictionary that cannot be read gives no entries.
BOOL LoadSearchFields(const CString& dictionaryPath, std::vector<CSearchFieldEntry>& entries);
