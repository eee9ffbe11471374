// The rules of the store's payment, shipping and tax pages, and what the sheet's OK writes.

#include <cstdlib>

#include "data/TableFiles.h"
#include "platform/core/NumberText.h"
#include "store/StoreDataLists.h"
#include "tests/storetables/StoreTablesTestSupport.h"

namespace {

// Edits the store's shipping, tax and payment lists in memory and compares their rows, and the dbf
// tables behind them, with fixed expectations. A list object takes its rows from the table in
// Load; Add, Modify and DeleteRow then change only those rows, and Apply writes them. Apply
// answers 1 after a write, 0 when no write is needed and -1 when Load could not open the table.
// The checks (CheckEntry, CheckName, CheckDelete, CheckRate) return a message, empty when there is
// nothing to say, and are called apart from the edits. Notices gather in a CUserResult, which
// these tests expect to stay empty.
class StoreSheetLists : public StoreWebTest
{
protected:
    // Only the tables' folder is made here. The tables are left to each test, because some need
    // their own field layout and one needs the table to be missing.
    void SetUp() override
    {
        StoreWebTest::SetUp();
        ASSERT_TRUE(CreateFolder(Db()));
    }
    // Runs the index_dump tool and returns what it printed. Its error output is merged into the
    // same text, so a failing run shows the tool's own complaint in the test's message. With an
    // empty tag no tag name is passed.
    std::string IndexDump(const char* file, const char* tag = "")
    {
        std::string out;
        EXPECT_EQ(RunCommand("index_dump --type=char " + std::string((Db() + file).str()) + " " + tag + " 2>&1", &out),
                  0)
            << out;
        return out;
    }
    // "name less rate" of every row, separated by "|".
    static std::string Shipping(const CShippingRates& rates)
    {
        std::string out;
        // Field 1, the row's number, is left out, so the expected texts do not depend on
        // numbering; the ordering test compares the numbers by themselves.
        for (int r = 0; r < rates.GetRowCount(); ++r)
            out += std::string(r ? "|" : "") + rates.GetField(r, 2).str() + " " + rates.GetField(r, 3).str() + " " +
                   rates.GetField(r, 4).str();
        return out;
    }
};

// ---- shipping ---------------------------------------------------------------------------------

TEST_F(StoreSheetLists, ShippingBoundsAreCheckedAgainstTheRangeAndTheGroup)
{
    Create("ST_SHIPPING.dbf");
    // The group already holds its closing row, so two bounds are taken from the start: 10.00 and
    // 99999999.99.
    Append("ST_SHIPPING.dbf", {{"1", "Weight", "10.00", "5.00"}, {"2", "Weight", "99999999.99", "5.00"}});
    CShippingRates rates(Web());
    ASSERT_EQ(rates.Load(), CStoreListTable::kLoaded);
    const std::string range = "Please enter a value in the valid range:\n0.01 to 99999999.99.";
    const std::string duplicate =
        "Duplicate 'Less Than' units aren't allowed.\nPlease enter another value for 'Less Than:'.";
    struct Case
    {
        const char* shipBy;
        const char* lessThan;
        // -1 stands for a new entry. Otherwise it is the row being changed, whose own bound is not
        // counted as a duplicate.
        int modifiedRow;
        std::string message;
    } cases[] = {
        {"Weight", "0.00", -1, range},
        {"Weight", "0.004", -1, range}, // stored as 0.00
        {"Weight", "-3", -1, range},
        {"Weight", "100000000.00", -1, range},
        // A text that is no number is refused by the field's name, not with a range it never
        // left; the locale's decimal comma reads as the point.
        {"Weight", "abc", -1, "\"Less Than\" must be a number, such as 3.50 or 3,50; \"abc\" is not one."},
        {"Weight", "10,5x", -1, "\"Less Than\" must be a number, such as 3.50 or 3,50; \"10,5x\" is not one."},
        {"Weight", "10,00", -1, duplicate},
        {"Weight", "20,5", -1, ""},
        {"Weight", "0.01", -1, ""},
        {"Weight", "10", -1, duplicate},
        {"weight", "10.001", -1, duplicate}, // the group ignores case; the bound is compared as stored
        {"Weight", "99999999.99", -1, duplicate},
        {"Weight", "10.00", 0, ""}, // the row itself
        {"Volume", "10.00", -1, ""},
    };
    // The cases with a comma depend on this: "20,5" is then a free bound, and "10,00" is the
    // stored 10.00 and so a duplicate. Texts with a point, such as "10.001", are still read as
    // numbers.
    SetUserDecimalSeparator(',');
    for (const Case& c : cases)
        EXPECT_EQ(rates.CheckEntry({c.shipBy, c.lessThan, "1"}, c.modifiedRow).str(), c.message)
            << c.shipBy << " " << c.lessThan;
    // The bound 20 is free, so the refusal comes from the rate, which follows the same number rule
    // under its own field name.
    EXPECT_EQ(rates.CheckEntry({"Weight", "20", "4,9x"}, -1).str(),
              "\"Rate\" must be a number, such as 3.50 or 3,50; \"4,9x\" is not one.");
    // The separator outlives this list object, so it is put back before other tests read numbers.
    SetUserDecimalSeparator(0);
    // A unit made only of blanks counts as missing, while a rate of 0 counts as filled in.
    EXPECT_FALSE(CShippingRates::IsComplete({"Weight", "", "1"}));
    EXPECT_FALSE(CShippingRates::IsComplete({" ", "3", "1"}));
    EXPECT_TRUE(CShippingRates::IsComplete({"Weight", "3", "0"}));
}

// All steps work on one list that starts empty, so each expected text builds on the step before it
// and the steps cannot be reordered. The first one shows the closing rule: adding Weight up to 10
// gives two rows, the entry itself and a row up to 99999999.99 with the same rate of 5.
TEST_F(StoreSheetLists, ShippingGroupsStayOrderedAndClosed)
{
    Create("ST_SHIPPING.dbf");
    struct Step
    {
        const char* op; // "add" or "modify <row>"
        CShippingRates::Entry entry;
        // The row to modify, by its index at that moment; earlier steps have already moved rows.
        // It is -1 for an add, as CheckEntry expects.
        int row;
        const char* expected;
    } steps[] = {
        {"add", {"Weight", "10", "5"}, -1, "Weight 10.00 5.00|Weight 99999999.99 5.00"},
        {"add", {"Weight", "5", "3"}, -1, "Weight 5.00 3.00|Weight 10.00 5.00|Weight 99999999.99 5.00"},
        {"add",
         {" weight ", "20000", "7"},
         -1,
         "Weight 5.00 3.00|Weight 10.00 5.00|Weight 20000.00 7.00|Weight 99999999.99 5.00"},
        // Ordered by value, not by the bounds' texts.
        {"add",
         {"Weight", "100000", "8"},
         -1,
         "Weight 5.00 3.00|Weight 10.00 5.00|Weight 20000.00 7.00|Weight 100000.00 8.00|Weight 99999999.99 5.00"},
        // A new unit offered the closing bound is a group of one row, its own closing row.
        {"add",
         {"Box", "99999999.99", "2"},
         -1,
         "Weight 5.00 3.00|Weight 10.00 5.00|Weight 20000.00 7.00|Weight 100000.00 8.00|Weight 99999999.99 "
         "5.00|Box 99999999.99 2.00"},
        // A changed bound moves the row to its place in the group; a changed rate alone does not.
        {"modify",
         {"Weight", "30000", "6"},
         0,
         "Weight 10.00 5.00|Weight 20000.00 7.00|Weight 30000.00 6.00|Weight 100000.00 8.00|Weight 99999999.99 "
         "5.00|Box 99999999.99 2.00"},
        {"modify",
         {"Weight", "10", "4"},
         0,
         "Weight 10.00 4.00|Weight 20000.00 7.00|Weight 30000.00 6.00|Weight 100000.00 8.00|Weight 99999999.99 "
         "5.00|Box 99999999.99 2.00"},
        // Taking the closing bound off a group's closing row gives the group a new one.
        {"modify",
         {"Box", "50", "2"},
         5,
         "Weight 10.00 4.00|Weight 20000.00 7.00|Weight 30000.00 6.00|Weight 100000.00 8.00|Weight 99999999.99 "
         "5.00|Box 50.00 2.00|Box 99999999.99 2.00"},
    };
    CShippingRates rates(Web());
    ASSERT_EQ(rates.Load(), CStoreListTable::kLoaded);
    for (const Step& s : steps) {
        // An entry that is refused here would make the expected rows of this and the later steps
        // meaningless, so the test stops.
        ASSERT_EQ(rates.CheckEntry(s.entry, s.row), "") << s.entry.lessThan.str();
        if (std::string(s.op) == "add")
            rates.Add(s.entry);
        else
            rates.Modify(s.row, s.entry);
        EXPECT_EQ(Shipping(rates), s.expected) << s.op << " " << s.entry.lessThan.str();
    }
    // New rows are numbered by their place when they went in; a moved row keeps its number.
    const char* numbers[] = {"1", "3", "1", "4", "2", "6", "7"};
    // Numbers can repeat: 10.00 went in at place 1 with its closing row at 2, then 5.00 went in
    // before it, also at place 1. That 5.00 row later became 30000.00 and moved to third place,
    // still numbered 1. A new row that is modified changes from "New" to "Modify", as the 30000.00
    // and Box 50.00 rows show.
    const char* statuses[] = {"Modify", "New", "Modify", "New", "New", "Modify", "New"};
    for (int r = 0; r < rates.GetRowCount(); ++r) {
        EXPECT_EQ(rates.GetField(r, 1), numbers[r]) << r;
        EXPECT_EQ(rates.GetStatus(r), statuses[r]) << r;
    }
}

TEST_F(StoreSheetLists, ShippingClosingRowGoesLast)
{
    Create("ST_SHIPPING.dbf");
    // Two groups: Weight with two ordinary rows and its closing row at index 2, and Air, whose
    // only row at index 3 is also its closing row.
    Append("ST_SHIPPING.dbf", {{"1", "Weight", "5.00", "3.00"},
                               {"2", "Weight", "10.00", "5.00"},
                               {"3", "Weight", "99999999.99", "5.00"},
                               {"4", "Air", "99999999.99", "9.00"}});
    CShippingRates rates(Web());
    ASSERT_EQ(rates.Load(), CStoreListTable::kLoaded);
    // Rows 0 and 1 still lie below this closing row. Without it the Weight group would no longer
    // reach 99999999.99.
    const std::string refused = rates.CheckDelete(2).str();
    EXPECT_NE(refused.find("This is the last item that can be deleted from"), std::string::npos);
    EXPECT_EQ(rates.CheckDelete(3), ""); // a group of one
    EXPECT_EQ(rates.CheckDelete(1), ""); // not the closing row
    EXPECT_EQ(rates.CheckDelete(-1), "You must highlight a Shipping Unit before one can be deleted.");
    // A row starts where the row before it in the same group ends, so row 1 starts at 5.00. The
    // first row of a group starts at 0; row 3 does so too, although a Weight row stands before it.
    EXPECT_EQ(rates.StartFrom(1), "5.00");
    EXPECT_EQ(rates.StartFrom(0), "0");
    EXPECT_EQ(rates.StartFrom(3), "0");
    // Deleting index 0 twice removes 5.00 and then 10.00, because the rows move up. The closing
    // row is then alone in its group at index 0 and may go as well.
    ASSERT_TRUE(rates.DeleteRow(0));
    ASSERT_TRUE(rates.DeleteRow(0));
    EXPECT_EQ(rates.CheckDelete(0), "");
    EXPECT_TRUE(rates.IsChanged());
}

TEST_F(StoreSheetLists, ShippingOkRewritesTheTableWithItsIndex)
{
    CUserResult told;
    Code4& code = GetSharedCode4();
    // The table is built by hand because this test needs an index tag, which a rewrite of the
    // records has to keep in step.
    Field4info fields(code);
    fields.add("ID", 'C', 10);
    fields.add("SHIPBY", 'C', 50);
    fields.add("LESSTHAN", 'N', 11, 2);
    fields.add("RATE", 'N', 11, 2);
    Tag4info tags(code);
    // The filter keeps records that are marked deleted out of the tag.
    tags.add("SHIPBY", "SHIPBY", ".NOT. DELETED()");
    Data4* t = TableCreate(code, Db() + "ST_SHIPPING", fields, tags);
    ASSERT_NE(t, nullptr);
    TableClose(t);
    Append("ST_SHIPPING.dbf", {{"1", "Air", "99999999.99", "9.00"}, {"2", "Old", "99999999.99", "1.00"}});
    // A record deleted but not packed stays gone.
    t = TableOpen(GetSharedCode4(), Db() + "ST_SHIPPING.dbf");
    // TableDelete acts on the current record, so the table is first moved to record 2. The record
    // is only marked and still lies in the file when the list is loaded.
    ASSERT_EQ(TableGo(t, 2), 0);
    ASSERT_EQ(TableDelete(t), 0);
    TableClose(t);

    CShippingRates rates(Web());
    ASSERT_EQ(rates.Load(), CStoreListTable::kLoaded);
    EXPECT_EQ(rates.Apply(told), 0); // nothing changed: nothing written
    // One entry in a new group makes two rows, the bound of 10 and the closing row.
    rates.Add({"Weight", "10", "5"});
    ASSERT_EQ(rates.Apply(told), 1);
    // "Old" is gone from the file, and the two new rows take numbers 2 and 3 after Air.
    EXPECT_EQ(Dump("ST_SHIPPING.dbf"),
              "['1', 'Air', 99999999.99, 9.0]\n['2', 'Weight', 10.0, 5.0]\n['3', 'Weight', 99999999.99, 5.0]\n");
    // The index holds one entry for each record that was written and none for "Old".
    EXPECT_EQ(IndexDump("ST_SHIPPING.cdx", "SHIPBY"), "Air 1\nWeight 2\nWeight 3\n");

    // Every row deleted and confirmed: the table is emptied.
    CShippingRates again(Web());
    ASSERT_EQ(again.Load(), CStoreListTable::kLoaded);
    ASSERT_EQ(again.GetRowCount(), 3);
    // Going from the end keeps the index valid as the list shrinks. The Weight closing row goes
    // before the 10.00 row here: DeleteRow does not apply CheckDelete's refusal, so a caller who
    // wants it has to ask first.
    while (again.GetRowCount())
        again.DeleteRow(again.GetRowCount() - 1);
    ASSERT_EQ(again.Apply(told), 1);
    EXPECT_EQ(Count("ST_SHIPPING.dbf"), 0);
    EXPECT_TRUE(told.notices.empty());
}

// A failed Load leaves a list that can still be edited in memory, closing row included. Apply then
// answers -1, creates no table and adds no notice.
TEST_F(StoreSheetLists, ShippingWithoutItsTableWritesNothing)
{
    CUserResult told;
    CShippingRates rates(Web());
    EXPECT_EQ(rates.Load(), CStoreListTable::kCannotOpen);
    rates.Add({"Weight", "10", "5"});
    EXPECT_EQ(rates.GetRowCount(), 2);
    EXPECT_EQ(rates.Apply(told), -1);
    EXPECT_FALSE(FileExists(Db() + "ST_SHIPPING.dbf"));
    EXPECT_TRUE(told.notices.empty());
}

// ---- tax --------------------------------------------------------------------------------------

TEST_F(StoreSheetLists, TaxRateRange)
{
    const std::string message = "Valid Tax/VAT/GST Rate is from 0.00% to 100.00%";
    struct Case
    {
        double rate;
        bool valid;
    } cases[] = {{0, true}, {100, true}, {7.25, true}, {100.01, false}, {-1, false}, {-0.0001, false}};
    // Both ends of the range are valid. -0.0001 is one step in the fourth decimal, the precision
    // the rates are shown with, and is already refused.
    for (const Case& c : cases) {
        EXPECT_EQ(CTaxRates::CheckRate(c.rate).str(), c.valid ? "" : message) << c.rate;
        EXPECT_EQ(CTaxRates::CanConfirm({"State", "CA", c.rate}), c.valid) << c.rate;
    }
    // The rate is fine, but an area of blanks is not enough to confirm.
    EXPECT_FALSE(CTaxRates::CanConfirm({"State", "  ", 5}));
}

// An empty kind and the long label both count as the state kind, and letter case makes no
// difference.
TEST_F(StoreSheetLists, TaxAreaKinds)
{
    struct Case
    {
        const char* kind;
        bool state;
    } cases[] = {{"", true},
                 {"STATE/PROVINCE/COUNTY", true},
                 {"state/province/county", true},
                 {"STATE", true},
                 {"ZIPCODE", false},
                 {"Zipcode", false}};
    for (const Case& c : cases)
        EXPECT_EQ(CTaxRates::IsStateKind(c.kind), c.state) << c.kind;
}

TEST_F(StoreSheetLists, TaxRowsAreUpperCaseAndWritten)
{
    CUserResult told;
    Create("ST_TAX.dbf");
    Append("ST_TAX.dbf", {{"1", "STATE", "NY", "8.8750"}});
    CTaxRates tax(Web());
    ASSERT_EQ(tax.Load(), CStoreListTable::kLoaded);
    tax.Add({"State", " ca ", 7.25});
    tax.Add({"Zipcode", "94043", 9.5});
    // Blanks around an area are cut, as with " ca ", but the one inside a postcode stays: "sw1a
    // 1aa" becomes "SW1A 1AA". A rate of 0 is kept as a real rate.
    tax.Add({"Zipcode", "sw1a 1aa", 0});
    // Modifying the stored row changes its rate and status, while its number stays 1.
    tax.Modify(0, {"State", "ny", 100});
    struct Row
    {
        // The members are in the order of the dialog's fields; the number comes from field 1, and
        // kind, area and rate from fields 2 to 4.
        const char *kind, *area, *rate, *number, *status;
    } expected[] = {{"STATE", "NY", "100.0000", "1", "Modify"},
                    {"STATE", "CA", "7.2500", "2", "New"},
                    {"ZIPCODE", "94043", "9.5000", "3", "New"},
                    {"ZIPCODE", "SW1A 1AA", "0.0000", "4", "New"}};
    // The loop below reads four rows, so a wrong count has to stop the test first.
    ASSERT_EQ(tax.GetRowCount(), 4);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(tax.GetField(r, 2), expected[r].kind);
        EXPECT_EQ(tax.GetField(r, 3), expected[r].area);
        EXPECT_EQ(tax.GetField(r, 4), expected[r].rate);
        EXPECT_EQ(tax.GetField(r, 1), expected[r].number);
        EXPECT_EQ(tax.GetStatus(r), expected[r].status);
    }
    // A stored row opens the dialog in the kind it was written with.
    EXPECT_EQ(tax.GetEntry(1).kind, "State");
    EXPECT_EQ(tax.GetEntry(2).kind, "Zipcode");
    ASSERT_EQ(tax.Apply(told), 1);
    EXPECT_EQ(Dump("ST_TAX.dbf"), "['1', 'STATE', 'NY', 100.0]\n['2', 'STATE', 'CA', 7.25]\n"
                                  "['3', 'ZIPCODE', '94043', 9.5]\n['4', 'ZIPCODE', 'SW1A 1AA', 0.0]\n");
    EXPECT_TRUE(told.notices.empty());
}

