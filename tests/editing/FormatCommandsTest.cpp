#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/UndoHistory.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "view/ViewHarness.h"
#include "view/commands/CommandRules.h"
#include "view/commands/FormatCommands.h"
#include "view/commands/PageCommandDispatcher.h"
#include "view/commands/ViewCommandIds.h"

namespace {

using namespace ViewCmd;

// A place in the page: `skip` bytes into the run that holds `needle`.
struct Spot
{
    const char* needle;
    int skip;
};

// One step: a command id, or text typed at the caret (id 0), or a paragraph style taken into the
// Format bar's format before the styles combo's command (id StylesCombo with `style`).
struct Step
{
    int id;
    const char* text = nullptr;
    int style = -1;
};

struct FormatCase
{
    const char* name;
    const char* html;
    Spot from;
    Spot to; // needle null: only the caret, at `from`
    std::vector<Step> steps;
    const char* expected; // the saved body
    int undoSteps;        // how many steps the history gained
    int beeps;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

const FormatCase kCases[] = {
    {"BoldWord",
     "<p>one two three</p>",
     {"two", 0},
     {"two", 3},
     {{Bold}},
     "\n<body>\n<p >one <b>two</b> three</p>\n</body>\n",
     1,
     0},
    {"BoldToggledBack",
     "<p>one two three</p>",
     {"two", 0},
     {"two", 3},
     {{Bold}, {Bold}},
     "\n<body>\n<p >one two three</p>\n</body>\n",
     2,
     0},
    {"BoldAcrossParagraphs",
     "<p>alpha beta</p><p>gamma delta</p>",
     {"beta", 0},
     {"gamma", 5},
     {{Bold}},
     "\n<body>\n<p >alpha <b>beta</b></p><p ><b>gamma</b> delta</p>\n</body>\n",
     1,
     0},
    {"ItalicPartOfAWord",
     "<p>one two three</p>",
     {"two", 0},
     {"two", 2},
     {{Italic}},
     "\n<body>\n<p >one <i>tw</i>o three</p>\n</body>\n",
     1,
     0},
    {"UnderlineInsideBold",
     "<p>a <b>bold text</b> b</p>",
     {"bold", 5},
     {"bold", 9},
     {{Underline}},
     // The writer closes character tags in its fixed order, not in nesting order.
     "\n<body>\n<p >a <b>bold <u>text</b></u> b</p>\n</body>\n",
     1,
     0},
    // The bar shows plain text: Bold makes the strong run bold (and no longer strong).
    {"BoldOverStrong",
     "<p>a <strong>strong</strong> b</p>",
     {"strong", 0},
     {"strong", 6},
     {{Bold}},
     "\n<body>\n<p >a <b>strong</b> b</p>\n</body>\n",
     1,
     0},
    {"CenterWithoutSelection",
     "<p>one</p><p>two</p>",
     {"two", 1},
     {nullptr, 0},
     {{AlignCenter}},
     "\n<body>\n<p >one</p><p align = center>two</p>\n</body>\n",
     1,
     0},
    {"CenterTwiceClearsIt",
     "<p align=center>one</p>",
     {"one", 1},
     {nullptr, 0},
     {{AlignCenter}, {AlignCenter}},
     "\n<body>\n<p >one</p>\n</body>\n",
     2,
     0},
    {"RightOverTwoParagraphs",
     "<p>one</p><p>two</p><p>three</p>",
     {"one", 1},
     {"two", 2},
     {{AlignRight}},
     "\n<body>\n<p align = right>one</p><p align = right>two</p><p >three</p>\n</body>\n",
     1,
     0},
    {"HeadingKeepsInlineFormat",
     "<p>a <b>b</b> c</p>",
     {"c", 0},
     {nullptr, 0},
     {{StylesCombo, nullptr, 3}},
     "\n<body>\n<h1 >a <b>b</b> c</h1>\n</body>\n",
     1,
     0},
    {"StyleOverTwoParagraphs",
     "<p>one</p><p>two</p>",
     {"one", 0},
     {"two", 3},
     {{StylesCombo, nullptr, 4}},
     "\n<body>\n<h2 >one</h2><h2 >two</h2>\n</body>\n",
     1,
     0},
    {"IndentAtCaret",
     "<p>one</p><p>two</p>",
     {"two", 0},
     {nullptr, 0},
     {{IncreaseIndent}},
     "\n<body>\n<p >one</p>\n<blockquote>\n<p >two</p>\n</blockquote>\n\n</body>\n",
     1,
     0},
    {"IndentThenOutdent",
     "<p>one</p>",
     {"one", 0},
     {nullptr, 0},
     {{IncreaseIndent}, {DecreaseIndent}},
     "\n<body>\n<p >one</p>\n</body>\n",
     2,
     0},
    {"OutdentOutsideAQuoteBeeps",
     "<p>one</p>",
     {"one", 0},
     {nullptr, 0},
     {{DecreaseIndent}},
     "\n<body>\n<p >one</p>\n</body>\n",
     0,
     1},
    {"OutdentSelectionLeavesQuote",
     "<blockquote><p>one</p><p>two</p></blockquote>",
     {"one", 0},
     {"two", 3},
     {{DecreaseIndent}},
     "\n<body>\n<p >one</p><p >two</p>\n</body>\n",
     1,
     0},
    {"BoldWithoutSelectionFormatsWhatIsTyped",
     "<p>one two</p>",
     {"two", 0},
     {nullptr, 0},
     {{Bold}, {0, "new "}},
     "\n<body>\n<p >one <b>new </b>two</p>\n</body>\n",
     0,
     0},
    {"SizeUpWithoutSelectionFormatsWhatIsTyped",
     "<p>one</p>",
     {"one", 0},
     {nullptr, 0},
     {{IncreaseSize}, {0, "X"}},
     "\n<body>\n<p ><font size=4>X</font>one</p>\n</body>\n",
     0,
     0},
};

class EditingFormat : public ::testing::TestWithParam<FormatCase>
{
protected:
    void SetUp() override
    {
        ResetPageCommandHooks();
        CUndoHistory::Get().Clear();
        m_dispatcher.AddGroup(GetFormatCommands());
    }
    void TearDown() override
    {
        ResetPageCommandHooks();
        CUndoHistory::Get().Clear();
    }
    CPageCommandDispatcher m_dispatcher;
};

int UndoDepth()
{
    CUndoHistory& history = CUndoHistory::Get();
    return history.CanUndo() ? history.GetUndoIndex() + 1 : 0;
}

TEST_P(EditingFormat, CommandGivesPageCaretAndOneUndoStepEach)
{
    const FormatCase& c = GetParam();
    CViewHarness h(c.html, 500, 300);
    CPageView& view = h.View();
    const std::string before = h.Html();
    const TextSpot from = FindSpot(view, c.from.needle, c.from.skip);
    ASSERT_TRUE(from.run);
    const CElementPos start(from.run, from.offset);
    if (c.to.needle) {
        // The end may lie on a run's last byte: found through the byte before it.
        const TextSpot to = FindSpot(view, c.to.needle, c.to.skip - 1);
        ASSERT_TRUE(to.run);
        ASSERT_TRUE(view.SetSelection(start, CElementPos(to.run, to.offset + 1)));
        ASSERT_TRUE(view.PlaceCaret(CElementPos(to.run, to.offset + 1)));
    } else {
        ASSERT_TRUE(view.PlaceCaret(start));
    }
    const std::string selected = h.SelectedText();
    for (const Step& step : c.steps) {
        if (!step.id) {
            h.Type(step.text);
            continue;
        }
        if (step.style >= 0) {
            CCharFormat format = GetCurrentFormat();
            format.m_nParaFormat = step.style;
            SetCurrentFormat(format);
        }
        ASSERT_TRUE(m_dispatcher.Run(step.id, view));
        view.Update();
    }
    const std::string after = h.Html();
    EXPECT_EQ(after, c.expected);
    EXPECT_EQ(view.GetBeepCount(), c.beeps);
    // Every typed character is a step of its own.
    const int typed = c.steps.back().id ? 0 : static_cast<int>(std::string(c.steps.back().text).size());
    EXPECT_EQ(UndoDepth(), c.undoSteps + typed);
    // The selection comes back over the same characters, and the caret stands in the page.
    if (c.to.needle) {
        EXPECT_EQ(h.SelectedText(), selected);
    }
    EXPECT_TRUE(view.GetCaret().IsSet());
    while (view.CanUndo())
        h.Undo();
    EXPECT_EQ(h.Html(), before);
    while (view.CanRedo())
        h.Redo();
    EXPECT_EQ(h.Html(), after);
}

INSTANTIATE_TEST_SUITE_P(Editing, EditingFormat, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

class EditingFormatBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPageCommandHooks();
        CUndoHistory::Get().Clear();
        // The Format bar, as the frame connects it.
        PageCommandHooks().getCurrentFormat = [this] { return m_bar; };
        PageCommandHooks().setCurrentFormat = [this](const CCharFormat& f) {
            m_bar = f;
            ++m_sets;
        };
    }
    void TearDown() override
    {
        ResetPageCommandHooks();
        FontStyleDialogHook() = nullptr;
        CUndoHistory::Get().Clear();
    }
    CCharFormat m_bar;
    int m_sets = 0;
};

TEST_F(EditingFormatBar, SizeStepsStopAtOneAndSevenAndASelectionLeavesTheBarsSize)
{
    CViewHarness h("<p>one two</p>", 400, 200);
    const TextSpot spot = FindSpot(h.View(), "two");
    ASSERT_TRUE(h.View().PlaceCaret(CElementPos(spot.run, spot.offset)));
    m_bar.m_nSize = 6;
    StepFontSize(h.View(), 13);
    EXPECT_EQ(m_bar.m_nSize, 7);
    StepFontSize(h.View(), 13);
    EXPECT_EQ(m_bar.m_nSize, 7);
    m_bar.m_nSize = 2;
    StepFontSize(h.View(), 14);
    StepFontSize(h.View(), 14);
    EXPECT_EQ(m_bar.m_nSize, 1);
    ASSERT_TRUE(h.View().SetSelection(CElementPos(spot.run, spot.offset), CElementPos(spot.run, spot.offset + 3)));
    m_bar.m_nSize = 3;
    StepFontSize(h.View(), 13);
    EXPECT_EQ(m_bar.m_nSize, 3);
    EXPECT_NE(h.Html().find("<font size=+1>two</font>"), std::string::npos) << h.Html();
}

TEST_F(EditingFormatBar, FontStyleDialogFillsFromTheBarAndAppliesItsChoiceToTheSelection)
{
    CViewHarness h("<p>one two three</p>", 400, 200);
    const TextSpot spot = FindSpot(h.View(), "two");
    ASSERT_TRUE(h.View().SetSelection(CElementPos(spot.run, spot.offset), CElementPos(spot.run, spot.offset + 3)));
    m_bar.m_nAttributes = CElement::AttrStrong;
    CCharFormat shown;
    int opened = 0;
    FontStyleDialogHook() = [&](CCharFormat& values) {
        ++opened;
        shown = values;
        values.m_nAttributes = CElement::AttrItalic | CElement::AttrUnderline;
        values.m_nSize = 5;
        values.m_color = 0x0000FF;
        values.m_face = "Arial";
        return true;
    };
    FontStyleCommand(h.View());
    EXPECT_EQ(opened, 1);
    // Strong shows as bold in the dialog.
    EXPECT_TRUE(shown.m_nAttributes & CElement::AttrBold);
    // Bold went off in the dialog: strong goes with it.
    EXPECT_EQ(m_bar.m_nAttributes, CElement::AttrItalic | CElement::AttrUnderline);
    EXPECT_EQ(m_bar.m_nSize, 5);
    EXPECT_EQ(m_bar.m_face, CString("Arial"));
    const std::string html = h.Html();
    EXPECT_NE(html.find("<i><u>"), std::string::npos) << html;
    EXPECT_NE(html.find("face=\"Arial\""), std::string::npos) << html;
    EXPECT_NE(html.find("color=\"RED\""), std::string::npos) << html;
    EXPECT_EQ(UndoDepth(), 1);

    // Cancel changes nothing and records nothing.
    FontStyleDialogHook() = [&](CCharFormat& values) {
        values.m_nSize = 1;
        return false;
    };
    const int sets = m_sets;
    FontStyleCommand(h.View());
    EXPECT_EQ(m_sets, sets);
    EXPECT_EQ(h.Html(), html);
    EXPECT_EQ(UndoDepth(), 1);
}

TEST_F(EditingFormatBar, AlignmentTogglesInTheBar)
{
    CViewHarness h("<p>one</p>", 400, 200);
    const TextSpot spot = FindSpot(h.View(), "one");
    ASSERT_TRUE(h.View().PlaceCaret(CElementPos(spot.run, 1)));
    const int sequence[][2] = {{1, 1}, {3, 3}, {3, 0}, {2, 2}, {2, 0}};
    for (const auto& step : sequence) {
        ToggleAlignment(h.View(), step[0]);
        EXPECT_EQ(m_bar.m_nAlignment, step[1]);
    }
    EXPECT_EQ(h.Html(), "\n<body>\n<p >one</p>\n</body>\n");
}

} // namespace
