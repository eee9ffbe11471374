/*
 * Turns the choices of the search-results wizard into key/value groups of a page definition and
 * back again, and names and registers the files that stand beside the results page. Saving appends
 * groups in call order, and the reading functions walk the same groups through the small helpers
 * at the top, so a key or a YES/NO meaning changed on one side must change on the other. The tick
 * readers work on choices whose table and field list are already filled.
 */
#include "wizards/ResultsPageSettings.h"

#include <functional>

#include "site/SiteTree.h"
#include "site/WebIndexPage.h"
#include "tagdoc/PageDefinition.h"

namespace {

const char* YesNo(BOOL yes)
{
    return yes ? "YES" : "NO";
}

// Calls `visit` with each pair of a group, in order. An empty group (its ENDGROUP right after
// the BEGINGROUP) has no pairs.
void ForEachInGroup(const CPageDefinition& definition, const char* group,
                    const std::function<void(const CString&, const CString&)>& visit)
{
    // Both texts are reused for each pair, so a visitor must copy whatever it wants to keep after
    // its call returns.
    CString key, value;
    for (int i = definition.FindGroup(group, key, value); i >= 0 && key != "ENDGROUP";
         i = definition.GetNextInGroup(i, key, value))
        visit(key, value);
}

// The first pair of a group, if any.
bool FirstInGroup(const CPageDefinition& definition, const char* group, CString& value)
{
    CString key;
    // The callers read `value` only after a true result, since an empty group leaves the lookup
    // standing on its ENDGROUP pair.
    const int i = definition.FindGroup(group, key, value);
    return i >= 0 && key != "ENDGROUP";
}

// The first plain pair with the key, wherever it stands.
bool FindPair(const CPageDefinition& definition, const char* key, CString& value)
{
    // Group borders are not looked at, so a pair inside a group would match too if it came first.
    // On false `value` keeps its old text.
    for (const auto& pair : definition.m_arPairs) {
        if (pair->m_strKey == key) {
            value = pair->m_strValue;
            return true;
        }
    }
    return false;
}

// Ticks, through `tick`, the entry each value of the group's `key` pairs finds.
void TickFound(const CPageDefinition& definition, const char* group, const char* key, CSearchResultsChoices& choices,
               BOOL CSearchFieldEntry::*tick, CString* firstValue = nullptr)
{
    // Counts only pairs with the wanted key. The first such value is handed out before the lookup,
    // so the caller gets it even when no entry matches. Ticks are only set here, never cleared.
    bool first = true;
    ForEachInGroup(definition, group, [&](const CString& k, const CString& value) {
        if (k != key) return;
        if (first && firstValue) *firstValue = value;
        first = false;
        const int index = choices.FindEntry(value);
        if (index >= 0) choices.m_fields[static_cast<size_t>(index)].*tick = TRUE;
    });
}

} // namespace

CString GetResultsPageBase(const CWebIndexPage& page)
{
    // Without regard to case, so that "Find.HTML" and "x.htm" get companions of their own
    // rather than all sharing ".dat", ".quib" and ".web".
    const CString& name = page.GetHtmlFile();
    // The lowered copy serves for searching only. The cut is made in the original name, which
    // keeps its case: "Find.HTML" is found at 4 and gives "Find".
    CString lower = name;
    lower.MakeLower();
    const int at = lower.Find(".html");
    if (at >= 0) return name.Left(at);
    const int length = lower.GetLength();
    // For "x.htm" the length is 5, so one character, "x", is left. A bare ".htm" gives an empty
    // base, which CheckResultsPageName rejects.
    if (length >= 4 && lower.Right(4) == ".htm") return name.Left(length - 4);
    return CString();
}

CString GetPageDataFileName(const CString& webFolder, const CWebIndexPage& page)
{
    // The parts are joined as they are, so webFolder must already end in its separator.
    return webFolder + GetResultsPageBase(page) + ".dat";
}

CString GetResultsScriptFileName(const CString& webFolder, const CWebIndexPage& page)
{
    return webFolder + GetResultsPageBase(page) + ".quib";
}

CString GetResultsIndexFileName(const CString& webFolder, const CWebIndexPage& page)
{
    return webFolder + GetResultsPageBase(page) + ".web";
}

void SaveTableSettings(const CSearchResultsChoices& choices, CPageDefinition& definition)
{
    definition.BeginGroup("TABLE_INFO");
    definition.AddPair("TABLE", choices.m_strTable);
    definition.EndGroup("TABLE_INFO");
}

