// Rebuilding a web in one run: what the run remembers (image sizes, style values, drawn images,
// folder listings) must give the same bytes as rebuilding page by page, saves batched for one
// sync must read back and land whole, a cancelled run or a full disk leaves every page old or new
// and marked, and the marked pages are built later. Building on several threads is in
// RegenWorkersTest.cpp, rebuilding what changed in RegenChangesTest.cpp.

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/UserPrompt.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "site/WebIndexPage.h"
#include "site/designer/BuildRecord.h"
#include "site/designer/DesignProgress.h"
#include "site/designer/DesignerStrings.h"
#include "site/designer/PageAdder.h"
#include "site/designer/PageGenerator.h"
#include "site/designer/StyleApplier.h"
#include "site/designer/WebRebuild.h"
#include "site/styles/StyleFile.h"
#include "tagdoc/TaggedSections.h"
#include "tests/designer/RegenTest.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/support/FolderHeldElsewhere.h"
#include "tests/support/TestSupport.h"

namespace {

// The bytes on disk under exactly this name, past every lookup the program makes.
std::string RawBytes(const CString& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(FsPath(path).c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            bytes.append(buf, n);
        std::fclose(f);
    }
    return bytes;
}

ino_t InodeOf(const CString& path)
{
    struct stat st
    {
    };
    return ::stat(FsPath(path).c_str(), &st) == 0 ? st.st_ino : 0;
}

class StopAt : public CDesignProgress
{
public:
    explicit StopAt(int page) : m_page(page) {}
    bool ShowPageCount(int done, int total) override
    {
        counts.emplace_back(done, total);
        return done < m_page;
    }
    std::vector<std::pair<int, int>> counts;

private:
    int m_page;
};

TEST_F(RegenTest, RegenRunGivesTheBytesOfPageByPageGeneration)
{
    // Forced twice, so every image is drawn again on every page that shows it, and the second
    // pass starts from files the first one wrote.
    DesignerWeb alone, inRun;
    MakeWeb("alone", alone);
    MakeWeb("run", inRun);
    for (BOOL force : {TRUE, TRUE, FALSE}) {
        CPageGenerator single(*alone.tree, alone.web, alone.install, "meadow");
        CStyleApplier(single).ReadImageSpacing();
        for (HSITEITEM item : TreeItems(*alone.tree))
            ASSERT_EQ(single.GeneratePage(item, alone.web + item->GetPage()->GetHtmlFile(), force).code(),
                      GenerateResult::Saved);

        CPageGenerator batched(*inRun.tree, inRun.web, inRun.install, "meadow");
        CStyleApplier(batched).ReadImageSpacing();
        CFolderListingScope listings;
        CSafeSaveBatch batch;
        batched.BeginRun();
        for (HSITEITEM item : TreeItems(*inRun.tree))
            ASSERT_EQ(batched.GeneratePage(item, inRun.web + item->GetPage()->GetHtmlFile(), force).code(),
                      GenerateResult::Saved);
        batched.EndRun();
    }
    const auto expected = Snapshot(alone.web);
    const auto actual = Snapshot(inRun.web);
    ExpectSameFiles(actual, expected);
    EXPECT_EQ(HiddenEntries(inRun.web), 0);
}

TEST_F(RegenTest, RegenBatchedSavesReadBackAndLandTogether)
{
    const CString a = TempDir() + "a.html";
    const CString b = TempDir() + "b.html";
    const CString gone = TempDir() + "gone.html";
    ASSERT_TRUE(WriteWholeFile(a, "old a"));
    ASSERT_TRUE(WriteWholeFile(gone, "old gone"));
    {
        CSafeSaveBatch batch;
        ASSERT_TRUE(WriteWholeFile(a, "first a"));
        ASSERT_TRUE(WriteWholeFile(a, "new a"));
        ASSERT_TRUE(WriteWholeFile(b, "new b"));
        ASSERT_TRUE(WriteWholeFile(gone, "new gone"));
        // Read back through the program's lookups: the new bytes. On disk: still the old file,
        // so a crash now leaves every file old.
        std::string read;
        ASSERT_TRUE(ReadWholeFile(a, read));
        EXPECT_EQ(read, "new a");
        EXPECT_TRUE(FileExists(b));
        EXPECT_EQ(RawBytes(a), "old a");
        EXPECT_EQ(RawBytes(b), "");
        EXPECT_TRUE(RemoveFile(gone));
        EXPECT_FALSE(FileExists(gone));
    }
    EXPECT_EQ(RawBytes(a), "new a");
    EXPECT_EQ(RawBytes(b), "new b");
    EXPECT_FALSE(FileExists(gone));
    EXPECT_EQ(HiddenEntries(TempDir()), 0);
}

TEST_F(RegenTest, RegenUnchangedSaveLeavesTheFileInPlace)
{
    const CString page = TempDir() + "page.html";
    ASSERT_TRUE(WriteWholeFile(page, "same bytes"));
    const ino_t before = InodeOf(page);
    ASSERT_TRUE(WriteWholeFile(page, "same bytes"));
    EXPECT_EQ(InodeOf(page), before);
    ASSERT_TRUE(WriteWholeFile(page, "other bytes"));
    EXPECT_EQ(RawBytes(page), "other bytes");
    EXPECT_EQ(HiddenEntries(TempDir()), 0);
}

TEST_F(RegenTest, RegenKeptListingSeesFilesCreatedRemovedAndRenamed)
{
    const CString folder = TempDir() + "f/";
    ASSERT_TRUE(CreateFolder(folder));
    CFolderListingScope listings;
    CString resolved;
    EXPECT_FALSE(ResolvePath(folder + "NEW.GIF", resolved)); // the listing is read here
    ASSERT_TRUE(WriteWholeFile(folder + "new.gif", "x"));
    ASSERT_TRUE(ResolvePath(folder + "NEW.GIF", resolved));
    EXPECT_EQ(resolved, folder + "new.gif");
    ASSERT_TRUE(RenameFile(folder + "new.gif", folder + "moved.gif"));
    EXPECT_FALSE(ResolvePath(folder + "NEW.GIF", resolved));
    ASSERT_TRUE(ResolvePath(folder + "Moved.Gif", resolved));
    EXPECT_EQ(resolved, folder + "moved.gif");
    ASSERT_TRUE(CreateFolder(folder + "sub/"));
    EXPECT_TRUE(FolderExists(folder + "SUB"));
    ASSERT_TRUE(RemoveFile(folder + "moved.gif"));
    EXPECT_FALSE(FileExists(folder + "MOVED.GIF"));
}

TEST_F(RegenTest, RegenCancelLeavesPagesOldOrNewAndMarksTheRest)
{
    DesignerWeb cancelled, whole;
    MakeWeb("cancelled", cancelled);
    MakeWeb("whole", whole);
    const std::vector<HSITEITEM> pages = TreeItems(*cancelled.tree);
    ASSERT_EQ(pages.size(), 4u);
    // Marked as a new web's pages are: the pages not built keep their marks.
    for (HSITEITEM item : TreeItems(*cancelled.tree))
        item->GetPage()->m_nDirty = 1;
    for (HSITEITEM item : TreeItems(*whole.tree))
        item->GetPage()->m_nDirty = 1;
    CPageGenerator wholeGenerator(*whole.tree, whole.web, whole.install, "meadow");
    EXPECT_TRUE(Done(CStyleApplier(wholeGenerator).Apply(TRUE, FALSE)));
    auto same = [&](HSITEITEM item) {
        const CString file = item->GetPage()->GetHtmlFile();
        return FileBytes(cancelled.web + file) == FileBytes(whole.web + file);
    };

    CPageGenerator generator(*cancelled.tree, cancelled.web, cancelled.install, "meadow");
    CStyleApplier applier(generator);
    StopAt stop(2);
    applier.SetProgress(&stop);
    EXPECT_FALSE(Done(applier.Apply(TRUE, FALSE)));
    ASSERT_EQ(stop.counts.size(), 3u);
    EXPECT_EQ(stop.counts[0], std::make_pair(0, 4));
    EXPECT_EQ(stop.counts[2], std::make_pair(2, 4));
    // The first two pages are built; the others are whole pages not built yet, and marked.
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(same(pages[i]), i < 2) << pages[i]->GetPage()->GetHtmlFile().str();
        EXPECT_EQ(pages[i]->GetPage()->m_nDirty != 0, i >= 2);
    }
    EXPECT_TRUE(applier.IsModified());
    EXPECT_EQ(HiddenEntries(cancelled.web), 0);

