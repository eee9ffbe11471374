// The plain cases a page mostly consists of (ASCII bytes, text without entities, formats that do
// not change from one run to the next) take short ways through the charset steps and the writers.
// These tests hold those ways to the bytes the general ones give.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/CharFormat.h"
#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "platform/core/CodePage.h"

namespace {

// A text of `length` ASCII letters with `high` put in at each of `at`.
std::string Letters(size_t length, const std::vector<size_t>& at, char high)
{
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += static_cast<char>('a' + i % 26);
    for (size_t i : at)
        text[i] = high;
    return text;
}

std::string Utf8OneByOne(const std::string& bytes1252)
{
    std::string out;
    for (char c : bytes1252)
        out += Utf8From1252(std::string(1, c));
    return out;
}

} // namespace

TEST(FidelityPlainPaths, LongTextsConvertAsTheirBytesOneByOne)
{
    // Bytes above ASCII at every place of a long text, alone and in pairs, so that every stretch
    // of ASCII before and after them has another length.
    const char kHigh[] = {'\x80', '\x81', '\x9D', '\xA0', '\xC2', '\xE9', '\xFF'};
    const PageEncoding w1252;
    PageEncoding utf8;
    utf8.charset = PageCharset::Utf8;
    for (char high : kHigh)
        for (size_t at = 0; at < 80; ++at)
            for (const std::vector<size_t>& places : {std::vector<size_t>{at}, std::vector<size_t>{at, (at * 7 + 3) % 80}}) {
                const std::string bytes = Letters(80, places, high);
                const std::string expected = Utf8OneByOne(bytes);
                ASSERT_EQ(Utf8From1252(bytes), expected) << int(static_cast<unsigned char>(high)) << " at " << at;
                ASSERT_EQ(PageBytesToUtf8(bytes, w1252), expected);
                ASSERT_FALSE(IsAsciiText(bytes));
                // Back into the page's charset: the same bytes; into UTF-8: the characters.
                ASSERT_EQ(Utf8ToPageBytes(expected, w1252), bytes);
                ASSERT_EQ(Utf8ToPageBytes(expected, utf8), expected);
                // A UTF-8 page with such a lone byte reads it as its Windows-1252 character.
                ASSERT_EQ(PageBytesToUtf8(bytes, utf8), expected);
            }
    for (size_t length : {0, 1, 7, 8, 9, 31, 32, 33, 64, 100}) {
        const std::string ascii = Letters(length, {}, 'x');
        EXPECT_TRUE(IsAsciiText(ascii)) << length;
        EXPECT_EQ(Utf8From1252(ascii), ascii);
        EXPECT_EQ(PageBytesToUtf8(ascii, w1252), ascii);
        EXPECT_EQ(Utf8ToPageBytes(ascii, w1252), ascii);
    }
}

