// The search-results wizard's generators over a web whose "products" table and dictionary are
// made by the data library: what Finish writes (settings file, results page, Quib script, index
// entry) byte for byte, reading the settings back, and the failure paths.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataDictionary.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "site/WebIndexPage.h"
#include "tagdoc/PageDefinition.h"
#include "tests/support/TestSupport.h"
#include "tests/support/GoldenFile.h"
#include "wizards/ResultsPageSettings.h"
#include "wizards/SearchPageGenerator.h"
#include "wizards/SearchResultsChoices.h"
#include "wizards/SearchResultsFinish.h"
#include "wizards/SearchScriptGenerator.h"

namespace {

struct FieldSpec
{
    const char* name;
    const char* desc;
    const char* internal;
    const char* type;
    const char* length;
};

// The dictionary of the fixture's table, in file order. A kind is offered however it is spelt
// ("User" as the table designer writes it, "USER" as the form wizard does); the last three rows
// are never offered: a hidden row, a query row and an option row.
const FieldSpec kFields[] = {
    {"ID", "Record Id", "SYSTEM", "Autonumber", "6"},
    {"TITLE", "Title", "USER", "Text", "40"},
    {"PRICE", "Price", "USER", "Currency", "10"},
    {"QTY", "Quantity", "USER", "Number", "5"},
    {"CONTACT", "Contact", "USER", "email", "40"},
    {"PHOTO", "Photo", "USER", "Imagename", "40"},
    {"SITE", "Web Site", "USER", "URL", "60"},
    {"NOTE", "Size & \"fit\" <cm>", "User", "Text", "20"},
    {"LEGACY", "Legacy", "Hidden", "Text", "10"},
    {"QRY", "Query", "QUERY", "Text", "10"},
    {"TITLE", "Title", "OPTION", "", ""},
};

// Positions of the offered entries.
enum { F_ID, F_TITLE, F_PRICE, F_QTY, F_CONTACT, F_PHOTO, F_SITE, F_NOTE, F_OFFERED };

void Tick(CSearchResultsChoices& c, BOOL CSearchFieldEntry::*list, std::initializer_list<int> entries)
{
    for (int i : entries)
        c.m_fields.at(static_cast<size_t>(i)).*list = TRUE;
}

class SearchGen : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        m_web = TempDir() + "web/";
        ASSERT_TRUE(CreateFolder(m_web + "db/"));
        CDataDictionaryRowArray rows;
        CDataDictionary dictionary(&rows, m_web + "db/products");
        for (const FieldSpec& f : kFields) {
            std::vector<CString> texts(DD_COLUMN_COUNT);
            texts[DD_NAME] = f.name;
            texts[DD_DESC] = f.desc;
            texts[DD_INTERNAL] = f.internal;
            texts[DD_TYPE] = f.type;
            texts[DD_LENGTH] = f.length;
            texts[DD_FIELDNUMBER] = "0";
            texts[DD_FIELDSTATUS] = "NEW";
            texts[DD_NEWLOCATION] = "0";
            dictionary.AddRow(texts);
        }
        ASSERT_EQ(dictionary.CreateDataTable(m_web + "db/products"), 0);
        ASSERT_EQ(dictionary.CreateDictionaryFile(m_web + "db/products"), 0);

        m_page.m_strTitle = "Product Search";
        m_page.SetHtmlFile("search.html");
        m_page.m_nPageType = PAGE_BLANK;
        m_page.m_nLevel = 1;
        m_page.m_nMenuItem = 2;
        m_page.m_nRemovable = 0;
        m_page.m_nPageNumber = 7;
    }

    // The wizard's state for the fixture's table, fields loaded and nothing ticked.
    CSearchResultsChoices Fresh() const
    {
        CSearchResultsChoices choices;
        choices.m_strTable = "products";
        EXPECT_TRUE(LoadSearchFields(m_web + "db/products_def.dbf", choices.m_fields));
        EXPECT_EQ(choices.m_fields.size(), static_cast<size_t>(F_OFFERED));
        return choices;
    }

    std::string Written(const char* extension) const { return ReadBytes(m_web + "search" + extension); }

    CString m_web;
    CWebIndexPage m_page;
};

// One finished run of the wizard per case; every companion file is compared with its golden.
struct FinishCase
{
    const char* golden;
    void (*setup)(CSearchResultsChoices&);
};