void SaveFieldsSettings(const CSearchResultsChoices& choices, CPageDefinition& definition)
{
    definition.BeginGroup("QUERY_INFO");
    // Descriptions are stored rather than field names, because reading back finds the entries by
    // description.
    for (const CSearchFieldEntry& entry : choices.m_fields)
        if (entry.bSearch) definition.AddPair("INPUTFIELDS", entry.Desc());
    definition.EndGroup("QUERY_INFO");

    definition.BeginGroup("DISPLAY_INFO");
    for (const CSearchFieldEntry& entry : choices.m_fields)
        if (entry.bDisplay) definition.AddPair("OUTPUTFIELDS", entry.Desc());
    definition.EndGroup("DISPLAY_INFO");

    definition.BeginGroup("RESULTS_INFO");
    // YES stands for any word, all fields and a single field in the three pairs that follow. The
    // default choices are thus written as LIST, YES, NO, YES, and ApplyResultsInfo must turn them
    // back the same way.
    definition.AddPair("RESULTS_FORMAT", choices.m_nFormat == FORMAT_TABLE ? "TABLE" : "LIST");
    definition.AddPair("RESULTS_MATCH", YesNo(choices.m_nMatch == MATCH_ANY_WORD));
    definition.AddPair("RESULTS_SELECT", YesNo(choices.m_nCombination == COMBINE_ALL_FIELDS));
    definition.AddPair("RESULTS_FIELD", YesNo(choices.m_nFormKind == FORM_SINGLE_FIELD));
    definition.EndGroup("RESULTS_INFO");
}

void SaveSortAndTotalsSettings(CSearchResultsChoices& choices, CPageDefinition& definition)
{
    // The text is rebuilt from the ticks, so whatever it held before is dropped. WriteSearchPage
    // later reads it from the same object, so saving has to come before generating.
    choices.m_strSortField.Empty();
    bool sortTicked = false;
    definition.BeginGroup("SORT_INFO");
    for (const CSearchFieldEntry& entry : choices.m_fields) {
        if (!entry.bSort) continue;
        // The flag, not the text, records that an entry was ticked, as a description could itself
        // be empty.
        if (!sortTicked) choices.m_strSortField = entry.Desc();
        sortTicked = true;
        definition.AddPair("INPUTFIELDS", entry.Desc());
    }
    definition.EndGroup("SORT_INFO");
    // Without a sort field there is nothing to order or group by (an empty sort text would
    // find the first field).
    if (!sortTicked) {
        choices.m_nSortOption = SORT_NONE;
        choices.m_bGrouped = FALSE;
    }

    // Indexed by the SortOption values 0, 1 and 2, so the order must follow that enum. Another
    // number falls back to index 0, NO_SORT.
    static const char* const kSortOptions[] = {"NO_SORT", "ASCENDING", "DESCENDING"};
    const int option = choices.m_nSortOption;
    definition.BeginGroup("SORT_OPTION");
    definition.AddPair("INPUTFIELDS", kSortOptions[option == SORT_ASCENDING || option == SORT_DESCENDING ? option : 0]);
    definition.EndGroup("SORT_OPTION");

    definition.BeginGroup("SORT_GROUP");
    definition.AddPair("INPUTFIELDS", YesNo(choices.m_bGrouped));
    definition.EndGroup("SORT_GROUP");

    definition.BeginGroup("TOTALS");
    for (const CSearchFieldEntry& entry : choices.m_fields)
        if (entry.bTotal) definition.AddPair("OUTPUTFIELDS", entry.Desc());
    definition.EndGroup("TOTALS");

    // These two stand outside a group, which is why they are read back with FindPair.
    definition.AddPair("SUBTOTALS", YesNo(choices.m_bSubtotals));
    definition.AddPair("COUNT", YesNo(choices.m_bCount));
}

CString GetStoredTable(const CPageDefinition& definition)
{
    CString table;
    ForEachInGroup(definition, "TABLE_INFO", [&](const CString& key, const CString& value) {
        // The first TABLE value that is not empty wins; later ones are ignored.
        if (key == "TABLE" && table.IsEmpty()) table = value;
    });
    return table;
}

