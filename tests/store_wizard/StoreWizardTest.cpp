// The store wizard without windows: the field lists over the product table's dictionary, the
// choice read from and written to store.dat, the product tables generated into the store pages
// (golden files over a table of choices, a second Finish that repeats the first byte for byte),
// the markers' edge cases and a failed write that leaves every file as it was.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>

#include "data/SharedCode4.h"
#include "data/TableFunctions.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/dbase/TableLibrary.h"
#include "store/StoreTableDefs.h"
#include "store/StoreWizardModel.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"
#include "wizards/FormDesignModel.h"

namespace {

struct ExtraField
{
    const char* name;
    const char* type;
    const char* length;
    const char* desc;
};

struct ChoiceCase
{
    const char* golden;   // folder under tests/fixtures/store_wizard/
    const char* storeDat; // the settings file before the run (nullptr: none)
    std::vector<ExtraField> extra;
    bool defaults; // the page's own ticks are kept
    std::vector<const char*> summary;
    std::vector<const char*> detail;
};

const std::vector<ChoiceCase>& Cases()
{
    static const std::vector<ChoiceCase> cases = {
        // A first run on a new web: the default summary, only the fixed detail fields.
        {"defaults", nullptr, {}, true, {}, {}},
        // Added fields of every kind of value cell, chosen for both tables.
        {"extra_fields",
         nullptr,
         {{"EMAIL", "Email", "60", "Contact"},
          {"SITE", "URL", "80", "Web Site"},
          {"MANUAL", "Filename", "80", "Manual"},
          {"WEIGHT", "Number", "8", "Weight"}},
         false,
         {"Product Name", "Image", "Price", "Contact", "Web Site"},
         {"Weight", "Contact", "Web Site", "Manual", "Price"}},
        // Other pairs of the file stay ahead of the groups; user text is encoded in the pages.
        {"encoded_and_kept",
         "PAGETYPE=0\r\nTITLE=\r\nHEADING=\r\nTABLE=OLD\r\nBEGINGROUP=PRODUCTDETAILFIELDS\r\nTABLE=OLD\r\n"
         "PRODUCTDETAILFIELDS=Keywords\r\nENDGROUP=PRODUCTDETAILFIELDS\r\nBEGINGROUP=RESULTS_INFO\r\n"
         "RESULTS_FORMAT=TABLE\r\nENDGROUP=RESULTS_INFO\r\n",
         {{"FIT", "Text", "20", "Size <cm> & \"fit\""}},
         false,
         {"Product Name", "Size <cm> & \"fit\""},
         {"Size <cm> & \"fit\"", "Keywords"}},
    };
    return cases;
}

std::unique_ptr<CDataDictionaryRow> UserRow(const ExtraField& field)
{
    std::vector<CString> texts(DD_COLUMN_COUNT);
    texts[DD_NAME] = field.name;
    texts[DD_DESC] = field.desc;
    texts[DD_INTERNAL] = "User";
    texts[DD_TYPE] = field.type;
    texts[DD_LENGTH] = field.length;
    texts[DD_DECIMAL] = "0";
    texts[DD_KEYTYPE] = "0";
    texts[DD_SORTORDER] = "0";
    texts[DD_FIELDNUMBER] = "0";
    texts[DD_FIELDSTATUS] = "NEW";
    texts[DD_NEWLOCATION] = "0";
    return std::make_unique<CDataDictionaryRow>(texts);
}

bool Listed(const std::vector<const char*>& list, const CString& desc)
{
    return std::any_of(list.begin(), list.end(), [&](const char* d) { return desc == d; });
}

// One run of the wizard over a web: its field list with the fields the user adds, and the choice
// of the two tables as the next page opens it over that list.
struct WizardRun
{
    explicit WizardRun(const CString& web, const std::vector<ExtraField>& extra = {})
    {
        fields.Begin(web);
        for (const ExtraField& field : extra)
            fields.Rows().push_back(UserRow(field));
        begun = choice.Begin(web, fields.Fields());
    }
    CUserResult Finish(CFormDesignModel* order = nullptr) { return FinishStoreWizard(fields, choice, order); }
    // Done, with nothing to tell.
    bool FinishQuietly(CFormDesignModel* order = nullptr)
    {
        const CUserResult finished = Finish(order);
        EXPECT_TRUE(finished.notices.empty()) << finished.Texts().front();
        return finished.ok();
    }