const FinishCase kFinishCases[] = {
    // Nothing ticked, the pages' initial choices but for subtotals and count: every group
    // written empty; no totals, so no TOTALS or SUBTOTALS section, yet the counters are kept.
    {"empty",
     [](CSearchResultsChoices& c) {
         c.m_bSubtotals = TRUE;
         c.m_bCount = TRUE;
     }},
    // Nothing ticked in table format: an empty heading row and an empty data row.
    {"table_nothing_ticked", [](CSearchResultsChoices& c) { c.m_nFormat = FORMAT_TABLE; }},
    // List format, any word, one search field, any field; sort by price ascending, grouped;
    // totals with subtotals and count.
    {"list_words_single",
     [](CSearchResultsChoices& c) {
         Tick(c, &CSearchFieldEntry::bSearch, {F_TITLE, F_PRICE});
         Tick(c, &CSearchFieldEntry::bDisplay, {F_TITLE, F_PRICE, F_CONTACT, F_NOTE});
         Tick(c, &CSearchFieldEntry::bSort, {F_PRICE});
         Tick(c, &CSearchFieldEntry::bTotal, {F_PRICE, F_QTY});
         c.m_nFormat = FORMAT_LIST;
         c.m_nMatch = MATCH_ANY_WORD;
         c.m_nFormKind = FORM_SINGLE_FIELD;
         c.m_nCombination = COMBINE_ANY_FIELD;
         c.m_nSortOption = SORT_ASCENDING;
         c.m_bGrouped = TRUE;
         c.m_bSubtotals = TRUE;
         c.m_bCount = TRUE;
     }},
    // Table format, entire phrase, all selected fields, all fields; descending sort, not
    // grouped; totals (summed, but the table format prints no totals section); count only.
    {"table_phrase_all",
     [](CSearchResultsChoices& c) {
         Tick(c, &CSearchFieldEntry::bSearch, {F_TITLE, F_PRICE, F_QTY, F_NOTE});
         Tick(c, &CSearchFieldEntry::bDisplay, {F_TITLE, F_CONTACT, F_PHOTO, F_SITE, F_NOTE});
         Tick(c, &CSearchFieldEntry::bSort, {F_TITLE});
         Tick(c, &CSearchFieldEntry::bTotal, {F_QTY});
         c.m_nFormat = FORMAT_TABLE;
         c.m_nMatch = MATCH_ENTIRE_PHRASE;
         c.m_nFormKind = FORM_ALL_SELECTED;
         c.m_nCombination = COMBINE_ALL_FIELDS;
         c.m_nSortOption = SORT_DESCENDING;
         c.m_bCount = TRUE;
     }},
    // Table format grouped by a sort field, any word over each selected field's own input;
    // subtotals without any totals entry and without the count; two sort entries ticked, the
    // first one counts.
    {"table_grouped_words_all",
     [](CSearchResultsChoices& c) {
         Tick(c, &CSearchFieldEntry::bSearch, {F_TITLE, F_QTY, F_NOTE});
         Tick(c, &CSearchFieldEntry::bDisplay, {F_ID, F_TITLE, F_QTY, F_PHOTO});
         Tick(c, &CSearchFieldEntry::bSort, {F_PHOTO, F_SITE});
         c.m_nFormat = FORMAT_TABLE;
         c.m_nMatch = MATCH_ANY_WORD;
         c.m_nFormKind = FORM_ALL_SELECTED;
         c.m_nCombination = COMBINE_ANY_FIELD;
         c.m_nSortOption = SORT_DESCENDING;
         c.m_bGrouped = TRUE;
         c.m_bSubtotals = TRUE;
     }},
    // List format, entire phrase with one search field over a currency and a text field;
    // grouped without a sort order; subtotals with totals but no count.
    {"list_phrase_single_grouped",
     [](CSearchResultsChoices& c) {
         Tick(c, &CSearchFieldEntry::bSearch, {F_PRICE, F_SITE});
         Tick(c, &CSearchFieldEntry::bDisplay, {F_PRICE, F_SITE});
         Tick(c, &CSearchFieldEntry::bSort, {F_SITE});
         Tick(c, &CSearchFieldEntry::bTotal, {F_PRICE});
         c.m_nFormat = FORMAT_LIST;
         c.m_nMatch = MATCH_ENTIRE_PHRASE;
         c.m_nFormKind = FORM_SINGLE_FIELD;
         c.m_nSortOption = SORT_NONE;
         c.m_bGrouped = TRUE;
         c.m_bSubtotals = TRUE;
     }},
};

TEST_F(SearchGen, FinishWritesGoldenFiles)
{
    for (const FinishCase& c : kFinishCases) {
        SCOPED_TRACE(c.golden);
        CSearchResultsChoices choices = Fresh();
        c.setup(choices);
        CWebIndexPage page = m_page;
        const CUserResult finished = FinishSearchResults(choices, m_web, page);
        EXPECT_TRUE(finished.ok());
        EXPECT_TRUE(finished.notices.empty());
        for (const char* extension : {".dat", ".html", ".quib", ".web"}) {
            ExpectMatchesGolden(Written(extension), FixturePath("searchgen/") + c.golden + extension);
        }
    }
}

