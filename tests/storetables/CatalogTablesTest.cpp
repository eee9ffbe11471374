// The category and product tables: next ids, the root record, adding and renaming categories,
// the product list, and the cascade that deletes a category with everything below it.

#include <algorithm>

#include "store/CatalogTables.h"
#include "tests/storetables/StoreTablesTestSupport.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

// Runs CCatalogTables against real table files and checks what it leaves in them. A test fills the
// tables with Append, rows being strings in field order, lets an object built on Web() do the
// work, and then compares return values with what Column and Count read back; columns are numbered
// from 1. Arranging the tree is apart from the table work: ReadCategories yields plain records and
// ArrangeCategories builds the model from them. The cascade fixture builds on this one, adding
// option tables and a filled tree.
class StoreTablesCatalog : public StoreWebTest
{
protected:
    void SetUp() override
    {
        StoreWebTest::SetUp();
        // Both tables must start empty: one test expects EnsureRootRecord to find no record,
        // another expects the first product id to be 1.
        Create("st_category.dbf", true);
        Create("st_products.dbf");
    }
};

// The result follows the highest id, neither the record count nor the last record: ids 0, 12 and 3
// give 13.
TEST_F(StoreTablesCatalog, NextCategoryIdIsOneAboveTheHighestId)
{
    struct Case
    {
        const char* what;
        Records categories;
        std::vector<int> markDeleted; // record numbers
        int next;
    } cases[] = {
        {"empty table", {}, {}, 1},
        {"root alone", {{"0", "", "Product Category", "1", "1", "0"}}, {}, 1},
        {"root and 7", {{"0", "", "Product Category"}, {"7", "0", "Seven"}}, {}, 8},
        {"highest not last", {{"0", "", "Root"}, {"12", "0", "A"}, {"3", "12", "B"}}, {}, 13},
        // A marked record keeps its id until the pack: giving it out again would file the new
        // category's products under a record that is about to go.
        {"marked record still counts", {{"0", "", "Root"}, {"4", "0", "A"}, {"9", "0", "B"}}, {3}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Data4* t = TableOpen(GetSharedCode4(), Db() + "st_category.dbf");
        ASSERT_NE(t, nullptr);
        // The range runs from record 1 to a number far above what the cases append, so each case
        // starts empty whatever the one before left, marked records included.
        TableZap(t, 1, 1000000000L);
        TableClose(t);
        Append("st_category.dbf", c.categories);
        if (!c.markDeleted.empty()) {
            t = TableOpen(GetSharedCode4(), Db() + "st_category.dbf");
            for (int recno : c.markDeleted) {
                // TableDelete marks the record that TableGo made current. No pack follows, so the
                // record is still in the file when the id is worked out: record 3 holds id 9,
                // hence 10 and not 5.
                TableGo(t, recno);
                TableDelete(t);
            }
            TableClose(t);
        }
        CCatalogTables tables(Web());
        EXPECT_EQ(tables.NextCategoryId(), c.next);
    }
}

TEST_F(StoreTablesCatalog, RootLabelAndRootRecord)
{
    CCatalogTables tables(Web());
    CUserResult told;
    // The plural label is the fallback while there is no root record. The singular one expected
    // further down is the name stored in that record, so the two show where a label came from.
    EXPECT_EQ(tables.ReadRootLabel(), "Product Categories");
    EXPECT_TRUE(tables.EnsureRootRecord(told));
    EXPECT_FALSE(tables.EnsureRootRecord(told)) << "only an empty table gets the root record";
    EXPECT_EQ(tables.ReadRootLabel(), "Product Category");
    EXPECT_EQ(Count("st_category.dbf"), 1);

    // The root's parent link is empty, not a stored 0.
    std::string out = Python("import dbfread\n"
                             "for r in dbfread.DBF('" +
                             std::string((Db() + "st_category.dbf").str()) +
                             "'):\n"
                             "    print(repr([r['ID'], r['PARENTID'], r['CATNAME1'], r['SUBCAT'], r['CATCOLS'], "
                             "r['SUBCATCOLS']]))\n");
    // dbfread gives None for a blank numeric field and 0 for a stored zero, so this reader can
    // tell the two apart.
    EXPECT_EQ(out, "[0, None, 'Product Category', '1', 1, 0]\n");

    CCatalogTables missing(TempDir() + "noweb/");
    EXPECT_EQ(missing.ReadRootLabel(), "Product Categories");
    EXPECT_FALSE(missing.EnsureRootRecord(told));
    EXPECT_TRUE(told.notices.empty()) << "a missing table is not a failed append";
}

// The caller proposes an id and gets back the one written, so it must go on with the returned
// value. A proposal above the highest id stands; otherwise the highest plus one is used.
TEST_F(StoreTablesCatalog, AddCategoryNeverReusesAnIdInTheTable)
{
    Append("st_category.dbf", {{"0", "", "Product Category"}, {"5", "0", "Five"}});
    CCatalogTables tables(Web());
    CUserResult told;
    struct Case
    {
        int asked, parent, written;
    } cases[] = {
        {6, 0, 6}, // the next id as the tree worked it out
        {3, 6, 7}, // a stale next id: 3 is free, but the ids must keep rising past the highest
        {7, 5, 8}, // 7 was just taken by the previous append
        {20, 0, 20},
    };
    // The cases share one table and depend on their order. The highest id goes 5, 6, 7, 8, so
    // asking for 3 gives 7, asking for 7 gives 8, and 20 leaves a gap that is allowed.
    for (const Case& c : cases)
        EXPECT_EQ(tables.AddCategoryRecord(c.asked, c.parent, "New Category", told), c.written) << c.asked;
    EXPECT_EQ(Column("st_category.dbf", 1), (std::vector<std::string>{"0", "5", "6", "7", "8", "20"}));
    EXPECT_EQ(Column("st_category.dbf", 2), (std::vector<std::string>{"", "0", "0", "6", "5", "0"}));
    // Index 5 is the last record added, id 20. The call supplies only its id, parent and name, so
    // the checks below cover the values the other fields start with.
    EXPECT_EQ(Column("st_category.dbf", 3)[5], "New Category");
    EXPECT_EQ(Column("st_category.dbf", 4)[5], "1");
    EXPECT_EQ(Column("st_category.dbf", 5)[5], "1");
    EXPECT_EQ(Column("st_category.dbf", 6)[5], "0");
    EXPECT_EQ(Column("st_category.dbf", 8)[5], "");

    CCatalogTables missing(TempDir() + "noweb/");
    // With no table to write to the result is -1, which cannot be taken for an id because 0 is the
    // lowest one, the root's.
    EXPECT_EQ(missing.AddCategoryRecord(1, 0, "New Category", told), -1);
    EXPECT_TRUE(told.notices.empty());
}

// A parent of -1 leaves the parent link alone: Boots stays under 0, while Caps goes under 2. An id
// that is not in the table gives false and adds no record.
TEST_F(StoreTablesCatalog, UpdateCategoryRenamesAndMoves)
{
    Append("st_category.dbf", {{"0", "", "Root"}, {"1", "0", "Hats"}, {"2", "0", "Shoes"}});
    CCatalogTables tables(Web());
    EXPECT_TRUE(tables.UpdateCategoryRecord(2, -1, "Boots"));
    EXPECT_TRUE(tables.UpdateCategoryRecord(1, 2, "Caps"));
    EXPECT_FALSE(tables.UpdateCategoryRecord(9, -1, "Nothing"));
    // Column reads in record order, so this also shows that records are changed in place: Caps
    // stays second although its new parent comes after it.
    EXPECT_EQ(Column("st_category.dbf", 3), (std::vector<std::string>{"Root", "Caps", "Boots"}));
    EXPECT_EQ(Column("st_category.dbf", 2), (std::vector<std::string>{"", "2", "0"}));
}

TEST_F(StoreTablesCatalog, ProductListAndNextProductId)
{
    CCatalogTables tables(Web());
    EXPECT_EQ(tables.NextProductId(), 1);
    Append("st_products.dbf", {{"3", "2", "Hat", "Warm", "A wool hat", "12.50", "hat.gif", "wool", "1"},
                               {"11", "0", "Loose", "", "", "1", "", "", ""},
                               {"4", "", "Blank", "", "", "2", "", "", ""},
                               {"9", "2", "Cap", "Cool", "", "5", "cap.gif", "", ""}});
    // The highest id, 11, sits in the second record; going by the last record would give 10, and
    // by the record count 5.
    EXPECT_EQ(tables.NextProductId(), 12);

    std::vector<ProductRow> rows;
    ASSERT_TRUE(tables.ReadProducts(2, rows));
    ASSERT_EQ(rows.size(), 2u);
    // A row does not keep the field order. The seven display fields come first, then product id 3
    // and category 2 from the front of the record, a blank, record number 1 and the word Read.
    EXPECT_EQ(rows[0],
              (ProductRow{"Hat", "Warm", "A wool hat", "12.50", "hat.gif", "wool", "1", "3", "2", "", "1", "Read"}));
    EXPECT_EQ(rows[1][0], "Cap");
    // Cap is the second row of the list but the fourth record of the table: the row carries the
    // record number, not its place in the list.
    EXPECT_EQ(rows[1][kProductRecnoColumn], "4");

    // Blank and "0" both file a product under the root.
    ASSERT_TRUE(tables.ReadProducts(0, rows));
    // The vector still held Hat and Cap from the call before, so a size of 2 also shows that
    // ReadProducts replaces the contents instead of adding to them.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "Loose");
    EXPECT_EQ(rows[1][0], "Blank");
}

TEST_F(StoreTablesCatalog, ProductListWithPartNumberKeepsIdsInTheirColumns)
{
    // A product table with a part number in field 3: the display fields start at field 4.
    Code4& code = GetSharedCode4();
    Field4info fields(code);
    fields.add("ID", 'C', 10);
    fields.add("GID", 'C', 10);
    fields.add("PARTNUM", 'C', 10);
    fields.add("NAME", 'C', 30);
    fields.add("SUMMARY", 'C', 30);
    fields.add("DETAIL", 'M', 10);
    fields.add("PRICE", 'N', 10, 2);
    fields.add("IMAGE", 'C', 20);
    fields.add("KEYWORDS", 'C', 20);
    fields.add("SHIPUNITS", 'N', 5);
    int safety = code.safety;
    // With safety at 0 the create may overwrite a file, which it must because SetUp has already
    // made st_products. The setting belongs to the shared Code4, so it is put back before the
    // assertion can end the test.
    code.safety = 0;
    Data4* t = TableCreate(code, Db() + "st_products", fields);
    code.safety = safety;
    ASSERT_NE(t, nullptr);
    TableClose(t);
    Append("st_products.dbf", {{"7", "3", "P-100", "Scarf", "Long", "Knitted by hand", "20", "s.gif", "winter", "2"}});

    std::vector<ProductRow> rows;
    ASSERT_TRUE(CCatalogTables(Web()).ReadProducts(3, rows));
    ASSERT_EQ(rows.size(), 1u);
    // P-100 appears nowhere in the row. Counting display fields from field 3 would show it as the
    // name and shift the rest by one; here Scarf comes first and ids 7 and 3 keep their columns.
    EXPECT_EQ(rows[0], (ProductRow{"Scarf", "Long", "Knitted by hand", "20", "s.gif", "winter", "2", "7", "3", "", "1",
                                   "Read"}));
}

TEST_F(StoreTablesCatalog, ArrangesRecordsAsTheTreeShowsThem)
{
    Append("st_category.dbf", {{"0", "", "Shop"},
                               {"2", "5", "Late child"}, // parent comes later in the table
                               {"1", "0", "Clothes"},
                               {"3", "1", "Hats"},
                               {"4", "77", "Orphan"}, // parent not in the table
                               {"5", "", "Toys"},
                               {"6", "4", "Orphan's child"},
                               {"8", "8", "Own parent"}});
    std::vector<CategoryRecord> records;
    ASSERT_TRUE(CCatalogTables(Web()).ReadCategories(records));
    CategoryTreeModel model = ArrangeCategories(records);
    EXPECT_EQ(model.rootLabel, "Shop");
    // Id 7 is free, but the next id is one above the highest, 8.
    EXPECT_EQ(model.nextId, 9);

    struct Expected
    {
        // The image tells the kinds apart: 1 for a category filed under the root, 4 for one below
        // another category, 3 for an orphan. An orphan gets parent 0 in place of the link in its
        // record, and an empty path. A category that names itself as parent counts as an orphan
        // too.
        int id, parent, image;
        const char* path;
    } expected[] = {
        {1, 0, 1, "Clothes"},
        {3, 1, 4, "Clothes;Hats"},
        {5, 0, 1, "Toys"},
        // The deferred records, in table order: found now, or under the root as orphans.
        {2, 5, 4, "Toys;Late child"},
        {4, 0, 3, ""},
        {6, 4, 4, "Orphan;Orphan's child"},
        {8, 0, 3, ""},
    };
    // An assertion, because the loop below indexes expected by the size of the model.
    ASSERT_EQ(model.items.size(), std::size(expected));
    for (size_t i = 0; i < model.items.size(); ++i) {
        SCOPED_TRACE(model.items[i].id);
        EXPECT_EQ(model.items[i].id, expected[i].id);
        EXPECT_EQ(model.items[i].parentId, expected[i].parent);
        EXPECT_EQ(model.items[i].image, expected[i].image);
        EXPECT_EQ(model.items[i].path, expected[i].path);
    }
    // Paths and ids run side by side. Orphans 4 and 8 have no path and are left out of both, so
    // seven items give five entries; 6 is listed because its path starts with its parent's name.
    EXPECT_EQ(model.paths,
              (std::vector<CString>{"Clothes", "Clothes;Hats", "Toys", "Toys;Late child", "Orphan;Orphan's child"}));
    EXPECT_EQ(model.ids, (std::vector<CString>{"1", "3", "5", "2", "6"}));

    // No records: the root alone with its default label, and the first category gets 1.
    CategoryTreeModel empty = ArrangeCategories({});
    EXPECT_EQ(empty.rootLabel, "Product Categories");
    EXPECT_TRUE(empty.items.empty());
    EXPECT_EQ(empty.nextId, 1);
}

// The cascade: a tree with two branches and an orphan, products in every category and options
// on every product.
class StoreTablesCascade : public StoreTablesCatalog
{
protected:
    void SetUp() override
    {
        StoreTablesCatalog::SetUp();
        Create("st_option.dbf");
        Create("st_optionval.dbf");
        // Category 1 has 2 and 7 below it, and 2 has 3; category 4 has 5. A blank parent link puts
        // 4 at the top level just as 0 does for 1.
        Append("st_category.dbf", {{"0", "", "Product Category"},
                                   {"1", "0", "Clothes"},
                                   {"2", "1", "Hats"},
                                   {"3", "2", "Caps"},
                                   {"4", "", "Toys"},
                                   {"5", "4", "Balls"},
                                   {"6", "99", "Orphan"},
                                   {"7", "1", "Shoes"}});
        // Product id = 10 + category; product 16 sits in the orphan, 20 under the root.
        Append("st_products.dbf", {{"11", "1", "Shirt"},
                                   {"12", "2", "Hat"},
                                   {"13", "3", "Cap"},
                                   {"14", "4", "Kite"},
                                   {"15", "5", "Ball"},
                                   {"16", "6", "Stray"},
                                   {"17", "7", "Boot"},
                                   {"20", "0", "Gift card"}});
        // Option id = product id * 10, value ids = option id * 10 + n.
        Records options, values;
        // Product 11 gets option 110 with values 1101 and 1102, so the id of any record left
        // behind tells which product it belonged to.
        for (int p : {11, 12, 13, 14, 15, 16, 17, 20}) {
            options.push_back({std::to_string(p * 10), std::to_string(p), "Size", "RADIO"});
            for (int n = 1; n <= 2; ++n)
                values.push_back({std::to_string(p * 100 + n), std::to_string(p * 10), "V" + std::to_string(n), "0"});
        }
        Append("st_option.dbf", options);
        Append("st_optionval.dbf", values);
    }

    // Lets a test compare which ids are left without fixing their order. The order is that of
    // text, not of numbers, which is enough because both sides go through it.
    static std::vector<std::string> Sorted(std::vector<std::string> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
};

// Category 1 shows the order of the walk: 2 is visited before 7, as in the table, but 3 goes
// before its parent 2, giving 3, 2, 7, 1. Orphan 6 is in no branch and goes only when named
// itself.
TEST_F(StoreTablesCascade, DeletesTheBranchAndNothingElse)
{
    struct Case
    {
        int category;
        std::vector<std::string> categoriesLeft;
        std::vector<std::string> productsLeft;
        std::vector<int> deleted; // in the order they go: children before parents
    } cases[] = {
        {1, {"0", "4", "5", "6"}, {"14", "15", "16", "20"}, {3, 2, 7, 1}},
        {3, {"0", "1", "2", "4", "5", "6", "7"}, {"11", "12", "14", "15", "16", "17", "20"}, {3}},
        {4, {"0", "1", "2", "3", "6", "7"}, {"11", "12", "13", "16", "17", "20"}, {5, 4}},
        {6, {"0", "1", "2", "3", "4", "5", "7"}, {"11", "12", "13", "14", "15", "17", "20"}, {6}},
        // A category that is not there takes only the products filed under its id (none here).
        {42, {"0", "1", "2", "3", "4", "5", "6", "7"}, {"11", "12", "13", "14", "15", "16", "17", "20"}, {}},
    };
    // The cases delete from the files themselves, so the filled tables are saved once and copied
    // back before each case.
    CString saved = TempDir() + "saved/";
    ASSERT_TRUE(CreateFolder(saved));
    for (const char* f : {"st_category", "st_products", "st_option", "st_optionval"})
        for (const char* ext : {".dbf", ".fpt", ".cdx"})
            if (FileExists(Db() + f + ext)) {
                ASSERT_TRUE(CopyFileTo(Db() + f + ext, saved + f + ext));
            }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        for (const char* f : {"st_category", "st_products", "st_option", "st_optionval"})
            for (const char* ext : {".dbf", ".fpt", ".cdx"})
                if (FileExists(saved + f + ext)) {
                    // The memo and index files are restored along with the table, since they have
                    // to match its records.
                    ASSERT_TRUE(CopyFileTo(saved + f + ext, Db() + f + ext));
                }

        std::vector<int> deleted;
        CUserResult told;
        // The result is 0 for category 42 as well: finding nothing to delete is no failure.
        EXPECT_EQ(CCatalogTables(Web()).DeleteCategory(c.category, told, &deleted), 0);
        EXPECT_TRUE(told.notices.empty());
        EXPECT_EQ(deleted, c.deleted);
        EXPECT_EQ(Column("st_category.dbf", 1), c.categoriesLeft) << "packed, nothing marked";
        EXPECT_EQ(Column("st_products.dbf", 1), c.productsLeft);

        // Options and values exactly of the products left.
        std::vector<std::string> options, values;
        // The expected ids follow the numbering of the set-up: product 14 left means option 140
        // and values 1401 and 1402.
        for (const std::string& p : c.productsLeft) {
            int id = std::stoi(p);
            options.push_back(std::to_string(id * 10));
            values.push_back(std::to_string(id * 100 + 1));
            values.push_back(std::to_string(id * 100 + 2));
        }
        EXPECT_EQ(Sorted(Column("st_option.dbf", 1)), Sorted(options));
        EXPECT_EQ(Sorted(Column("st_optionval.dbf", 1)), Sorted(values));
    }
}

TEST_F(StoreTablesCascade, DeletingTheRootEmptiesTheCatalogueAndPutsTheRootBack)
{
    std::vector<int> deleted;
    CUserResult told;
    EXPECT_EQ(CCatalogTables(Web()).DeleteCategory(0, told, &deleted), 0);
    EXPECT_TRUE(told.notices.empty());
    // The orphan is shown under the root, so it goes with it.
    EXPECT_EQ(std::count(deleted.begin(), deleted.end(), 6), 1);
    // The root is in the list of deleted ids, as the last one, and yet the table holds a 0
    // afterwards: its record was removed and then put back.
    EXPECT_EQ(deleted.back(), 0);
    EXPECT_EQ(Column("st_category.dbf", 1), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Column("st_category.dbf", 3), (std::vector<std::string>{"Product Category"}));
    EXPECT_EQ(Count("st_products.dbf"), 0);
    EXPECT_EQ(Count("st_option.dbf"), 0);
    EXPECT_EQ(Count("st_optionval.dbf"), 0);
}

TEST_F(StoreTablesCascade, ParentLinksThatLoopEndTheWalk)
{
    // 30 and 31 name each other as parent, so going down from 30 leads to 31 and from there to 30
    // again. The walk must not enter a category twice.
    Append("st_category.dbf", {{"30", "31", "Loop A"}, {"31", "30", "Loop B"}});
    std::vector<int> deleted;
    CUserResult told;
    EXPECT_EQ(CCatalogTables(Web()).DeleteCategory(30, told, &deleted), 0);
    // 31 goes first as the child of 30, and each id is listed once; the eight records of the
    // set-up stay.
    EXPECT_EQ(deleted, (std::vector<int>{31, 30}));
    EXPECT_EQ(Count("st_category.dbf"), 8);
}

TEST_F(StoreTablesCascade, WithoutOptionTablesProductsStillGoQuietly)
{
    for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
        RemoveFile(Db() + "st_option" + ext);
        RemoveFile(Db() + "st_option_DEF" + ext);
    }
    CUserResult told;
    EXPECT_EQ(CCatalogTables(Web()).DeleteCategory(2, told), 0);
    // The message is put together only when the check fails, that is when there is a notice, so
    // front() is not called on an empty list.
    EXPECT_TRUE(told.notices.empty()) << told.Texts().front();
    // Category 2 takes 3 with it, so products 12 and 13 are gone.
    EXPECT_EQ(Column("st_products.dbf", 1), (std::vector<std::string>{"11", "14", "15", "16", "17", "20"}));
    // Eight products with two values each make 16, so the values of 12 and 13 are still there. A
    // value record names its option, not its product, and only the option table links the two.
    EXPECT_EQ(Count("st_optionval.dbf"), 16) << "without the option table nothing is touched";
}

} // namespace
