// The dictionary's texts: TYPE to column, KEYTYPE and SORTORDER, table and dictionary names, type
// names of letters, and the name helpers.

#include "data/DataDictionaryRow.h"
#include "data/DictionaryFormat.h"
#include "data/TableFunctions.h"
#include "platform/core/UserPrompt.h"
#include "tests/support/TestSupport.h"

namespace {

class DictionaryFormat : public TwTest
{
};

TEST_F(DictionaryFormat, TypeNamesGiveColumns)
{
    struct Case
    {
        // The first three members are the texts passed in, the last three the column expected from
        // them.
        const char* type;
        const char* length;
        const char* decimal;
        char letter;
        int width;
        int decimals;
    } cases[] = {
        {"Text", "30", "5", 'C', 30, 0},      {"Memo", "10", "", 'M', 10, 0},      {"Number", "8", "3", 'N', 8, 3},
        {"NUMERIC", "6", "1", 'N', 6, 1},     {"Autonumber", "6", "2", 'N', 6, 0}, {"Currency", "8", "", 'N', 8, 2},
        {"currency", "10", "4", 'N', 10, 2},  {"Yes/No", "1", "", 'L', 1, 0},      {"Date", "8", "", 'C', 8, 0},
        {"date", "8", "", 'C', 8, 0},         {"Email", "50", "", 'C', 50, 0},     {"Imagename", "40", "", 'C', 40, 0},
        {"Filename", "40", "", 'C', 40, 0},   {"URL", "80", "", 'C', 80, 0},       {"Password", "20", "", 'C', 20, 0},
        {"Something", "12", "3", 'C', 12, 0},
    };
    for (const Case& c : cases) {
        // The type name is matched without regard to case and can override the decimals given:
        // "currency" with "4" keeps 2, and "Autonumber" with "2" keeps 0. An unknown name such as
        // "Something" becomes a character column with its length kept and its decimals dropped.
        ColumnLayout layout = ColumnLayoutOf(c.type, c.length, c.decimal);
        EXPECT_EQ(layout.letter, c.letter) << c.type;
        EXPECT_EQ(layout.width, c.width) << c.type;
        EXPECT_EQ(layout.decimals, c.decimals) << c.type;
    }
}

TEST_F(DictionaryFormat, KeyTypeAndSortOrder)
{
    const std::pair<const char*, int> keys[] = {
        {"NoKey", 0},      {"0", 0},
        {"PRIMARYKEY", 1}, {"primarykey", 1},
        {"1", 1},          {"DuplicateNotAllowed", 2},
        {"2", 2},          {"duplicateallowed", 3},
        {"3", 3},          {"7", -1},
        {"", -1},          {"Primary", -1},
        {"01", -1},        {" 1", -1},
    };
    // The whole text must match a name, in any case, or a single digit. "01", " 1" and "Primary"
    // are therefore refused with -1, as are the empty text and "7".
    for (const auto& [text, kind] : keys)
        EXPECT_EQ(ParseKeyType(text), kind) << text;

    const std::pair<const char*, int> orders[] = {{"Ascending", 0}, {"0", 0}, {"DESCENDING", 1}, {"1", 1},
                                                  {"1 down", 1},    {"2", 0}, {"", 0},           {"down", 0}};
    // Unlike the key type there is no error value: what is not recognised counts as ascending. "1
    // down" is descending although "down" alone is not.
    for (const auto& [text, descending] : orders)
        EXPECT_EQ(ParseSortOrder(text), descending) << text;

    // The two functions are inverses for these kinds: 1 and 20, 2 and 25, 3 and 0.
    EXPECT_EQ(TagUniqueOfKeyType(1), 20);
    EXPECT_EQ(TagUniqueOfKeyType(2), 25);
    EXPECT_EQ(TagUniqueOfKeyType(3), 0);
    EXPECT_EQ(KeyTypeOfTagUnique(20), 1);
    EXPECT_EQ(KeyTypeOfTagUnique(25), 2);
    EXPECT_EQ(KeyTypeOfTagUnique(0), 3);
}

TEST_F(DictionaryFormat, BaseNamesAndDictionaryNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"orders", "orders"},           {"orders.dbf", "orders"},     {"orders_def", "orders"},
        {"orders_DEF.dbf", "orders"},   {"Orders_DEF.DBF", "Orders"}, {"ORDERS.DBF", "ORDERS"},
        {"db/orders_Def", "db/orders"}, {"orders.txt", "orders.txt"}, {"definitions", "definitions"},
    };
    for (const auto& [name, base] : cases) {
        // The extension .dbf goes first and then the ending _def, both in any case, so
        // "orders_DEF.dbf" becomes "orders". A folder in front and other extensions are kept.
        EXPECT_EQ(GetBaseTableName(name), base) << name;
        // Taking the base name first keeps the suffix from doubling: "orders_def" gives
        // "orders_DEF.dbf".
        EXPECT_EQ(GetBaseTableName(name) + "_DEF.dbf", CString(base) + "_DEF.dbf");
    }
    EXPECT_EQ(IsDictionaryName("orders_def"), 1);
    EXPECT_EQ(IsDictionaryName("orders_DEF.DBF"), 1);
    EXPECT_EQ(IsDictionaryName("orders.dbf"), 0);
    // The letters "def" before an extension are not enough.
    EXPECT_EQ(IsDictionaryName("undef.txt"), 0);

    // A name the caller must have: its absence is a notice of the caller's step.
    CUserResult told;
    EXPECT_EQ(GetBaseTableName("orders.dbf", told), "orders");
    EXPECT_TRUE(told.notices.empty());
    // The empty name is returned as it is, and the notice in told is how the caller learns of the
    // failure. The good name before it added none.
    EXPECT_EQ(GetBaseTableName("", told), "");
    EXPECT_EQ(told.Texts(),
              std::vector<CString>{"Unable to locate internal filename for database modification. Severe"});
    EXPECT_EQ(told.notices[0].kind, NoticeKind::Plain);
}

