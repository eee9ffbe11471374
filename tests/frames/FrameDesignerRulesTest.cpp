/*
 * Checks the rules behind the frame designer's menus, input boxes and properties sheet, without
 * showing a window. Typed text goes through functions that give back either a value or a message,
 * and a frame's attributes go into dialog values and come out again as attributes. Most tests are
 * tables of input and expected result that share no state, so rows can be added freely. Only the
 * delete rule needs a loaded frameset page. Throughout, orientation 0 means rows and 1 means
 * columns.
 */
#include "FramesTestUtil.h"

#include "elements/frames/FrameDesignerRules.h"
#include "tests/frames/SampleFrames.h"

#include <gtest/gtest.h>

namespace {
// The page has two rows: a nested frameset with a single pane, and a plain frame. Either can go,
// because the top frameset keeps at least one pane. In the second page the only pane of the top
// frameset is asked about, and deleting it would leave nothing.
TEST(FramesDesignerRules, DeleteIsOfferedUnlessItLeavesTheTopFramesetEmpty)
{
    CFramesFixture frames;
    auto page = frames.Load("<frameset rows=\"*,*\"><frameset cols=\"*\"><frame vzkcontainer></frameset><frame>"
                            "</frameset>");
    CFramesetNode* top = FramesetOf(*page)->GetRoot()->GetTop();
    // The cast is unchecked and relies on the markup above, where the first pane holds the nested
    // frameset.
    auto* nested = static_cast<CFramesetNode*>(top->GetPanes()[0]->GetContent());
    EXPECT_TRUE(IsPaneDeletable(*top->GetPanes()[1]));
    // The only pane of a nested frameset can go: its frameset goes with it.
    EXPECT_TRUE(IsPaneDeletable(*nested->GetPanes()[0]));
    auto single = frames.Load("<frameset rows=\"*\"><frame vzkcontainer></frameset>");
    EXPECT_FALSE(IsPaneDeletable(*FramesetOf(*single)->GetRoot()->GetTop()->GetPanes()[0]));
}

// The first argument picks before (true) or after (false), the second the orientation. Menu texts
// carry an ampersand for the access key, and the insert items end in dots; the caption has
// neither.
TEST(FramesDesignerRules, ItemTextsFollowTheOrientation)
{
    EXPECT_EQ(InsertItemText(true, 0), "Insert Row &Before...");
    EXPECT_EQ(InsertItemText(false, 0), "Insert Row &After...");
    EXPECT_EQ(InsertItemText(true, 1), "Insert Column &Before...");
    EXPECT_EQ(InsertItemText(false, 1), "Insert Column &After...");
    EXPECT_EQ(DeleteItemText(0), "&Delete Row");
    EXPECT_EQ(DeleteItemText(1), "&Delete Column");
    EXPECT_EQ(InsertCaption(true, 1), "Insert Column Before");
    EXPECT_EQ(InsertCaption(false, 0), "Insert Row After");
}

// Only the first four digits count, so "123456" gives 1234. Text without a number is accepted as
// 0, and only an empty box is refused.
TEST(FramesDesignerRules, FrameInputValues)
{
    const struct
    {
        const char* text;
        int kind;
        bool ok;
        // The first number repeats the kind that was passed in. A refused row leaves this empty,
        // because the loop then compares the message instead.
        CFrameSizeEntry entry;
    } cases[] = {
        {"0", 0, true, {0, 0, 0}},
        {"abc", 1, true, {1, 0, 0}},
        {"25%", 1, true, {1, 25, 25}},
        {"123456", 0, true, {0, 1234, 1234}},
        {"", 2, false, {}},
    };
    for (const auto& c : cases) {
        CFrameInputResult result = ReadFrameInput(c.text, c.kind);
        EXPECT_EQ(result.ok, c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(result.entry, c.entry) << c.text;
        else
            EXPECT_EQ(result.message, "The Value has not been specified");
    }
}

// Stricter than the size input above: zero, negative numbers and text without a leading number are
// refused. Long input is cut in the same way, so "12345" gives 1234. An empty box gets its own
// message, which names rows or columns by the orientation.
TEST(FramesDesignerRules, FramesetCounts)
{
    const struct
    {
        const char* text;
        int orientation;
        int count; // 0: refused
        const char* message;
    } cases[] = {
        {"3", 1, 3, ""},
        {"12345", 0, 1234, ""},
        {"", 1, 0, "No. of columns not Specified"},
        {"", 0, 0, "No. of rows not Specified"},
        {"0", 0, 0, "Invalid Values entered!!"},
        {"-2", 0, 0, "Invalid Values entered!!"},
        {"x1", 1, 0, "Invalid Values entered!!"},
        {"-", 1, 0, "Invalid Values entered!!"},
    };
    for (const auto& c : cases) {
        CFramesetCountResult result = ReadFramesetCount(c.text, c.orientation);
        // Whether the input is accepted follows from the count: a row with count 0 must be
        // refused.
        EXPECT_EQ(result.ok, c.count > 0) << c.text;
        EXPECT_EQ(result.count, c.count) << c.text;
        EXPECT_EQ(result.message, c.message) << c.text;
    }
    // Each new pane gets kind 2 with value 1, an equal relative share. The last number is its part
    // of a hundred in whole numbers: 100 / 3 gives 33.
    std::vector<CFrameSizeEntry> entries = NewFramesetEntries(3);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2], (CFrameSizeEntry{2, 1, 33}));
}