void ApplyResultsInfo(const CPageDefinition& definition, CSearchResultsChoices& choices)
{
    ForEachInGroup(definition, "RESULTS_INFO", [&](const CString& key, const CString& value) {
        // Only the exact text "YES" counts, so "yes" or an empty value selects the other choice.
        // If a key is repeated, its last pair decides.
        const bool yes = value == "YES";
        if (key == "RESULTS_FORMAT")
            choices.m_nFormat = value == "TABLE" ? FORMAT_TABLE : FORMAT_LIST;
        else if (key == "RESULTS_MATCH")
            choices.m_nMatch = yes ? MATCH_ANY_WORD : MATCH_ENTIRE_PHRASE;
        else if (key == "RESULTS_SELECT")
            choices.m_nCombination = yes ? COMBINE_ALL_FIELDS : COMBINE_ANY_FIELD;
        else if (key == "RESULTS_FIELD")
            choices.m_nFormKind = yes ? FORM_SINGLE_FIELD : FORM_ALL_SELECTED;
    });
}

void ApplySortAndTotalsOptions(const CPageDefinition& definition, CSearchResultsChoices& choices)
{
    CString value;
    if (FirstInGroup(definition, "SORT_OPTION", value))
        choices.m_nSortOption = value == "ASCENDING"    ? SORT_ASCENDING
                                : value == "DESCENDING" ? SORT_DESCENDING
                                                        : SORT_NONE;
    if (FirstInGroup(definition, "SORT_GROUP", value)) choices.m_bGrouped = value == "YES";
    if (FindPair(definition, "SUBTOTALS", value)) choices.m_bSubtotals = value == "YES";
    if (FindPair(definition, "COUNT", value)) choices.m_bCount = value == "YES";
}

BOOL ApplyStoredFieldTicks(const CPageDefinition& definition, CSearchResultsChoices& choices)
{
    // The same description may occur in another table, so stored ticks are refused for a different
    // one. The comparison heeds case: "Orders" does not match "orders". m_strTable must be set
    // before the call.
    if (GetStoredTable(definition) != choices.m_strTable) return FALSE;
    TickFound(definition, "QUERY_INFO", "INPUTFIELDS", choices, &CSearchFieldEntry::bSearch);
    TickFound(definition, "DISPLAY_INFO", "OUTPUTFIELDS", choices, &CSearchFieldEntry::bDisplay);
    return TRUE;
}

BOOL ApplyStoredSortTicks(const CPageDefinition& definition, CSearchResultsChoices& choices)
{
    if (GetStoredTable(definition) != choices.m_strTable) return FALSE;
    CString firstSort;
    TickFound(definition, "SORT_INFO", "INPUTFIELDS", choices, &CSearchFieldEntry::bSort, &firstSort);
    // A sort field already chosen is kept; the stored one only fills the gap, and does so even if
    // its text found no entry to tick.
    if (choices.m_strSortField.IsEmpty()) choices.m_strSortField = firstSort;
    TickFound(definition, "TOTALS", "OUTPUTFIELDS", choices, &CSearchFieldEntry::bTotal);
    return TRUE;
}

int GetResultsFormat(const CPageDefinition& definition)
{
    // The starting value holds when the key is absent, although a new wizard starts with the list.
    // In a file written by SaveFieldsSettings the key is present as TABLE or LIST, and both
    // readers agree.
    int format = FORMAT_TABLE;
    ForEachInGroup(definition, "RESULTS_INFO", [&](const CString& key, const CString& value) {
        if (key == "RESULTS_FORMAT") format = value == "LIST" ? FORMAT_LIST : FORMAT_TABLE;
    });
    return format;
}

BOOL RegisterResultsPages(const CString& webFolder, CWebIndexPage& page)
{
    const CString base = GetResultsPageBase(page);
    CSiteTree writer(webFolder);
    // The outcome is kept and tested only after the page has been changed. A caller that wants the
    // old page back on failure must hold a copy, as FinishSearchResults does.
    const bool opened = writer.OpenIndexForWrite(base + ".web");
    page.SetCgiFile(base + ".quib");
    page.m_nLevel = 2;
    page.m_nPageType = PAGE_SEARCH;
    page.m_nRemovable = 1;
    page.m_nMenuItem = 1;
    if (!opened) return FALSE;
    // The entry is written from the page, so the fields above must be set first.
    writer.WritePageEntry(page);
    // Success is reported only once the index file has closed properly.
    return writer.CloseIndexFile() ? TRUE : FALSE;
}
