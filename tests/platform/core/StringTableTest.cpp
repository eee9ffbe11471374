#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "platform/core/CString.h"
#include "platform/core/StringTable.h"
#include "res/ResStrings.h"

TEST(PlatformStringTable, LoadsTextsIntoTwoAlternatingBuffers)
{
    const char* a = LoadResString(57345);
    const char* b = LoadResString(57344);
    EXPECT_STREQ(a, "Ready");
    EXPECT_STREQ(b, "Tradewyn");
    EXPECT_NE(a, b);
    const char* c = LoadResString(57345);
    EXPECT_EQ(c, a); // the third call reuses the first buffer
    EXPECT_STREQ(LoadResString(4000000), "");
    EXPECT_EQ(FindResString(4000000), nullptr);
    CString s;
    EXPECT_TRUE(s.LoadString(57345));
    EXPECT_EQ(s, "Ready");
    EXPECT_FALSE(s.LoadString(4000000));
}

TEST(PlatformStringTable, IdsAreUniqueAndTextsFit)
{
    std::set<unsigned> seen;
    for (std::size_t i = 1; i < g_resStringCount; ++i) {
        EXPECT_TRUE(seen.insert(g_resStrings[i].id).second) << "duplicate id " << g_resStrings[i].id;
        EXPECT_LE(std::strlen(g_resStrings[i].text), 255u) << "id " << g_resStrings[i].id;
    }
}
