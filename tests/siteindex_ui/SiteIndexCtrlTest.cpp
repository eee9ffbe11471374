// The tree control over the site tree model: it shows the model and follows the user.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/init.h>

#include <string>

#include "platform/core/File.h"
#include "platform/core/wx/WxText.h"
#include "site/tree_ui/SiteTreeCtrl.h"
#include "tests/site_tree_pane/PaneTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WxTestEnvironment.h"

namespace {

const bool g_registered = RegisterWxTestEnvironment();

class SiteIndexCtrl : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "site");
    }
    void TearDown() override
    {
        frame->Destroy();
        wxTheApp->ProcessIdle();
        TwTest::TearDown();
    }
    wxFrame* frame = nullptr;
};

TEST_F(SiteIndexCtrl, ShowsTheIndexAndFollowsTheModel)
{
    WriteTempFile("web/webindex.web", ToCrLf("BEGIN_PAGE: Home\n\tPAGE_TYPE: 1001\n\tPAGE_LEVEL: 1\nEND_PAGE\n"
                                             "BEGIN_PAGE: Links\n\tPAGE_TYPE: 1005\n\tPAGE_LEVEL: 2\nEND_PAGE\n"
                                             "BEGIN_PAGE: About\n\tPAGE_TYPE: 1004\n\tPAGE_LEVEL: 2\nEND_PAGE\n"
                                             "BEGIN_PAGE: Team\n\tPAGE_TYPE: 1004\n\tPAGE_LEVEL: 3\nEND_PAGE\n"));
    CSiteTree model(TempDir() + "web/");
    auto* ctrl = new CSiteTreeCtrl(frame, 1000, &model);
    ASSERT_EQ(ctrl->LoadIndex(), IndexReadResult::Read);
    const wxTreeItemId root = ctrl->GetRootItem();
    EXPECT_EQ(ShapeBelow(*ctrl, root), "Home(Links,About(Team))");

    HSITEITEM links = model.GetNextItemDepthFirst(model.GetRootItem());
    const wxTreeItemId linksId = ctrl->ItemOf(links);
    ASSERT_TRUE(linksId.IsOk());
    EXPECT_EQ(ctrl->GetItemImage(linksId), CSiteTree::IMAGE_LINK);
    EXPECT_EQ(ctrl->GetPage(linksId), model.GetItemData(links));
    EXPECT_NE(ctrl->GetImageList(), nullptr);

    // Selection both ways.
    model.SelectItem(links);
    EXPECT_EQ(ctrl->GetSelection(), linksId);
    const wxTreeItemId aboutId = ctrl->ItemOf(model.GetNextSiblingItem(links));
    ctrl->SelectItem(aboutId);
    EXPECT_EQ(model.GetSelectedItem(), model.GetNextSiblingItem(links));

    // Changes of the model reach the control.
    HSITEITEM about = model.GetNextSiblingItem(links);
    model.SetItemText(about, "About Us");
    EXPECT_EQ(FromWx(ctrl->GetItemText(aboutId)), "About Us");
    model.DeleteItem(links);
    EXPECT_EQ(ShapeBelow(*ctrl, root), "Home(About Us(Team))");
    auto page = std::make_unique<CWebIndexPage>();
    model.InsertItem("First", 0, std::move(page), model.GetRootItem(), SITE_FIRST);
    EXPECT_EQ(ShapeBelow(*ctrl, root), "Home(First,About Us(Team))");

    // Reading again replaces everything; the pages of the old items went with them.
    ASSERT_EQ(ctrl->LoadIndex(), IndexReadResult::Read);
    EXPECT_EQ(ShapeBelow(*ctrl, root), "Home(Links,About(Team))");
}