// ---- payment ----------------------------------------------------------------------------------

TEST_F(StoreSheetLists, PaymentNamesAndNumbers)
{
    CUserResult told;
    Create("ST_CC.dbf");
    // Amex goes in with N and, though no edit touches it, comes out of the write below as F.
    Append("ST_CC.dbf", {{"1", "Visa", "Y"}, {"2", "Amex", "N"}, {"3", "Cash", ""}});
    CPaymentMethods methods(Web());
    ASSERT_EQ(methods.Load(), CStoreListTable::kLoaded);
    EXPECT_TRUE(methods.HasValidateField());
    const std::string duplicate = "Duplicate Payment Method Names are not allowed.  Please modify.";
    struct Case
    {
        const char* name;
        int modifiedRow;
        // Separate from the message because a blank name is refused without one: ok is then false
        // and the message empty.
        bool ok;
        std::string message;
    } cases[] = {
        {"", -1, false, ""},
        {"   ", -1, false, ""},
        {"Diners", -1, true, ""},
        {"visa", -1, false, duplicate},
        {" Cash ", -1, false, duplicate},
        {"VISA", 0, true, ""},
        {"Visa", 1, false, duplicate},
    };
    for (const Case& c : cases) {
        // Starts as true, so a refused name passes only if CheckName itself sets it to false.
        bool ok = true;
        EXPECT_EQ(methods.CheckName(c.name, c.modifiedRow, ok).str(), c.message) << c.name;
        EXPECT_EQ(ok, c.ok) << c.name;
    }
    methods.Add("Diners", false);
    EXPECT_EQ(methods.GetField(3, 1), "4");
    EXPECT_EQ(methods.GetField(3, 3), "F");
    // Rows 2 and 0 are stored rows and Diners is the new one at index 3. Deleting Visa does not
    // renumber the others: they are written as 2, 3 and 4.
    methods.Modify(2, "Cash on delivery", true);
    ASSERT_TRUE(methods.DeleteRow(0));
    ASSERT_EQ(methods.Apply(told), 1);
    EXPECT_EQ(Dump("ST_CC.dbf"), "['2', 'Amex', 'F']\n['3', 'Cash on delivery', 'T']\n['4', 'Diners', 'F']\n");
    EXPECT_TRUE(told.notices.empty());
}

