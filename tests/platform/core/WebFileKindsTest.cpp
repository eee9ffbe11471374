// Which files of a web the host never sends and which tables its visitors write: the lists that
// the local server, quib-cgi, the rules file, Publish and the search wizard share.

#include <gtest/gtest.h>

#include <regex>

#include "platform/core/File.h"
#include "platform/core/WebFileKinds.h"
#include "tests/support/TestSupport.h"

namespace {

// Holds the pattern against IsWebWorkingFileName name by name. The test compares two answers and
// has no list of its own, so a kind of file added to one side and not to the other fails here as
// soon as a sample name shows it.
TEST(PlatformWebFileKinds, RulesFilePatternRefusesExactlyTheWorkingFilesAndScripts)
{
    // The pattern goes to Apache, which searches a file name with it; its "(?i)" std::regex spells
    // as a flag.
    std::string pattern = WorkingFilesPattern();
    ASSERT_EQ(pattern.rfind("(?i)", 0), 0u) << pattern;
    // The four characters of "(?i)" are cut off because the ECMAScript grammar of std::regex does
    // not accept them; the icase flag does the same work.
    const std::regex apache(pattern.substr(4), std::regex::icase | std::regex::ECMAScript);
    const char* names[] = {"ST_ORDER.dbf",
                           "st_order.DBF",
                           "posts.fpt",
                           "ST_CART_DEF.cdx",
                           "config.ini",
                           "webindex.web",
                           "home.dat",
                           "ember.sty",
                           "webpublish.lst",
                           "old.bak",
                           "x.tmp",
                           "home.html.twpart",
                           "a.twold",
                           "home.html~",
                           "st_ordermail.txt",
                           "ST_ORDERMAIL.TXT",
                           "secure_EMAIL.txt",
                           "form_email.txt",
                           ".hidden",
                           "home.html",
                           "logo.gif",
                           "style.css",
                           "readme.txt",
                           "email.txt",
                           "st_ordermail.txt.html",
                           "x.dbf.html",
                           "notes_email.txt.gif",
                           "db"};
    // The search may hit anywhere in the name, so the pattern itself has to tie an extension to
    // the end. "x.dbf.html" and "notes_email.txt.gif" are there to show a pattern that does not.
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(std::regex_search(name, apache), IsWebWorkingFileName(name));
    }
    // Scripts are held to the pattern alone; nothing is said here about what IsWebWorkingFileName
    // answers for them.
    for (const char* script : {"search.quib", "ST_MAIN.QUIB"})
        EXPECT_TRUE(std::regex_search(script, apache)) << script;
}