// Which pages only logged-on visitors get is seen in the tree: a padlock on the page's picture,
// for a secured page and every page below it that does not switch its security off.
TEST_F(SiteIndexCtrl, SecuredPagesShowAPadlockAndOpenOnesDoNot)
{
    WriteTempFile("web/webindex.web", ToCrLf("BEGIN_PAGE: Home\n\tPAGE_TYPE: 1001\n\tPAGE_LEVEL: 1\nEND_PAGE\n"
                                             "BEGIN_PAGE: Members\n\tPAGE_TYPE: 2001\n\tPAGE_LEVEL: 2\n"
                                             "\tPAGE_SECURE: 1, USER:\"\", GROUP:\"\"\nEND_PAGE\n"
                                             "BEGIN_PAGE: Minutes\n\tPAGE_TYPE: 1004\n\tPAGE_LEVEL: 3\nEND_PAGE\n"
                                             "BEGIN_PAGE: Links\n\tPAGE_TYPE: 1005\n\tPAGE_LEVEL: 3\nEND_PAGE\n"
                                             "BEGIN_PAGE: Notice\n\tPAGE_TYPE: 1004\n\tPAGE_LEVEL: 3\n"
                                             "\tPAGE_SECURE: 2, USER:\"\", GROUP:\"\", DISABLED\nEND_PAGE\n"
                                             "BEGIN_PAGE: About\n\tPAGE_TYPE: 1004\n\tPAGE_LEVEL: 2\nEND_PAGE\n"));
    CSiteTree model(TempDir() + "web/");
    auto* ctrl = new CSiteTreeCtrl(frame, 1000, &model);
    ASSERT_EQ(ctrl->LoadIndex(), IndexReadResult::Read);
    ASSERT_NE(ctrl->GetImageList(), nullptr);
    ASSERT_EQ(ctrl->GetImageList()->GetImageCount(), 4);
    const int page = CSiteTree::IMAGE_PAGE, padlock = 2;
    struct Expected
    {
        const char* title;
        int image;
    };
    const Expected expected[] = {
        {"Home", page},
        {"Members", page + padlock},
        {"Minutes", page + padlock},                // below a secured page
        {"Links", CSiteTree::IMAGE_LINK + padlock}, // a link entry keeps its arrow
        {"Notice", page},                           // its security is switched off
        {"About", page},
    };
    HSITEITEM item = model.GetRootItem();
    for (const Expected& e : expected) {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetText(), CString(e.title));
        EXPECT_EQ(ctrl->GetItemImage(ctrl->ItemOf(item)), e.image) << e.title;
        item = model.GetNextItemDepthFirst(item);
    }

    // A page secured later shows it once the tree hears of it, and so do the pages below it.
    HSITEITEM about = model.GetNextSiblingItem(model.GetNextItemDepthFirst(model.GetRootItem()));
    model.InsertItem("Staff", 0, std::make_unique<CWebIndexPage>(), about);
    about->GetPage()->m_nSecure = 1;
    model.SetItemText(about, "About");
    EXPECT_EQ(ctrl->GetItemImage(ctrl->ItemOf(about)), page + padlock);
    ctrl->ShowSecurity();
    EXPECT_EQ(ctrl->GetItemImage(ctrl->ItemOf(about->GetChild(0))), page + padlock);
}

TEST_F(SiteIndexCtrl, ControlWithItsOwnModelShowsWhatWasThereBefore)
{
    CSiteTree model(TempDir());
    HSITEITEM home = model.InsertItem("Home", 0, std::make_unique<CWebIndexPage>());
    model.InsertItem("Child", 0, std::make_unique<CWebIndexPage>(), home);
    auto* ctrl = new CSiteTreeCtrl(frame, 1000, &model);
    EXPECT_EQ(ShapeBelow(*ctrl, ctrl->GetRootItem()), "Home(Child)");

    // A temporary control without a window serves the wizards as an index writer.
    CSiteTreeCtrl writer;
    writer.Model().SetWebFolder(TempDir());
    ASSERT_TRUE(writer.OpenIndexForWrite("form.web"));
    writer.WriteBeginCopy();
    writer.WriteCopyFile("form.dbf");
    writer.WriteEndCopy();
    ASSERT_TRUE(writer.CloseIndexFile());
    std::string bytes;
    ReadWholeFile(TempDir() + "form.web", bytes);
    EXPECT_EQ(bytes, "BEGIN_COPY\r\n\tCOPYFILE=\"form.dbf\"\r\nEND_COPY\r\n");
}

} // namespace
