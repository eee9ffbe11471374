/*
 * Checks that the editor's window placement and toolbar layout survive being written to a profile
 * file and read back. The tests go through the read and write functions and also look at the raw
 * profile entries, so both the round trip and the stored text format are pinned down. Bar state is
 * kept in numbered sections, and one unacceptable bar id in them makes the whole saved state
 * unusable.
 */
#include <gtest/gtest.h>

#include "editor/frame/EditorIds.h"
#include "editor/frame/EditorPlacement.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "tests/support/TestSupport.h"

namespace {

class EditorPlacement : public TwTest
{
protected:
    // The tests write and read through separate calls, so each call within a test has to name the
    // same file.
    CString Profile() const { return TempDir() + "profile.ini"; }
};

// Nothing is written beforehand, so the values come from the reader's defaults.
TEST_F(EditorPlacement, FirstStartGivesDefaultRectangleShownNormally)
{
    const CFramePlacement p = ReadFramePlacement(Profile());
    EXPECT_EQ(p.normal, (CFrameRect{10, 10, 600, 400}));
    EXPECT_FALSE(p.minimized);
    EXPECT_FALSE(p.maximized);
}

TEST_F(EditorPlacement, EachShowStateSurvivesTwoRuns)
{
    struct Case
    {
        CFrameRect rect;
        bool minimized, maximized;
        const char* rectangle; // as the profile holds it
        const char* minText;
        const char* maxText;
    };
    const Case cases[] = {
        {{12, 34, 812, 634}, false, false, "0012 0034 0812 0634", "0", "0"}, // normal is not "minimised"
        {{0, 0, 1024, 768}, false, true, "0000 0000 1024 0768", "0", "1"},
        {{5, 6, 705, 506}, true, true, "0005 0006 0705 0506", "1", "1"}, // minimised, back to maximised
        {{5, 6, 705, 506}, true, false, "0005 0006 0705 0506", "1", "0"},
    };
    // The cases share one profile, so each write must replace the entries before it: the last case
    // has to turn the "1" left under Maximized back into "0".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rectangle);
        CFramePlacement placement;
        placement.normal = c.rect;
        placement.minimized = c.minimized;
        placement.maximized = c.maximized;
        ASSERT_TRUE(WriteFramePlacement(Profile(), placement));
        // Coordinates are stored as four digits padded with zeros, separated by spaces, so 12
        // becomes "0012".
        EXPECT_EQ(GetPrivateProfileCString("Window Size", "Rectangle", "", Profile()), CString(c.rectangle));
        EXPECT_EQ(GetPrivateProfileCString("Window Size", "Minimized", "", Profile()), CString(c.minText));
        EXPECT_EQ(GetPrivateProfileCString("Window Size", "Maximized", "", Profile()), CString(c.maxText));
        // The next run reads what this one wrote, and writes it back unchanged.
        const CFramePlacement again = ReadFramePlacement(Profile());
        EXPECT_EQ(again.normal, c.rect);
        EXPECT_EQ(again.minimized, c.minimized);
        EXPECT_EQ(again.maximized, c.maximized);
        ASSERT_TRUE(WriteFramePlacement(Profile(), again));
        EXPECT_EQ(ReadFramePlacement(Profile()).normal, c.rect);
    }
}

TEST_F(EditorPlacement, ForeignBarIdMakesSavedStateUnusable)
{
    struct Case
    {
        int section;
        int barId;
        bool usable;
    };
    const Case cases[] = {
        {3, 0, true},
        {3, ID_EDITOR_STANDARD_BAR, true},
        {4, ID_EDITOR_FORMS_BAR, true},
        {3, 59400, false},
        {2, 59395, false},
        {5, 1, false},
        {6, 59400, true}, // only sections 2 to 5 count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "section " << c.section << " id " << c.barId);
        // Starts each case without a file. Otherwise the foreign id from an earlier case in
        // section 3 would still be there and spoil the case for section 6.
        RemoveFile(Profile());
        CString section, value;
        section.Format("%s-Bar%d", kEditorProfileName, c.section);
        value.Format("%d", c.barId);
        ASSERT_TRUE(WritePrivateProfileString(section, "BarID", value, Profile()));
        EXPECT_EQ(IsBarStateUsable(Profile(), kEditorProfileName), c.usable);
        // Usable does not mean that there is something to load. Id 0 in section 3 is usable but
        // yields no bar, and section 6 is outside the range that is read, so both give an empty
        // list.
        EXPECT_EQ(LoadBarState(Profile(), kEditorProfileName).empty(), !c.usable || c.barId == 0 || c.section > 5);
    }
}

TEST_F(EditorPlacement, BarStateSurvivesTwoRuns)
{
    // Four bars fill sections 2 to 5. Their dock, row and position values differ, so fields or
    // bars that changed places would show up.
    const std::vector<CBarState> saved = {{ID_EDITOR_STANDARD_BAR, true, 0, 0, 0},
                                          {ID_EDITOR_INSERT_BAR, false, 1, 0, 2},
                                          {ID_EDITOR_FORMAT_BAR, true, 0, 1, 1},
                                          {ID_EDITOR_FORMS_BAR, true, 3, 2, 0}};
    ASSERT_TRUE(SaveBarState(Profile(), kEditorProfileName, saved));
    // The second bar lands in section 3 because numbering starts at 2.
    EXPECT_EQ(GetPrivateProfileInt("Editor-Bar3", "BarID", 0, Profile()), static_cast<UINT>(ID_EDITOR_INSERT_BAR));
    // The second pass reads what the first one saved, so a loss that only appears on rewriting is
    // caught as well.
    for (int run = 0; run < 2; ++run) {
        const std::vector<CBarState> loaded = LoadBarState(Profile(), kEditorProfileName);
        // Stops the test on a wrong count, because the loop below indexes both lists by the saved
        // size.
        ASSERT_EQ(loaded.size(), saved.size());
        for (size_t i = 0; i < saved.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(loaded[i].barId, saved[i].barId);
            EXPECT_EQ(loaded[i].visible, saved[i].visible);
            EXPECT_EQ(loaded[i].dock, saved[i].dock);
            EXPECT_EQ(loaded[i].row, saved[i].row);
            EXPECT_EQ(loaded[i].position, saved[i].position);
        }
        ASSERT_TRUE(SaveBarState(Profile(), kEditorProfileName, loaded));
    }
}

} // namespace
