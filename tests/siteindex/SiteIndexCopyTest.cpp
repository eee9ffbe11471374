// The file copy and the asset list.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/CopyFile.h"
#include "platform/core/UserPrompt.h"
#include "site/WebAssets.h"
#include "tests/siteindex/SiteIndexFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// GetFileInfo hands back size and time together and the size is dropped here. mtime starts at 0,
// so a call that leaves it unset yields 0, which neither time check in the copy test would accept.
long long MTime(const CString& path)
{
    long long size = 0, mtime = 0;
    GetFileInfo(path, size, mtime);
    return mtime;
}

// Gives a file a known age so that a test can tell a carried-over time from a fresh one. The
// nanoseconds are zero, so the time reads back as exactly the whole second passed in.
void SetOld(const CString& path, time_t when)
{
    // utimensat takes the access time first and the modification time second; both get the same
    // value.
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, FsPath(path).c_str(), times, 0);
}

using SiteIndexCopy = TwTest;

// The source is made read-only and old first, so the copy shows which of the two properties it
// inherits. By default it takes neither; with COPY_KEEP_SOURCE_TIMES it takes the time.
TEST_F(SiteIndexCopy, CopiesAndStampsTheCopy)
{
    const CString src = WriteTempFile("a/logo.gif", "GIF89a-logo");
    ::chmod(FsPath(src).c_str(), 0444);
    SetOld(src, 1000000000);
    const CString dst = TempDir() + "b/logo.gif";
    // The target folder has to be there before the copy: a missing one makes CopyFileKeepStatus
    // fail, as AFailedCopySaysWhyInItsResult checks.
    CreateFolder(TempDir() + "b");

    const CUserResult copied = CopyFileKeepStatus(src, dst, FALSE);
    EXPECT_TRUE(copied.ok());
    EXPECT_TRUE(copied.notices.empty());
    EXPECT_EQ(ReadBytes(dst), "GIF89a-logo");
    // The 600 seconds are slack for a slow run or a coarse file clock. The source's time lies far
    // further back, so a copy that kept it would still fail here.
    EXPECT_GT(MTime(dst), std::time(nullptr) - 600) << "the copy gets the current time";
    EXPECT_EQ(::access(FsPath(dst).c_str(), W_OK), 0) << "the copy is not read-only";

    const CString kept = TempDir() + "b/kept.gif";
    // A second target name keeps this copy apart from the first, whose time was set by the default
    // path.
    EXPECT_TRUE(CopyFileKeepStatus(src, kept, FALSE, COPY_KEEP_SOURCE_TIMES).ok());
    EXPECT_EQ(MTime(kept), 1000000000);
}

// The third argument decides what happens to an existing target: TRUE refuses and leaves it, FALSE
// replaces its contents. The same pair of files goes through both, the refusal first, while "old"
// is still there to be kept.
TEST_F(SiteIndexCopy, FailIfExistsLeavesTheTarget)
{
    const CString src = WriteTempFile("src.txt", "new");
    const CString dst = WriteTempFile("dst.txt", "old");
    const CUserResult refused = CopyFileKeepStatus(src, dst, TRUE);
    EXPECT_FALSE(refused.ok());
    // A refusal is seen in ok() alone. That sets it apart from a copy that could not be made,
    // which also brings a notice.
    EXPECT_TRUE(refused.notices.empty()) << "an existing target is left quietly";
    EXPECT_EQ(ReadBytes(dst), "old");
    EXPECT_TRUE(CopyFileKeepStatus(src, dst, FALSE).ok());
    EXPECT_EQ(ReadBytes(dst), "new");
}

