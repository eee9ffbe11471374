/*
 * Checks that designer edits of a frameset can be undone and redone exactly, mostly by comparing
 * the text the frameset writes before and after. Edits go through the frameset element, which
 * records steps in the history of the frames fixture; the tests then step that history back and
 * forth. Some also compare node pointers, panes' shown flags and the use counts in the global
 * frame name list. Pages loaded through one fixture share its history, and destroying a page drops
 * its steps. The last tests move the bars between panes and check the resulting sizes.
 */
#include "FramesTestUtil.h"

#include "elements/TString.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {
// Loads a page with three columns: frame a, frame b and a nested frameset holding frame c. Its
// text is kept in original, and a fatal failure in SetUp keeps the test body from running.
class FramesUndo : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        page = frames.Load("<frameset cols=\"100,*,20%\"><frame name=a><frame name=b><frameset rows=\"*\">"
                           "<frame name=c></frameset></frameset>");
        element = FramesetOf(*page);
        ASSERT_NE(element, nullptr);
        original = WriteFrameset(*element);
    }
    void TearDown() override
    {
        // The page has to go before the base class tears down, and while the frames fixture with
        // its history still exists.
        page.reset();
        TwTest::TearDown();
    }
    CFramesetNode* Top() const { return element->GetRoot()->GetTop(); }
    CFramePane* TopPane(int index) const { return Top()->GetPanes()[static_cast<size_t>(index)]; }
    // Takes one step back: the history hands over the step, and the step does the work. The
    // history belongs to the fixture, so this also undoes edits of other pages loaded through it.
    void Undo()
    {
        ASSERT_TRUE(frames.history.CanUndo());
        frames.history.StepUndo()->Undo(nullptr);
    }
    void Redo()
    {
        ASSERT_TRUE(frames.history.CanRedo());
        frames.history.StepRedo()->Redo(nullptr);
    }

    // Declared before the page so that it is destroyed after it; a page being destroyed still
    // removes its steps from this history.
    CFramesFixture frames;
    std::unique_ptr<CHTMLDoc> page;
    CFramesetElement* element = nullptr;
    std::string original;
};

// The pane is only detached by the delete. It can still be read afterwards, and undo puts the same
// pane and frame objects back, so pointers held across the edit stay valid. The name's use count
// follows the pane: 0 while it is out, 1 once it returns.
TEST_F(FramesUndo, DeletedMiddleFrameComesBackInPlace)
{
    CFramePane* middle = TopPane(1);
    CFrameNode* frame = middle->GetContent();
    element->DeletePane(Top(), middle);
    EXPECT_EQ(WriteFrameset(*element), "<frameset cols=\"100,20%\">\n<frame name=\"a\" scrolling=auto>\n"
                                       "<frameset rows=\"*\">\n<frame name=\"c\" scrolling=auto>\n</frameset>\n"
                                       "</frameset>\n");
    EXPECT_FALSE(middle->m_bShown);
    EXPECT_EQ(g_frameNames.GetUseCount("b"), 0);
    Undo();
    EXPECT_EQ(WriteFrameset(*element), original);
    EXPECT_EQ(TopPane(1), middle);
    EXPECT_EQ(middle->GetContent(), frame);
    EXPECT_TRUE(middle->m_bShown);
    EXPECT_EQ(g_frameNames.GetUseCount("b"), 1);
    Redo();
    EXPECT_EQ(Top()->IndexOf(middle), -1);
    EXPECT_FALSE(middle->m_bShown);
    EXPECT_GT(frames.host.relayouts, 0);
}

TEST_F(FramesUndo, ConvertedContainerUndoesToTheSameNodes)
{
    // The insert is a step of its own, separate from the conversion below. That is why the end of
    // the test needs two undos in a row to reach the original text.
    CFramePane* pane = element->InsertNewPaneAfter(Top(), TopPane(0), CFrameSizeEntry{0, 50, 50});
    CFrameNode* empty = pane->GetContent();
    ASSERT_EQ(empty->GetKind(), CFrameNode::EmptyKind);
    CFrameAttributes attributes;
    attributes.name = "fresh";
    CFramePageNode* frame = element->ConvertToFrame(pane, attributes);
    EXPECT_EQ(pane->GetContent(), frame);
    EXPECT_EQ(g_frameNames.GetUseCount("fresh"), 1);
    Undo();
    EXPECT_EQ(pane->GetContent(), empty);
    EXPECT_FALSE(frame->m_bShown);
    EXPECT_EQ(g_frameNames.GetUseCount("fresh"), 0);
    Redo();
    EXPECT_EQ(pane->GetContent(), frame);
    EXPECT_EQ(g_frameNames.GetUseCount("fresh"), 1);
    Undo();
    Undo();
    EXPECT_EQ(WriteFrameset(*element), original);
}