    // The marks are in the index: building them later gives what one whole run gives.
    EXPECT_EQ(BuildMarkedPages(cancelled.web, cancelled.install, "meadow", nullptr).outcome, MarkedBuildResult::Built);
    EXPECT_EQ(BuildMarkedPages(cancelled.web, cancelled.install, "meadow", nullptr).outcome,
              MarkedBuildResult::NothingMarked);
    for (HSITEITEM item : pages)
        EXPECT_TRUE(same(item)) << item->GetPage()->GetHtmlFile().str();
}

TEST_F(RegenTest, RegenWaitsForAnotherProgramWritingTheWebAndIsToldWhenItDoesNotEnd)
{
    DesignerWeb web;
    MakeWeb("busy", web);
    for (HSITEITEM item : TreeItems(*web.tree))
        item->GetPage()->m_nDirty = 1;
    const auto before = Snapshot(web.web);
    CPageGenerator generator(*web.tree, web.web, web.install, "meadow");
    CStyleApplier applier(generator);
    applier.SetModified();
    {
        FolderHeldElsewhere other(FsPath(web.web));
        ASSERT_TRUE(other.Held());
        const CUserResult run = applier.Apply(TRUE, TRUE);
        EXPECT_FALSE(run.ok());
        ASSERT_EQ(run.notices.size(), 1u);
        EXPECT_EQ(run.notices[0].kind, NoticeKind::Stop);
        EXPECT_NE(run.notices[0].Text().Find("another program is building the web"), -1)
            << run.notices[0].Text().c_str();
        // Nothing of the web was written, and every page is still to be built.
        ExpectSameFiles(Snapshot(web.web), before);
        for (HSITEITEM item : TreeItems(*web.tree))
            EXPECT_NE(item->GetPage()->m_nDirty, 0);
        EXPECT_TRUE(applier.IsModified());
    }
    EXPECT_TRUE(Done(applier.Apply(TRUE, TRUE)));
    for (HSITEITEM item : TreeItems(*web.tree))
        EXPECT_EQ(item->GetPage()->m_nDirty, 0);
}

