#pragma once
// The search-results wizard's three pages without their windows: which tables the table page
// offers, when each page's buttons are enabled, how the sort list's ticks behave, and when the
// field lists are rebuilt. One model serves every run of the wizard, so that the choices of
// one run are where the next run starts; each run re-reads the page's settings file.

#include <vector>

#include "platform/core/CString.h"
#include "wizards/SearchResultsChoices.h"

class CPageDefinition;
class CWebIndexPage;
#include "platform/core/UserPrompt.h"

// The tables a folder's "*.dbf" files make: a data file pairs with the dictionary whose name is
// its own with "_def" before ".dbf", compared without regard to case. The result holds each
// paired table once, spelt as its dictionary file spells it, in the list's order (no case
// first). A dictionary without its data file, or a data file without dictionary, is left out.
std::vector<CString> PairTables(const std::vector<CString>& dbfFiles);

// What the sort list's check states allow on the sort-and-totals page.
struct CSortControls
{
    bool sortOptionsEnabled = false; // "&No Sort", "&Ascending", "&Descending"
    bool groupingEnabled = false;    // "&Results Grouped by Sort Field"
};

// The sort list's rule, run after the user ticks, unticks or selects an entry of it.
// `selected` is the entry concerned (-1: none); it counts as the choice only while it is ticked.
// A ticked choice unticks every other sort entry; without a ticked choice the first ticked
// entry stays and the others are unticked, so at most one sort field is ever ticked. With no
// entry ticked the sort option becomes No Sort and the grouping is cleared.
CSortControls ApplySortTickRule(CSearchResultsChoices& choices, int selected);

class CSearchWizardModel
{
public:
    // Starts a run for `page` (not owned; it is the site tree's own entry and is changed by
    // Finish). The folders end in "/".
    void BeginRun(CWebIndexPage* page, const CString& webFolder, const CString& dataFolder, const CString& webName);

    CSearchResultsChoices& Choices() { return m_choices; }
    const CSearchResultsChoices& Choices() const { return m_choices; }
    CWebIndexPage* Page() const { return m_pPage; }
    const CString& WebName() const { return m_strWebName; }
    const CString& DataFolder() const { return m_strDataFolder; }

    // ---- table page ----
    // Fills the table list from the data folder and selects the table the settings file names
    // (else the one of the last run), the first entry that begins with it. FALSE when there is
    // nothing to offer: no data file at all, or no paired table and no stored table.
    BOOL FillTableList();
    const std::vector<CString>& Tables() const { return m_tables; }
    int TableSelection() const { return m_nTableSel; }
    // The list's selection changed (-1: none); a selection becomes the table name.
    void SelectTable(int index);
    // Next and the double click on the table page: TRUE when a table is chosen.
    BOOL CanLeaveTablePage() const { return !m_choices.m_strTable.IsEmpty(); }

    // ---- fields page ----
    // The page opens: the stored results choices apply, the lists are to be filled again.
    void InitFieldsPage();
    // The page becomes active: TRUE when the lists were rebuilt for another table.
    BOOL ActivateFieldsPage();
    // Next is enabled while a field to search and a field to display are ticked.
    BOOL FieldsPageCanGoNext() const;
    void LeaveFieldsPage() { m_strFieldsTable = m_choices.m_strTable; }

    // ---- sort-and-totals page ----
    void InitSortPage();
    // TRUE when the sort and totals ticks were set again for another table.
    BOOL ActivateSortPage();
    void LeaveSortPage() { m_strSortTable = m_choices.m_strTable; }
    // The state of the sort option buttons and of the grouping box.
    CSortControls SortControls() const;
    // "Display S&ubtotals " and "Display Count of &Listed Items": while a total is ticked.
    BOOL TotalsOptionsEnabled() const { return m_choices.HasTotals(); }

    // ---- finish ----
    // The settings file, the page, its script and the page's registration. Fails, telling why,
    // with the page not registered, when a file could not be written.
    CUserResult Finish();

private:
    // The page's settings file, read afresh; FALSE when there is none.
    BOOL ReadSettings(CPageDefinition& definition) const;

    CSearchResultsChoices m_choices;
    CWebIndexPage* m_pPage = nullptr;
    CString m_strWebFolder;
    CString m_strDataFolder;
    CString m_strWebName;
    std::vector<CString> m_tables;
    int m_nTableSel = -1;
    CString m_strFieldsTable; // the table the field lists were last filled for
    CString m_strSortTable;   // the table the sort and totals ticks were last set for
};
