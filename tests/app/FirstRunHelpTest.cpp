/*
 * Checks that the quick tour, topic 1, is shown once per installation folder. A marker file in the
 * help folder remembers that it was shown, and a callback collects the topics asked for. The cases
 * cover a repeated start, a marker that cannot be written, a marker spelled in other case and a
 * copy of the shipped help folder.
 */
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/FirstRunHelp.h"
#include "platform/core/Paths.h"
#include "tests/support/TestSupport.h"

using AppFirstRunHelp = TwTest;

TEST_F(AppFirstRunHelp, QuickTourShowsOnceThenNever)
{
    const CString inst = TempDir() + "inst/";
    CreateFolder(inst + "server/help/GettingStarted");
    std::vector<long> shown;
    const auto show = [&](long topic) { shown.push_back(topic); };

    EXPECT_TRUE(ShowFirstRunHelp(inst, show));
    EXPECT_TRUE(FileExists(FirstRunMarkerPath(inst)));
    EXPECT_FALSE(ShowFirstRunHelp(inst, show));
    EXPECT_FALSE(ShowFirstRunHelp(inst, show));
    EXPECT_EQ(shown, std::vector<long>{1});
}

TEST_F(AppFirstRunHelp, UnwritableHelpFolderShowsNothingAndAsksAgainNextTime)
{
    const CString inst = TempDir() + "inst/";
    // GettingStarted is left out on purpose: without that folder the marker has nowhere to go.
    CreateFolder(inst + "server/help");
    std::vector<long> shown;
    const auto show = [&](long topic) { shown.push_back(topic); };

    // The marker cannot be made: no help, no marker.
    EXPECT_FALSE(ShowFirstRunHelp(inst, show));
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(FileExists(FirstRunMarkerPath(inst)));

    CreateFolder(inst + "server/help/GettingStarted");
    EXPECT_TRUE(ShowFirstRunHelp(inst, show));
    EXPECT_EQ(shown, std::vector<long>{1});
}

TEST_F(AppFirstRunHelp, MarkerFoundWhateverItsCase)
{
    const CString inst = TempDir() + "inst/";
    // The file is empty, so its presence alone must suppress the tour.
    WriteTempFile("inst/SERVER/Help/gettingstarted/QVRN.DISPLAYED", "");
    int shown = 0;
    EXPECT_FALSE(ShowFirstRunHelp(inst, [&](long) { ++shown; }));
    EXPECT_EQ(shown, 0);
}

TEST_F(AppFirstRunHelp, ShippedInstallationShowsTheQuickTourAtTheFirstStart)
{
    // The installation as shipped (scripts/run seeds the user's copy from it).
    const CString inst = TempDir() + "inst/";
    // The recursive copy makes the last folder itself but not missing parents, so these must exist
    // first.
    ASSERT_TRUE(CreateFolder(inst + "server/help"));
    std::error_code error;
    std::filesystem::copy(FsPath(SourceDir() + "install/server/help"), FsPath(inst + "server/help"),
                          std::filesystem::copy_options::recursive, error);
    ASSERT_FALSE(error) << error.message();
    // A marker among the shipped files would keep the tour from ever showing.
    ASSERT_FALSE(FileExists(FirstRunMarkerPath(inst)));
    std::vector<long> shown;
    EXPECT_TRUE(ShowFirstRunHelp(inst, [&](long topic) { shown.push_back(topic); }));
    EXPECT_EQ(shown, std::vector<long>{1});
}