// Two programs building one web at once, each with a template of its own: every page ends up
// from one build, the same one for all pages, and that build said it was done.
TEST_F(RegenTest, RegenTwoProgramsBuildingOneWebLeaveOneBuildsPages)
{
    DesignerWeb web;
    MakeWeb("two", web);
    {
        CPageGenerator generator(*web.tree, web.web, web.install, "meadow");
        ASSERT_TRUE(Done(CStyleApplier(generator).Apply(TRUE, FALSE)));
    }
    const CString templatePath = web.install + "styles/meadow.html";
    const std::string original = FileBytes(templatePath);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        pid_t children[2];
        for (int who = 0; who < 2; ++who) {
            children[who] = fork();
            ASSERT_GE(children[who], 0);
            if (children[who] == 0) {
                // Each program reads its own template: the marker says whose build a page is.
                CString style;
                style.Format("twobuilds%d", who);
                const std::string marked = std::string(original).replace(
                    original.find("</body>"), 0, "<!-- built by " + std::to_string(who) + " -->");
                if (!WriteWholeFile(web.install + "styles/" + style + ".html", marked)) _exit(3);
                CSiteTree tree(web.web);
                if (tree.LoadIndex().outcome != IndexReadResult::Read) _exit(4);
                CPageGenerator generator(tree, web.web, web.install, style);
                CStyleApplier applier(generator);
                _exit(applier.Apply(TRUE, TRUE).ok() ? 0 : 1);
            }
        }
        bool done[2] = {};
        for (int who = 0; who < 2; ++who) {
            int status = 0;
            ASSERT_EQ(waitpid(children[who], &status, 0), children[who]);
            ASSERT_TRUE(WIFEXITED(status)) << "build " << who << " ended by a signal";
            ASSERT_LE(WEXITSTATUS(status), 1) << "build " << who << " could not start";
            done[who] = WEXITSTATUS(status) == 0;
        }
        EXPECT_TRUE(done[0] || done[1]);
        int by[2] = {};
        for (HSITEITEM item : TreeItems(*web.tree)) {
            const std::string page = FileBytes(web.web + item->GetPage()->GetHtmlFile());
            for (int who = 0; who < 2; ++who)
                by[who] += page.find("<!-- built by " + std::to_string(who) + " -->") != std::string::npos;
        }
        const int pages = static_cast<int>(TreeItems(*web.tree).size());
        EXPECT_TRUE((by[0] == pages && by[1] == 0 && done[0]) || (by[1] == pages && by[0] == 0 && done[1]))
            << "pages of build 0: " << by[0] << ", of build 1: " << by[1] << " of " << pages;
    }
}

