#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/Canvas.h"
#include "view/ElementLayout.h"
#include "view/LayoutFonts.h"
#include "view/WordWidthTable.h"

namespace {

int Find(const CWordWidthTable& table, const std::string& word)
{
    return table.Find(word.data(), static_cast<int>(word.size()));
}

void Add(CWordWidthTable& table, const std::string& word, int width)
{
    table.Add(word.data(), static_cast<int>(word.size()), width);
}

// Words that differ only a little: a prefix of another, the last byte, a zero byte inside, bytes
// above 127, the longest word kept.
TEST(LayoutWordWidths, KeepsNearWordsApart)
{
    const std::vector<std::string> words = {"a",
                                            "ab",
                                            "abc",
                                            "abd",
                                            "ba",
                                            std::string("a\0b", 3),
                                            std::string("a\0c", 3),
                                            "\xE9t\xE9",
                                            "\xE9t\xE8",
                                            "1.50",
                                            "1.5",
                                            "15.0",
                                            "name ",
                                            "name",
                                            std::string(CWordWidthTable::kMaxLength, 'x'),
                                            std::string(CWordWidthTable::kMaxLength - 1, 'x') + "y"};
    CWordWidthTable table;
    for (std::size_t i = 0; i < words.size(); ++i)
        Add(table, words[i], static_cast<int>(i) * 7);
    EXPECT_EQ(table.GetCount(), words.size());
    for (std::size_t i = 0; i < words.size(); ++i)
        EXPECT_EQ(Find(table, words[i]), static_cast<int>(i) * 7) << "word " << i;
    for (const char* absent : {"b", "abcd", "x", "nam", "1.50 "})
        EXPECT_EQ(Find(table, absent), -1) << absent;
}

// Growing moves every word to a new place: thousands of numbers (which hash to neighbours) must
// all be found again with their own widths, and a width given again replaces the old one.
TEST(LayoutWordWidths, GrowingKeepsEveryWord)
{
    CWordWidthTable table;
    const int count = 20000;
    for (int i = 0; i < count; ++i)
        Add(table, std::to_string(i), i + 1);
    EXPECT_EQ(table.GetCount(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(Find(table, std::to_string(i)), i + 1) << i;
    EXPECT_EQ(Find(table, std::to_string(count)), -1);
    Add(table, "17", 0);
    EXPECT_EQ(Find(table, "17"), 0);
    EXPECT_EQ(table.GetCount(), static_cast<std::size_t>(count));
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(Find(table, "17"), -1);
}

TEST(LayoutWordWidths, LeavesOutEmptyAndLongWords)
{
    CWordWidthTable table;
    const std::string longest(CWordWidthTable::kMaxLength, 'w');
    Add(table, "", 5);
    Add(table, longest + "w", 9);
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(Find(table, ""), -1);
    EXPECT_EQ(Find(table, longest + "w"), -1);
    Add(table, longest, 3);
    EXPECT_EQ(Find(table, longest + "w"), -1);
    EXPECT_EQ(Find(table, longest), 3);
}

// What layout measures is what the canvas measures, in whichever font is selected, for words
// short enough for the table and longer ones, the first time and when the width is kept.
TEST(LayoutWordWidths, MeasuringAnswersTheCanvasWidthInEachFont)
{
    CCanvas canvas;
    LOGFONT small, large;
    CLayoutFont::FillLogFont(MakeFontKey("Default", 2, TextFormat::Normal, 0), small, CCanvas::kPixelsPerInch);
    CLayoutFont::FillLogFont(MakeFontKey("Default", 6, TextFormat::Normal, 4), large, CCanvas::kPixelsPerInch);
    std::vector<std::string> words;
    for (int length = 1; length <= 40; length += 3)
        words.push_back(std::string(static_cast<std::size_t>(length), 'm') + " ");
    words.push_back("iiii");
    words.push_back("WWWW");
    for (int pass = 0; pass < 2; ++pass)
        for (const LOGFONT* font : {&small, &large})
            for (const std::string& word : words) {
                canvas.SelectFont(*font);
                const int length = static_cast<int>(word.size());
                const SIZE expected = canvas.GetTextExtent(word.data(), length);
                const SIZE measured = MeasureText(canvas, word.data(), length);
                EXPECT_EQ(measured.cx, expected.cx) << "'" << word << "' pass " << pass;
                EXPECT_EQ(measured.cy, expected.cy) << "'" << word << "' pass " << pass;
            }
    canvas.SelectFont(small);
    const int narrow = MeasureText(canvas, "WWWW").cx;
    canvas.SelectFont(large);
    EXPECT_GT(MeasureText(canvas, "WWWW").cx, narrow);
}

} // namespace