TEST(FramesDesignerRules, PropertiesSheetValues)
{
    EXPECT_EQ(FrameSourceFromLocation("file://"), "");
    EXPECT_EQ(FrameSourceFromLocation("file:///a.htm"), "file:///a.htm");
    // The arguments are automatic, always and never, giving 0, 1 and 2. With none of them chosen
    // the result falls back to automatic.
    EXPECT_EQ(ScrollingFromChoice(true, false, false), 0);
    EXPECT_EQ(ScrollingFromChoice(false, true, false), 1);
    EXPECT_EQ(ScrollingFromChoice(false, false, true), 2);
    EXPECT_EQ(ScrollingFromChoice(false, false, false), 0);
    EXPECT_EQ(SaveChangesLocationText(""), "\\Untitled");
    EXPECT_EQ(SaveChangesLocationText("/w/a.html"), "/w/a.html");
}
} // namespace

namespace {
// Without an entry the box starts at "1" with kind 2. An entry supplies its own number and kind,
// but an unknown kind, here 7, is shown as kind 2 while its number 5 is kept.
TEST(FramesDesignerRules, FrameInputStartsAtThePaneOrOneRelative)
{
    const CFrameSizeEntry pixels{0, 120, 120}, percent{1, 30, 30}, odd{7, 5, 5};
    const struct
    {
        const CFrameSizeEntry* entry;
        const char* text;
        int kind;
    } cases[] = {{nullptr, "1", 2}, {&pixels, "120", 0}, {&percent, "30", 1}, {&odd, "5", 2}};
    for (const auto& c : cases) {
        const CFrameInputStart start = FrameInputStart(c.entry);
        EXPECT_EQ(start.text, c.text);
        EXPECT_EQ(start.kind, c.kind) << c.text;
    }
}

// Without attributes the sheet starts with automatic scrolling and a resizable frame. With the
// sample navigation frame it starts with scrolling never and no resizing.
TEST(FramesDesignerRules, PropertiesSheetOpensWithTheFrameAndGivesItsAttributes)
{
    CFrameAttributes frame = NavigationFrame();
    const struct
    {
        const CFrameAttributes* attributes;
        bool automatic, always, never, resizable;
    } cases[] = {{nullptr, true, false, false, true}, {&frame, false, false, true, false}};
    for (const auto& c : cases) {
        CFrameDialogValues values(c.attributes);
        EXPECT_EQ(values.automatic, c.automatic);
        EXPECT_EQ(values.always, c.always);
        EXPECT_EQ(values.never, c.never);
        EXPECT_EQ(values.resizable, c.resizable);
    }
    // What the sheet gives back: "file://" alone is no page; the source goes through the site's
    // link maker; the margins travel unchanged.
    CFrameDialogValues values(&frame);
    values.location = "file://";
    EXPECT_EQ(values.GetFrameAttributes().source, "");
    values.location = "pages/right.html";
    // The three scrolling choices are separate flags, so the old one is cleared by hand before
    // another is set. With only "always" on, the scrolling value comes back as 1.
    values.never = false;
    values.always = true;
    values.resizable = true;
    values.name = "main";
    const CFrameAttributes result =
        values.GetFrameAttributes([](const CString& source) { return CString("site/") + source; });
    EXPECT_EQ(result.source, "site/pages/right.html");
    EXPECT_EQ(result.name, "main");
    EXPECT_EQ(result.scrolling, 1);
    EXPECT_TRUE(result.resizable);
    // The test never sets a margin. The 4 comes from the sample frame, which shows that attributes
    // the sheet does not change survive the round trip.
    EXPECT_EQ(result.marginWidth, 4);
}
} // namespace