// Copying a file onto itself must count as success and leave the bytes alone. A copy that opened
// its target for writing first would empty the source before reading it. The targets name the same
// page in different spellings, and the check is on the source's bytes.
TEST_F(SiteIndexCopy, SameFileStaysIntact)
{
    const CString src = WriteTempFile("web/Page.html", "<html>precious</html>");
    struct Case
    {
        const char* name;
        CString target;
    } cases[] = {
        {"same path", src},
        {"other case", TempDir() + "web/PAGE.HTML"},
        {"through a dot folder", TempDir() + "web/./Page.html"},
    };
    ::symlink(FsPath(TempDir() + "web").c_str(), FsPath(TempDir() + "link").c_str());
    for (const Case& c : cases) {
        EXPECT_TRUE(CopyFileKeepStatus(src, c.target, FALSE).ok()) << c.name;
        EXPECT_EQ(ReadBytes(src), "<html>precious</html>") << c.name;
    }
    // Here the roles are swapped: the source is reached through the linked folder and the target
    // is the real path. Comparing the two paths as text would not show that they are one file.
    EXPECT_TRUE(CopyFileKeepStatus(TempDir() + "link/Page.html", src, FALSE).ok());
    EXPECT_EQ(ReadBytes(src), "<html>precious</html>");
}

