// Creating the store's tables with their dictionaries, and the check for the tables the store
// cannot work without.

#include "data/DataDictionary.h"
#include "data/TableFiles.h"
#include "store/CatalogTables.h"
#include "store/CheckStoreTables.h"
#include "store/PackageTableDefs.h"
#include "tests/storetables/StoreTablesTestSupport.h"

namespace {

// Checks how the store's tables come into being and how their absence is noticed. Creation writes
// a table together with a _DEF dictionary describing its columns, leaves an existing file alone
// and names the ones it could not make. The check looks for the required files and puts the
// missing ones into one warning. Preparing a web joins the two: a new db folder gets its tables,
// while a folder that has lost one gets a report. An outside DBF reader confirms the layouts, so
// the tests do not rest on the store's own reading.
class StoreTablesDefs : public StoreWebTest
{
};

TEST_F(StoreTablesDefs, NewTablesHaveTheLayoutsTheStoreReadsAndADictionary)
{
    CUserResult told;
    std::vector<CString> failed;
    std::vector<CString> created = CreateMissingStoreTables(Db(), told, false, &failed);
    EXPECT_TRUE(failed.empty());
    // The names come back in the order of creation, so a change of that order fails here as well.
    EXPECT_EQ(created, (std::vector<CString>{"st_category.dbf", "st_products.dbf", "ST_CC.dbf", "ST_SHIPPING.dbf",
                                             "ST_TAX.dbf", "st_option.dbf", "st_optionval.dbf"}));
    EXPECT_FALSE(FileExists(Db() + "st_prodopt.dbf")) << "a web keeps its options in one arrangement";
    EXPECT_TRUE(CreateMissingStoreTables(Db()).empty()) << "existing tables are left alone";

    // Layouts as an outside reader sees them: name, type, length, decimals.
    std::string script = "import dbfread\n"
                         "def show(name):\n"
                         "    t = dbfread.DBF('" +
                         std::string(Db().str()) +
                         "' + name, encoding='cp1252')\n"
                         "    print(name, ' '.join('%s:%s:%d:%d' % (f.name, f.type, f.length, f.decimal_count) for f "
                         "in t.fields), len(list(t)))\n";
    // The order here fixes the order of the printed lines. The last number of each line is the
    // record count: only st_category starts with a record, the root of the tree.
    for (const char* t : {"st_category", "st_products", "ST_CC", "ST_SHIPPING", "ST_TAX", "st_option", "st_optionval"})
        script += std::string("show('") + t + ".dbf')\n";
    script += "t = dbfread.DBF('" + std::string(Db().str()) +
              "st_products_DEF.dbf')\n"
              "print(' '.join('%s/%s/%s' % (r['NAME'], r['DESC'], r['TYPE']) for r in t))\n";
    EXPECT_EQ(Python(script),
              "st_category.dbf ID:N:10:0 PARENTID:N:10:0 CATNAME1:C:48:0 SUBCAT:C:1:0 CATCOLS:N:2:0 SUBCATCOLS:N:2:0 "
              "CATDESC:M:10:0 BANNER:C:128:0 ICON:C:128:0 1\n"
              "st_products.dbf ID:N:10:0 CATEGORY:N:10:0 NAME:C:80:0 SUMMARY:C:254:0 DETAIL:M:10:0 PRICE:N:12:2 "
              "IMAGE:C:128:0 KEYWORDS:C:254:0 SHIPUNITS:N:10:2 0\n"
              "ST_CC.dbf ID:C:10:0 CCNAME:C:50:0 VALIDATE:C:1:0 0\n"
              "ST_SHIPPING.dbf ID:C:10:0 SHIPBY:C:50:0 LESSTHAN:N:11:2 RATE:N:11:2 0\n"
              "ST_TAX.dbf ID:C:10:0 AREATYPE:C:10:0 AREA:C:50:0 RATE:N:8:4 0\n"
              "st_option.dbf ID:N:10:0 PID:N:10:0 NAME:C:50:0 TYPE:C:10:0 0\n"
              "st_optionval.dbf ID:N:10:0 OID:N:10:0 VALUE:C:50:0 PRICE:N:16:2 0\n"
              "ID/ID/Number CATEGORY/Category/Number NAME/Product Name/Text SUMMARY/Summary/Text DETAIL/Detail/Memo "
              "PRICE/Price/Currency IMAGE/Image/Imagename KEYWORDS/Keywords/Text SHIPUNITS/Ship Units/Number\n");

    // The largest values the store's dialogs accept fit their columns.
    Data4* t = TableOpen(GetSharedCode4(), Db() + "st_optionval.dbf");
    ASSERT_NE(t, nullptr);
    TableAppendStart(t, 0);
    TableBlank(t);
    // PRICE is 16 wide with 2 decimals, and the value uses it up: 13 digits, the point and 2
    // decimals make 16. A result of 0 means that it was stored whole.
    EXPECT_EQ(TableField(t, 4)->assign("9999999999999.99"), 0);
    TableClose(t);
    // The label comes from the one record that creation puts into st_category.
    EXPECT_EQ(CCatalogTables(Web()).ReadRootLabel(), "Product Category");
    EXPECT_TRUE(told.notices.empty());
}

TEST_F(StoreTablesDefs, TheDictionaryDescribesTheTable)
{
    CUserResult told;
    ASSERT_EQ(CreateStoreTable(Db(), "st_products.dbf", told), 0);
    CDataDictionaryRowArray rows;
    // The constructor fills rows from the dictionary table, so rows must be declared first and
    // outlive it.
    CDataDictionary dictionary(&rows, Db() + "st_products_DEF.dbf");
    // The table has nine columns, but the first column is at index 1, which makes ten rows.
    // CATEGORY, the second column, is therefore rows[2].
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[2]->GetAt(DD_NAME), "CATEGORY");
    EXPECT_EQ(rows[2]->GetAt(DD_DESC), "Category");
    // The result tells three outcomes apart: 0 for a table just made, 1 for one already there, -1
    // for a name that is not a store table.
    EXPECT_EQ(CreateStoreTable(Db(), "st_products.dbf", told), 1);
    EXPECT_EQ(CreateStoreTable(Db(), "st_unknown.dbf", told), -1);
    EXPECT_TRUE(told.notices.empty());
}

