/*
 * Checks the dotted text made from a comma-separated file version, and the setup key name built
 * around it.
 */
#include <gtest/gtest.h>

#include "app/VersionText.h"

TEST(AppVersionText, FileVersionBecomesDottedTextEndingInZero)
{
    // The last of several parts becomes 0, so 27 is dropped; a lone "7" gains ".0", and empty
    // stays empty.
    const struct
    {
        const char* fileVersion;
        const char* text;
    } cases[] = {
        {"2, 0, 0, 0", "2.0.0.0"}, {"3, 1, 0, 27", "3.1.0.0"}, {"2,0,0,0", "2.0.0.0"}, {"7", "7.0"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeVersionText(c.fileVersion), c.text) << c.fileVersion;
}

TEST(AppVersionText, ProgramVersionAndSetupKey)
{
    EXPECT_EQ(MakeVersionText(ProgramFileVersion()), "2.0.0.0");
    EXPECT_EQ(MakeSetupKeyName("2.0.0.0"), "Software\\Corvallen Software\\Tradewyn\\2.0.0.0\\Setup");
    // A missing version leaves an empty version part.
    EXPECT_EQ(MakeSetupKeyName(""), "Software\\Corvallen Software\\Tradewyn\\\\Setup");
}