TEST_F(FramesUndo, NoFramesComesBackWithItsContent)
{
    element->AddNoFrames();
    CNoFramesNode* noFrames = element->GetRoot()->GetNoFrames();
    ASSERT_NE(noFrames, nullptr);
    CHTMLDoc& alternative = noFrames->GetPage();
    // The text goes straight into the alternative page and records no step, so the single undo
    // below takes away the whole node. Redo brings back that same node, with the text still in it.
    alternative.InsertFirstChild(new CTString("typed"), nullptr);
    const std::string withText = WriteFrameset(*element);
    EXPECT_NE(withText.find("typed"), std::string::npos);
    Undo();
    EXPECT_EQ(element->GetRoot()->GetNoFrames(), nullptr);
    EXPECT_EQ(WriteFrameset(*element), original);
    Redo();
    EXPECT_EQ(element->GetRoot()->GetNoFrames(), noFrames);
    EXPECT_EQ(WriteFrameset(*element), withText);
    element->DeleteNoFrames();
    EXPECT_EQ(WriteFrameset(*element), original);
    Undo();
    EXPECT_EQ(WriteFrameset(*element), withText);
}

// Switching the view changes nothing that is written, so it must not add to the history.
TEST_F(FramesUndo, ShowingNoFramesIsNotAStep)
{
    element->AddNoFrames();
    const int steps = frames.history.GetCount();
    element->ShowNoFrames(false);
    element->ShowNoFrames(true);
    EXPECT_EQ(frames.history.GetCount(), steps);
}

TEST_F(FramesUndo, SameSizeRecordsNothing)
{
    // The entry's size is 0 while the pane's own is 100, yet it counts as the same: kind and value
    // decide, not the computed size.
    element->SetPaneSize(TopPane(0), CFrameSizeEntry{0, 100, 0});
    EXPECT_FALSE(frames.history.CanUndo());
    element->SetPaneSize(TopPane(0), CFrameSizeEntry{1, 30, 0});
    EXPECT_EQ(WriteFrameset(*element).substr(0, 32), "<frameset cols=\"30%,*,20%\">\n<fra");
    // The relative share follows the new percentages.
    EXPECT_EQ(TopPane(1)->m_entry.size, 50);
    Undo();
    EXPECT_EQ(WriteFrameset(*element), original);
    EXPECT_EQ(TopPane(1)->m_entry.size, 80);
}

// Frame c is the only pane of the nested frameset. Deleting it also removes the pane that held the
// frameset, which makes two steps, so two undos are needed.
TEST_F(FramesUndo, EmptiedNestedFramesetLeavesItsParent)
{
    CFramePane* holder = TopPane(2);
    auto* nested = static_cast<CFramesetNode*>(holder->GetContent());
    element->DeletePane(nested, nested->GetPanes()[0]);
    EXPECT_EQ(Top()->GetPanes().size(), 2u);
    EXPECT_EQ(Top()->IndexOf(holder), -1);
    EXPECT_EQ(g_frameNames.GetUseCount("c"), 0);
    EXPECT_EQ(frames.history.GetCount(), 2);
    Undo();
    Undo();
    EXPECT_EQ(WriteFrameset(*element), original);
    EXPECT_EQ(g_frameNames.GetUseCount("c"), 1);
}

// The top frameset can't be removed like a nested one, so its last pane stays and only the content
// is swapped for an empty container. That is one step.
TEST_F(FramesUndo, LastFrameOfTheTopFramesetBecomesAnEmptyContainer)
{
    auto single = frames.Load("<frameset rows=\"*\"><frame src=x.htm name=only></frameset>");
    CFramesetElement* one = FramesetOf(*single);
    const std::string before = WriteFrameset(*one);
    CFramesetNode* top = one->GetRoot()->GetTop();
    CFrameNode* frame = top->GetPanes()[0]->GetContent();
    one->DeletePane(top, top->GetPanes()[0]);
    EXPECT_EQ(WriteFrameset(*one), "<frameset rows=\"*\">\n<frame vzkcontainer>\n</frameset>\n");
    // Undo brings the frame itself back, not a new empty container.
    Undo();
    EXPECT_EQ(WriteFrameset(*one), before);
    EXPECT_EQ(top->GetPanes()[0]->GetContent(), frame);
    EXPECT_EQ(g_frameNames.GetUseCount("only"), 1);
}

