// The raw HTML view's window-free work: the temporary page file road with the page's flags, find
// and replace over the text, the status pane's line and column and Go To Line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/panes/RawPageText.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr std::size_t npos = std::string::npos;

class EditorPanesRawText : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        CUndoHistory::Get().Clear();
    }
    void TearDown() override
    {
        CUndoHistory::Get().Clear();
        TwTest::TearDown();
    }
};

class FidelityCharsRawText : public TwTest
{
};

// The line ends of a UTF-16 or UTF-32 page change as characters: a CR or LF byte inside another
// character stays (in UTF-16LE U+0D15 U+0A0A are the bytes "\x15\r\n\n"), and a line end is its
// charset's CR and LF.
TEST_F(FidelityCharsRawText, LineEndsOfUnicodePagesChangeAsCharacters)
{
    // The pages' bytes, converted by iconv rather than by the code under test.
    auto utf16le = [](const std::string& utf8) { return "\xFF\xFE" + Converted(utf8, "UTF-16LE"); };
    auto utf32be = [](const std::string& utf8) { return std::string("\0\0\xFE\xFF", 4) + Converted(utf8, "UTF-32BE"); };
    const std::string crLf = "<p>\u0D15\u0A0A</p>\r\n<p>\u0D0D\u0A0A\r\n\u0D15</p>\r\n";
    const std::string lf = "<p>\u0D15\u0A0A</p>\n<p>\u0D0D\u0A0A\n\u0D15</p>\n";
    struct Case
    {
        const char* name;
        std::string file; // CR LF line ends
        std::string text; // LF line ends
    } cases[] = {
        {"UTF-16LE", utf16le(crLf), utf16le(lf)},
        {"UTF-32BE", utf32be(crLf), utf32be(lf)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CString path = WriteTempFile("unicode.tmp", c.file);
        CHTMLDoc page;
        std::string text;
        ASSERT_EQ(OpenRawPageFile(path, &page, text), RawOpenResult::Loaded);
        EXPECT_EQ(text, c.text);
        ASSERT_TRUE(SaveRawPageFile(path, &page, text));
        std::string saved;
        ASSERT_TRUE(ReadWholeFile(path, saved));
        EXPECT_EQ(saved, c.file);
    }
}

TEST_F(EditorPanesRawText, ActivationReadsOrMakesTheTemporaryFileAndSetsTheLoadedFlag)
{
    struct Case
    {
        const char* name;
        const char* file;    // relative to TempDir(); "" for no path at all
        const char* content; // null: no file
        bool loadedBefore;
        RawOpenResult result;
        const char* text;
        bool loadedAfter;
    };
    const Case cases[] = {
        {"CR LF file", "page.tmp", "<p>one</p>\r\n<p>two</p>\r\n", false, RawOpenResult::Loaded,
         "<p>one</p>\n<p>two</p>\n", true},
        {"LF file", "lf.tmp", "a\nb", false, RawOpenResult::Loaded, "a\nb", true},
        {"no file yet", "new.tmp", nullptr, true, RawOpenResult::Created, "", false},
        {"no path", "", nullptr, true, RawOpenResult::Failed, "untouched", true},
        {"folder missing", "missing/x.tmp", nullptr, true, RawOpenResult::Failed, "untouched", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString path = *c.file ? TempDir() + c.file : CString();
        if (c.content) path = WriteTempFile(c.file, c.content);
        CHTMLDoc page;
        page.m_bLoaded = c.loadedBefore;
        std::string text = "untouched";
        EXPECT_EQ(c.result, OpenRawPageFile(path, &page, text));
        EXPECT_EQ(c.text, text);
        EXPECT_EQ(c.loadedAfter, page.m_bLoaded);
        if (c.result == RawOpenResult::Created) {
            EXPECT_TRUE(FileExists(path)) << "an empty file is made";
        }
    }
}

TEST_F(EditorPanesRawText, DeactivationWritesTextModeAndSetsTheLoadedFlagOnlyWhenWritten)
{
    const CString file = WriteTempFile("page.tmp", "old\r\n");
    CHTMLDoc page;
    CString error;
    ASSERT_TRUE(SaveRawPageFile(file, &page, "<p>new</p>\n<p>line</p>", &error)) << error.c_str();
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(file, bytes));
    EXPECT_EQ("<p>new</p>\r\n<p>line</p>", bytes);
    EXPECT_TRUE(page.m_bLoaded);

    // A file that cannot be written keeps the page as it was, and says why.
    CHTMLDoc other;
    const CString nowhere = TempDir() + "no/such/folder/page.tmp";
    EXPECT_FALSE(SaveRawPageFile(nowhere, &other, "text", &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_FALSE(other.m_bLoaded) << "the page view must not rebuild from a file that was not written";

    // Without a page there is nothing to write.
    const CString unused = TempDir() + "unused.tmp";
    EXPECT_TRUE(SaveRawPageFile(unused, nullptr, "text"));
    EXPECT_FALSE(FileExists(unused));
}

// Page -> raw text -> page: an edit made in the text is in the page built again from the file,
// and the rest of the page is as it was.
TEST_F(EditorPanesRawText, PageTravelsThroughTheTextAndKeepsTheEdit)
{
    const std::string html = "<html><head><title>Shop</title></head><body>\r\n"
                             "<h1>Welcome</h1>\r\n<p>Our <b>fresh</b> bread.</p>\r\n</body></html>\r\n";
    CHTMLDoc page;
    ASSERT_TRUE(page.LoadBuffer(html));
    const CString file = TempDir() + "edit.tmp";
    ASSERT_TRUE(page.SaveFile(file));
    std::string before;
    ASSERT_TRUE(ReadWholeFile(file, before));

    std::string text;
    ASSERT_EQ(RawOpenResult::Loaded, OpenRawPageFile(file, &page, text));
    const std::size_t at = text.find("fresh");
    ASSERT_NE(npos, at);
    text.replace(at, 5, "warm");
    ASSERT_TRUE(SaveRawPageFile(file, &page, text));

    CHTMLDoc again;
    ASSERT_TRUE(again.LoadFile(file));
    const CString out = TempDir() + "out.htm";
    ASSERT_TRUE(again.SaveFile(out));
    std::string after;
    ASSERT_TRUE(ReadWholeFile(out, after));
    std::string expected = before;
    expected.replace(expected.find("fresh"), 5, "warm");
    EXPECT_EQ(expected, after);
}

TEST_F(EditorPanesRawText, AnEditSetsThePageChangedFlag)
{
    ASSERT_EQ(0, CUndoHistory::Get().GetChangeCount());
    MarkRawTextChanged();
    EXPECT_EQ(1, CUndoHistory::Get().GetChangeCount());
}

TEST(EditorPanesRawFind, FindsWithinTheRangeWithOrWithoutCase)
{
    struct Case
    {
        const char* text;
        const char* what;
        std::size_t from, to;
        bool matchCase;
        std::size_t expected;
    };
    const Case cases[] = {
        {"<P>Hello</p>", "p", 0, npos, false, 1},
        {"<P>Hello</p>", "p", 0, npos, true, 10},
        {"<P>Hello</p>", "p", 2, npos, false, 10},
        {"<P>Hello</p>", "HELLO", 0, npos, false, 3},
        {"<P>Hello</p>", "HELLO", 0, npos, true, npos},
        {"<P>Hello</p>", "Hello", 0, 7, true, npos}, // the match would end past the range
        {"<P>Hello</p>", "Hello", 0, 8, true, 3},
        {"<P>Hello</p>", "", 0, npos, false, npos},
        {"<P>Hello</p>", "p", 40, npos, false, npos},
        {"abc", "abcd", 0, npos, false, npos},
        // Windows-1252 letters fold too: "\xC9" is E acute, "\xE9" its small letter.
        {"caf\xC9 au lait", "\xE9 AU", 0, npos, false, 3},
        {"caf\xC9 au lait", "\xE9 au", 0, npos, true, npos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.what);
        EXPECT_EQ(c.expected, FindRawText(c.text, c.what, c.from, c.to, c.matchCase));
    }
}

TEST(EditorPanesRawFind, ReplaceAllEndsAndCountsEachOccurrenceOnce)
{
    struct Case
    {
        const char* text;
        const char* what;
        const char* with;
        bool matchCase;
        const char* expected;
        int count;
    };
    const Case cases[] = {
        // The replacement holds the search text: it is not searched again.
        {"banana", "a", "aa", true, "baanaanaa", 3},
        {"<P>one</p><p>two</P>", "<p>", "<div>", false, "<div>one</p><div>two</P>", 2},
        {"<P>one</p><p>two</P>", "<p>", "<div>", true, "<P>one</p><div>two</P>", 1},
        {"aaa", "aa", "X", true, "Xa", 1},
        {"abc", "x", "y", false, "abc", 0},
        {"abc", "", "y", false, "abc", 0},
        {"a-b-c", "-", "", true, "abc", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.what + " -> " + c.with);
        std::string text = c.text;
        EXPECT_EQ(c.count, ReplaceAllRawText(text, c.what, c.with, c.matchCase));
        EXPECT_EQ(c.expected, text);
    }
}

TEST(EditorPanesRawStatus, ReportsTheCaretOrTheEndOfTheSelectionThatMoved)
{
    // Line 1 "abc", line 2 "defgh", line 3 "ij".
    const std::string text = "abc\ndefgh\nij";
    struct Step
    {
        const char* name;
        int min, max, caret;
        int line, column;
    };
    const Step steps[] = {
        {"caret at the start", 0, 0, 0, 1, 1},
        {"caret in line 2", 6, 6, 6, 2, 3},
        {"dragging down from (2,3) to line 3", 6, 11, 11, 3, 2},
        {"the drag goes on", 6, 12, 12, 3, 3},
        {"caret back in line 2", 9, 9, 9, 2, 6},
        {"dragging up from there keeps the end and reports the start", 1, 9, 1, 1, 2},
        {"further up", 0, 9, 0, 1, 1},
    };
    CSelectionStatus status;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const CSelectionStatus::Place place = status.Update(s.min, s.max, s.caret, text);
        EXPECT_EQ(s.line, place.line);
        EXPECT_EQ(s.column, place.column);
    }
}

TEST(EditorPanesRawStatus, GoToLineClampsToTheText)
{
    struct Case
    {
        int n, lines, expected;
    };
    const Case cases[] = {{0, 5, 0}, {1, 5, 0}, {3, 5, 2}, {5, 5, 4}, {9, 5, 4}, {-4, 3, 0}, {1, 1, 0}, {7, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, GoToLineIndex(c.n, c.lines)) << "line " << c.n << " of " << c.lines;
}

} // namespace