// The store's own tables get a dictionary as the table designer makes one; the tables the
// Online Store package brings say how its order form shows each column.
TEST_F(StoreTablesDefs, PackageDictionariesDescribeTheOrderFormAndStoreOnesDoNot)
{
    CUserResult told;
    ASSERT_EQ(CreateStoreTable(Db(), "ST_TAX.dbf", told), 0);
    const TableSpec* order = nullptr;
    // The order table is looked up by name, so its place in the package list does not matter. The
    // assertion below stops the test before a null pointer is used.
    for (const TableSpec& spec : StorePackageTables())
        if (CString(spec.file) == "ST_ORDER.dbf") order = &spec;
    ASSERT_NE(order, nullptr);
    ASSERT_EQ(CreateSpecTable(Db(), *order), 0);
    EXPECT_EQ(CreateSpecTable(Db(), *order), 1) << "an existing table is left alone";

    struct Case
    {
        const char* dictionary;
        // The index into the loaded rows, which equals the column's number counted from 1: AREA is
        // the third column of ST_TAX.
        size_t row;
        const char* name;
        const char* internal;
        const char* formType;
        const char* formLength;
        const char* required; // a logical column: read back as "T" or "F"
    } cases[] = {
        {"ST_TAX_DEF.dbf", 3, "AREA", "User", "", "", ""},
        {"ST_TAX_DEF.dbf", 4, "RATE", "User", "", "", ""},
        {"ST_ORDER_DEF.dbf", 1, "ID", "SYSTEM", "Hidden", "16", "F"},
        {"ST_ORDER_DEF.dbf", 3, "NAME", "USER", "Text", "40", "T"},
        {"ST_ORDER_DEF.dbf", 4, "EMAIL", "USER", "Text", "40", "F"},
        {"ST_ORDER_DEF.dbf", 8, "ZIP", "USER", "Text", "12", "F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dictionary) + " " + c.name);
        CDataDictionaryRowArray rows;
        CDataDictionary dictionary(&rows, Db() + c.dictionary);
        // Stops the test before a row past the end is read when a dictionary is shorter than
        // expected.
        ASSERT_GT(rows.size(), c.row);
        const auto& row = *rows[c.row];
        EXPECT_EQ(row.GetAt(DD_NAME), c.name);
        // The case of the letters counts: the store's dictionaries say "User", the package's
        // "USER" or "SYSTEM".
        EXPECT_EQ(row.GetAt(DD_INTERNAL), c.internal);
        EXPECT_EQ(row.GetAt(DD_FORMTYPE), c.formType);
        EXPECT_EQ(row.GetAt(DD_FORMLEN), c.formLength);
        // The store's own dictionaries leave this empty, which is not the same as "F".
        EXPECT_EQ(row.GetAt(DD_REQUIRED), c.required);
    }
    EXPECT_TRUE(told.notices.empty());
}

TEST_F(StoreTablesDefs, ADamagedTableIsNeverReplaced)
{
    // The file exists under the right name but cannot be opened as a table. It must be reported as
    // failed, not as created, and must keep its bytes, since a new table in its place would
    // destroy what the user could still recover.
    WriteTempFile("web/db/ST_TAX.dbf", "not a table");
    std::vector<CString> failed;
    CreateMissingStoreTables(Db(), false, &failed);
    EXPECT_EQ(failed, (std::vector<CString>{"ST_TAX.dbf"}));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(Db() + "ST_TAX.dbf", bytes));
    EXPECT_EQ(bytes, "not a table");
}

