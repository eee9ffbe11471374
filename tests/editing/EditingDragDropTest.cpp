/*
 * Drives dragging of a page's selection, and drops from other programs, through a CViewHarness
 * view and compares the saved body with exact text. Points come from FindSpot as client
 * coordinates, then go either to the harness's own mouse drag or straight to BeginDragSelection,
 * PageDragOver and PageDrop. The undo history is one object shared by the whole process, so the
 * fixtures empty it around each test and the tests can read CanUndo as a record of their own
 * edits. Positions have to be taken before a drop, since the drop changes the text they were
 * measured on.
 */
#include <gtest/gtest.h>

#include <string>

#include "elements/UndoHistory.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "view/DragDrop.h"
#include "view/ViewHarness.h"

namespace {

// Selects from `skip1` bytes into the run holding `from` to `skip2` bytes into the run holding `to`.
void Select(CViewHarness& h, const char* from, int skip1, const char* to, int skip2)
{
    const TextSpot a = FindSpot(h.View(), from), b = FindSpot(h.View(), to);
    // A failed ASSERT returns from this helper alone, which is why it must be void; the calling
    // test still runs on.
    ASSERT_TRUE(a.run && b.run);
    // Skips are added to where the text begins in its run: in "one two three" the word "two"
    // starts at 4, so skips 0 and 3 select bytes 4 to 7.
    ASSERT_TRUE(h.View().SetSelection(CElementPos(a.run, a.offset + skip1), CElementPos(b.run, b.offset + skip2)));
}

struct DragCase
{
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // just letters, digits or underscores.
    const char* name;
    const char* html;
    const char* from; // the selection: from this text plus skip1 ...
    int skip1;
    const char* to; // ... to this text plus skip2
    int skip2;
    const char* press; // pressed inside the selection: this text, one byte in
    const char* drop;  // dropped before the byte `dropSkip` into this text
    int dropSkip;
    bool copy;
    const char* expected; // the saved body
};

// Drop points count in the page before the source is removed. In the first row "two" is bytes 4 to
// 7 and the drop is at 8 + 2 = 10; taking the word out leaves both its spaces, and it lands
// between "th" and "ree". In the row across paragraphs, the leftover "first " joins "third ", and
// the paragraph end carried along splits the target before "here".
const DragCase kDragCases[] = {
    {"MoveWordForwardInItsRun", "<p>one two three</p>", "two", 0, "two", 3, "two", "three", 2, false,
     "\n<body>\n<p >one  thtworee</p>\n</body>\n"},
    {"MoveWordBackInItsRun", "<p>one two three</p>", "three", 0, "three", 5, "three", "one", 0, false,
     "\n<body>\n<p >threeone two </p>\n</body>\n"},
    {"CopyWordKeepsTheSource", "<p>one two three</p>", "two", 0, "two", 3, "two", "one", 3, true,
     "\n<body>\n<p >onetwo two three</p>\n</body>\n"},
    {"MoveBoldWordIntoAnotherParagraph", "<p>a <b>bold</b> word</p><p>second line</p>", "bold", 0, "bold", 4, "bold",
     "line", 0, false, "\n<body>\n<p >a  word</p><p >second <b>bold</b>line</p>\n</body>\n"},
    {"MoveAcrossParagraphsSplitsTheTarget", "<p>first one</p><p>second</p><p>third here</p>", "one", 0, "second", 6,
     "one", "here", 0, false, "\n<body>\n<p >first third </p><p >one</p>second<p >here</p>\n</body>\n"},
    {"CopyLinkText", "<p><a href=\"x.htm\">link</a> and more</p>", "link", 0, "link", 4, "link", "more", 2, true,
     "\n<body>\n<p ><a HREF=\"x.htm\">link</a> and mo<a HREF=\"x.htm\">link</a>re</p>\n</body>\n"},
};

class EditingDragDrop : public ::testing::TestWithParam<DragCase>
{
protected:
    // A step left by an earlier test would make CanUndo true after the single undo below.
    void SetUp() override { CUndoHistory::Get().Clear(); }
    void TearDown() override { CUndoHistory::Get().Clear(); }
};

TEST_P(EditingDragDrop, DropGivesThePageInOneUndoStep)
{
    const DragCase& c = GetParam();
    CViewHarness h(c.html, 500, 300);
    // Read back from the view, not taken from the case's html, because saving writes its own form,
    // such as "<p >" for "<p>".
    const std::string before = h.Html();
    Select(h, c.from, c.skip1, c.to, c.skip2);
    // One byte in, so the press falls within the selection and not on its edge.
    const POINT press = FindSpot(h.View(), c.press, 1).client;
    const POINT drop = FindSpot(h.View(), c.drop, c.dropSkip).client;
    // The release is one pixel left of the byte's position, and the expected bodies have the text
    // land directly before that byte.
    h.DragSelection(press.x, press.y, drop.x - 1, drop.y, c.copy);
    const std::string after = h.Html();
    EXPECT_EQ(after, c.expected);
    // Lines and pixels are those of a fresh layout and a full repaint.
    EXPECT_TRUE(SameAsFullRepaint(h.View()));
    // One step: one undo gives the page back byte for byte, one redo the dropped page.
    h.Undo();
    EXPECT_EQ(h.Html(), before);
    // A move both deletes and inserts; if these were recorded apart, one undo would leave a record
    // here.
    EXPECT_FALSE(h.View().CanUndo());
    h.Redo();
    EXPECT_EQ(h.Html(), after);
    EXPECT_FALSE(h.View().CanRedo());
}

INSTANTIATE_TEST_SUITE_P(Editing, EditingDragDrop, ::testing::ValuesIn(kDragCases),
                         [](const auto& info) { return std::string(info.param.name); });

class EditingDrop : public ::testing::Test
{
protected:
    void SetUp() override { CUndoHistory::Get().Clear(); }
    void TearDown() override { CUndoHistory::Get().Clear(); }
};

TEST_F(EditingDrop, ReleasingInsideTheSelectionKeepsThePageAndClearsTheSelection)
{
    CViewHarness h("<p>one two three</p>", 500, 300);
    const std::string before = h.Html();
    Select(h, "two", 0, "two", 3);
    const TextSpot inside = FindSpot(h.View(), "two", 1);
    // Dragged a little and dropped back into the selection.
    const TextSpot target = FindSpot(h.View(), "two", 2);
    // Both ends of the drag lie on the selected word, so there is nowhere to move it.
    h.DragSelection(inside.client.x, inside.client.y, target.client.x + 4, target.client.y, false);
    EXPECT_EQ(h.Html(), before);
    EXPECT_FALSE(h.View().GetSelection().IsNonEmpty());
    EXPECT_FALSE(h.View().CanUndo());
    // A press released in place does the same and puts the caret at the press point.
    Select(h, "two", 0, "two", 3);
    h.Click(inside.client.x, inside.client.y);
    // The handler fails the test as soon as it is called, so the next click passes just when no
    // drag begins.
    h.View().SetDragHandler([](int, int) { ADD_FAILURE() << "a click is not a drag"; });
    h.Click(inside.client.x, inside.client.y);
    EXPECT_EQ(h.Html(), before);
    // The run was looked up before the drag and the clicks, so this also shows that they did not
    // replace it.
    EXPECT_EQ(h.CaretPos().m_pElement, inside.run);
}

TEST_F(EditingDrop, AMoveToAnotherProgramDeletesTheSourceAsOneStep)
{
    CViewHarness h("<p>keep <i>gone</i> here</p>", 500, 300);
    const std::string before = h.Html();
    Select(h, "gone", 0, "gone", 4);
    const POINT press = FindSpot(h.View(), "gone", 1).client;
    CDropData carried;
    // The callback plays the receiving program: it is handed the data, and the effect it returns
    // decides what happens to the source. Move makes the source delete its selection.
    const bool dragged = BeginDragSelection(h.View(), press.x, press.y, [&](const CDropData& data) {
        carried = data;
        return DropEffect::Move;
    });
    EXPECT_TRUE(dragged);
    // The selection covers only the characters inside the italic tags, yet the markup carries the
    // tags along so the format survives.
    EXPECT_EQ(carried.m_html, "<i>gone</i>");
    EXPECT_EQ(carried.m_text, "gone");
    EXPECT_EQ(h.Html(), "\n<body>\n<p >keep  here</p>\n</body>\n");
    h.Undo();
    EXPECT_EQ(h.Html(), before);
    EXPECT_FALSE(h.View().CanUndo());
}

TEST_F(EditingDrop, ACopyToAnotherProgramLeavesThePage)
{
    CViewHarness h("<p>one</p><p>two</p>", 500, 300);
    const std::string before = h.Html();
    // Selects "ne", the paragraph end and "tw".
    Select(h, "one", 1, "two", 2);
    const POINT press = FindSpot(h.View(), "one", 2).client;
    CDropData carried;
    EXPECT_TRUE(BeginDragSelection(h.View(), press.x, press.y, [&](const CDropData& data) {
        carried = data;
        return DropEffect::Copy;
    }));
    // The first paragraph's end is selected, so its tags are written; the second is left partway,
    // so its text comes bare. The plain text has a line end in place of the paragraph end.
    EXPECT_EQ(carried.m_html, "<p >ne</p>tw");
    EXPECT_EQ(carried.m_text, "ne\ntw");
    // The page and its runs are as they were (the ends' splits were only for writing).
    EXPECT_EQ(h.Html(), before);
    EXPECT_FALSE(h.View().CanUndo());
    EXPECT_TRUE(h.View().GetSelection().IsNonEmpty());
}

struct ForeignCase
{
    const char* name;
    // Picks which half of CDropData is filled, the markup or the plain text; the other stays
    // unset.
    bool html;
    const char* data;
    const char* expected;
};

// Every row drops before "two" in "one two". Markup is parsed, so a whole paragraph splits the
// target in two, while plain text has its "<" escaped. In the last row "\r\n" gives one break, and
// the tab gives three non-breaking spaces and an ordinary one.
const ForeignCase kForeign[] = {
    {"HtmlIsBuilt", true, "<b>strong</b> words", "\n<body>\n<p >one <b>strong</b> wordstwo</p>\n</body>\n"},
    {"HtmlParagraphs", true, "<p>new para</p>", "\n<body>\n<p >one </p><p >new para</p><p >two</p>\n</body>\n"},
    {"PlainTextIsNotMarkup", false, "a<b & c", "\n<body>\n<p >one a&lt;b & ctwo</p>\n</body>\n"},
    {"PlainTextLinesBreak", false, "x\r\ny\tz", "\n<body>\n<p >one x<br>y&nbsp;&nbsp;&nbsp; ztwo</p>\n</body>\n"},
};

class EditingForeignDrop : public ::testing::TestWithParam<ForeignCase>
{
protected:
    void SetUp() override { CUndoHistory::Get().Clear(); }
    void TearDown() override { CUndoHistory::Get().Clear(); }
};

TEST_P(EditingForeignDrop, DataFromAnotherProgramIsInsertedAtThePoint)
{
    const ForeignCase& c = GetParam();
    CViewHarness h("<p>one two</p>", 500, 300);
    const std::string before = h.Html();
    const POINT at = FindSpot(h.View(), "two").client;
    CDropData data;
    (c.html ? data.m_bHasHtml : data.m_bHasText) = true;
    (c.html ? data.m_html : data.m_text) = c.data;
    EXPECT_EQ(PageDragOver(h.View(), at.x - 1, at.y, false, false), DropEffect::Move);
    // Move removes nothing from this page: the data came from elsewhere, and both original words
    // stay in the expected bodies.
    EXPECT_TRUE(PageDrop(h.View(), at.x - 1, at.y, DropEffect::Move, data));
    EXPECT_EQ(h.Html(), c.expected);
    h.Undo();
    EXPECT_EQ(h.Html(), before);
}

INSTANTIATE_TEST_SUITE_P(Editing, EditingForeignDrop, ::testing::ValuesIn(kForeign),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditingDrop, RefusedDrops)
{
    CViewHarness h("<p>one two three</p>", 500, 300);
    const std::string before = h.Html();
    const POINT at = FindSpot(h.View(), "three").client;
    // Complete data, so that a refusal below comes from the effect, the place or the view.
    CDropData data;
    data.m_bHasText = true;
    data.m_text = "x";
    // No data, no effect.
    EXPECT_FALSE(PageDrop(h.View(), at.x, at.y, DropEffect::Copy, CDropData()));
    EXPECT_FALSE(PageDrop(h.View(), at.x, at.y, DropEffect::None, data));
    // Onto the own selection.
    Select(h, "two", 0, "three", 5);
    // The point is at the start of "three", which the selection from "two" to the end of "three"
    // covers.
    EXPECT_FALSE(PageDrop(h.View(), at.x, at.y, DropEffect::Copy, data));
    // Text of nothing but line ends' carriage returns and zero bytes leaves nothing to insert.
    h.View().ClearSelection();
    CDropData blank;
    blank.m_bHasText = true;
    // The length is given because a string built from the literal alone would stop at the zero
    // byte and hold two characters, not three.
    blank.m_text = std::string("\r\r\0", 3);
    EXPECT_FALSE(PageDrop(h.View(), at.x, at.y, DropEffect::Copy, blank));
    EXPECT_EQ(h.Html(), before);
    EXPECT_FALSE(h.View().CanUndo());
    // A display-only view shows the no-drop pointer and takes nothing.
    h.View().ClearSelection();
    h.View().SetNoEdit(true);
    // The same flags give Copy in an editable view.
    EXPECT_EQ(PageDragOver(h.View(), at.x, at.y, true, false), DropEffect::None);
    EXPECT_FALSE(PageDrop(h.View(), at.x, at.y, DropEffect::Copy, data));
    EXPECT_EQ(h.Html(), before);
    EXPECT_FALSE(h.View().CanUndo());
}

// The first flag alone gives Copy and both together give Link; the second alone changes nothing,
// so the effect stays Move as with no key.
TEST_F(EditingDrop, TheKeysChooseTheEffect)
{
    CViewHarness h("<p>one</p>", 300, 100);
    const POINT at = FindSpot(h.View(), "one").client;
    EXPECT_EQ(PageDragOver(h.View(), at.x, at.y, false, false), DropEffect::Move);
    EXPECT_EQ(PageDragOver(h.View(), at.x, at.y, true, false), DropEffect::Copy);
    EXPECT_EQ(PageDragOver(h.View(), at.x, at.y, true, true), DropEffect::Link);
    EXPECT_EQ(PageDragOver(h.View(), at.x, at.y, false, true), DropEffect::Move);
}

} // namespace
