/*
 * Carries the wizard's choices from page to page and rebuilds a page's lists when the chosen table
 * has changed. BeginRun comes first, because reading the settings file and finishing both need its
 * page and folders. The table page sets the table name, the fields page loads that table's fields
 * and puts the stored ticks on them, and the sort page adds the sort and totals ticks.
 * m_strFieldsTable and m_strSortTable hold the table each page was last left with; emptying one
 * forces a rebuild at the next activation. Finish passes the collected choices on to
 * FinishSearchResults.
 */
#include "wizards/SearchWizardModel.h"

#include <algorithm>
#include <set>
#include <string>

#include "platform/core/Paths.h"
#include "platform/core/WebFileKinds.h"
#include "site/WebIndexPage.h"
#include "tagdoc/PageDefinition.h"
#include "wizards/ResultsPageSettings.h"
#include "wizards/SearchResultsFinish.h"

namespace {

// Serves both ways: it is cut off a file name to get the table name, and appended to the table
// name to find the dictionary.
const char kDictionarySuffix[] = "_def.dbf";

bool EndsWithNoCase(const CString& text, const char* suffix)
{
    const int n = CString(suffix).GetLength();
    return text.GetLength() >= n && text.Right(n).CompareNoCase(suffix) == 0;
}

CSortControls SortControlsOf(const CSearchResultsChoices& choices)
{
    CSortControls controls;
    for (const CSearchFieldEntry& entry : choices.m_fields)
        controls.sortOptionsEnabled = controls.sortOptionsEnabled || entry.bSort;
    // Groups are found by comparing neighbouring records, so grouping needs a sort field and a
    // direction.
    controls.groupingEnabled = controls.sortOptionsEnabled &&
                               (choices.m_nSortOption == SORT_ASCENDING || choices.m_nSortOption == SORT_DESCENDING);
    return controls;
}

} // namespace

std::vector<CString> PairTables(const std::vector<CString>& dbfFiles)
{
    std::vector<CString> dataFiles;
    std::vector<CString> dictionaries;
    // The dictionaries are taken out from the last name to the first, and paired in that order.
    for (auto it = dbfFiles.rbegin(); it != dbfFiles.rend(); ++it) {
        // "orders_def.dbf" has 14 characters and the suffix 8, which leaves "orders"; sizeof
        // counts the ending null, hence the -1.
        if (EndsWithNoCase(*it, kDictionarySuffix))
            dictionaries.push_back(it->Left(it->GetLength() - static_cast<int>(sizeof kDictionarySuffix - 1)));
    }
    for (const CString& name : dbfFiles)
        if (!EndsWithNoCase(name, kDictionarySuffix)) dataFiles.push_back(name);

    // Marks data files already taken, so two dictionaries whose names differ only in case cannot
    // both claim the same one.
    std::vector<bool> paired(dataFiles.size(), false);
    std::vector<CString> tables;
    for (const CString& dictionary : dictionaries) {
        for (size_t i = 0; i < dataFiles.size(); ++i) {
            if (paired[i] || dataFiles[i].CompareNoCase(dictionary + ".dbf") != 0) continue;
            paired[i] = true;
            tables.push_back(dictionary);
            break;
        }
    }
    // Being stable, the sort leaves names that differ only in case in the order they were paired.
    std::stable_sort(tables.begin(), tables.end(), CStringNoCaseLess());
    return tables;
}

CSortControls ApplySortTickRule(CSearchResultsChoices& choices, int selected)
{
    auto& fields = choices.m_fields;
    // An index out of range counts as no choice, like -1 or an unticked entry.
    const bool choice =
        selected >= 0 && static_cast<size_t>(selected) < fields.size() && fields[size_t(selected)].bSort;
    // With entries 1 and 3 ticked, selecting 3 keeps 3, while selecting the unticked 0 falls back
    // to the first ticked entry, 1.
    int keep = choice ? selected : -1;
    for (size_t i = 0; i < fields.size() && keep < 0; ++i)
        if (fields[i].bSort) keep = static_cast<int>(i);
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i].bSort = static_cast<int>(i) == keep ? TRUE : FALSE;
    if (keep < 0) {
        choices.m_nSortOption = SORT_NONE;
        choices.m_bGrouped = FALSE;
    }
    return SortControlsOf(choices);
}

// Leaves the choices and the two table markers alone. InitFieldsPage and InitSortPage empty the
// markers, so both belong to each run.
void CSearchWizardModel::BeginRun(CWebIndexPage* page, const CString& webFolder, const CString& dataFolder,
                                  const CString& webName)
{
    m_pPage = page;
    m_strWebFolder = webFolder;
    m_strDataFolder = dataFolder;
    m_strWebName = webName;
}

BOOL CSearchWizardModel::ReadSettings(CPageDefinition& definition) const
{
    // A run without a page is treated like a page without a settings file.
    if (!m_pPage) return FALSE;
    return definition.Read(GetPageDataFileName(m_strWebFolder, *m_pPage), TRUE);
}

