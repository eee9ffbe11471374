/*
 * Exercises the registry of Go steps and its effect on the frame commands. Steps are registered
 * with a factory, RegisteredGoSteps sums up what is there, and IsFrameCommandEnabled combines that
 * with the state of the web. The registry is shared by all tests, so the fixture empties it before
 * and after each one. The web state is complete, which leaves registration as the only thing that
 * can disable a step.
 */
#include "app/CommandIds.h"
#include "app/GoSteps.h"
#include "platform/core/Paths.h"
#include "tests/support/TestSupport.h"

namespace {

// A step that only runs (no document of its own).
GoStepFactory RunOnly(std::function<void()> run)
{
    // Only run is set, which is what makes OpensDocument answer false for such a step.
    GoStepFactory factory;
    factory.run = std::move(run);
    return factory;
}

// A web that every step counts as open: folders, style and a site index with a page.
class AppGoSteps : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        for (GoStep step : kAllGoSteps)
            UnregisterGoStep(step);
        // dataFolder is built from webFolder and creating it creates the web folder too, so keep
        // this order.
        open.webFolder = TempDir() + "web/";
        open.dataFolder = open.webFolder + "db/";
        open.styleName = "harbour";
        ASSERT_TRUE(CreateFolder(open.dataFolder));
        WriteTempFile("web/webindex.web", "BEGIN_PAGE: Home\nPAGE_TYPE: 1001,0\nPAGE_LEVEL: 1\nEND_PAGE\n");
    }
    void TearDown() override
    {
        for (GoStep step : kAllGoSteps)
            UnregisterGoStep(step);
        TwTest::TearDown();
    }
    WebState open;
};

} // namespace

// With an open web a Go step is enabled exactly when a window is registered for it, whichever
// of the steps are registered.
TEST_F(AppGoSteps, RegisteredStepsAreEnabledWithAnOpenWebAndOthersAreNot)
{
    const struct
    {
        const char* name;
        std::vector<GoStep> registered;
    } cases[] = {
        {"none", {}},
        {"build only", {GoStep::BuildWeb}},
        {"style and publish", {GoStep::SelectStyle, GoStep::PublishWeb}},
        {"data and preview", {GoStep::DefineData, GoStep::PreviewWeb}},
        {"all", {GoStep::SelectStyle, GoStep::BuildWeb, GoStep::DefineData, GoStep::PreviewWeb, GoStep::PublishWeb}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row registered; otherwise its steps would still count as
        // enabled.
        for (GoStep step : kAllGoSteps)
            UnregisterGoStep(step);
        for (GoStep step : c.registered)
            RegisterGoStep(step, RunOnly([] {}));
        // Taken after the registrations, since it describes the registry at the time of the call.
        const GoStepAvailability available = RegisteredGoSteps();
        // Holds even for the row that registers nothing: the general web commands do not depend on
        // any step.
        EXPECT_TRUE(available.webCommands);
        for (GoStep step : kAllGoSteps) {
            const bool registered = std::find(c.registered.begin(), c.registered.end(), step) != c.registered.end();
            // Starts false so that the check below shows the call itself recognised the command.
            bool known = false;
            EXPECT_EQ(IsFrameCommandEnabled(GoStepCommand(step), open, available, &known), registered)
                << "command " << GoStepCommand(step);
            EXPECT_TRUE(known);
        }
    }
}

TEST_F(AppGoSteps, RegisteringReplacesAndUnregisteringDisables)
{
    EXPECT_EQ(FindGoStep(GoStep::BuildWeb), nullptr);
    int calls = 0;
    // The different increments tell the outcomes apart: 10 means only the second ran, 1 only the
    // first, 11 both.
    RegisterGoStep(GoStep::BuildWeb, RunOnly([&calls] { calls += 1; }));
    RegisterGoStep(GoStep::BuildWeb, RunOnly([&calls] { calls += 10; }));
    const GoStepFactory* step = FindGoStep(GoStep::BuildWeb);
    ASSERT_NE(step, nullptr);
    EXPECT_FALSE(step->OpensDocument());
    step->run();
    EXPECT_EQ(calls, 10) << "the second registration replaces the first";
    UnregisterGoStep(GoStep::BuildWeb);
    EXPECT_EQ(FindGoStep(GoStep::BuildWeb), nullptr);
    EXPECT_FALSE(IsFrameCommandEnabled(ID_GO_BUILD_WEB, open, RegisteredGoSteps()));
}

TEST(AppGoStepCommands, EachStepHasItsOwnGoCommand)
{
    // Must follow the order of kAllGoSteps, with one entry for each step, because the loop pairs
    // them by position.
    const int expected[] = {ID_GO_SELECT_STYLE, ID_GO_BUILD_WEB, ID_GO_DEFINE_DATA, ID_GO_PREVIEW_WEB,
                            ID_GO_PUBLISH_WEB};
    int i = 0;
    for (GoStep step : kAllGoSteps)
        EXPECT_EQ(GoStepCommand(step), expected[i++]);
}
