#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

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

// The running program's folder holds the running program, wherever it was started from.
TEST_F(PlatformPaths, ProgramFolderHoldsTheRunningProgram)
{
    const CString folder = ProgramFolder();
    ASSERT_EQ(folder.Right(1), "/");
    EXPECT_EQ(folder.Left(1), "/") << "a whole path, not one relative to the working folder";
    EXPECT_TRUE(FileExists(folder + "test_platform_core")) << folder.c_str();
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

// A path looked up once gives what the separate look-ups gave: the file as found (the exact
// name first), and for a file to be made the name inside its folder as found, also inside an
// open listing scope, where the folders are known from earlier look-ups.
TEST_F(PlatformPaths, ResolvedPathGivesWhatEachLookUpGave)
{
    WriteTempFile("Web/Images/Logo.GIF", "1");
    WriteTempFile("Web/images/logo.gif", "2");
    WriteTempFile("Web/Only.htm", "3");
    WriteTempFile("Web/Sub/Deep/Page.htm", "4");
    const CString t = TempDir();
    const struct
    {
        const char* given;
        bool exists;
        const char* found;     // CResolvedPath::Existing's path
        const char* forCreate; // CResolvedPath::ForCreate's path
    } cases[] = {
        {"Web/images/logo.gif", true, "Web/images/logo.gif", "Web/images/logo.gif"},
        {"WEB/IMAGES/LOGO.GIF", true, "Web/Images/Logo.GIF", "Web/Images/Logo.GIF"},
        {"web/only.HTM", true, "Web/Only.htm", "Web/Only.htm"},
        {"Web/New.htm", false, "Web/New.htm", "Web/New.htm"},
        {"WEB/New.htm", false, "WEB/New.htm", "Web/New.htm"},
        {"web/SUB/deep/New.htm", false, "web/SUB/deep/New.htm", "Web/Sub/Deep/New.htm"},
        {"Web/Sub/Deep/new.htm", false, "Web/Sub/Deep/new.htm", "Web/Sub/Deep/new.htm"},
        {"web/sub/deep/page.HTM", true, "Web/Sub/Deep/Page.htm", "Web/Sub/Deep/Page.htm"},
        {"Web/Missing/New.htm", false, "Web/Missing/New.htm", "Web/Missing/New.htm"},
        {"web/missing/New.htm", false, "web/missing/New.htm", "web/missing/New.htm"},
        {"Web/./Only.htm", true, "Web/./Only.htm", "Web/./Only.htm"},
        {"WEB/./New.htm", false, "WEB/./New.htm", "Web/New.htm"},
        {"WEB//New.htm", false, "WEB//New.htm", "Web/New.htm"},
    };
    for (const bool scoped : {false, true}) {
        std::unique_ptr<CFolderListingScope> scope(scoped ? new CFolderListingScope : nullptr);
        for (int round = 0; round < 2; ++round) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.given) + (scoped ? ", in a scope" : "") + " round " + std::to_string(round));
                const CResolvedPath existing = CResolvedPath::Existing(t + c.given);
                EXPECT_EQ(existing.Exists(), c.exists);
                EXPECT_EQ(existing.Path(), t + c.found);
                EXPECT_EQ(existing.Fs(), FsPath(t + c.found));
                const CResolvedPath create = CResolvedPath::ForCreate(t + c.given);
                EXPECT_EQ(create.Exists(), c.exists);
                EXPECT_EQ(create.Path(), t + c.forCreate);
                EXPECT_EQ(ResolveForCreate(t + c.given), t + c.forCreate);
            }
        }
    }
    // A relative name with no folder is made where it is given.
    EXPECT_EQ(CResolvedPath::ForCreate("no-such-file.htm").Path(), "no-such-file.htm");
}

