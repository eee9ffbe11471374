#include <unistd.h>

#include <fstream>

#include "platform/core/Paths.h"
#include "tests/support/TestSupport.h"

class PlatformPaths : public TwTest
{
};

TEST_F(PlatformPaths, NameParts)
{
    EXPECT_EQ(JoinPath("a/b/", "c.htm"), "a/b/c.htm");
    EXPECT_EQ(JoinPath("a/b", "/c.htm"), "a/b/c.htm");
    EXPECT_EQ(AddTrailingSlash("a"), "a/");
    EXPECT_EQ(AddTrailingSlash(""), "");
    EXPECT_EQ(RemoveTrailingSlash("a//"), "a");
    EXPECT_EQ(ToSlashes("images\\x.gif"), "images/x.gif");
    EXPECT_EQ(FileNameOf("a/b/c.htm"), "c.htm");
    EXPECT_EQ(FolderOf("a/b/c.htm"), "a/b/");
    EXPECT_EQ(ExtensionOf("a.b/c"), "");
    EXPECT_EQ(ExtensionOf("a/c.HTM"), ".HTM");
    EXPECT_EQ(FileTitleOf("a/b/c.d.htm"), "c.d");
}

TEST_F(PlatformPaths, ResolvesCaseInsensitivelyExactFirstAndStable)
{
    WriteTempFile("Web/Images/Logo.GIF", "1");
    WriteTempFile("Web/images/logo.gif", "2");
    WriteTempFile("Web/Only.htm", "3");
    CString r;
    ASSERT_TRUE(ResolvePath(TempDir() + "Web/images/logo.gif", r));
    EXPECT_EQ(r, TempDir() + "Web/images/logo.gif"); // exact match wins
    ASSERT_TRUE(ResolvePath(TempDir() + "WEB/IMAGES/LOGO.GIF", r));
    EXPECT_EQ(r, TempDir() + "Web/Images/Logo.GIF"); // byte-wise smallest of the matches
    ASSERT_TRUE(ResolvePath(TempDir() + "web/only.HTM", r));
    EXPECT_EQ(r, TempDir() + "Web/Only.htm");
    EXPECT_FALSE(ResolvePath(TempDir() + "web/missing.htm", r));
    EXPECT_TRUE(FileExists(TempDir() + "WEB/ONLY.HTM"));
    EXPECT_FALSE(FileExists(TempDir() + "WEB"));
    EXPECT_TRUE(FolderExists(TempDir() + "WEB/"));
    EXPECT_EQ(ResolveForCreate(TempDir() + "WEB/New.htm"), TempDir() + "Web/New.htm");
}

TEST_F(PlatformPaths, ListsWithWildcardsInAStableOrder)
{
    // Written past the resolver: on Windows "B.htm" and "b.HTM" could not both exist.
    CreateFolder(TempDir() + "w");
    for (const char* n : {"b.HTM", "a.htm", "B.htm", "c.txt", "noext"})
        std::ofstream(FsPath(TempDir() + "w/" + n)) << "x";
    CreateFolder(TempDir() + "w/sub");
    EXPECT_EQ(ListFolder(TempDir() + "w", "*.htm"), (std::vector<CString>{"a.htm", "B.htm", "b.HTM"}));
    EXPECT_EQ(ListFolder(TempDir() + "W/", "?.TXT"), (std::vector<CString>{"c.txt"}));
    EXPECT_EQ(ListFolder(TempDir() + "w", "*.*").size(), 5u);
    EXPECT_EQ(ListFolder(TempDir() + "w", "*", ListKind::Folders), (std::vector<CString>{"sub"}));
    EXPECT_TRUE(ListFolder(TempDir() + "missing").empty());
}

TEST_F(PlatformPaths, ContainmentRefusesEscapes)
{
    const CString web = TempDir() + "web/";
    WriteTempFile("web/page.htm", "x");
    WriteTempFile("outside/secret.txt", "x");
    ASSERT_EQ(::symlink(FsPath(TempDir() + "outside").c_str(), FsPath(web + "link").c_str()), 0);
    struct Case
    {
        const char* name;
        bool inside;
    } cases[] = {
        {"page.htm", true},         {"new/page.htm", true}, {"../outside/secret.txt", false},
        {"a/../../x", false},       {"/etc/passwd", false}, {"C:\\x", false},
        {"link/secret.txt", false}, {"..\\x", false},       {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsInsideFolder(web, c.name), c.inside) << c.name;
    EXPECT_TRUE(IsPathWithin(web, web + "page.htm"));
    EXPECT_FALSE(IsPathWithin(web, web + "link/secret.txt"));
    EXPECT_FALSE(IsPathWithin(web, web + "missing/../../x"));
}
