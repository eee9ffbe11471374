/*
 * Checks how a page view obeys the editor attached to it: whether input is taken, whether the
 * caret shows, who hears about the format at the caret, and whether the background picture is
 * painted. A fake editor held by shared pointer supplies the state, and the tests flip its fields
 * while it is attached, so the view has to ask it afresh. The input cases follow one path: place
 * the caret, attach the editor, run a script, then compare page, caret and undo state with a
 * snapshot. Undo history is one object shared by the views, so tests that edit or click clear it.
 */
#include <gtest/gtest.h>

#include <string>

#include "elements/UndoHistory.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/table_elements/TableTestUtil.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/gfx/RasterImage.h"
#include "platform/imaging/ImageFile.h"
#include "tests/support/TestSupport.h"
#include "view/ViewHarness.h"

namespace {

// The state of the editor around the view while one input arrives.
struct StateCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that are valid in a test name.
    const char* name;
    // Holds an EditorViewMode value and is copied into the fake editor's own mode.
    int mode;
    bool noEdit;
    bool blocking;
    // Each command ends with a newline. Extending a selection and then deleting it therefore takes
    // two commands in one string.
    const char* script; // one input, after the caret was put into "world"
    bool changesPage;   // the page's HTML differs afterwards
    // Also true when the caret ends where it began but a selection is left over.
    bool movesCaretOrSelection;
};

// A row that expects nothing proves little alone, since a mistyped script would also do nothing.
// Where the same script appears in a row that does act, such as "type x" in Wysiwyg mode, that row
// shows the script works and that the state is what stops it.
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

// The history outlives each test, so it is emptied on both sides: before, so that CanUndo speaks
// for this case alone, and after, so that no step stays behind for a later test.
class PageViewEditorState : public ::testing::TestWithParam<StateCase>
{
protected:
    void SetUp() override { CUndoHistory::Get().Clear(); }
    void TearDown() override { CUndoHistory::Get().Clear(); }
};

TEST_P(PageViewEditorState, InputActsOnlyWhereTheEditorAllowsIt)
{
    const StateCase& c = GetParam();
    CViewHarness h("<p>hello world</p><p>second line</p>", 400, 200);
    // Two bytes into "world" puts the caret between "wo" and "rld", which leaves text on both
    // sides for backspace, Delete, arrows and Shift+End to act on.
    const TextSpot spot = FindSpot(h.View(), "world", 2);
    // The caret goes in before the restricting state is set, so the setup does not depend on what
    // that state lets through.
    ASSERT_TRUE(h.View().PlaceCaret(CElementPos(spot.run, spot.offset)));
    h.View().SetNoEdit(c.noEdit);
    const auto editor = std::make_shared<CFakePageEditor>();
    editor->mode = c.mode;
    editor->blocking = c.blocking;
    h.View().SetEditor(editor);
    // The snapshots are taken after the editor is attached, so whatever attaching does is not
    // mistaken for an effect of the script.
    const std::string before = h.Html();
    const CElementPos caret = h.CaretPos();
    const std::string report = h.Run(c.script);
    // A refused input is still a valid script line. An error in the report means the row itself is
    // misspelt, not that the editor said no.
    EXPECT_EQ(report.find("error"), std::string::npos) << report;
    EXPECT_EQ(h.Html() != before, c.changesPage) << h.Html();
    const bool moved = !(h.CaretPos() == caret) || h.View().GetSelection().IsNonEmpty();
    EXPECT_EQ(moved, c.movesCaretOrSelection);
    // An undo step has to exist exactly when the page changed: refused input must not leave an
    // empty step, and moving the caret alone must not record one.
    EXPECT_EQ(h.View().CanUndo(), c.changesPage);
}