    CStoreProductFieldsModel fields;
    CStoreFieldChoice choice;
    CUserResult begun; // what the choice page told as it began
};

// The order form as the wizard opens it over `web`, with a text field the user adds to it.
bool BeginOrderWithGiftNote(CFormDesignModel& order, const CString& web)
{
    const CUserResult begun = BeginStoreOrderDesign(order, web);
    EXPECT_TRUE(begun.notices.empty());
    if (!begun.ok()) return false;
    CFormFieldSettings note;
    note.type = FIELD_TEXT;
    note.description = "Gift Note";
    note.width = "20";
    note.maxLength = "40";
    order.AddField(note, CFieldValidationSettings(), {});
    return true;
}

class StoreWizard : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        MakeWeb("web");
    }

    // A web with the product table and the two store pages.
    void MakeWeb(const char* name)
    {
        m_web = TempDir() + name + "/";
        ASSERT_TRUE(CreateFolder(m_web + "db/"));
        CUserResult told;
        ASSERT_EQ(CreateStoreTable(m_web + "db/", "st_products.dbf", told), 0);
        ASSERT_TRUE(told.notices.empty());
        for (const char* page : {kStoreSummaryPage, kStoreDetailPage})
            ASSERT_TRUE(
                WriteWholeFile(m_web + page, ReadBytes(FixturePath((CString("store_wizard/") + page).c_str()))));
    }

    std::vector<CString> Columns() const
    {
        std::vector<CString> names;
        Data4* data = TableOpen(GetSharedCode4(), m_web + "db/st_products.dbf");
        if (!data) return names;
        for (int i = 1; i <= TableFieldCount(data); ++i)
            names.push_back(FieldName(TableField(data, i)));
        TableClose(data);
        return names;
    }

    // A product record, to see it survive the table's rebuild.
    void AddProduct(const char* name) const
    {
        Data4* data = TableOpen(GetSharedCode4(), m_web + "db/st_products.dbf");
        ASSERT_NE(data, nullptr);
        TableAppendStart(data);
        TableBlank(data);
        AssignField4Value(TableFieldByName(data, "NAME"), name);
        EXPECT_EQ(TableAppend(data), 0);
        TableClose(data);
    }

    CString ProductName() const
    {
        Data4* data = TableOpen(GetSharedCode4(), m_web + "db/st_products.dbf");
        if (!data) return "<no table>";
        CString name = "<no record>";
        if (TableRecordCount(data) == 1 && TableTop(data) == 0) {
            Field4* field = TableFieldByName(data, "NAME");
            name = CString(std::string(FieldData(field), static_cast<size_t>(FieldLength(field))));
            name.TrimRight();
        }
        TableClose(data);
        return name;
    }

    std::string Bytes(const char* name) const
    {
        std::string bytes;
        ReadWholeFile(m_web + name, bytes);
        return bytes;
    }

    CString m_web;
};

