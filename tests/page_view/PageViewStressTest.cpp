/*
 * Drives a page view with pseudo-random input and uses a from-scratch layout as the reference for
 * its incremental one. Each of the two sample pages gets one harness, which lives through all
 * rounds, so edits, window size and caret carry over from step to step. After each event the
 * lines, the pixels and, when set, the caret's box are checked, and the first mismatch ends that
 * page's test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/tools/layout-dump/LayoutDump.h"
#include "view/ElementLayout.h"
#include "view/ViewHarness.h"

namespace {

// Random clicks, drags, keys, typing, undo and redo: after every event the incremental layout
// equals a fresh layout of the same tree, and the incremental repaint equals a full one.
// The pages: one of paragraphs, lists and pictures; one whose definition lists stand as tags
// around paragraphs, lists and loose text.
const char* const kStressPages[] = {
    "<h2>Heading</h2><p>plain <b>bold</b> and <a href=x.htm>a link</a> words</p>"
    "<ul><li>first item<li>second <i>item</i></ul><p align=center>centred text here</p>"
    "<p>a <img src=a.gif width=30 height=20> picture</p>"
    "<p><img src=b.gif width=40 height=60 align=left>text that flows beside a picture</p><p>tail</p>",
    "<p>opening words</p><dl><dt>a term<dd><p>the description here</p><dt>second term<dd>loose words "
    "here<dl><dt>inner<dd><ul><li>first item<li>second item</ul></dl>after inner</dl><p>closing words</p>",
};

class PageViewStress : public ::testing::TestWithParam<const char*>
{
};

TEST_P(PageViewStress, EveryEventLeavesTheSameLinesAndPixelsAsAFullLayout)
{
    // A failed ASSERT returns before the Clear at the end, so the test also clears on entry.
    CUndoHistory::Get().Clear();
    CViewHarness h(GetParam(), 300, 220);
    CPageView& v = h.View();
    const char* seeds = std::getenv("TW_PAGE_VIEW_SEEDS");
    // Text that isn't a number makes atoi return 0, and then no round runs.
    const int rounds = seeds ? std::atoi(seeds) : 5;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("seed " + std::to_string(round));
        // The seed depends on the round alone, but a round starts from the page the previous one
        // left, so repeating a failure in round 3 means running rounds 0 to 2 first.
        std::mt19937 random(20261212 + round);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        const char typed[] = "abc xyz\b\b";
        for (int step = 0; step < 400; ++step) {
            // x runs from -10 to 309 and y from -20 to 239, so some points fall outside the
            // initial 300 by 220 view.
            const int x = pick(320) - 10, y = pick(260) - 20;
            std::string what;
            switch (pick(9)) {
            case 0: h.Click(x, y), what = "click"; break;
            case 1: h.ShiftClick(x, y), what = "shift-click"; break;
            case 2: h.Drag(x, y, pick(300), pick(220)), what = "drag"; break;
            case 3: h.DoubleClick(x, y), what = "dblclick"; break;
            case 4: h.Key(1 + pick(8), pick(2) == 0), what = "key"; break;
            case 5:
            // The -1 leaves out the terminating zero: nine characters remain, two of them
            // backspaces.
            case 6: h.Type(std::string(1, typed[pick(sizeof typed - 1)])), what = "type"; break;
            case 7: pick(2) ? h.Undo() : h.Redo(), what = "undo/redo"; break;
            default: h.Resize(200 + pick(200), 150 + pick(150)), what = "resize"; break;
            }
            SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
            CLineList fresh;
            // Same canvas and right edge as the view, so that only the way of laying out can
            // differ.
            LayoutInto(v.GetPage(), fresh, v.GetMeasureCanvas(), v.GetLines().GetMargins().m_nRightEdge);
            ASSERT_EQ(DumpLineList(v.GetLines()), DumpLineList(fresh));
            ASSERT_TRUE(SameAsFullRepaint(v));
            if (v.GetCaret().IsSet()) {
                // The caret stands on a box of the current lines.
                bool found = false;
                // Compared by address, since a caret left on a replaced box would not show in the
                // line dumps.
                for (const auto& line : v.GetLines().GetLines())
                    for (const auto& box : line->GetBoxes())
                        found = found || box.get() == v.GetCaret().m_pos.m_pBox;
                ASSERT_TRUE(found);
            }
        }
    }
    CUndoHistory::Get().Clear();
}

INSTANTIATE_TEST_SUITE_P(Pages, PageViewStress, ::testing::ValuesIn(kStressPages));

} // namespace
