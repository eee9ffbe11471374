#include <gtest/gtest.h>

#include <string>

#include "elements/UndoHistory.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "view/EditorState.h"
#include "view/ViewHarness.h"

namespace {

// The state of the editor around the view while one input arrives.
struct StateCase
{
    const char* name;
    int mode;
    bool noEdit;
    bool blocking;
    const char* script; // one input, after the caret was put into "world"
    bool changesPage;   // the page's HTML differs afterwards
    bool movesCaretOrSelection;
};

const StateCase kCases[] = {
    {"TypingInWysiwyg", EditorViewMode::Wysiwyg, false, false, "type x\n", true, true},
    {"TypingInRawMode", EditorViewMode::RawHtml, false, false, "type x\n", false, false},
    {"TypingWhileServerBlocks", EditorViewMode::Wysiwyg, false, true, "type x\n", false, false},
    {"TypingDisplayOnly", EditorViewMode::Wysiwyg, true, false, "type x\n", false, false},
    {"BackspaceOverSelectionInRawMode", EditorViewMode::RawHtml, false, false, "shift-key End\nbackspace\n", false,
     false},
    {"BackspaceOverSelectionWhileBlocking", EditorViewMode::Wysiwyg, false, true, "shift-key End\nbackspace\n", false,
     false},
    {"BackspaceOverSelectionInWysiwyg", EditorViewMode::Wysiwyg, false, false, "shift-key End\nbackspace\n", true,
     true},
    {"DeleteKeyInRawMode", EditorViewMode::RawHtml, false, false, "key Delete\n", false, false},
    {"DeleteKeyWhileBlocking", EditorViewMode::Wysiwyg, false, true, "key Delete\n", false, false},
    {"ArrowInRawMode", EditorViewMode::RawHtml, false, false, "key Right\n", false, false},
    {"ArrowWhileBlocking", EditorViewMode::Wysiwyg, false, true, "key Right\n", false, false},
    {"ArrowInWysiwyg", EditorViewMode::Wysiwyg, false, false, "key Right\n", false, true},
    {"ClickInRawMode", EditorViewMode::RawHtml, false, false, "click 2 5\n", false, false},
    {"DragInRawMode", EditorViewMode::RawHtml, false, false, "drag 2 5 60 5\n", false, false},
    {"DoubleClickInRawMode", EditorViewMode::RawHtml, false, false, "dblclick 2 5\n", false, false},
    // The mouse only reads the page: a blocking server call does not stop it.
    {"ClickWhileBlocking", EditorViewMode::Wysiwyg, false, true, "click 2 5\n", false, true},
};

class PageViewEditorState : public ::testing::TestWithParam<StateCase>
{
protected:
    void SetUp() override { CUndoHistory::Get().Clear(); }
    void TearDown() override
    {
        SetEditorViewModeHook(nullptr);
        SetServerCallBlockingHook(nullptr);
        CUndoHistory::Get().Clear();
    }
};

TEST_P(PageViewEditorState, InputActsOnlyWhereTheEditorAllowsIt)
{
    const StateCase& c = GetParam();
    CViewHarness h("<p>hello world</p><p>second line</p>", 400, 200);
    const TextSpot spot = FindSpot(h.View(), "world", 2);
    ASSERT_TRUE(h.View().PlaceCaret(CElementPos(spot.run, spot.offset)));
    h.View().SetNoEdit(c.noEdit);
    const int mode = c.mode;
    const bool blocking = c.blocking;
    SetEditorViewModeHook([mode] { return mode; });
    SetServerCallBlockingHook([blocking] { return blocking; });
    const std::string before = h.Html();
    const CElementPos caret = h.CaretPos();
    const std::string report = h.Run(c.script);
    EXPECT_EQ(report.find("error"), std::string::npos) << report;
    EXPECT_EQ(h.Html() != before, c.changesPage) << h.Html();
    const bool moved = !(h.CaretPos() == caret) || h.View().GetSelection().IsNonEmpty();
    EXPECT_EQ(moved, c.movesCaretOrSelection);
    EXPECT_EQ(h.View().CanUndo(), c.changesPage);
}

INSTANTIATE_TEST_SUITE_P(PageView, PageViewEditorState, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageViewEditorStateCaret, TheCaretShowsOnlyWhileTheFrameShowsThePageView)
{
    CViewHarness h("<p>hello</p>", 300, 100);
    ASSERT_TRUE(h.View().IsCaretShown());
    int mode = EditorViewMode::RawHtml;
    SetEditorViewModeHook([&mode] { return mode; });
    EXPECT_FALSE(h.View().IsCaretShown());
    mode = EditorViewMode::Wysiwyg;
    EXPECT_TRUE(h.View().IsCaretShown());
    SetEditorViewModeHook(nullptr);
}

} // namespace
