#pragma once
// The commands' current format (the Format bar's) follows the caret of a view, as the editor frame
// has it follow the caret of each page view it shows: for tests that stand in for the frame.

#include "view/PageView.h"
#include "view/commands/CommandRules.h"

inline void FollowCaretFormat(CPageView& view)
{
    view.SetFormatListener([](const CCharFormat& format) { SetCurrentFormat(format); });
}