// A copy that cannot be made fails and says why, naming the file, in one plain notice (an OK box
// when shown); the caller decides whether the user hears it.
TEST_F(SiteIndexCopy, AFailedCopySaysWhyInItsResult)
{
    const CString missing = TempDir() + "nothere.gif";
    const CString dst = TempDir() + "copy.gif";
    const CString src = WriteTempFile("ok.gif", "x");
    // The destination folder does not exist: the copy cannot be made.
    const CString nowhere = TempDir() + "no/such/folder/ok.gif";
    struct Case
    {
        const char* name;
        CString source, target;
        // The whole expected text: the reason, then the path at fault on its own line, closed by a
        // newline. A missing source names the source, a missing folder names the target.
        CString text;
    } cases[] = {
        {"source missing", missing, dst, "Copy failed: source file not found.\n" + missing + "\n"},
        {"folder of the target missing", src, nowhere, "Copy failed: destination file not found.\n" + nowhere + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CUserResult copied = CopyFileKeepStatus(c.source, c.target, FALSE);
        EXPECT_FALSE(copied.ok());
        EXPECT_EQ(copied.Texts(), std::vector<CString>{c.text});
        // This has to be an ASSERT: it leaves the test when the count is wrong, so notices[0]
        // below is not read from an empty list.
        ASSERT_EQ(copied.notices.size(), 1u);
        EXPECT_EQ(copied.notices[0].Box().type, UINT(MB_OK));
    }
    // A failed copy must not leave an empty or partial file behind at either target.
    EXPECT_FALSE(FileExists(dst));
    EXPECT_FALSE(FileExists(nowhere));
}

// Tests of the asset list share one list path. It is the same file that
// WriteTempFile("webassets.web", ...) writes, so a test can prepare the list and then read it
// through ListPath().
class SiteIndexAssets : public TwTest
{
protected:
    CString ListPath() { return TempDir() + "webassets.web"; }
};

TEST_F(SiteIndexAssets, CountsAdditionsAndReleases)
{
    // The result is declared before the list object and so outlives it. That order matters because
    // CWebAssets may still add a notice when it writes the list back at its end.
    CUserResult assetsTold;
    CWebAssets assets(assetsTold);
    EXPECT_FALSE(assets.Read(ListPath()));
    assets.AddAsset("logo.gif", nullptr, 1);
    // The entry exists, so the count goes from 1 to 2, not to 6. The returned pointer is used
    // after the releases below, so releasing must leave the entry in place.
    CWebAsset* a = assets.AddAsset("logo.gif", nullptr, 5);
    EXPECT_EQ(a->m_nCount, 2) << "a second addition adds one, whatever count it passes";
    EXPECT_TRUE(assets.ReleaseAsset("logo.gif"));
    EXPECT_EQ(a->m_nCount, 1);
    EXPECT_FALSE(a->m_bOrphaned);
    EXPECT_TRUE(assets.ReleaseAsset("logo.gif"));
    EXPECT_EQ(a->m_nCount, 0);
    EXPECT_TRUE(a->m_bOrphaned);
    // Releasing at zero stays at zero instead of going to -1, and still returns TRUE because the
    // name is in the list.
    EXPECT_TRUE(assets.ReleaseAsset("logo.gif"));
    EXPECT_EQ(a->m_nCount, 0);
    EXPECT_TRUE(a->m_bOrphaned);
    EXPECT_FALSE(assets.ReleaseAsset("Logo.gif")) << "names compare with case";
    // An orphaned entry stays listed, and the failed release of "Logo.gif" added none.
    EXPECT_EQ(assets.Assets().size(), 1u);
}

TEST_F(SiteIndexAssets, ReadsAndWritesTheList)
{
    // Each line holds a name, a second name, a count and an orphan flag. The text mixes a repeated
    // name, commas inside quotes, a flag other than 0 or 1, and empty fields.
    WriteTempFile("webassets.web",
                  "\"a.gif\",\"\",3,0\r\n\"a.gif\",\"x\",3,0\r\n\"db, old.dbf\",\"second, name\",0,7\r\n"
                  "\"b.gif\",,\"\",,2,0\r\n");
    {
        CUserResult assetsTold;
        CWebAssets assets(assetsTold);
        ASSERT_TRUE(assets.Read(ListPath()));
        // The repeated line counts as one more addition whatever count it carries: 3 + 1 = 4, not
        // 3 + 3.
        EXPECT_EQ(assets.Find("a.gif")->m_nCount, 4);
        EXPECT_FALSE(assets.Find("a.gif")->m_bOrphaned);
        ASSERT_NE(assets.Find("db, old.dbf"), nullptr) << "commas inside quotes belong to the name";
        EXPECT_EQ(assets.Find("db, old.dbf")->m_strSecondName, "second, name");
        EXPECT_TRUE(assets.Find("db, old.dbf")->m_bOrphaned);
        EXPECT_EQ(assets.Find("b.gif")->m_nCount, 2) << "empty fields between commas are skipped";
        assets.AddAsset("c.gif", nullptr, 1);
        assets.AddAsset("c.gif", nullptr, 1);
        assets.ReleaseAsset("c.gif");
    }
    // The list was written when the object went out of scope. Entries come out in name order,
    // c.gif holds 1 + 1 - 1 = 1, the orphan flag 7 has become 1, and the empty fields of b.gif are
    // gone.
    EXPECT_EQ(ReadBytes(ListPath()), "\"a.gif\",\"\",4,0\r\n\"b.gif\",\"\",2,0\r\n\"c.gif\",\"\",1,0\r\n"
                                     "\"db, old.dbf\",\"second, name\",0,1\r\n");
}

TEST_F(SiteIndexAssets, MalformedListIsDroppedAndKept)
{
    // In turn: a second name without quotes, a line one field short, a name without quotes, and a
    // quote that is never closed. In the first text the line for a.gif is good, yet it is dropped
    // with the rest.
    const char* bad[] = {
        "\"a.gif\",\"\",1,0\r\n\"b.gif\",second,1,0\r\n",
        "\"a.gif\",\"\",1\r\n",
        "a.gif,\"\",1,0\r\n",
        "\"a.gif\r\n",
    };
    for (const char* text : bad) {
        WriteTempFile("webassets.web", text);
        CUserResult told;
        {
            CWebAssets assets(told);
            EXPECT_FALSE(assets.Read(ListPath())) << text;
            EXPECT_TRUE(assets.Assets().empty()) << text;
            // Gives the object something to write at its end. Without an entry, an unchanged file
            // would not show that writing is refused after a damaged read.
            assets.AddAsset("new.gif", nullptr, 1);
        }
        EXPECT_EQ(told.Texts(), std::vector<CString>{"Invalid WEBASSETS.WEB file!"}) << "told once, at the read";
        EXPECT_EQ(ReadBytes(ListPath()), text) << "the damaged list stays for repair";
    }
}

// The list must read back whatever names it writes: a file name may hold double quotes, and a
// list that cannot be read is never written again, so its counts would stay frozen.
TEST_F(SiteIndexAssets, NamesWithQuotesReadBack)
{
    // The last name is the hardest: its quotes and commas look like the end of one field and the
    // start of the next.
    const char* names[] = {"say \"hi\".gif", "a\"b.gif", "end\".gif\"", "\"", "x, \"y\", z.gif"};
    {
        CUserResult assetsTold;
        CWebAssets assets(assetsTold);
        // The file does not exist yet, so the returned value is of no use here, but the call tells
        // the object where to write its list.
        assets.Read(ListPath());
        for (const char* name : names)
            assets.AddAsset(name, nullptr, 1);
    }
    CUserResult told; // nothing to say expected
    {
        CWebAssets assets(told);
        ASSERT_TRUE(assets.Read(ListPath())) << ReadBytes(ListPath());
        // Each name must come back with the count 1 and is then added again. If the quoting
        // changed a name on the way, Find would miss it, and the second addition would make a new
        // entry.
        for (const char* name : names) {
            SCOPED_TRACE(name);
            ASSERT_NE(assets.Find(name), nullptr);
            EXPECT_EQ(assets.Find(name)->m_nCount, 1);
            assets.AddAsset(name, nullptr, 1);
        }
        EXPECT_EQ(assets.Assets().size(), std::size(names));
    }
    CWebAssets again(told);
    ASSERT_TRUE(again.Read(ListPath()));
    // Counts 1 from the first object and 1 from the second, which shows that the list was
    // rewritten after being read.
    EXPECT_EQ(again.Find("a\"b.gif")->m_nCount, 2) << "the second addition was written back";
    EXPECT_TRUE(told.notices.empty());
}

TEST_F(SiteIndexAssets, MissingListIsCreatedOnRelease)
{
    {
        CUserResult assetsTold;
        CWebAssets assets(assetsTold);
        // Even a read that finds no file fixes the path, and this is what makes the object create
        // the list when its scope ends.
        assets.Read(ListPath());
        assets.AddAsset("x.gif", nullptr, 1);
    }
    EXPECT_EQ(ReadBytes(ListPath()), "\"x.gif\",\"\",1,0\r\n");
    {
        // An object that never read a list writes nothing.
        CUserResult assetsTold;
        CWebAssets assets(assetsTold);
        assets.AddAsset("y.gif", nullptr, 1);
    }
    EXPECT_EQ(ReadBytes(ListPath()), "\"x.gif\",\"\",1,0\r\n");
}

// The asset list tells what goes wrong in the result it is handed: a list it cannot read and one
// it cannot write (also when written back at its end), each once, and never in a box.
class StructureQuietWebAssets : public SiteIndexAssets
{
};

TEST_F(StructureQuietWebAssets, ListProblemsAreNoticesOfTheStep)
{
    struct Case
    {
        const char* name;
        const char* list; // the list file's text; none: no list
        CString readFrom; // where the list is read from (and written to)
        std::vector<CString> texts;
        BOOL read;
    } cases[] = {
        {"good list", "\"a.gif\",\"\",1,0\r\n", ListPath(), {}, TRUE},
        {"malformed list", "\"a.gif\",\"\",1\r\n", ListPath(), {"Invalid WEBASSETS.WEB file!"}, FALSE},
        {"folder gone",
         nullptr,
         TempDir() + "gone/webassets.web",
         {"Unable to open WEBASSETS.WEB file for writing"},
         FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the list left by the case before, so that a case without list text really starts
        // with no file.
        RemoveFile(ListPath());
        if (c.list) WriteTempFile("webassets.web", c.list);
        CUserResult told;
        {
            CWebAssets assets(told);
            EXPECT_EQ(assets.Read(c.readFrom), c.read);
            // In the "folder gone" case this entry gives the object a list to write. The write at
            // the end of the scope cannot open a file in the missing folder, which is where that
            // case's notice comes from.
            assets.AddAsset("new.gif", nullptr, 1);
        } // written back here when the list was read or is new
        EXPECT_EQ(told.Texts(), c.texts);
        EXPECT_TRUE(told.ok()) << "the list's trouble is told; the step it serves goes on";
        if (c.list && c.read) {
            EXPECT_EQ(ReadBytes(ListPath()), "\"a.gif\",\"\",1,0\r\n\"new.gif\",\"\",1,0\r\n");
        }
        if (c.list && !c.read) {
            EXPECT_EQ(ReadBytes(ListPath()), c.list) << "kept for repair";
        }
    }
}

} // namespace