TEST_F(SearchGen, OffersUserAndSystemFieldsInDictionaryOrder)
{
    const CSearchResultsChoices choices = Fresh();
    std::vector<std::string> names;
    for (const CSearchFieldEntry& e : choices.m_fields)
        names.emplace_back(e.Name().c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"ID", "TITLE", "PRICE", "QTY", "CONTACT", "PHOTO", "SITE", "NOTE"}));
    EXPECT_EQ(choices.m_fields[F_NOTE].Desc(), "Size & \"fit\" <cm>");

    // The header row is never a field, also when the dictionary has nothing else.
    std::vector<CSearchFieldEntry> none;
    EXPECT_TRUE(LoadSearchFields(m_web + "db/missing_def.dbf", none));
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(LoadSearchFields("", none));
}

TEST_F(SearchGen, FindEntryIsCaseBlindPrefixSearch)
{
    const CSearchResultsChoices choices = Fresh();
    const struct
    {
        const char* text;
        int index;
    } cases[] = {{"Price", F_PRICE}, {"pri", F_PRICE}, {"WEB SITE", F_SITE},  {"Web Sites", -1},
                 {"Q", F_QTY},       {"", 0},          {"Size & \"", F_NOTE}, {"Nothing", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(choices.FindEntry(c.text), c.index) << c.text;
}

TEST_F(SearchGen, CompanionNamesCutBeforeFirstHtml)
{
    const struct
    {
        const char* html;
        const char* base;
    } cases[] = {{"search.html", "search"},
                 {"a.html.html", "a"},
                 {"sub/find.html", "sub/find"},
                 {"page.htm", "page"},
                 {"Find.HTML", "Find"},
                 {"x.Htm", "x"},
                 {"my.htmx.html", "my.htmx"},
                 {"a.htm.bak", ""},
                 {".html", ""},
                 {"", ""}};
    for (const auto& c : cases) {
        CWebIndexPage page;
        page.SetHtmlFile(c.html);
        EXPECT_EQ(GetResultsPageBase(page), c.base) << c.html;
        EXPECT_EQ(GetPageDataFileName("/w/", page), CString("/w/") + c.base + ".dat") << c.html;
        EXPECT_EQ(GetResultsScriptFileName("/w/", page), CString("/w/") + c.base + ".quib") << c.html;
        EXPECT_EQ(GetResultsIndexFileName("/w/", page), CString("/w/") + c.base + ".web") << c.html;
    }
}

TEST_F(SearchGen, ResultsFormatOfGeneratorsDefaultsToTable)
{
    const struct
    {
        const char* pairs; // key=value lines inside RESULTS_INFO; null: no group at all
        int format;
    } cases[] = {{nullptr, FORMAT_TABLE},
                 {"", FORMAT_TABLE},
                 {"RESULTS_FORMAT=TABLE", FORMAT_TABLE},
                 {"RESULTS_FORMAT=LIST", FORMAT_LIST},
                 {"RESULTS_FORMAT=list", FORMAT_TABLE},
                 {"RESULTS_FORMAT=ROWS", FORMAT_TABLE},
                 {"RESULTS_MATCH=YES\nRESULTS_FORMAT=LIST", FORMAT_LIST}};
    for (const auto& c : cases) {
        CPageDefinition def;
        if (c.pairs) {
            def.BeginGroup("RESULTS_INFO");
            std::string lines = c.pairs;
            size_t start = 0;
            while (start < lines.size()) {
                size_t end = lines.find('\n', start);
                if (end == std::string::npos) end = lines.size();
                const std::string line = lines.substr(start, end - start);
                const size_t eq = line.find('=');
                def.AddPair(line.substr(0, eq).c_str(), line.substr(eq + 1).c_str());
                start = end + 1;
            }
            def.EndGroup("RESULTS_INFO");
        }
        // A RESULTS_FORMAT outside the group does not count.
        def.AddPair("RESULTS_FORMAT", "LIST");
        EXPECT_EQ(GetResultsFormat(def), c.format) << (c.pairs ? c.pairs : "(none)");
    }
}

TEST_F(SearchGen, SettingsReadBackIntoThePages)
{
    CSearchResultsChoices written = Fresh();
    for (const FinishCase& c : kFinishCases) // table, entire phrase, all selected, all fields, descending
        if (std::string(c.golden) == "table_phrase_all") c.setup(written);
    ASSERT_EQ(written.m_nFormat, FORMAT_TABLE);
    CWebIndexPage page = m_page;
    const CUserResult finished = FinishSearchResults(written, m_web, page);
    ASSERT_TRUE(finished.ok());
    EXPECT_TRUE(finished.notices.empty());

    CPageDefinition stored;
    ASSERT_TRUE(stored.Read(GetPageDataFileName(m_web, page), FALSE));
    EXPECT_EQ(GetStoredTable(stored), "products");

    // Fresh pages (the initial choices) take every stored choice and tick.
    CSearchResultsChoices read = Fresh();
    ApplyResultsInfo(stored, read);
    ApplySortAndTotalsOptions(stored, read);
    EXPECT_TRUE(ApplyStoredFieldTicks(stored, read));
    EXPECT_TRUE(ApplyStoredSortTicks(stored, read));
    EXPECT_EQ(read.m_nFormat, written.m_nFormat);
    EXPECT_EQ(read.m_nMatch, written.m_nMatch);
    EXPECT_EQ(read.m_nFormKind, written.m_nFormKind);
    EXPECT_EQ(read.m_nCombination, written.m_nCombination);
    EXPECT_EQ(read.m_nSortOption, written.m_nSortOption);
    EXPECT_EQ(read.m_bGrouped, written.m_bGrouped);
    EXPECT_EQ(read.m_bSubtotals, written.m_bSubtotals);
    EXPECT_EQ(read.m_bCount, written.m_bCount);
    EXPECT_EQ(read.m_strSortField, "Title");
    for (size_t i = 0; i < read.m_fields.size(); ++i) {
        SCOPED_TRACE(read.m_fields[i].Name().c_str());
        EXPECT_EQ(read.m_fields[i].bSearch, written.m_fields[i].bSearch);
        EXPECT_EQ(read.m_fields[i].bDisplay, written.m_fields[i].bDisplay);
        EXPECT_EQ(read.m_fields[i].bSort, written.m_fields[i].bSort);
        EXPECT_EQ(read.m_fields[i].bTotal, written.m_fields[i].bTotal);
    }

    // Another table: the choices still apply, the field ticks do not.
    CSearchResultsChoices other = Fresh();
    other.m_strTable = "Products"; // compared with case
    ApplyResultsInfo(stored, other);
    EXPECT_FALSE(ApplyStoredFieldTicks(stored, other));
    EXPECT_FALSE(ApplyStoredSortTicks(stored, other));
    EXPECT_EQ(other.m_nFormat, FORMAT_TABLE);
    EXPECT_TRUE(other.m_strSortField.IsEmpty());
    for (const CSearchFieldEntry& e : other.m_fields)
        EXPECT_FALSE(e.bSearch || e.bDisplay || e.bSort || e.bTotal) << e.Name().c_str();
}

// How each stored value sets a page's choice: only "YES" (with case) means yes, RESULTS_FORMAT
// other than "TABLE" means the list, and only the first value of SORT_OPTION and SORT_GROUP counts.
TEST_F(SearchGen, StoredValuesSetTheChoices)
{
    const struct
    {
        const char* group; // null: a plain pair
        std::vector<std::pair<const char*, const char*>> pairs;
        int CSearchResultsChoices::*choice;
        int before, after;
    } intCases[] = {
        {"RESULTS_INFO", {{"RESULTS_FORMAT", "TABLE"}}, &CSearchResultsChoices::m_nFormat, FORMAT_LIST, FORMAT_TABLE},
        {"RESULTS_INFO", {{"RESULTS_FORMAT", "ROWS"}}, &CSearchResultsChoices::m_nFormat, FORMAT_TABLE, FORMAT_LIST},
        {"RESULTS_INFO",
         {{"RESULTS_MATCH", "YES"}},
         &CSearchResultsChoices::m_nMatch,
         MATCH_ENTIRE_PHRASE,
         MATCH_ANY_WORD},
        {"RESULTS_INFO",
         {{"RESULTS_MATCH", "yes"}},
         &CSearchResultsChoices::m_nMatch,
         MATCH_ANY_WORD,
         MATCH_ENTIRE_PHRASE},
        {"RESULTS_INFO",
         {{"RESULTS_SELECT", "YES"}},
         &CSearchResultsChoices::m_nCombination,
         COMBINE_ANY_FIELD,
         COMBINE_ALL_FIELDS},
        {"RESULTS_INFO",
         {{"RESULTS_SELECT", "NO"}},
         &CSearchResultsChoices::m_nCombination,
         COMBINE_ALL_FIELDS,
         COMBINE_ANY_FIELD},
        {"RESULTS_INFO",
         {{"RESULTS_FIELD", "NO"}},
         &CSearchResultsChoices::m_nFormKind,
         FORM_SINGLE_FIELD,
         FORM_ALL_SELECTED},
        {"RESULTS_INFO",
         {{"RESULTS_FIELD", "YES"}},
         &CSearchResultsChoices::m_nFormKind,
         FORM_ALL_SELECTED,
         FORM_SINGLE_FIELD},
        // A key of another group is not read.
        {"SORT_INFO",
         {{"RESULTS_FIELD", "NO"}},
         &CSearchResultsChoices::m_nFormKind,
         FORM_SINGLE_FIELD,
         FORM_SINGLE_FIELD},
        {"SORT_OPTION",
         {{"INPUTFIELDS", "DESCENDING"}, {"INPUTFIELDS", "ASCENDING"}},
         &CSearchResultsChoices::m_nSortOption,
         SORT_NONE,
         SORT_DESCENDING},
        {"SORT_OPTION",
         {{"INPUTFIELDS", "ASCENDING"}},
         &CSearchResultsChoices::m_nSortOption,
         SORT_NONE,
         SORT_ASCENDING},
        {"SORT_OPTION", {{"INPUTFIELDS", "NO_SORT"}}, &CSearchResultsChoices::m_nSortOption, SORT_ASCENDING, SORT_NONE},
        {"SORT_OPTION",
         {{"INPUTFIELDS", "ascending"}},
         &CSearchResultsChoices::m_nSortOption,
         SORT_ASCENDING,
         SORT_NONE},
    };
    for (const auto& c : intCases) {
        SCOPED_TRACE(std::string(c.group) + " " + c.pairs[0].first + "=" + c.pairs[0].second);
        CPageDefinition def;
        def.BeginGroup(c.group);
        for (const auto& [key, value] : c.pairs)
            def.AddPair(key, value);
        def.EndGroup(c.group);
        CSearchResultsChoices choices;
        choices.*c.choice = c.before;
        ApplyResultsInfo(def, choices);
        ApplySortAndTotalsOptions(def, choices);
        EXPECT_EQ(choices.*c.choice, c.after);
    }

    const struct
    {
        const char* group; // null: plain pairs
        std::vector<std::pair<const char*, const char*>> pairs;
        BOOL CSearchResultsChoices::*choice;
        BOOL before, after;
    } boolCases[] = {
        {"SORT_GROUP", {{"INPUTFIELDS", "YES"}}, &CSearchResultsChoices::m_bGrouped, FALSE, TRUE},
        {"SORT_GROUP",
         {{"INPUTFIELDS", "NO"}, {"INPUTFIELDS", "YES"}},
         &CSearchResultsChoices::m_bGrouped,
         TRUE,
         FALSE},
        {nullptr, {{"SUBTOTALS", "YES"}}, &CSearchResultsChoices::m_bSubtotals, FALSE, TRUE},
        {nullptr, {{"SUBTOTALS", "Y"}}, &CSearchResultsChoices::m_bSubtotals, TRUE, FALSE},
        {nullptr, {{"COUNT", "YES"}, {"COUNT", "NO"}}, &CSearchResultsChoices::m_bCount, FALSE, TRUE},
        {nullptr, {{"count", "NO"}}, &CSearchResultsChoices::m_bCount, TRUE, TRUE},
    };
    for (const auto& c : boolCases) {
        SCOPED_TRACE(std::string(c.group ? c.group : "plain") + " " + c.pairs[0].first + "=" + c.pairs[0].second);
        CPageDefinition def;
        if (c.group) def.BeginGroup(c.group);
        for (const auto& [key, value] : c.pairs)
            def.AddPair(key, value);
        if (c.group) def.EndGroup(c.group);
        CSearchResultsChoices choices;
        choices.*c.choice = c.before;
        ApplySortAndTotalsOptions(def, choices);
        EXPECT_EQ(choices.*c.choice, c.after);
    }
}

TEST_F(SearchGen, ReadingLeavesChoicesTheFileDoesNotHold)
{
    CPageDefinition def;
    def.BeginGroup("TABLE_INFO");
    def.AddPair("TABLE", "products");
    def.EndGroup("TABLE_INFO");
    // Empty groups: their ENDGROUP pair is neither a value nor a stored field.
    for (const char* group : {"QUERY_INFO", "DISPLAY_INFO", "SORT_INFO", "SORT_OPTION", "SORT_GROUP", "RESULTS_INFO"}) {
        def.BeginGroup(group);
        def.EndGroup(group);
    }
    def.BeginGroup("TOTALS");
    def.AddPair("OUTPUTFIELDS", "quant"); // a prefix, any case
    def.AddPair("OUTPUTFIELDS", "Gone");  // finds nothing
    def.EndGroup("TOTALS");
    def.AddPair("COUNT", "no");

    CSearchResultsChoices c = Fresh();
    c.m_nFormat = FORMAT_TABLE;
    c.m_nMatch = MATCH_ENTIRE_PHRASE;
    c.m_nSortOption = SORT_DESCENDING;
    c.m_bGrouped = TRUE;
    c.m_bSubtotals = TRUE;
    c.m_bCount = TRUE;
    ApplyResultsInfo(def, c);
    ApplySortAndTotalsOptions(def, c);
    EXPECT_TRUE(ApplyStoredFieldTicks(def, c));
    EXPECT_TRUE(ApplyStoredSortTicks(def, c));
    EXPECT_EQ(c.m_nFormat, FORMAT_TABLE);
    EXPECT_EQ(c.m_nMatch, MATCH_ENTIRE_PHRASE);
    EXPECT_EQ(c.m_nSortOption, SORT_DESCENDING);
    EXPECT_TRUE(c.m_bGrouped);
    EXPECT_TRUE(c.m_bSubtotals);
    EXPECT_FALSE(c.m_bCount); // anything but "YES" clears it
    EXPECT_TRUE(c.m_strSortField.IsEmpty());
    for (const CSearchFieldEntry& e : c.m_fields) {
        EXPECT_FALSE(e.bSearch || e.bDisplay || e.bSort) << e.Name().c_str();
        EXPECT_EQ(e.bTotal, e.Name() == "QTY") << e.Name().c_str();
    }
}

TEST_F(SearchGen, RegistrationMakesAResultsPage)
{
    CWebIndexPage page = m_page;
    EXPECT_TRUE(RegisterResultsPages(m_web, page));
    EXPECT_EQ(page.GetCgiFile(), "search.quib");
    EXPECT_EQ(page.m_nLevel, 2);
    EXPECT_EQ(page.m_nPageType, PAGE_SEARCH);
    EXPECT_EQ(page.m_nRemovable, 1);
    EXPECT_EQ(page.m_nMenuItem, 1);
    EXPECT_EQ(page.m_nPageNumber, 7); // the rest of the entry is kept
    EXPECT_EQ(page.m_strTitle, "Product Search");
    EXPECT_TRUE(FileExists(m_web + "search.web"));

    // No folder to write in: the entry is changed all the same, and no file appears.
    CWebIndexPage lost = m_page;
    const CString missing = TempDir() + "no-such-web/";
    EXPECT_FALSE(RegisterResultsPages(missing, lost));
    EXPECT_EQ(lost.m_nPageType, PAGE_SEARCH);
    EXPECT_EQ(lost.m_nLevel, 2);
    EXPECT_EQ(lost.GetCgiFile(), "search.quib");
    EXPECT_FALSE(FileExists(missing + "search.web"));
}

TEST_F(SearchGen, UserTextsAreEncodedInThePage)
{
    CSearchResultsChoices c = Fresh();
    Tick(c, &CSearchFieldEntry::bSearch, {F_NOTE});
    Tick(c, &CSearchFieldEntry::bDisplay, {F_NOTE});
    Tick(c, &CSearchFieldEntry::bTotal, {F_NOTE});
    c.m_nFormKind = FORM_ALL_SELECTED;
    c.m_bSubtotals = TRUE;
    m_page.m_strTitle = "Find </title> \"all\"";
    const CString encoded = "Size & &quot;fit&quot; &lt;cm&gt;";
    for (const char* format : {"TABLE", "LIST"}) {
        SCOPED_TRACE(format);
        CPageDefinition settings;
        settings.BeginGroup("RESULTS_INFO");
        settings.AddPair("RESULTS_FORMAT", format);
        settings.EndGroup("RESULTS_INFO");
        const CUserResult written = WriteSearchPage(c, settings, m_web, m_page);
        ASSERT_TRUE(written.ok());
        EXPECT_TRUE(written.notices.empty());
        const std::string html = Written(".html");
        EXPECT_EQ(html.find("<cm>"), std::string::npos);
        EXPECT_EQ(html.find("</title> "), std::string::npos);
        EXPECT_NE(html.find("<title>Find &lt;/title&gt; &quot;all&quot;</title>"), std::string::npos);
        EXPECT_NE(html.find(">Find &lt;/title&gt; &quot;all&quot;</a>"), std::string::npos);
        EXPECT_NE(html.find("<p><b>" + std::string(encoded.c_str()) + "</b><br><INPUT"), std::string::npos);
        if (std::string(format) == "TABLE") {
            EXPECT_NE(html.find("<th>" + std::string(encoded.c_str()) + "</th>"), std::string::npos);
        } else {
            EXPECT_NE(html.find("<b>" + std::string(encoded.c_str()) + "</b> = *(products.NOTE)<br>"),
                      std::string::npos);
            EXPECT_NE(html.find("<b>" + std::string(encoded.c_str()) + "</b> = *(subtot_NOTE)<br>"), std::string::npos);
        }
    }
}

// The search call's sort arguments and the key-break code follow whether the sort text finds a
// field and which sort option is chosen.
TEST_F(SearchGen, ScriptSortArgumentsFollowTheSortField)
{
    const struct
    {
        const char* sortText;
        int option;
        BOOL grouped;
        const char* call; // what follows the table name in the search call
        bool keyBreak;
    } cases[] = {
        {"Price", SORT_ASCENDING, FALSE, "\t\tsearch_string,\r\n\t\t\"\",\r\n\t\t\"PRICE ASCENDING\" ) {\r\n", false},
        {"quan", SORT_DESCENDING, TRUE, "\t\tsearch_string,\r\n\t\t\"\",\r\n\t\t\"QTY DESCENDING\" ) {\r\n", true},
        {"Price", SORT_NONE, TRUE, "\tsearch_string ) {\r\n", true},
        {"Nothing", SORT_ASCENDING, TRUE, "\t\tsearch_string ) {\r\n", false},
        // An empty sort text finds the first entry, but orders nothing.
        {"", SORT_ASCENDING, FALSE, "\tsearch_string ) {\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sortText);
        CSearchResultsChoices choices = Fresh();
        choices.m_strSortField = c.sortText;
        choices.m_nSortOption = c.option;
        choices.m_bGrouped = c.grouped;
        CPageDefinition settings;
        const CUserResult written = WriteSearchScript(choices, settings, m_web, m_page);
        ASSERT_TRUE(written.ok());
        EXPECT_TRUE(written.notices.empty());
        const std::string script = Written(".quib");
        const std::string call = "\t\t\"products\",\r\n" + std::string(c.call);
        EXPECT_NE(script.find(call), std::string::npos) << script;
        EXPECT_EQ(script.find("l_keybreak") != std::string::npos, c.keyBreak);
    }
}

// A file that cannot be made is reported by the writer and then by the generator; the other
// generator still runs. A folder standing where the file should go lets the page be written aside
// but not put in place, so the old name is never left half written.
TEST_F(SearchGen, FilesThatCannotBeWrittenAreReported)
{
    const CString openFailed = "Unable to open file for writing";
    const CString pageFailed = "Failed to create search HTML page";
    const CString scriptFailed = "Failed to create results HTML page";
    const struct
    {
        const char* blocker;        // a folder made in the file's place; null: no web folder at all
        std::vector<CString> texts; // "" stands for the writer's own reason
        bool pageWritten, scriptWritten;
    } cases[] = {
        {"search.html/", {"", pageFailed}, false, true},
        {"search.quib/", {"", scriptFailed}, true, false},
        {nullptr, {openFailed, pageFailed, openFailed, scriptFailed}, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocker ? c.blocker : "(no web folder)");
        CString folder;
        folder.Format("%sweb%d/", TempDir().c_str(), ++n);
        if (c.blocker) {
            ASSERT_TRUE(CreateFolder(folder + c.blocker));
        }
        CSearchResultsChoices choices = Fresh();
        Tick(choices, &CSearchFieldEntry::bSearch, {F_TITLE});
        Tick(choices, &CSearchFieldEntry::bDisplay, {F_TITLE});
        CPageDefinition settings;
        CWebIndexPage page = m_page;
        page.SetHtmlFile("search.html");
        const CUserResult generated = GenerateSearchPages(choices, settings, folder, page);
        EXPECT_FALSE(generated.ok());
        const std::vector<CString> texts = generated.Texts();
        ASSERT_EQ(texts.size(), c.texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            if (c.texts[i].IsEmpty())
                EXPECT_EQ(texts[i].Find("Could not write the page"), 0) << texts[i].c_str();
            else
                EXPECT_EQ(texts[i], c.texts[i]);
        }
        EXPECT_EQ(FileExists(folder + "search.html"), c.pageWritten);
        EXPECT_EQ(FileExists(folder + "search.quib"), c.scriptWritten);
    }
}

// A page whose files are not all written is not made a results page: the failure is reported
// (by the generator that failed, or as the file that could not be written) and the entry is
// left as it was.
TEST_F(SearchGen, FinishRegistersNothingWhenAWriteFails)
{
    const struct
    {
        const char* blocker; // a folder standing where the file should go
        size_t told;         // notices told
        const char* last;    // the start of the last one
    } cases[] = {
        {"search.dat/", 1, "Could not write the file "},
        {"search.html/", 2, "Failed to create search HTML page"},
        {"search.quib/", 2, "Failed to create results HTML page"},
        {"search.web/", 1, "Could not write the file "},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocker);
        CString web;
        web.Format("%sweb%d/", TempDir().c_str(), ++n);
        ASSERT_TRUE(CreateFolder(web + c.blocker));
        CSearchResultsChoices choices = Fresh();
        CWebIndexPage page = m_page;
        const CUserResult finished = FinishSearchResults(choices, web, page);
        EXPECT_FALSE(finished.ok());
        const std::vector<CString> texts = finished.Texts();
        ASSERT_EQ(texts.size(), c.told);
        EXPECT_EQ(texts.back().Find(c.last), 0) << texts.back().c_str();
        EXPECT_EQ(page.m_nPageType, PAGE_BLANK);
        EXPECT_EQ(page.m_nLevel, 1);
        EXPECT_TRUE(page.GetCgiFile().IsEmpty());
        EXPECT_FALSE(FileExists(web + "search.web"));
    }
}

// Names that would give the companion files no base are refused before anything is written.
TEST_F(SearchGen, FinishRefusesAPageNameWithoutBase)
{
    for (const char* name : {".html", "search.php", ""}) {
        SCOPED_TRACE(name);
        CSearchResultsChoices choices = Fresh();
        CWebIndexPage page = m_page;
        page.SetHtmlFile(name);
        const CUserResult refused = FinishSearchResults(choices, m_web, page);
        EXPECT_FALSE(refused.ok());
        ASSERT_EQ(refused.notices.size(), 1u);
        EXPECT_NE(refused.Texts()[0].Find("does not end in"), -1);
        EXPECT_EQ(refused.notices[0].kind, NoticeKind::Warning);
        EXPECT_EQ(page.m_nPageType, PAGE_BLANK);
        EXPECT_TRUE(ListFolder(m_web, "*").empty());
    }
}

// Pages whose names differ only in how ".html" is spelt keep companion files of their own.
TEST_F(SearchGen, CompanionFilesFollowThePageNameWhateverItsCase)
{
    for (const char* name : {"Find.HTML", "list.htm"}) {
        CSearchResultsChoices choices = Fresh();
        CWebIndexPage page = m_page;
        page.SetHtmlFile(name);
        const CUserResult finished = FinishSearchResults(choices, m_web, page);
        ASSERT_TRUE(finished.ok()) << name;
        EXPECT_TRUE(finished.notices.empty()) << name;
    }
    for (const char* file :
         {"Find.HTML", "Find.dat", "Find.quib", "Find.web", "list.htm", "list.dat", "list.quib", "list.web"})
        EXPECT_TRUE(FileExists(m_web + file)) << file;
    EXPECT_FALSE(FileExists(m_web + ".quib"));
    // The form posts back to the page under its own name.
    EXPECT_NE(ReadBytes(m_web + "Find.HTML").find("<form action=\"Find.HTML\""), std::string::npos);
}

// Whatever a visitor posts as OPERATOR, only " and " or " or " reaches the query.
TEST_F(SearchGen, ScriptLetsOnlyTheTwoJoinsThroughOperator)
{
    for (int combination : {COMBINE_ALL_FIELDS, COMBINE_ANY_FIELD}) {
        CSearchResultsChoices choices = Fresh();
        choices.m_nCombination = combination;
        choices.m_nMatch = MATCH_ENTIRE_PHRASE;
        Tick(choices, &CSearchFieldEntry::bSearch, {F_TITLE, F_PRICE});
        CPageDefinition settings;
        const CUserResult written = WriteSearchScript(choices, settings, m_web, m_page);
        ASSERT_TRUE(written.ok());
        EXPECT_TRUE(written.notices.empty());
        const std::string script = Written(".quib");
        const std::string guard = "\tif ( (OPERATOR!=\" and \") && (OPERATOR!=\" or \") ) {\r\n"
                                  "\t\tOPERATOR = \" and \";\r\n\t}\r\n";
        const size_t at = script.find(guard);
        ASSERT_NE(at, std::string::npos) << script;
        // After the default and before the first use.
        EXPECT_LT(script.find("if (OPERATOR==\"\" )"), at);
        EXPECT_GT(script.find("l_op = OPERATOR;"), at);
    }
}

} // namespace