TEST_F(StoreWizard, FinishWritesGoldenFilesAndRepeatsThemByteForByte)
{
    for (const ChoiceCase& c : Cases()) {
        SCOPED_TRACE(c.golden);
        MakeWeb(c.golden);
        if (c.storeDat) {
            ASSERT_TRUE(WriteWholeFile(m_web + kStoreSettingsFile, c.storeDat));
        }

        AddProduct("Blue Kettle");
        WizardRun run(m_web, c.extra);
        if (!c.defaults)
            for (auto& entry : run.choice.Entries()) {
                entry.summary = Listed(c.summary, entry.field.desc);
                entry.detail = Listed(c.detail, entry.field.desc) || CStoreFieldChoice::IsFixedDetail(entry.field.desc);
            }
        ASSERT_TRUE(run.FinishQuietly());

        const CString golden = CString("store_wizard/") + c.golden + "/";
        for (const char* name : {kStoreSettingsFile, kStoreSummaryPage, kStoreDetailPage})
            ExpectMatchesGolden(Bytes(name), FixturePath((golden + name).c_str()));
        // The added fields are columns of the product table now.
        const std::vector<CString> columns = Columns();
        for (const ExtraField& extra : c.extra)
            EXPECT_NE(std::find(columns.begin(), columns.end(), CString(extra.name)), columns.end()) << extra.name;
        EXPECT_EQ(ProductName(), "Blue Kettle");
        // Rebuilt in place: one product table and one dictionary, whatever case their names have.
        for (const char* file : {"st_products.dbf", "st_products_def.dbf"}) {
            int copies = 0;
            for (const CString& name : ListFolder(m_web + "db/"))
                copies += name.CompareNoCase(file) == 0;
            EXPECT_EQ(copies, 1) << file;
        }

        // A second run takes its choice from the files the first one wrote.
        const std::string settings = Bytes(kStoreSettingsFile), summary = Bytes(kStoreSummaryPage),
                          detail = Bytes(kStoreDetailPage);
        ASSERT_TRUE(WizardRun(m_web).FinishQuietly());
        EXPECT_TRUE(SameBytes(settings, Bytes(kStoreSettingsFile)));
        EXPECT_TRUE(SameBytes(summary, Bytes(kStoreSummaryPage)));
        EXPECT_TRUE(SameBytes(detail, Bytes(kStoreDetailPage)));
    }
}

TEST_F(StoreWizard, FailedWriteLeavesEveryFileAsItWas)
{
    const std::string summary = Bytes(kStoreSummaryPage), detail = Bytes(kStoreDetailPage);
    ASSERT_TRUE(WriteWholeFile(m_web + kStoreSettingsFile, "PAGETYPE=0\r\nTITLE=\r\nHEADING=\r\n"));
    const std::string settings = Bytes(kStoreSettingsFile);
    ASSERT_TRUE(WriteWholeFile(m_web + kStoreOrderFormPage, "<form>\r\n<!-- MIRVAN: PRODUCT_ORDERFORM BEGIN -->\r\n"
                                                            "<!-- MIRVAN: PRODUCT_ORDERFORM END -->\r\n</form>\r\n"));
    const std::string orderForm = Bytes(kStoreOrderFormPage);
    // A page the failure never reached is not even written again (publishing goes by file times).
    const std::filesystem::path summaryFile((m_web + kStoreSummaryPage).str());
    const auto earlier = std::filesystem::last_write_time(summaryFile) - std::chrono::hours(24);
    std::filesystem::last_write_time(summaryFile, earlier);
    // The product page cannot be written beside itself.
    ASSERT_TRUE(CreateFolder(m_web + kStoreDetailPage + ".new"));
    CFormDesignModel order;
    ASSERT_TRUE(BeginOrderWithGiftNote(order, m_web));

    WizardRun run(m_web, {{"COLOUR", "Text", "20", "Colour"}});
    for (auto& entry : run.choice.Entries())
        if (entry.field.desc == "Colour") entry.detail = true;

    const CUserResult finished = run.Finish(&order);
    EXPECT_FALSE(finished.ok());
    ASSERT_EQ(finished.notices.size(), 1u);
    EXPECT_NE(finished.Texts()[0].Find("were not written"), -1);
    EXPECT_EQ(Bytes(kStoreSettingsFile), settings);
    EXPECT_EQ(Bytes(kStoreSummaryPage), summary);
    EXPECT_TRUE(std::filesystem::last_write_time(summaryFile) == earlier);
    EXPECT_EQ(Bytes(kStoreDetailPage), detail);
    EXPECT_EQ(Bytes(kStoreOrderFormPage), orderForm);
    EXPECT_FALSE(CanOpenDbfTable(m_web + "db/ST_ORDER.dbf"));
    EXPECT_FALSE(FileExists(m_web + kStoreSettingsFile + ".new"));
    EXPECT_FALSE(FileExists(m_web + kStoreSummaryPage + ".new"));
    // Nothing reached the product table either.
    const std::vector<CString> columns = Columns();
    EXPECT_EQ(std::find(columns.begin(), columns.end(), CString("COLOUR")), columns.end());
}

