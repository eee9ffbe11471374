// Building a web on several threads: the same bytes as the one-thread build, the page count on the
// calling thread, and a cancelled build keeps the old files of the pages it did not build and still
// copies the pages' files.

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

} // namespace