// Looking a path up walks it once: a name to be made, in a folder that is there in whatever
// case, costs one look-up, not a second one for its folder. A counter made for a name sees only
// the look-ups of that name; one made for "" sees them all.
TEST_F(PlatformPaths, ResolvedPathLooksUpOnce)
{
    WriteTempFile("Web/Sub/Page.htm", "x");
    for (const char* given : {"Web/Sub/Page.htm", "web/sub/page.htm", "web/sub/new.htm", "Web/Sub/new.htm"}) {
        SCOPED_TRACE(given);
        for (const bool create : {false, true}) {
            CPathLookupCounter all("");
            if (create)
                CResolvedPath::ForCreate(TempDir() + given);
            else
                CResolvedPath::Existing(TempDir() + given);
            EXPECT_EQ(all.Count(), 1) << (create ? "for create" : "existing");
        }
    }
    CPathLookupCounter named("PAGE.htm");
    CResolvedPath::Existing(TempDir() + "Web/Sub/other.htm");
    CResolvedPath::ForCreate(TempDir() + "Web/Sub/page.htm");
    EXPECT_EQ(named.Count(), 1);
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

// The check a publish makes for thousands of names keeps what it learns of each folder; it must
// still give the full check's answer for every kind of name, asked in any order and again.
TEST_F(PlatformPaths, SpeedInsideFolderCheckAnswersAsTheFullCheck)
{
    const CString web = TempDir() + "Web/";
    WriteTempFile("Web/page.htm", "x");
    WriteTempFile("Web/Images/Logo.gif", "x");
    WriteTempFile("Web/sub/inner.htm", "x");
    WriteTempFile("outside/secret.txt", "x");
    auto link = [&](const char* target, const char* name) {
        ASSERT_EQ(::symlink(target, FsPath(web + name).c_str()), 0) << name;
    };
    const std::string outside = FsPath(TempDir() + "outside");
    link(outside.c_str(), "link");                            // a folder that leads out
    link((outside + "/secret.txt").c_str(), "out.htm");       // a file that leads out
    link((outside + "/missing.htm").c_str(), "dangling.htm"); // leads out to nothing
    link("page.htm", "in.htm");                               // a file inside
    link("sub", "alias");                                     // a folder inside
    link("..", "up");                                         // the web's parent
    link(outside.c_str(), "Sub2");                            // a case variant that leads out
    ASSERT_TRUE(CreateFolder(web + "sub2"));                  // ... beside one that does not

    struct Case
    {
        const char* name;
        bool inside;
    } cases[] = {
        {"page.htm", true},
        {"PAGE.HTM", true},
        {"Images/Logo.gif", true},
        {"images/logo.GIF", true},
        {"images/new.gif", true},
        {"sub/inner.htm", true},
        {"sub/new.htm", true},
        {"new/deeper/x.htm", true},
        {"link/secret.txt", false},
        {"LINK/secret.txt", false},
        {"link/new.htm", false},
        {"Link", false},
        {"out.htm", false},
        {"OUT.HTM", false},
        {"dangling.htm", true}, // replaced, never followed: the file would be renamed over the link
        {"in.htm", true},
        {"alias/inner.htm", true},
        {"alias/new.htm", true},
        {"up/outside/secret.txt", false},
        {"up/x", false},
        {"sub2/x.htm", true},
        {"SUB2/x.htm", true},
        {"Sub2/x.htm", false},
        {"page.htm/x", true},
        {"sub\\x.htm", true},
        {"../outside/secret.txt", false},
        {"sub/../../x", false},
        {"..", false},
        {"..\\x", false},
        {"/etc/passwd", false},
        {"C:\\x", false},
        {"", false},
        {"./page.htm", true},
        {"sub//inner.htm", true},
        {"sub/./inner.htm", true},
        {"./link/secret.txt", false},
        {"link//secret.txt", false},
    };
    // The folder as given and through a link to it; spelt in another case (which callers resolve
    // first) the full check finds nothing inside, and the kept one must say the same.
    link(FsPath(RemoveTrailingSlash(web)).c_str(), "../WebLink");
    for (const CString& folder : {web, TempDir() + "WebLink/", TempDir() + "WEB/"}) {
        SCOPED_TRACE(folder.c_str());
        const bool resolved = folder != TempDir() + "WEB/";
        CInsideFolderCheck check(folder);
        for (int round = 0; round < 2; ++round) {
            for (const auto& c : cases) {
                const bool full = IsInsideFolder(folder, c.name);
                if (resolved) {
                    EXPECT_EQ(full, c.inside) << c.name;
                }
                EXPECT_EQ(check.Contains(c.name), full) << c.name << " round " << round;
            }
        }
        CInsideFolderCheck backwards(folder);
        for (auto c = std::rbegin(cases); c != std::rend(cases); ++c)
            EXPECT_EQ(backwards.Contains(c->name), IsInsideFolder(folder, c->name)) << c->name;
    }

    // What the run makes meanwhile (a folder, a file whose name differs only in case) keeps the
    // answers; a link made afterwards in a folder already listed is the case the check leaves out.
    CInsideFolderCheck check(web);
    EXPECT_TRUE(check.Contains("made/x.htm"));
    EXPECT_TRUE(check.Contains("sub/missing.htm"));
    ASSERT_TRUE(CreateFolder(web + "made"));
    WriteTempFile("Web/sub/Made.htm", "x");
    for (const char* name : {"made/x.htm", "MADE/x.htm", "sub/made.htm", "sub/Made.htm"}) {
        EXPECT_TRUE(check.Contains(name)) << name;
        EXPECT_TRUE(IsInsideFolder(web, name)) << name;
    }
}

// Listings take each entry's kind from the folder where it says; links are still followed (a link
// to a file lists as a file, to a folder as a folder) and a broken one lists only under All.
TEST_F(PlatformPaths, SpeedListingKindsFollowLinks)
{
    const CString w = TempDir() + "w/";
    WriteTempFile("w/page.htm", "x");
    WriteTempFile("w/sub/inner.htm", "x");
    ASSERT_EQ(::symlink("page.htm", FsPath(w + "file-link.htm").c_str()), 0);
    ASSERT_EQ(::symlink("sub", FsPath(w + "folder-link").c_str()), 0);
    ASSERT_EQ(::symlink("missing", FsPath(w + "broken").c_str()), 0);
    ASSERT_EQ(::mkfifo(FsPath(w + "pipe").c_str(), 0600), 0);
    EXPECT_EQ(ListFolder(w, "*", ListKind::Files), (std::vector<CString>{"file-link.htm", "page.htm"}));
    EXPECT_EQ(ListFolder(w, "*", ListKind::Folders), (std::vector<CString>{"folder-link", "sub"}));
    EXPECT_EQ(ListFolder(w, "*", ListKind::All),
              (std::vector<CString>{"broken", "file-link.htm", "folder-link", "page.htm", "pipe", "sub"}));
}
