// The designer as the program opens it: the Build Web template (document, maximised frame, view
// found by its class name) inside the main frame, with the open web's folders from the
// application object. Closing the document after a change rebuilds the web.

#include <gtest/gtest.h>

#include <wx/docview.h>

#include "app/ui/MainFrame.h"
#include "app/ui/MaxMDIChild.h"
#include "app/ui/MosswickDoc.h"
#include "app/ui/MultiDocTemplate.h"
#include "platform/core/File.h"
#include "platform/core/wx/WxText.h"
#include "site/tree_ui/SiteTreeCtrl.h"
#include "site/designer_ui/DesignWebFView.h"
#include "site/designer_ui/DesignWebForm.h"
#include "tests/site_tree_pane/PaneTestSupport.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowCommands.h"

namespace {

class DesignerView : public AppWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppWindowTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(OpenDesignerWeb());
        ASSERT_NO_FATAL_FAILURE(OpenMainFrame());
        ShowMainFrame(800, 600);
        wxClassInfo* view = wxClassInfo::FindClass("CDesignWebFView");
        ASSERT_TRUE(view) << "the view class is found by its name";
        templ = new CMultiDocTemplate(manager, 0x102, wxString(), wxCLASSINFO(CMosswickDoc), wxCLASSINFO(CMaxMDIChild),
                                      view);
    }

    CMultiDocTemplate* templ = nullptr;
};

TEST_F(DesignerView, DesignerOpensInTheMainFrameAndRebuildsWhenLeftChanged)
{
    ScriptedMessageBoxes boxes;
    wxDocument* doc = templ->OpenNewDocument();
    ASSERT_TRUE(doc);
    auto* view = dynamic_cast<CDesignWebFView*>(doc->GetFirstView());
    ASSERT_TRUE(view);
    EXPECT_TRUE(wxDynamicCast(view->GetFrame(), CMaxMDIChild));
    CDesignWebForm* form = view->GetForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Setup().webFolder, web.web);
    EXPECT_EQ(form->Tree().GetCount(), 4);
    EXPECT_EQ(FromWx(form->TreeCtrl()->GetItemText(form->TreeCtrl()->ItemOf(form->Tree().GetRootItem()))),
              "Acme Trading");

    Flush();
    ScreenshotTo("TW_DESIGNER_SCREENSHOT");

    // Widgets moves from Products to About Us; leaving the designer rebuilds both parents.
    CSiteTree& tree = form->Tree();
    HSITEITEM about = tree.GetNextItemDepthFirst(tree.GetRootItem());
    HSITEITEM widgets = FindItem(tree, "widgets.html");
    ASSERT_TRUE(about && widgets);
    ASSERT_TRUE(form->DropPage(widgets, about));
    const std::string aboutBefore = FileBytes(web.web + "about.html");
    frame->CloseAllDocuments();
    Flush();
    const std::string aboutAfter = FileBytes(web.web + "about.html");
    EXPECT_NE(aboutAfter, aboutBefore);
    EXPECT_NE(aboutAfter.find("widgets.html"), std::string::npos);
    CSiteTree back(web.web);
    ASSERT_EQ(back.LoadIndex().outcome, IndexReadResult::Read);
    HSITEITEM moved = FindItem(back, "widgets.html");
    ASSERT_TRUE(moved);
    EXPECT_EQ(back.GetItemData(back.GetParentItem(moved))->GetHtmlFile(), "about.html");
}

} // namespace