TEST_F(DictionaryFormat, TypeNamesOfLettersAndBack)
{
    const std::pair<char, const char*> names[] = {{'D', "Date"},   {'F', "Currency"}, {'L', "Yes/No"}, {'M', "Memo"},
                                                  {'N', "Number"}, {'C', "Text"},     {'G', "Text"}};
    // A letter without a type of its own, here 'G', falls back to Text.
    for (const auto& [letter, name] : names)
        EXPECT_EQ(GetTypeNameOfLetter(letter), name) << letter;

    const std::pair<const char*, char> letters[] = {
        {"text", 'C'},     {"Memo", 'M'},   {"NUMBER", 'N'},     {"Numeric", 'N'}, {"Date", 'D'},
        {"Currency", 'F'}, {"yes/no", 'L'}, {"AutoNumber", 'N'}, {"Email", 0},     {"", 0}};
    // 0 means that the name has no letter. "Email" gets 0 here although ColumnLayoutOf makes it a
    // character column, and "Date" gives 'D' where the column layout gives 'C'.
    for (const auto& [name, letter] : letters)
        EXPECT_EQ(GetTypeLetterOfName(name), letter) << name;
}

TEST_F(DictionaryFormat, NameHelpers)
{
    struct Case
    {
        const char* in;
        const char* set;
        const char* out;
        // The value ReplaceNameChars is expected to return: 1 when it altered the name, 0 when it
        // left it alone.
        int changed;
    } cases[] = {
        {"First Name", kAllowedNameChars, "First_Name", 1},
        {"1st-price", kAllowedNameChars, "1st_price", 1},
        {"-price", kAllowedNameChars, "Aprice", 1},
        {"CITY", kAllowedNameChars, "CITY", 0},
        {"a^b^", "^", "a_b_", 1},
        {"^ab", "^", "Aab", 1},
        {"abc", "^", "abc", 0},
    };
    for (const Case& c : cases) {
        CString name(c.in);
        // The name is changed in place. A bad character becomes the replacement, except in first
        // position, where it becomes 'A': "-price" turns into "Aprice". A leading digit stays, as
        // in "1st_price".
        EXPECT_EQ(ReplaceNameChars(name, "_", c.set), c.changed) << c.in;
        EXPECT_EQ(name, c.out) << c.in;
    }

    CString word("hELLO wORLD");
    // Only the first letter of the whole text is raised. The rest is lowered, including the start
    // of the second word, and an empty text is left empty.
    CapitalizeWord(word);
    EXPECT_EQ(word, "Hello world");
    CString empty;
    CapitalizeWord(empty);
    EXPECT_EQ(empty, "");

    // The blanks around the text are trimmed before padding, so "42" gets four spaces to reach
    // width 6.
    EXPECT_EQ(PadLeft(6, " 42 "), "    42");
    // The width is a minimum: a longer text is not cut.
    EXPECT_EQ(PadLeft(2, "12345"), "12345");
    EXPECT_EQ(PadLeft(0, ""), "");
}

TEST_F(DictionaryFormat, RowDefaultsAndStatusWords)
{
    CDataDictionaryRow row;
    // The status column is left out of the loop because a new row already holds "NEW" there.
    for (int c = 0; c < DD_COLUMN_COUNT; ++c)
        if (c != DD_FIELDSTATUS) {
            EXPECT_TRUE(row[c].IsEmpty()) << c;
        }
    EXPECT_EQ(row[DD_FIELDSTATUS], "NEW");
    EXPECT_EQ(CDataDictionaryRow::MakeHeaderRow()->GetAt(DD_NEWLOCATION), "New Location");

    for (const char* word : {"Modify", "MODIFY", "MODIFIED", "modified"})
        EXPECT_TRUE(IsStatusModify(word)) << word;
    // The word must match as a whole: "Modifying" shares its beginning with "Modify" but does not
    // count. An empty status is no modification either.
    for (const char* word : {"Read", "NEW", "Modifying", ""})
        EXPECT_FALSE(IsStatusModify(word)) << word;
    for (const char* word : {"Delete", "DELETE"})
        EXPECT_TRUE(IsStatusDelete(word)) << word;
    // Containing the word is not enough for a deletion.
    EXPECT_FALSE(IsStatusDelete("MarkedAsDeleted"));
}

} // namespace
