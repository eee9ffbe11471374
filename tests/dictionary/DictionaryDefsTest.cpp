// Field and table definitions: defaults, type names, the decimals a float keeps, the one
// primary key and one counter rule, and the field list operations.

#include "data/FieldDef.h"
#include "data/TableDef.h"
#include "platform/core/Paths.h"
#include "tests/support/TestSupport.h"

namespace {

class DictionaryDefs : public TwTest
{
};

// By default a character field of width 10 without a key, so a test names only what matters to it.
// Two calls with the same arguments give equal fields, which the comparisons, replacements and
// removals below use.
CFieldDef Field(const char* name, int type = CFieldDef::TypeChar, int width = 10, int key = CFieldDef::KeyNone)
{
    return CFieldDef(name, 1, type, width, key);
}

// Returns the names in list order, so one comparison checks content and position together.
std::vector<std::string> Names(const CTableDef& table)
{
    std::vector<std::string> names;
    for (int i = 0; i < table.GetFieldCount(); ++i)
        names.push_back(table.GetField(i).GetName().str());
    return names;
}

TEST_F(DictionaryDefs, DefaultFieldAndTypeNames)
{
    CFieldDef field;
    EXPECT_EQ(field.GetName(), "New Field");
    EXPECT_EQ(field.GetType(), 0);
    EXPECT_EQ(field.GetTypeName(), "CHAR");
    EXPECT_EQ(field.GetWidth(), 10);
    EXPECT_EQ(field.GetDecimals(), 0);
    EXPECT_EQ(field.GetKeyType(), 0);
    EXPECT_EQ(field.GetSortOrder(), 0);

    const std::pair<int, const char*> cases[] = {{-1, "MEMO"},     {0, "CHAR"},    {1, "INTEGER"}, {2, "FLOAT"},
                                                 {3, "TIMESTAMP"}, {4, "LOGICAL"}, {5, "INVALID"}, {6, "INVALID"},
                                                 {7, "NUMERIC"},   {8, "INVALID"}};
    // One field object is reused, so each SetType must replace the previous name. Codes without a
    // type, here 5, 6 and 8, give INVALID instead of failing.
    for (const auto& [code, name] : cases) {
        field.SetType(code);
        EXPECT_EQ(field.GetTypeName(), name) << code;
    }
}

TEST_F(DictionaryDefs, FloatColumnsKeepTheirDecimals)
{
    // Currency and float columns built from definitions hold cents.
    EXPECT_EQ(CFieldDef("PRICE", 1, CFieldDef::TypeFloat, 10, 0).GetDecimals(), 2);
    // A float of width 3 keeps no decimals, while one of width 10 keeps 2. The integer and
    // character fields of width 10 have none.
    EXPECT_EQ(CFieldDef("TINY", 1, CFieldDef::TypeFloat, 3, 0).GetDecimals(), 0);
    EXPECT_EQ(CFieldDef("QTY", 1, CFieldDef::TypeInteger, 10, 0).GetDecimals(), 0);
    EXPECT_EQ(CFieldDef("NAME", 1, CFieldDef::TypeChar, 10, 0).GetDecimals(), 0);
}

TEST_F(DictionaryDefs, SetWithEmptyNameChangesNothingAndEqualityIsExact)
{
    CFieldDef field = Field("City", CFieldDef::TypeChar, 20);
    // The empty name makes the whole call a no-op: the type, the width 8 and the primary key are
    // dropped too, not just the name.
    field.Set("", 5, CFieldDef::TypeFloat, 8, CFieldDef::KeyPrimary);
    EXPECT_EQ(field, Field("City", CFieldDef::TypeChar, 20));
    // Names are compared with their case, and the sort order below counts as well.
    EXPECT_NE(Field("City"), Field("CITY"));
    CFieldDef other = Field("City");
    other.SetSortOrder(1);
    EXPECT_NE(Field("City"), other);
}

TEST_F(DictionaryDefs, FolderEndsInOneSlashAndIsCreated)
{
    // The name is trimmed, and the folder is given once without and once with its final slash.
    // Both must end as the same path.
    CTableDef a("  orders ", TempDir() + "db");
    CTableDef b("orders", TempDir() + "db/");
    EXPECT_EQ(a.GetFolder(), TempDir() + "db/");
    EXPECT_EQ(b.GetFolder(), a.GetFolder());
    EXPECT_TRUE(FolderExists(TempDir() + "db"));
    EXPECT_EQ(a.GetName(), "orders");
}

TEST_F(DictionaryDefs, InsertChecksIndexPrimaryKeyAndCounter)
{
    CTableDef table("t", TempDir());
    EXPECT_EQ(table.InsertField(Field("A"), 1), 0); // count -1: only 0 accepted
    EXPECT_EQ(table.InsertField(Field("A"), 0), 1);
    EXPECT_EQ(table.InsertField(Field("C"), 1), 1); // at count: appends
    // The table holds A and C, so its count is 2 and index 3 lies beyond the append position; 0
    // reports the refusal.
    EXPECT_EQ(table.InsertField(Field("X"), 3), 0); // count + 1
    // Index 1 is inside the list, so C moves from 1 to 2.
    EXPECT_EQ(table.InsertField(Field("B"), 1), 1);
    EXPECT_EQ(Names(table), (std::vector<std::string>{"A", "B", "C"}));

    CFieldDef key = Field("ID", CFieldDef::TypeInteger, 6, CFieldDef::KeyPrimary);
    EXPECT_EQ(table.InsertField(key, 0), 1);
    EXPECT_EQ(table.GetHasPrimaryKey(), 1);
    // A different name does not help: a second primary key is refused while the first is there,
    // and the count stays at 3 + 1 = 4.
    EXPECT_EQ(table.InsertField(Field("ID2", CFieldDef::TypeInteger, 6, CFieldDef::KeyPrimary), 1), 0);
    EXPECT_EQ(table.GetFieldCount(), 4);
    // Removing the key field clears the flag, which lets ID2 in on the second try.
    EXPECT_EQ(table.RemoveFieldAt(0), 1);
    EXPECT_EQ(table.GetHasPrimaryKey(), 0);
    EXPECT_EQ(table.InsertField(Field("ID2", CFieldDef::TypeInteger, 6, CFieldDef::KeyPrimary), 1), 1);

    EXPECT_EQ(table.InsertField(Field("N1", CFieldDef::TypeCounter), 0), 1);
    // The counter follows the same rule as the primary key but has a flag of its own, so N1 was
    // accepted beside ID2.
    EXPECT_EQ(table.InsertField(Field("N2", CFieldDef::TypeCounter), 0), 0);
    EXPECT_EQ(table.GetHasCounter(), 1);
    EXPECT_EQ(table.RemoveField(Field("N1", CFieldDef::TypeCounter)), 1);
    EXPECT_EQ(table.GetHasCounter(), 0);
    EXPECT_EQ(table.RemoveField(Field("nothing")), 0);
    // The count is one past the last index, so nothing is removed.
    EXPECT_EQ(table.RemoveFieldAt(table.GetFieldCount()), 0);
}

TEST_F(DictionaryDefs, ReplaceMoveFindAndWalk)
{
    CTableDef table("t", TempDir());
    // An empty table has no current field, and walking it gives null, so callers must test the
    // pointer.
    EXPECT_EQ(table.CurrentField(), nullptr);
    EXPECT_EQ(table.NextField(), nullptr);
    EXPECT_EQ(table.LastField(), nullptr);
    for (const char* name : {"A", "B", "C"})
        table.AddField(Field(name));
    // Adding makes the new field the current one: after three additions the index is 2.
    EXPECT_EQ(table.GetCurrentIndex(), 2);

    EXPECT_EQ(table.ReplaceField(Field("B"), Field("Z", CFieldDef::TypeMemo)), 1);
    EXPECT_EQ(Names(table), (std::vector<std::string>{"A", "Z", "C"}));
    EXPECT_EQ(table.ReplaceFieldAt(0, Field("Y")), 1);
    // With three fields index 5 does not exist, and the list stays as it was.
    EXPECT_EQ(table.ReplaceFieldAt(5, Field("Q")), 0);

    // The last field cannot go down and the first cannot go up; there is no wrapping round.
    EXPECT_EQ(table.MoveFieldDown(2), 0);
    EXPECT_EQ(table.MoveFieldUp(0), 0);
    // From Y, Z, C this gives Z, Y, C; moving index 2 up then gives Z, C, Y.
    EXPECT_EQ(table.MoveFieldDown(0), 1);
    EXPECT_EQ(table.MoveFieldUp(2), 1);
    EXPECT_EQ(Names(table), (std::vector<std::string>{"Z", "C", "Y"}));

    EXPECT_EQ(table.FindField("C"), 1);
    // The search respects case, and -1 means not found, since 0 is a valid index.
    EXPECT_EQ(table.FindField("c"), -1);
    EXPECT_TRUE(table.HasField("Y"));

    // Selecting returns the index and makes that field current, the starting point for the walk
    // below.
    EXPECT_EQ(table.SelectField(Field("Z", CFieldDef::TypeMemo)), 0);
    // At the first field PrevField stays there instead of returning null. NextField does the same
    // at the end, which is why Y comes twice.
    EXPECT_EQ(table.PrevField()->GetName(), "Z");
    EXPECT_EQ(table.NextField()->GetName(), "C");
    EXPECT_EQ(table.NextField()->GetName(), "Y");
    EXPECT_EQ(table.NextField()->GetName(), "Y");
    EXPECT_EQ(table.LastField()->GetName(), "Y");

    // The copy takes over the position of the walk as well as the fields.
    CTableDef copy(table);
    EXPECT_EQ(Names(copy), Names(table));
    EXPECT_EQ(copy.GetCurrentIndex(), table.GetCurrentIndex());
}

} // namespace