BOOL CSearchWizardModel::FillTableList()
{
    // Cleared before the early returns, so a failed fill leaves no list or selection from an
    // earlier run.
    m_tables.clear();
    m_nTableSel = -1;
    // No data folder is no tables (not the working folder's).
    if (m_strDataFolder.IsEmpty()) return FALSE;
    const std::vector<CString> files = ListFolder(m_strDataFolder, "*.dbf");
    if (files.empty()) return FALSE;
    // A results page is public: the tables visitors write (orders, carts, users, sessions, form
    // submissions) and the shop's payment methods are never offered, nor kept from older settings.
    const std::set<std::string> visitorTables = VisitorTables(m_strWebFolder);
    for (const CString& table : PairTables(files))
        if (IsPublicContentTable(visitorTables, table.view())) m_tables.push_back(table);

    CPageDefinition settings;
    ReadSettings(settings);
    const CString stored = GetStoredTable(settings);
    if (!stored.IsEmpty()) m_choices.m_strTable = stored;
    // Covers the name left from the last run as well as the stored one.
    if (!m_choices.m_strTable.IsEmpty() && !IsPublicContentTable(visitorTables, m_choices.m_strTable.view()))
        m_choices.m_strTable.Empty();
    // A list with nothing in it leaves the user nothing to choose, whatever the settings name.
    if (m_tables.empty()) return FALSE;
    if (!m_choices.m_strTable.IsEmpty()) {
        const int length = m_choices.m_strTable.GetLength();
        // Compares only the beginning: a stored "cust" selects the first entry that starts with
        // it, such as "Customers".
        for (size_t i = 0; i < m_tables.size() && m_nTableSel < 0; ++i)
            if (m_tables[i].Left(length).CompareNoCase(m_choices.m_strTable) == 0) m_nTableSel = static_cast<int>(i);
    }
    // Replaces the name by the full entry as the list spells it, or empties it when no entry
    // matched.
    SelectTable(m_nTableSel);
    return TRUE;
}

void CSearchWizardModel::SelectTable(int index)
{
    m_nTableSel = index >= 0 && static_cast<size_t>(index) < m_tables.size() ? index : -1;
    m_choices.m_strTable = m_nTableSel >= 0 ? m_tables[static_cast<size_t>(m_nTableSel)] : CString();
}

void CSearchWizardModel::InitFieldsPage()
{
    m_strFieldsTable.Empty();
    CPageDefinition settings;
    if (ReadSettings(settings)) ApplyResultsInfo(settings, m_choices);
}

// The marker is set in LeaveFieldsPage, not here, so activating the page again without leaving it
// rebuilds the lists.
BOOL CSearchWizardModel::ActivateFieldsPage()
{
    // The second test matters when no table is chosen: two empty names are equal, yet the old
    // fields must still be cleared.
    if (m_strFieldsTable == m_choices.m_strTable && !m_strFieldsTable.IsEmpty()) return FALSE;
    m_choices.m_fields.clear();
    // New entries carry no sort or totals ticks: the sort-and-totals page sets them again.
    m_strSortTable.Empty();
    if (m_choices.m_strTable.IsEmpty()) return TRUE;
    LoadSearchFields(m_strDataFolder + m_choices.m_strTable + kDictionarySuffix, m_choices.m_fields);
    CPageDefinition settings;
    // The ticks go onto existing entries, so the fields have to be loaded first.
    if (ReadSettings(settings)) ApplyStoredFieldTicks(settings, m_choices);
    return TRUE;
}

// One field may satisfy both conditions; an empty list satisfies neither.
BOOL CSearchWizardModel::FieldsPageCanGoNext() const
{
    bool search = false, display = false;
    for (const CSearchFieldEntry& entry : m_choices.m_fields) {
        search = search || entry.bSearch;
        display = display || entry.bDisplay;
    }
    return search && display;
}

void CSearchWizardModel::InitSortPage()
{
    m_strSortTable.Empty();
    // The choices outlive a run, so without this a page with no settings file would take over the
    // last run's sort field.
    m_choices.m_strSortField.Empty();
    CPageDefinition settings;
    if (ReadSettings(settings)) ApplySortAndTotalsOptions(settings, m_choices);
}

BOOL CSearchWizardModel::ActivateSortPage()
{
    if (m_strSortTable == m_choices.m_strTable && !m_strSortTable.IsEmpty()) return FALSE;
    // Totals are cleared along with the sort ticks, so both come from the settings file alone.
    for (CSearchFieldEntry& entry : m_choices.m_fields)
        entry.bSort = entry.bTotal = FALSE;
    CPageDefinition settings;
    if (ReadSettings(settings)) ApplyStoredSortTicks(settings, m_choices);
    // The stored sort field is the one that stays ticked.
    ApplySortTickRule(m_choices, m_choices.m_strSortField.IsEmpty() ? -1 : m_choices.FindSortField());
    return TRUE;
}

CSortControls CSearchWizardModel::SortControls() const
{
    return SortControlsOf(m_choices);
}

CUserResult CSearchWizardModel::Finish()
{
    // Without a page the result fails with no text added here.
    if (!m_pPage) return CUserResult().Fail();
    return FinishSearchResults(m_choices, m_strWebFolder, *m_pPage);
}
