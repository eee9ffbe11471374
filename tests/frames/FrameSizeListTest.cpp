/*
 * Checks how a frame size text becomes a list of entries and how frame names are use-counted. A
 * table of texts drives both the parsing test and the round trip, in which each parsed list is
 * formatted and parsed again. Shares are also computed on hand-made entries, without a parser. The
 * name tests use a local list, so they share no state.
 */
#include "elements/frames/FrameSizeList.h"
#include "elements/frames/NameRefList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using E = CFrameSizeEntry;

// An expected entry reads kind, value, size. Kind 0 is pixels, 1 a percentage and 2 a "*" weight;
// for kind 2 the size is its part of the percentage left over.
struct SizeCase
{
    const char* text;
    int frames;
    std::vector<E> expected;
};

// Shares are cut to whole numbers: "2*,*" gives 200/3 = 66 and 100/3 = 33, so they need not add up
// to 100.
const SizeCase kSizeCases[] = {
    {"100, 20%, *", 3, {{0, 100, 100}, {1, 20, 20}, {2, 1, 80}}},
    {"2*,*", 2, {{2, 2, 66}, {2, 1, 33}}},
    {"50%,50%,*", 3, {{1, 50, 50}, {1, 50, 50}, {2, 1, 0}}},
    // The weights sum to 0: the relative entries keep the size they were made with.
    {"0*,0*", 2, {{2, 0, 0}, {2, 0, 0}}},
    // Two entries for three frames: one "*" per frame.
    {"100,200", 3, {{2, 1, 33}, {2, 1, 33}, {2, 1, 33}}},
    {",,100,,", 1, {{0, 100, 100}}},
    {"%", 1, {{2, 1, 100}}},
    {"abc,40", 2, {{0, 0, 0}, {0, 40, 40}}},
    {"3*, 1 *", 2, {{2, 3, 75}, {2, 1, 25}}},
    // A pixel frame beside a relative one leaves the relative share a percentage of the whole.
    {"100,*", 2, {{0, 100, 100}, {2, 1, 100}}},
    {"", 2, {{2, 1, 50}, {2, 1, 50}}},
    {"*", 0, {}},
    // Huge numbers are clamped rather than overflowing into negative sizes.
    {"99999999999999*,*", 2, {{2, 1000000, 99}, {2, 1, 0}}},
};

TEST(FramesSizeList, ParsesEntriesAndComputesShares)
{
    for (const SizeCase& c : kSizeCases) {
        CFrameSizeList list(c.text, c.frames);
        // Fatal on a mismatch, because the loop below indexes the expected entries by the list's
        // count.
        ASSERT_EQ(list.GetCount(), static_cast<int>(c.expected.size())) << c.text;
        for (int i = 0; i < list.GetCount(); ++i) {
            const E& got = list[i];
            const E& want = c.expected[static_cast<size_t>(i)];
            EXPECT_EQ(got.kind, want.kind) << c.text << " entry " << i;
            EXPECT_EQ(got.value, want.value) << c.text << " entry " << i;
            EXPECT_EQ(got.size, want.size) << c.text << " entry " << i;
        }
    }
}

// The percentage entry shows that sizes are still computed here: its 0 becomes 30, while the zero
// weights keep 40 and 60.
TEST(FramesSizeList, ZeroWeightsKeepEarlierSizes)
{
    std::vector<E> entries = {{2, 0, 40}, {2, 0, 60}, {1, 30, 0}};
    ComputeFrameSizes(entries);
    EXPECT_EQ(entries[0].size, 40);
    EXPECT_EQ(entries[1].size, 60);
    EXPECT_EQ(entries[2].size, 30);
}

TEST(FramesSizeList, FormatsEntries)
{
    const struct
    {
        E entry;
        const char* text;
    } cases[] = {
        {{0, 100, 0}, "100"}, {{1, 20, 0}, "20%"}, {{2, 0, 0}, "*"},
        {{2, 1, 0}, "*"},     {{2, 5, 0}, "5*"},   {{0, 0, 0}, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFrameSizeList::FormatEntry(c.entry), c.text);
}

TEST(FramesSizeList, FormattedListParsesToTheSameEntries)
{
    for (const SizeCase& c : kSizeCases) {
        CFrameSizeList list(c.text, c.frames);
        CString text;
        for (int i = 0; i < list.GetCount(); ++i)
            text += (i ? "," : "") + CFrameSizeList::FormatEntry(list[i]);
        CFrameSizeList again(text, c.frames);
        // Sizes are left out of the comparison; only kind and value have to survive the text.
        for (int i = 0; i < list.GetCount(); ++i) {
            // Weights 0 and 1 are both written "*".
            int weight = list[i].kind == 2 && list[i].value < 2 ? 1 : list[i].value;
            EXPECT_EQ(again[i].kind, list[i].kind) << c.text;
            EXPECT_EQ(again[i].value, weight) << c.text;
        }
    }
}

// The count is of distinct names. "main" needs two releases to go, and releasing a name that isn't
// listed changes nothing.
TEST(FramesNames, CountsUsesCaseSensitively)
{
    CNameRefList names;
    names.AddName("main");
    names.AddName("main");
    names.AddName("Main");
    EXPECT_EQ(names.GetCount(), 2);
    EXPECT_EQ(names.GetUseCount("main"), 2);
    names.ReleaseName("main");
    EXPECT_FALSE(names.IsEnd(names.Find("main")));
    names.ReleaseName("main");
    EXPECT_TRUE(names.IsEnd(names.Find("main")));
    EXPECT_FALSE(names.IsEnd(names.Find("Main")));
    names.ReleaseName("absent");
    EXPECT_EQ(names.GetCount(), 1);
}

TEST(FramesNames, IteratesInOrderOfFirstUse)
{
    CNameRefList names;
    for (const char* name : {"top", "left", "top", "right"})
        names.AddName(name);
    names.ReleaseName("left");
    std::vector<CString> seen;
    // GetNextName moves the position on, so the loop has no step of its own.
    for (auto at = names.GetHeadPosition(); !names.IsEnd(at);)
        seen.push_back(names.GetNextName(at));
    EXPECT_EQ(seen, (std::vector<CString>{"top", "right"}));
}
} // namespace
