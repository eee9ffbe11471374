// The search-results wizard's pages as their windows use them: which tables the table page
// offers, when the field and sort lists are filled again, the sort list's tick rule, the
// buttons, and a second run that starts from what the first one stored.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "site/WebIndexPage.h"
#include "tests/searchwizard/SearchWizardWeb.h"
#include "tests/support/TestSupport.h"
#include "wizards/SearchWizardModel.h"

namespace {

std::string ReadBytes(const CString& path)
{
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path.c_str();
    return bytes;
}

std::vector<std::string> Texts(const std::vector<CString>& list)
{
    std::vector<std::string> out;
    for (const CString& s : list)
        out.emplace_back(s.c_str());
    return out;
}

std::string Ticks(const CSearchResultsChoices& c, BOOL CSearchFieldEntry::*tick)
{
    std::string out;
    for (const CSearchFieldEntry& e : c.m_fields)
        out += e.*tick ? 'x' : '.';
    return out;
}

void SetTicks(CSearchResultsChoices& c, BOOL CSearchFieldEntry::*tick, const std::string& marks)
{
    for (size_t i = 0; i < c.m_fields.size(); ++i)
        c.m_fields[i].*tick = i < marks.size() && marks[i] == 'x';
}

class SearchWizardModel : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        m_web = TempDir() + "web/";
        m_data = m_web + "db/";
        ASSERT_TRUE(MakeSearchTable(m_data, "products", kProductFields));
        m_page.m_strTitle = "Find";
        m_page.SetHtmlFile("find.html");
        m_page.m_nPageType = PAGE_SEARCH;
    }

    // A run as the wizard makes it: the table page, then the fields page and the sort page.
    void StartRun(CSearchWizardModel& model)
    {
        model.BeginRun(&m_page, m_web, m_data, "Acme");
        ASSERT_TRUE(model.FillTableList());
    }
    void ToSortPage(CSearchWizardModel& model)
    {
        model.InitFieldsPage();
        model.ActivateFieldsPage();
        model.LeaveFieldsPage();
        model.InitSortPage();
        model.ActivateSortPage();
    }

    CString m_web, m_data;
    CWebIndexPage m_page;
};