// The lambda turns the row into a readable suffix, for example
// PageView/PageViewEditorState.InputActsOnlyWhereTheEditorAllowsIt/ArrowInRawMode in place of a
// bare index.
INSTANTIATE_TEST_SUITE_P(PageView, PageViewEditorState, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageViewEditorStateCaret, TheCaretShowsOnlyWhileTheFrameShowsThePageView)
{
    CViewHarness h("<p>hello</p>", 300, 100);
    ASSERT_TRUE(h.View().IsCaretShown());
    auto editor = std::make_shared<CFakePageEditor>();
    editor->mode = EditorViewMode::RawHtml;
    h.View().SetEditor(editor);
    EXPECT_FALSE(h.View().IsCaretShown());
    // The mode changes on the editor alone, with no second SetEditor call, so this passes only if
    // the view reads the mode at the time it is asked.
    editor->mode = EditorViewMode::Wysiwyg;
    EXPECT_TRUE(h.View().IsCaretShown());
    // An editor that went leaves the view shown and taking input again.
    editor->mode = EditorViewMode::RawHtml;
    editor->blocking = true;
    ASSERT_FALSE(h.View().AcceptsInput());
    // This drops the test's own reference. The view may hold the editor only weakly: an owning
    // reference would keep it alive in raw mode and blocking, and both checks below would fail.
    editor.reset();
    EXPECT_TRUE(h.View().IsCaretShown());
    EXPECT_TRUE(h.View().AcceptsInput());
}

TEST(PageViewEditorStateTwoEditors, EachViewFollowsTheEditorThatShowsIt)
{
    CUndoHistory::Get().Clear();
    CViewHarness raw("<p>hello world</p>", 400, 200), shown("<p>hello world</p>", 400, 200);
    const auto rawEditor = std::make_shared<CFakePageEditor>();
    rawEditor->mode = EditorViewMode::RawHtml;
    const auto shownEditor = std::make_shared<CFakePageEditor>();
    raw.View().SetEditor(rawEditor);
    shown.View().SetEditor(shownEditor);
    // Placing the caret from code has to succeed in the raw view as well. Only the typed input
    // further down is expected to be refused there.
    for (CViewHarness* h : {&raw, &shown}) {
        const TextSpot spot = FindSpot(h->View(), "world", 0);
        ASSERT_TRUE(h->View().PlaceCaret(CElementPos(spot.run, spot.offset)));
    }
    const std::string before = raw.Html();
    // Both pages start with equal HTML, so one snapshot serves for both comparisons after typing.
    ASSERT_EQ(shown.Html(), before);
    raw.Run("type x\n");
    shown.Run("type x\n");
    EXPECT_EQ(raw.Html(), before);
    EXPECT_NE(shown.Html(), before);
    EXPECT_FALSE(raw.View().IsCaretShown());
    EXPECT_TRUE(shown.View().IsCaretShown());
    CUndoHistory::Get().Clear();
}

// The format at the caret goes to the listener of the view it moves in, and a table cell's caret
// to the listener of the view that shows the table: two editors' bars follow their own views.
TEST(PageViewFormatListener, EachViewTellsItsOwnListener)
{
    CUndoHistory::Get().Clear();
    CViewHarness a("<p><b>bold</b> plain</p>", 400, 200), b("<p><i>lean</i> plain</p>", 400, 200);
    std::vector<CCharFormat> toldA, toldB;
    a.View().SetFormatListener([&toldA](const CCharFormat& f) { toldA.push_back(f); });
    b.View().SetFormatListener([&toldB](const CCharFormat& f) { toldB.push_back(f); });
    const TextSpot bold = FindSpot(a.View(), "bold", 2);
    a.Click(bold.client.x, bold.client.y);
    ASSERT_FALSE(toldA.empty());
    // The attributes are a bit mask, so each flag is tested by itself and other bits may be set
    // without harm.
    EXPECT_TRUE(toldA.back().m_nAttributes & CElement::AttrBold);
    EXPECT_TRUE(toldB.empty());
    const TextSpot lean = FindSpot(b.View(), "lean", 2);
    b.Click(lean.client.x, lean.client.y);
    const std::size_t toldAfterA = toldA.size();
    ASSERT_FALSE(toldB.empty());
    EXPECT_TRUE(toldB.back().m_nAttributes & CElement::AttrItalic);
    EXPECT_FALSE(toldB.back().m_nAttributes & CElement::AttrBold);
    EXPECT_EQ(toldA.size(), toldAfterA);
    // A view no editor listens to tells nobody, and the others hear nothing of it.
    CViewHarness c("<p><u>under</u></p>", 400, 200);
    const TextSpot under = FindSpot(c.View(), "under", 2);
    c.Click(under.client.x, under.client.y);
    EXPECT_EQ(toldA.size(), toldAfterA);
    EXPECT_TRUE(toldB.back().m_nAttributes & CElement::AttrItalic);
    CUndoHistory::Get().Clear();
}

