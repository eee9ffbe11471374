#include <wx/docmdi.h>
#include <wx/filedlg.h>
#include <wx/testing.h>

#include "app/CommandIds.h"
#include "app/GoSteps.h"
#include "app/ui/WebCommands.h"
#include "platform/core/Paths.h"
#include "program/ProgramWiring.h"
#include "site/designer_ui/DesignWebFView.h"
#include "site/gallery_ui/SplitterFrameStyle.h"
#include "tests/support/TestSupport.h"
#include "view/ui/FormsView.h"

namespace {

class AppProgramWiring : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        WireProgram();
    }
    void TearDown() override
    {
        for (GoStep step : kAllGoSteps)
            UnregisterGoStep(step);
        SetStyleNameReader({});
        SetBuildMarkedPagesHook({});
        SetEditBannerTextHook({});
        CFormsView::SetFrameMaker({});
        TwTest::TearDown();
    }
};

} // namespace

// Every Go step is registered by the start-up wiring, and so enabled once a web is open.
TEST_F(AppProgramWiring, EveryBuiltGoStepIsEnabledWithAnOpenWeb)
{
    WebState open;
    open.webFolder = TempDir() + "web/";
    open.dataFolder = open.webFolder + "db/";
    open.styleName = "meadow";
    ASSERT_TRUE(CreateFolder(open.dataFolder));
    WriteTempFile("web/webindex.web", "BEGIN_PAGE: Home\nPAGE_TYPE: 1001,0\nPAGE_LEVEL: 1\nEND_PAGE\n");

    const GoStepAvailability available = RegisteredGoSteps();
    for (GoStep step : kAllGoSteps) {
        EXPECT_NE(FindGoStep(step), nullptr) << "command " << GoStepCommand(step);
        EXPECT_TRUE(IsFrameCommandEnabled(GoStepCommand(step), open, available)) << "command " << GoStepCommand(step);
    }
}

// The factories make the windows of their steps: the gallery's frame for Select Style, the
// designer's view (in the maximised frame) for Build Web, and the library call for Publish.
TEST_F(AppProgramWiring, FactoriesMakeTheirStepsWindows)
{
    const GoStepFactory* style = FindGoStep(GoStep::SelectStyle);
    ASSERT_NE(style, nullptr);
    ASSERT_TRUE(style->makeFrame);
    EXPECT_FALSE(style->makeView);
    std::unique_ptr<wxDocMDIChildFrame> frame(style->makeFrame());
    EXPECT_NE(dynamic_cast<CSplitterFrameStyle*>(frame.get()), nullptr);

    const GoStepFactory* build = FindGoStep(GoStep::BuildWeb);
    ASSERT_NE(build, nullptr);
    ASSERT_TRUE(build->makeView);
    EXPECT_FALSE(build->makeFrame) << "the designer opens in the maximised child frame";
    std::unique_ptr<wxView> view(build->makeView());
    EXPECT_NE(dynamic_cast<CDesignWebFView*>(view.get()), nullptr);

    const GoStepFactory* publish = FindGoStep(GoStep::PublishWeb);
    ASSERT_NE(publish, nullptr);
    EXPECT_TRUE(publish->run);
    EXPECT_FALSE(publish->OpensDocument());

    const GoStepFactory* data = FindGoStep(GoStep::DefineData);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->run) << "Define Data is a modal dialog of its own";
    EXPECT_FALSE(data->OpensDocument());
}

// The web's style name is read from its style file through the reader the wiring installs.
TEST_F(AppProgramWiring, StyleNameReaderReadsTheStyleFilesName)
{
    const CString path = WriteTempFile("web/default.sty", "[Style]\r\nName=ember\r\n");
    StyleNameReader reader = SetStyleNameReader({});
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader(path), "ember");
    EXPECT_EQ(reader(TempDir() + "missing.sty"), "");
}

// The application's banner text command asks for an image in the installation's styles folder
// (a cancelled choice ends it); without the program's wiring the command does nothing.
TEST_F(AppProgramWiring, BannerTextCommandAsksForAStyleImage)
{
    bool asked = false;
    wxTEST_DIALOG(asked = EditBannerText(nullptr, TempDir()), wxExpectModal<wxFileDialog>("", wxID_CANCEL));
    EXPECT_TRUE(asked);
    SetEditBannerTextHook({});
    EXPECT_FALSE(EditBannerText(nullptr, TempDir()));
}