TEST_F(StoreTablesDefs, CheckStoreTablesListsEveryMissingTable)
{
    struct Case
    {
        std::vector<const char*> present;
        // The check ignores the case of the files found, so ST_CATEGORY.DBF satisfies
        // st_category.dbf. The message uses the lower-case names. The option tables are not among
        // the five required.
        std::vector<const char*> missing; // in the message, in check order
    } cases[] = {
        {{"st_category.dbf", "st_products.dbf", "st_shipping.dbf"}, {"st_cc.dbf", "st_tax.dbf"}},
        {{"ST_CATEGORY.DBF", "st_products.dbf", "ST_CC.dbf", "ST_SHIPPING.dbf", "ST_TAX.dbf"}, {}},
        {{}, {"st_category.dbf", "st_products.dbf", "st_cc.dbf", "st_shipping.dbf", "st_tax.dbf"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        CString folder = TempDir() + "check" + std::to_string(n++).c_str() + "/db/";
        ASSERT_TRUE(CreateFolder(folder));
        // One byte is enough: the check asks only whether the file is there and does not open it
        // as a table.
        for (const char* name : c.present)
            ASSERT_TRUE(WriteWholeFile(folder + name, "x"));
        const CUserResult checked = CheckStoreTables(folder);
        EXPECT_EQ(checked.ok(), c.missing.empty());
        if (c.missing.empty()) {
            EXPECT_TRUE(checked.notices.empty());
            continue;
        }
        CString list;
        // The line break goes before each path except the first, so the list has none at its end
        // and the message supplies its own.
        for (const char* name : c.missing)
            list += (list.IsEmpty() ? "" : "\n") + folder + name;
        EXPECT_EQ(checked.Texts(), std::vector<CString>{"Warning: Missing required database(s):\n" + list +
                                                        "\nfrom your system.\nPlease restore before continuing."});
        EXPECT_EQ(checked.notices[0].kind, NoticeKind::Plain);
    }
}

// Follows a web through its first and later openings, starting from an empty db folder.
class CatalogFirstUse : public StoreWebTest
{
};

TEST_F(CatalogFirstUse, ANewWebGetsTheStoreTablesWithTheirDictionaries)
{
    ASSERT_TRUE(CreateFolder(Db()));
    // The folder holds no tables yet, which is what lets this call create them.
    const CUserResult prepared = PrepareStoreTables(Db());
    EXPECT_TRUE(prepared.ok());
    EXPECT_TRUE(prepared.notices.empty());
    EXPECT_TRUE(CheckStoreTables(Db()).ok());
    std::string script = "import dbfread, os\n"
                         "d = '" +
                         std::string(Db().str()) +
                         "'\n"
                         "for n in sorted(os.listdir(d)):\n"
                         "    if n.lower().endswith('.dbf'): print(n, len(list(dbfread.DBF(d + n))))\n";
    // Each dictionary holds one record per column of its table, such as 3 for ST_CC and 9 for
    // st_products. The upper-case names come first because Python sorts by character code.
    EXPECT_EQ(Python(script), "ST_CC.dbf 0\nST_CC_DEF.dbf 3\nST_SHIPPING.dbf 0\nST_SHIPPING_DEF.dbf 4\nST_TAX.dbf 0\n"
                              "ST_TAX_DEF.dbf 4\nst_category.dbf 1\nst_category_DEF.dbf 9\nst_option.dbf 0\n"
                              "st_option_DEF.dbf 4\nst_optionval.dbf 0\nst_optionval_DEF.dbf 4\nst_products.dbf 0\n"
                              "st_products_DEF.dbf 9\n");
    // Opened again, nothing is touched.
    std::string before;
    // The whole file is compared, so even a rewrite with equal records but a changed header would
    // show.
    ASSERT_TRUE(ReadWholeFile(Db() + "st_category.dbf", before));
    EXPECT_TRUE(PrepareStoreTables(Db()).ok());
    std::string after;
    ASSERT_TRUE(ReadWholeFile(Db() + "st_category.dbf", after));
    EXPECT_EQ(after, before);
}

TEST_F(CatalogFirstUse, ALostTableIsReportedNotMadeUp)
{
    ASSERT_TRUE(CreateFolder(Db()));
    ASSERT_TRUE(PrepareStoreTables(Db()).ok());
    // The other tables stay in place, and that marks the folder as a web in use and not a new one.
    // An empty products table made here would hide the loss from the user.
    ASSERT_TRUE(RemoveTableFiles(Db() + "st_products.dbf"));
    const CUserResult prepared = PrepareStoreTables(Db());
    EXPECT_FALSE(prepared.ok());
    ASSERT_EQ(prepared.notices.size(), 1u);
    // The notice must give the full path, so that the user knows which file to restore.
    EXPECT_NE(prepared.Texts()[0].Find(Db() + "st_products.dbf"), -1);
    EXPECT_FALSE(FileExists(Db() + "st_products.dbf"));
}

} // namespace
