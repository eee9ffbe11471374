// Payment methods, shipping rates and tax rates as their pages list them, and written back.

#include "data/TableRewrite.h"
#include "store/StoreListTable.h"
#include "tests/storetables/StoreTablesTestSupport.h"

namespace {

using Rows = std::vector<StoreListRow>;

// Checks the list tables behind the payment, shipping and tax pages as a round trip: Load turns
// the records into rows of text, the test edits the rows as a page would, and Write replaces the
// table's records with them. Write goes through a side table, so a row that does not fit leaves
// the old records standing. A list has to be loaded before it is written. Results are read back
// from the files and not from the list object.
class StoreTablesLists : public StoreWebTest
{
protected:
    void SetUp() override
    {
        StoreWebTest::SetUp();
        ASSERT_TRUE(CreateFolder(Db()));
    }
};

TEST_F(StoreTablesLists, PaymentMethodsLoadWithTheirValidateFlag)
{
    CUserResult told;
    Create("ST_CC.dbf");
    Append("ST_CC.dbf",
           {{"1", "Visa", "Y"}, {"2", "Amex", "1"}, {"3", "Cash", "N"}, {"4", "Check", ""}, {"5", "Card", "T"}});
    CStoreListTable list(Db() + "ST_CC.dbf", kPaymentList);
    Rows rows;
    ASSERT_EQ(list.Load(rows), CStoreListTable::kLoaded);
    EXPECT_TRUE(list.HasValidateField());
    EXPECT_EQ(list.GetHeaders(), (std::vector<CString>{"Credit Card Name", "ID", "VALIDATE", "Field Number",
                                                       "Field Status", "Field Position"}));
    // Maps each shown column to its table field, counted from 1: the name shown first is field 2,
    // the id field 1. The last three headers have no entry, as they are not stored in the table.
    EXPECT_EQ(list.GetColumnFields(), (std::vector<int>{2, 1, 3}));
    ASSERT_EQ(rows.size(), 5u);
    // The last three values are the record number, the row's status and its position.
    EXPECT_EQ(rows[0], (StoreListRow{"Visa", "1", "T", "1", "Read", "0"}));
    // "Y", "1" and "T" load as "T"; "N" and an empty flag load as "F".
    const char* validate[] = {"T", "T", "F", "F", "T"};
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i][2], validate[i]) << i;

    // Amex deleted, Diners added: the table holds the list's rows in list order, flags as T/F.
    rows.erase(rows.begin() + 1);
    // Card already has id 5. Write stores the rows as they come and does not look for duplicate
    // ids, so both records appear in the dump.
    rows.push_back({"Diners", "5", "F", "0", "New", "0"});
    ASSERT_EQ(list.Write(rows, told), 1);
    // The flags are stored in their loaded form, so Visa's "Y" is now 'T' and Check's empty flag
    // is 'F'.
    EXPECT_EQ(Dump("ST_CC.dbf"), "['1', 'Visa', 'T']\n['3', 'Cash', 'F']\n['4', 'Check', 'F']\n['5', 'Card', 'T']\n"
                                 "['5', 'Diners', 'F']\n");
    EXPECT_TRUE(told.notices.empty());
}

TEST_F(StoreTablesLists, PaymentTableFieldCounts)
{
    CUserResult told;
    Code4& code = GetSharedCode4();
    struct Case
    {
        int fields;
        int load;
    } cases[] = {
        {1, CStoreListTable::kBadFieldCount}, {2, CStoreListTable::kLoaded}, {4, CStoreListTable::kBadFieldCount}};
    for (const Case& c : cases) {
        CString path = Db() + "cc" + std::to_string(c.fields).c_str();
        Field4info fields(code);
        // The fields get neutral names, so the list can only go by their number: two load without
        // a validate flag, one or four are refused.
        for (int f = 1; f <= c.fields; ++f)
            fields.add(("F" + std::to_string(f)).c_str(), 'C', 10);
        Data4* t = TableCreate(code, path, fields);
        ASSERT_NE(t, nullptr);
        TableClose(t);
        CStoreListTable list(path + ".dbf", kPaymentList);
        Rows rows;
        EXPECT_EQ(list.Load(rows), c.load) << c.fields;
        if (c.load == CStoreListTable::kLoaded) {
            EXPECT_FALSE(list.HasValidateField());
            EXPECT_EQ(list.GetColumnFields(), (std::vector<int>{2, 1}));
        }
    }
    Rows rows;
    CStoreListTable missing(Db() + "ST_CC.dbf", kPaymentList);
    EXPECT_EQ(missing.Load(rows), CStoreListTable::kCannotOpen);
    // The load failed, so Write returns 0. It gives no notice, and the caller has only the result
    // to go by.
    EXPECT_EQ(missing.Write({{"Visa", "1", "T", "0", "New", "0"}}, told), 0);
    EXPECT_TRUE(told.notices.empty());
}

