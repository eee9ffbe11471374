#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/UndoHistory.h"
#include "tests/editing/CommandTestSupport.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/table_elements/CellViewTestUtil.h"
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
    const char* caretText; // the text of the run the caret ends in
    int caretOffset;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

const FormatCase kFormatCases[] = {
    {"BoldWord",
     "<p>one two three</p>",
     {"two", 0},
     {"two", 3},
     {{Bold}},
     "\n<body>\n<p >one <b>two</b> three</p>\n</body>\n",
     1,
     0,
     "two",
     3},
    {"BoldToggledBack",
     "<p>one two three</p>",
     {"two", 0},
     {"two", 3},
     {{Bold}, {Bold}},
     "\n<body>\n<p >one two three</p>\n</body>\n",
     2,
     0,
     "two",
     3},
    {"BoldAcrossParagraphs",
     "<p>alpha beta</p><p>gamma delta</p>",
     {"beta", 0},
     {"gamma", 5},
     {{Bold}},
     "\n<body>\n<p >alpha <b>beta</b></p><p ><b>gamma</b> delta</p>\n</body>\n",
     1,
     0,
     "gamma",
     5},
    {"ItalicPartOfAWord",
     "<p>one two three</p>",
     {"two", 0},
     {"two", 2},
     {{Italic}},
     "\n<body>\n<p >one <i>tw</i>o three</p>\n</body>\n",
     1,
     0,
     "tw",
     2},
    {"UnderlineInsideBold",
     "<p>a <b>bold text</b> b</p>",
     {"bold", 5},
     {"bold", 9},
     {{Underline}},
     // Character tags close in the reverse order of opening: the page stays well-formed.
     "\n<body>\n<p >a <b>bold <u>text</u></b> b</p>\n</body>\n",
     1,
     0,
     "text",
     4},
    // The bar shows plain text: Bold makes the strong run bold (and no longer strong).
    // Strong text shows as bold: Bold takes it off.
    {"BoldOverStrong",
     "<p>a <strong>strong</strong> b</p>",
     {"strong", 0},
     {"strong", 6},
     {{Bold}},
     "\n<body>\n<p >a strong b</p>\n</body>\n",
     1,
     0,
     "strong",
     6},
    {"CenterWithoutSelection",
     "<p>one</p><p>two</p>",
     {"two", 1},
     {nullptr, 0},
     {{AlignCenter}},
     "\n<body>\n<p >one</p><p align = center>two</p>\n</body>\n",
     1,
     0,
     "two",
     1},
    // A centred paragraph's Center takes the centring off.
    {"CenterOnCentredClearsIt",
     "<p align=center>one</p>",
     {"one", 1},
     {nullptr, 0},
     {{AlignCenter}},
     "\n<body>\n<p >one</p>\n</body>\n",
     1,
     0,
     "one",
     1},
    {"CenterTwiceClearsIt",
     "<p>one</p>",
     {"one", 1},
     {nullptr, 0},
     {{AlignCenter}, {AlignCenter}},
     "\n<body>\n<p >one</p>\n</body>\n",
     2,
     0,
     "one",
     1},
    {"RightOverTwoParagraphs",
     "<p>one</p><p>two</p><p>three</p>",
     {"one", 1},
     {"two", 2},
     {{AlignRight}},
     "\n<body>\n<p align = right>one</p><p align = right>two</p><p >three</p>\n</body>\n",
     1,
     0,
     "two",
     2},
    {"HeadingKeepsInlineFormat",
     "<p>a <b>b</b> c</p>",
     {"c", 0},
     {nullptr, 0},
     {{StylesCombo, nullptr, 3}},
     "\n<body>\n<h1 >a <b>b</b> c</h1>\n</body>\n",
     1,
     0,
     " c",
     1},
    {"StyleOverTwoParagraphs",
     "<p>one</p><p>two</p>",
     {"one", 0},
     {"two", 3},
     {{StylesCombo, nullptr, 4}},
     "\n<body>\n<h2 >one</h2><h2 >two</h2>\n</body>\n",
     1,
     0,
     "two",
     3},
    {"IndentAtCaret",
     "<p>one</p><p>two</p>",
     {"two", 0},
     {nullptr, 0},
     {{IncreaseIndent}},
     "\n<body>\n<p >one</p>\n<blockquote>\n<p >two</p>\n</blockquote>\n\n</body>\n",
     1,
     0,
     "two",
     0},
    {"IndentThenOutdent",
     "<p>one</p>",
     {"one", 0},
     {nullptr, 0},
     {{IncreaseIndent}, {DecreaseIndent}},
     "\n<body>\n<p >one</p>\n</body>\n",
     2,
     0,
     "one",
     0},
    {"OutdentOutsideAQuoteBeeps",
     "<p>one</p>",
     {"one", 0},
     {nullptr, 0},
     {{DecreaseIndent}},
     "\n<body>\n<p >one</p>\n</body>\n",
     0,
     1,
     "one",
     0},
    {"OutdentSelectionLeavesQuote",
     "<blockquote><p>one</p><p>two</p></blockquote>",
     {"one", 0},
     {"two", 3},
     {{DecreaseIndent}},
     "\n<body>\n<p >one</p><p >two</p>\n</body>\n",
     1,
     0,
     "two",
     3},
    {"BoldWithoutSelectionFormatsWhatIsTyped",
     "<p>one two</p>",
     {"two", 0},
     {nullptr, 0},
     {{Bold}, {0, "new "}},
     "\n<body>\n<p >one <b>new </b>two</p>\n</body>\n",
     0,
     0,
     "new ",
     4},
    {"SizeUpWithoutSelectionFormatsWhatIsTyped",
     "<p>one</p>",
     {"one", 0},
     {nullptr, 0},
     {{IncreaseSize}, {0, "X"}},
     "\n<body>\n<p ><font size=4>X</font>one</p>\n</body>\n",
     0,
     0,
     "X",
     1},
};