TEST(SearchWizardTables, DataFilesPairWithTheirDictionaries)
{
    const struct
    {
        std::vector<CString> files;
        std::vector<std::string> tables;
    } cases[] = {
        // A data file in capitals pairs with a dictionary in lower case; the list shows the
        // dictionary's spelling.
        {{"PRODUCTS.DBF", "products_def.dbf"}, {"products"}},
        {{"Orders_DEF.DBF", "orders.dbf"}, {"Orders"}},
        // A dictionary without data file and a data file without dictionary are not offered.
        {{"lonely_def.dbf", "stray.dbf", "items.dbf", "items_def.dbf"}, {"items"}},
        // Sorted without regard to case.
        {{"zeta.dbf", "zeta_def.dbf", "Alpha.dbf", "Alpha_def.dbf", "beta.dbf", "beta_def.dbf"},
         {"Alpha", "beta", "zeta"}},
        // One data file pairs with one dictionary only: the one listed last.
        {{"a.dbf", "a_def.dbf", "A_def.dbf"}, {"A"}},
        // "_def" inside a name is not a dictionary.
        {{"my_define.dbf", "my_define_def.dbf"}, {"my_define"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.empty() ? "(none)" : c.files[0].c_str());
        EXPECT_EQ(Texts(PairTables(c.files)), c.tables);
    }
}

TEST_F(SearchWizardModel, NoTableToOfferEndsTheWizard)
{
    CSearchWizardModel model;
    // No data folder at all, an empty one, and one with only unpaired files.
    model.BeginRun(&m_page, m_web, TempDir() + "none/", "Acme");
    EXPECT_FALSE(model.FillTableList());
    // No data folder named: the tables of the working folder are not the web's.
    ASSERT_TRUE(MakeSearchTable(TempDir() + "cwd/", "here", kProductFields));
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path((TempDir() + "cwd/").c_str());
    model.BeginRun(&m_page, m_web, "", "Acme");
    const BOOL filled = model.FillTableList();
    std::filesystem::current_path(previous);
    EXPECT_FALSE(filled);
    const CString lonely = TempDir() + "lonely/";
    ASSERT_TRUE(CreateFolder(lonely));
    model.BeginRun(&m_page, m_web, lonely, "Acme");
    EXPECT_FALSE(model.FillTableList());
    WriteTempFile("lonely/stray.dbf", "x");
    WriteTempFile("lonely/orphan_def.dbf", "x");
    // Even a stored table does not make an empty list worth showing.
    WriteTempFile("web/find.dat", "PAGETYPE=0\nBEGINGROUP=TABLE_INFO\nTABLE=stray\nENDGROUP=TABLE_INFO\n");
    EXPECT_FALSE(model.FillTableList());
    EXPECT_TRUE(model.Tables().empty());
}

TEST_F(SearchWizardModel, TablePageSelectsTheStoredTable)
{
    ASSERT_TRUE(MakeSearchTable(m_data, "Orders", {{"TOTAL", "Total", "USER", "Currency"}}));
    CSearchWizardModel model;
    StartRun(model);
    EXPECT_EQ(Texts(model.Tables()), (std::vector<std::string>{"Orders", "products"}));
    // Nothing stored, nothing chosen before: no selection, and Next refuses.
    EXPECT_EQ(model.TableSelection(), -1);
    EXPECT_FALSE(model.CanLeaveTablePage());

    // The settings file's table is found by the start of its name, without regard to case.
    WriteTempFile("web/find.dat", "PAGETYPE=0\nBEGINGROUP=TABLE_INFO\nTABLE=PROD\nENDGROUP=TABLE_INFO\n");
    StartRun(model);
    EXPECT_EQ(model.TableSelection(), 1);
    EXPECT_EQ(model.Choices().m_strTable, "products");
    EXPECT_TRUE(model.CanLeaveTablePage());

    // Without a settings file the table of the last run stays chosen.
    RemoveFile(m_web + "find.dat");
    model.SelectTable(0);
    StartRun(model);
    EXPECT_EQ(model.Choices().m_strTable, "Orders");

    // A stored table that is gone selects nothing.
    WriteTempFile("web/find.dat", "PAGETYPE=0\nBEGINGROUP=TABLE_INFO\nTABLE=gone\nENDGROUP=TABLE_INFO\n");
    StartRun(model);
    EXPECT_EQ(model.TableSelection(), -1);
    EXPECT_FALSE(model.CanLeaveTablePage());
}

TEST_F(SearchWizardModel, FieldListsAreFilledForTheChosenTableOnly)
{
    ASSERT_TRUE(MakeSearchTable(m_data, "orders", {{"TOTAL", "Total", "USER", "Currency"}}));
    // Stored ticks for "products".
    WriteTempFile("web/find.dat", "PAGETYPE=0\nBEGINGROUP=TABLE_INFO\nTABLE=products\nENDGROUP=TABLE_INFO\n"
                                  "BEGINGROUP=QUERY_INFO\nINPUTFIELDS=Title\nENDGROUP=QUERY_INFO\n"
                                  "BEGINGROUP=DISPLAY_INFO\nOUTPUTFIELDS=price\nOUTPUTFIELDS=Gone\n"
                                  "ENDGROUP=DISPLAY_INFO\n");
    CSearchWizardModel model;
    StartRun(model);
    ASSERT_EQ(model.Choices().m_strTable, "products");
    model.InitFieldsPage();
    EXPECT_TRUE(model.ActivateFieldsPage());
    CSearchResultsChoices& c = model.Choices();
    std::vector<std::string> descs;
    for (const CSearchFieldEntry& e : c.m_fields)
        descs.emplace_back(e.Desc().c_str());
    EXPECT_EQ(descs, (std::vector<std::string>{"Record Id", "Title", "Price", "Quantity", "Maker"}));
    EXPECT_EQ(Ticks(c, &CSearchFieldEntry::bSearch), ".x...");
    EXPECT_EQ(Ticks(c, &CSearchFieldEntry::bDisplay), "..x..");

    // The user's ticks survive going back and forth on the same table.
    SetTicks(c, &CSearchFieldEntry::bSearch, "x....");
    model.LeaveFieldsPage();
    EXPECT_FALSE(model.ActivateFieldsPage());
    EXPECT_EQ(Ticks(c, &CSearchFieldEntry::bSearch), "x....");

    // Another table: new lists, and the stored ticks do not apply to it.
    model.SelectTable(0);
    ASSERT_EQ(c.m_strTable, "orders");
    EXPECT_TRUE(model.ActivateFieldsPage());
    EXPECT_EQ(c.m_fields.size(), 2u);
    EXPECT_EQ(Ticks(c, &CSearchFieldEntry::bSearch), "..");
    EXPECT_EQ(Ticks(c, &CSearchFieldEntry::bDisplay), "..");
}

TEST_F(SearchWizardModel, NextOnTheFieldsPageNeedsASearchAndADisplayTick)
{
    CSearchWizardModel model;
    StartRun(model);
    model.SelectTable(0);
    model.InitFieldsPage();
    model.ActivateFieldsPage();
    const struct
    {
        const char* search;
        const char* display;
        bool next;
    } cases[] = {{".....", ".....", false},
                 {"x....", ".....", false},
                 {".....", "....x", false},
                 {"x....", "....x", true},
                 {"xxxxx", "xxxxx", true}};
    for (const auto& c : cases) {
        SetTicks(model.Choices(), &CSearchFieldEntry::bSearch, c.search);
        SetTicks(model.Choices(), &CSearchFieldEntry::bDisplay, c.display);
        EXPECT_EQ(model.FieldsPageCanGoNext() != FALSE, c.next) << c.search << " " << c.display;
    }

    // A table none of whose fields the wizard offers leaves nothing to tick.
    ASSERT_TRUE(MakeSearchTable(m_data, "hidden", {{"A", "A", "Hidden", "Text"}, {"B", "B", "QUERY", "Text"}}));
    CString dictionary = m_data + "hidden_def.dbf";
    std::vector<CSearchFieldEntry> none;
    LoadSearchFields(dictionary, none);
    ASSERT_EQ(none.size(), 1u); // only the SYSTEM "ID" field of the helper
    model.BeginRun(&m_page, m_web, m_data, "Acme");
    ASSERT_TRUE(model.FillTableList());
    model.SelectTable(0);
    ASSERT_EQ(model.Choices().m_strTable, "hidden");
    model.ActivateFieldsPage();
    SetTicks(model.Choices(), &CSearchFieldEntry::bSearch, "x");
    EXPECT_FALSE(model.FieldsPageCanGoNext());
}

// Ticking a second sort field unticks the first; unticking the only one resets the sort option
// and the grouping; the option buttons and the grouping box follow.
TEST(SearchWizardSort, TickRule)
{
    const struct
    {
        const char* before; // sort ticks after the user's click
        int selected;       // the entry clicked
        int option;         // sort option before
        BOOL grouped;
        const char* after;
        int optionAfter;
        BOOL groupedAfter;
        bool optionsEnabled, groupingEnabled;
    } cases[] = {
        // A second tick clears the first, whichever comes first in the list.
        {"x.x..", 2, SORT_ASCENDING, TRUE, "..x..", SORT_ASCENDING, TRUE, true, true},
        {"x.x..", 0, SORT_DESCENDING, FALSE, "x....", SORT_DESCENDING, FALSE, true, true},
        // Unticking the only sort field: No Sort, no grouping, everything off.
        {".....", 1, SORT_DESCENDING, TRUE, ".....", SORT_NONE, FALSE, false, false},
        // Selecting an unticked entry changes nothing but keeps one tick at most.
        {".x.x.", 0, SORT_NONE, FALSE, ".x...", SORT_NONE, FALSE, true, false},
        // No sort order: the grouping box is off, though a field is ticked.
        {"...x.", 3, SORT_NONE, TRUE, "...x.", SORT_NONE, TRUE, true, false},
        {"...x.", -1, SORT_ASCENDING, FALSE, "...x.", SORT_ASCENDING, FALSE, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " @" + std::to_string(c.selected));
        CSearchResultsChoices choices;
        choices.m_fields.resize(5);
        SetTicks(choices, &CSearchFieldEntry::bSort, c.before);
        choices.m_nSortOption = c.option;
        choices.m_bGrouped = c.grouped;
        const CSortControls controls = ApplySortTickRule(choices, c.selected);
        EXPECT_EQ(Ticks(choices, &CSearchFieldEntry::bSort), c.after);
        EXPECT_EQ(choices.m_nSortOption, c.optionAfter);
        EXPECT_EQ(choices.m_bGrouped, c.groupedAfter);
        EXPECT_EQ(controls.sortOptionsEnabled, c.optionsEnabled);
        EXPECT_EQ(controls.groupingEnabled, c.groupingEnabled);
    }
}

TEST_F(SearchWizardModel, SortPageListsEveryFieldAndAppliesItsRule)
{
    // Two stored sort fields (a hand-edited file): only the first stays ticked.
    WriteTempFile("web/find.dat", "PAGETYPE=0\nBEGINGROUP=TABLE_INFO\nTABLE=products\nENDGROUP=TABLE_INFO\n"
                                  "BEGINGROUP=SORT_INFO\nINPUTFIELDS=Quantity\nINPUTFIELDS=Title\n"
                                  "ENDGROUP=SORT_INFO\nBEGINGROUP=SORT_OPTION\nINPUTFIELDS=DESCENDING\n"
                                  "ENDGROUP=SORT_OPTION\nBEGINGROUP=TOTALS\nOUTPUTFIELDS=Price\nENDGROUP=TOTALS\n");
    CSearchWizardModel model;
    StartRun(model);
    ToSortPage(model);
    CSearchResultsChoices& c = model.Choices();
    EXPECT_EQ(Ticks(c, &CSearchFieldEntry::bSort), "...x.");
    EXPECT_EQ(Ticks(c, &CSearchFieldEntry::bTotal), "..x..");
    EXPECT_EQ(c.m_nSortOption, SORT_DESCENDING);
    EXPECT_TRUE(model.SortControls().groupingEnabled);
    EXPECT_TRUE(model.TotalsOptionsEnabled());

    // The fields page filled again for another table: the sort page follows, even when it
    // was last left on the first table.
    model.LeaveSortPage();
    ASSERT_TRUE(MakeSearchTable(m_data, "zoo", {{"NAME", "Name", "USER", "Text"}}));
    model.BeginRun(&m_page, m_web, m_data, "Acme");
    ASSERT_TRUE(model.FillTableList());
    model.SelectTable(1);
    ASSERT_EQ(c.m_strTable, "zoo");
    EXPECT_TRUE(model.ActivateFieldsPage());
    model.LeaveFieldsPage();
    model.SelectTable(0);
    EXPECT_TRUE(model.ActivateFieldsPage());
    model.LeaveFieldsPage();
    EXPECT_TRUE(model.ActivateSortPage());
    EXPECT_EQ(Ticks(c, &CSearchFieldEntry::bSort), "...x.");

    // Nothing stored ticked: sort and grouping are reset by the rule.
    RemoveFile(m_web + "find.dat");
    c.m_bGrouped = TRUE;
    c.m_nSortOption = SORT_ASCENDING;
    model.InitSortPage();
    model.SelectTable(1);
    model.ActivateFieldsPage();
    EXPECT_TRUE(model.ActivateSortPage());
    EXPECT_EQ(c.m_nSortOption, SORT_NONE);
    EXPECT_FALSE(c.m_bGrouped);
    EXPECT_FALSE(model.SortControls().sortOptionsEnabled);
    EXPECT_FALSE(model.TotalsOptionsEnabled());
}

// Grouping asked for with no sort field ticked would group the results by the first field:
// Finish stores no sort and no grouping, and the script and page break on nothing.
TEST_F(SearchWizardModel, FinishWithoutSortFieldGroupsNothing)
{
    CSearchWizardModel model;
    StartRun(model);
    model.SelectTable(0);
    ToSortPage(model);
    CSearchResultsChoices& c = model.Choices();
    SetTicks(c, &CSearchFieldEntry::bSearch, ".x...");
    SetTicks(c, &CSearchFieldEntry::bDisplay, ".xx..");
    c.m_bGrouped = TRUE;
    c.m_nSortOption = SORT_ASCENDING;
    const CUserResult finished = model.Finish();
    ASSERT_TRUE(finished.ok());
    EXPECT_TRUE(finished.notices.empty());
    const std::string settings = ReadBytes(m_web + "find.dat");
    EXPECT_NE(settings.find("BEGINGROUP=SORT_OPTION\r\nINPUTFIELDS=NO_SORT\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("BEGINGROUP=SORT_GROUP\r\nINPUTFIELDS=NO\r\n"), std::string::npos) << settings;
    EXPECT_EQ(ReadBytes(m_web + "find.quib").find("l_keybreak"), std::string::npos);
    EXPECT_EQ(ReadBytes(m_web + "find.html").find("KEYBREAK"), std::string::npos);
    EXPECT_EQ(m_page.m_nPageType, PAGE_SEARCH);
    EXPECT_EQ(m_page.GetCgiFile(), "find.quib");
    EXPECT_TRUE(FileExists(m_web + "find.web"));
}

// A second run on the same page starts from what the first stored, also after the pages'
// values were changed in between (as another page's run would).
TEST_F(SearchWizardModel, ReopeningShowsTheStoredChoices)
{
    CSearchWizardModel model;
    StartRun(model);
    model.SelectTable(0);
    ToSortPage(model);
    CSearchResultsChoices& c = model.Choices();
    SetTicks(c, &CSearchFieldEntry::bSearch, ".xx..");
    SetTicks(c, &CSearchFieldEntry::bDisplay, "x.x.x");
    SetTicks(c, &CSearchFieldEntry::bSort, "....x");
    SetTicks(c, &CSearchFieldEntry::bTotal, "..xx.");
    c.m_nFormat = FORMAT_TABLE;
    c.m_nMatch = MATCH_ENTIRE_PHRASE;
    c.m_nCombination = COMBINE_ALL_FIELDS;
    c.m_nFormKind = FORM_ALL_SELECTED;
    c.m_nSortOption = SORT_DESCENDING;
    c.m_bGrouped = TRUE;
    c.m_bSubtotals = TRUE;
    c.m_bCount = TRUE;
    const CUserResult finished = model.Finish();
    ASSERT_TRUE(finished.ok());
    EXPECT_TRUE(finished.notices.empty());
    const CSearchResultsChoices stored = c;

    // Everything turned the other way, and the lists left on another table.
    c = CSearchResultsChoices();
    c.m_strTable = "elsewhere";
    c.m_nFormat = FORMAT_LIST;
    c.m_nMatch = MATCH_ANY_WORD;
    c.m_nCombination = COMBINE_ANY_FIELD;
    c.m_nFormKind = FORM_SINGLE_FIELD;
    model.LeaveSortPage();

    StartRun(model);
    EXPECT_EQ(c.m_strTable, "products");
    ToSortPage(model);
    EXPECT_EQ(c.m_nFormat, stored.m_nFormat);
    EXPECT_EQ(c.m_nMatch, stored.m_nMatch);
    EXPECT_EQ(c.m_nCombination, stored.m_nCombination);
    EXPECT_EQ(c.m_nFormKind, stored.m_nFormKind);
    EXPECT_EQ(c.m_nSortOption, SORT_DESCENDING);
    EXPECT_TRUE(c.m_bGrouped);
    EXPECT_TRUE(c.m_bSubtotals);
    EXPECT_TRUE(c.m_bCount);
    EXPECT_EQ(Ticks(c, &CSearchFieldEntry::bSearch), ".xx..");
    EXPECT_EQ(Ticks(c, &CSearchFieldEntry::bDisplay), "x.x.x");
    EXPECT_EQ(Ticks(c, &CSearchFieldEntry::bSort), "....x");
    EXPECT_EQ(Ticks(c, &CSearchFieldEntry::bTotal), "..xx.");
}

} // namespace

TEST_F(SearchWizardModel, TablesWithBuyersUsersOrFormSubmissionsAreNotOffered)
{
    // A web with the store's, the logon's and a form's tables beside its own products.
    for (const char* table : {"ST_ORDER", "ST_ORDERITEM", "ST_CART", "ST_CC", "users", "sec_sess", "sec_fail",
                              "sec_known", "sec_admin", "dg_posts", "GUESTS", "st_category"})
        ASSERT_TRUE(MakeSearchTable(m_data, table, kProductFields)) << table;
    WriteTempFile("web/guests.quib", "p_formdb = \"GUESTS\";\ninsert(DB_DIR, p_formdb, FIELDS, VALUES);\n");
    CSearchWizardModel model;
    StartRun(model);
    std::vector<std::string> offered = Texts(model.Tables());
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::string>{"products", "st_category"}));

    // Settings an older run stored for the order table do not choose it again.
    WriteTempFile("web/find.dat", "PAGETYPE=0\nBEGINGROUP=TABLE_INFO\nTABLE=ST_ORDER\nENDGROUP=TABLE_INFO\n");
    CSearchWizardModel again;
    StartRun(again);
    EXPECT_EQ(again.TableSelection(), -1);
    EXPECT_FALSE(again.CanLeaveTablePage());
}
