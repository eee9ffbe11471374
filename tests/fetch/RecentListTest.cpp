// The editor's recent-page list and the shortening of its names for the menu.

#include <gtest/gtest.h>

#include "platform/core/Profile.h"
#include "platform/localserver/LocalRecentFileList.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks how the recent-page list orders, matches, shortens and stores names. The first test runs
// AbbreviateUrl over a table of names and limits; the others fill a CLocalRecentFileList through
// Add and look at it through Entries, UpdateMenu or an ini file. The lists here hold four entries,
// newest first, and shorten menu texts to 30 characters. The ini test depends on its order: the
// longer list is written before the shorter one, so that there are old entries to drop.
TEST(FetchRecentList, AbbreviateUrlTable)
{
    struct Case
    {
        const char* name;
        int max;
        // Matters when even the bare file name is longer than max: TRUE shows it whole, FALSE
        // leaves an empty text.
        BOOL keep;
        const char* shown;
    } cases[] = {
        {"http://host/a.htm", 30, TRUE, "http://host/a.htm"},
        {"http://www.example.com/shop/sub/deep/page.htm", 40, TRUE, "http://www.example.com/.../deep/page.htm"},
        {"http://www.example.com/shop/sub/deep/page.htm", 39, TRUE, "http://www.example.com/.../page.htm"},
        {"/home/user/webs/myshop/pages/page.htm", 30, TRUE, "/home/.../pages/page.htm"},
        {"http://www.example.com/x/y/page.htm", 20, TRUE, "page.htm"},
        {"/a/b/averyveryverylongfilename.htm", 10, TRUE, "averyveryverylongfilename.htm"},
        {"/a/b/averyveryverylongfilename.htm", 10, FALSE, ""},
        {"averyveryverylongfilename.htm", 10, FALSE, ""},
        {"/home/page-with-a-long-name.htm", 20, TRUE, "page-with-a-long-name.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString name = c.name;
        AbbreviateUrl(name, c.max, c.keep);
        EXPECT_EQ(CString(c.shown), name);
        // Only a bare file name under keep may exceed the limit, as the 29 characters of
        // "averyveryverylongfilename.htm" do with a limit of 10.
        EXPECT_TRUE(name.GetLength() <= c.max ||
                    (c.keep && name == CString(c.name).Mid(CString(c.name).ReverseFind('/') + 1)));
    }
}

// Copies from index 0, the newest entry, so that one comparison covers content, order and count.
std::vector<CString> Entries(const CLocalRecentFileList& list)
{
    std::vector<CString> entries;
    for (int i = 0; i < list.GetCount(); ++i)
        entries.push_back(list[i]);
    return entries;
}

TEST(FetchRecentList, AddMovesTheSameDocumentToTheTopAndKeepsUrls)
{
    CLocalRecentFileList list("Recent File List Local", "File%d", 4, 30);
    // Five names for four places: "/web/a.htm", the oldest, falls off the end.
    for (const char* name : {"/web/a.htm", "/web/b.htm", "http://host/shop/c.htm", "/web/d.htm", "/web/e.htm"})
        list.Add(name);
    EXPECT_EQ((std::vector<CString>{"/web/e.htm", "/web/d.htm", "http://host/shop/c.htm", "/web/b.htm"}),
              Entries(list));

    list.Add("/WEB/B.HTM"); // the same file, written otherwise: it moves up, as now written
    EXPECT_EQ((std::vector<CString>{"/WEB/B.HTM", "/web/e.htm", "/web/d.htm", "http://host/shop/c.htm"}),
              Entries(list));

    list.Add("file:///web/d.htm"); // the same path as a file URL
    EXPECT_EQ((std::vector<CString>{"file:///web/d.htm", "/WEB/B.HTM", "/web/e.htm", "http://host/shop/c.htm"}),
              Entries(list));

    list.Add("http://other/shop/c.htm"); // another server's page is another document
    EXPECT_EQ((std::vector<CString>{"http://other/shop/c.htm", "file:///web/d.htm", "/WEB/B.HTM", "/web/e.htm"}),
              Entries(list));
}

TEST(FetchRecentList, MenuTextsAreNumberedAndShortened)
{
    CLocalRecentFileList list("Recent File List Local", "File%d", 4, 30);
    list.Add("/home/user/webs/myshop/pages/page.htm");
    list.Add("http://h/a.htm");
    // The second path has 37 characters; keeping "myshop" as well would make 31, one over the
    // limit.
    EXPECT_EQ((std::vector<CString>{"&1 http://h/a.htm", "&2 /home/.../pages/page.htm"}), list.UpdateMenu());
}

class FetchRecentListProfile : public TwTest
{
};

TEST_F(FetchRecentListProfile, WritesAndReadsTheListAndDropsStaleEntries)
{
    CString file = TempDir() + "stavw.ini";
    CLocalRecentFileList list("Recent File List Local", "File%d", 4, 30);
    // The "=" in the query must survive a file format that itself separates key and value with
    // "=".
    for (const char* name : {"/web/a.htm", "http://host/b.htm?x=1", "/web/c.htm"})
        list.Add(name);
    list.WriteList(file);

    CLocalRecentFileList again("Recent File List Local", "File%d", 4, 30);
    again.ReadList(file);
    EXPECT_EQ(Entries(list), Entries(again));

    CLocalRecentFileList shorter("Recent File List Local", "File%d", 4, 30);
    shorter.Add("/web/z.htm");
    shorter.WriteList(file);
    // The first list had filled File2, and the shorter one must clear it, or the next read would
    // bring back a page that is no longer listed.
    EXPECT_EQ(CString(""), GetPrivateProfileCString("Recent File List Local", "File2", "", file));
    // The list still holds three entries from the first read, so this also checks that ReadList
    // replaces them rather than adding to them.
    again.ReadList(file);
    EXPECT_EQ(std::vector<CString>{"/web/z.htm"}, Entries(again));
}

} // namespace
