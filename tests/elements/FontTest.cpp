/*
 * Checks the font description (its defaults, size arithmetic, comparison and face buffer) and the
 * block allocator's reuse of freed blocks. The font tests share a style table in which paragraph
 * style 0 has base size 3 and style 1 has base size 0, and sizes are worked out against it. The
 * allocator test uses a pool of its own.
 */
#include "elements/BlockAllocator.h"
#include "elements/StyleSizes.h"
#include "elements/FontAttributes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
class ElementsFont : public ::testing::Test
{
protected:
    // Paragraph style 0 has base size 3, style 1 base size 0 (point size not in the list).
    void SetUp() override
    {
        sizes.SetPointSize(0, 12);
        sizes.SetPointSize(1, 11);
    }
    CStyleSizes sizes;
};
} // namespace

TEST_F(ElementsFont, FreshDescription)
{
    CFontAttributes font;
    EXPECT_EQ(font.m_nStyleBits, 0xFFFFFFFFu);
    EXPECT_EQ(font.m_nParagraphStyle, -1);
    EXPECT_FALSE(font.m_bRelative);
    EXPECT_EQ(font.m_nSizeValue, -1);
    EXPECT_STREQ(font.GetFace(), "Default");
}

TEST_F(ElementsFont, HtmlSizeAndSizeValue)
{
    struct Case
    {
        int style;
        bool relative;
        int value;
        int htmlSize, sizeValue;
    };
    // The HTML size is the absolute value, or base plus relative value, held within 1 to 7.
    // Relative 6 over base 3 makes 9, written as 7; relative -5 makes -2, written as 1. The size
    // value is the distance from the base and is not clamped: absolute 9 gives 9 - 3 = 6, absolute
    // 1 gives 1 - 3 = -2.
    const Case cases[] = {
        {0, true, 6, 7, 6},   {0, true, -5, 1, -5}, {0, true, 0, 3, 0}, {0, false, 5, 5, 2},
        {0, false, 1, 1, -2}, {0, false, 9, 7, 6},  {1, true, 2, 2, 2}, {1, false, 0, 1, 0},
    };
    for (const Case& c : cases) {
        CFontAttributes font(0, c.style, c.relative, c.value, "Default", 0);
        EXPECT_EQ(font.GetHtmlSize(sizes), c.htmlSize) << c.style << " " << c.relative << " " << c.value;
        EXPECT_EQ(font.GetSizeValue(sizes), c.sizeValue) << c.style << " " << c.relative << " " << c.value;
    }
    // Absolute 5 and relative +2 over base 3 compare equal for the font-run writer; absolute 1
    // and relative +2 do not.
    EXPECT_EQ(CFontAttributes(0, 0, false, 5, "Default", 0).GetSizeValue(sizes),
              CFontAttributes(0, 0, true, 2, "Default", 0).GetSizeValue(sizes));
    EXPECT_NE(CFontAttributes(0, 0, false, 1, "Default", 0).GetSizeValue(sizes),
              CFontAttributes(0, 0, true, 2, "Default", 0).GetSizeValue(sizes));
}

TEST_F(ElementsFont, EqualityComparesEveryField)
{
    const CFontAttributes base(4, 0, true, 1, "Arial", 0);
    EXPECT_TRUE(base.IsEqual(CFontAttributes(4, 0, true, 1, "Arial", 0)));
    // Each entry differs from the base in exactly one argument, so a field left out of IsEqual
    // fails its own entry. The "arial" entry shows that the face is compared with case.
    const CFontAttributes different[] = {
        {5, 0, true, 1, "Arial", 0}, {4, 1, true, 1, "Arial", 0}, {4, 0, false, 1, "Arial", 0},
        {4, 0, true, 2, "Arial", 0}, {4, 0, true, 1, "arial", 0}, {4, 0, true, 1, "Arial", 1},
    };
    for (const CFontAttributes& other : different)
        EXPECT_FALSE(base.IsEqual(other)) << other.GetFace();
    CFontAttributes copy;
    copy.Assign(base);
    EXPECT_TRUE(copy.IsEqual(base));
}

TEST_F(ElementsFont, LongFaceIsCutToTheBuffer)
{
    // Longer than the face buffer: the last place is kept for the terminating zero, hence FaceSize
    // - 1 characters.
    std::string longFace(100, 'F');
    CFontAttributes font(0, 0, true, 0, longFace.c_str(), 0);
    EXPECT_EQ(std::strlen(font.GetFace()), static_cast<size_t>(CFontAttributes::FaceSize - 1));
}

TEST(ElementsBlockAllocator, FreedBlockComesBackFirst)
{
    CBlockAllocator pool;
    // A request for 2 bytes is raised to at least 4, while 64 is kept as it is. Init is called
    // again here before any block has been handed out.
    pool.Init(2);
    EXPECT_GE(pool.GetBlockSize(), 4u);
    pool.Init(64);
    EXPECT_EQ(pool.GetBlockSize(), 64u);
    void* a = pool.Alloc();
    void* b = pool.Alloc();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    std::memset(a, 0xAB, 64); // the whole block is usable
    // Freed blocks are reused last in, first out: a goes back, then b, so the next Alloc gives b
    // and the one after gives a.
    pool.Free(a);
    pool.Free(b);
    EXPECT_EQ(pool.Alloc(), b);
    EXPECT_EQ(pool.Alloc(), a);
    pool.Free(a);
    pool.Free(b);
    // Both blocks are back in the pool by now. After FreeAll the old pointers must not be used,
    // but the pool itself can still allocate.
    pool.FreeAll();
    void* fresh = pool.Alloc();
    EXPECT_NE(fresh, nullptr);
    pool.Free(fresh);
}