// Apply decides by what would differ in the table, not by whether an edit was called.
TEST_F(StoreSheetLists, PaymentChangesThatNeedAWrite)
{
    CUserResult told;
    struct Case
    {
        const char* what;
        int written;
    } cases[] = {{"nothing", 0}, {"add then delete the new row", 0}, {"delete", 1}, {"modify", 1}};
    for (const Case& c : cases) {
        // Each case gets a fresh table, because the earlier ones may have rewritten it.
        RemoveTableFiles(Db() + "ST_CC.dbf");
        Create("ST_CC.dbf");
        Append("ST_CC.dbf", {{"1", "Visa", "T"}, {"2", "Amex", "F"}});
        CPaymentMethods methods(Web());
        ASSERT_EQ(methods.Load(), CStoreListTable::kLoaded);
        const std::string what = c.what;
        if (what == "add then delete the new row") {
            methods.Add("Cash", false);
            // Index 2 is the row just added after the two stored ones. It was never in the table,
            // so taking it away leaves nothing to write and Apply answers 0.
            methods.DeleteRow(2);
        } else if (what == "delete") {
            methods.DeleteRow(1);
        } else if (what == "modify") {
            methods.Modify(1, "Amex", true);
        }
        EXPECT_EQ(methods.Apply(told), c.written) << c.what;
    }
    // This sees the table of the last case only, "modify", where Amex changes from F to T.
    EXPECT_EQ(Dump("ST_CC.dbf"), "['1', 'Visa', 'T']\n['2', 'Amex', 'T']\n");
    EXPECT_TRUE(told.notices.empty());
}

TEST_F(StoreSheetLists, PaymentTableOfTwoFieldsHasNoValidateChoice)
{
    CUserResult told;
    Code4& code = GetSharedCode4();
    // Just the number and the name: without a third field HasValidateField answers false, and the
    // list must still load and write.
    Field4info fields(code);
    fields.add("ID", 'C', 10);
    fields.add("CCNAME", 'C', 50);
    Data4* t = TableCreate(code, Db() + "ST_CC", fields, nullptr);
    ASSERT_NE(t, nullptr);
    TableClose(t);
    CPaymentMethods methods(Web());
    ASSERT_EQ(methods.Load(), CStoreListTable::kLoaded);
    EXPECT_FALSE(methods.HasValidateField());
    // The true passed here has no field to go to: the written record holds only the number and the
    // name.
    methods.Add("Visa", true);
    EXPECT_EQ(methods.GetRows()[0], (StoreListRow{"Visa", "1", "0", "New", "0"}));
    ASSERT_EQ(methods.Apply(told), 1);
    EXPECT_EQ(Dump("ST_CC.dbf"), "['1', 'Visa']\n");
    EXPECT_TRUE(told.notices.empty());
}

} // namespace
