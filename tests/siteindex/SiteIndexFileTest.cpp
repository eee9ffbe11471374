// The site index file: reading into the tree, writing it back, the line errors and the writers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "site/IndexFormat.h"
#include "site/SiteIndexFile.h"
#include "site/SiteTree.h"
#include "tests/siteindex/SiteIndexFiles.h"
#include "tests/siteindex/SiteTestUtil.h"
#include "tests/support/TestSupport.h"

namespace {

// The first line where two texts differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    // Lines are counted from 1, and start is the offset at which the current line begins. One
    // offset serves both texts because they are equal up to the first difference.
    size_t line = 1, start = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) {
            // The line end is looked up in each text separately, as the two lines may differ in
            // length. On a last line without a newline find gives npos; the count is then huge and
            // substr stops at the end of the text.
            const size_t endA = a.find('\n', i), endB = b.find('\n', i);
            return "line " + std::to_string(line) + "\n  want: " + a.substr(start, endA - start) +
                   "\n  got:  " + b.substr(start, endB - start);
        }
        if (a[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    // Reached when the shorter text is a prefix of the other. Equal sizes then mean equal texts;
    // otherwise the sizes are all there is to report.
    return a.size() == b.size() ? ""
                                : "lengths differ: " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
}

// Tests write their index text with plain \n, and WriteIndex turns it into the CRLF form of the
// file on disk. Web() ends in a slash, so file names can be appended directly.
class SiteIndexFile : public TwTest
{
protected:
    CString Web() { return TempDir() + "web/"; }
    CString WriteIndex(const std::string& text) { return WriteTempFile("web/webindex.web", ToCrLf(text)); }
};

// Loads a full index, deletes it, saves the tree and compares bytes. A field that the reader drops
// or the writer formats differently shows up as a difference.
TEST_F(SiteIndexFile, FixtureRoundTripsByteForByte)
{
    const std::string original = ReadBytes(FixturePath("siteindex/full.web"));
    WriteTempFile("web/webindex.web", original);
    CSiteTree tree(Web());
    const CIndexRead read = tree.LoadIndex();
    ASSERT_EQ(read.outcome, IndexReadResult::Read);
    EXPECT_TRUE(read.told.notices.empty());
    // TreeShape puts children in parentheses and separates siblings with commas, so this is two
    // top-level pages, the first with two children.
    EXPECT_EQ(TreeShape(tree), "Acme Garden Supplies(Members Area(Seed Catalogue Link),Search),Admin Pages(Orders)");

    // Rewrite from another tree so that nothing of the file is merely passed through.
    RemoveFile(Web() + "webindex.web");
    const CUserResult saved = tree.SaveIndex();
    ASSERT_TRUE(saved.ok());
    EXPECT_TRUE(saved.notices.empty());
    const std::string written = ReadBytes(Web() + "webindex.web");
    EXPECT_EQ(written, original) << FirstDifference(original, written);

    // Nothing in this test body writes the two settings files itself. The default is empty, so a
    // missing file or key fails the comparison.
    EXPECT_EQ(GetPrivateProfileCString("config.ini", "DB_DIR", "", Web() + "config.ini"), Web() + "db");
    EXPECT_EQ(GetPrivateProfileCString("security.ini", "USER_DB_DIR", "", Web() + "security.ini"), Web() + "db");
}

TEST_F(SiteIndexFile, ReadsEveryFieldOfAnEntry)
{
    WriteTempFile("web/webindex.web", ReadBytes(FixturePath("siteindex/full.web")));
    CSiteTree tree(Web());
    ASSERT_EQ(tree.LoadIndex().outcome, IndexReadResult::Read);

    const CWebIndexPage* home = tree.GetItemData(FindByText(tree, "Acme Garden Supplies"));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->m_nPageType, 1001);
    // -1 stands for a page without a number; FormatPageEntry then writes the type alone.
    EXPECT_EQ(home->m_nPageNumber, -1);
    EXPECT_EQ(home->m_nDirty, 0) << "no PAGE_DIRTY line reads as clean";
    EXPECT_EQ(home->m_nBannerOptions, 17u);
    EXPECT_GT(home->m_strBannerText.GetLength(), 300) << "a long banner text is one line";

    const CWebIndexPage* m = tree.GetItemData(FindByText(tree, "Members Area"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_nLevel, 2);
    EXPECT_EQ(m->m_nSecure, 1);
    EXPECT_EQ(m->m_strUser, "gardener");
    EXPECT_EQ(m->m_strGroup, "members");
    EXPECT_TRUE(m->m_bSecureDisabled);
    EXPECT_EQ(m->GetCgiFile(), "members.quib");
    EXPECT_TRUE(m->m_bMenuNew);
    EXPECT_EQ(m->m_nMenuItem, 2);
    EXPECT_TRUE(m->m_bVerticalMenu && m->m_bVerticalSubmenu && m->m_bDisableMenu && m->m_bDisableSubmenu);
    EXPECT_TRUE(m->m_bBodyLink);
    EXPECT_EQ(m->m_nDirty, 1);
    EXPECT_EQ(m->m_nRemovable, 0);
    EXPECT_EQ(m->m_strLinkBack, "Back to home");
    EXPECT_GT(m->m_strLinkParms.GetLength(), 600) << "long link parameters are one line";
    // These are the last 15 characters of the line. Together with the length check they show that
    // a long value arrives with its end intact.
    EXPECT_EQ(m->m_strLinkParms.Right(15), "field39=value39");
    EXPECT_EQ(m->m_strSubmenuOnCustomImg, "members_submenuon.gif");
    EXPECT_EQ(m->m_strBannerText, " ") << "an empty banner text reads as one blank";
    EXPECT_EQ(m->m_nStyleMode, 1);
    EXPECT_EQ(m->GetReadmeFile(), "members_readme.txt");
    // One changed page is enough: Members Area carries the mark while the home page reads as
    // clean.
    EXPECT_TRUE(tree.IsSomePageDirty());

    const CWebIndexPage* link = tree.GetItemData(FindByText(tree, "Seed Catalogue Link"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->m_nPageNumber, 4);
    EXPECT_EQ(FindByText(tree, "Seed Catalogue Link")->GetImage(), CSiteTree::IMAGE_LINK);
    EXPECT_EQ(FindByText(tree, "Search")->GetImage(), CSiteTree::IMAGE_PAGE);

    EXPECT_TRUE(tree.IsExpanded(FindByText(tree, "Acme Garden Supplies")));
    // The second top-level page is expected here, not the first, so the value is more than a
    // default start of the tree.
    EXPECT_EQ(tree.GetTopItem(), FindByText(tree, "Admin Pages"));
    // The next number is the highest one in use plus one: the link page has 4, so 5 follows.
    EXPECT_EQ(tree.GetNextPageNumber(), 5);
}

// Checks that an option sets its own flag and leaves the similarly named ones alone:
// DISABLE_SUBMENU must not disable the menu, nor VERTICAL_SUBMENU turn the menu vertical. The
// expected columns are the number followed by the four flags.
TEST_F(SiteIndexFile, MenuItemAndSecureOptionsAreExact)
{
    struct Case
    {
        const char* line;
        int mode, vmenu, vsub, dmenu, dsub;
    } cases[] = {
        {"MENU_ITEM: 2,DISABLE_SUBMENU", 2, 0, 0, 0, 1},
        {"MENU_ITEM: 1,DISABLE_MENU", 1, 0, 0, 1, 0},
        {"MENU_ITEM: 2,VERTICAL_SUBMENU", 2, 0, 1, 0, 0},
        {"MENU_ITEM: 0,VERTICAL_MENU,DISABLE_SUBMENU", 0, 1, 0, 0, 1},
        {"MENU_ITEM: 1", 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A new page for each case, because ApplyPageKeyword sets fields on the page it is given
        // and a flag from the case before would otherwise still be there.
        CWebIndexPage p;
        const IndexLine l = SplitIndexLine(c.line, false);
        ASSERT_EQ(l.keyword, KW_MENU_ITEM);
        ApplyPageKeyword(p, l.keyword, l.value, true);
        EXPECT_EQ(p.m_nMenuItem, c.mode) << c.line;
        EXPECT_EQ(p.m_bVerticalMenu, c.vmenu) << c.line;
        EXPECT_EQ(p.m_bVerticalSubmenu, c.vsub) << c.line;
        EXPECT_EQ(p.m_bDisableMenu, c.dmenu) << c.line;
        EXPECT_EQ(p.m_bDisableSubmenu, c.dsub) << c.line;
    }

    // The value is a mode, then a quoted user and group, then an optional DISABLED. Mode 0 leaves
    // user and group empty even when the line names them. A quoted "DISABLED" is a user name and
    // must not set the flag, so searching the whole value for the word would be wrong.
    struct SecureCase
    {
        const char* value;
        int secure;
        const char* user;
        const char* group;
        int disabled;
    } secure[] = {
        {"0, USER:\"bob\", GROUP:\"staff\"", 0, "", "", 0},
        {"1, USER:\"bob\", GROUP:\"staff\"", 1, "bob", "staff", 0},
        {"2, USER:\"\", GROUP:\"staff\", DISABLED", 2, "", "staff", 1},
        {"1, USER:\"DISABLED\", GROUP:\"x\"", 1, "DISABLED", "x", 0},
    };
    for (const SecureCase& c : secure) {
        CWebIndexPage p;
        ApplyPageKeyword(p, KW_PAGE_SECURE, c.value, true);
        EXPECT_EQ(p.m_nSecure, c.secure) << c.value;
        EXPECT_EQ(p.m_strUser, c.user) << c.value;
        EXPECT_EQ(p.m_strGroup, c.group) << c.value;
        EXPECT_EQ(p.m_bSecureDisabled, c.disabled) << c.value;
    }
}

TEST_F(SiteIndexFile, WriterFormatsLines)
{
    CWebIndexPage p;
    p.m_strTitle = "Links";
    p.m_nPageType = 1005;
    p.m_nPageNumber = 4;
    p.m_nLevel = 2;
    p.m_strBannerText = " ";
    // A line break inside a value would split the entry into lines that the reader cannot place.
    // The writer puts a blank there, giving "two lines".
    p.m_strMenuText = "two\nlines";
    std::string out;
    FormatPageEntry(p, out);
    // The empty file names are still written as lines with nothing after the colon. The banner
    // line ends in two blanks: the one that follows the colon and the text itself, which is one
    // blank.
    EXPECT_EQ(
        out, "BEGIN_PAGE: Links\n\tPAGE_TYPE: 1005, 4\n\tPAGE_LEVEL: 2\n\tHTML_FILE: \n\tCGI_FILE: \n"
             "\tDATA_FILE: \n\tMENU_ITEM: 0\n\tMENU_TEXT: two lines\n\tPAGE_DELETE: 1\n\tBANNER_TEXT:  \nEND_PAGE\n\n");

    p.m_nPageNumber = -1;
    // The Format functions append to the string they are given, so it is emptied between checks.
    // The copy block below relies on the appending to build up one text from four calls.
    out.clear();
    FormatPageEntry(p, out);
    EXPECT_NE(out.find("\tPAGE_TYPE: 1005\n"), std::string::npos);

    out.clear();
    FormatBeginCopy(out);
    FormatMkdir("db", out);
    FormatCopyFile("orders.dbf", out);
    FormatEndCopy(out);
    EXPECT_EQ(out, "BEGIN_COPY\n\tMKDIR db\n\tCOPYFILE=\"orders.dbf\"\nEND_COPY\n");
}

// Each case is one index text with the notices, the outcome and the tree it must give. A faulty
// line is told and skipped while the rest of the file is still read, so a page usually survives
// the errors around it.
TEST_F(SiteIndexFile, ReaderReportsLineErrors)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::vector<const char*> messages;
        // Read does not mean free of errors; it comes with notices too. Invalid is for text
        // without a single page and for a last entry that never ends. A file of blank lines counts
        // as Read, with an empty tree.
        IndexReadResult result;
        // Empty for an Invalid file, even where an earlier entry was complete: page A of the last
        // case is dropped along with the unfinished B.
        const char* shape;
    } cases[] = {
        {"double BEGIN_PAGE",
         "BEGIN_PAGE: A\n\tPAGE_LEVEL: 1\nBEGIN_PAGE: B\n\tHTML_FILE: b.html\nEND_PAGE\n",
         {"No END_PAGE was found before line 3"},
         IndexReadResult::Read,
         "A"},
        {"blank before the colon",
         "BEGIN_PAGE: A\n\tPAGE_LEVEL : 1\n\tPAGE_TYPE: 1001\nEND_PAGE\n",
         {"Syntax error in file webindex.web at line 2"},
         IndexReadResult::Read,
         "A"},
        {"page line outside an entry",
         "\tPAGE_TYPE: 1\n\nBEGIN_PAGE: A\n\tPAGE_LEVEL: 1\nEND_PAGE\nEND_PAGE\n",
         {"No BEGIN_PAGE was found before line 1", "No BEGIN_PAGE was found before line 6"},
         IndexReadResult::Read,
         "A"},
        {"select page inside an entry",
         "BEGIN_PAGE: A\nSELECT_PAGE\n\tPAGE_LEVEL: 1\nEND_PAGE\nSELECT_PAGE\n",
         {"No END_PAGE was found before line 2"},
         IndexReadResult::Read,
         "A"},
        {"copy lines",
         "BEGIN_COPY\nBEGIN_COPY\n\tMKDIR db\n\tMKDIR: db\nEND_COPY\n\tCOPYFILE: x\nEND_COPY\n"
         "BEGIN_PAGE: A\n\tPAGE_LEVEL: 1\nEND_PAGE\n",
         {"No END_COPY was found before line 2", "Syntax error in file webindex.web at line 3",
          "No BEGIN_COPY was found before line 6", "No BEGIN_COPY was found before line 7"},
         IndexReadResult::Read,
         "A"},
        {"text but no page",
         "<html>\nnot an index\n",
         {"Syntax error in file webindex.web at line 1", "Syntax error in file webindex.web at line 2"},
         IndexReadResult::Invalid,
         ""},
        {"empty file", "\n\n", {}, IndexReadResult::Read, ""},
        {"unknown keyword",
         "BEGIN_PAGE: A\n\tPAGE_LEVEL: 1\n\tCOLOUR: red\nEND_PAGE\n",
         {"Syntax error in file webindex.web at line 3"},
         IndexReadResult::Read,
         "A"},
        {"file name leaving the web",
         "BEGIN_PAGE: A\n\tPAGE_LEVEL: 1\n\tHTML_FILE: ../../etc/passwd\n\tDATA_FILE: sub\\..\\..\\x.dat\nEND_PAGE\n",
         {"Syntax error in file webindex.web at line 3", "Syntax error in file webindex.web at line 4"},
         IndexReadResult::Read,
         "A"},
        {"last END_PAGE missing",
         "BEGIN_PAGE: A\n\tPAGE_LEVEL: 1\nEND_PAGE\nBEGIN_PAGE: B\n\tPAGE_LEVEL: 2\n",
         {"Invalid webindex.web file!"},
         IndexReadResult::Invalid,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIndex(c.text);
        CSiteTree tree(Web());
        const CIndexRead read = tree.LoadIndex();
        EXPECT_EQ(read.outcome, c.result);
        std::vector<std::string> texts;
        for (const CString& t : read.told.Texts())
            texts.push_back(t.str());
        // Both sides are turned into std::string so that the contents are compared; the table's
        // const char* values would compare as addresses.
        EXPECT_EQ(texts, std::vector<std::string>(c.messages.begin(), c.messages.end()));
        EXPECT_EQ(TreeShape(tree), c.shape);
    }
}

// The second BEGIN_PAGE is told and otherwise ignored, so no new page starts and its title is
// lost. The lines after it go to the page still open, which is how A ends up with b.html.
TEST_F(SiteIndexFile, SecondBeginPageKeepsFillingTheFirstEntry)
{
    WriteIndex("BEGIN_PAGE: A\n\tPAGE_LEVEL: 1\nBEGIN_PAGE: B\n\tHTML_FILE: b.html\nEND_PAGE\n");
    CSiteTree tree(Web());
    EXPECT_EQ(tree.LoadIndex().told.Texts(), std::vector<CString>{"No END_PAGE was found before line 3"});
    // Stops the test when no page was read, as the next line follows the root item's pointer.
    ASSERT_NE(tree.GetRootItem(), nullptr);
    EXPECT_EQ(tree.GetItemData(tree.GetRootItem())->GetHtmlFile(), "b.html");
}

// An index without its last END_PAGE looks cut short, and saving what could be read would lose the
// rest for good. The tree therefore remembers the damage and SaveIndex refuses until a later load
// succeeds.
TEST_F(SiteIndexFile, TruncatedIndexIsKeptUntouched)
{
    // Home is complete and Products lacks its END_PAGE. The tree must still come out empty instead
    // of holding Home alone.
    const std::string text = ToCrLf("BEGIN_PAGE: Home\n\tPAGE_TYPE: 1001\n\tPAGE_LEVEL: 1\nEND_PAGE\n\n"
                                    "BEGIN_PAGE: Products\n\tPAGE_LEVEL: 2\n\tHTML_FILE: products.html\n");
    WriteTempFile("web/webindex.web", text);
    CSiteTree tree(Web());
    {
        const CIndexRead read = tree.LoadIndex();
        EXPECT_EQ(read.outcome, IndexReadResult::Invalid);
        EXPECT_EQ(read.told.Texts(), std::vector<CString>{"Invalid webindex.web file!"});
        EXPECT_TRUE(tree.IsEmpty());
        EXPECT_TRUE(tree.IsIndexDamaged());
    }
    // What a new web would do with an empty tree: a lone home page, then a save, which refuses
    // without a word (the damage was told when it was read).
    AddPage(tree, nullptr, "Home", 1001, 1, "home.html");
    const CUserResult refused = tree.SaveIndex();
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.notices.empty());
    EXPECT_EQ(ReadBytes(Web() + "webindex.web"), text);

    // Once the file reads cleanly again, saving works.
    WriteIndex("BEGIN_PAGE: Home\n\tPAGE_LEVEL: 1\nEND_PAGE\n");
    // The same tree object loads the repaired file. This successful load lifts the refusal; a new
    // tree would not prove that.
    EXPECT_EQ(tree.LoadIndex().outcome, IndexReadResult::Read);
    EXPECT_TRUE(tree.SaveIndex().ok());
}

// A stray NUL byte in a text (a damaged disk block, a bad editor) must not cut the rest of its
// entry off when the index is saved: the saved file would then no longer read.
TEST_F(SiteIndexFile, NulByteInATextDoesNotCutTheEntryOnSave)
{
    // The length is passed because a constructor taking only the pointer would stop at the NUL
    // after "Ho". It counts every byte of the two literals, so it has to change whenever the text
    // does.
    const std::string text(
        "BEGIN_PAGE: Ho\0me\n\tPAGE_TYPE: 1001\n\tPAGE_LEVEL: 1\n\tHTML_FILE: home.html\nEND_PAGE\n\n"
        "BEGIN_PAGE: Products\n\tPAGE_LEVEL: 2\n\tHTML_FILE: products.html\nEND_PAGE\n",
        153);
    // Guards the length above: if the text is edited and the count cuts it short, the last byte is
    // very likely no longer the newline.
    ASSERT_EQ(text.back(), '\n');
    WriteIndex(text);
    CSiteTree tree(Web());
    const CIndexRead read = tree.LoadIndex();
    ASSERT_EQ(read.outcome, IndexReadResult::Read);
    EXPECT_TRUE(read.told.notices.empty());
    ASSERT_EQ(tree.GetCount(), 2);
    ASSERT_TRUE(tree.SaveIndex().ok());

    // A second tree reads the saved file from disk, so the checks below see what was written and
    // not what the first tree still holds in memory.
    CSiteTree reread(Web());
    ASSERT_EQ(reread.LoadIndex().outcome, IndexReadResult::Read);
    ASSERT_EQ(reread.GetCount(), 2);
    const CWebIndexPage* home = reread.GetItemData(reread.GetRootItem());
    EXPECT_EQ(home->GetHtmlFile(), "home.html");
    // The view has an explicit length of 5, so the NUL and the "me" after it take part in the
    // comparison. A plain string literal would end after "Ho".
    EXPECT_EQ(home->m_strTitle.view(), std::string_view("Ho\0me", 5));
}

// A file that is not there leaves the pages already in the tree, unlike a damaged one, after which
// the tree is empty.
TEST_F(SiteIndexFile, MissingFileLeavesTheTree)
{
    CSiteTree tree(Web());
    AddPage(tree, nullptr, "Home", 1001);
    EXPECT_EQ(tree.LoadIndex().outcome, IndexReadResult::NotOpened);
    EXPECT_EQ(TreeShape(tree), "Home");
}

TEST_F(SiteIndexFile, LevelsPlaceItems)
{
    struct Case
    {
        // Each digit is the PAGE_LEVEL of one page, and the pages are named a, b, c and so on in
        // file order.
        const char* levels;
        const char* shape;
    } cases[] = {
        {"1 2 3 2 1 2", "a(b(c),d),e(f)"},
        {"1 3 4 2", "a(b(c)),d"}, // a jump of several levels gives one level; going back counts the stored levels
        {"1 2 3 4 2", "a(b(c(d)),e)"},
        {"1 2 2 2", "a(b,c,d)"},
        {"2 2", "a,b"}, // no level 1 at all: top-level items
    };
    for (const Case& c : cases) {
        std::string text;
        char title = 'a';
        // Builds one entry per digit and skips the blanks, so the table can hold levels of one
        // digit only.
        for (const char* p = c.levels; *p; ++p) {
            if (*p == ' ') continue;
            text += std::string("BEGIN_PAGE: ") + title++ + "\n\tPAGE_LEVEL: " + *p + "\nEND_PAGE\n";
        }
        WriteIndex(text);
        CSiteTree tree(Web());
        EXPECT_EQ(tree.LoadIndex().outcome, IndexReadResult::Read);
        // Traced for "1 3 4 2": b goes one step below a despite the jump to 3, and c one step
        // below b. From c's level 4 to 2 is two steps back, from the third depth to the first, so
        // d lands beside a.
        EXPECT_EQ(TreeShape(tree), c.shape) << c.levels;
    }
}

// The pages get stored levels that do not match their places in the tree. The writer must go by
// the real depth, or the reader would build a different tree from the saved file.
TEST_F(SiteIndexFile, SavingRewritesStaleLevels)
{
    // The folder has to exist before the save; SaveIndex fails on a missing one.
    CreateFolder(Web());
    CSiteTree tree(Web());
    HSITEITEM a = AddPage(tree, nullptr, "A", 1001, 7);
    HSITEITEM b = AddPage(tree, a, "B", 1004, 1);
    AddPage(tree, b, "C", 1004, 1);
    AddPage(tree, a, "D", 1004, 9);
    HSITEITEM e = AddPage(tree, nullptr, "E", 2012, 3);
    AddPage(tree, e, "F", 2010, 0);
    ASSERT_TRUE(tree.SaveIndex().ok());

    const std::string text = FromCrLf(ReadBytes(Web() + "webindex.web"));
    std::string levels;
    // "PAGE_LEVEL: " is 12 characters long, so at + 12 is the level's first digit. In file order
    // the depths are A 1, B 2, C 3, D 2, E 1 and F 2, which gives 123212.
    for (size_t at = text.find("PAGE_LEVEL: "); at != std::string::npos; at = text.find("PAGE_LEVEL: ", at + 1))
        levels += text[at + 12];
    EXPECT_EQ(levels, "123212");

    CSiteTree again(Web());
    ASSERT_EQ(again.LoadIndex().outcome, IndexReadResult::Read);
    EXPECT_EQ(TreeShape(again), "A(B(C),D),E(F)");
    EXPECT_EQ(TreeShape(again), TreeShape(tree));
}

TEST_F(SiteIndexFile, SavingAnEmptyTreeSaysSo)
{
    CSiteTree tree(Web());
    // With the folder in place, the missing file below can be put down to the refusal and not to a
    // failed open.
    CreateFolder(Web());
    const CUserResult saved = tree.SaveIndex();
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(saved.Texts(), std::vector<CString>{"There are no web pages defined."});
    EXPECT_FALSE(FileExists(Web() + "webindex.web"));
}

TEST_F(SiteIndexFile, SavingIntoAMissingFolderFailsWithTheMessage)
{
    CSiteTree tree(TempDir() + "no/such/web/");
    // One page gets the save past the check for an empty tree, so that it reaches the point of
    // opening the file.
    AddPage(tree, nullptr, "Home", 1001);
    const CUserResult saved = tree.SaveIndex();
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(saved.Texts(), std::vector<CString>{"Unable to open webindex.web file for writing"});
}

// A and P sit at the same level and each has one child; they differ in page type. After loading,
// the branch of type 2012 is folded and the one of type 1004 is open.
TEST_F(SiteIndexFile, AdminPagesBelowTheHomePageStayFolded)
{
    WriteIndex("BEGIN_PAGE: H\n\tPAGE_TYPE: 1001\n\tPAGE_LEVEL: 1\nEND_PAGE\n"
               "BEGIN_PAGE: A\n\tPAGE_TYPE: 2012\n\tPAGE_LEVEL: 2\nEND_PAGE\n"
               "BEGIN_PAGE: O\n\tPAGE_TYPE: 2010\n\tPAGE_LEVEL: 3\nEND_PAGE\n"
               "BEGIN_PAGE: P\n\tPAGE_TYPE: 1004\n\tPAGE_LEVEL: 2\nEND_PAGE\n"
               "BEGIN_PAGE: Q\n\tPAGE_TYPE: 1004\n\tPAGE_LEVEL: 3\nEND_PAGE\n");
    CSiteTree tree(Web());
    ASSERT_EQ(tree.LoadIndex().outcome, IndexReadResult::Read);
    EXPECT_EQ(TreeShape(tree), "H(A(O),P(Q))");
    EXPECT_FALSE(tree.IsExpanded(FindByText(tree, "A")));
    EXPECT_TRUE(tree.IsExpanded(FindByText(tree, "P")));
    EXPECT_TRUE(tree.IsExpanded(FindByText(tree, "H")));
}

// NoteSiteFeatures looks at the page types in the tree and raises the matching flags; types 2003
// and 2001 are here for the store and the logon page. Flags that are already set stay set, so one
// object can gather the features of several webs.
TEST_F(SiteIndexFile, AppFlagsFollowThePageTypes)
{
    WriteIndex("BEGIN_PAGE: H\n\tPAGE_TYPE: 1001\n\tPAGE_LEVEL: 1\nEND_PAGE\n"
               "BEGIN_PAGE: S\n\tPAGE_TYPE: 2003\n\tPAGE_LEVEL: 2\nEND_PAGE\n"
               "BEGIN_PAGE: L\n\tPAGE_TYPE: 2001\n\tPAGE_LEVEL: 2\nEND_PAGE\n");
    CSiteAppFlags flags;
    flags.bHasDiscussionGroups = TRUE; // set by an earlier web: only ever set, never cleared
    CSiteTree tree(Web());
    ASSERT_EQ(tree.LoadIndex().outcome, IndexReadResult::Read);
    NoteSiteFeatures(tree, flags);
    EXPECT_TRUE(flags.bHasOnlineStore);
    EXPECT_TRUE(flags.bHasLogonPage);
    EXPECT_TRUE(flags.bHasDiscussionGroups);
    // Starting from clear flags shows that this web does not set the discussion flag itself; the
    // TRUE above was simply carried along.
    CSiteAppFlags fresh;
    NoteSiteFeatures(tree, fresh);
    EXPECT_FALSE(fresh.bHasDiscussionGroups);
    EXPECT_FALSE(tree.IsSomePageDirty());
}

// The next number is one above the highest in the tree, and 0 when no page has a number.
TEST_F(SiteIndexFile, NextPageNumber)
{
    CSiteTree tree(Web());
    EXPECT_EQ(tree.GetNextPageNumber(), 0);
    HSITEITEM a = AddPage(tree, nullptr, "A");
    AddPage(tree, a, "B");
    EXPECT_EQ(tree.GetNextPageNumber(), 0);
    AddPage(tree, a, "C", 2010, 2, "", 0);
    EXPECT_EQ(tree.GetNextPageNumber(), 1);
    // The 6 sits three levels down, so the whole tree has to be searched. The answer is 7: gaps
    // such as 1 to 5 are not filled, and the number of pages does not matter.
    AddPage(tree, FindByText(tree, "B"), "D", 2010, 3, "", 6);
    EXPECT_EQ(tree.GetNextPageNumber(), 7);
}

TEST_F(SiteIndexFile, KeywordTable)
{
    // The position in this table is the keyword's id, so the order matters as much as the
    // spelling. A keyword inserted in the middle shifts the id of each one after it.
    const char* names[] = {"BEGIN_PAGE",
                           "PAGE_TYPE",
                           "PAGE_LEVEL",
                           "HTML_FILE",
                           "CGI_FILE",
                           "DATA_FILE",
                           "MENU_NEW",
                           "MENU_ITEM",
                           "MENU_TEXT",
                           "BODY_LINK",
                           "PAGE_DELETE",
                           "PAGE_DIRTY",
                           "MENU_LINKBACK",
                           "MENU_LINKPAGE",
                           "LINK_PARMS",
                           "MENU_CUSTOM_IMG",
                           "MENUON_CUSTOM_IMG",
                           "SUBMENU_CUSTOM_IMG",
                           "SUBMENUON_CUSTOM_IMG",
                           "BANNER_CUSTOM",
                           "BANNER_SOURCEFILE",
                           "BANNER_TEXT",
                           "PAGE_SECURE",
                           "STYLE_MODE",
                           "EMAIL_FILE",
                           "README_FILE",
                           "END_PAGE",
                           "SELECT_PAGE",
                           "BEGIN_COPY",
                           "COPYFILE",
                           "MKDIR",
                           "END_COPY"};
    for (int id = 0; id < 32; ++id) {
        EXPECT_EQ(CSiteTree::GetKeywordName(id), names[id]);
        EXPECT_EQ(CSiteTree::FindKeyword(names[id]), id);
        // MakeLower changes the string it is called on, so it needs a copy of the name. Keywords
        // are found regardless of case.
        CString lower(names[id]);
        EXPECT_EQ(CSiteTree::FindKeyword(lower.MakeLower()), id);
    }
    // Blanks are not trimmed when a keyword is looked up. This fits the reader's syntax error for
    // a blank before the colon.
    EXPECT_EQ(CSiteTree::FindKeyword("PAGE_TYPE "), -1);
    EXPECT_EQ(CSiteTree::FindKeyword(""), -1);
    // Ids run from 0 to 31; one outside that range gives an empty name.
    EXPECT_EQ(CSiteTree::GetKeywordName(32), "");
    EXPECT_EQ(CSiteTree::GetKeywordName(-1), "");
    EXPECT_EQ(AllowedNameChars(), "0123456789_ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
}

// The calls have an order: open, write the entries, close. Opening refuses an empty name and one
// that leads out of the web folder.
TEST_F(SiteIndexFile, PackageWriterWritesSafelyInTheWebFolder)
{
    CreateFolder(Web());
    CSiteTree tree(Web());
    EXPECT_FALSE(tree.OpenIndexForWrite(""));
    EXPECT_FALSE(tree.OpenIndexForWrite("../outside.web"));

    WriteTempFile("web/search.web", "old contents");
    ASSERT_TRUE(tree.OpenIndexForWrite("search.web"));
    auto page = MakePage("Search", 1002, 2, "search.html");
    tree.WritePageEntry(*page);
    tree.WriteBeginCopy();
    tree.WriteMkdir("db");
    tree.WriteCopyFile("search.dbf");
    tree.WriteEndCopy();
    // Until the file is closed the old one is still in place.
    EXPECT_EQ(ReadBytes(Web() + "search.web"), "old contents");
    // Closing is what puts the new contents in place of the old file, so its result has to be
    // checked; a writer that stops before this leaves the old package as it was.
    ASSERT_TRUE(tree.CloseIndexFile());
    // The entry has the same form as in WriterFormatsLines, but the line ends are CRLF here. The
    // page has no number, so its type stands alone.
    EXPECT_EQ(ReadBytes(Web() + "search.web"),
              "BEGIN_PAGE: Search\r\n\tPAGE_TYPE: 1002\r\n\tPAGE_LEVEL: 2\r\n\tHTML_FILE: search.html\r\n"
              "\tCGI_FILE: \r\n\tDATA_FILE: \r\n\tMENU_ITEM: 1\r\n\tPAGE_DELETE: 1\r\nEND_PAGE\r\n\r\n"
              "BEGIN_COPY\r\n\tMKDIR db\r\n\tCOPYFILE=\"search.dbf\"\r\nEND_COPY\r\n");
}

TEST_F(SiteIndexFile, TreeOperations)
{
    CSiteTree tree(Web());
    HSITEITEM a = AddPage(tree, nullptr, "A");
    HSITEITEM c = AddPage(tree, a, "C");
    auto b = MakePage("B", 1004, 2);
    // SITE_FIRST puts B before C although C was added earlier. The move hands the page over to the
    // tree, so b is empty afterwards.
    tree.InsertItem("B", 0, std::move(b), a, SITE_FIRST);
    auto d = MakePage("D", 1004, 2);
    // An item in the last argument means directly after it: D follows C. The handle is kept to
    // check the sibling links before and after C is deleted.
    HSITEITEM dItem = tree.InsertItem("D", 0, std::move(d), a, c);
    AddPage(tree, c, "C1");
    EXPECT_EQ(TreeShape(tree), "A(B,C(C1),D)");
    EXPECT_EQ(tree.GetCount(), 5);
    EXPECT_EQ(tree.GetNextSiblingItem(c), dItem);
    EXPECT_EQ(tree.GetPrevSiblingItem(c)->GetText(), "B");
    // The selection is put on a child of the item about to go, which is harder than selecting the
    // item itself.
    tree.SelectItem(FindByText(tree, "C1"));
    // Deleting C takes its child C1 along, so the count drops from 5 to 3. The handle c must not
    // be used after this line.
    tree.DeleteItem(c);
    EXPECT_EQ(TreeShape(tree), "A(B,D)");
    EXPECT_EQ(tree.GetCount(), 3);
    // The selection was inside the deleted branch and has to be cleared, or it would still refer
    // to an item that is gone.
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree.GetNextSiblingItem(FindByText(tree, "B")), dItem);
}

// The index's reader and writer return what they have to say with their outcome, never in a box
// of their own: the read's notices and the save's come back in order, each a plain notice (an OK
// box when shown), and the read or save takes the path it takes without anyone to ask.
class StructureQuietSiteTree : public SiteIndexFile
{
};

// Each case runs one load and one save on the same tree and compares the notices of both as a
// single list. It then looks at the file: a refused save must leave it alone, and a good one must
// read back without notices.
TEST_F(StructureQuietSiteTree, ReadAndSaveReturnTheirNotices)
{
    struct Case
    {
        const char* name;
        const char* index; // the file's text; none: no file is written
        bool addPage;      // a page is added before saving
        CString folder;    // the web folder
        std::vector<CString> texts;
        IndexReadResult read;
        bool saved;
    } cases[] = {
        {"faulty lines then a page",
         "\tPAGE_TYPE: 1\nBEGIN_PAGE: A\n\tPAGE_LEVEL: 1\n\tCOLOUR: red\nEND_PAGE\n",
         false,
         Web(),
         {"No BEGIN_PAGE was found before line 1", "Syntax error in file webindex.web at line 4"},
         IndexReadResult::Read,
         true},
        {"cut short",
         "BEGIN_PAGE: A\n\tPAGE_LEVEL: 1\nEND_PAGE\nBEGIN_PAGE: B\n",
         true,
         Web(),
         {"Invalid webindex.web file!"},
         IndexReadResult::Invalid,
         false},
        {"no pages to save",
         nullptr,
         false,
         Web(),
         {"There are no web pages defined."},
         IndexReadResult::NotOpened,
         false},
        {"folder missing",
         nullptr,
         true,
         TempDir() + "no/such/web/",
         {"Unable to open webindex.web file for writing"},
         IndexReadResult::NotOpened,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the index of the case before, as two of the cases rely on finding none.
        RemoveFile(Web() + "webindex.web");
        if (c.index) WriteIndex(c.index);
        // Creating the web folder in every round leaves an empty tree as the sole reason for the
        // "no pages to save" failure. The "folder missing" case points its tree at another folder,
        // which stays absent.
        CreateFolder(Web());
        CSiteTree tree(c.folder);
        // Not const, because its notices are moved out below.
        CIndexRead read = tree.LoadIndex();
        EXPECT_EQ(read.outcome, c.read);
        if (c.addPage) AddPage(tree, nullptr, "Home", 1001, 1, "home.html");
        CUserResult told = std::move(read.told);
        const CUserResult saved = tree.SaveIndex();
        EXPECT_EQ(saved.ok(), c.saved);
        // Take adds the save's notices after the read's, which gives the order the table expects.
        // The refused save of the "cut short" case adds none, so its list holds the read's notice
        // alone.
        told.Take(saved);
        EXPECT_EQ(told.Texts(), c.texts);
        for (const CUserNotice& n : told.notices)
            EXPECT_EQ(n.kind, NoticeKind::Plain) << n.Text().c_str();
        if (c.index && !c.saved) {
            // A damaged file stays as it was for repair.
            EXPECT_EQ(ReadBytes(Web() + "webindex.web"), ToCrLf(c.index));
        } else if (c.index) {
            // What was saved reads back without a word.
            CSiteTree back(Web());
            const CIndexRead again = back.LoadIndex();
            EXPECT_EQ(again.outcome, IndexReadResult::Read);
            EXPECT_TRUE(again.told.notices.empty());
        }
    }
}

// The line reader tells every faulty line of a package in the result it is handed, whoever reads it.
TEST_F(StructureQuietSiteTree, EntryReaderTellsEachFaultyLine)
{
    // The lines come from a text in memory, so the entry reader is tested without a tree or a
    // file.
    CIndexLineSource in;
    in.OpenText(ToCrLf("BEGIN_COPY\n\tMKDIR\nBEGIN_COPY\nEND_COPY\nBEGIN_PAGE: P\n\tHTML_FILE: ../x.html\nEND_PAGE\n"));
    CIndexEntryReader reader(IndexFileKind::Package);
    CUserResult told;
    auto page = reader.Next(in, told);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_strTitle, "P");
    // A null page marks the end of the source; the text holds a single entry.
    EXPECT_EQ(reader.Next(in, told), nullptr);
    // The faulty lines bring notices but do not turn the result into a failure, so a caller that
    // checks ok() alone would not learn of them.
    EXPECT_TRUE(told.ok());
    // The last notice is for the HTML_FILE line, whose name leads out of the web folder. The page
    // itself is still returned, and the message names webindex.web although the text came from
    // memory.
    EXPECT_EQ(told.Texts(),
              (std::vector<CString>{"No BEGIN_COPY was found before line 2", "No END_COPY was found before line 3",
                                    "Syntax error in file webindex.web at line 6"}));
}

} // namespace
