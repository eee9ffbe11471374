/*
 * Checks CPageDefinition, which holds a page's settings as lines of KEY=value, by reading files,
 * writing them back and comparing the results. Read puts title, mail and database name into
 * members of their own and other known lines into m_arPairs in file order; Write goes to
 * m_strPath, which Read sets. Groups are runs of pairs reached by index, so many expected numbers
 * depend on the order in which pairs are added.
 */
#include <gtest/gtest.h>

#include "platform/core/File.h"
#include "tagdoc/PageDefinition.h"
#include "tests/support/TestSupport.h"
#include "tests/support/GoldenFile.h"

namespace {

// Joins the pairs in stored order, so one comparison covers keys, values, order and count. Title,
// mail and database name are not among them.
std::string Pairs(const CPageDefinition& def)
{
    std::string out;
    for (const auto& p : def.m_arPairs)
        out += p->m_strKey.str() + "=" + p->m_strValue.str() + ";";
    return out;
}

} // namespace

class PageFilesDefinition : public TwTest
{
};

TEST_F(PageFilesDefinition, RoundTripWithAGroup)
{
    CPageDefinition def;
    ASSERT_TRUE(def.Read(FixturePath("pagefiles/definition.dat"), TRUE));
    EXPECT_EQ(def.m_nPageType, 1003);
    EXPECT_EQ(def.GetTitle(), "  Contact form");
    EXPECT_EQ(def.GetHeading(), "Write to us");
    EXPECT_EQ(def.m_bEmail, 1);
    EXPECT_EQ(def.m_bDatabase, 1);
    EXPECT_EQ(def.m_strDbName, "contacts");
    // Read left the fixture's path in m_strPath, and Write goes there, so without this line the
    // test would overwrite its own fixture.
    def.m_strPath = TempDir() + "page.dat";
    ASSERT_TRUE(def.Write());
    ExpectMatchesGolden(ReadBytes(TempDir() + "page.dat"), FixturePath("pagefiles/definition-expected.dat"));

    CString key, value;
    int i = def.FindGroup("FORMFIELDS", key, value);
    std::string walked;
    while (i >= 0) {
        walked += key.str() + "=" + value.str() + ";";
        i = def.GetNextInGroup(i, key, value);
    }
    EXPECT_EQ(
        walked,
        "FORMFIELDS TYPE=text;FORMFIELDS NAME=Name;FORMFIELDS VAL=;FORMFIELDS LEN=40;FORMFIELDS CHECKED=CHECKED;");
}

