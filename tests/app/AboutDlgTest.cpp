/*
 * Checks the About box's name and version texts, asking for the name text again as the setup key
 * gains its values.
 */
#include "app/VersionText.h"
#include "platform/core/Registry.h"
#include "tests/support/TestSupport.h"

using AppAboutBox = TwTest;

TEST_F(AppAboutBox, NameBoxShowsWhatTheSetupKeyHolds)
{
    const CString key = MakeSetupKeyName(MakeVersionText(ProgramFileVersion()));
    EXPECT_EQ(AboutNameText(key), "");

    CRegKey setup;
    ASSERT_EQ(setup.Create(HKEY_CURRENT_USER, key), ERROR_SUCCESS);
    EXPECT_EQ(AboutNameText(key), "");
    ASSERT_EQ(setup.SetStringValue("Company", "Acme Trading"), ERROR_SUCCESS);
    EXPECT_EQ(AboutNameText(key), "Acme Trading\r\n");
    // User is written after Company yet comes first, so the lines do not follow the order of
    // writing.
    ASSERT_EQ(setup.SetStringValue("User", "Jane Doe"), ERROR_SUCCESS);
    EXPECT_EQ(AboutNameText(key), "Jane Doe\r\nAcme Trading\r\n");

    EXPECT_EQ(AboutVersionText("2.0.0.0"), "Version: 2.0.0.0");
}
