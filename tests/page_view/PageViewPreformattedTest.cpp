// Edits inside preformatted text lay out only the lines between the line breaks around them: Enter
// (which splits the text into two blocks), Shift+Enter, Backspace and Delete joining two lines or
// two blocks, pasted lines and a new run typed on an empty line. Each leaves the lines, their
// elements, the pixels and the caret a full layout gives, is undone whole, and the page is saved
// as it always was.

#include <gtest/gtest.h>

#include <string>

#include "elements/Composite.h"
#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "elements/UndoHistory.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/layout-dump/LayoutDump.h"
#include "view/ElementLayout.h"
#include "view/ViewHarness.h"

namespace {

using namespace ElementType;

std::string SamplePage()
{
    return ReadBytes(FixturePath("page_view/preformatted.html"));
}

// The first run whose text holds the needle, found in the page's tree.
CTString* RunHolding(CHtmlNode* node, const std::string& needle)
{
    if (node->IsType(TString) && static_cast<CTString*>(node)->GetText().Find(needle.c_str()) >= 0)
        return static_cast<CTString*>(node);
    if (node->IsType(Composite))
        for (CHtmlNode* child : static_cast<CComposite*>(node)->GetChildren())
            if (CTString* run = RunHolding(child, needle)) return run;
    return nullptr;
}

// The nearest line break before or after the node among its siblings.
CHtmlNode* BreakBeside(CHtmlNode* node, bool after)
{
    for (CHtmlNode* n = node; n; n = after ? n->GetNextSibling() : n->GetPrevSibling())
        if (n->IsType(LineBrk)) return n;
    return nullptr;
}

enum class Action { Enter, ShiftEnter, Backspace, Delete, Paste, Type, EnterThenBackspace };
enum class Where { InRun, LineStart, LineEnd, EmptyLine };

struct Edit
{
    const char* needle; // the run the edit is at (its line)
    int skip;           // with InRun: the byte of the run the caret goes before
    Where where;
    Action action;
};

// The caret where the edit goes; false when the page has no such place.
bool PlaceFor(CPageView& view, const Edit& edit)
{
    CTString* run = RunHolding(&view.GetPage(), edit.needle);
    if (!run) return false;
    switch (edit.where) {
    case Where::InRun: return view.PlaceCaret(CElementPos(run, run->GetText().Find(edit.needle) + edit.skip));
    case Where::LineStart: {
        CHtmlNode* brk = BreakBeside(run, false);
        return brk && view.PlaceCaret(CElementPos(brk, 1));
    }
    case Where::LineEnd: {
        CHtmlNode* brk = BreakBeside(run, true);
        return brk && view.PlaceCaret(CElementPos(brk, 0));
    }
    case Where::EmptyLine: {
        // The line after the run's line holds its break alone.
        CHtmlNode* brk = BreakBeside(run, true);
        CHtmlNode* empty = brk ? brk->GetNextSibling() : nullptr;
        return empty && empty->IsType(LineBrk) && view.PlaceCaret(CElementPos(empty, 0));
    }
    }
    return false;
}

void Apply(CViewHarness& h, Action action)
{
    switch (action) {
    case Action::Enter: h.Enter(); break;
    case Action::ShiftEnter: h.Enter(true); break;
    case Action::Backspace: h.Backspace(); break;
    case Action::Delete: h.Key(PageKey::Delete); break;
    case Action::Paste:
        h.View().InsertPlainText("first pasted\nsecond pasted\nthird");
        h.View().Update();
        break;
    case Action::Type: h.Type("x"); break;
    case Action::EnterThenBackspace:
        h.Enter();
        h.Backspace();
        break;
    }
}

// Every line box shows the element the same box of a full layout shows; the index of the first
// line that differs, -1 when none does.
int FirstLineOfOtherElements(const CLineList& lines, const CLineList& fresh)
{
    for (int i = 0; i < lines.GetLineCount() && i < fresh.GetLineCount(); ++i) {
        const auto& mine = lines.GetLines()[static_cast<std::size_t>(i)]->GetBoxes();
        const auto& theirs = fresh.GetLines()[static_cast<std::size_t>(i)]->GetBoxes();
        if (mine.size() != theirs.size()) return i;
        for (std::size_t b = 0; b < mine.size(); ++b)
            if (mine[b]->GetElement() != theirs[b]->GetElement()) return i;
    }
    return lines.GetLineCount() == fresh.GetLineCount() ? -1 : std::min(lines.GetLineCount(), fresh.GetLineCount());
}

const Edit kEdits[] = {
    {"name_5 ", 3, Where::InRun, Action::Enter},
    {"name_6 ", 0, Where::LineEnd, Action::Enter},
    {"name_0 ", 2, Where::InRun, Action::Enter},    // the block's first line
    {"name_23 ", 0, Where::LineEnd, Action::Enter}, // the line before the block's end
    {"name_7 ", 0, Where::LineStart, Action::Backspace},
    {"name_8 ", 0, Where::LineEnd, Action::Delete},
    {"name_1 ", 0, Where::LineStart, Action::Backspace}, // joins the first two lines
    {"name_9 ", 4, Where::InRun, Action::ShiftEnter},
    {"name_10 ", 2, Where::InRun, Action::Paste},
    {"name_11 ", 0, Where::EmptyLine, Action::Type},
    {"name_17 ", 0, Where::EmptyLine, Action::Backspace},      // the empty line goes
    {"name_14 ", 3, Where::InRun, Action::EnterThenBackspace}, // joins the two blocks again
    {"name_15 ", 0, Where::LineEnd, Action::EnterThenBackspace},
};

class PageViewPreformatted : public ::testing::Test
{
protected:
    void SetUp() override { CUndoHistory::Get().Clear(); }
    void TearDown() override { CUndoHistory::Get().Clear(); }
};

TEST_F(PageViewPreformatted, AnEditLaysOutOnlyTheLinesAroundItAsAFullLayoutWould)
{
    for (const Edit& edit : kEdits) {
        SCOPED_TRACE(std::string(edit.needle) + " where " + std::to_string(static_cast<int>(edit.where)) + " action " +
                     std::to_string(static_cast<int>(edit.action)));
        CUndoHistory::Get().Clear();
        CViewHarness h(SamplePage(), 600, 900);
        CPageView& v = h.View();
        const std::string original = h.Html();
        ASSERT_TRUE(PlaceFor(v, edit));
        v.Update();
        const int layouts = v.GetLayoutCount();
        const long placed = v.GetLines().GetLinesPlaced();
        Apply(h, edit.action);
        // Enter and the Backspace after it give the text back as it was.
        EXPECT_EQ(h.Html() == original, edit.action == Action::EnterThenBackspace);
        // The lines around the edit (and a new block's last line), not the sample's thirty.
        EXPECT_EQ(v.GetLayoutCount(), layouts);
        EXPECT_LE(v.GetLines().GetLinesPlaced() - placed, 8);

        CLineList fresh;
        LayoutInto(v.GetPage(), fresh, v.GetMeasureCanvas(), v.GetLines().GetMargins().m_nRightEdge);
        EXPECT_EQ(DumpLineList(v.GetLines()), DumpLineList(fresh));
        EXPECT_EQ(FirstLineOfOtherElements(v.GetLines(), fresh), -1);
        int row = -1;
        EXPECT_TRUE(SameAsFullRepaint(v, &row)) << "row " << row;
        // The caret stands where it stands after a full layout of the same page.
        const CElementPos caret = h.CaretPos();
        const POINT point = h.CaretPoint();
        v.RelayoutWhole();
        EXPECT_EQ(h.CaretPos(), caret);
        EXPECT_EQ(h.CaretPoint().x, point.x);
        EXPECT_EQ(h.CaretPoint().y, point.y);

        // One undo step takes the edit back (two for Enter and the Backspace after it).
        while (v.CanUndo())
            h.Undo();
        EXPECT_EQ(h.Html(), original);
        CLineList undone;
        LayoutInto(v.GetPage(), undone, v.GetMeasureCanvas(), v.GetLines().GetMargins().m_nRightEdge);
        EXPECT_EQ(DumpLineList(v.GetLines()), DumpLineList(undone));
    }
}

// Enter splits the line and the caret goes to the start of the second part: the rest of the
// run, on the next line at the line's left edge; the first part keeps the text before the caret.
TEST_F(PageViewPreformatted, EnterPutsTheCaretAtTheStartOfTheNewLine)
{
    CViewHarness h(SamplePage(), 600, 900);
    CPageView& v = h.View();
    ASSERT_TRUE(PlaceFor(v, kEdits[0]));
    v.Update();
    const POINT before = h.CaretPoint();
    h.Enter();
    const CElementPos caret = h.CaretPos();
    ASSERT_NE(caret.m_pElement, nullptr);
    ASSERT_TRUE(caret.m_pElement->IsType(TString));
    EXPECT_EQ(caret.m_nOffset, 0);
    EXPECT_EQ(static_cast<CTString*>(caret.m_pElement)->GetText(), CString("e_5 = f(5, &t[5]); "));
    EXPECT_GT(h.CaretPoint().y, before.y);
    EXPECT_LT(h.CaretPoint().x, before.x);
    // The block before the caret's ends with the text before it.
    CHtmlNode* first = caret.m_pElement->GetParent()->GetPrevSibling();
    ASSERT_TRUE(first && first->IsType(TextBlock));
    CHtmlNode* head = static_cast<CComposite*>(first)->GetLastChild()->GetPrevSibling();
    ASSERT_TRUE(head && head->IsType(TString));
    EXPECT_EQ(static_cast<CTString*>(head)->GetText(), CString(" nam"));
}

// The same edits one after another through the view, saved: the bytes the editor always wrote
// for them (two "pre" blocks where Enter split one, line ends where lines were joined or broken).
TEST_F(PageViewPreformatted, EditedSampleIsSavedAsBefore)
{
    CViewHarness h(SamplePage(), 600, 900);
    CPageView& v = h.View();
    for (const Edit& edit : kEdits) {
        SCOPED_TRACE(edit.needle);
        ASSERT_TRUE(PlaceFor(v, edit));
        v.Update();
        Apply(h, edit.action);
    }
    ExpectMatchesGolden(v.GetPage().WritePageBytes(), FixturePath("page_view/preformatted-edited.html"));
}

} // namespace