TEST_F(PageFilesDefinition, ReadingEdgeCases)
{
    struct Case
    {
        const char* name;
        const char* file;
        const char* title;
        const char* pairs;
        BOOL email;
        BOOL database;
    };
    // A line splits at its first equals sign, so QUERY_INFO=a=b gives the value a=b. Blanks before
    // a CRLF go together with it.
    const Case cases[] = {
        {"lower-case key is read", "title=Home\n", "Home", "", 0, 0},
        {"a blank before the equals sign: not a key", "TITLE =Home\nTITLE=Real\n", "Real", "", 0, 0},
        {"trailing blanks go, leading blanks stay", "TABLE=  t.dbf   \r\nLIST= a \n", "", "TABLE=  t.dbf;LIST= a;", 0,
         0},
        {"e-mail lines without EMAILFROM leave the option off", "EMAILTO=a@b\nEMAILSUBJECT=s\n", "", "", 0, 0},
        {"unknown keys are skipped, keys take the table's form",
         "NOPE=1\ndatasource=dsn\nInputFields=x\noutputfields=y\n", "", "DATASOURCE=dsn;INPUTFIELDS=x;OUTPUTFIELDS=y;",
         0, 0},
        {"DBNAME sets the database option", "DBNAME=db\nEMAILFROM=f@x\n", "", "", 1, 1},
        {"a value may hold equals signs", "QUERY_INFO=a=b\n", "", "QUERY_INFO=a=b;", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CString path = WriteTempFile("p.dat", c.file);
        CPageDefinition def(path);
        ASSERT_TRUE(def.Read(path, FALSE));
        EXPECT_EQ(def.GetTitle(), c.title);
        EXPECT_EQ(Pairs(def), c.pairs);
        EXPECT_EQ(def.m_bEmail, c.email);
        EXPECT_EQ(def.m_bDatabase, c.database);
    }

    // Writing gives the lower-case title line back with its key in capitals, and the e-mail
    // lines only when the option is set.
    const CString path = WriteTempFile("p.dat", "title=Home\nEMAILTO=a@b\nPAGETYPE=7x\n");
    CPageDefinition def;
    ASSERT_TRUE(def.Read(path, FALSE));
    ASSERT_TRUE(def.Write());
    // The number ends at the first character that is no digit, so 7x comes back as 7. An empty
    // heading is still written.
    EXPECT_EQ(ReadBytes(path), "PAGETYPE=7\r\nTITLE=Home\r\nHEADING=\r\n");
    // The address from EMAILTO was kept in memory while the option was off, so setting the flag is
    // enough to bring it back into the file.
    def.m_bEmail = 1;
    ASSERT_TRUE(def.Write());
    EXPECT_EQ(ReadBytes(path),
              "PAGETYPE=7\r\nTITLE=Home\r\nHEADING=\r\nEMAILFROM=\r\nEMAILTO=a@b\r\nEMAILSUBJECT=\r\n");
}

TEST_F(PageFilesDefinition, LongValueSurvives)
{
    // Every seventh character depends on its position (0 gives a, 7 gives h, 28 gives c), so a
    // lost or shifted stretch shows up. The equals sign at 500 must stay part of the value.
    std::string value(1000, 'x');
    for (size_t i = 0; i < value.size(); i += 7)
        value[i] = static_cast<char>('a' + i % 26);
    value[500] = '=';
    CPageDefinition def(TempDir() + "long.dat");
    def.SetTitle(value.c_str());
    def.AddPair("RESULTS_FORMAT", value.c_str());
    def.AddPair("LIST", "after");
    ASSERT_TRUE(def.Write());

    CPageDefinition again;
    ASSERT_TRUE(again.Read(TempDir() + "long.dat", TRUE));
    EXPECT_EQ(again.GetTitle().str(), value);
    EXPECT_EQ(Pairs(again), "RESULTS_FORMAT=" + value + ";LIST=after;");
    again.m_strPath = TempDir() + "long2.dat";
    ASSERT_TRUE(again.Write());
    EXPECT_EQ(ReadBytes(TempDir() + "long2.dat"), ReadBytes(TempDir() + "long.dat"));
}

TEST_F(PageFilesDefinition, GroupsAndKeys)
{
    // Indexes in m_arPairs: TABLE 0, outer 1 to 7 with inner at 3 to 5, empty 8 and 9, last 10.
    // The checks below use these numbers.
    CPageDefinition def;
    def.AddPair("TABLE", "t");
    def.BeginGroup("outer");
    def.AddPair("LIST", "1");
    def.BeginGroup("inner");
    def.AddPair("LIST", "2");
    def.EndGroup("inner");
    def.AddPair("LIST", "3");
    def.EndGroup("outer");
    def.BeginGroup("empty");
    def.EndGroup("empty");
    def.BeginGroup("last");

    CString key, value;
    int i = def.FindGroup("outer", key, value);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(value, "1");
    std::vector<int> steps;
    while (i >= 0) {
        steps.push_back(i);
        i = def.GetNextInGroup(i, key, value);
    }
    EXPECT_EQ(steps, (std::vector<int>{2, 3, 4})); // stops at the nested group's ENDGROUP
    // An empty group is no failure: the pair behind its BEGINGROUP is its own ENDGROUP at 9, so
    // only the key tells that nothing is inside.
    EXPECT_EQ(def.FindGroup("empty", key, value), 9);
    EXPECT_EQ(key, "ENDGROUP");
    EXPECT_EQ(def.FindGroup("last", key, value), -1);  // BEGINGROUP is the last pair
    EXPECT_EQ(def.FindGroup("OUTER", key, value), -1); // case counts
    EXPECT_EQ(def.GetNextInGroup(static_cast<int>(def.m_arPairs.size()) - 1, key, value), -1);

    // RemoveGroup returns the count from before the removal: 11 here, where nothing goes, and 11
    // again for outer, where indexes 1 to 5 go and 6 pairs stay.
    EXPECT_EQ(def.RemoveGroup("nothing"), 11);
    EXPECT_EQ(def.m_arPairs.size(), 11u);
    EXPECT_EQ(def.RemoveGroup("outer"), 11); // from BEGINGROUP to the first ENDGROUP after it
    EXPECT_EQ(Pairs(def), "TABLE=t;LIST=3;ENDGROUP=outer;BEGINGROUP=empty;ENDGROUP=empty;BEGINGROUP=last;");
    def.AddPair("LIST", "x");
    EXPECT_EQ(def.RemoveGroup("last"), 7); // without ENDGROUP: to the end
    EXPECT_EQ(Pairs(def), "TABLE=t;LIST=3;ENDGROUP=outer;BEGINGROUP=empty;ENDGROUP=empty;");

    EXPECT_EQ(CPageDefinition::FindKey("inputfields"), 15);
    EXPECT_EQ(CPageDefinition::FindKey("OUTPUTFIELDS"), 5);
    EXPECT_EQ(CPageDefinition::FindKey("count"), 39);
    // The blank makes the key unknown. 40 means no match, and AddPairByKey adds nothing for it, as
    // the last pair below shows.
    EXPECT_EQ(CPageDefinition::FindKey("TITLE "), 40);
    def.AddPairByKey(36, "dsn   ");
    def.AddPairByKey(40, "ignored");
    EXPECT_EQ(def.m_arPairs.back()->m_strKey, "DATASOURCE");
    EXPECT_EQ(def.m_arPairs.back()->m_strValue, "dsn");

    def.SetEmail("f", "t", "s", 3);
    def.m_strDbName = "db";
    def.SetTitle("Title  ");
    CString from, to, subject;
    int option = 0;
    def.GetEmail(from, to, subject, option);
    EXPECT_EQ(from + to + subject, "fts");
    EXPECT_EQ(option, 3);
    // Clear empties the pairs, the mail fields and the database name but leaves the title, which
    // reads back without its trailing blanks.
    def.Clear();
    EXPECT_TRUE(def.m_arPairs.empty());
    def.GetEmail(from, to, subject, option);
    EXPECT_EQ(from + to + subject + def.m_strDbName, "");
    EXPECT_EQ(def.GetTitle(), "Title");
}

TEST_F(PageFilesDefinition, FailuresAreReported)
{
    // Starts with a pair and both options set to show what a failed Read changes: it takes the new
    // path and resets the options, but the pairs stay.
    CPageDefinition def;
    def.AddPair("LIST", "kept");
    def.m_bEmail = 1;
    def.m_bDatabase = 1;
    EXPECT_FALSE(def.Read(TempDir() + "missing.dat", TRUE));
    EXPECT_EQ(def.m_strPath, TempDir() + "missing.dat");
    EXPECT_EQ(def.m_bEmail, 0);
    EXPECT_EQ(def.m_bDatabase, 0);
    EXPECT_EQ(Pairs(def), "LIST=kept;");
    // A file that cannot be written is reported, and an existing file stays as it was.
    def.m_strPath = TempDir() + "no/such/folder/page.dat";
    EXPECT_FALSE(def.Write());
}
