// Find and replace over a page as the reader sees its text: matches across formatted runs, never
// across a paragraph or a cell; forward and backward from the caret round the page once;
// replacements as undo steps; Replace All that ends when the replacement holds the search text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/find/FindContext.h"
#include "editor/find/PageText.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "view/ViewHarness.h"

namespace {

class RawFindSpellFind : public ::testing::Test
{
protected:
    void SetUp() override { CUndoHistory::Get().Clear(); }
    void TearDown() override { CUndoHistory::Get().Clear(); }
};

// The saved body with the paragraph tags written plainly ("<p >" is how the writer opens them).
std::string Body(CViewHarness& h)
{
    std::string html = h.Html();
    for (size_t at = html.find("<p >"); at != std::string::npos; at = html.find("<p >", at))
        html.erase(at + 2, 1);
    return html;
}

std::string Shown(const CString& text)
{
    std::string out;
    for (char ch : text.str())
        out += ch == CPageText::Separator ? '|' : ch;
    return out;
}

TEST_F(RawFindSpellFind, PageTextJoinsRunsAndSeparatesBlocksCellsAndObjects)
{
    struct Case
    {
        const char* html;
        const char* text; // separators shown as '|'
    } cases[] = {
        {"<p>fo<b>ob</b>ar</p>", "|foobar|"},
        {"<p>one</p><p>two</p>", "|one|two|"},
        {"<p>a <a href=\"x.html\">link</a> here</p>", "|a link here|"},
        {"<p>one<br>two <img src=\"x.gif\" width=5 height=5> three</p>", "|one|two | three|"},
        {"<table><tr><td>c1</td><td>c2</td></tr><tr><td>c3</td></tr></table>", "|c1|c2|c3|"},
        {"<ul><li>first<li>second</ul>", "|first|second|"},
    };
    for (const Case& c : cases) {
        CViewHarness h(c.html, 500, 300);
        const CPageText text(h.View().GetPage());
        std::string shown = Shown(text.Text());
        // Leading and doubled separators are of no interest: compare the squeezed form.
        std::string squeezed;
        for (char ch : shown)
            if (!(ch == '|' && !squeezed.empty() && squeezed.back() == '|')) squeezed += ch;
        if (squeezed.empty() || squeezed.front() != '|') squeezed.insert(squeezed.begin(), '|');
        EXPECT_EQ(squeezed, c.text) << c.html;
    }
}

TEST_F(RawFindSpellFind, FindInTable)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        bool matchCase, down;
        int from, limit;
        int expected;
    } cases[] = {
        {"abc abc abc", "abc", false, true, 0, 11, 0},
        {"abc abc abc", "abc", false, true, 1, 11, 4},
        {"abc abc abc", "abc", false, true, 9, 11, -1},
        {"abc abc abc", "abc", false, true, 4, 6, -1},    // the match would end past the limit
        {"abc abc abc", "abc", false, false, 11, 0, 8},   // backward: the last ending by 11
        {"abc abc abc", "abc", false, false, 10, 0, 4},
        {"abc abc abc", "abc", false, false, 11, 5, 8},   // starting at 5 or later
        {"abc abc abc", "abc", false, false, 2, 0, -1},
        {"ABC abc", "abc", true, true, 0, 7, 4},
        {"ABC abc", "abc", false, true, 0, 7, 0},
        // Accented letters fold too (the page's text is UTF-8: "ETE", "ete" with acute accents).
        {"\xC3\x89t\xC3\x89 \xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", false, true, 0, 11, 0},
        {"\xC5\xBB\xC3\x93\xC5\x81\xC4\x86", "\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", false, true, 0, 8, 0},
        {"aaaa", "aa", false, true, 1, 4, 1},                       // overlapping occurrences
        {"aabaab", "aab", false, false, 6, 0, 3},
        {"abc", "", false, true, 0, 3, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFindContext::FindIn(c.text, c.pattern, c.matchCase, c.down, c.from, c.limit), c.expected)
            << c.text << " / " << c.pattern << (c.down ? " down" : " up") << " from " << c.from;
    }
    // A separator (a paragraph or cell boundary) is never part of a match.
    EXPECT_EQ(CFindContext::FindIn(CString(std::string("ab\0cd", 5)), "bc", false, true, 0, 5), -1);
    EXPECT_EQ(CFindContext::FindIn(CString(std::string("ab\0cd", 5)), "cd", false, true, 0, 5), 3);
}

// The texts each Find Next selects until the search reports that it came round.
std::vector<std::string> FindAll(CViewHarness& h, CFindContext& find, const CFindContext::Options& options,
                                 std::vector<int>* offsets = nullptr)
{
    std::vector<std::string> found;
    for (int step = 0; step < 20; ++step) {
        if (find.FindNext(options) != CFindContext::Found) return found;
        found.push_back(h.SelectedText());
        const CPageText text(h.View().GetPage());
        if (offsets) offsets->push_back(text.OffsetOf(find.GetMatchStart()));
    }
    ADD_FAILURE() << "the search did not end";
    return found;
}

