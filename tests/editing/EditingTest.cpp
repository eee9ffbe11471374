#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/Composite.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "view/ViewHarness.h"

namespace {

class Editing : public ::testing::Test
{
protected:
    void SetUp() override { CUndoHistory::Get().Clear(); }
    void TearDown() override { CUndoHistory::Get().Clear(); }
};

// Puts the caret `skip` bytes into the first run that holds `needle`.
void CaretAt(CViewHarness& h, const std::string& needle, int skip)
{
    const TextSpot spot = FindSpot(h.View(), needle);
    ASSERT_TRUE(spot.run);
    ASSERT_TRUE(h.View().PlaceCaret(CElementPos(spot.run, spot.offset + skip)));
}

struct KeyCase
{
    const char* name;
    const char* html;
    const char* needle; // the caret goes `skip` bytes into it
    int skip;
    const char* script;
    const char* expected;  // the saved body
    const char* caretText; // the caret's run text, "" for a caret on a break
    int caretOffset;
};

std::string CaretRunText(CViewHarness& h)
{
    const CElementPos pos = h.CaretPos();
    if (!pos.m_pElement || !pos.m_pElement->IsType(ElementType::TString)) return "";
    return static_cast<const char*>(static_cast<CTString*>(pos.m_pElement)->GetText());
}

const KeyCase kCases[] = {
#include "EditingCases.inc"
};

class EditingKeys : public ::testing::TestWithParam<KeyCase>
{
protected:
    void SetUp() override { CUndoHistory::Get().Clear(); }
    void TearDown() override { CUndoHistory::Get().Clear(); }
};

TEST_P(EditingKeys, ScriptGivesPageAndCaret)
{
    const KeyCase& c = GetParam();
    CViewHarness h(c.html, 500, 400);
    const std::string before = h.Html();
    CaretAt(h, c.needle, c.skip);
    const std::string report = h.Run(c.script);
    EXPECT_EQ(report.find("error"), std::string::npos) << report;
    const std::string after = h.Html();
    EXPECT_EQ(after, c.expected);
    EXPECT_EQ(CaretRunText(h), c.caretText);
    EXPECT_EQ(h.CaretPos().m_nOffset, c.caretOffset);
    // Every step undoes back to the page as loaded, and redoes to the edited page.
    while (h.View().CanUndo())
        h.Undo();
    EXPECT_EQ(h.Html(), before);
    while (h.View().CanRedo())
        h.Redo();
    EXPECT_EQ(h.Html(), after);
}

INSTANTIATE_TEST_SUITE_P(Editing, EditingKeys, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(Editing, TypingAtTheEndOfAWrappedLineStaysInItsRunAndLine)
{
    // The picture is too wide for the first line, so the typed text ends that line; the caret's
    // element position there names the picture on the next line.
    CViewHarness h("<body><img src=\"x.gif\" width=780 height=10> rest</body>", 379, 283);
    h.Type("abc");
    // One run holds the text, and the caret stays after it on the first line.
    const CLayoutBox* caretBox = h.View().GetCaret().m_pos.m_pBox;
    ASSERT_TRUE(caretBox && caretBox->GetElement()->IsType(ElementType::TString));
    EXPECT_EQ(std::string(static_cast<CTString*>(caretBox->GetElement())->GetText()), "abc");
    EXPECT_EQ(caretBox->GetLine(), h.View().GetLines().FirstLine());
    EXPECT_EQ(h.View().GetCaret().m_pos.m_nOffset, 3);
    h.Undo();
    h.Undo();
    h.Undo();
    EXPECT_EQ(h.Html().find("abc"), std::string::npos);
}

TEST_F(Editing, TypingOnAnEmptyPageMakesAParagraph)
{
    CViewHarness h("", 400, 300);
    h.Type("Hi");
    EXPECT_EQ(h.View().GetBeepCount(), 0);
    EXPECT_NE(h.Html().find("Hi"), std::string::npos) << h.Html();
    EXPECT_EQ(CaretRunText(h), "Hi");
    EXPECT_EQ(h.CaretPos().m_nOffset, 2);
}

TEST_F(Editing, DeletingASelectionAcrossParagraphsTakesPicturesToo)
{
    CViewHarness h("<p>one <img src=\"x.gif\" width=10 height=10> two</p><p>three four</p>", 500, 300);
    const TextSpot from = FindSpot(h.View(), "one", 1);
    const TextSpot to = FindSpot(h.View(), "three", 2);
    ASSERT_TRUE(h.View().SetSelection(CElementPos(from.run, from.offset), CElementPos(to.run, to.offset)));
    const std::string before = h.Html();
    h.Key(PageKey::Delete);
    const std::string after = h.Html();
    EXPECT_EQ(after.find("img"), std::string::npos) << after;
    EXPECT_EQ(after.find("two"), std::string::npos) << after;
    EXPECT_NE(after.find("oree four"), std::string::npos) << after;
    EXPECT_FALSE(h.View().GetSelection().IsNonEmpty());
    h.Undo();
    EXPECT_EQ(h.Html(), before);
    h.Redo();
    EXPECT_EQ(h.Html(), after);
}

TEST_F(Editing, EqualSelectionEndsCountAsEmpty)
{
    CViewHarness h("<p>abcdef</p>", 400, 300);
    const TextSpot spot = FindSpot(h.View(), "abcdef", 2);
    ASSERT_TRUE(h.View().PlaceCaret(CElementPos(spot.run, 2)));
    ASSERT_TRUE(h.View().SetSelection(CElementPos(spot.run, 2), CElementPos(spot.run, 2)));
    h.Key(PageKey::Delete);
    EXPECT_NE(h.Html().find("abdef"), std::string::npos) << h.Html();
}

TEST_F(Editing, BackspaceAtThePageStartBeepsAndKeepsThePage)
{
    CViewHarness h("<p>abc</p>", 400, 300);
    CaretAt(h, "abc", 0);
    const std::string before = h.Html();
    h.Backspace();
    EXPECT_EQ(h.View().GetBeepCount(), 1);
    EXPECT_EQ(h.Html(), before);
    EXPECT_FALSE(h.View().CanUndo());
}

TEST_F(Editing, UndoRedoCommandsFollowTheHistory)
{
    CViewHarness h("<p>abc</p>", 400, 300);
    CPageView& v = h.View();
    EXPECT_FALSE(v.CanUndo());
    EXPECT_FALSE(v.CanRedo());
    v.OnUndoCommand(); // nothing to undo: nothing happens
    EXPECT_EQ(h.Html().find("abc") != std::string::npos, true);
    CaretAt(h, "abc", 3);
    h.Type("d");
    EXPECT_TRUE(v.CanUndo());
    EXPECT_FALSE(v.CanRedo());
    v.SetFocus(false);
    v.OnUndoCommand();
    EXPECT_TRUE(v.HasFocus());
    EXPECT_NE(h.Html().find("abc<"), std::string::npos) << h.Html();
    EXPECT_TRUE(v.CanRedo());
    v.OnRedoCommand();
    EXPECT_NE(h.Html().find("abcd"), std::string::npos);
    EXPECT_EQ(CaretRunText(h), "abcd");
    EXPECT_EQ(h.CaretPos().m_nOffset, 4);
    v.OnUndoCommand();
    // A new edit after an undo drops the step that could be redone.
    h.Type("x");
    EXPECT_FALSE(v.CanRedo());
}

} // namespace

namespace {

// Whether what the view painted bit by bit equals what it paints from scratch.
int PixelsDifferingFromFullRepaint(CPageView& view)
{
    view.Update();
    const CRasterImage incremental = view.GetBackingStore();
    view.InvalidateAll();
    view.Update();
    const CRasterImage& full = view.GetBackingStore();
    int differing = 0;
    for (int y = 0; y < full.Height(); ++y)
        for (int x = 0; x < full.Width(); ++x)
            differing += incremental.GetPixel(x, y) != full.GetPixel(x, y);
    return differing;
}

TEST_F(Editing, CharacterReplacedBySameWidthOneIsRepainted)
{
    // "b" and "d" have the same advance in the usual text faces: the line's boxes keep their
    // size, and only the characters they showed tell the old line from the new one.
    CViewHarness h("<p>abc abc</p>", 400, 200);
    CPageView& v = h.View();
    const TextSpot spot = FindSpot(v, "abc");
    ASSERT_TRUE(spot.run);
    v.Update();
    {
        CViewEditTransaction transaction(v, true);
        spot.run->DeleteText(1, &transaction);
        spot.run->InsertText('d', 1, &transaction);
        transaction.End();
    }
    EXPECT_EQ(spot.run->GetText(), CString("adc abc"));
    EXPECT_EQ(PixelsDifferingFromFullRepaint(v), 0);
}

} // namespace
