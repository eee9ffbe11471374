// A product's options and an option's values: the checks of the option wizard's pages and the
// value dialog, and what Done and OK write to st_option and st_optionval.

#include <optional>

#include "data/TableFiles.h"
#include "store/ProductOptionRecords.h"
#include "store/ProductOptions.h"
#include "tests/storetables/StoreTablesTestSupport.h"

namespace {

// Takes a product's options, an option's values and, with a second fixture, a product's st_prodopt
// records through loading, editing and writing on dbf tables. Each object works on the rows of one
// product or option and has to leave other records alone. Edits wait in memory for Done or Apply,
// but some removals reach the tables at once: the values of a deleted option, the values of an
// option turned into Text, and a deleted stored st_prodopt record. Deleting options first puts a
// question through the CUserRequests given to CProductOptions, and what the user is told gathers
// in a CUserResult.
class StoreSheetOptions : public StoreWebTest
{
protected:
    // Both tables exist and are empty when a test starts. A test that needs another layout, or a
    // missing table, has to remove them first.
    void SetUp() override
    {
        StoreWebTest::SetUp();
        ASSERT_TRUE(CreateFolder(Db()));
        Create("st_option.dbf");
        Create("st_optionval.dbf");
    }
};

TEST_F(StoreSheetOptions, OptionNameChecks)
{
    // The names the product already has; the checked name is compared with these.
    const std::vector<CString> names = {"Size", "Colour"};
    struct Case
    {
        const char* name;
        // The name of the option being modified, or empty for a new one. It exempts only that
        // name: " COLOUR " is still refused when "Size" is being modified, because it matches the
        // other option once blanks and case are ignored.
        const char* original;
        const char* message;
    } cases[] = {
        {"", "", "An option Name must be specified."},
        {"   ", "Size", "An option Name must be specified."},
        {"Finish", "", ""},
        {"size", "", "Duplicate Value Option Names are not allowed.  Please modify."},
        {" COLOUR ", "Size", "Duplicate Value Option Names are not allowed.  Please modify."},
        {"SIZE", "Size", ""}, // the option being modified keeps its own name
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckOptionName(c.name, c.original, names), c.message) << c.name;
    // Each known type is brought to one spelling whatever its case, and an empty or unknown one
    // falls back to "Radio".
    struct Type
    {
        const char* given;
        const char* kept;
    } types[] = {{"RADIO", "Radio"}, {"checkbox", "CheckBox"}, {"ListBox", "ListBox"}, {"TEXT", "Text"},
                 {"", "Radio"},      {"Slider", "Radio"}};
    for (const Type& t : types)
        EXPECT_EQ(NormalOptionType(t.given), t.kept) << t.given;
}

TEST_F(StoreSheetOptions, ValueChecks)
{
    // Option 7 with 1 as the next free value id. Nothing is stored for it, and Load still answers
    // 1: no values is not a failure.
    COptionValues values(Web(), 7, 1);
    CUserResult told;
    ASSERT_EQ(values.Load(told), 1);
    EXPECT_TRUE(told.notices.empty());
    // The one value in the list, which the duplicate cases below run into.
    values.Add("Large", 2);
    const char* range = "Valid Price Adjustment Rate is from 0.00 to 9999999999999.99";
    const char* duplicate = "Duplicate Value Option Names are not allowed.  Please modify.";
    struct Case
    {
        const char* value;
        double price;
        const char* original;
        // The reason is returned apart from the message because an empty value is refused without
        // a text: kEmpty comes with an empty message.
        COptionValues::Check check;
        const char* message;
    } cases[] = {
        {"Small", 0, "", COptionValues::kValid, ""},
        {"Small", 9999999999999.99, "", COptionValues::kValid, ""},
        {"Small", -0.01, "", COptionValues::kBadPrice, range},
        {"Small", 99999999999999.0, "", COptionValues::kBadPrice, range},
        {"", 1, "", COptionValues::kEmpty, ""},
        {"large", 1, "", COptionValues::kDuplicate, duplicate},
        {"LARGE", 1, "Large", COptionValues::kValid, ""},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so that an earlier refusal's text cannot pass for this one's.
        CString message;
        EXPECT_EQ(values.CheckValue(c.value, c.price, c.original, message), c.check) << c.value << " " << c.price;
        EXPECT_EQ(message, c.message) << c.value;
    }
    // Prices are texts with two decimals, filled with blanks on the left. Comparisons with whole
    // rows have to include those blanks.
    EXPECT_EQ(COptionValues::PriceText(2.5), "         2.50");
}

TEST_F(StoreSheetOptions, OptionsAddedModifiedAndDeleted)
{
    // The fields are the option's id, its product, name and type. Option 5 belongs to product 3
    // and has to come through every write unchanged.
    Append("st_option.dbf", {{"4", "9", "Size", "RADIO"}, {"5", "3", "Other", "TEXT"}});
    Append("st_optionval.dbf", {{"1", "4", "Small", "0.00"}, {"2", "4", "Large", "2.00"}});

    ScriptedRequests requests;
    CUserResult told;
    CProductOptions options(Web(), 9, requests);
    ASSERT_EQ(options.Open(told), 1);
    ASSERT_EQ(options.GetRowCount(), 1);
    // A row holds name, type, option id, product id, the record's place in the table and the
    // status.
    EXPECT_EQ(options.GetRows()[0], (OptionRow{"Size", "RADIO", "4", "9", "1", "Read"}));
    // Option ids are shared by all products: product 9 has only 4, but 5 is taken by product 3, so
    // the next one is 6.
    EXPECT_EQ(options.GetNextOptionId(), 6);
    EXPECT_EQ(options.GetNextValueId(), 3);
    EXPECT_EQ(options.Done(told), 0); // nothing changed

    // Two options added in one run get consecutive ids.
    options.Add("Colour", "LISTBOX", 3);
    options.Add("Engraving", "TEXT", 3);
    EXPECT_EQ(options.GetRows()[1][CProductOptions::kId], "6");
    EXPECT_EQ(options.GetRows()[2][CProductOptions::kId], "7");
    options.Modify(0, "Size ", "CHECKBOX", 3);
    ASSERT_EQ(options.Done(told), 1);
    // Product 9's options now stand behind the others, so option 4 comes after 5 although it was
    // stored first. The blank after "Size " is gone.
    EXPECT_EQ(Dump("st_option.dbf"), "[5, 3, 'Other', 'TEXT']\n[4, 9, 'Size', 'CHECKBOX']\n"
                                     "[6, 9, 'Colour', 'LISTBOX']\n[7, 9, 'Engraving', 'TEXT']\n");

    // Deleting an option takes its values at once, even when the dialog is then left without
    // Done; the option record goes with Done.
    CProductOptions again(Web(), 9, requests);
    ASSERT_EQ(again.Open(told), 1);
    // The answers are used in the order they are queued: the first Delete below gets Keep and the
    // second gets Delete.
    requests.Answer<CDeleteOptionsRequest>(DeleteOptions::Keep).Answer<CDeleteOptionsRequest>(DeleteOptions::Delete);
    EXPECT_FALSE(again.Delete(0, told));
    EXPECT_EQ(Dump("st_optionval.dbf"), "[1, 4, 'Small', 0.0]\n[2, 4, 'Large', 2.0]\n") << "kept: nothing goes";
    EXPECT_TRUE(again.Delete(0, told));
    // One question for each Delete call; adding, modifying and Done asked none, though the first
    // list shares this object.
    ASSERT_EQ(requests.Count(), 2u);
    for (size_t i = 0; i < 2; ++i)
        if (const auto* made = requests.Made<CDeleteOptionsRequest>(i)) {
            EXPECT_FALSE(made->all);
            EXPECT_EQ(made->name, "Size");
        }
    EXPECT_EQ(Dump("st_optionval.dbf"), "");
    // All four option records are still there. Only the values went with Delete, so a list left
    // without Done keeps an option that has no values.
    EXPECT_EQ(Count("st_option.dbf"), 4);
    ASSERT_EQ(again.Done(told), 1);
    EXPECT_TRUE(told.notices.empty());
    EXPECT_EQ(Dump("st_option.dbf"), "[5, 3, 'Other', 'TEXT']\n[6, 9, 'Colour', 'LISTBOX']\n"
                                     "[7, 9, 'Engraving', 'TEXT']\n");
}

// Values whose option record is missing (an option never written) still hold their option id: a
// new option takes an id above theirs instead of showing them as its own.
TEST_F(StoreSheetOptions, ANewOptionNeverTakesTheIdOfStoredValues)
{
    // The next id is one above the highest option id found in either table. In the second case the
    // options reach 2 but a value holds 7, so it is 8; in the third the options' 6 is above the
    // values' 3, so it is 7. With both tables empty it starts at 1.
    struct Case
    {
        std::vector<std::vector<std::string>> options, values;
        double next;
    } cases[] = {
        {{}, {{"1", "1", "Gro\xc3\x9f", "0.50"}}, 2},
        {{{"2", "9", "Size", "RADIO"}}, {{"1", "7", "Left", "0.00"}, {"2", "2", "Small", "0.00"}}, 8},
        {{{"6", "9", "Size", "RADIO"}}, {{"1", "3", "Left", "0.00"}}, 7},
        {{}, {}, 1},
    };
    for (const Case& c : cases) {
        // Rows from the case before would raise the next id, so both tables are made anew.
        RemoveTableFiles(Db() + "st_option.dbf");
        RemoveTableFiles(Db() + "st_optionval.dbf");
        Create("st_option.dbf");
        Create("st_optionval.dbf");
        if (!c.options.empty()) Append("st_option.dbf", c.options);
        if (!c.values.empty()) Append("st_optionval.dbf", c.values);
        CUserResult told;
        CProductOptions options(Web(), 9, UnansweredRequests());
        ASSERT_EQ(options.Open(told), 1);
        EXPECT_TRUE(told.notices.empty());
        EXPECT_EQ(options.GetNextOptionId(), c.next);
        options.Add("Farbe", "LISTBOX", 3);
        // Counts the stored values that hold the id of the row just added, which is the last one.
        EXPECT_EQ(QueryOptionTablesById(Web(), options.GetOptionId(options.GetRowCount() - 1)), 0)
            << "the new option starts without values";
    }
}

TEST_F(StoreSheetOptions, DeleteAllAsksOnce)
{
    Append("st_option.dbf", {{"1", "9", "Size", "RADIO"}, {"2", "9", "Colour", "RADIO"}});
    // The third value belongs to option 8, which is none of this product's, so it must survive.
    Append("st_optionval.dbf", {{"1", "1", "Small", "0.00"}, {"2", "2", "Red", "0.00"}, {"3", "8", "Keep", "1.00"}});
    ScriptedRequests requests;
    CUserResult told;
    CProductOptions options(Web(), 9, requests);
    ASSERT_EQ(options.Open(told), 1);
    // A single answer is queued for two options: DeleteAll asks once for the whole list.
    requests.Answer<CDeleteOptionsRequest>(DeleteOptions::Delete);
    EXPECT_TRUE(options.DeleteAll(told));
    ASSERT_EQ(requests.Count(), 1u);
    if (const auto* made = requests.Made<CDeleteOptionsRequest>(0)) {
        EXPECT_TRUE(made->all);
    }
    EXPECT_EQ(options.GetRowCount(), 0);
    EXPECT_FALSE(options.DeleteAll(told)); // nothing left: no question
    EXPECT_EQ(requests.Count(), 1u);
    // The values are already gone at this point; Done removes the option records.
    ASSERT_EQ(options.Done(told), 1);
    EXPECT_TRUE(told.notices.empty());
    EXPECT_EQ(Count("st_option.dbf"), 0);
    EXPECT_EQ(Dump("st_optionval.dbf"), "[3, 8, 'Keep', 1.0]\n");
}

// Deleting is one typed decision, put before anything changes: Keep leaves every option and
// value; without anybody to answer it nothing is deleted.
TEST_F(StoreSheetOptions, DeletingIsDecidedFirst)
{
    struct Case
    {
        bool all;
        std::optional<DeleteOptions> answer; // none: nobody answers
        bool done;
        int rowsLeft;
        const char* valuesLeft;
    } cases[] = {
        {false, DeleteOptions::Delete, true, 1, "[2, 2, 'Red', 0.0]\n"},
        {false, DeleteOptions::Keep, false, 2, "[1, 1, 'Small', 0.0]\n[2, 2, 'Red', 0.0]\n"},
        {false, std::nullopt, false, 2, "[1, 1, 'Small', 0.0]\n[2, 2, 'Red', 0.0]\n"},
        {true, DeleteOptions::Delete, true, 0, ""},
        {true, DeleteOptions::Keep, false, 2, "[1, 1, 'Small', 0.0]\n[2, 2, 'Red', 0.0]\n"},
        {true, std::nullopt, false, 2, "[1, 1, 'Small', 0.0]\n[2, 2, 'Red', 0.0]\n"},
    };
    // Filled once for all cases. No case calls Done, so both option records are still there for
    // the next one, and only the values table has to be rebuilt in the loop.
    Append("st_option.dbf", {{"1", "9", "Size", "RADIO"}, {"2", "9", "Colour", "RADIO"}});
    const CString values = Db() + "st_optionval.dbf";
    std::string stored;
    for (const Case& c : cases) {
        // -1 in the trace means that nobody answers.
        SCOPED_TRACE(testing::Message() << (c.all ? "all" : "one") << " / " << (c.answer ? int(*c.answer) : -1));
        RemoveTableFiles(values);
        Create("st_optionval.dbf");
        Append("st_optionval.dbf", {{"1", "1", "Small", "0.00"}, {"2", "2", "Red", "0.00"}});
        ScriptedRequests requests;
        // Without an answer the list gets the requests object that nobody answers, and the
        // scripted one is left out, which is why its count is read only when there is an answer.
        CUserRequests& asked = c.answer ? static_cast<CUserRequests&>(requests) : UnansweredRequests();
        CUserResult told;
        CProductOptions options(Web(), 9, asked);
        ASSERT_EQ(options.Open(told), 1);
        if (c.answer) requests.Answer<CDeleteOptionsRequest>(*c.answer);
        EXPECT_EQ(c.all ? options.DeleteAll(told) : options.Delete(0, told), c.done);
        if (c.answer) {
            ASSERT_EQ(requests.Count(), 1u);
            if (const auto* made = requests.Made<CDeleteOptionsRequest>(0)) {
                EXPECT_EQ(made->all, c.all);
                // A question about one option names it; a question about all of them carries no
                // name.
                EXPECT_EQ(made->name, c.all ? CString() : CString("Size"));
            }
        }
        EXPECT_EQ(options.GetRowCount(), c.rowsLeft);
        // Read without a call to Done: a Delete answer has changed the values table already, and
        // Keep or no answer has left it as it was.
        EXPECT_EQ(Dump("st_optionval.dbf"), c.valuesLeft);
        EXPECT_TRUE(told.notices.empty());
    }
}

TEST_F(StoreSheetOptions, OptionTablesThatCannotBeUsed)
{
    struct Case
    {
        const char* what;
        // Open's result tells the two failures apart: 0 when a table cannot be opened and -1 when
        // it opens with the wrong number of fields.
        int open;
        const char* message;
    } cases[] = {
        {"missing values", 0, "Unable to open option file:\n(%s)"},
        {"five fields", -1, "The ST_OPTION Database doesn't have the correct amount of fields."},
    };
    for (const Case& c : cases) {
        // SetUp made both tables, so they are removed here and each case puts back only what it
        // needs.
        RemoveFile(Db() + "st_optionval.dbf");
        RemoveFile(Db() + "st_option.dbf");
        Code4& code = GetSharedCode4();
        Field4info fields(code);
        // One field more than the four an option record has.
        for (const char* name : {"ID", "PID", "NAME", "TYPE", "EXTRA"})
            fields.add(name, 'C', 10);
        if (std::string(c.what) == "five fields") {
            Data4* t = TableCreate(code, Db() + "st_option", fields, nullptr);
            ASSERT_NE(t, nullptr);
            TableClose(t);
            Create("st_optionval.dbf");
        } else {
            Create("st_option.dbf");
        }
        CUserResult told;
        CProductOptions options(Web(), 1, UnansweredRequests());
        EXPECT_EQ(options.Open(told), c.open) << c.what;
        CString expected;
        // The path fills the %s of the first message; the second has none and leaves the argument
        // unused.
        expected.Format(c.message, (Db() + "st_option.dbf").str().c_str());
        EXPECT_EQ(told.Texts(), std::vector<CString>{expected}) << c.what;
        // Nothing is written over a table the dialog could not read.
        options.Add("Size", "RADIO", 1);
        // A new result, because the first one still holds the notice from Open.
        CUserResult done;
        EXPECT_EQ(options.Done(done), -1);
        EXPECT_TRUE(done.notices.empty());
    }
}

TEST_F(StoreSheetOptions, ValuesReplaceTheOptionsStoredValues)
{
    Append("st_option.dbf", {{"4", "9", "Size", "RADIO"}});
    Append("st_optionval.dbf", {{"1", "4", "Small", "0.00"}, {"2", "5", "Other", "1.00"}, {"3", "4", "Large", "2.00"}});
    // Gives the number of stored values for an option id: two for option 4 and none for 6.
    EXPECT_EQ(QueryOptionTablesById(Web(), 4), 2);
    EXPECT_EQ(QueryOptionTablesById(Web(), 6), 0);

    // Works on option 4, with 4 as the first id for a new value.
    COptionValues values(Web(), 4, 4);
    CUserResult told;
    ASSERT_EQ(values.Load(told), 1);
    ASSERT_EQ(values.GetRowCount(), 2);
    // Value id 3 of option 4, from the third record of the table. Option 5's record lies between
    // the two rows, so the row index and the record's place differ.
    EXPECT_EQ(values.GetRows()[1], (OptionRow{"Large", "         2.00", "3", "4", "3", "Read"}));
    // Going to a type that has values removes nothing, so it answers false and Apply still has
    // nothing to write.
    EXPECT_FALSE(values.SetDisplayType("RADIO", told));
    EXPECT_EQ(values.Apply(told), 0);
    values.Delete(0);
    values.Add("Medium  ", 1.5);
    // Small was deleted, so index 0 is now Large. It keeps its id 3 under the new name, and Medium
    // takes id 4.
    values.Modify(0, "X-Large", 3);
    EXPECT_EQ(values.CheckLeave(), "");
    ASSERT_EQ(values.Apply(told), 1);
    EXPECT_TRUE(told.notices.empty());
    EXPECT_EQ(values.GetNextValueId(), 5);
    // Option 5's record is untouched and comes first, followed by option 4's values as they stand
    // in the list. The blanks after "Medium" are cut.
    EXPECT_EQ(Dump("st_optionval.dbf"), "[2, 5, 'Other', 1.0]\n[3, 4, 'X-Large', 3.0]\n[4, 4, 'Medium', 1.5]\n");
    EXPECT_EQ(QueryOptionTablesById(Web(), 4), 2);
}

TEST_F(StoreSheetOptions, TextOptionsKeepNoValues)
{
    Append("st_optionval.dbf", {{"1", "4", "Small", "0.00"}, {"2", "5", "Other", "1.00"}});
    COptionValues values(Web(), 4, 3);
    CUserResult told;
    ASSERT_EQ(values.Load(told), 1);
    // The type is recognised in lower case too. Answering true means values were dropped: the rows
    // go, and the stored record goes with them without a call to Apply.
    EXPECT_TRUE(values.SetDisplayType("text", told));
    EXPECT_EQ(values.GetRowCount(), 0);
    // A Text option may be left without values, unlike the LISTBOX option below.
    EXPECT_EQ(values.CheckLeave(), "");
    EXPECT_EQ(Dump("st_optionval.dbf"), "[2, 5, 'Other', 1.0]\n");

    // Nothing is stored for option 6, so its list stays empty under a type that needs at least one
    // value.
    COptionValues empty(Web(), 6, 3);
    ASSERT_EQ(empty.Load(told), 1);
    empty.SetDisplayType("LISTBOX", told);
    EXPECT_EQ(empty.CheckLeave(), "You need at least one Option Value to save");
    EXPECT_TRUE(told.notices.empty());
}

} // namespace

