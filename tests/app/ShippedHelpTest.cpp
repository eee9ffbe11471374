#include "platform/core/Process.h"
#include "tests/support/TestSupport.h"

// The first start shows help topic 1 (the Quick Tour); the shipped help must have that page and
// the contents page that other topics fall back to.
TEST(AppShippedHelp, QuickTourAndContentsArePresent)
{
    std::vector<CString> opened;
    auto old = SetHelpOpener([&](const CString& page) {
        opened.push_back(page);
        return true;
    });
    EXPECT_TRUE(ShowHelpTopic(SourceDir() + "install/", 1));
    EXPECT_TRUE(ShowHelpTopic(SourceDir() + "install/", 999));
    SetHelpOpener(std::move(old));
    EXPECT_EQ(opened, (std::vector<CString>{SourceDir() + "install/server/help/topic1.html",
                                            SourceDir() + "install/server/help/index.html"}));
}
