/*
 * Checks the scroll position, image rows, waiting rectangles and caret blink of a presenter
 * without a page or a window: sizes and points are passed in as plain numbers. The scrolling and
 * row-moving tests begin from an emptied waiting list, act once, then compare the rectangles left
 * waiting. Taking those rectangles and calling Shown closes a round, so that the next action is
 * measured alone. The last two tests cover a table cell's inset and the timer behind the blink.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/page_view/RectText.h"
#include "view/PagePresenter.h"

namespace {

// A presenter of a 100 x 50 client with nothing waiting and every row of its image numbered.
void Start(CPagePresenter& presenter)
{
    presenter.Resize(100, 50);
    // Drops whatever the resize left waiting, so that a test sees only the rectangles its own
    // action adds.
    presenter.TakePending();
    CRasterImage& image = presenter.GetImage();
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.Row(y)[x] = static_cast<std::uint32_t>(y);
}

TEST(PageViewPresenter, ScrollingStaysInsideThePageAndRepaintsOnlyWhatItUncovers)
{
    struct Case
    {
        const char* name;
        SIZE page;
        POINT to;
        POINT scrolled;
        const char* waiting;
        int lastDy;
    };
    // The furthest scroll is page minus client: 300 - 100 = 200 across and 200 - 50 = 150 down.
    // Moving down by 20 shifts the pixels up, hence -20, and uncovers rows 30 to 49. A move of 150
    // exceeds the client's 50 rows, so no pixel can be reused, yet the distance is still reported.
    const std::vector<Case> cases = {
        {"down: the band below waits", {300, 200}, {0, 20}, {0, 20}, "[0,30,100,50]", -20},
        {"past the end: clamped, all waits", {300, 200}, {0, 1000}, {0, 150}, "[0,0,100,50]", -150},
        {"before the start: no move", {300, 200}, {-5, -5}, {0, 0}, "", 0},
        {"sideways: clamped, all waits", {300, 200}, {500, 0}, {200, 0}, "[0,0,100,50]", 0},
        {"a page smaller than the client", {80, 40}, {10, 10}, {0, 0}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPagePresenter presenter;
        Start(presenter);
        presenter.ScrollTo(c.to.x, c.to.y, c.page);
        EXPECT_EQ(presenter.GetScrollPos().x, c.scrolled.x);
        EXPECT_EQ(presenter.GetScrollPos().y, c.scrolled.y);
        EXPECT_EQ(DescribeRects(presenter.GetPending()), c.waiting);
        EXPECT_EQ(presenter.GetLastScrollDy(), c.lastDy);
        // Page and client points follow the scroll position.
        const POINT client = presenter.PageToClient(POINT{c.scrolled.x + 7, c.scrolled.y + 9});
        EXPECT_EQ(client.x, 7);
        EXPECT_EQ(client.y, 9);
        const POINT page = presenter.ClientToPage(client);
        EXPECT_EQ(page.x, c.scrolled.x + 7);
        EXPECT_EQ(page.y, c.scrolled.y + 9);
        presenter.TakePending();
        presenter.Shown();
        EXPECT_EQ(presenter.GetLastScrollDy(), 0);
    }
}

TEST(PageViewPresenter, ACaretOutOfSightScrollsIntoIt)
{
    struct Case
    {
        const char* name;
        POINT from;
        int x, y, lineTop, lineHeight;
        POINT scrolled;
    };
    // A page of 400 x 1000 in a client of 100 x 50.
    const std::vector<Case> cases = {
        {"in sight: no move", {0, 100}, 10, 120, 120, 16, {0, 100}},
        {"below: its line's bottom comes to the client's bottom", {0, 0}, 10, 300, 300, 16, {0, 266}},
        {"above: its line comes to the client's top", {0, 500}, 10, 200, 200, 16, {0, 200}},
        {"right of the client: it comes to the left edge", {0, 0}, 250, 10, 10, 16, {250, 0}},
        {"left of the client", {200, 0}, 40, 10, 10, 16, {40, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPagePresenter presenter;
        Start(presenter);
        const SIZE page{400, 1000};
        presenter.ScrollTo(c.from.x, c.from.y, page);
        // For the caret below, the scroll is the line's bottom less the client height: 300 + 16 -
        // 50 = 266. Going right, the caret's x of 250 becomes the scroll itself, which fits under
        // the limit of 400 - 100 = 300.
        presenter.ScrollToShow(c.x, c.y, c.lineTop, c.lineHeight, page);
        EXPECT_EQ(presenter.GetScrollPos().x, c.scrolled.x);
        EXPECT_EQ(presenter.GetScrollPos().y, c.scrolled.y);
    }
}

TEST(PageViewPresenter, RowsBelowAnEditMoveWithTheirPixels)
{
    CPagePresenter presenter;
    Start(presenter);
    presenter.ScrollTo(0, 10, SIZE{100, 500});
    presenter.TakePending();
    presenter.Shown();
    const CRasterImage& image = presenter.GetImage();
    // A copy is needed because `image` is a reference to the pixels about to move, and the earlier
    // scroll means a row need not hold its own index.
    std::vector<std::uint32_t> before;
    for (int y = 0; y < 50; ++y)
        before.push_back(image.Row(y)[0]);
    // What follows page row 30 (client row 20) grew down by 5 rows.
    presenter.MoveRowsBelow(30, 5);
    // Page row 30 less the scroll of 10 is client row 20; the 5 rows opened there wait, up to the
    // exclusive bottom 25.
    EXPECT_EQ(DescribeRects(presenter.GetPending()), "[0,20,100,25]");
    for (int y = 0; y < 50; ++y) {
        const std::uint32_t expected =
            y >= 25 ? before[static_cast<std::size_t>(y - 5)] : before[static_cast<std::size_t>(y)];
        EXPECT_EQ(image.Row(y)[0], expected) << "row " << y;
    }
}

TEST(PageViewPresenter, ACellsAreaShiftsItsPointsByItsInset)
{
    CPagePresenter presenter;
    presenter.SetCellArea(SIZE{60, 30}, 8);
    EXPECT_EQ(presenter.GetClientSize().cx, 60);
    EXPECT_EQ(presenter.GetClientSize().cy, 30);
    EXPECT_EQ(presenter.GetTopInset(), 8);
    // The inset only shifts y: 2 + 8 = 10 and 12 + 8 = 20.
    const RECT r = presenter.PageToClient(RECT{1, 2, 11, 12});
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 11);
    EXPECT_EQ(r.bottom, 20);
    EXPECT_EQ(presenter.ClientToPage(POINT{1, 10}).y, 2);
}

TEST(PageViewPresenter, TheBlinkRunsOnlyWhileTheViewHasTheFocus)
{
    using T = CViewTimers;
    CPagePresenter presenter;
    T& timers = presenter.Timers();
    // Without the focus a moved caret starts no blink.
    presenter.RestartBlink();
    EXPECT_FALSE(timers.IsArmed(T::Blink));
    presenter.SetFocus(true);
    EXPECT_TRUE(presenter.HasFocus());
    EXPECT_EQ(timers.NextDue(), CPagePresenter::CaretBlink);
    // A caret moved later starts a whole period from then.
    T::Timer ran;
    // Moves the timers' time on to 200 with nothing due yet, so the restart below counts from 200.
    EXPECT_FALSE(timers.RunNext(200, ran));
    presenter.RestartBlink();
    EXPECT_EQ(timers.NextDue(), 200 + CPagePresenter::CaretBlink);
    presenter.SetFocus(false);
    EXPECT_FALSE(presenter.HasFocus());
    EXPECT_FALSE(timers.IsArmed(T::Blink));
    // With no timer armed, the next due time is -1.
    EXPECT_EQ(timers.NextDue(), -1);
}

} // namespace
