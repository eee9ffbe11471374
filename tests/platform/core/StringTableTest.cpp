#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "platform/core/CString.h"
#include "platform/core/StringTable.h"
#include "res/ResStrings.h"

TEST(PlatformStringTable, LoadsTexts)
{
    const char* a = LoadResString(57345);
    const char* b = LoadResString(57344);
    EXPECT_STREQ(a, "Ready");
    EXPECT_STREQ(b, "Tradewyn");
    EXPECT_NE(a, b);
    const char* c = LoadResString(57345);
    EXPECT_STREQ(c, "Ready");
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

TEST(PlatformStringTable, TextsStayValidAndWholeAfterAnyNumberOfLoads)
{
    // Three texts held at once, then many more loads: every held text is still its own, and it is
    // the table's own text, not a copy that a later load may overwrite.
    const char* ready = LoadResString(57345);
    const char* name = LoadResString(57344);
    const char* third = LoadResString(61518);
    for (std::size_t i = 1; i < g_resStringCount; ++i)
        LoadResString(g_resStrings[i].id);
    EXPECT_STREQ(ready, "Ready");
    EXPECT_STREQ(name, "Tradewyn");
    EXPECT_STREQ(third, "Could not open HTML file");
    EXPECT_EQ(ready, FindResString(57345));
    // The longest text of the table comes back whole.
    const ResStringEntry* longest = &g_resStrings[1];
    for (std::size_t i = 1; i < g_resStringCount; ++i)
        if (std::strlen(g_resStrings[i].text) > std::strlen(longest->text)) longest = &g_resStrings[i];
    EXPECT_STREQ(LoadResString(longest->id), FindResString(longest->id));
}