TEST_F(FramesUndo, DestroyingThePageDropsTheDesignerSteps)
{
    element->InsertNewPaneBefore(Top(), TopPane(0), CFrameSizeEntry{});
    // The insert put a new pane at index 0, so index 1 is now frame a.
    element->DeletePane(Top(), TopPane(1));
    Undo();
    // One step is still done and the other undone. The count covers both, and both must go with
    // the page.
    ASSERT_EQ(frames.history.GetCount(), 2);
    page.reset();
    EXPECT_EQ(frames.history.GetCount(), 0);
    EXPECT_TRUE(ListedFrameNames().empty());
}

// Random designer steps, then undo of every one: the frameset writes what it wrote at first; redo
// of every one: what it wrote at the end.
TEST_F(FramesUndo, RandomStepsUndoToTheOriginalBytes)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        auto scratch = frames.Load("<frameset cols=\"100,*,20%\"><frame src=a.htm name=a><frame name=b>"
                                   "<frameset rows=\"*,2*\"><frame name=c><frame vzkcontainer></frameset>"
                                   "</frameset><noframes><p>alt</p></noframes>");
        CFramesetElement* e = FramesetOf(*scratch);
        const std::string first = WriteFrameset(*e);
        // The generator's sequence is fixed by its seed, so the seed printed on a failure is
        // enough to repeat the run.
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        int steps = 0;
        for (int i = 0; i < 40; ++i) {
            // Every frameset of the tree with its panes.
            std::vector<CFramesetNode*> framesets{e->GetRoot()->GetTop()};
            // Indexed because the loop appends to the vector it walks, which would invalidate
            // iterators. Nested framesets are thereby found at any depth. The list is rebuilt on
            // each round, since the previous edit may have changed the tree.
            for (size_t f = 0; f < framesets.size(); ++f)
                for (CFramePane* pane : framesets[f]->GetPanes())
                    if (pane->GetContent()->GetKind() == CFrameNode::FramesetKind)
                        framesets.push_back(static_cast<CFramesetNode*>(pane->GetContent()));
            CFramesetNode* fs = framesets[static_cast<size_t>(pick(static_cast<int>(framesets.size())))];
            // pick(0) would divide by zero.
            if (fs->GetPanes().empty()) continue;
            CFramePane* pane = fs->GetPanes()[static_cast<size_t>(pick(static_cast<int>(fs->GetPanes().size())))];
            // A call may record no step, one or several, so the steps are counted by the history's
            // growth. Nothing is undone inside this loop.
            const int before = frames.history.GetCount();
            switch (pick(8)) {
            // Braced initialisers are evaluated left to right, so the two picks keep a fixed order
            // and the run stays repeatable.
            case 0: e->InsertNewPaneBefore(fs, pane, CFrameSizeEntry{pick(3), pick(5) + 1, 0}); break;
            case 1: e->InsertNewPaneAfter(fs, pane, CFrameSizeEntry{pick(3), pick(5) + 1, 0}); break;
            case 2: e->DeletePane(fs, pane); break;
            case 3: e->SetPaneSize(pane, CFrameSizeEntry{pick(3), pick(200), 0}); break;
            case 4:
                if (pane->GetContent()->GetKind() == CFrameNode::EmptyKind) {
                    CFrameAttributes attributes;
                    // The round number makes the new name differ from those given in other rounds.
                    attributes.name = CString("n") + CString(std::to_string(i).c_str());
                    attributes.scrolling = pick(3);
                    e->ConvertToFrame(pane, attributes);
                }
                break;
            case 5:
                if (pane->GetContent()->GetKind() == CFrameNode::EmptyKind)
                    e->ConvertToFrameset(pane, pick(2), std::vector<CFrameSizeEntry>(2, CFrameSizeEntry{2, 1, 50}));
                break;
            case 6:
                if (pick(2))
                    e->AddNoFrames();
                else
                    e->DeleteNoFrames();
                break;
            case 7:
                if (pane->GetContent()->GetKind() == CFrameNode::PageKind) {
                    auto* frame = static_cast<CFramePageNode*>(pane->GetContent());
                    CFrameAttributes attributes = frame->GetAttributes();
                    // The longer name and the flipped flag make sure that the attributes differ
                    // from the present ones.
                    attributes.name = attributes.name + "x";
                    attributes.resizable = !attributes.resizable;
                    e->EditFrameProperties(frame, attributes);
                }
                break;
            }
            steps += frames.history.GetCount() - before;
        }
        // Guards against a run that recorded hardly anything, for which the comparisons below
        // would prove little.
        ASSERT_GT(steps, 10) << seed;
        const std::string last = WriteFrameset(*e);
        while (frames.history.CanUndo())
            Undo();
        EXPECT_EQ(WriteFrameset(*e), first) << "seed " << seed;
        while (frames.history.CanRedo())
            Redo();
        EXPECT_EQ(WriteFrameset(*e), last) << "seed " << seed;
        // Empties the history for the next seed, whose undo loop runs until nothing is left.
        scratch.reset();
        EXPECT_EQ(frames.history.GetCount(), 0);
    }
}
} // namespace

