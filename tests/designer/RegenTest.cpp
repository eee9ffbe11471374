// Rebuilding a web in one run: what the run remembers (image sizes, style values, drawn images,
// folder listings) must give the same bytes as rebuilding page by page, saves batched for one
// sync must read back and land whole, a cancelled run leaves every page old or new and marked,
// the marked pages are built later, and a rebuild reads the pages whose inputs changed since
// the last build and only those.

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
#include "tests/generator/DesignerWeb.h"
#include "tests/support/FolderHeldElsewhere.h"
#include "tests/support/TestSupport.h"

namespace {

// Whether a run was done; a run of these webs has nothing to tell.
bool Done(const CUserResult& run)
{
    EXPECT_TRUE(run.notices.empty()) << run.notices.front().Text().str();
    return run.ok();
}

// Every file of a folder (not below it) with its bytes, by name.
std::vector<std::pair<std::string, std::string>> Snapshot(const CString& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const CString& name : ListFolder(folder, "*", ListKind::Files))
        files.emplace_back(name.str(), FileBytes(folder + name));
    return files;
}

// The same files with the same bytes; each file that differs is named.
void ExpectSameFiles(const std::vector<std::pair<std::string, std::string>>& actual,
                     const std::vector<std::pair<std::string, std::string>>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].first, expected[i].first);
        EXPECT_TRUE(actual[i].second == expected[i].second) << "differs: " << expected[i].first;
    }
}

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

