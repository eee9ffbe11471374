#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/page_view/RectText.h"
#include "view/BackingStore.h"

namespace {

// Each row of the image gets its own value: its index.
void NumberRows(CRasterImage& image)
{
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.Row(y)[x] = static_cast<std::uint32_t>(y);
    image.MarkDirty();
}

TEST(StructureBackingStore, WaitingRectanglesAreClippedAndMerged)
{
    struct Case
    {
        const char* name;
        std::vector<RECT> added;
        const char* waiting;
    };
    const std::vector<Case> cases = {
        {"clipped to the client", {{-5, -5, 10, 10}, {90, 50, 200, 70}}, "[0,0,10,10][90,50,100,60]"},
        {"outside adds nothing", {{100, 0, 120, 10}, {0, 60, 10, 70}, {5, 5, 5, 9}}, ""},
        {"inside adds nothing", {{0, 0, 50, 50}, {10, 10, 20, 20}}, "[0,0,50,50]"},
        {"touching bands merge", {{0, 10, 100, 20}, {0, 20, 100, 30}, {0, 5, 100, 12}}, "[0,5,100,30]"},
        {"bands apart stay apart", {{0, 10, 100, 20}, {0, 21, 100, 30}}, "[0,10,100,20][0,21,100,30]"},
        {"other widths stay apart", {{0, 10, 100, 20}, {0, 15, 50, 25}}, "[0,10,100,20][0,15,50,25]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBackingStore store;
        store.Resize(SIZE{100, 60});
        for (const RECT& r : c.added)
            store.Invalidate(r);
        EXPECT_EQ(DescribeRects(store.GetPending()), c.waiting);
        EXPECT_EQ(DescribeRects(store.TakePending()), c.waiting);
        EXPECT_TRUE(store.GetPending().empty());
    }
}

TEST(StructureBackingStore, ScrollingMovesPixelsAndWhatWaitsAndLeavesTheBandUncovered)
{
    struct Case
    {
        int dy, top, bottom;
        std::vector<RECT> waitingBefore;
        const char* waitingAfter;
    };
    // A client of 40 x 30 pixels.
    const std::vector<Case> cases = {
        {4, 0, 30, {}, "[0,0,40,4]"},
        {-4, 0, 30, {}, "[0,26,40,30]"},
        // Only the rows from 10 down move; the band they leave waits.
        {5, 10, 30, {}, "[0,10,40,15]"},
        // A waiting rectangle inside moves with its pixels; one moved past the area's edge goes.
        {6, 0, 30, {{0, 2, 40, 8}, {5, 26, 10, 29}}, "[0,8,40,14][0,0,40,6]"},
        // One across the area's top edge stays, and its part inside moves as well (and, being as
        // wide, merges with it).
        {3, 10, 30, {{2, 5, 8, 15}}, "[2,5,8,18][0,10,40,13]"},
        // A move as large as the area: all of it waits, nothing moves.
        {-30, 0, 30, {}, "[0,0,40,30]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dy " + std::to_string(c.dy) + " rows " + std::to_string(c.top) + "-" + std::to_string(c.bottom));
        CBackingStore store;
        store.Resize(SIZE{40, 30});
        NumberRows(store.GetImage());
        for (const RECT& r : c.waitingBefore)
            store.Invalidate(r);
        store.Scroll(c.dy, c.top, c.bottom);
        EXPECT_EQ(DescribeRects(store.GetPending()), c.waitingAfter);
        EXPECT_EQ(store.GetLastScrollDy(), c.dy);
        // Every row outside the area and every row the move uncovered is as it was; the others
        // show the row dy above (or below) them.
        const CRasterImage& image = store.GetImage();
        for (int y = 0; y < 30; ++y) {
            const bool moved = y >= c.top && y < c.bottom && y - c.dy >= c.top && y - c.dy < c.bottom &&
                               (c.dy > 0 ? c.dy : -c.dy) < c.bottom - c.top;
            const std::uint32_t expected = static_cast<std::uint32_t>(moved ? y - c.dy : y);
            EXPECT_EQ(image.Row(y)[0], expected) << "row " << y;
            EXPECT_EQ(image.Row(y)[39], expected) << "row " << y;
        }
        store.TakePending();
        store.ForgetLastScroll();
        EXPECT_EQ(store.GetLastScrollDy(), 0);
    }
}

} // namespace
