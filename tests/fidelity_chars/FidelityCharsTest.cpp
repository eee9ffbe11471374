// Characters of the pages the editor opens: read in the charset the page declares, held as UTF-8,
// shown, measured, typed, found and written back as the same characters in the same charset,
// entities kept where they were entities.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "editor/find/FindContext.h"
#include "editor/find/PageText.h"
#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "elements/UndoHistory.h"
#include "platform/core/CodePage.h"
#include "platform/core/DeclaredEncoding.h"
#include "platform/gfx/Canvas.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/support/TestSupport.h"
#include "platform/core/File.h"
#include "platform/htmlparse/Entities.h"
#include "view/ElementLayout.h"
#include "view/TextMeasure.h"
#include "view/ViewHarness.h"

namespace {

bool IsValidUtf8(const std::string& bytes)
{
    for (size_t at = 0; at < bytes.size();) {
        char32_t code = 0;
        const size_t length = DecodeUtf8At(bytes, at, code);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string RoundTrip(const std::string& bytes)
{
    CHTMLDoc page;
    page.LoadBuffer(bytes);
    return page.WritePageBytes();
}

std::string Utf8Page(const std::string& body, const std::string& meta = "<meta charset=\"utf-8\">")
{
    return "<html><head>" + meta + "<title>T</title></head><body>" + body + "</body></html>";
}

std::string PlainPage(const std::string& body)
{
    return "<html><head><title>T</title></head><body>" + body + "</body></html>";
}

// The text the page's runs hold, in UTF-8.
std::string TextOf(CHTMLDoc& page)
{
    std::string text;
    const CPageText pageText(page);
    for (const char ch : pageText.Text().str())
        if (ch != CPageText::Separator) text += ch;
    return text;
}

// A page of one paragraph whose bytes are `body` in a charset its head names in `meta` (or, with
// no `meta`, that its bytes show): it is found to be in `expected`, read as letters that begin
// with `text`, and written back with the paragraph's bytes as they were and no reference, the
// same bytes again when read once more. Returns what was written.
std::string CheckReadInItsCharset(const std::string& meta, const std::string& body, const std::string& text,
                                  PageCharset expected)
{
    const std::string original =
        "<html><head>" + meta + "<title>T</title></head><body><p>" + body + "</p></body></html>";
    EXPECT_EQ(DeclaredPageEncoding(original).charset, expected);
    CHTMLDoc page;
    page.LoadBuffer(original);
    EXPECT_EQ(page.GetEncoding().charset, expected);
    EXPECT_EQ(TextOf(page).find(text), 0u) << TextOf(page);
    const std::string written = page.WritePageBytes();
    EXPECT_NE(written.find(">" + body + "</p>"), std::string::npos) << written;
    EXPECT_EQ(written.find('&'), std::string::npos) << written;
    EXPECT_EQ(RoundTrip(written), written);
    return written;
}

// Text with characters beyond ASCII and beyond the Basic Multilingual Plane; in UTF-16LE two of
// its characters (U+0D15 U+0A0A) stand as the bytes "\x15\r\n\n".
const std::string kWideText =
    "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E \xE0\xB4\x95\xE0\xA8\x8A \xE6\x97\xA5\xE6\x9C\xAC";

// Japanese, Chinese and Korean sentences, long enough for their charset to show in their bytes. In
// Shift_JIS some of their second bytes are "\\" and 0xA0 (the Windows-1252 no-break space).
const std::string kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3"
                              "\x83\x88\xE3\x82\x92\xE8\xA1\xA8"
                              "\xE7\xA4\xBA\xE3\x81\x99\xE3\x82\x8B\xE8\x83\xBD\xE5\x8A\x9B\xE3\x81\x8C\xE3\x81\x82\xE3"
                              "\x82\x8A\xE3\x81\xBE\xE3\x81\x99"
                              "\xE3\x80\x82\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88\xE3\x82\xA6\xE3\x82\xA7\xE3\x82\xA2\xE3"
                              "\x81\xAE\xE6\xA8\xA9\xE5\x88\xA9"
                              "\xE3\x81\xAF\xE4\xBF\x9D\xE8\xAD\xB7\xE3\x81\x95\xE3\x82\x8C\xE3\x81\xA6\xE3\x81\x84\xE3"
                              "\x81\xBE\xE3\x81\x99\xE3\x80\x82"
                              "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD\xE3\x81\xAE\xE5\xA4\xA9\xE6\xB0\x97\xE3\x81\xAF\xE6"
                              "\x99\xB4\xE3\x82\x8C\xE3\x81\xA7"
                              "\xE3\x81\x99\xE3\x80\x82";

class FidelityChars : public ::testing::Test
{
protected:
    void SetUp() override { CUndoHistory::Get().Clear(); }
    void TearDown() override { CUndoHistory::Get().Clear(); }
};

TEST_F(FidelityChars, PagesKeepTheirCharactersEntitiesAndCharsetWhenWrittenBack)
{
    struct Case
    {
        const char* name;
        std::string page;
        std::vector<std::string> kept;   // each in the written page
        std::vector<std::string> absent; // none in the written page
        bool utf8;                       // the written page must be valid UTF-8
    } cases[] = {
        {"UTF-8 characters whose bytes are 1252 symbols",
         Utf8Page("<p>Caf\xC3\xA9 \xC2\xA9 \xC2\xAE \xE2\x84\xA2 \xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 "
                  "Python\xE2\x80\x99s Classes\xC2\xB6</p>"),
         {"Caf\xC3\xA9 \xC2\xA9 \xC2\xAE \xE2\x84\xA2 \xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 Python\xE2\x80\x99s "
          "Classes\xC2\xB6",
          "charset=\"utf-8\""},
         {"&copy;", "&reg;", "&#153;"},
         true},
        {"entities of a UTF-8 page",
         Utf8Page("<p>&bull; &hellip; &euro; &rsquo; &#8217; &#x25ba; &rarr;</p>"),
         {"&bull; &hellip; &euro; &rsquo; &#8217; &#x25ba; &rarr;"},
         {},
         true},
        {"a charset in an http-equiv META tag",
         Utf8Page("<p>na\xC3\xAFve &ldquo;x&rdquo;</p>",
                  "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"),
         {"na\xC3\xAFve &ldquo;x&rdquo;"},
         {},
         true},
        {"a UTF-8 byte order mark",
         "\xEF\xBB\xBF" + PlainPage("<p>\xC3\xA9t\xC3\xA9</p>"),
         {"\xEF\xBB\xBF<html>", "\xC3\xA9t\xC3\xA9</p>"},
         {"\xEF\xBB\xBF\xEF\xBB\xBF"},
         true},
        {"no-break spaces between words",
         Utf8Page("<p>How&nbsp;to&nbsp;install <b>it</b> now</p>"),
         {"How&nbsp;to&nbsp;install"},
         {"How to"},
         true},
        {"an escaped ampersand before a name",
         Utf8Page("<p>&amp;copy M and &amp;amp; and a &lt; b</p>"),
         {"&amp;copy M and &amp;amp; and a &lt; b"},
         {"&copy M"},
         true},
        {"a Windows-1252 page's own bytes",
         PlainPage("<p>caf\xE9 \x80 \x93q\x94 \xA9</p>"),
         {"caf\xE9 \x80 \x93q\x94 \xA9"},
         {"&copy;"},
         false},
        {"entities of a Windows-1252 page beyond 1252",
         PlainPage("<p>&rarr; &#8217; &hellip; &#x25ba;</p>"),
         {"&rarr; &#8217; &hellip; &#x25ba;"},
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written = RoundTrip(c.page);
        for (const std::string& kept : c.kept)
            EXPECT_NE(written.find(kept), std::string::npos) << "missing: " << kept << "\nin:\n" << written;
        for (const std::string& absent : c.absent)
            EXPECT_EQ(written.find(absent), std::string::npos) << "present: " << absent << "\nin:\n" << written;
        if (c.utf8) {
            EXPECT_TRUE(IsValidUtf8(written)) << written;
        }
        // Saving again changes nothing.
        EXPECT_EQ(RoundTrip(written), written);
    }
}

TEST_F(FidelityChars, TheElementModelHoldsThePagesTextAsUtf8)
{
    struct Case
    {
        std::string page;
        std::string text; // the text the page's runs hold
    } cases[] = {
        {PlainPage("<p>caf\xE9 \x80</p>"), "caf\xC3\xA9 \xE2\x82\xAC"},
        {PlainPage("<p>&rarr;&#x25ba;&eacute;</p>"), "\xE2\x86\x92\xE2\x96\xBA\xC3\xA9"},
        {Utf8Page("<p>a&nbsp;b \xC5\xBC</p>"), "a\xC2\xA0"
                                               "b \xC5\xBC"},
        {Utf8Page("<p>\xC3\xA9&#150;&#8211;</p>"), "\xC3\xA9\xE2\x80\x93\xE2\x80\x93"},
    };
    for (const Case& c : cases) {
        CHTMLDoc page;
        page.LoadBuffer(c.page);
        std::string text;
        const CPageText pageText(page);
        for (const char ch : pageText.Text().str())
            if (ch != CPageText::Separator) text += ch;
        EXPECT_EQ(text, c.text) << c.page;
    }
}

TEST_F(FidelityChars, CharacterStepsNeverStopInsideACharacter)
{
    struct Case
    {
        std::string text;
        std::vector<int> starts; // every character's offset, then the end
    } cases[] = {
        {"a\xC5\xBC\xE2\x86\x92"
         "b",
         {0, 1, 3, 6, 7}},
        {"\xF0\x9F\x98\x80x", {0, 4, 5}},
        // A byte that is no part of a character is a character of its own.
        {"\xC3"
         "a\xA9",
         {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        CTString run{CString(c.text)};
        std::vector<int> forward{0};
        for (int at = 0; at < run.GetTextLength();) {
            at = run.NextCharOffset(at);
            forward.push_back(at);
        }
        EXPECT_EQ(forward, c.starts);
        std::vector<int> backward{run.GetTextLength()};
        for (int at = run.GetTextLength(); at > 0;) {
            at = run.PrevCharOffset(at);
            backward.insert(backward.begin(), at);
        }
        EXPECT_EQ(backward, c.starts);
    }
    EXPECT_EQ(CTString::GetCharCodeAt(CString("x\xE2\x9C\x93"), 1), 0x2713u);
    CString appended;
    CTString::AppendCharCode(appended, 0x17C);
    CTString::AppendCharCode(appended, 0x20AC);
    EXPECT_EQ(appended.str(), "\xC5\xBC\xE2\x82\xAC");
}

TEST_F(FidelityChars, TypedCharactersAreWrittenInThePagesCharset)
{
    struct Case
    {
        std::string page;
        std::string expected;
    } cases[] = {
        {Utf8Page("<p>x</p>"), "\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xE2\x82\xAC \xE2\x9C\x93x"},
        {PlainPage("<p>x</p>"), "&#380;\xF3&#322;&#263; \x80 &#10003;x"},
        // Shift_JIS holds none of these characters: each becomes a reference.
        {"<html><head><meta charset=\"shift_jis\"></head><body><p>x \x93\xFA\x96\x7B</p></body></html>",
         "&#380;&#243;&#322;&#263; &#8364; &#10003;x \x93\xFA\x96\x7B"},
        {"\xFF\xFE" + Converted(PlainPage("<p>x</p>"), "UTF-16LE"),
         Converted("\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xE2\x82\xAC \xE2\x9C\x93x", "UTF-16LE")},
        // Windows-1250 holds the Polish letters and the euro sign, ISO-8859-2 the letters only.
        {Utf8Page("<p>x</p>", "<meta charset=\"windows-1250\">"), "\xBF\xF3\xB3\xE6 \x80 &#10003;x"},
        {Utf8Page("<p>x</p>", "<meta charset=\"latin2\">"), "\xBF\xF3\xB3\xE6 &#8364; &#10003;x"},
    };
    for (const Case& c : cases) {
        CViewHarness h(c.page, 500, 300);
        const TextSpot spot = FindSpot(h.View(), "x");
        ASSERT_NE(spot.run, nullptr);
        h.Click(spot.client.x - 1, spot.client.y);
        ASSERT_EQ(h.CaretPos().m_nOffset, 0);
        for (const unsigned code : {0x17Cu, 0xF3u, 0x142u, 0x107u, 0x20u, 0x20ACu, 0x20u, 0x2713u}) {
            h.View().OnChar(code);
            h.View().Update();
        }
        const std::string written = h.View().GetPage().WritePageBytes();
        EXPECT_NE(written.find(c.expected), std::string::npos) << written;
    }
}

TEST_F(FidelityChars, TheViewMeasuresAndDrawsCharactersNotTheirBytes)
{
    // Each case is one character: measured as one, a character is as wide as the canvas draws it
    // alone, and the caret steps over it in one step.
    const std::string characters[] = {"\xE2\x86\x92", "\xC5\xBC", "\xE2\x96\xBA", "\xC2\xB6"};
    for (const std::string& character : characters) {
        CViewHarness h(Utf8Page("<p>a" + character + "b</p>"), 500, 300);
        const TextSpot spot = FindSpot(h.View(), character);
        ASSERT_NE(spot.run, nullptr) << character;
        CCanvas& canvas = h.View().GetMeasureCanvas();
        const int length = static_cast<int>(character.size());
        const int width = MeasureTextRange(canvas, *spot.run, spot.offset, spot.offset + length);
        SelectLeafFont(canvas, *spot.run);
        EXPECT_EQ(width, canvas.GetTextExtentUtf8(character.c_str(), length).cx) << character;
        // The bytes read as Windows-1252 would be another, wider text.
        EXPECT_LT(width, canvas.GetTextExtent(character.c_str(), length).cx) << character;
        EXPECT_EQ(spot.run->NextCharOffset(spot.offset), spot.offset + length);
    }
}

TEST_F(FidelityChars, NoBreakSpacesHoldWordsOnOneLine)
{
    std::string joined = "one";
    for (int i = 0; i < 30; ++i)
        joined += "&nbsp;word";
    CViewHarness h(Utf8Page("<p>start " + joined + "</p>"), 200, 300);
    const TextSpot first = FindSpot(h.View(), "one");
    const TextSpot last = FindSpot(h.View(), "word", 0);
    ASSERT_NE(first.box, nullptr);
    // Every word after the first blank stands on the line of "one": the line overflows, as in a
    // browser.
    int lines = 0;
    for (const auto& line : h.View().GetLines().GetLines())
        for (const auto& box : line->GetBoxes())
            if (box->GetElement() == first.run && box->GetEnd() > first.offset) {
                ++lines;
                break;
            }
    EXPECT_EQ(lines, 1);
    (void)last;
}

TEST_F(FidelityChars, FindAndReplaceWorkOnCharacters)
{
    struct Case
    {
        std::string page;
        const char* pattern;
        const char* replacement;
        int count;
        std::string expected;
    } cases[] = {
        {Utf8Page("<p>go &rarr; there &rarr;</p>"), "\xE2\x86\x92", "to", 2, "go to there to"},
        {Utf8Page("<p>\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87</p>"), "\xC3\xB3\xC5\x82", "\xE2\x82\xAC", 1,
         "\xC5\xBC\xE2\x82\xAC\xC4\x87"},
        // A Windows-1252 page's letters, found by their characters, case folded.
        {PlainPage("<p>caf\xE9 CAF\xC9 cafe</p>"), "caf\xC3\xA9", "tea", 2, "tea tea cafe"},
        // A KOI8-R page's letters: "мир" found in "Мир мир", case folded, and replaced by "дом".
        {Utf8Page("<p>\xED\xC9\xD2 \xCD\xC9\xD2</p>", "<meta charset=\"koi8-r\">"), "\xD0\xBC\xD0\xB8\xD1\x80",
         "\xD0\xB4\xD0\xBE\xD0\xBC", 2, "\xC4\xCF\xCD \xC4\xCF\xCD"},
    };
    for (const Case& c : cases) {
        CViewHarness h(c.page, 500, 300);
        CFindContext find(h.View());
        EXPECT_EQ(find.ReplaceAll({c.pattern, false, true}, c.replacement), c.count) << c.page;
        const std::string written = h.View().GetPage().WritePageBytes();
        EXPECT_NE(written.find(c.expected), std::string::npos) << written;
    }
}

// UTF-16 and UTF-32 pages: their characters are read, and they are written back in their own
// form. Browsers read UTF-16 with a byte order mark as HTML; a page they show as text (UTF-32,
// UTF-16 without the mark) keeps its bytes unless it is edited.
TEST_F(FidelityChars, UnicodePagesKeepTheirFormAndCharacters)
{
    struct Case
    {
        const char* charset; // the converter's name
        std::string mark;
        PageCharset expected;
        bool readAsHtml;
    } cases[] = {
        {"UTF-16LE", "\xFF\xFE", PageCharset::Utf16LE, true},
        {"UTF-16BE", "\xFE\xFF", PageCharset::Utf16BE, true},
        {"UTF-32LE", std::string("\xFF\xFE\0\0", 4), PageCharset::Utf32LE, false},
        {"UTF-32BE", std::string("\0\0\xFE\xFF", 4), PageCharset::Utf32BE, false},
        {"UTF-16LE", "", PageCharset::Utf16LE, false},
        {"UTF-16BE", "", PageCharset::Utf16BE, false},
        {"UTF-32LE", "", PageCharset::Utf32LE, false},
    };
    const std::string utf8 = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-16\"><title>T</title></head>\n"
                             "<body><p>" +
                             kWideText + "</p>\n<p>two  spaces &amp; <b>bold</b></p></body></html>\n";
    // The same page in UTF-8 with a byte order mark, as the program writes it.
    const std::string writtenAsUtf8 = RoundTrip("\xEF\xBB\xBF" + utf8);
    ASSERT_EQ(writtenAsUtf8.compare(0, 3, "\xEF\xBB\xBF"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.charset) + (c.mark.empty() ? " without a mark" : " with its mark"));
        const std::string original = c.mark + Converted(utf8, c.charset);
        ASSERT_GT(original.size(), c.mark.size());
        const PageEncoding encoding = DeclaredPageEncoding(original);
        EXPECT_EQ(encoding.charset, c.expected);
        EXPECT_EQ(encoding.byteOrderMark, !c.mark.empty());
        EXPECT_EQ(IsReadAsHtmlByBrowsers(encoding), c.readAsHtml);
        CHTMLDoc page;
        page.LoadBuffer(original);
        EXPECT_NE(TextOf(page).find(kWideText), std::string::npos) << TextOf(page);
        const std::string written = page.WritePageBytes();
        if (c.readAsHtml)
            EXPECT_EQ(written, c.mark + Converted(writtenAsUtf8.substr(3), c.charset));
        else
            EXPECT_EQ(written, original);
        EXPECT_EQ(RoundTrip(written), written);
    }
}

TEST_F(FidelityChars, TypingIntoAUnicodePageKeepsItsForm)
{
    struct Case
    {
        const char* charset;
        std::string mark;
    } cases[] = {
        {"UTF-16LE", "\xFF\xFE"},
        {"UTF-32BE", std::string("\0\0\xFE\xFF", 4)},
        {"UTF-16BE", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charset);
        const std::string original = c.mark + Converted(PlainPage("<p>" + kWideText + " x</p>"), c.charset);
        CViewHarness h(original, 500, 300);
        const TextSpot spot = FindSpot(h.View(), "x");
        ASSERT_NE(spot.run, nullptr);
        h.Click(spot.client.x - 1, spot.client.y);
        for (const unsigned code : {0x17Cu, 0x1F600u, 0x20u}) {
            h.View().OnChar(code);
            h.View().Update();
        }
        const std::string written = h.View().GetPage().WritePageBytes();
        ASSERT_EQ(written.compare(0, c.mark.size(), c.mark), 0);
        const std::string text = Converted(written.substr(c.mark.size()), "UTF-8", c.charset);
        EXPECT_NE(text.find(kWideText + " \xC5\xBC\xF0\x9F\x98\x80 x"), std::string::npos) << text;
        EXPECT_EQ(DeclaredPageEncoding(written).charset, DeclaredPageEncoding(original).charset);
    }
}

// Pages in the multi-byte charsets of East Asia, declared or not: read as their characters (not as
// Windows-1252 bytes, whose no-break space would be written as "&nbsp;" in the middle of a
// character) and written back as the same bytes.
TEST_F(FidelityChars, EastAsianPagesAreReadInTheirCharset)
{
    const std::string chinese =
        "\xE4\xB8\xAD\xE5\x9B\xBD\xE5\x88\xB6\xE9\x80\xA0\xE7\x9A\x84\xE9\xA2\x86\xE5\x86\x9B\xE8\x80\x85\xEF\xBC\x8C"
        "\xE8\xBF\x99\xE6\x98\xAF\xE4\xB8\x80\xE4\xB8\xAA\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87\xE7\x9A\x84"
        "\xE7\xBD\x91\xE9\xA1\xB5\xE3\x80\x82\xE6\x88\x91\xE4\xBB\xAC\xE7\x9A\x84\xE4\xBA\xA7\xE5\x93\x81\xE8\xB4\xA8"
        "\xE9\x87\x8F\xE5\xBE\x88\xE5\xA5\xBD\xEF\xBC\x8C\xE6\xAC\xA2\xE8\xBF\x8E\xE5\xA4\xA7\xE5\xAE\xB6\xE6\x9D\xA5"
        "\xE5\x8F\x82\xE8\xA7\x82\xE3\x80\x82";
    const std::string traditional =
        "\xE9\x80\x99\xE6\x98\xAF\xE4\xB8\x80\xE5\x80\x8B\xE7\xB9\x81\xE9\xAB\x94\xE4\xB8\xAD\xE6\x96\x87\xE7\x9A\x84"
        "\xE7\xB6\xB2\xE9\xA0\x81\xE3\x80\x82\xE6\x88\x91\xE5\x80\x91\xE7\x9A\x84\xE7\x94\xA2\xE5\x93\x81\xE5\x93\x81"
        "\xE8\xB3\xAA\xE5\xBE\x88\xE5\xA5\xBD\xEF\xBC\x8C\xE6\xAD\xA1\xE8\xBF\x8E\xE5\xA4\xA7\xE5\xAE\xB6\xE4\xBE\x86"
        "\xE5\x8F\x83\xE8\xA7\x80\xE3\x80\x82";
    const std::string korean =
        "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xEC\x9B\xB9 \xED\x8E\x98\xEC\x9D\xB4\xEC\xA7\x80\xEC\x9E\x85\xEB\x8B\x88"
        "\xEB\x8B\xA4. \xEC\x9A\xB0\xEB\xA6\xAC\xEB\x8A\x94 \xEC\xA2\x8B\xEC\x9D\x80 "
        "\xEC\xA0\x9C\xED\x92\x88\xEC\x9D\x84 "
        "\xEB\xA7\x8C\xEB\x93\xA4\xEA\xB3\xA0 \xEC\x9E\x88\xEC\x8A\xB5\xEB\x8B\x88\xEB\x8B\xA4. "
        "\xEC\x84\x9C\xEC\x9A\xB8"
        "\xEC\x9D\x98 \xEB\x82\xA0\xEC\x94\xA8\xEB\x8A\x94 \xEB\xA7\x91\xEC\x8A\xB5\xEB\x8B\x88\xEB\x8B\xA4.";
    struct Case
    {
        const char* charset; // the converter's name
        std::string meta;    // "" for a page that declares nothing
        std::string text;
        PageCharset expected;
    } cases[] = {
        {"SHIFT_JIS", "", kJapanese, PageCharset::ShiftJis},
        {"SHIFT_JIS", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">", kJapanese,
         PageCharset::ShiftJis},
        {"EUC-JP", "", kJapanese, PageCharset::EucJp},
        {"GB2312", "", chinese, PageCharset::Gb18030},
        {"GB2312", "<meta charset=\"gb2312\">", chinese, PageCharset::Gb18030},
        {"BIG5", "", traditional, PageCharset::Big5},
        {"EUC-KR", "", korean, PageCharset::EucKr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.charset) + " " + c.meta);
        const std::string body = Converted(c.text, c.charset);
        ASSERT_FALSE(body.empty());
        CheckReadInItsCharset(c.meta, body, c.text, c.expected);
    }
}

// Pages in a single-byte charset other than Windows-1252: read as their letters, which the view
// shows, and written back as the same bytes.
TEST_F(FidelityChars, SingleBytePagesAreReadInTheirCharset)
{
    // "Съешь же ещё этих мягких французских булок" and "Příliš žluťoučký kůň úpěl ďábelské ódy".
    const std::string russian =
        "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB6\xD0\xB5 \xD0\xB5\xD1\x89\xD1\x91 "
        "\xD1\x8D\xD1\x82\xD0\xB8\xD1\x85 \xD0\xBC\xD1\x8F\xD0\xB3\xD0\xBA\xD0\xB8\xD1\x85 "
        "\xD1\x84\xD1\x80\xD0\xB0\xD0\xBD\xD1\x86\xD1\x83\xD0\xB7\xD1\x81\xD0\xBA\xD0\xB8\xD1\x85 "
        "\xD0\xB1\xD1\x83\xD0\xBB\xD0\xBE\xD0\xBA";
    const std::string czech = "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88 "
                              "\xC3\xBAp\xC4\x9Bl \xC4\x8F\xC3\xA1"
                              "belsk\xC3\xA9 \xC3\xB3"
                              "dy";
    struct Case
    {
        const char* charset; // the converter's name
        std::string meta;
        std::string text;
        const char* word; // a word of the text, in UTF-8
        PageCharset expected;
    } cases[] = {
        {"KOI8-R", "<meta charset=\"koi8-r\">", russian, "\xD0\xB6\xD0\xB5", PageCharset::Koi8R},
        {"WINDOWS-1251", "<meta charset=\"cp1251\">", russian, "\xD0\xB6\xD0\xB5", PageCharset::Windows1251},
        {"CP1250", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">", czech,
         "k\xC5\xAF\xC5\x88", PageCharset::Windows1250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.charset) + " " + c.meta);
        const std::string body = Converted(c.text, c.charset);
        ASSERT_FALSE(body.empty());
        const std::string written = CheckReadInItsCharset(c.meta, body, c.text, c.expected);
        const std::string original =
            "<html><head>" + c.meta + "<title>T</title></head><body><p>" + body + "</p></body></html>";
        CHTMLDoc page;
        page.LoadBuffer(original);
        EXPECT_EQ(TextOf(page), c.text);
        // The view lays out and shows the word's letters.
        CViewHarness h(original, 800, 300);
        EXPECT_NE(FindSpot(h.View(), c.word).run, nullptr);
        EXPECT_EQ(h.View().GetPage().WritePageBytes(), written);
    }
}

// Cyrillic letters typed into a Russian page go out as the bytes of the page's charset; a character
// the charset lacks as a reference.
TEST_F(FidelityChars, TypedCyrillicLettersAreWrittenAsThePagesBytes)
{
    struct Case
    {
        std::string page;
        std::string expected;
    } cases[] = {
        // "x Мир" in KOI8-R and in Windows-1251; "Жё✓" is typed before the "x".
        {Utf8Page("<p>x \xED\xC9\xD2</p>", "<meta charset=\"koi8-r\">"), ">\xF6\xA3&#10003;x \xED\xC9\xD2</p>"},
        {Utf8Page("<p>x \xCC\xE8\xF0</p>", "<meta charset=\"windows-1251\">"), ">\xC6\xB8&#10003;x \xCC\xE8\xF0</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        CViewHarness h(c.page, 500, 300);
        const TextSpot spot = FindSpot(h.View(), "x");
        ASSERT_NE(spot.run, nullptr);
        h.Click(spot.client.x - 1, spot.client.y);
        ASSERT_EQ(h.CaretPos().m_nOffset, 0);
        for (const unsigned code : {0x416u, 0x451u, 0x2713u}) {
            h.View().OnChar(code);
            h.View().Update();
        }
        const std::string written = h.View().GetPage().WritePageBytes();
        EXPECT_NE(written.find(c.expected), std::string::npos) << written;
        CHTMLDoc again;
        again.LoadBuffer(written);
        EXPECT_EQ(TextOf(again), "\xD0\x96\xD1\x91\xE2\x9C\x93x \xD0\x9C\xD0\xB8\xD1\x80");
    }
}

// Code page 932 spells the IBM characters twice (the NEC row 0xED-0xEE and the IBM row 0xFA-0xFC):
// such a page is still read as Shift_JIS, and each character comes back as itself, in the spelling
// the charset writes; the rest of the page keeps its bytes.
TEST_F(FidelityChars, ShiftJisCharactersWithTwoSpellingsStayTheSameCharacters)
{
    // "ⅰ" (U+2170) in the NEC row, "あ" (second byte 0xA0), and "纊" (U+7E8A) in the NEC row.
    const std::string original = "<html><head><meta charset=\"shift_jis\"><title>T</title></head><body>"
                                 "<p>\xEE\xEF \x82\xA0 \xED\x40</p></body></html>";
    EXPECT_EQ(DeclaredPageEncoding(original).charset, PageCharset::ShiftJis);
    CHTMLDoc page;
    page.LoadBuffer(original);
    EXPECT_EQ(TextOf(page), "\xE2\x85\xB0 \xE3\x81\x82 \xE7\xBA\x8A");
    const std::string written = page.WritePageBytes();
    EXPECT_NE(Converted(written, "UTF-8", "CP932").find(">\xE2\x85\xB0 \xE3\x81\x82 \xE7\xBA\x8A</p>"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find(" \x82\xA0 "), std::string::npos) << written;
    EXPECT_EQ(RoundTrip(written), written);
}

// A character the page's charset lacks becomes a reference where it stands, also after a
// character the charset's converter holds back (Big5-HKSCS waits to see whether a combining mark
// follows "Ê").
TEST_F(FidelityChars, CharactersACharsetLacksBecomeReferencesInPlace)
{
    struct Case
    {
        PageCharset charset;
        std::string text;
        std::string bytes;
    } cases[] = {
        {PageCharset::Big5, "\xC3\x8A\xE2\x9C\x93x", "\x88\x66&#10003;x"},
        {PageCharset::Big5, "\xC3\x8A\xCC\x84\xC3\x8A", "\x88\x62\x88\x66"},
        // A byte that is no UTF-8 is its Windows-1252 character ("\xFF" is "ÿ", which Big5 lacks).
        {PageCharset::Big5, "\xC3\x8A\xFF", "\x88\x66&#255;"},
        {PageCharset::ShiftJis, "\xE3\x81\x82\xE2\x82\xAC\xE3\x81\x82", "\x82\xA0&#8364;\x82\xA0"},
        {PageCharset::EucKr, "\xEA\xB0\x80\xC3\xA9", "\xB0\xA1&#233;"},
        {PageCharset::Gb18030, "\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xD6\xD0\x94\x39\xFC\x36"},
        {PageCharset::EucJp, "\xE6\x97\xA5\xE2\x82\xAC", "\xC6\xFC&#8364;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PageEncoding encoding{c.charset, false};
        EXPECT_EQ(Utf8ToPageBytes(c.text, encoding), c.bytes);
        EXPECT_EQ(Utf8ToPageBytes(PageBytesToUtf8(c.bytes, encoding), encoding), c.bytes);
    }
}

// What stays Windows-1252 (as such pages have always been read): pages with nothing a detector
// takes for an East Asian charset, and pages whose bytes the charset they name or show cannot
// read back.
TEST_F(FidelityChars, PagesNoOtherCharsetReadsStayWindows1252)
{
    const std::string japanese = Converted(kJapanese, "SHIFT_JIS");
    const std::string cases[] = {
        PlainPage("<p>caf\xE9 na\xEFve \x93quoted\x94 \xA9 2024 \x80 5</p>"),
        // Bytes beyond ASCII that are no valid UTF-8: a lone continuation byte after valid characters.
        PlainPage("<p>Caf\xC3\xA9 \xE2\x80\x94 and a stray \xA0 byte</p>"),
        // A lead byte with no second byte, in a page that names Shift_JIS.
        "<html><head><meta charset=\"shift_jis\"></head><body><p>" + japanese + "\x82</p></body></html>",
        // A UTF-16 mark before an odd number of bytes.
        std::string("\xFF\xFE<\0p\0>\0x", 7),
    };
    for (const std::string& original : cases) {
        SCOPED_TRACE(original);
        EXPECT_EQ(DeclaredPageEncoding(original).charset, PageCharset::Windows1252);
        CHTMLDoc page;
        page.LoadBuffer(original);
        EXPECT_EQ(page.GetEncoding().charset, PageCharset::Windows1252);
    }
}

// A page that names no charset but whose bytes beyond ASCII are all valid UTF-8 is read as UTF-8, as
// browsers' detectors read it: its characters stay whole, also those with an 0xA0 byte (the
// Windows-1252 no-break space) inside them, and the page is written back as the same characters.
TEST_F(FidelityChars, Utf8PagesThatNameNoCharsetAreReadAsUtf8)
{
    const struct
    {
        std::string body;
        std::string text;    // what the runs hold
        std::string written; // the paragraph as written back
    } cases[] = {
        // だ (E3 81 A0), à (C3 A0), é and a no-break space (C2 A0).
        {"\xE3\x81\xA0 caf\xC3\xA9 \xC3\xA0 \xC2\xA0x", "\xE3\x81\xA0 caf\xC3\xA9 \xC3\xA0 \xC2\xA0x",
         "\xE3\x81\xA0 caf\xC3\xA9 \xC3\xA0 &nbsp;x"},
        {"Caf\xC3\xA9 \xE2\x80\x94 UTF-8 that declares nothing", "Caf\xC3\xA9 \xE2\x80\x94 UTF-8 that declares nothing",
         "Caf\xC3\xA9 \xE2\x80\x94 UTF-8 that declares nothing"},
        // 報 (E5 A0 B1) among Japanese.
        {"\xE5\xA0\xB1" + kJapanese, "\xE5\xA0\xB1" + kJapanese, "\xE5\xA0\xB1" + kJapanese},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string original = PlainPage("<p>" + c.body + "</p>");
        EXPECT_EQ(DeclaredPageEncoding(original).charset, PageCharset::Utf8);
        CHTMLDoc page;
        page.LoadBuffer(original);
        EXPECT_EQ(page.GetEncoding().charset, PageCharset::Utf8);
        EXPECT_EQ(TextOf(page), c.text);
        const std::string written = page.WritePageBytes();
        EXPECT_TRUE(IsValidUtf8(written)) << written;
        EXPECT_NE(written.find(">" + c.written + "</p>"), std::string::npos) << written;
        EXPECT_EQ(RoundTrip(written), written);
    }
}

// Whether bytes read into a charset: every charset answers, the single-byte one always yes.
TEST_F(FidelityChars, BytesReadIntoACharsetOnlyWhenValidInIt)
{
    const std::string japanese = Converted(kJapanese, "SHIFT_JIS");
    const struct
    {
        std::string bytes;
        PageCharset charset;
        bool reads;
    } cases[] = {
        {"caf\xE9 \x81", PageCharset::Windows1252, true},
        {kJapanese, PageCharset::Utf8, true},
        {"caf\xE9", PageCharset::Utf8, false},
        {japanese, PageCharset::ShiftJis, true},
        {japanese + "\x82", PageCharset::ShiftJis, false},
        {Converted(kJapanese, "UTF-16LE"), PageCharset::Utf16LE, true},
        {std::string("\x00\xD8x\x00", 4), PageCharset::Utf16LE, false}, // a lone high surrogate
        {Converted(kJapanese, "UTF-32BE"), PageCharset::Utf32BE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        ASSERT_FALSE(c.bytes.empty());
        EXPECT_EQ(PageReadsInto(c.bytes, c.charset), c.reads);
    }
}

// Real pages of Debian's documentation packages (tests/fixtures/fidchars/README): after a load and
// a save each stays valid UTF-8, as it declares, keeps every character it holds and writes every
// entity of its body as it was written.
TEST_F(FidelityChars, DebianUtf8PagesKeepTheirCharactersByteForByte)
{
    const std::filesystem::path folder = FixturePath("fidchars").str();
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".html") continue;
        ++pages;
        SCOPED_TRACE(entry.path().filename().string());
        std::string original;
        ASSERT_TRUE(ReadWholeFile(CString(entry.path().string()), original));
        CHTMLDoc page;
        ASSERT_TRUE(page.LoadFile(CString(entry.path().string())));
        EXPECT_EQ(page.GetEncoding().charset, PageCharset::Utf8);
        const std::string written = page.WritePageBytes();
        EXPECT_TRUE(IsValidUtf8(written));
        // Every character beyond ASCII, as often as the page had it (written as itself or as an
        // entity), and in the body every entity of a character beyond the markup characters as
        // often as the page wrote it.
        std::map<std::string, int> beforeCharacters, afterCharacters, beforeEntities, afterEntities;
        auto count = [](const std::string& bytes, std::map<std::string, int>& characters,
                        std::map<std::string, int>& entities) {
            const size_t body = bytes.find("<body");
            for (size_t at = 0; at < bytes.size();) {
                char32_t code = 0;
                std::string character;
                size_t length = 0;
                if (bytes[at] == '&') {
                    const DecodedEntity entity = DecodeEntityAt(bytes, at, EntityDecoding::Utf8);
                    if (entity.length) {
                        length = entity.length;
                        AppendUtf8(character, entity.codePoint);
                        if (at > body && entity.codePoint >= 0x80) ++entities[bytes.substr(at, length)];
                    }
                }
                if (!length) {
                    length = DecodeUtf8At(bytes, at, code);
                    if (length == 0) length = 1;
                    character = bytes.substr(at, length);
                }
                if (static_cast<unsigned char>(character[0]) >= 0x80) ++characters[character];
                at += length;
            }
        };
        count(original, beforeCharacters, beforeEntities);
        count(written, afterCharacters, afterEntities);
        // (What the writers add of their own, such as the no-break space of an empty paragraph,
        // is structure, not the page's characters.)
        for (const auto& [character, n] : beforeCharacters)
            EXPECT_GE(afterCharacters[character], n) << "character " << character;
        for (const auto& [entity, n] : beforeEntities)
            EXPECT_GE(afterEntities[entity], n) << "entity " << entity;
        EXPECT_EQ(RoundTrip(written), written);
    }
    EXPECT_GE(pages, 6);
}

} // namespace
