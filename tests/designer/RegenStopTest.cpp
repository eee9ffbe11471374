// A build that cannot finish a page says so and leaves it for the next run: a page its commit
// cannot put in place, and one whose build ends with an exception.

#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "site/WebIndexPage.h"
#include "site/designer/BuildRecord.h"
#include "site/designer/PageGenerator.h"
#include "site/designer/StyleApplier.h"
#include "site/designer/WebRebuild.h"
#include "site/styles/StyleGraphics.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/support/TestSupport.h"

namespace {

// Whether a run was done; a run of these webs has nothing to tell.
bool BuiltQuietly(const CUserResult& run)
{
    EXPECT_TRUE(run.notices.empty()) << run.notices.front().Text().str();
    return run.ok();
}

class RegenStop : public TwTest
{
protected:
    void MakeStopWeb(const char* name, DesignerWeb& web) { ASSERT_TRUE(MakeDesignerWebBelow(TempDir(), name, web)); }
};

// Built on one thread and on four.
class RegenStopWorkers : public RegenStop, public ::testing::WithParamInterface<int>
{
};

} // namespace

// A page the run cannot put in place once it is built (its rename fails, as on a file the
// system refuses to replace) stops the run as a full disk does: one stop naming the page and the
// system's reason, the page keeps its old file and stays marked in the index on the disk, and no
// build is recorded; the next run builds it. The other pages are in place.
TEST_P(RegenStopWorkers, PageNotPutInPlaceStaysMarkedAndIsBuiltNextTime)
{
    DesignerWeb web;
    MakeStopWeb("unplaced", web);
    for (int i = 0; i < 40; ++i) {
        CString title, file;
        title.Format("Section %d", i);
        file.Format("section%d.html", i);
        auto page = MakePage(PAGE_BLANK, title.c_str(), file.c_str(), 1);
        page->m_nDirty = 1; // new: the build makes its file
        web.tree->InsertItem(title, 0, std::move(page), web.home, SITE_LAST);
    }
    {
        // Built, then built again as it is: the second run, of a tree it does not change, is
        // recorded.
        CPageGenerator generator(*web.tree, web.web, web.install, "meadow");
        ASSERT_TRUE(BuiltQuietly(CStyleApplier(generator).Apply(TRUE, TRUE)));
        ASSERT_TRUE(BuiltQuietly(CStyleApplier(generator).Apply(TRUE, FALSE)));
    }
    const CString record = CBuildRecord::PathFor(web.web);
    ASSERT_TRUE(FileExists(record));
    // The style's template changes: a forced run gives every page its new footer.
    const CString templatePath = web.install + "styles/meadow.html";
    std::string templateBytes = FileBytes(templatePath);
    const size_t body = templateBytes.rfind("</body>");
    ASSERT_NE(body, std::string::npos);
    templateBytes.insert(body, "<p>the new footer</p>\r\n");
    ASSERT_TRUE(WriteWholeFile(templatePath, templateBytes));
    const CString failing = web.web + "section7.html";
    const std::string before = FileBytes(failing);

    CUserResult result;
    CString error;
    {
        SetSaveStepHook([&](SaveStep step, const std::string& fs) {
            return step == SaveStep::Rename && fs == FsPath(failing) ? EACCES : 0;
        });
        CPageGenerator generator(*web.tree, web.web, web.install, "meadow");
        CStyleApplier applier(generator);
        applier.SetWorkerCount(GetParam());
        result = applier.Apply(TRUE, TRUE);
        SetSaveStepHook(nullptr);
        error = applier.GetLastError();
        EXPECT_TRUE(applier.IsModified());
    }
    EXPECT_FALSE(result.ok());
    ASSERT_EQ(result.notices.size(), 1u);
    EXPECT_EQ(result.notices[0].kind, NoticeKind::Stop);
    EXPECT_EQ(result.Texts(), std::vector<CString>{error});
    EXPECT_GE(error.Find("section7.html"), 0) << error.str();
    EXPECT_GE(error.Find(std::strerror(EACCES)), 0) << error.str();
    EXPECT_TRUE(FileBytes(failing) == before);
    EXPECT_FALSE(FileExists(record)) << "a run that stopped records no build";
    EXPECT_EQ(HiddenEntries(web.web), 0);
    {
        CSiteTree reread(web.web);
        ASSERT_EQ(reread.LoadIndex().outcome, IndexReadResult::Read);
        for (HSITEITEM item : TreeItems(reread)) {
            const CWebIndexPage& page = *item->GetPage();
            if (page.GetHtmlFile().IsEmpty()) continue;
            const bool unplaced = page.GetHtmlFile() == "section7.html";
            EXPECT_EQ(page.m_nDirty != 0, unplaced) << page.GetHtmlFile().str();
            if (!unplaced) {
                EXPECT_NE(FileBytes(web.web + page.GetHtmlFile()).find("the new footer"), std::string::npos)
                    << page.GetHtmlFile().str();
            }
        }
    }

    // Leaving Build Web builds the marked page.
    EXPECT_EQ(BuildMarkedPages(web.web, web.install, "meadow", nullptr).outcome, MarkedBuildResult::Built);
    EXPECT_NE(FileBytes(failing).find("the new footer"), std::string::npos);
}

// Draws nothing: whatever asks it to show or step ends the page's build with an exception.
class RefusedDrawing : public CStyleGraphicsProgress
{
public:
    void ShowProgress(bool show) override
    {
        if (show) throw std::runtime_error("the drawing was refused");
    }
    void StepProgress() override { throw std::runtime_error("the drawing was refused"); }
};

// Whatever ends a page's build early (here the drawing of its menu images) comes back as that
// page's failure: the run stops as on a page that cannot be saved, with one stop naming the page
// and the reason, and the page stays marked, instead of the exception leaving the run.
TEST_F(RegenStop, PageWhoseBuildEndsEarlyStopsTheRunWithItsReason)
{
    DesignerWeb web;
    MakeStopWeb("refused", web);
    auto added = MakePage(PAGE_BLANK, "Added", "added.html", 1);
    added->m_nDirty = 1;
    CWebIndexPage* page = added.get();
    web.tree->InsertItem("Added", 0, std::move(added), web.home, SITE_LAST);
    CPageGenerator generator(*web.tree, web.web, web.install, "meadow");
    RefusedDrawing drawing;
    generator.SetGraphicsProgress(&drawing);
    CStyleApplier applier(generator);
    applier.SetWorkerCount(1);
    CUserResult result;
    EXPECT_NO_THROW(result = applier.Apply(TRUE, TRUE));
    EXPECT_FALSE(result.ok());
    ASSERT_FALSE(result.notices.empty());
    EXPECT_EQ(result.notices.back().kind, NoticeKind::Stop);
    EXPECT_GE(applier.GetLastError().Find("the drawing was refused"), 0) << applier.GetLastError().str();
    EXPECT_TRUE(applier.IsModified());
    EXPECT_NE(page->m_nDirty, 0);
}

INSTANTIATE_TEST_SUITE_P(Workers, RegenStopWorkers, ::testing::Values(1, 4));