TEST_F(RegenTest, RegenMarkedPagesAreBuiltFromTheIndexAlone)
{
    DesignerWeb web;
    MakeWeb("marked", web);
    // A page added and written to the index, but never built (the program closed first).
    const CString raw = "<html><head></head><body><!-- tagname=\"BODY\" -->\n<p>new</p></body></html>\n";
    {
        CPageGenerator generator(*web.tree, web.web, web.install, "meadow");
        ASSERT_TRUE(Done(CStyleApplier(generator).Apply(TRUE, FALSE)));
    }
    auto page = MakePage(PAGE_BLANK, "Fresh", "fresh.html", 1);
    page->m_nDirty = 1;
    web.tree->InsertItem("Fresh", 0, std::move(page), web.home, SITE_LAST);
    ASSERT_TRUE(WriteWholeFile(web.web + "fresh.html", ToCrLf(raw.view())));
    ASSERT_TRUE(web.tree->SaveIndex().ok());
    const std::string homeBefore = FileBytes(web.web + "home.html");

    EXPECT_EQ(BuildMarkedPages(web.web, web.install, CString(), nullptr).outcome, MarkedBuildResult::Built);
    EXPECT_NE(FileBytes(web.web + "fresh.html"), ToCrLf(raw.view()));
    EXPECT_NE(FileBytes(web.web + "fresh.html").find("MIRVAN: MENU BEGIN"), std::string::npos);
    EXPECT_NE(FileBytes(web.web + "home.html").find("fresh.html"), std::string::npos);
    EXPECT_NE(FileBytes(web.web + "home.html"), homeBefore);
    EXPECT_EQ(BuildMarkedPages(web.web, web.install, CString(), nullptr).outcome, MarkedBuildResult::NothingMarked);

    // A web without a style is not built over.
    const CString bare = TempDir() + "bare/";
    ASSERT_TRUE(CreateFolder(bare));
    std::string index;
    ASSERT_TRUE(ReadWholeFile(web.web + "webindex.web", index));
    ASSERT_TRUE(WriteWholeFile(bare + "webindex.web", index));
    EXPECT_NE(BuildMarkedPages(bare, web.install, CString(), nullptr).outcome, MarkedBuildResult::Built);
}