class RegenTest : public TwTest
{
protected:
    void MakeWeb(const char* name, DesignerWeb& web) { ASSERT_TRUE(MakeDesignerWebBelow(TempDir(), name, web)); }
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

// ---- building on several threads ----

// A web of the fixture grown into a shape: sections below the home page (some secured, some
// with text entries or body links), pages below each section, and a chain of pages below
// "About Us" (secured part-way, so that the security comes down through many levels).
struct WebShape
{
    const char* name;
    int sections;
    int perSection;
    int depth;
};

void PrintTo(const WebShape& shape, std::ostream* out)
{
    *out << shape.name;
}

// The script every new page's own script file starts as.
const char kPageScript[] = "<% Response.Write(\"page script\") %>\r\n";

void GrowWeb(DesignerWeb& web, const WebShape& shape)
{
    EXPECT_TRUE(WriteWholeFile(web.web + "default.quib", kPageScript));
    auto add = [&](HSITEITEM parent, const CString& title, const CString& file, int menuItem) {
        auto page = MakePage(PAGE_BLANK, title.c_str(), file.c_str(), menuItem);
        page->SetCgiFile(file.Left(file.GetLength() - 5) + ".quib"); // copied from default.quib by the run
        page->m_nDirty = 1;
        CWebIndexPage* raw = page.get();
        HSITEITEM item = web.tree->InsertItem(title, 0, std::move(page), parent, SITE_LAST);
        // Written as Add Page writes a new Blank Page.
        EXPECT_TRUE(WriteWholeFile(web.web + file, ToCrLf(CPageAdder::BlankPageText())));
        return std::make_pair(item, raw);
    };
    for (int i = 0; i < shape.sections; ++i) {
        CString title, file;
        title.Format("Section %d", i);
        file.Format("s%d.html", i);
        auto [section, page] = add(web.home, title, file, i % 4 == 3 ? 0 : (i % 3 == 2 ? 2 : 1));
        page->m_bBodyLink = i % 2;
        if (i % 5 == 1) {
            page->m_nSecure = 1;
            page->m_strUser = "ann";
        }
        for (int j = 0; j < shape.perSection; ++j) {
            title.Format("Page %d.%d", i, j);
            file.Format("s%dp%d.html", i, j);
            add(section, title, file, j % 7 == 6 ? 2 : 1);
        }
    }
    HSITEITEM at = web.about;
    for (int d = 0; d < shape.depth; ++d) {
        CString title, file;
        title.Format("Level %d", d);
        file.Format("deep%d.html", d);
        auto [item, page] = add(at, title, file, 1);
        if (d == 2) {
            page->m_nSecure = 1;
            page->m_strGroup = "staff";
        }
        at = item;
    }
}

class RegenWorkers : public RegenTest, public ::testing::WithParamInterface<WebShape>
{
};

// A new web's first build and then a forced one, on one thread and on four: the same files with
// the same bytes, pages and images alike.
TEST_P(RegenWorkers, SpeedParallelBuildGivesTheBytesOfTheOneThreadBuild)
{
    const WebShape& shape = GetParam();
    DesignerWeb one, four;
    MakeWeb("one", one);
    MakeWeb("four", four);
    GrowWeb(one, shape);
    GrowWeb(four, shape);
    for (BOOL force : {FALSE, TRUE}) {
        CPageGenerator g1(*one.tree, one.web, one.install, "meadow");
        CStyleApplier a1(g1);
        a1.SetWorkerCount(1);
        EXPECT_TRUE(Done(a1.Apply(TRUE, force)));
        CPageGenerator g4(*four.tree, four.web, four.install, "meadow");
        CStyleApplier a4(g4);
        a4.SetWorkerCount(4);
        EXPECT_TRUE(Done(a4.Apply(TRUE, force)));

        const auto expected = Snapshot(one.web);
        const auto actual = Snapshot(four.web);
        ASSERT_EQ(actual.size(), expected.size()) << shape.name;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(actual[i].first, expected[i].first);
            // The profiles name the web's own folder.
            if (ExtensionOf(expected[i].first.c_str()) == ".ini") continue;
            EXPECT_TRUE(actual[i].second == expected[i].second) << shape.name << " differs: " << expected[i].first;
        }
        EXPECT_EQ(HiddenEntries(four.web), 0);
    }
    // The secured page's security came down the whole chain.
    if (shape.depth > 3) {
        const std::string deepest = FileBytes(four.web + "deep" + std::to_string(shape.depth - 1).c_str() + ".html");
        EXPECT_NE(deepest.find("name=\"QUIB_SECURITY\" content=\"On\""), std::string::npos);
        EXPECT_NE(deepest.find("name=\"QUIB_GROUP\" content=\"staff\""), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RegenWorkers,
                         ::testing::Values(WebShape{"wide", 70, 0, 0}, WebShape{"sections", 6, 12, 0},
                                           WebShape{"deep", 1, 0, 60}, WebShape{"mixed", 9, 5, 25}),
                         [](const ::testing::TestParamInfo<WebShape>& info) { return std::string(info.param.name); });

// Counts every page count and the thread it came on; stops once `stopAt` pages are done.
class CountingProgress : public CDesignProgress
{
public:
    explicit CountingProgress(int stopAt = -1) : m_stopAt(stopAt) {}
    bool ShowPageCount(int done, int total) override
    {
        counts.emplace_back(done, total);
        if (std::this_thread::get_id() != m_thread) ++otherThread;
        return m_stopAt < 0 || done < m_stopAt;
    }
    std::vector<std::pair<int, int>> counts;
    int otherThread = 0;

private:
    int m_stopAt;
    std::thread::id m_thread = std::this_thread::get_id();
};

TEST_F(RegenTest, SpeedParallelBuildCountsPagesOnTheCallingThread)
{
    DesignerWeb web;
    MakeWeb("count", web);
    GrowWeb(web, WebShape{"count", 8, 6, 10});
    const int total = static_cast<int>(TreeItems(*web.tree).size());
    CPageGenerator generator(*web.tree, web.web, web.install, "meadow");
    CStyleApplier applier(generator);
    applier.SetWorkerCount(4);
    CountingProgress progress;
    applier.SetProgress(&progress);
    EXPECT_TRUE(Done(applier.Apply(TRUE, FALSE)));
    ASSERT_GE(progress.counts.size(), 2u);
    EXPECT_EQ(progress.counts.front(), std::make_pair(0, total));
    EXPECT_EQ(progress.counts.back(), std::make_pair(total, total));
    for (size_t i = 1; i < progress.counts.size(); ++i) {
        EXPECT_LE(progress.counts[i - 1].first, progress.counts[i].first);
        EXPECT_LE(progress.counts[i].first, total);
        EXPECT_EQ(progress.counts[i].second, total);
    }
    // The window's progress is never asked from a worker.
    EXPECT_EQ(progress.otherThread, 0);
    for (HSITEITEM item : TreeItems(*web.tree))
        EXPECT_EQ(item->GetPage()->m_nDirty, 0);
}

// A run on four threads whose progress `stop` asks to stop; it must end cancelled. True when it
// leaves the applier modified.
bool RunCancelled(DesignerWeb& web, CountingProgress& stop)
{
    CPageGenerator generator(*web.tree, web.web, web.install, "meadow");
    CStyleApplier applier(generator);
    applier.SetWorkerCount(4);
    applier.SetProgress(&stop);
    EXPECT_FALSE(Done(applier.Apply(TRUE, FALSE)));
    return applier.IsModified();
}

// How many of the pages have their own script, each checked to be a copy of the web's default
// one (the fixture's own pages have none).
int ScriptsCopied(const CString& web, const std::vector<HSITEITEM>& pages)
{
    int scripts = 0;
    for (HSITEITEM item : pages) {
        const CString script = item->GetPage()->GetCgiFile();
        if (script.IsEmpty()) continue;
        ++scripts;
        EXPECT_EQ(FileBytes(web + script), kPageScript) << script.str();
    }
    return scripts;
}

TEST_F(RegenTest, SpeedCancelledParallelBuildKeepsTheOldFilesOfPagesItDidNotBuild)
{
    const WebShape shape{"cancel", 10, 8, 0};
    DesignerWeb whole, cancelled;
    MakeWeb("whole", whole);
    MakeWeb("cancelled", cancelled);
    GrowWeb(whole, shape);
    GrowWeb(cancelled, shape);
    {
        CPageGenerator generator(*whole.tree, whole.web, whole.install, "meadow");
        CStyleApplier applier(generator);
        applier.SetWorkerCount(1);
        ASSERT_TRUE(Done(applier.Apply(TRUE, FALSE)));
    }
    const std::vector<HSITEITEM> pages = TreeItems(*cancelled.tree);
    std::vector<std::string> before;
    std::vector<bool> marked;
    for (HSITEITEM item : pages) {
        before.push_back(FileBytes(cancelled.web + item->GetPage()->GetHtmlFile()));
        marked.push_back(item->GetPage()->m_nDirty != 0);
    }

    CountingProgress stop(10);
    EXPECT_TRUE(RunCancelled(cancelled, stop));
    int built = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        const CString file = pages[i]->GetPage()->GetHtmlFile();
        const std::string now = FileBytes(cancelled.web + file);
        const bool isBuilt = now == FileBytes(whole.web + file);
        built += isBuilt;
        // Built whole, or not touched and still marked when it came marked.
        EXPECT_TRUE(isBuilt || now == before[i]) << file.str();
        EXPECT_EQ(pages[i]->GetPage()->m_nDirty != 0, !isBuilt && marked[i]) << file.str();
    }
    // The count was right when Cancel came; no page was started after it, at most one per
    // worker was being finished.
    ASSERT_FALSE(stop.counts.empty());
    EXPECT_GE(stop.counts.back().first, 10);
    EXPECT_GE(built, 10);
    EXPECT_LE(built, stop.counts.back().first + 4);
    EXPECT_LT(built, static_cast<int>(pages.size()));
    EXPECT_EQ(HiddenEntries(cancelled.web), 0);
    // Every page's own files were copied all the same, as a run on one thread copies them all
    // before its first page.
    EXPECT_EQ(ScriptsCopied(cancelled.web, pages), shape.sections * (1 + shape.perSection));

    // The marked pages are built later, and the web is then the whole run's.
    EXPECT_EQ(BuildMarkedPages(cancelled.web, cancelled.install, "meadow", nullptr).outcome, MarkedBuildResult::Built);
    for (HSITEITEM item : pages) {
        const CString file = item->GetPage()->GetHtmlFile();
        EXPECT_TRUE(FileBytes(cancelled.web + file) == FileBytes(whole.web + file)) << file.str();
    }
}

// Cancelled before its first page, a run on several threads has still copied every page's own
// files, as a run on one thread copies them all before its first page.
TEST_F(RegenTest, SpeedParallelBuildCancelledAtOnceStillCopiesThePagesFiles)
{
    DesignerWeb web;
    MakeWeb("atonce", web);
    GrowWeb(web, WebShape{"atonce", 6, 7, 0});
    const std::vector<HSITEITEM> pages = TreeItems(*web.tree);
    std::vector<std::string> before;
    for (HSITEITEM item : pages)
        before.push_back(FileBytes(web.web + item->GetPage()->GetHtmlFile()));
    CountingProgress stop(0);
    RunCancelled(web, stop);
    for (size_t i = 0; i < pages.size(); ++i) {
        const CString file = pages[i]->GetPage()->GetHtmlFile();
        EXPECT_EQ(FileBytes(web.web + file), before[i]) << file.str();
    }
    EXPECT_EQ(ScriptsCopied(web.web, pages), 6 * 8);
    EXPECT_EQ(HiddenEntries(web.web), 0);
}

INSTANTIATE_TEST_SUITE_P(Workers, RegenFullDisk, ::testing::Values(1, 4));

// ---- rebuilding what changed ----

int PagesWithFile(const CSiteTree& tree)
{
    int n = 0;
    for (HSITEITEM i = tree.GetRootItem(); i; i = tree.GetNextItemDepthFirst(i))
        if (i->GetPage() && !i->GetPage()->GetHtmlFile().IsEmpty()) ++n;
    return n;
}

// A rebuild as the program makes one after a restart: the tree read back from the index. The
// number of pages it read and built.
int RebuildFromIndex(const DesignerWeb& web, int workers)
{
    CSiteTree tree(web.web);
    EXPECT_EQ(tree.LoadIndex().outcome, IndexReadResult::Read);
    CPageGenerator generator(tree, web.web, web.install, "meadow");
    CStyleApplier applier(generator);
    applier.SetWorkerCount(workers);
    EXPECT_TRUE(Done(applier.Apply(TRUE, FALSE)));
    return generator.GetPagesBuilt();
}

// Every file of the web but the profiles (which name the web's own folder), by name.
std::vector<std::pair<std::string, std::string>> WebFiles(const CString& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (auto& file : Snapshot(folder))
        if (ExtensionOf(file.first.c_str()) != ".ini") files.push_back(std::move(file));
    return files;
}

// A new web of the fixture's shape, grown (a secured section hands its security down while it
// is built), built and rebuilt until its build is recorded.
class RegenChanges : public RegenTest
{
protected:
    void MakeBuiltWeb(const char* name, DesignerWeb& web, int workers)
    {
        MakeWeb(name, web);
        GrowWeb(web, WebShape{name, 8, 4, 3});
        CPageGenerator generator(*web.tree, web.web, web.install, "meadow");
        CStyleApplier applier(generator);
        applier.SetWorkerCount(workers);
        ASSERT_TRUE(Done(applier.Apply(TRUE, FALSE)));
        EXPECT_EQ(generator.GetPagesBuilt(), PagesWithFile(*web.tree));
        RebuildFromIndex(web, workers);
    }
};

class RegenUntouched : public RegenChanges, public ::testing::WithParamInterface<int>
{
};

TEST_P(RegenUntouched, RebuildOfAnUntouchedWebReadsNoPage)
{
    DesignerWeb web;
    MakeBuiltWeb("untouched", web, GetParam());
    const auto before = WebFiles(web.web);
    const CString record = CBuildRecord::PathFor(web.web);
    ASSERT_FALSE(record.IsEmpty());
    ASSERT_TRUE(FileExists(record));
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(RebuildFromIndex(web, GetParam()), 0) << "run " << run;
        EXPECT_TRUE(WebFiles(web.web) == before);
    }
    // Without its record the web is read whole again, and comes out the same.
    ASSERT_TRUE(RemoveFile(record));
    EXPECT_EQ(RebuildFromIndex(web, GetParam()), PagesWithFile(*web.tree));
    EXPECT_TRUE(WebFiles(web.web) == before);
    EXPECT_EQ(RebuildFromIndex(web, GetParam()), 0);
}

