// The tables the Online Store and Discussion Groups packages bring: they hold the layouts the
// scripts name, every file the packages list is shipped, the store wizard's order form and the
// discussion-group wizard's topics work on them as the scripts do, and a package added again
// keeps the records of the tables the web already holds.

#include <fstream>

#include "data/RecordEditor.h"
#include "platform/core/ActiveCodePage.h"
#include "platform/core/Paths.h"
#include "store/PackageTableDefs.h"
#include "store/StoreTableDefs.h"
#include "store/StoreWizardModel.h"
#include "tests/sitepackages/SitePackagesWeb.h"
#include "wizards/FormDesignModel.h"
#include "wizards/FormGenerators.h"

namespace {

using namespace sitepackages;

std::string Package(const char* name)
{
    return std::string(SourceDir().str()) + "install/source/" + name + "/";
}

// The files of a package's copy block (those after MKDIR are in db/).
std::vector<std::string> CopyList(const std::string& packageFile)
{
    std::vector<std::string> files;
    std::ifstream in(packageFile);
    std::string line, folder;
    while (std::getline(in, line)) {
        if (line.find("MKDIR") != std::string::npos) folder = "db/";
        const size_t a = line.find("COPYFILE=\"");
        if (a != std::string::npos) files.push_back(folder + line.substr(a + 10, line.rfind('"') - a - 10));
    }
    return files;
}

TEST(SitePackagesTables, SitePackagesShippedTablesHoldTheScriptsLayouts)
{
    struct Shipped
    {
        const char* package;
        const std::vector<TableSpec>* specs;
    } shipped[] = {{"store_20", &StorePackageTables()}, {"dg_20", &DiscussionPackageTables()}};
    for (const Shipped& s : shipped) {
        for (const TableSpec& spec : *s.specs) {
            SCOPED_TRACE(spec.file);
            const std::string path = Package(s.package) + "db/" + spec.file;
            Code4 code;
            Data4* t = TableOpen(code, path.c_str());
            ASSERT_NE(t, nullptr);
            ASSERT_EQ(TableFieldCount(t), static_cast<int>(spec.columns.size()));
            for (size_t i = 0; i < spec.columns.size(); ++i) {
                const Field4* f = TableField(t, static_cast<int>(i) + 1);
                EXPECT_STREQ(FieldName(f), spec.columns[i].name);
                EXPECT_EQ(FieldLength(f), spec.columns[i].length) << spec.columns[i].name;
                EXPECT_EQ(FieldType(f), spec.columns[i].type[0] == 'T'   ? 'C'
                                        : spec.columns[i].type[0] == 'N' ? 'N'
                                                                         : 'M')
                    << spec.columns[i].name;
            }
            TableClose(t);
            // dbfread reads it: no record, but the discussion's first topic.
            const size_t expected = std::string(spec.file) == "dg_category.dbf" ? 1u : 0u;
            EXPECT_EQ(DbfRecords(path).size(), expected);
        }
    }
    // The catalogue's tables are the ones the data sheet makes for a web that has none.
    for (const TableSpec& spec : StoreTableSpecs()) {
        if (std::string(spec.file) == "st_prodopt.dbf") continue;
        SCOPED_TRACE(spec.file);
        Code4 code;
        Data4* t = TableOpen(code, (Package("store_20") + "db/" + spec.file).c_str());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(TableFieldCount(t), static_cast<int>(spec.columns.size()));
        TableClose(t);
    }
    // Every file a package lists is shipped, and every shipped table is listed.
    for (const char* package : {"store_20", "dg_20", "admin_20"}) {
        SCOPED_TRACE(package);
        const std::vector<std::string> listed = CopyList(Package(package) + package + ".web");
        for (const std::string& file : listed)
            EXPECT_TRUE(FileExists(CString((Package(package) + file).c_str()))) << file;
        for (const CString& file : ListFolder(CString((Package(package) + "db").c_str()), "*", ListKind::Files))
            EXPECT_NE(std::find(listed.begin(), listed.end(), "db/" + std::string(file.str())), listed.end())
                << file.str();
    }
}

class SitePackagesWeb : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        web = std::string(TempDir().str()) + "webs/shop/";
        const std::string failed = BuildWeb(web, "slate");
        ASSERT_EQ(failed, "");
    }
    std::string web;
};