TEST(FidelityPlainPaths, AsciiPagesSaveAsTheirHtmlAndKeepTheirByteOrderMark)
{
    struct Case
    {
        const char* name;
        std::string page;
        std::string start; // what the saved bytes begin with
        std::string holds; // what they hold
    } cases[] = {
        {"an ASCII page without a charset", "<html><body><p>plain text</p></body></html>", "<html>", "plain text"},
        {"an ASCII page with a byte order mark keeps it",
         "\xEF\xBB\xBF<html><head><meta charset=\"utf-8\"></head><body><p>plain</p></body></html>", "\xEF\xBB\xBF<html>",
         "plain"},
        {"an ASCII text with entities", "<html><body><p>caf&eacute; &#8364;</p></body></html>", "<html>",
         "caf&eacute; &#8364;"},
        {"a Windows-1252 page", "<html><body><p>caf\xE9 \x80</p></body></html>", "<html>", "caf\xE9 \x80"},
        {"a UTF-8 page", "<html><head><meta charset=\"utf-8\"></head><body><p>caf\xC3\xA9</p></body></html>", "<html>",
         "caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        CHTMLDoc page;
        page.LoadBuffer(c.page);
        CMemoryHtmlFormatter out;
        page.WriteHtml(out);
        const std::string html = out.Take();
        const std::string saved = page.WritePageBytes();
        EXPECT_EQ(saved.compare(0, c.start.size(), c.start), 0) << c.name;
        EXPECT_NE(saved.find(c.holds), std::string::npos) << c.name << "\n" << saved;
        EXPECT_EQ(saved, Utf8ToPageBytes(html, page.GetEncoding())) << c.name;
        // Read again, the page saves to the same bytes.
        CHTMLDoc again;
        again.LoadBuffer(saved);
        EXPECT_EQ(again.WritePageBytes(), saved) << c.name;
    }
}

TEST(FidelityPlainPaths, TextRunsKeepTheirEntitiesWhereverTheyStand)
{
    // The characters a writer must encode and the entities the page wrote, after stretches of
    // plain text of every length.
    for (size_t before = 0; before < 40; ++before) {
        const std::string plain(before, 'p');
        const std::string text = plain + "&eacute;" + plain + "&lt;" + plain + "q\"r &amp; s&t &nbsp;u&#233;v";
        const std::string expected = plain + "&eacute;" + plain + "&lt;" + plain + "q&quot;r &amp; s&amp;t &nbsp;u&#233;v";
        CHTMLDoc page;
        page.LoadBuffer("<html><body><p>" + text + "</p></body></html>");
        const std::string saved = page.WritePageBytes();
        EXPECT_NE(saved.find("<p >" + expected + "</p>"), std::string::npos) << before << "\n" << saved;
    }
}

TEST(FidelityPlainPaths, FormatTagsStayOpenOnlyWhileWantedAsTheyAre)
{
    using Font = CFormatTags::Font;
    struct Step
    {
        std::uint32_t attributes;
        std::uint32_t reopened;
        Font font;
        const char* tags;    // what the step writes
        std::uint32_t open;  // the format bits open after it
        bool fontOpen;       // whether the font is open after it
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"the same tags write nothing",
         {{4, 0, Font::None, "<b>", 4, false}, {4, 0, Font::None, "", 4, false}, {4, 0, Font::Any, "", 4, false},
          {0, 0, Font::None, "</b>", 0, false}, {0, 0, Font::Any, "", 0, false}}},
        {"a tag the page wrote again closes and opens",
         {{8, 0, Font::None, "<i>", 8, false}, {8, 8, Font::None, "</i><i>", 8, false},
          {8 | 4, 4, Font::None, "</i><b><i>", 12, false}, {8 | 4, 0, Font::None, "", 12, false}}},
        {"a bit no tag stands for is no tag", {{0x400, 0, Font::None, "", 0, false}, {4 | 0x400, 0, Font::None, "<b>", 4, false}}},
        {"a leaf that is no text run stays in the open font",
         {{0, 0, Font::New, "<font color=red>", 0, true}, {0, 0, Font::Any, "", 0, true},
          {4, 0, Font::Any, "</font><b>", 4, false}, {4, 0, Font::None, "", 4, false}}},
        {"a run without a font closes the open one",
         {{4, 0, Font::New, "<b><font color=red>", 4, true}, {4, 0, Font::None, "</font>", 4, false},
          {0, 0, Font::None, "</b>", 0, false}}},
    };
    for (const Case& c : cases) {
        CFormatTags tags;
        for (size_t n = 0; n < c.steps.size(); ++n) {
            const Step& step = c.steps[n];
            EXPECT_EQ(tags.MoveTo(step.attributes, 0, step.reopened, step.font, "<font color=red>"), CString(step.tags))
                << c.name << ", step " << n;
            EXPECT_EQ(tags.Open(), step.open) << c.name << ", step " << n;
            EXPECT_EQ(tags.FontOpen(), step.fontOpen) << c.name << ", step " << n;
        }
        tags.CloseAll();
        EXPECT_EQ(tags.Open(), 0u) << c.name;
        EXPECT_FALSE(tags.FontOpen()) << c.name;
        EXPECT_EQ(tags.MoveTo(0), CString()) << c.name;
    }
}