// No file of this process may grow beyond the limit while the run builds its pages (from the
// first page count to the profiles step): a write past it fails with "File too large", as one on
// a full disk fails with "No space left".
class FullDiskWhileBuilding : public CDesignProgress
{
public:
    explicit FullDiskWhileBuilding(rlim_t bytes) : m_bytes(bytes)
    {
        m_oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
    }
    ~FullDiskWhileBuilding() override
    {
        Lift();
        ::signal(SIGXFSZ, m_oldHandler);
    }
    bool ShowPageCount(int, int) override
    {
        if (!m_applied) {
            rlimit limit = m_old;
            limit.rlim_cur = m_bytes;
            m_applied = m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
        return true;
    }
    void ShowProgress(const CString& caption, const CString&) override
    {
        if (caption == LoadResString(IDS_DESIGNER_UPDATING_PROFILES)) Lift();
    }
    bool m_set = false;

private:
    void Lift()
    {
        if (m_applied) ::setrlimit(RLIMIT_FSIZE, &m_old);
        m_applied = false;
    }
    rlim_t m_bytes;
    rlimit m_old{};
    sighandler_t m_oldHandler = SIG_DFL;
    bool m_applied = false;
};

// Built on one thread and on four.
class RegenFullDisk : public RegenTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(RegenFullDisk, FailedSaveStopsTheRunAndLeavesEveryPageWhole)
{
    DesignerWeb web;
    MakeWeb("full", web);
    // A long menu: a page built from the template's bare header grows by it when it is built.
    for (int i = 0; i < 40; ++i) {
        CString title, file;
        title.Format("Section %d", i);
        file.Format("section%d.html", i);
        auto page = MakePage(PAGE_BLANK, title.c_str(), file.c_str(), 1);
        page->m_nDirty = 1;
        web.tree->InsertItem(title, 0, std::move(page), web.home, SITE_LAST);
    }
    {
        // Built with the style's template, as a web's pages are.
        CPageGenerator generator(*web.tree, web.web, web.install, "meadow");
        ASSERT_TRUE(Done(CStyleApplier(generator).Apply(TRUE, TRUE)));
    }
    const std::vector<HSITEITEM> pages = TreeItems(*web.tree);
    std::vector<std::string> before;
    for (HSITEITEM item : pages)
        before.push_back(FileBytes(web.web + item->GetPage()->GetHtmlFile()));
    // The secured page says so in its header.
    const size_t secured = 2;
    ASSERT_EQ(pages[secured], web.products);
    ASSERT_NE(before[secured].find("name=\"QUIB_SECURITY\" content=\"On\""), std::string::npos);

    // Room for the home page with the template's bare header, not for the whole built page: a
    // run that saved the header first would leave it with the template's title and no menus.
    std::string header, footer, bare;
    ASSERT_EQ(ReadTemplateHeaderFooter((web.install + "styles/meadow.html").c_str(), header, footer), REPLACE_DONE);
    ASSERT_EQ(RewritePageFile((web.web + "home.html").c_str(), &header, &footer, bare), REPLACE_DONE);
    const size_t bareSize = ToCrLf(bare).size();
    ASSERT_LT(bareSize + 1000, before[0].size());

    CUserResult result;
    CString error;
    {
        CPageGenerator generator(*web.tree, web.web, web.install, "meadow");
        CStyleApplier applier(generator);
        applier.SetWorkerCount(GetParam());
        FullDiskWhileBuilding full((bareSize + before[0].size()) / 2);
        applier.SetProgress(&full);
        result = applier.Apply(TRUE, TRUE);
        EXPECT_TRUE(full.m_set);
        error = applier.GetLastError();
        EXPECT_TRUE(applier.IsModified());
    }
    EXPECT_FALSE(result.ok());
    // One message, a stop, naming the page and the system's reason.
    EXPECT_EQ(result.Texts(), std::vector<CString>{error});
    ASSERT_EQ(result.notices.size(), 1u);
    EXPECT_EQ(result.notices[0].kind, NoticeKind::Stop);
    EXPECT_GE(error.Find("home.html"), 0) << error.str();
    EXPECT_GE(error.Find(std::strerror(EFBIG)), 0) << error.str();
    // Every page is whole as it was: the secured page still is.
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(FileBytes(web.web + pages[i]->GetPage()->GetHtmlFile()) == before[i])
            << pages[i]->GetPage()->GetHtmlFile().str();
        // The run stopped at the first page: every page it would have given the template is
        // left marked for the next run.
        EXPECT_NE(pages[i]->GetPage()->m_nDirty, 0) << pages[i]->GetPage()->GetHtmlFile().str();
    }
    EXPECT_EQ(HiddenEntries(web.web), 0);

    // With room again the marked pages are built, and they come out as before.
    EXPECT_EQ(BuildMarkedPages(web.web, web.install, "meadow", nullptr).outcome, MarkedBuildResult::Built);
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(FileBytes(web.web + pages[i]->GetPage()->GetHtmlFile()) == before[i])
            << pages[i]->GetPage()->GetHtmlFile().str();
}

INSTANTIATE_TEST_SUITE_P(Workers, RegenFullDisk, ::testing::Values(1, 4));

} // namespace