INSTANTIATE_TEST_SUITE_P(Workers, RegenUntouched, ::testing::Values(1, 4));

// One change to what the pages are built from, made alike to two webs.
struct InputChange
{
    const char* name;
    std::function<void(DesignerWeb&)> apply;
    const char* onlyPage; // the one page a rebuild has to read; null: every page
};

void PrintTo(const InputChange& change, std::ostream* out)
{
    *out << change.name;
}

void SetFileTime(const CString& path, time_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    EXPECT_EQ(::utimensat(AT_FDCWD, FsPath(path).c_str(), times, 0), 0);
}

const InputChange kInputChanges[] = {
    {"menu_entry",
     [](DesignerWeb& web) {
         // A section's menu entry becomes text: every page's menu shows it.
         HSITEITEM section = web.tree->GetChildItem(web.home);
         while (section && section->GetPage()->GetHtmlFile() != "s0.html")
             section = web.tree->GetNextSiblingItem(section);
         ASSERT_NE(section, nullptr);
         section->GetPage()->m_nMenuItem = 2;
         ASSERT_TRUE(web.tree->SaveIndex().ok());
     },
     nullptr},
    {"title",
     [](DesignerWeb& web) {
         web.widgets->GetPage()->m_strTitle = "Gadgets";
         ASSERT_TRUE(web.tree->SaveIndex().ok());
     },
     nullptr},
    {"style",
     [](DesignerWeb& web) {
         CStyleFile style(web.web + "default.sty", 0);
         style.SetOrientation("_menu", 1);
     },
     nullptr},
    {"menu_images",
     [](DesignerWeb& web) {
         // Made again by the build, and named with their sizes by the pages that show them.
         const std::vector<CString> images = ListFolder(web.web, "s1_*.gif");
         ASSERT_FALSE(images.empty());
         for (const CString& image : images)
             ASSERT_TRUE(RemoveFile(web.web + image));
     },
     nullptr},
    {"page_edited",
     [](DesignerWeb& web) {
         // Written by another program, in place: its menus gone, its time in the past.
         const CString page = web.web + "s2p1.html";
         std::string text = FileBytes(page);
         const size_t begin = text.find("MIRVAN: MENU BEGIN");
         const size_t end = text.find("<!-- MIRVAN: MENU END");
         ASSERT_TRUE(begin != std::string::npos && end != std::string::npos && begin < end);
         text.erase(text.find('>', begin) + 1, end - text.find('>', begin) - 1);
         FILE* f = std::fopen(FsPath(page).c_str(), "r+b");
         ASSERT_NE(f, nullptr);
         std::fwrite(text.data(), 1, text.size(), f);
         std::fflush(f);
         ASSERT_EQ(::ftruncate(::fileno(f), static_cast<off_t>(text.size())), 0);
         std::fclose(f);
         SetFileTime(page, 1000000000);
     },
     "s2p1.html"},
    {"page_touched", [](DesignerWeb& web) { SetFileTime(web.web + "s3.html", 1000000000); }, "s3.html"},
};