namespace {
// Dragging the bar after a pane: the sizes both sides of it take, written back as the frameset's
// size text, and undone as one step.
TEST(FramesMoveBar, BarsMoveAsOneStepInEachUnit)
{
    // Index is the pane before the bar and delta the pixels it moves, positive to the right or
    // down. Width and height are those of the whole top frameset. In the first case 300 of 800 is
    // 37.5 percent, rounded to 38. In the rows case the second pane grows from 100 to 160 of 400,
    // which is 40 percent. The far drags show that 8 pixels are left to the squeezed pane.
    const struct
    {
        const char* html;
        int index, delta, width, height;
        bool moved;
        const char* sizes; // the frameset's size text afterwards
    } cases[] = {
        // Two relative columns of 400 in 800: the left becomes 300 pixels' share; the last keeps "*".
        {"<frameset cols=\"*,*\"><frame><frame></frameset>", 0, -100, 800, 600, true, "cols=\"38%,*\""},
        // Pixel sizes stay pixels; the middle pane gives what the first takes.
        {"<frameset cols=\"100,200,*\"><frame><frame><frame></frameset>", 0, 50, 800, 600, true, "cols=\"150,150,*\""},
        // Percentages of rows.
        {"<frameset rows=\"50%,25%,*\"><frame><frame><frame></frameset>", 1, 60, 400, 400, true, "rows=\"50%,40%,*\""},
        // The bar stops short of the next bar: neither pane disappears.
        {"<frameset cols=\"100,*\"><frame><frame></frameset>", 0, 5000, 800, 600, true, "cols=\"792,*\""},
        {"<frameset cols=\"100,*\"><frame><frame></frameset>", 0, -5000, 800, 600, true, "cols=\"8,*\""},
        // No move, no bar after the last pane, no such bar: nothing recorded.
        {"<frameset cols=\"100,*\"><frame><frame></frameset>", 0, 0, 800, 600, false, "cols=\"100,*\""},
        {"<frameset cols=\"100,*\"><frame><frame></frameset>", 1, 20, 800, 600, false, "cols=\"100,*\""},
        {"<frameset cols=\"100,*\"><frame><frame></frameset>", -1, 20, 800, 600, false, "cols=\"100,*\""},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each case, so that the step count below belongs to this case alone.
        CFramesFixture frames;
        auto page = frames.Load(c.html);
        CFramesetElement* element = FramesetOf(*page);
        ASSERT_NE(element, nullptr) << c.html;
        const std::string before = WriteFrameset(*element);
        CFramesetNode* top = element->GetRoot()->GetTop();
        EXPECT_EQ(element->MoveBar(top, c.index, c.delta, c.width, c.height), c.moved) << c.html;
        const std::string after = WriteFrameset(*element);
        EXPECT_NE(after.find(c.sizes), std::string::npos) << c.html << " gave " << after;
        // Two panes may change size, but the drag is a single step.
        EXPECT_EQ(frames.history.GetCount(), c.moved ? 1 : 0) << c.html;
        if (!c.moved) continue;
        frames.history.StepUndo()->Undo(nullptr);
        EXPECT_EQ(WriteFrameset(*element), before) << c.html;
        frames.history.StepRedo()->Redo(nullptr);
        EXPECT_EQ(WriteFrameset(*element), after) << c.html;
    }
}

// The extents passed in are those of the top frameset, even for a nested one. The nested rows get
// the full height of 400, so each "*" takes 200, and moving the bar by -100 gives 100 and 300. The
// outer columns must stay at 200 and 400.
TEST(FramesMoveBar, NestedFramesetMovesInsideItsPane)
{
    CFramesFixture frames;
    auto page =
        frames.Load("<frameset cols=\"200,*\"><frame><frameset rows=\"*,*\"><frame><frame></frameset></frameset>");
    CFramesetElement* element = FramesetOf(*page);
    ASSERT_NE(element, nullptr);
    auto* nested = static_cast<CFramesetNode*>(element->GetRoot()->GetTop()->GetPanes()[1]->GetContent());
    EXPECT_EQ(element->PaneExtents(nested, 600, 400), (std::vector<int>{200, 200}));
    ASSERT_TRUE(element->MoveBar(nested, 0, -100, 600, 400));
    EXPECT_EQ(element->PaneExtents(nested, 600, 400), (std::vector<int>{100, 300}));
    EXPECT_EQ(element->PaneExtents(element->GetRoot()->GetTop(), 600, 400), (std::vector<int>{200, 400}));
}
} // namespace