TEST(PageViewFormatListener, ACellsCaretTellsTheListenerOfTheViewThatShowsTheTable)
{
    CUndoHistory::Get().Clear();
    CViewHarness h("<table border=1 width=300><tr><td><b>inside</b></td></tr></table><p>after</p>", 400, 200);
    std::vector<CCharFormat> told;
    h.View().SetFormatListener([&told](const CCharFormat& f) { told.push_back(f); });
    // Starting in plain text makes the latest report a non-bold one, so the bold report expected
    // later can come only from entering the cell.
    const TextSpot after = FindSpot(h.View(), "after", 1);
    h.Click(after.client.x, after.client.y);
    ASSERT_FALSE(told.empty());
    EXPECT_FALSE(told.back().m_nAttributes & CElement::AttrBold);
    const std::size_t before = told.size();
    CTable1* table = tabletest::FirstTable(h.View().GetPage());
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(h.View().ActivateCell(table->GetCell(0, 0), false));
    ASSERT_NE(h.View().GetActiveCellView(), nullptr);
    // The count must have grown before the last entry is read; otherwise back() would still be the
    // report from the click on "after".
    ASSERT_GT(told.size(), before);
    EXPECT_TRUE(told.back().m_nAttributes & CElement::AttrBold);
    CUndoHistory::Get().Clear();
}

class PageViewEditorStateBackground : public TwTest
{
};

// View > Background Image belongs to the editor: two views of one page file, one in an editor
// that shows the background picture and one in an editor that hides it, paint differently, and
// the switch takes effect on the next paint.
TEST_F(PageViewEditorStateBackground, EachEditorsSwitchDecidesForItsOwnViews)
{
    const CString folder = TempDir() + "web/";
    ASSERT_TRUE(CreateFolder(folder));
    // The tile is one solid colour, so the sampled pixel does not depend on where tiling starts.
    // Being 8 by 8, it can reach the point (150, 80) only by being repeated.
    constexpr COLORREF kTile = RGB(20, 160, 90);
    ASSERT_EQ(SaveImageFile(folder + "tile.png", CRasterImage(8, 8, kTile), kImageFormatPng), 1);
    // The picture is named relative to the page, so both files must lie in the same folder. The
    // white page colour is what shows when the picture is hidden.
    ASSERT_TRUE(WriteWholeFile(folder + "page.htm", "<body bgcolor=white background=\"tile.png\"><p>x</p></body>"));
    const auto showing = std::make_shared<CFakePageEditor>();
    const auto hiding = std::make_shared<CFakePageEditor>();
    hiding->background = false;
    CPageView a, b;
    a.SetEditor(showing);
    b.SetEditor(hiding);
    for (CPageView* view : {&a, &b}) {
        view->Resize(200, 100);
        CString error;
        ASSERT_TRUE(view->LoadFile(folder + "page.htm", &error)) << error.c_str();
        view->Update();
    }
    const POINT spot{150, 80}; // below the text, in no line's box
    EXPECT_EQ(a.GetBackingStore().GetPixel(spot.x, spot.y), kTile);
    EXPECT_EQ(b.GetBackingStore().GetPixel(spot.x, spot.y), RGB(255, 255, 255));
    hiding->background = true;
    // Setting the flag on the editor tells the view nothing, so the test marks the whole client
    // for repaint itself. The page is not loaded again.
    b.InvalidateAll();
    b.Update();
    EXPECT_EQ(b.GetBackingStore().GetPixel(spot.x, spot.y), kTile);
}

} // namespace