class RegenInputChange : public RegenChanges, public ::testing::WithParamInterface<std::tuple<InputChange, int>>
{
};

// The web a rebuild leaves must be the one a rebuild that reads every page leaves.
TEST_P(RegenInputChange, RebuildReadsThePagesWhoseInputsChanged)
{
    const auto& [change, workers] = GetParam();
    DesignerWeb kept, whole;
    MakeBuiltWeb("kept", kept, workers);
    MakeBuiltWeb("whole", whole, workers);
    change.apply(kept);
    change.apply(whole);
    const auto changed = WebFiles(kept.web);
    ASSERT_TRUE(RemoveFile(CBuildRecord::PathFor(whole.web)));
    const int all = PagesWithFile(*whole.tree);
    EXPECT_EQ(RebuildFromIndex(whole, workers), all);

    const int read = RebuildFromIndex(kept, workers);
    EXPECT_EQ(read, change.onlyPage ? 1 : all);
    const auto expected = WebFiles(whole.web);
    const auto actual = WebFiles(kept.web);
    ExpectSameFiles(actual, expected);
    // Left as the change left it the web would be wrong, so the rebuild had work to do (but
    // after a touch, which changes no byte).
    EXPECT_EQ(changed == expected, std::string(change.name) == "page_touched");
    // And the next rebuild finds nothing to read.
    EXPECT_EQ(RebuildFromIndex(kept, workers), 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, RegenInputChange,
                         ::testing::Combine(::testing::ValuesIn(kInputChanges), ::testing::Values(1, 4)),
                         [](const ::testing::TestParamInfo<std::tuple<InputChange, int>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

} // namespace