// The settings file cannot take its place after both product pages already took theirs: the
// pages get their old bytes back, and nothing is left beside them.
TEST_F(StoreWizard, FailurePuttingFilesInPlaceBringsBackThoseAlreadyPlaced)
{
    const std::string summary = Bytes(kStoreSummaryPage), detail = Bytes(kStoreDetailPage);
    // A folder in the settings file's place (with something in it, so nothing renames over it).
    ASSERT_TRUE(CreateFolder(m_web + kStoreSettingsFile + "/keep/"));
    WizardRun run(m_web, {{"COLOUR", "Text", "20", "Colour"}});
    for (auto& entry : run.choice.Entries())
        entry.summary = entry.detail =
            entry.field.desc == "Colour" || CStoreFieldChoice::IsFixedDetail(entry.field.desc);

    const CUserResult finished = run.Finish();
    EXPECT_FALSE(finished.ok());
    ASSERT_EQ(finished.notices.size(), 1u);
    EXPECT_NE(finished.Texts()[0].Find(kStoreSettingsFile), -1) << finished.Texts()[0];
    EXPECT_TRUE(SameBytes(Bytes(kStoreSummaryPage), summary));
    EXPECT_TRUE(SameBytes(Bytes(kStoreDetailPage), detail));
    for (const CString& name : ListFolder(m_web))
        EXPECT_EQ(name.Find(".new"), -1) << name;
    EXPECT_TRUE(FolderExists(m_web + kStoreSettingsFile + "/keep/"));
    const std::vector<CString> columns = Columns();
    EXPECT_EQ(std::find(columns.begin(), columns.end(), CString("COLOUR")), columns.end());
}

