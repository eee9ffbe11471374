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
#include "elements/Page.h"
#include "elements/TString.h"
#include "elements/UndoHistory.h"
#include "platform/core/CodePage.h"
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
        if (c.utf8) { EXPECT_TRUE(IsValidUtf8(written)) << written; }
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
    };
    for (const Case& c : cases) {
        CViewHarness h(c.page, 500, 300);
        CFindContext find(h.View());
        EXPECT_EQ(find.ReplaceAll({c.pattern, false, true}, c.replacement), c.count) << c.page;
        const std::string written = h.View().GetPage().WritePageBytes();
        EXPECT_NE(written.find(c.expected), std::string::npos) << written;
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
            Utf8EntityScope utf8(true);
            const size_t body = bytes.find("<body");
            for (size_t at = 0; at < bytes.size();) {
                char32_t code = 0;
                std::string character;
                size_t length = 0;
                if (bytes[at] == '&') {
                    const DecodedEntity entity = DecodeEntityAt(bytes, at);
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