// A table is known by its file name without folder and last extension, in upper case: "db/a.b.mdx"
// gives "A.B". An extension of another kind, no extension, or nothing before the dot gives an
// empty name.
TEST(PlatformWebFileKinds, TablesOfFilesGoWithTheirMemoAndIndexFiles)
{
    const struct
    {
        const char* path;
        const char* table;
    } cases[] = {
        {"db/ST_ORDER.dbf", "ST_ORDER"},
        {"db/dg_posts.FPT", "DG_POSTS"},
        {"db/GUESTS.cdx", "GUESTS"},
        {"data/users.dbt", "USERS"},
        {"ST_CART.ndx", "ST_CART"},
        {"db/a.b.mdx", "A.B"},
        {"db/ST_ORDER.txt", ""},
        {"db/.dbf", ""},
        {"home.html", ""},
        {"db/ST_ORDER", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TableOfFile(c.path), c.table) << c.path;
}

// The scripts are read as text and not run, so a variable counts with each table it was given: t
// set to "A1" and then, under a condition, to "B2" yields both.
TEST(PlatformWebFileKinds, TablesVisitorsWriteAreFoundInTheScripts)
{
    const struct
    {
        const char* name;
        std::string script;
        std::vector<std::string> written; // beyond the packages' own tables
        // Tables that are only searched, and names in calls that merely look like a write, must
        // stay out of the set.
        std::vector<std::string> notWritten;
    } cases[] = {
        {"named in the call", "insert(DB_DIR, \"Guests\", FIELDS, VALUES);", {"GUESTS"}, {}},
        {"held in a variable as the form pages do",
         "p_formdb = \"CONTACTS\";\nif (p_formdb == \"\") { return(1); }\n"
         "search(DB_DIR, \"*\", p_formdb & \"_DEF\", \"INTERNAL = 'USER'\") {}\n"
         "insert(DB_DIR, p_formdb, FIELDS, VALUES);",
         {"CONTACTS"},
         {"CONTACTS_DEF", "*"}},
        {"update and delete, spaced and in upper case",
         "UPDATE ( DB , \"stock\" , \"QTY\", \":q\", \"ID = 1\");\n"
         "Delete(DB,\"Log\",\"1 = 1\");",
         {"STOCK", "LOG"},
         {}},
        {"read only",
         "search(DB_DIR, \"*\", \"st_products\", \"\") { print(dbget(\"st_products.NAME\")); }",
         {},
         {"ST_PRODUCTS"}},
        {"a call's name inside a string or another word",
         "print(\"insert(DB, \\\"fake\\\", a, b)\");\n"
         "reinsert(DB, \"other\", a, b); x.update(DB, \"third\");",
         {},
         {"FAKE", "OTHER", "THIRD"}},
        {"a variable given two tables",
         "t = \"A1\"; if (x) { t = \"B2\"; }\ndelete(DB, t, \"1 = 1\");",
         {"A1", "B2"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each script is passed alone, so a table found in one case cannot make another pass.
        const std::set<std::string> tables = VisitorTablesOfScripts({c.script});
        // These seven are expected whatever the script says, even from the one that only reads.
        for (const char* fixed : {"ST_ORDER", "ST_ORDERITEM", "ST_CART", "USERS", "SEC_SESS", "SEC_FAIL", "DG_POSTS"})
            EXPECT_TRUE(tables.count(fixed)) << fixed;
        for (const std::string& t : c.written)
            EXPECT_TRUE(tables.count(t)) << t;
        for (const std::string& t : c.notWritten)
            EXPECT_FALSE(tables.count(t)) << t;
    }
}

class PlatformWebFileKindsWeb : public TwTest
{
};

// Goes through a web folder on disk this time: VisitorTables has to pick the script pages itself,
// and its set then decides which tables IsPublicContentTable lets the search pages show.
TEST_F(PlatformWebFileKindsWeb, AWebsScriptPagesNameItsVisitorTablesAndTheSearchPagesShowTheRest)
{
    const CString web = TempDir() + "shop/";
    WriteTempFile("shop/guests.quib", "p_formdb = \"GUESTS\";\ninsert(DB_DIR, p_formdb, FIELDS, VALUES);\n");
    WriteTempFile("shop/search.quib", "search(DB_DIR, \"*\", \"products\", \"\") {}\n");
    // The same kind of call in a page that is not a script; its table must not be counted.
    WriteTempFile("shop/home.html", "insert(DB_DIR, \"NOTASCRIPT\", a, b);");
    const std::set<std::string> tables = VisitorTables(web);
    EXPECT_TRUE(tables.count("GUESTS"));
    EXPECT_TRUE(tables.count("ST_ORDER"));
    EXPECT_FALSE(tables.count("PRODUCTS"));
    EXPECT_FALSE(tables.count("NOTASCRIPT"));

    // Names are asked in mixed case while the set holds upper case: "guests" is hidden because
    // guests.quib made GUESTS a visitor table. "dg_category" is shown although "dg_posts" is not,
    // so the prefix alone does not decide.
    const struct
    {
        const char* table;
        bool shown;
    } cases[] = {{"products", true},  {"st_products", true},   {"st_category", true}, {"ST_ORDER", false},
                 {"st_order", false}, {"ST_ORDERITEM", false}, {"ST_CART", false},    {"ST_CC", false},
                 {"users", false},    {"sec_sess", false},     {"SEC_FAIL", false},   {"sec_known", false},
                 {"guests", false},   {"dg_posts", false},     {"dg_category", true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsPublicContentTable(tables, c.table), c.shown) << c.table;
}

} // namespace
