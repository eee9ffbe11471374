/*
 * Checks the order in which CPaneSwitch drives its host when another pane is chosen. A fake host
 * turns each callback into a text step, and each table row gives the panes chosen beforehand, the
 * choice under test and the scripted answer to the save question. The loop then compares the
 * returned flag, the current pane and the recorded steps with the row. The steps are compared as a
 * whole list, so an extra, missing or reordered call fails the row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/frame/EditorIds.h"
#include "editor/frame/PaneSwitch.h"

namespace {

// Records every step the switch asks for.
class FakeHost : public IPaneHost
{
public:
    std::vector<std::string> steps;
    // The answer to the save question. FALSE stops a change to Preview after two steps, before the
    // page is closed or the bars are hidden.
    BOOL saveAnswer = TRUE;

    void HideEditBars() override { steps.push_back("hide bars"); }
    void RestoreEditBars() override { steps.push_back("restore bars"); }
    void ShowPane(int pane) override { steps.push_back("show " + std::to_string(pane)); }
    void ReopenSelectedPage(bool code) override { steps.push_back(code ? "reopen code" : "reopen page"); }
    BOOL SaveModified() override
    {
        steps.push_back("save question");
        return saveAnswer;
    }
    void ClosePage() override { steps.push_back("close page"); }
    bool StartLocalServer() override
    {
        steps.push_back("start server");
        return true;
    }
    void PreviewSelectedPage() override { steps.push_back("preview"); }
};

using Steps = std::vector<std::string>;

TEST(EditorPaneSwitch, EachChangeTakesItsSteps)
{
    struct Case
    {
        const char* name;
        // These choices run while the host still answers TRUE, so a refusal in the row can only
        // meet the choice under test.
        std::vector<int> before; // panes chosen first
        int pane;
        BOOL saveAnswer;
        bool switched;
        int current;
        Steps steps;
    };
    const Case cases[] = {
        {"layout to preview",
         {},
         kPanePreview,
         TRUE,
         true,
         kPanePreview,
         {"start server", "save question", "close page", "hide bars", "show 1103", "preview"}},
        // A save that failed keeps the page and the Layout pane.
        {"layout to preview, save failed",
         {},
         kPanePreview,
         FALSE,
         false,
         kPaneLayout,
         {"start server", "save question"}},
        {"preview to layout",
         {kPanePreview},
         kPaneLayout,
         TRUE,
         true,
         kPaneLayout,
         {"restore bars", "show 1100", "reopen page"}},
        {"preview to code",
         {kPanePreview},
         kPaneCode,
         TRUE,
         true,
         kPaneCode,
         {"restore bars", "show 1102", "reopen code"}},
        {"layout to code", {}, kPaneCode, TRUE, true, kPaneCode, {"show 1102", "reopen code"}},
        // Every choice of Preview starts the server again and shows the page again.
        {"preview again",
         {kPanePreview},
         kPanePreview,
         TRUE,
         true,
         kPanePreview,
         {"start server", "show 1103", "preview"}},
        {"unknown pane", {}, 4711, TRUE, false, kPaneLayout, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own host and switch, because the current pane carries over from one
        // Select to the next.
        FakeHost host;
        CPaneSwitch panes(host);
        EXPECT_EQ(panes.GetCurrentPane(), kPaneLayout);
        for (int pane : c.before)
            ASSERT_TRUE(panes.Select(pane));
        // Drops the steps of the earlier choices; otherwise "preview to layout" would begin with
        // the six steps of entering Preview.
        host.steps.clear();
        host.saveAnswer = c.saveAnswer;
        EXPECT_EQ(panes.Select(c.pane), c.switched);
        EXPECT_EQ(panes.GetCurrentPane(), c.current);
        EXPECT_EQ(host.steps, c.steps);
    }
}

} // namespace
