#include <gtest/gtest.h>

#include "platform/core/wx/WxText.h"

TEST(PlatformWxText, EveryByteValueSurvivesWxString)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    const wxString wide = ToWx(CString(all));
    EXPECT_EQ(wide.length(), 256u);
    EXPECT_EQ(FromWx(wide), CString(all));
    EXPECT_EQ(ToWx("\x80").ToStdWstring(), L"\u20ac");
    EXPECT_EQ(FromWx(wxString(L"caf\u00e9 \u4e2d")), "caf\xe9 ?");
}
