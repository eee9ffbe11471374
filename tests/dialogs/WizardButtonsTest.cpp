/*
 * Checks the visible and enabled state of a wizard's Back, Next and Finish buttons, without any
 * window. ShowFinishButton switches between the standard layout, where Finish replaces Next, and
 * the wizard's own, where all three show. SetWizardButtons then applies flags according to the
 * layout in force, so the layout has to be chosen first.
 */
#include "ui/base/DialogIds.h"
#include "ui/base/WizardButtons.h"
#include "tests/support/TestSupport.h"

TEST(DialogsWizardButtons, ShowFinishButtonTwiceMovesOnce)
{
    WizardButtonState s;
    // The result tells whether the layout changed. layoutMoves counts changes in both directions:
    // true, true, false, false gives 2.
    EXPECT_TRUE(s.ShowFinishButton(true));
    EXPECT_FALSE(s.ShowFinishButton(true));
    EXPECT_EQ(s.layoutMoves, 1);
    EXPECT_EQ(s.ownLayout, 1);
    EXPECT_TRUE(s.back.shown);
    EXPECT_TRUE(s.next.shown);
    EXPECT_TRUE(s.finish.shown);
    EXPECT_TRUE(s.finish.enabled);

    // Back to the standard layout once, and a second FALSE changes nothing.
    EXPECT_TRUE(s.ShowFinishButton(false));
    EXPECT_FALSE(s.ShowFinishButton(false));
    EXPECT_EQ(s.layoutMoves, 2);
    EXPECT_EQ(s.ownLayout, 0);
    EXPECT_FALSE(s.finish.shown);
    EXPECT_FALSE(s.finish.enabled);
    EXPECT_EQ(s.nextText, "Next >");
}

TEST(DialogsWizardButtons, FlagsInBothLayouts)
{
    struct Expect
    {
        bool backOn, nextShown, nextOn, finishShown, finishOn;
    };
    // PSWIZB_DISABLEDFINISH wins over PSWIZB_FINISH when both are given. In the standard layout it
    // still brings up Finish in Next's place, but greyed.
    struct Case
    {
        int ownLayout;
        DWORD flags;
        Expect e;
    } cases[] = {
        // Own layout: all three stay visible; the flags only enable.
        {1, 0, {false, true, false, true, false}},
        {1, PSWIZB_NEXT, {false, true, true, true, false}},
        {1, PSWIZB_BACK | PSWIZB_NEXT, {true, true, true, true, false}},
        {1, PSWIZB_BACK | PSWIZB_FINISH, {true, true, false, true, true}},
        {1, PSWIZB_FINISH | PSWIZB_DISABLEDFINISH, {false, true, false, true, false}},
        {1, PSWIZB_DISABLEDFINISH, {false, true, false, true, false}},
        // Standard layout: Finish takes Next's place when asked for.
        {0, PSWIZB_BACK | PSWIZB_NEXT, {true, true, true, false, false}},
        {0, PSWIZB_BACK | PSWIZB_FINISH, {true, false, false, true, true}},
        {0, PSWIZB_FINISH, {false, false, false, true, true}},
        {0, PSWIZB_DISABLEDFINISH, {false, false, false, true, false}},
        {0, 0, {false, true, false, false, false}},
    };
    for (const Case& c : cases) {
        WizardButtonState s;
        // Switching to the own layout leaves Finish enabled, so the row with flags 0 also shows
        // that SetWizardButtons turns off what is not asked for.
        if (c.ownLayout) s.ShowFinishButton(true);
        s.SetWizardButtons(c.flags);
        const auto where = ::testing::Message() << "layout " << c.ownLayout << " flags " << c.flags;
        EXPECT_EQ(s.back.enabled, c.e.backOn) << where;
        EXPECT_EQ(s.next.shown, c.e.nextShown) << where;
        EXPECT_EQ(s.next.enabled, c.e.nextOn) << where;
        EXPECT_EQ(s.finish.shown, c.e.finishShown) << where;
        EXPECT_EQ(s.finish.enabled, c.e.finishOn) << where;
    }
}

TEST(DialogsWizardButtons, SwitchingToOwnLayoutShowsNextHiddenByFinish)
{
    WizardButtonState s;
    s.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH); // standard: Next hidden
    ASSERT_FALSE(s.next.shown);
    // Next was hidden by the flags, not by the layout, and the switch must still bring it back.
    s.ShowFinishButton(true);
    EXPECT_TRUE(s.next.shown);
    EXPECT_TRUE(s.finish.shown);
}