TEST_F(SitePackagesWeb, SitePackagesOrderFormAgreesWithTheStoreWizard)
{
    // The store wizard's Design Form page lists the order table's fields: the form's fields as
    // the shipped order form has them, the totals and the status as system fields it keeps.
    CFormDesignModel order;
    const CUserResult begun = BeginStoreOrderDesign(order, CString(web.c_str()));
    ASSERT_TRUE(begun.ok());
    EXPECT_TRUE(begun.notices.empty()) << "nothing is told";
    std::vector<std::string> user, system;
    for (const CFormFieldData* field : order.Fields())
        (field->IsSystem() ? system : user).push_back(field->Name().str());
    EXPECT_EQ(user, (std::vector<std::string>{"NAME", "EMAIL", "ADDRESS", "CITY", "STATE", "ZIP", "PHONE"}));
    for (const char* kept : {"ID", "DATETIME", "PAYMENT", "SHIPBY", "SUBTOTAL", "SHIPPING", "TAX", "TOTAL", "STATUS"})
        EXPECT_NE(std::find(system.begin(), system.end(), kept), system.end()) << kept;
    EXPECT_FALSE(order.RemoveFieldAt(
        static_cast<int>(std::find_if(order.Fields().begin(), order.Fields().end(),
                                      [](const CFormFieldData* f) { return f->Name() == "TOTAL"; }) -
                         order.Fields().begin())))
        << "the order's system fields cannot be removed";

    // Its Finish writes the order form and the table again: the form keeps the names the order
    // script reads, and the table keeps the columns it writes.
    order.PrepareGeneration();
    std::vector<const CFormFieldData*> fields(order.Fields().begin(), order.Fields().end());
    const CString form = CString(web.c_str()) + kStoreOrderFormPage;
    ASSERT_EQ(WriteOrderFormPage(form, kOrderFormBeginMarker, kOrderFormEndMarker, fields).Texts(),
              std::vector<CString>{});
    const CUserResult table = order.CreateDictionaryAndTable(kStoreOrderTable);
    ASSERT_TRUE(table.ok());
    EXPECT_TRUE(table.notices.empty());
    const std::string page = ReadText(web + kStoreOrderFormPage);
    for (const char* name : {"NAME", "EMAIL", "ADDRESS", "CITY", "STATE", "ZIP", "PHONE"})
        EXPECT_NE(page.find("name=\"" + std::string(name) + "\""), std::string::npos) << name << "\n" << page;
    EXPECT_EQ(page.find("name=\"TOTAL\""), std::string::npos);
    EXPECT_NE(page.find("name=\"p_payment\""), std::string::npos);
    Code4 code;
    Data4* t = TableOpen(code, (web + "db/ST_ORDER.dbf").c_str());
    ASSERT_NE(t, nullptr);
    for (const char* column :
         {"ID", "NAME", "ZIP", "PAYMENT", "SHIPBY", "SUBTOTAL", "SHIPPING", "TAX", "TOTAL", "STATUS"})
        EXPECT_NE(TableFieldByName(t, column), nullptr) << column;
    TableClose(t);
}

TEST_F(SitePackagesWeb, SitePackagesTopicsAgreeWithTheDiscussionWizard)
{
    CDiscussionTopics topics;
    ASSERT_TRUE(topics.Load(CDiscussionTopics::TablePathOf(CString(web.c_str()))));
    ASSERT_EQ(topics.Entries().size(), 2u) << "the shipped topic and the blank entry";
    EXPECT_EQ(topics.Entries()[0].name, "General Discussion");
    EXPECT_EQ(topics.Entries()[0].id, 1);
    EXPECT_TRUE(topics.EndEdit(0, "Questions"));
    topics.Add("Roses & more");
    ASSERT_TRUE(topics.Finish());
    const std::vector<std::string> rows = DbfRecords(web + "db/dg_category.dbf");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].find("\"CATID\": 1, \"NAME\": \"Questions\""), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find("\"CATID\": 2, \"NAME\": \"Roses & more\""), std::string::npos) << rows[1];
    // The record editor opens the discussion's and the store's tables.
    for (const char* table : {"dg_category", "dg_posts", "ST_ORDER", "ST_ORDERITEM", "ST_CART"}) {
        Code4 code;
        CRecordEditor editor(code);
        CString why;
        EXPECT_TRUE(editor.Open((web + "db/" + table + ".dbf").c_str(), table, (web + "db/").c_str(), &why))
            << table << ": " << why.str();
        editor.Close(&why);
    }
}