namespace {

// Product 7's own records are the first and the fourth of the table, so its row indexes 0 and 1
// differ from the records' places 1 and 4, and mixing them up would show.
class StoreSheetProductOptions : public StoreWebTest
{
protected:
    void SetUp() override
    {
        StoreWebTest::SetUp();
        ASSERT_TRUE(CreateFolder(Db()));
        Create("st_prodopt.dbf");
        // Product 7's options: one stored with blanks after the id (its own), one with blanks
        // before it (another id).
        Append("st_prodopt.dbf",
               {{"7", "Size", "Small"}, {"8", "Size", "Large"}, {" 7", "Colour", "Red"}, {"7  ", "Colour", "Blue"}});
    }
};

TEST_F(StoreSheetProductOptions, AProductsOptionsAreEditedCopiedAndWritten)
{
    CUserResult told;
    CProductOptionRecords options(Web(), "7");
    ASSERT_EQ(options.Load(told), 1);
    // The labels also go into the warning about unfilled fields in the cases below.
    EXPECT_EQ(options.GetNameLabel(), "NAME");
    EXPECT_EQ(options.GetOptionLabel(), "OPTION");
    ASSERT_EQ(options.GetRows().size(), 2u);
    EXPECT_EQ(options.GetRows()[0], (ProdOptRow{"Size", "Small", "7", "1", "Read"}));
    // The product id comes back without the blanks stored after it, and the fourth element is the
    // record's place in the table.
    EXPECT_EQ(options.GetRows()[1], (ProdOptRow{"Colour", "Blue", "7", "4", "Read"}));
    // All products' records, which is the list that Copy takes its indexes from.
    EXPECT_EQ(options.GetAllRows().size(), 4u);

    struct Case
    {
        // -1 adds a row and any other number changes that row. A refused entry changes nothing, so
        // "Finish" ends up at index 2.
        int row;
        const char *name, *option;
        const char* message;
    } cases[] = {
        {-1, "", "Green", "Warning: Both fields (NAME and OPTION) must be filled in with data."},
        {-1, "Finish", " ", "Warning: Both fields (NAME and OPTION) must be filled in with data."},
        {-1, " Finish ", "Matt", ""},
        {0, "Size", "Medium", ""},
    };
    for (const Case& c : cases) {
        int index = -2;
        EXPECT_EQ(options.Update(c.row, c.name, c.option, index), c.message) << c.name;
    }
    EXPECT_EQ(options.GetRows()[0][CProductOptionRecords::kStatus], "Update");
    // A row that is not stored yet has 0 as its record's place.
    EXPECT_EQ(options.GetRows()[2], (ProdOptRow{"Finish", "Matt", "7", "0", "New"}));

    // Copying product 8's option and the product's own Blue again: the copied Blue duplicates
    // the stored one and goes.
    EXPECT_EQ(options.Copy({1, 3}), 2);
    // After the copy there are five rows: Medium, Blue, Matt, Large and the second Blue. Only the
    // last repeats both name and option, so four are left.
    EXPECT_EQ(options.RemoveDuplicates(), 1);
    ASSERT_EQ(options.GetRows().size(), 4u);
    // Deleting a stored row removes its record at once.
    options.Delete(1);
    // The star marks a record that is deleted but still in the file. Small is still there as well,
    // because the change to Medium waits for Done.
    EXPECT_EQ(Column("st_prodopt.dbf", 3), (std::vector<std::string>{"Small", "Large", "Red", "*Blue"}));
    ASSERT_EQ(options.Done(told), 1);
    EXPECT_TRUE(told.notices.empty());
    // The changed row is written in its old place, the new rows follow at the end, and the copied
    // Large now belongs to product 7 while product 8 keeps its own.
    EXPECT_EQ(Dump("st_prodopt.dbf"), "['7', 'Size', 'Medium']\n['8', 'Size', 'Large']\n[' 7', 'Colour', 'Red']\n"
                                      "['7', 'Finish', 'Matt']\n['7', 'Size', 'Large']\n");
}

TEST_F(StoreSheetProductOptions, WithoutTheTableNothingIsWritten)
{
    RemoveTableFiles(Db() + "st_prodopt.dbf");
    CUserResult told;
    CProductOptionRecords options(Web(), "7");
    // Load answers 0 and gives the one notice; the row added afterwards lives only in memory.
    EXPECT_EQ(options.Load(told), 0);
    EXPECT_EQ(told.Texts(), (std::vector<CString>{"Unable to open option file:\n(" + Db() + "st_prodopt.dbf)"}));
    int index = 0;
    options.Update(-1, "Size", "Small", index);
    // Done must neither create the table nor repeat the notice already given by Load.
    EXPECT_EQ(options.Done(told), -1);
    EXPECT_EQ(told.notices.size(), 1u) << "nothing more to tell";
    EXPECT_FALSE(FileExists(Db() + "st_prodopt.dbf"));
}

} // namespace