// The order confirmation page cannot be saved (the disk takes no file that large): the wizard
// says so, the order form page written just before it is as it was, and nothing else was made.
// Run in a child process, whose file size limit is lowered.
TEST_F(StoreWizard, UnsavedConfirmationPageIsAFailure)
{
    const std::string form = "<form>\r\n<!-- MIRVAN: PRODUCT_ORDERFORM BEGIN -->\r\n"
                             "<!-- MIRVAN: PRODUCT_ORDERFORM END -->\r\n</form>\r\n";
    const std::string confirm = "<p>Thank you.</p>\r\n<!-- MIRVAN: PRODUCT_ORDERFORM_CONFIRM BEGIN -->\r\n"
                                "<!-- MIRVAN: PRODUCT_ORDERFORM_CONFIRM END -->\r\n<p>" +
                                std::string(64 * 1024, 'x') + "</p>\r\n";
    ASSERT_TRUE(WriteWholeFile(m_web + kStoreOrderFormPage, form));
    ASSERT_TRUE(WriteWholeFile(m_web + kStoreOrderConfirmPage, confirm));
    const std::string summary = Bytes(kStoreSummaryPage);

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Every check sets one bit of the exit status when it fails.
        int failures = 0;
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{32 * 1024, 32 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        CFormDesignModel order;
        if (!BeginOrderWithGiftNote(order, m_web)) _exit(64);
        WizardRun run(m_web);
        {
            const CUserResult finished = run.Finish(&order);
            if (finished.ok()) failures |= 1;
            const std::vector<CString> texts = finished.Texts();
            if (texts.empty() || texts.back().Find("were not written") < 0 ||
                texts.back().Find(kStoreOrderConfirmPage) < 0)
                failures |= 2;
        }
        if (Bytes(kStoreOrderFormPage) != form) failures |= 4;
        if (Bytes(kStoreOrderConfirmPage) != confirm) failures |= 8;
        if (Bytes(kStoreSummaryPage) != summary || FileExists(m_web + kStoreSettingsFile)) failures |= 16;
        if (CanOpenDbfTable(m_web + "db/ST_ORDER.dbf")) failures |= 32;
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 reported success, 2 no message naming the page, 4 order form changed, "
                                         "8 confirmation page changed, 16 other files written, 32 order table made";
    // Without the limit the same Finish goes through.
    CFormDesignModel order;
    ASSERT_TRUE(BeginOrderWithGiftNote(order, m_web));
    EXPECT_TRUE(WizardRun(m_web).FinishQuietly(&order));
    EXPECT_NE(Bytes(kStoreOrderConfirmPage).find("Gift Note"), std::string::npos);
    // The same choices again change no byte of the order pages either.
    const std::string formAfter = Bytes(kStoreOrderFormPage), confirmAfter = Bytes(kStoreOrderConfirmPage);
    EXPECT_NE(formAfter, form);
    CFormDesignModel again;
    ASSERT_TRUE(BeginStoreOrderDesign(again, m_web).ok());
    EXPECT_TRUE(WizardRun(m_web).FinishQuietly(&again));
    EXPECT_TRUE(SameBytes(Bytes(kStoreOrderFormPage), formAfter));
    EXPECT_TRUE(SameBytes(Bytes(kStoreOrderConfirmPage), confirmAfter));
}

// A description holding a line break stays one pair of store.dat, and ticks its field again.
// A web without its product table: the choice page still begins, with the defaults, and says why
// its table has no name.
TEST_F(StoreWizard, AWebWithoutItsProductTableIsToldAsTheChoiceBegins)
{
    const CString bare = TempDir() + "bare/";
    ASSERT_TRUE(CreateFolder(bare + "db/"));
    CStoreFieldChoice choice;
    const CUserResult begun = choice.Begin(bare, {{"NAME", "Product Name", "Text"}, {"PRICE", "Price", "Currency"}});
    EXPECT_TRUE(begun.ok());
    EXPECT_EQ(begun.Texts(),
              std::vector<CString>{"Unable to open store product file:\n(" + bare + "db/ST_PRODUCTS.dbf)"});
    EXPECT_EQ(begun.notices[0].kind, NoticeKind::Plain);
    EXPECT_TRUE(choice.TableName().IsEmpty());
    EXPECT_EQ(choice.SummaryDescriptions(), std::vector<CString>{"Product Name"});
    // The web of the fixture has its table: nothing to tell.
    EXPECT_TRUE(WizardRun(m_web).begun.notices.empty());
}

// An order confirmation page without its markers is left alone and said so; the other files are
// written all the same, and what the page's writer told comes back with the Finish, in order.
TEST_F(StoreWizard, WhatTheOrderPagesWriterToldComesBackWithTheFinish)
{
    const std::string confirm = "<p>Thank you.</p>\r\n";
    ASSERT_TRUE(WriteWholeFile(m_web + kStoreOrderConfirmPage, confirm));
    CFormDesignModel order;
    ASSERT_TRUE(BeginOrderWithGiftNote(order, m_web));
    WizardRun run(m_web);
    const CUserResult finished = run.Finish(&order);
    EXPECT_TRUE(finished.ok());
    ASSERT_EQ(finished.notices.size(), 1u);
    EXPECT_EQ(finished.Texts()[0].Find("Warning: Unable to modify HTML file (" + m_web + kStoreOrderConfirmPage + ")"),
              0)
        << finished.Texts()[0];
    EXPECT_EQ(Bytes(kStoreOrderConfirmPage), confirm);
    EXPECT_TRUE(FileExists(m_web + kStoreSettingsFile));
}

TEST_F(StoreWizard, LineBreakInADescriptionStaysOnePair)
{
    WizardRun run(m_web, {{"GIFT", "Text", "20", "Gift\r\nTITLE=Wrap"}});
    for (auto& entry : run.choice.Entries())
        if (entry.field.desc.Find("Gift") == 0) entry.summary = entry.detail = true;
    ASSERT_TRUE(run.FinishQuietly());
    const std::string settings = Bytes(kStoreSettingsFile);
    EXPECT_NE(settings.find("TITLE=\r\n"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("\nTITLE=Wrap"), std::string::npos) << settings;
    EXPECT_NE(settings.find("PRODUCTSUMMARYFIELDS=Gift  TITLE=Wrap\r\n"), std::string::npos) << settings;

    const WizardRun again(m_web);
    int ticked = 0;
    for (const auto& entry : again.choice.Entries())
        if (entry.field.name == "GIFT") ticked += entry.summary + entry.detail;
    EXPECT_EQ(ticked, 2);
}

struct MarkerCase
{
    const char* name;
    const char* page;
    bool warned;
    const char* kept; // text that must stay in the page
    const char* gone; // text that must leave it (nullptr: the page is unchanged)
};

TEST_F(StoreWizard, SummaryMarkersAreFoundAsTheUserWroteThem)
{
    const std::vector<MarkerCase> cases = {
        {"second begin wins",
         "<p><!-- MIRVAN: PRODUCT_SUMMARY_TABLE BEGIN -->first<!-- MIRVAN: PRODUCT_SUMMARY_TABLE BEGIN -->second"
         "<!-- MIRVAN: PRODUCT_SUMMARY_TABLE END --></p>",
         false, "first", "second"},
        {"case and blanks",
         "<p><!--   mirvan: Product_Summary_Table begin --><b>old</b><!--MIRVAN: PRODUCT_SUMMARY_TABLE END   --></p>",
         false, "</p>", "old"},
        {"end before begin",
         "<p><!-- MIRVAN: PRODUCT_SUMMARY_TABLE END --><!-- MIRVAN: PRODUCT_SUMMARY_TABLE BEGIN -->old"
         "<!-- MIRVAN: PRODUCT_SUMMARY_TABLE END --></p>",
         true, "old", nullptr},
        {"no markers", "<p>old</p>", true, "old", nullptr},
    };
    const std::vector<CStoreProductField> fields = {{"NAME", "Product Name", "Text"}};
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CString path = WriteTempFile("marker.html", c.page);
        const std::string before = ReadBytes(path);
        CUserResult told;
        const int result = GenerateSummaryTable(path, {"Product Name"}, fields, told);
        EXPECT_EQ(result, c.warned ? STORE_TABLE_MISSING_MARKERS : STORE_TABLE_WRITTEN);
        if (c.warned) {
            ASSERT_EQ(told.notices.size(), 1u);
            EXPECT_EQ(told.Texts()[0],
                      "Warning: Unable to modify HTML file (" + path +
                          ").\nThis file is missing special TAGS:\n(MIRVAN: PRODUCT_SUMMARY_TABLE BEGIN) and "
                          "\n(MIRVAN: PRODUCT_SUMMARY_TABLE END)\n, which are necessary for saving Summary Product "
                          "Information.  Please repair then re-run this Wizard.");
        } else {
            EXPECT_TRUE(told.notices.empty());
        }
        const std::string after = ReadBytes(path);
        EXPECT_NE(after.find(c.kept), std::string::npos);
        if (c.gone) {
            EXPECT_EQ(after.find(c.gone), std::string::npos);
            EXPECT_NE(after.find("*(ST_PRODUCTS.NAME)"), std::string::npos);
        } else {
            EXPECT_EQ(after, before);
        }
    }
    // With no summary field chosen the page keeps its old table.
    const CString path = WriteTempFile(
        "none.html",
        "<!-- MIRVAN: PRODUCT_SUMMARY_TABLE BEGIN --><table></table><!-- MIRVAN: PRODUCT_SUMMARY_TABLE END -->");
    const std::string before = ReadBytes(path);
    CUserResult told;
    EXPECT_EQ(GenerateSummaryTable(path, {}, fields, told), STORE_TABLE_SKIPPED);
    EXPECT_TRUE(told.notices.empty());
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(StoreWizard, FirstSummaryFieldGoneStillClosesItsLink)
{
    const CString path = WriteTempFile(
        "gone.html", "<!-- MIRVAN: PRODUCT_SUMMARY_TABLE BEGIN --><!-- MIRVAN: PRODUCT_SUMMARY_TABLE END -->");
    const std::vector<CStoreProductField> fields = {{"NAME", "Product Name", "Text"}};
    CUserResult told;
    ASSERT_EQ(GenerateSummaryTable(path, {"Gone Field", "Product Name"}, fields, told), STORE_TABLE_WRITTEN);
    EXPECT_TRUE(told.notices.empty());
    const std::string page = ReadBytes(path);
    EXPECT_NE(page.find("<td><a href=\"st_prod.html?p_prodid=*(ST_PRODUCTS.ID)\"></a></td>"), std::string::npos)
        << page;
    EXPECT_NE(page.find("<td>*(ST_PRODUCTS.NAME)</td>"), std::string::npos) << page;
}

TEST_F(StoreWizard, ChoiceReadsStoredPairsAndFollowsTheFieldList)
{
    ASSERT_TRUE(WriteWholeFile(m_web + kStoreSettingsFile,
                               "PAGETYPE=0\r\nTITLE=\r\nHEADING=\r\nBEGINGROUP=PRODUCTSUMMARYFIELDS\r\n"
                               "TABLE=ST_PRODUCTS_DEF\r\nPRODUCTSUMMARYFIELDS=product name\r\n"
                               "PRODUCTSUMMARYFIELDS=Gone Field\r\n"
                               "ENDGROUP=PRODUCTSUMMARYFIELDS\r\n"));
    CStoreProductFieldsModel fields;
    fields.Begin(m_web);
    // Rows the design dialog marked for deletion and option rows are never listed.
    auto deleted = UserRow({"OLDCOL", "Text", "10", "Old Column"});
    (*deleted)[DD_FIELDSTATUS] = "Delete";
    fields.Rows().push_back(std::move(deleted));
    auto option = UserRow({"NAME", "Text", "10", "Option Text"});
    (*option)[DD_INTERNAL] = "Option";
    fields.Rows().push_back(std::move(option));
    std::vector<CStoreProductField> listed = fields.Fields();
    for (const auto& field : listed)
        EXPECT_TRUE(field.desc != "Old Column" && field.desc != "Option Text") << field.desc;

    CStoreFieldChoice choice;
    EXPECT_TRUE(choice.Begin(m_web, listed).notices.empty());
    EXPECT_EQ(choice.TableName(), "ST_PRODUCTS_DEF");
    std::vector<CString> summary = choice.SummaryDescriptions();
    EXPECT_EQ(summary, std::vector<CString>{"Product Name"});
    for (const auto& entry : choice.Entries())
        EXPECT_EQ(entry.detail, CStoreFieldChoice::IsFixedDetail(entry.field.desc)) << entry.field.desc;
    EXPECT_TRUE(choice.DetailFields().empty());
    // A stored description no field has any more is not written back.
    CPageDefinition definition;
    choice.StoreChoice(definition);
    CString key, value;
    int pairs = 0;
    for (int i = definition.FindGroup(kSummaryGroup, key, value); i >= 0; i = definition.GetNextInGroup(i, key, value))
        if (key == kSummaryGroup) {
            ++pairs;
            EXPECT_EQ(value, "Product Name");
        }
    EXPECT_EQ(pairs, 1);

    // Back to the first page: "Keywords" removed, "Colour" added; the ticks of the rest stay.
    std::erase_if(listed, [](const CStoreProductField& f) { return f.desc == "Keywords"; });
    listed.push_back({"COLOUR", "Colour", "Text"});
    choice.Resync(listed);
    ASSERT_EQ(choice.Entries().size(), listed.size());
    EXPECT_EQ(choice.Entries().back().field.desc, "Colour");
    EXPECT_FALSE(choice.Entries().back().summary);
    EXPECT_FALSE(choice.Entries().back().detail);
    EXPECT_EQ(choice.SummaryDescriptions(), std::vector<CString>{"Product Name"});
}

} // namespace