TEST_F(StoreTablesLists, ShippingAndTaxRowsRoundTrip)
{
    CUserResult told;
    struct Case
    {
        const char* file;
        StoreListKind kind;
        std::vector<std::vector<std::string>> records;
        std::vector<CString> headers;
        StoreListRow firstRow;
        Rows write;
        std::string written;
    } cases[] = {
        {"ST_SHIPPING.dbf",
         kShippingList,
         {{"1", "Weight", "10.00", "5.00"}, {"2", "Weight", "99999999.99", "5.00"}},
         {"Ship by", "Less Than", "Rate", "ID", "Field Number", "Field Status", "Field Position"},
         {"Weight", "10.00", "5.00", "1", "1", "Read", "0"},
         {{"Weight", "    5.00", "    2.00", "1", "0", "New", "0"},
          {"Weight", "   10.00", "    5.00", "2", "1", "Read", "0"},
          {"Weight", "99999999.99", "    5.00", "3", "2", "Read", "0"}},
         "['1', 'Weight', 5.0, 2.0]\n['2', 'Weight', 10.0, 5.0]\n['3', 'Weight', 99999999.99, 5.0]\n"},
        {"ST_TAX.dbf",
         kTaxList,
         {{"1", "STATE", "CA", "7.2500"}},
         {"Tax/VAT/GST Area", "Tax/VAT/GST Value", "Tax/VAT/GST Rate", "ID", "Field Number", "Field Status",
          "Field Position"},
         {"STATE", "CA", "7.2500", "1", "1", "Read", "0"},
         {{"STATE", "CA", "7.2500", "1", "1", "Read", "0"}, {"ZIPCODE", "94043", "100.0000", "2", "0", "New", "0"}},
         "['1', 'STATE', 'CA', 7.25]\n['2', 'ZIPCODE', '94043', 100.0]\n"},
    };
    // The rows written are set out in full and not taken from the load. Their order decides the
    // record order, whatever their status says: the "New" 5.00 row comes first. The widest values
    // just fit: 99999999.99 fills the 11 places of LESSTHAN, and 100.0000 the 8 of the tax rate.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Create(c.file);
        Append(c.file, c.records);
        CStoreListTable list(Db() + c.file, c.kind);
        Rows rows;
        ASSERT_EQ(list.Load(rows), CStoreListTable::kLoaded);
        EXPECT_EQ(list.GetHeaders(), c.headers);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0], c.firstRow);
        ASSERT_EQ(list.Write(c.write, told), 1);
        EXPECT_EQ(Dump(c.file), c.written);

        // Deleting every row and confirming leaves the table without records.
        ASSERT_EQ(list.Write({}, told), 1);
        EXPECT_EQ(Count(c.file), 0);
    }
    EXPECT_TRUE(told.notices.empty());
}

TEST_F(StoreTablesLists, AFailedWriteKeepsTheOldRecords)
{
    Create("ST_SHIPPING.dbf");
    Append("ST_SHIPPING.dbf", {{"1", "Weight", "10.00", "5.00"}});
    CStoreListTable list(Db() + "ST_SHIPPING.dbf", kShippingList);
    Rows rows;
    ASSERT_EQ(list.Load(rows), CStoreListTable::kLoaded);
    // A bound too wide for its column cannot be stored: nothing is replaced.
    rows.push_back({"Weight", "123456789012345", "1.00", "2", "0", "New", "0"});
    CUserResult told;
    EXPECT_EQ(list.Write(rows, told), 0);
    EXPECT_TRUE(told.notices.empty()) << "the page tells of the failed write, not the table";
    EXPECT_EQ(Dump("ST_SHIPPING.dbf"), "['1', 'Weight', 10.0, 5.0]\n");
    // The side table has to go after a failed write too, or it would be left in the user's folder.
    EXPECT_FALSE(FileExists(SideTablePath(Db() + "ST_SHIPPING.dbf")));
}

// Looks at what a rewrite does to things beside the rows: index tags, deleted records and other
// tables in the folder.
class CatalogListTables : public StoreTablesLists
{
protected:
    // Without a tag the command lists the tag names of the index file; with one it lists each key
    // with its record number. Error output is merged in, so a failed run shows its reason.
    std::string IndexDump(const char* file, const char* tag = "")
    {
        std::string out;
        EXPECT_EQ(RunCommand("index_dump --type=char " + std::string((Db() + file).str()) + " " + tag + " 2>&1", &out),
                  0)
            << out;
        return out;
    }
};

