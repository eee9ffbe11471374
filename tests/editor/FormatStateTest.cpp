/*
 * Exercises the format state on its own, with no window or page. Each table case sets one field
 * directly, applies one command and compares the field afterwards, while the last test changes
 * several fields and resets them together.
 */
#include <gtest/gtest.h>

#include "editor/frame/FormatState.h"

namespace {

using F = CFormatState;

TEST(EditorFormatState, ToggleCharStyleChangesTheRightBits)
{
    struct Case
    {
        std::uint32_t before;
        int index;
        std::uint32_t after;
    };
    // Indexes 0 to 7 each name a style, and 8 and -1 must change nothing. Index 0 clears bold and
    // strong together but leaves other bits alone: bold, strong and underline become underline.
    const Case cases[] = {
        {0, 0, F::Bold},
        {F::Bold, 0, 0},
        {F::Strong, 0, 0}, // strong counts as bold: it goes and bold is not set
        {F::Bold | F::Strong | F::Underline, 0, F::Underline},
        {0, 1, F::Italic},
        {F::Emphasis, 1, 0},
        {0, 2, F::Underline},
        {F::Underline, 2, 0},
        {0, 3, F::Strike},
        {0, 4, F::Superscript},
        {0, 5, F::Subscript},
        {0, 6, F::Blink},
        {F::Typewriter, 7, 0},
        {F::Bold, 8, F::Bold},
        {F::Bold, -1, F::Bold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "before " << c.before << " index " << c.index);
        F state;
        state.Format().m_nAttributes = c.before;
        state.ToggleCharStyle(c.index);
        EXPECT_EQ(state.Format().m_nAttributes, c.after);
    }
}

TEST(EditorFormatState, FontSizeStaysBetweenOneAndSevenAndIsReported)
{
    struct Case
    {
        int before, command, after;
    };
    // At the limits the size stays put, so 7 stepped up is still 7, and an unknown command such as
    // 99 leaves 5 as it was. The returned text reports the resulting size in these cases too.
    const Case cases[] = {{3, F::SizeUp, 4}, {7, F::SizeUp, 7}, {3, F::SizeDown, 2}, {1, F::SizeDown, 1}, {5, 99, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " " << c.command);
        F state;
        state.Format().m_nSize = c.before;
        const CString text = state.StepFontSize(c.command);
        EXPECT_EQ(state.Format().m_nSize, c.after);
        CString expected;
        expected.Format("Font Size : %d", c.after);
        EXPECT_EQ(text, expected);
    }
}

TEST(EditorFormatState, SameAlignmentTwiceLeavesNone)
{
    struct Case
    {
        int before, chosen, after;
    };
    // Choosing the current alignment again gives 0, while a different one replaces it directly: 2
    // then 3 gives 3, without passing through none.
    const Case cases[] = {{0, 1, 1}, {1, 1, 0}, {3, 3, 0}, {1, 2, 2}, {2, 3, 3}};
    for (const Case& c : cases) {
        F state;
        state.Format().m_nAlignment = c.before;
        state.ToggleAlignment(c.chosen);
        EXPECT_EQ(state.Format().m_nAlignment, c.after) << c.before << " " << c.chosen;
    }
}

TEST(EditorFormatState, ResetForgetsEverything)
{
    F state;
    // Fields are moved off their defaults first, so that Reset has something to undo.
    state.ToggleCharStyle(0);
    state.StepFontSize(F::SizeUp);
    state.ToggleAlignment(3);
    state.Format().m_face = "Arial";
    state.Reset();
    EXPECT_EQ(state.Format().m_nAttributes, 0u);
    // The default size is 3, not zero, so clearing the format to zeros would not be enough.
    EXPECT_EQ(state.Format().m_nSize, 3);
    EXPECT_EQ(state.Format().m_nAlignment, 0);
    EXPECT_EQ(state.Format().m_face, CString("Default"));
}

} // namespace