TEST_F(SitePackagesWeb, SitePackagesAddedAgainKeepTheWebsRecords)
{
    // Orders and posts the web holds stay when a package is added again (after its pages were
    // removed, say); a table the web lacks comes with it.
    ASSERT_TRUE(AppendRows(web + "db/ST_ORDER.dbf", {{"0123456789abcdef", "20260101120000", "Ann"}}));
    ASSERT_TRUE(
        AppendRows(web + "db/dg_posts.dbf", {{"0123456789abcdef", "1", "0123456789abcdef", "Hi", "Bob", "Text"}}));
    ASSERT_EQ(std::remove((web + "db/ST_CART.dbf").c_str()), 0);
    CSiteTree tree(CString(web.c_str()));
    ASSERT_EQ(tree.LoadIndex().outcome, IndexReadResult::Read);
    for (const char* package : {"store_20", "dg_20"}) {
        tree.SelectItem(tree.GetRootItem());
        CUserResult told;
        CWebIndex index(SourceDir() + "install/source/" + package + "/" + package + ".web", &tree, nullptr, TRUE, told);
        ASSERT_GE(index.Load(TRUE), 0);
        EXPECT_EQ(told.Texts(), std::vector<CString>{}) << package;
    }
    EXPECT_EQ(DbfRecords(web + "db/ST_ORDER.dbf").size(), 1u);
    EXPECT_EQ(DbfRecords(web + "db/dg_posts.dbf").size(), 1u);
    Code4 code;
    Data4* cart = TableOpen(code, (web + "db/ST_CART.dbf").c_str());
    EXPECT_NE(cart, nullptr);
    if (cart) TableClose(cart);
}

TEST_F(SitePackagesWeb, SitePackagesTablesDeclareTheWebsCodePage)
{
    // A Greek web's copies of the store's tables declare Windows-1253, in which the web writes its
    // products (the shipped tables declare Windows-1252 and hold ASCII); a table the web already
    // held keeps what it declares.
    for (const char* table : {"st_products.dbf", "st_products_DEF.dbf", "st_category.dbf"})
        ASSERT_EQ(std::remove((web + "db/" + table).c_str()), 0) << table;
    CSiteTree tree(CString(web.c_str()));
    ASSERT_EQ(tree.LoadIndex().outcome, IndexReadResult::Read);
    tree.SelectItem(tree.GetRootItem());
    SetActiveCodePage(PageCharset::Windows1253);
    CUserResult told;
    {
        CWebIndex index(SourceDir() + "install/source/store_20/store_20.web", &tree, nullptr, TRUE, told);
        EXPECT_GE(index.Load(TRUE), 0);
    }
    SetActiveCodePage(PageCharset::Windows1252);
    EXPECT_EQ(told.Texts(), std::vector<CString>{});
    const struct
    {
        const char* table;
        int languageByte;
    } cases[] = {
        {"st_products.dbf", 0xCB}, {"st_products_DEF.dbf", 0xCB}, {"st_category.dbf", 0xCB}, {"ST_ORDER.dbf", 0x03}};
    for (const auto& c : cases) {
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(CString((web + "db/" + c.table).c_str()), bytes)) << c.table;
        ASSERT_GT(bytes.size(), 29u);
        EXPECT_EQ(static_cast<unsigned char>(bytes[29]), c.languageByte) << c.table;
    }
    // The records it shipped with read as they were.
    EXPECT_EQ(DbfRecords(web + "db/st_category.dbf").size(), 1u);
}

} // namespace