TEST_F(CatalogListTables, ARewriteKeepsTheTablesTags)
{
    CUserResult told;
    // A shipping table the user indexed by method (and, descending, for rates above 4).
    Code4& code = GetSharedCode4();
    Field4info fields(code);
    fields.add("ID", 'C', 10);
    fields.add("SHIPBY", 'C', 50);
    fields.add("LESSTHAN", 'N', 11, 2);
    fields.add("RATE", 'N', 11, 2);
    Tag4info tags(code);
    tags.add("SHIPBY", "SHIPBY");
    // This tag also sorts by SHIPBY; RATE is only its name and its filter. The last two arguments
    // are unique, off, and descending, on.
    tags.add("RATE", "SHIPBY", "RATE > 4", 0, 1);
    Data4* t = TableCreate(code, Db() + "ST_SHIPPING", fields, tags);
    ASSERT_NE(t, nullptr);
    TableClose(t);
    Append("ST_SHIPPING.dbf", {{"1", "Weight", "10.00", "5.00"}});

    CStoreListTable list(Db() + "ST_SHIPPING.dbf", kShippingList);
    Rows rows;
    ASSERT_EQ(list.Load(rows), CStoreListTable::kLoaded);
    rows.push_back({"Air", "3.00", "9.00", "2", "0", "New", "0"});
    rows.push_back({"Sea", "3.00", "2.00", "3", "0", "New", "0"});
    ASSERT_EQ(list.Write(rows, told), 1);

    EXPECT_EQ(Dump("ST_SHIPPING.dbf"), "['1', 'Weight', 10.0, 5.0]\n['2', 'Air', 3.0, 9.0]\n['3', 'Sea', 3.0, 2.0]\n");
    EXPECT_EQ(IndexDump("ST_SHIPPING.cdx"), "RATE\nSHIPBY\n");
    // The keys point at the new records; the filter and the order came over with the tags.
    EXPECT_EQ(IndexDump("ST_SHIPPING.cdx", "SHIPBY"), "Air 2\nSea 3\nWeight 1\n");
    // Weight at 5.00 and Air at 9.00 pass the filter, Sea at 2.00 does not. Descending order puts
    // Weight before Air.
    EXPECT_EQ(IndexDump("ST_SHIPPING.cdx", "RATE"), "Weight 1\nAir 2\n");
    EXPECT_TRUE(told.notices.empty());
}

TEST_F(CatalogListTables, DeletedRecordsStayDeleted)
{
    CUserResult told;
    Create("ST_CC.dbf");
    Append("ST_CC.dbf", {{"1", "Visa", "Y"}, {"2", "Amex", "Y"}, {"3", "Cash", "N"}});
    Data4* t = TableOpen(GetSharedCode4(), Db() + "ST_CC.dbf");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(TableGo(t, 2), 0);
    // Only marks Amex. The record stays in the file, so Load has to skip it.
    ASSERT_EQ(TableDelete(t), 0);
    TableClose(t);

    CStoreListTable list(Db() + "ST_CC.dbf", kPaymentList);
    Rows rows;
    ASSERT_EQ(list.Load(rows), CStoreListTable::kLoaded);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (StoreListRow{"Visa", "1", "T", "1", "Read", "0"}));
    // Cash is the second row but keeps record number 3, because the number counts the marked
    // record as well.
    EXPECT_EQ(rows[1], (StoreListRow{"Cash", "3", "F", "3", "Read", "0"}));
    ASSERT_EQ(list.Write(rows, told), 1);
    // The rewrite holds just the listed rows, so the marked record is gone from the file and Cash
    // moves up to record 2.
    EXPECT_EQ(Dump("ST_CC.dbf"), "['1', 'Visa', 'T']\n['3', 'Cash', 'F']\n");
    EXPECT_TRUE(told.notices.empty());
}

TEST_F(CatalogListTables, TheSideTableNeverStandsOnAUserTable)
{
    CUserResult told;
    // User tables named as a rewrite once named its side table.
    Create("ST_TAX.dbf");
    Append("ST_TAX.dbf", {{"9", "STATE", "NY", "4.0000"}});
    for (const char* user : {"ST_TAXTempTbl.dbf", "ST_TAXTEMPTBL.dbf"})
        ASSERT_TRUE(CopyFileTo(Db() + "ST_TAX.dbf", Db() + user));
    Data4* t = TableOpen(GetSharedCode4(), Db() + "ST_TAX.dbf");
    ASSERT_NE(t, nullptr);
    // The range runs far past the last record, so it empties the table. The user tables were
    // copied before and keep the NY record, which tells them apart from ST_TAX from here on.
    TableZap(t, 1, 1000000000L);
    TableClose(t);
    Append("ST_TAX.dbf", {{"1", "STATE", "CA", "7.2500"}});
    CStoreListTable list(Db() + "ST_TAX.dbf", kTaxList);
    Rows rows;
    ASSERT_EQ(list.Load(rows), CStoreListTable::kLoaded);
    rows[0][2] = "8.0000";
    ASSERT_EQ(list.Write(rows, told), 1);
    EXPECT_EQ(Dump("ST_TAX.dbf"), "['1', 'STATE', 'CA', 8.0]\n");
    for (const char* user : {"ST_TAXTempTbl.dbf", "ST_TAXTEMPTBL.dbf"})
        EXPECT_EQ(Dump(user), "['9', 'STATE', 'NY', 4.0]\n") << user;
    // The side table's name is one the user cannot give, and it is gone after the rewrite.
    CString side = SideTablePath(Db() + "ST_TAX.dbf");
    EXPECT_EQ(FileNameOf(side)[0], '.');
    EXPECT_FALSE(FileExists(side));
    EXPECT_TRUE(told.notices.empty());
}

} // namespace
