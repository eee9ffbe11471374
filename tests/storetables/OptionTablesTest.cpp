// The option tables: which arrangement a web has, deleting the options of products with their
// values, counting an option's values, and the pack on close.

#include "store/StoreOptionTables.h"
#include "tests/storetables/StoreTablesTestSupport.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

// Checks how the option tables object picks an arrangement from the files in a web's db folder and
// then deletes and counts by it. In option mode a product's options are found in st_option by
// product id, and their values in st_optionval by option id; otherwise st_prodopt is searched by
// product id alone. Deletes only mark records, and closing the object packs them away. The tests
// that look at deleted records on disk therefore let the object close first.
class StoreTablesOptions : public StoreWebTest
{
protected:
    // Called by the tests that need it and not from SetUp, since other tests want no tables,
    // st_prodopt alone or tables with text ids.
    void OptionMode()
    {
        Create("st_option.dbf");
        Create("st_optionval.dbf");
        // Product 5 has options 1 and 3; product 6 option 2. The values of option 1 are not all
        // together: one was added after option 2's.
        Append("st_option.dbf",
               {{"1", "5", "Size", "RADIO"}, {"2", "6", "Colour", "LISTBOX"}, {"3", "5", "Gift", "TEXT"}});
        Append("st_optionval.dbf", {{"1", "1", "Small", "0"},
                                    {"2", "1", "Large", "2.50"},
                                    {"3", "2", "Red", "0"},
                                    {"4", "1", "Huge", "5"},
                                    {"5", "2", "Blue", "1"}});
    }
};