class EditingFormat : public PageCommandTest, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(EditingFormat, CommandGivesPageCaretAndOneUndoStepEach)
{
    const FormatCase& c = GetParam();
    CViewHarness h(c.html, 500, 300);
    CPageView& view = h.View();
    // Each character typed comes after a pause, so that it is a step of its own to count.
    view.TypingRuns().SetClock([t = 0L]() mutable { return t += CTypingRuns::PauseMs; });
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
    EXPECT_EQ(UndoDepth(view), c.undoSteps + typed);
    // The selection comes back over the same characters, and the caret stands in the page.
    if (c.to.needle) {
        EXPECT_EQ(h.SelectedText(), selected);
    }
    const CElementPos caret = view.GetCaretElementPos();
    ASSERT_TRUE(caret.m_pElement && caret.m_pElement->IsType(ElementType::TString));
    EXPECT_EQ(static_cast<CTString*>(caret.m_pElement)->GetText(), CString(c.caretText));
    EXPECT_EQ(caret.m_nOffset, c.caretOffset);
    while (view.CanUndo())
        h.Undo();
    EXPECT_EQ(h.Html(), before);
    while (view.CanRedo())
        h.Redo();
    EXPECT_EQ(h.Html(), after);
}

INSTANTIATE_TEST_SUITE_P(Editing, EditingFormat, ::testing::ValuesIn(kFormatCases),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

class EditingFormatBar : public PageCommandTest
{
protected:
    void SetUp() override
    {
        PageCommandTest::SetUp();
        // The Format bar, as the frame connects it.
        PageCommandHooks().getCurrentFormat = [this] { return m_bar; };
        PageCommandHooks().setCurrentFormat = [this](const CCharFormat& f) {
            m_bar = f;
            ++m_sets;
        };
    }
    CCharFormat m_bar;
    int m_sets = 0;
};

TEST_F(EditingFormatBar, SizeStepsStopAtOneAndSevenAndASelectionLeavesTheBarsSize)
{
    CViewHarness h("<p><font size=6>six</font> <font size=2>two</font> three</p>", 400, 200);
    FollowCaretFormat(h.View());
    // The bar takes the size of the text the caret is put in.
    const TextSpot six = FindSpot(h.View(), "six", 1);
    h.Click(six.client.x, six.client.y);
    EXPECT_EQ(m_bar.m_nSize, 6);
    StepFontSize(h.View(), 13);
    EXPECT_EQ(m_bar.m_nSize, 7);
    StepFontSize(h.View(), 13);
    EXPECT_EQ(m_bar.m_nSize, 7);
    const TextSpot two = FindSpot(h.View(), "two", 1);
    h.Click(two.client.x, two.client.y);
    EXPECT_EQ(m_bar.m_nSize, 2);
    StepFontSize(h.View(), 14);
    StepFontSize(h.View(), 14);
    EXPECT_EQ(m_bar.m_nSize, 1);
    const TextSpot three = FindSpot(h.View(), "three");
    ASSERT_TRUE(h.View().SetSelection(CElementPos(three.run, three.offset), CElementPos(three.run, three.offset + 5)));
    EXPECT_EQ(m_bar.m_nSize, 3);
    // The selected runs each step from their own size; the bar then shows the selection's.
    StepFontSize(h.View(), 13);
    EXPECT_EQ(m_bar.m_nSize, 4);
    EXPECT_NE(h.Html().find("<font size=+1>three</font>"), std::string::npos) << h.Html();
}

TEST_F(EditingFormatBar, FontStyleDialogFillsFromTheBarAndAppliesItsChoiceToTheSelection)
{
    CViewHarness h("<p>one <strong>two</strong> three</p>", 400, 200);
    FollowCaretFormat(h.View());
    const TextSpot spot = FindSpot(h.View(), "two");
    ASSERT_TRUE(h.View().SetSelection(CElementPos(spot.run, spot.offset), CElementPos(spot.run, spot.offset + 3)));
    // The bar shows the selected text's format.
    EXPECT_EQ(m_bar.m_nAttributes, CElement::AttrStrong);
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
    EXPECT_EQ(UndoDepth(h.View()), 1);

    // Cancel changes nothing and records nothing.
    FontStyleDialogHook() = [&](CCharFormat& values) {
        values.m_nSize = 1;
        return false;
    };
    const int sets = m_sets;
    FontStyleCommand(h.View());
    EXPECT_EQ(m_sets, sets);
    EXPECT_EQ(h.Html(), html);
    EXPECT_EQ(UndoDepth(h.View()), 1);
}

TEST_F(EditingFormatBar, TheBarFollowsTheCaretAndTheSelection)
{
    CViewHarness h("<p><b>bold</b> plain <i>lean</i></p><p align=right>right side</p>"
                   "<table><tr><th>head <i>cell</i></th><td>data <i>cell</i></td></tr></table>",
                   500, 300);
    FollowCaretFormat(h.View());
    struct Case
    {
        const char* needle;
        int skip;
        std::uint32_t attributes;
        int alignment;
    } cases[] = {
        {"bold", 2, CElement::AttrBold, 0},
        {"plain", 2, 0, 0},
        {"lean", 2, CElement::AttrItalic, 0},
        {"right", 2, 0, 2},
        {"data", 2, 0, 0},
        // A header cell shows bold, centred text whatever its runs carry.
        {"head", 2, CElement::AttrBold, 3},
        {"cell", 2, CElement::AttrBold, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needle);
        TextSpot spot;
        const POINT at = tabletest::PointOnText(h.View(), c.needle, c.skip, spot);
        const int sets = m_sets;
        h.Click(at.x, at.y);
        EXPECT_GT(m_sets, sets);
        EXPECT_EQ(m_bar.m_nAttributes, c.attributes);
        EXPECT_EQ(m_bar.m_nAlignment, c.alignment);
    }
    // Keys move the caret, and the bar with it: from "plain" back into "bold".
    const TextSpot plain = FindSpot(h.View(), "plain", 1);
    h.Click(plain.client.x, plain.client.y);
    EXPECT_EQ(m_bar.m_nAttributes, 0u);
    h.Key(PageKey::Left);
    h.Key(PageKey::Left);
    EXPECT_EQ(m_bar.m_nAttributes, CElement::AttrBold);
    // A selection shows the format where it starts.
    const TextSpot lean = FindSpot(h.View(), "lean");
    ASSERT_TRUE(h.View().SetSelection(CElementPos(lean.run, 0), CElementPos(lean.run, 4)));
    EXPECT_EQ(m_bar.m_nAttributes, CElement::AttrItalic);
}

TEST_F(EditingFormatBar, BoldAndCenterDecideFromTheTextNotFromTheBar)
{
    CViewHarness h("<p>one two three</p><p>second paragraph</p>", 500, 300);
    FollowCaretFormat(h.View());
    // Bold on one word, then a double click on another word and Bold again: it turns bold too.
    const TextSpot one = FindSpot(h.View(), "one", 1);
    h.DoubleClick(one.client.x, one.client.y);
    ASSERT_EQ(h.SelectedText(), "one");
    ASSERT_TRUE(m_dispatcher.Run(Bold, h.View()));
    EXPECT_EQ(m_bar.m_nAttributes, CElement::AttrBold);
    const TextSpot three = FindSpot(h.View(), "three", 1);
    h.DoubleClick(three.client.x, three.client.y);
    ASSERT_EQ(h.SelectedText(), "three");
    EXPECT_EQ(m_bar.m_nAttributes, 0u);
    ASSERT_TRUE(m_dispatcher.Run(Bold, h.View()));
    EXPECT_NE(h.Html().find("<b>three</b>"), std::string::npos) << h.Html();
    // A bar left bold by hand does not turn a plain word's Bold into "not bold".
    const TextSpot two = FindSpot(h.View(), "two", 1);
    h.DoubleClick(two.client.x, two.client.y);
    m_bar.m_nAttributes = CElement::AttrBold;
    ASSERT_TRUE(m_dispatcher.Run(Bold, h.View()));
    EXPECT_NE(h.Html().find("<b>two</b>"), std::string::npos) << h.Html();
    // Center on one paragraph, then Center on the second: both are centred.
    h.Click(one.client.x, one.client.y);
    ASSERT_TRUE(m_dispatcher.Run(AlignCenter, h.View()));
    const TextSpot second = FindSpot(h.View(), "second", 2);
    h.Click(second.client.x, second.client.y);
    EXPECT_EQ(m_bar.m_nAlignment, 0);
    ASSERT_TRUE(m_dispatcher.Run(AlignCenter, h.View()));
    EXPECT_EQ(m_bar.m_nAlignment, 3);
    const std::string html = h.Html();
    EXPECT_NE(html.find("<p align = center>second"), std::string::npos) << html;
    EXPECT_NE(html.find("<p align = center>"), html.find("<p align = center>second")) << html;
    // Bold with no selection and no move since: what is typed next is bold, and a second Bold
    // takes it back.
    h.Key(PageKey::End);
    ASSERT_TRUE(m_dispatcher.Run(Bold, h.View()));
    ASSERT_TRUE(m_dispatcher.Run(Bold, h.View()));
    ASSERT_TRUE(m_dispatcher.Run(Bold, h.View()));
    h.Type("X");
    EXPECT_NE(h.Html().find("<b>X</b>"), std::string::npos) << h.Html();
}

TEST_F(EditingFormatBar, AlignmentTogglesInTheBar)
{
    CViewHarness h("<p>one</p>", 400, 200);
    FollowCaretFormat(h.View());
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

namespace {

TEST_F(EditingFormatBar, IndentAtTheEndOfThePageIndentsWhatIsTypedNext)
{
    CViewHarness h("", 400, 200);
    FollowCaretFormat(h.View());
    ASSERT_TRUE(h.View().GetCaret().IsSet());
    ASSERT_TRUE(m_dispatcher.Run(ViewCmd::IncreaseIndent, h.View()));
    h.Type("q");
    const std::string html = h.Html();
    EXPECT_NE(html.find("<blockquote>\n<p >q</p>\n</blockquote>"), std::string::npos) << html;
    EXPECT_EQ(h.View().GetBeepCount(), 0);
    while (h.View().CanUndo())
        h.Undo();
    EXPECT_EQ(h.Html().find("blockquote"), std::string::npos) << h.Html();
}

} // namespace