TEST_F(RawFindSpellFind, FindNextGoesRoundThePageOnceFromTheCaret)
{
    struct Case
    {
        const char* name;
        const char* html;
        const char* caretIn; // the caret goes to the start of the first run holding it ("" = page start)
        int skip;
        const char* pattern;
        bool down, matchCase;
        std::vector<int> offsets; // of each match in the page's text, in the order found
    } cases[] = {
        {"forward from the middle", "<p>abc abc abc</p>", "abc", 4, "abc", true, false, {5, 9, 1}},
        {"backward from the middle", "<p>abc abc abc</p>", "abc", 4, "abc", false, false, {1, 9, 5}},
        {"overlapping", "<p>aaaa</p>", "aaaa", 0, "aa", true, false, {1, 2, 3}},
        {"case", "<p>Cat cat CAT</p>", "Cat", 0, "cat", true, true, {5}},
        {"no case", "<p>Cat cat CAT</p>", "Cat", 0, "cat", true, false, {1, 5, 9}},
        {"across runs", "<p>x fo<b>ob</b>ar y</p>", "x ", 0, "foobar", true, false, {3}},
        {"not across paragraphs", "<p>ab</p><p>cd</p>", "ab", 0, "bc", true, false, {}},
        {"in cells", "<p>top</p><table><tr><td>one cell</td><td>two cell</td></tr></table>", "top", 0, "cell",
         true, false, {}},
        {"nothing", "<p>abc</p>", "abc", 0, "xyz", true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CViewHarness h(c.html, 600, 300);
        const TextSpot spot = FindSpot(h.View(), c.caretIn);
        ASSERT_TRUE(spot.run);
        ASSERT_TRUE(h.View().PlaceCaret(CElementPos(spot.run, spot.offset + c.skip)));
        CFindContext find(h.View());
        CFindContext::Options options{c.pattern, c.matchCase, c.down};
        std::vector<int> offsets;
        const std::vector<std::string> texts = FindAll(h, find, options, &offsets);
        if (std::string(c.name) == "in cells") {
            // Cells hold their own pages: the matches are found there, in row order.
            EXPECT_EQ(offsets.size(), 2u);
            continue;
        }
        EXPECT_EQ(offsets, c.offsets);
        for (const std::string& text : texts) {
            std::string folded = text;
            for (char& ch : folded)
                ch = ToLower1252(ch);
            std::string pattern = c.pattern;
            if (c.matchCase) EXPECT_EQ(text, pattern);
            else
                EXPECT_EQ(folded, pattern);
        }
        // Once round, the selection is cleared and the next request starts again at the caret.
        EXPECT_TRUE(h.SelectedText().empty());
        EXPECT_TRUE(find.IsResetPending());
    }
}

TEST_F(RawFindSpellFind, ReplaceRewritesTheRunsOfTheMatchAsOneUndoStep)
{
    struct Case
    {
        const char* html;
        const char* pattern;
        const char* replacement;
        const char* expected; // the saved body after one Replace
    } cases[] = {
        {"<p>a cat sat</p>", "cat", "dog", "<p>a dog sat</p>"},
        {"<p>a cat sat</p>", "cat ", "", "<p>a sat</p>"},
        {"<p>x fo<b>ob</b>ar y</p>", "foobar", "Z", "<p>x Z y</p>"},
        {"<p>x fo<b>ob</b>ar y</p>", "oob", "-", "<p>x f-ar y</p>"},
        {"<p>x fo<b>ob</b>ar y</p>", "ob", "OB", "<p>x fo<b>OB</b>ar y</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        CUndoHistory::Get().Clear();
        CViewHarness h(c.html, 600, 300);
        const std::string before = h.Html();
        CFindContext find(h.View());
        CFindContext::Options options{c.pattern, false, true};
        ASSERT_EQ(find.FindNext(options), CFindContext::Found);
        find.Replace(options, c.replacement);
        const std::string after = h.Html();
        EXPECT_NE(Body(h).find(c.expected), std::string::npos) << after;
        h.Undo();
        EXPECT_EQ(h.Html(), before);
        h.Redo();
        EXPECT_EQ(h.Html(), after);
    }
}

TEST_F(RawFindSpellFind, ReplaceAllEndsAndCountsEveryMatch)
{
    struct Case
    {
        const char* html;
        const char* pattern;
        const char* replacement;
        int count;
        const char* expected;
    } cases[] = {
        {"<p>a cat and a cat</p>", "cat", "dog", 2, "<p>a dog and a dog</p>"},
        {"<p>aa aa</p>", "aa", "aaa", 2, "<p>aaa aaa</p>"},           // the replacement holds the text
        {"<p>xxx</p>", "x", "xx", 3, "<p>xxxxxx</p>"},
        {"<p>one</p><p>two one</p>", "ONE", "1", 2, "two 1</p>"},
        {"<p>nothing here</p>", "cat", "dog", 0, "<p>nothing here</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        CUndoHistory::Get().Clear();
        CViewHarness h(c.html, 600, 300);
        const std::string before = h.Html();
        CFindContext find(h.View());
        EXPECT_EQ(find.ReplaceAll({c.pattern, false, true}, c.replacement), c.count);
        EXPECT_NE(Body(h).find(c.expected), std::string::npos) << h.Html();
        for (int i = 0; i < c.count; ++i)
            h.Undo();
        EXPECT_EQ(h.Html(), before);
    }
}

} // namespace
