/*
 * Checks that text passes between byte strings and wxString without loss where a byte exists for
 * it, and that long runs in messages get break points that change nothing visible.
 */
#include <gtest/gtest.h>

#include "platform/core/wx/WxText.h"

TEST(PlatformWxText, EveryByteValueSurvivesWxString)
{
    std::string all;
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    const wxString wide = ToWx(CString(all));
    EXPECT_EQ(wide.length(), 256u);
    EXPECT_EQ(FromWx(wide), CString(all));
    EXPECT_EQ(ToWx("\x80").ToStdWstring(), L"\u20ac");
    // U+00E9 has a byte and comes back as 0xE9; the Chinese character has none and becomes "?".
    EXPECT_EQ(FromWx(wxString(L"caf\u00e9 \u4e2d")), "caf\xe9 ?");
}

TEST(PlatformWxText, LongRunsInMessagesGetInvisibleBreakPoints)
{
    const std::wstring zw(1, L'\u200b');
    struct Case
    {
        std::wstring text, shown;
    } cases[] = {
        {L"Short words stay as they are.", L"Short words stay as they are."},
        {L"File: /home/u/a.html", L"File: /" + zw + L"home/" + zw + L"u/" + zw + L"a.html"},
        {std::wstring(45, L'n'), std::wstring(40, L'n') + zw + std::wstring(5, L'n')},
        {std::wstring(39, L'n') + L" " + std::wstring(39, L'n'),
         std::wstring(39, L'n') + L" " + std::wstring(39, L'n')},
    };
    // A run of 45 letters is broken after 40. Two runs of 39 with a blank between stay whole,
    // since the blank starts the count again.
    for (const Case& c : cases) {
        const std::wstring shown = WrappableMessageText(wxString(c.text)).ToStdWstring();
        EXPECT_EQ(shown, c.shown);
        // Nothing but the break points is added.
        std::wstring without;
        for (wchar_t ch : shown)
            if (ch != L'\u200b') without += ch;
        EXPECT_EQ(without, c.text);
    }
}
