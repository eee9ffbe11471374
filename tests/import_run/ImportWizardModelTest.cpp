// What the wizard's pages decide without a window: the web tables offered as targets, the
// source's tables as the data source changes, and the connection lists of the mapping page.

#include <gtest/gtest.h>

#include "data/ImportWizardModel.h"
#include "data/SharedCode4.h"
#include "platform/core/Paths.h"
#include "platform/dbase/TableLibrary.h"
#include "tests/import_odbc/ImportTestSupport.h"

namespace {

// Drives the three wizard models directly, with SQLite databases reached through ODBC as sources
// and DBF files made on the spot as targets. The source and target models are filled and given a
// selection first, then both are handed to the mapping model, whose Refresh reads the columns of
// the chosen tables. The order matters: a mapping shows what the other two had selected at its
// last Refresh. The tables and databases are made under the test's temporary folder.
class ImportWizardModel : public ImportOdbcTest
{
protected:
    // Closes the new table at once, so the model under test opens the file by itself. A failed
    // ASSERT leaves only this helper; the calling test runs on.
    void MakeTable(const CString& path, const std::vector<std::pair<const char*, char>>& fields)
    {
        Field4info info(GetSharedCode4());
        // Only C and N fields get a width: {"NAME", 'C'} becomes a field of 10 characters, an N
        // field is 8 wide, and other types pass 0.
        for (const auto& [name, type] : fields)
            info.add(name, type, type == 'C' ? 10 : type == 'N' ? 8 : 0);
        Data4* table = TableCreate(GetSharedCode4(), path, info);
        ASSERT_NE(table, nullptr);
        TableClose(table);
    }
    // Keeps the order of the columns, so the comparisons below check order as well as content.
    std::vector<CString> Names(const std::vector<CImportColumn>& columns)
    {
        std::vector<CString> names;
        for (const CImportColumn& column : columns)
            names.push_back(column.name);
        return names;
    }
};

TEST_F(ImportWizardModel, TargetTablesLeaveOutDictionaries)
{
    CString web = TempDir() + "shop/";
    CString db = web + "db/";
    CreateFolder(db);
    {
        CImportTargetModel empty(db);
        const CUserResult filled = empty.Fill();
        EXPECT_TRUE(empty.Tables().empty());
        EXPECT_EQ(filled.Texts(), std::vector<CString>{"No database files found in " + db});
    }
    // A dictionary is a database file, so the notice for an empty folder goes away, yet the table
    // is not offered.
    MakeTable(db + "ORDERS_DEF.DBF", {{"NAME", 'C'}});
    {
        CImportTargetModel onlyDictionaries(db);
        EXPECT_TRUE(onlyDictionaries.Fill().notices.empty());
        EXPECT_TRUE(onlyDictionaries.Tables().empty());
    }
    MakeTable(db + "orders.dbf", {{"NAME", 'C'}});
    MakeTable(db + "Stock.DBF", {{"NAME", 'C'}});
    CImportTargetModel model(db);
    EXPECT_TRUE(model.Fill().notices.empty());
    // Names lose their extension and keep their case, whether the file ends in .dbf or .DBF. Plain
    // byte order would put Stock first, because capital S sorts before small o.
    EXPECT_EQ(model.Tables(), (std::vector<CString>{"orders", "Stock"}));
    // Fill selects the first table itself; nothing here called SelectTable.
    EXPECT_EQ(model.GetTableName(), CString("orders"));
    // The name comes from the folder above db/: "shop" gives "shopWeb".
    EXPECT_EQ(model.GetDataSourceName(), CString("shopWeb"));
}

TEST_F(ImportWizardModel, SourceTablesFollowTheDataSource)
{
    // Creating and dropping a table leaves a database that opens but lists no table. It is the
    // first source, so it is the one selected after filling.
    AddDataSource("none", MakeDatabase("none.db", "create table gone(a text); drop table gone;"));
    AddDataSource("shop", MakeDatabase("shop.db", "create table people(NAME varchar(10)); create table z(a int);"));
    CImportSourceModel model;
    ASSERT_TRUE(model.FillDataSources());
    EXPECT_EQ(model.GetDataSourceName(), CString("none"));
    EXPECT_TRUE(model.Tables().empty());
    EXPECT_FALSE(model.CanGoOn());
    // Selecting a source reloads the tables and takes the first one, which is what lets the wizard
    // go on.
    EXPECT_TRUE(model.SelectDataSource("shop"));
    EXPECT_EQ(model.Tables(), (std::vector<CString>{"people", "z"}));
    EXPECT_EQ(model.GetTableName(), CString("people"));
    EXPECT_TRUE(model.CanGoOn());
    EXPECT_EQ(model.GetConnect().Left(9), CString("ODBC;DSN="));
    // The model holds the open database itself after the selection.
    ASSERT_NE(model.GetDatabase(), nullptr);
    EXPECT_TRUE(model.GetDatabase()->IsOpen());
}

TEST_F(ImportWizardModel, ATypedConnectionOrADatabaseFileStandsInForADataSource)
{
    // No data source is set up: the list is empty, and a connection string or a database file
    // that an installed driver opens still gives the tables.
    const CString shop = MakeDatabase("shop.db", "create table people(NAME varchar(10)); create table z(a int);");
    const CString empty = MakeDatabase("empty.db", "create table gone(a text); drop table gone;");
    const CString text = WriteTempFile("notes.txt", "just some text, not a database\n");
    // A semicolon separates the parts of a connection string, so this path cannot be written into
    // one as it stands.
    const CString semicolon = MakeDatabase("semi;colon.db", "create table t(a int);");
    CImportSourceModel model;
    EXPECT_FALSE(model.FillDataSources());
    EXPECT_TRUE(model.DataSources().empty());

    CString error;
    EXPECT_FALSE(model.UseConnection("Driver=NoSuchDriver;Database=" + shop, error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_TRUE(model.DataSources().empty());
    // Spaces alone count as no connection string.
    EXPECT_FALSE(model.UseConnection("  ", error));

    const CString connect = DriverConnect(shop);
    ASSERT_TRUE(model.UseConnection(connect, error)) << error.c_str();
    EXPECT_EQ(model.DataSources(), (std::vector<CString>{connect}));
    // A typed connection has no data source name, so the string itself stands in the list and is
    // selected.
    EXPECT_EQ(model.GetDataSourceName(), connect);
    EXPECT_EQ(model.Tables(), (std::vector<CString>{"people", "z"}));
    EXPECT_TRUE(model.CanGoOn());
    // Connecting again does not list it twice.
    ASSERT_TRUE(model.UseConnection(connect, error));
    EXPECT_EQ(model.DataSources().size(), 1u);

    struct Case
    {
        CString path;
        std::vector<CString> drivers;
        CString expected;
    };
    // Drivers are tried in order: in the second row NoSuchDriver fails and SQLite3 opens the file,
    // so the result names SQLite3. The result is empty when no driver is given, when the file is
    // missing or no database, and also when the database opens but has no table.
    const Case cases[] = {
        {shop, {"SQLite3"}, "Driver=SQLite3;Database=" + shop},
        {shop, {"NoSuchDriver", "SQLite3"}, "Driver=SQLite3;Database=" + shop},
        {shop, {}, ""},
        {empty, {"SQLite3"}, ""},
        {text, {"SQLite3"}, ""},
        {TempDir() + "missing.db", {"SQLite3"}, ""},
        {semicolon, {"SQLite3"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CImportSourceModel::ConnectionForDatabaseFile(c.path, c.drivers), c.expected) << c.path.c_str();
    // SQLite by default creates a missing file when it opens one, so the missing.db row could
    // leave an empty database behind.
    EXPECT_FALSE(FileExists(TempDir() + "missing.db")) << "asking a driver about a file makes none";
    // The drivers the driver manager has installed: the test's own list.
    EXPECT_EQ(ListOdbcDrivers(), (std::vector<CString>{"SQLite3"}));
}

TEST_F(ImportWizardModel, ConnectionsComeAndGo)
{
    // Alias and ALIAS differ in case only, Zip has no field to match, and CITY has no column to
    // match.
    AddDataSource("shop", MakeDatabase("shop.db", "create table people(NAME varchar(10), Zip varchar(5), "
                                                  "Alias varchar(8));"));
    CString db = TempDir() + "web/db/";
    CreateFolder(db);
    MakeTable(db + "clients.dbf", {{"ALIAS", 'C'}, {"NAME", 'C'}, {"CITY", 'C'}});
    CImportSourceModel source;
    ASSERT_TRUE(source.FillDataSources());
    CImportTargetModel target(db);
    EXPECT_TRUE(target.Fill().notices.empty());
    CImportMappingModel mapping;
    ScriptedRequests requests; // no column is longer than a field: nothing is decided
    mapping.Refresh(source, target, requests);
    EXPECT_EQ(Names(mapping.SourceColumns()), (std::vector<CString>{"NAME", "Zip", "Alias"}));
    EXPECT_EQ(Names(mapping.TargetFields()), (std::vector<CString>{"ALIAS", "NAME", "CITY"}));
    EXPECT_EQ(mapping.WizardButtons(), 1u);

    // NAME to NAME and to ALIAS: two lines, both targets leave the list.
    mapping.SelectSource(0);
    EXPECT_EQ(mapping.PendingText(), CString("NAME <==> "));
    EXPECT_FALSE(mapping.CanAdd());
    mapping.SelectTarget(1);
    EXPECT_EQ(mapping.PendingText(), CString("NAME <==> NAME"));
    EXPECT_TRUE(mapping.CanAdd());
    mapping.Add();
    // The source list keeps NAME after Add, so index 0 is still NAME. The target list has shrunk
    // to ALIAS and CITY, so index 0 there is now ALIAS.
    mapping.SelectSource(0);
    mapping.SelectTarget(0);
    mapping.Add();
    EXPECT_EQ(mapping.Connections(), (std::vector<CString>{"NAME <==> NAME", "NAME <==> ALIAS"}));
    EXPECT_EQ(Names(mapping.TargetFields()), (std::vector<CString>{"CITY"}));
    EXPECT_EQ(mapping.WizardButtons(), 3u);

    // Removing the first line brings NAME back at the end.
    mapping.SelectConnection(0);
    EXPECT_TRUE(mapping.CanRemove());
    EXPECT_FALSE(mapping.CanAdd());
    mapping.Remove();
    EXPECT_EQ(mapping.Connections(), (std::vector<CString>{"NAME <==> ALIAS"}));
    EXPECT_EQ(Names(mapping.TargetFields()), (std::vector<CString>{"CITY", "NAME"}));

    // Map Exact Fields takes NAME (Alias is taken already) and leaves Zip alone.
    mapping.MapExactFields();
    EXPECT_EQ(mapping.Connections(), (std::vector<CString>{"NAME <==> ALIAS", "NAME <==> NAME"}));
    EXPECT_EQ(Names(mapping.TargetFields()), (std::vector<CString>{"CITY"}));

    // The same choices keep the lists; another target table reloads them and drops the lines.
    mapping.Refresh(source, target, requests);
    EXPECT_EQ(mapping.Connections().size(), 2u);
    // The table is made after target was filled; SelectTable takes its name without another Fill.
    MakeTable(db + "another.dbf", {{"ZIP", 'C'}});
    target.SelectTable("another");
    mapping.Refresh(source, target, requests);
    EXPECT_TRUE(mapping.Connections().empty());
    EXPECT_EQ(Names(mapping.TargetFields()), (std::vector<CString>{"ZIP"}));
}

} // namespace
