// Queries: a filter and a sort expression over a table, the first and last match, and the
// expression language the program uses.

#include "tests/dbf/DbfTestTables.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs filters and sorts over five fixed records and compares the record numbers that come out.
// SetUp() fills the table and marks record 4 as deleted, and each test then lays Query4 objects
// over that one table. A query has no position of its own: top() and bottom() move the table's
// current record, which the tests read back through TableRecordNumber() and TableField(). Expected
// results therefore depend on the order in which SetUp() appends the rows.
class CdxQuery : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        t = CreateTable(
            code, TempDir() + "q",
            {{"ID", 'C', 6, 0}, {"NAME", 'C', 10, 0}, {"QTY", 'N', 6, 1}, {"DAY", 'D', 8, 0}, {"OK", 'L', 1, 0}});
        ASSERT_NE(t, nullptr);
        AppendRow(t, {"1", "Ann", "5", "20200101", "T"});    // 1
        AppendRow(t, {"12", "Bob", "7.5", "19991231", "F"}); // 2
        AppendRow(t, {"123", "Cy", "2", "", "T"});           // 3
        // The leading blank in the ID is deliberate: the filter for ID 2 must still find this
        // record.
        AppendRow(t, {" 2", "Bob", "-1", "20240229", "F"});  // 4 (deleted below)
        AppendRow(t, {"7", "Dee", "10", "20200101", ""});    // 5
        TableGo(t, 4);
        // Deleting only marks the record. It still matches filters that do not mention DELETED(),
        // as QTY <= 2 does with records 3 and 4.
        TableDelete(t);
        TableTop(t);
    }
    Code4 code;
    Data4* t = nullptr;
};

TEST_F(CdxQuery, FiltersAndSortsGiveFirstAndLastMatch)
{
    struct Case
    {
        const char* filter;
        const char* sort;
        // Record numbers in result order. Sorted by QTY the values -1, 2, 5, 7.5, 10 give 4, 3, 1,
        // 2, 5; equal keys stay in record order, as 1 and 5 do when sorted by DAY.
        std::vector<uint32_t> matches;
    };
    const Case cases[] = {
        {"ID = \"12\"", "", {2}}, // exact: "123" and "1" do not match
        {"ID = \"1\"", "", {1}},
        {"ID = \"2\"", "", {4}}, // compared without blanks
        {"ID == \"123\"", "", {3}},
        {"ID <> \"12\"", "", {1, 3, 4, 5}},
        {"NAME = 'Bob' .AND. .NOT. DELETED()", "", {2}},
        {"DELETED()", "", {4}},
        {"QTY > 5", "", {2, 5}},
        {"QTY >= 5 .OR. OK", "", {1, 2, 3, 5}},
        {"QTY < 0 .OR. QTY > 9.5", "", {4, 5}},
        {"QTY <= 2", "", {3, 4}},
        {"QTY = -1.000000", "", {4}},
        {"QTY > -.5 .AND. QTY < +3", "", {3}},
        {"DAY < \"20000101\" .AND. DAY <> \"\"", "", {2}},
        {"DAY = \"20200101\"", "", {1, 5}},
        {"OK = .T.", "", {1, 3}},
        {"!OK", "", {2, 4, 5}},
        {"(QTY > 0 .AND. QTY < 6) .OR. NAME = \"Dee\"", "", {1, 3, 5}},
        {"", "QTY", {4, 3, 1, 2, 5}},
        {"QTY > 0", "NAME", {1, 2, 3, 5}},
        {".NOT. DELETED()", "DAY", {3, 2, 1, 5}},
        {"ID = \"none\"", "", {}},
    };
    for (const Case& c : cases) {
        Query4 query(*t);
        ASSERT_EQ(query.querySet(c.filter), 0) << c.filter;
        ASSERT_EQ(query.sortSet(c.sort), 0) << c.sort;
        EXPECT_EQ(query.matches(), c.matches) << c.filter << " / " << c.sort;
        // An empty list has no front() or back() to compare, so here the end-of-file result is
        // checked instead.
        if (c.matches.empty()) {
            EXPECT_EQ(query.top(), r4eof) << c.filter;
            EXPECT_TRUE(TableEof(t));
            EXPECT_EQ(query.bottom(), r4eof) << c.filter;
        } else {
            EXPECT_EQ(query.top(), 0) << c.filter;
            EXPECT_EQ(TableRecordNumber(t), static_cast<long>(c.matches.front())) << c.filter;
            EXPECT_EQ(query.bottom(), 0) << c.filter;
            EXPECT_EQ(TableRecordNumber(t), static_cast<long>(c.matches.back())) << c.filter;
        }
    }
}

TEST_F(CdxQuery, BadExpressionsAreRefused)
{
    const char* const bad[] = {
        "MISSING = 1",   "QTY = \"5\"", "ID = 12",   "QTY >",       "(QTY > 1", "QTY > 1 .AND.",
        "NAME .AND. OK", "OK > .T.",    "UNKNOWN()", "ID = \"open", "QTY",      "QTY > 1 2",
    };
    for (const char* text : bad) {
        Query4 query(*t);
        // The fixture's Code4 is shared by all the texts; without the reset an error left by the
        // previous one would satisfy the check below.
        code.errorCode = 0;
        EXPECT_LT(query.querySet(text), 0) << text;
        EXPECT_EQ(code.errorCode, e4expression) << text;
    }
    Query4 query(*t);
    EXPECT_LT(query.sortSet("NOSUCH"), 0);
}

TEST_F(CdxQuery, SkippingAfterAQueryWalksInNaturalOrder)
{
    // The run of consecutive matches that starts at the first match, as the option tables walk it.
    Query4 query(*t);
    ASSERT_EQ(query.querySet("NAME = \"Bob\""), 0);
    ASSERT_EQ(query.top(), 0);
    EXPECT_EQ(TableRecordNumber(t), 2);
    // Record 4 is the next match, yet the skip lands on record 3: TableSkip() follows the table
    // and ignores the filter.
    EXPECT_EQ(TableSkip(t, 1), 0);
    EXPECT_EQ(TableRecordNumber(t), 3);
    EXPECT_EQ(Trimmed(FieldText(t, 2)), "Cy");

    // The next free number of a counter column: the larger of the first and last match plus one.
    Query4 counter(*t);
    ASSERT_EQ(counter.querySet("QTY > 0"), 0);
    ASSERT_EQ(counter.sortSet("QTY"), 0);
    counter.top();
    // The value has to be taken before bottom() moves the current record. Here low is 2 (record 3)
    // and high is 10 (record 5), so the next number is 11.
    double low = TableField(t, 3)->getDouble();
    counter.bottom();
    double high = TableField(t, 3)->getDouble();
    EXPECT_EQ(std::max(low, high) + 1, 11.0);

    // A changed record is written before the query looks at the records.
    TableGo(t, 3);
    // No explicit write follows; record 3 appears among the matches only because the query sees
    // the pending change.
    TableField(t, 2)->assign("Bob");
    Query4 again(*t);
    again.querySet("NAME = \"Bob\"");
    EXPECT_EQ(again.matches(), (std::vector<uint32_t>{2, 3, 4}));
}

} // namespace