TEST_F(StoreTablesOptions, DetectsTheArrangement)
{
    struct Case
    {
        std::vector<const char*> tables;
        // One of the pair alone counts as no arrangement, so a lone st_option gives 0, 0, 0. With
        // st_prodopt beside it the web is in product option mode, and with all three tables option
        // mode wins.
        int present, optionMode, open;
    } cases[] = {
        {{}, 0, 0, 0},
        {{"st_prodopt.dbf"}, 1, 0, 1},
        {{"st_option.dbf"}, 0, 0, 0},
        {{"st_option.dbf", "st_prodopt.dbf"}, 1, 0, 1},
        {{"st_option.dbf", "st_optionval.dbf"}, 1, 1, 1},
        {{"st_option.dbf", "st_optionval.dbf", "st_prodopt.dbf"}, 1, 1, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own web, so tables of an earlier case cannot change the result. As n
        // is raised here, a failure in the first case prints 1.
        CString web = TempDir() + "web" + std::to_string(n++).c_str() + "/";
        CUserResult told;
        for (const char* t : c.tables)
            ASSERT_EQ(CreateStoreTable(web + "db/", t, told), 0);
        CStoreOptionTables tables(web, told);
        EXPECT_EQ(tables.TablesPresent(), c.present) << n;
        EXPECT_EQ(tables.IsOptionMode(), c.optionMode) << n;
        EXPECT_EQ(tables.IsOpen(), c.open) << n;
        EXPECT_TRUE(told.notices.empty()) << n;
    }
}

TEST_F(StoreTablesOptions, DeletingAProductTakesItsOptionsAndEveryValueOfThem)
{
    OptionMode();
    Create("st_prodopt.dbf");
    Append("st_prodopt.dbf", {{"5", "Size", "S"}});
    {
        CUserResult told;
        CStoreOptionTables tables(Web(), told);
        ASSERT_TRUE(tables.IsOptionMode());
        // The spaces are trimmed before the id is compared. Product 5 owns options 1 and 3; option
        // 1 takes values 1, 2 and 4 with it, and option 3 has none.
        tables.DeleteProductOptions(" 5 ");
        EXPECT_EQ(tables.Close(), 0);
        EXPECT_TRUE(told.notices.empty());
    }
    EXPECT_EQ(Column("st_option.dbf", 1), (std::vector<std::string>{"2"}));
    EXPECT_EQ(Column("st_optionval.dbf", 1), (std::vector<std::string>{"3", "5"}))
        << "the value of option 1 written after option 2's values goes too";
    EXPECT_EQ(Count("st_prodopt.dbf"), 1) << "option mode leaves st_prodopt alone";
}

TEST_F(StoreTablesOptions, DeletingSeveralProductsAndUnknownIds)
{
    OptionMode();
    {
        CUserResult told;
        CStoreOptionTables tables(Web(), told);
        // Only 6 matches a product. The empty, unknown and non-numeric ids must neither stop the
        // run nor match a record, so option 2 goes with values 3 and 5. There is no call to Close:
        // the end of the block closes the object and packs.
        tables.DeleteProductsOptions({"6", "", "99", "abc"});
    }
    EXPECT_EQ(Column("st_option.dbf", 1), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(Column("st_optionval.dbf", 1), (std::vector<std::string>{"1", "2", "4"}));
}

TEST_F(StoreTablesOptions, CountsAnOptionsValues)
{
    OptionMode();
    CUserResult told;
    CStoreOptionTables tables(Web(), told);
    struct Case
    {
        const char* id;
        int count;
    } cases[] = {{"1", 3}, {"1.000000", 3}, {"2", 2}, {"3", 0}, {"12", 0}};
    // Numeric id columns are compared by value, so "1.000000" finds the same three records as "1",
    // while "12" must not match option 1 or 2.
    for (const Case& c : cases)
        EXPECT_EQ(tables.HasOptionRecords(c.id), c.count) << c.id;
    // The object is still open, so the two records are marked but not yet packed, and the count
    // has to skip them itself.
    tables.DeleteOptionValues(2);
    EXPECT_EQ(tables.HasOptionRecords("2"), 0) << "marked values no longer count";
}

TEST_F(StoreTablesOptions, TextIdColumnsMatchWholeIdsOnly)
{
    // Tables of another program that keep the ids as text.
    Code4& code = GetSharedCode4();
    ASSERT_TRUE(CreateFolder(Db()));
    for (const char* name : {"st_option", "st_optionval"}) {
        Field4info fields(code);
        fields.add("ID", 'C', 10);
        // The second column links the record to its owner: the product in st_option, the option in
        // st_optionval.
        fields.add(std::string(name) == "st_option" ? "PID" : "OID", 'C', 10);
        fields.add("NAME", 'C', 20);
        fields.add("EXTRA", 'C', 20);
        Data4* t = TableCreate(code, Db() + name, fields);
        ASSERT_NE(t, nullptr);
        TableClose(t);
    }
    // The ids are crossed on purpose: option 12 belongs to product 120 and option 120 to product
    // 12. A match on the start of the text, or on the wrong column, would delete the wrong
    // records.
    Append("st_option.dbf", {{"12", "120", "A", ""}, {"120", "12", "B", ""}});
    Append("st_optionval.dbf", {{"1", "120", "x", ""}, {"2", "12", "y", ""}, {"3", "12", "z", ""}});
    {
        CUserResult told;
        CStoreOptionTables tables(Web(), told);
        ASSERT_TRUE(tables.IsOptionMode());
        EXPECT_EQ(tables.HasOptionRecords("12"), 2);
        // Value 1 goes with option 120, while values 2 and 3 stay because they belong to option
        // 12.
        tables.DeleteProductOptions("12"); // option 120
    }
    EXPECT_EQ(Column("st_option.dbf", 1), (std::vector<std::string>{"12"}));
    EXPECT_EQ(Column("st_optionval.dbf", 1), (std::vector<std::string>{"2", "3"}));
}

TEST_F(StoreTablesOptions, ProductOptionModeMatchesTheTrimmedIdWithoutCase)
{
    Create("st_prodopt.dbf");
    Append("st_prodopt.dbf", {{"A7", "Size", "S"},
                              {" a7 ", "Size", "M"},
                              {"A70", "Size", "L"},
                              {"B7", "Size", "XL"},
                              {"a7", "Colour", "Red"}});
    {
        CUserResult told;
        CStoreOptionTables tables(Web(), told);
        ASSERT_FALSE(tables.IsOptionMode());
        // Here the id is a product's, not an option's. "A7", " a7 " and "a7" make 3; "A70" only
        // begins the same.
        EXPECT_EQ(tables.HasOptionRecords("A7"), 3);
        tables.DeleteProductOptions("A7");
    }
    EXPECT_EQ(Column("st_prodopt.dbf", 1), (std::vector<std::string>{"A70", "B7"}));
}

TEST_F(StoreTablesOptions, CloseWithoutADeleteDoesNotPack)
{
    OptionMode();
    // A record marked by someone else stays marked when nothing was deleted here.
    Data4* t = TableOpen(GetSharedCode4(), Db() + "st_optionval.dbf");
    TableGo(t, 5);
    TableDelete(t);
    TableClose(t);
    {
        CUserResult told;
        CStoreOptionTables tables(Web(), told);
        // No product 77 exists, so nothing is marked and Close has no reason to pack.
        tables.DeleteProductOptions("77");
        EXPECT_EQ(tables.Close(), 0);
    }
    // The count includes the marked record, so a pack would have brought it down to 4.
    EXPECT_EQ(Count("st_optionval.dbf"), 5);
    {
        CUserResult told;
        CStoreOptionTables tables(Web(), told);
        // This marks value 3, so the object packs when it closes. A pack removes whatever is
        // marked, so value 5, marked from outside, goes as well.
        tables.DeleteOptionValues(2);
    }
    EXPECT_EQ(Column("st_optionval.dbf", 1), (std::vector<std::string>{"1", "2", "4"}));
}

TEST_F(StoreTablesOptions, NoTablesNoMessageNoChange)
{
    // Declared outside the block so that it outlives the tables object and can show a notice given
    // while that closes.
    CUserResult told;
    {
        CStoreOptionTables tables(Web(), told);
        tables.DeleteProductOptions("5");
        tables.DeleteProductsOptions({"1", "2"});
        EXPECT_EQ(tables.HasOptionRecords("1"), 0);
    }
    EXPECT_TRUE(told.notices.empty()) << "nothing is told, also when the object closes";
}

TEST_F(StoreTablesOptions, UnopenableOptionTablesAreReported)
{
    OptionMode();
    CUserResult told;
    CStoreOptionTables tables(Web(), told);
    ASSERT_TRUE(tables.IsOpen());
    tables.Close();
    EXPECT_TRUE(told.notices.empty());
    // The object is closed, so the option file cannot be used any more. The delete must stop after
    // one notice for st_option and leave its three records in place.
    tables.DeleteOptionsOfProduct(5);
    EXPECT_EQ(told.Texts(), std::vector<CString>{"Unable to open option file:\n(" + Db() + "st_option.dbf)"});
    EXPECT_EQ(told.notices[0].kind, NoticeKind::Plain);
    EXPECT_TRUE(told.ok()) << "a notice, not a failure of the caller's step";
    EXPECT_EQ(Count("st_option.dbf"), 3);
}

} // namespace
