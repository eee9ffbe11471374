// Rebuilding what changed: a rebuild of an untouched web reads no page, and one after a change of
// an input reads the pages whose inputs changed and only those.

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
