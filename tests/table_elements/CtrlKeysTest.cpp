// The caret keys with Ctrl and with Ctrl+Alt: words, the page's ends, the neighbouring cell, and
// the keys that act as they do without Ctrl.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/UndoHistory.h"
#include "tests/table_elements/CellViewTestUtil.h"
#include "view/ViewHarness.h"

using namespace tabletest;

namespace {

// A Windows-1252 page: its runs hold the text as UTF-8 ("caf\xc3\xa9s").
const char* const kWords = "<p>first para-graph here</p><p>the (middle_one), and caf\xe9s</p><p>tail</p>";
// A UTF-8 page with letters of other scripts, symbols between words and a no-break space.
const char* const kUtf8Words = "<html><head><meta charset=\"utf-8\"></head><body>"
                               "<p>\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 \xe2\x82\xac \xe2\x9c\x93 "
                               "\xd1\x81\xd0\xbb\xd0\xbe\xd0\xb2\xd0\xbe&nbsp;na\xc3\xafve</p></body></html>";

class TableElementsCtrlKeys : public ::testing::Test
{
protected:
    void SetUp() override { CUndoHistory::Get().Clear(); }
    void TearDown() override { CUndoHistory::Get().Clear(); }
};
class FidelityCtrlKeys : public TableElementsCtrlKeys
{
};

// Where the caret stands: the text it follows in its run, for a readable expectation.
std::string CaretText(const CViewHarness& h)
{
    const CElementPos pos = h.CaretPos();
    if (!pos.m_pElement || !pos.m_pElement->IsType(ElementType::TString)) return "<not in text>";
    const CString& text = static_cast<CTString*>(pos.m_pElement)->GetText();
    return std::string(text.Left(pos.m_nOffset).c_str()) + "|" + std::string(text.Mid(pos.m_nOffset).c_str());
}

struct WordCase
{
    const char* from; // the text clicked on
    int skip;         // bytes into it (at a character's start)
    int key;
    std::string expected;
};

// Clicks each case's place, presses the key with Ctrl and expects the caret where the case says;
// without Ctrl the same key moves one character (one to four bytes of the run's UTF-8).
void ExpectWordSteps(const char* page, const std::vector<WordCase>& cases)
{
    for (const WordCase& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "+" + std::to_string(c.skip) +
                     (c.key == PageKey::Left ? " ctrl-left" : " ctrl-right"));
        CViewHarness h(page, 600, 300);
        const TextSpot spot = FindSpot(h.View(), c.from, c.skip);
        ASSERT_TRUE(spot.box);
        h.Click(spot.client.x, spot.client.y);
        const int beeps = h.View().GetBeepCount();
        h.Key(c.key, false, true);
        EXPECT_EQ(CaretText(h), c.expected);
        EXPECT_EQ(h.View().GetBeepCount(), beeps);
        CViewHarness plain(page, 600, 300);
        plain.Click(spot.client.x, spot.client.y);
        const CElementPos before = plain.CaretPos();
        ASSERT_TRUE(before.m_pElement && before.m_pElement->IsType(ElementType::TString));
        const auto* run = static_cast<const CTString*>(before.m_pElement);
        const int step = c.key == PageKey::Left ? run->PrevCharOffset(before.m_nOffset)
                                                : run->NextCharOffset(before.m_nOffset);
        plain.Key(c.key);
        EXPECT_EQ(plain.CaretPos().m_nOffset, step);
    }
}

TEST_F(TableElementsCtrlKeys, CtrlLeftAndRightMoveByWords)
{
    ExpectWordSteps(kWords,
                    {
                        // Right: the start of the next word; a hyphenated word is one word.
                        {"first", 2, PageKey::Right, "first |para-graph here"},
                        {"para-graph", 0, PageKey::Right, "first para-graph |here"},
                        // Blanks and punctuation between words are passed over.
                        {"the", 1, PageKey::Right, "the (|middle_one), and caf\xc3\xa9s"},
                        {"middle_one", 0, PageKey::Right, "the (middle_one), |and caf\xc3\xa9s"},
                        // Left: the start of the word the caret is in, else of the word before.
                        {"graph", 2, PageKey::Left, "first |para-graph here"},
                        {"here", 0, PageKey::Left, "first |para-graph here"},
                        {"middle_one", 8, PageKey::Left, "the (|middle_one), and caf\xc3\xa9s"},
                        // Accented letters belong to the word.
                        {"caf\xc3\xa9s", 5, PageKey::Left, "the (middle_one), and |caf\xc3\xa9s"},
                        {"and", 0, PageKey::Left, "the (|middle_one), and caf\xc3\xa9s"},
                    });
}

TEST_F(FidelityCtrlKeys, WordsOfEveryScriptAreWholeAndSymbolsAreNoWords)
{
    const std::string text = "\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 \xe2\x82\xac \xe2\x9c\x93 "
                             "\xd1\x81\xd0\xbb\xd0\xbe\xd0\xb2\xd0\xbe\xc2\xa0na\xc3\xafve";
    const size_t slovo = text.find("\xd1\x81");
    const size_t naive = text.find("na");
    auto at = [&](size_t offset) { return text.substr(0, offset) + "|" + text.substr(offset); };
    ExpectWordSteps(kUtf8Words,
                    {
                        // Polish letters are one word; the euro sign and the check mark are none.
                        {"\xc5\xbc", 0, PageKey::Right, at(slovo)},
                        {"\xc3\xb3", 0, PageKey::Left, at(0)},
                        // A Cyrillic word ends at the no-break space.
                        {"\xd0\xbb", 0, PageKey::Right, at(naive)},
                        {"\xc3\xafve", 0, PageKey::Left, at(naive)},
                        {"na", 0, PageKey::Left, at(slovo)},
                    });
}

TEST_F(TableElementsCtrlKeys, CtrlLeftCrossesIntoTheParagraphBeforeAndCtrlRightOutOfIt)
{
    CViewHarness h(kWords, 600, 300);
    const TextSpot the = FindSpot(h.View(), "the", 0);
    h.Click(the.client.x - 1, the.client.y);
    ASSERT_EQ(CaretText(h), "|the (middle_one), and caf\xc3\xa9s");
    h.Key(PageKey::Left, false, true);
    EXPECT_EQ(CaretText(h), "first para-graph |here");
    // Shift extends the selection word by word.
    h.Key(PageKey::Right, true, true);
    h.Key(PageKey::Right, true, true);
    EXPECT_EQ(h.SelectedText().substr(0, 4), "here");
}

TEST_F(TableElementsCtrlKeys, CtrlHomeAndEndGoToThePagesEnds)
{
    std::string page;
    for (int i = 0; i < 60; ++i)
        page += "<p>line " + std::to_string(i) + " of the long page</p>";
    CViewHarness h(page, 500, 200);
    const TextSpot spot = FindSpot(h.View(), "line 3 ", 2);
    h.Click(spot.client.x, spot.client.y);
    h.Key(PageKey::End, false, true);
    CLayoutPosition last;
    ASSERT_TRUE(h.View().GetLines().PlaceAtListEnd(last));
    EXPECT_EQ(h.CaretPos(), last.GetElementPos());
    EXPECT_GT(h.View().GetScrollPos().y, 0);
    // The caret shows: its line lies in the client area.
    const POINT client = h.View().PageToClient(h.CaretPoint());
    EXPECT_GE(client.y, 0);
    EXPECT_LE(client.y, h.View().GetClientSize().cy);
    h.Key(PageKey::Home, false, true);
    EXPECT_EQ(CaretText(h), "|line 0 of the long page");
    EXPECT_EQ(h.View().GetScrollPos().y, 0);
    // Ctrl+Shift+End selects to the end.
    h.Key(PageKey::End, true, true);
    EXPECT_TRUE(h.View().GetSelection().IsNonEmpty());
}

TEST_F(TableElementsCtrlKeys, KeysThatActWithCtrlAsWithout)
{
    std::string page;
    for (int i = 0; i < 40; ++i)
        page += "<p>row " + std::to_string(i) + " text</p>";
    struct Case
    {
        int key;
    } cases[] = {{PageKey::Up}, {PageKey::Down}, {PageKey::PageUp}, {PageKey::PageDown}, {PageKey::Delete}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CViewHarness plain(page, 500, 200), ctrl(page, 500, 200);
        for (CViewHarness* h : {&plain, &ctrl}) {
            const TextSpot spot = FindSpot(h->View(), "row 12 ", 1);
            h->Click(spot.client.x, spot.client.y);
            h->Key(c.key, false, h == &ctrl);
        }
        EXPECT_EQ(CaretText(ctrl), CaretText(plain));
        EXPECT_EQ(ctrl.Html(), plain.Html());
        EXPECT_EQ(ctrl.View().GetScrollPos().y, plain.View().GetScrollPos().y);
    }
}

const char* const kTable = "<p>before the table</p>"
                           "<table border=1><tr><td>alpha one</td><td>beta two</td></tr>"
                           "<tr><td>gamma three</td><td>delta four</td></tr></table>"
                           "<p>after the table</p>";

TEST_F(TableElementsCtrlKeys, CtrlAltArrowsGoToTheNeighbouringCell)
{
    struct Case
    {
        const char* from;
        int key;
        const char* to;
    } cases[] = {
        {"alpha", PageKey::Right, "beta"}, {"beta", PageKey::Left, "alpha"},   {"alpha", PageKey::Down, "gamma"},
        {"delta", PageKey::Up, "beta"},    {"gamma", PageKey::Right, "delta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        CViewHarness h(kTable, 600, 400);
        TextSpot spot;
        const POINT at = PointOnText(h.View(), c.from, 2, spot);
        h.Click(at.x, at.y);
        ASSERT_EQ(h.CaretPos().m_pElement, spot.run);
        h.Key(c.key, false, true, true);
        CTString* target = FindRunAnywhere(&h.View().GetPage(), c.to);
        ASSERT_TRUE(target);
        EXPECT_EQ(&h.Active().GetPage(), target->GetPage());
        EXPECT_NE(h.View().GetActiveCellView(), nullptr);
    }
}

TEST_F(TableElementsCtrlKeys, CtrlAltWithAnyOtherKeyInACellDoesNothing)
{
    for (int key : {PageKey::Delete, PageKey::Home, PageKey::End, PageKey::PageDown}) {
        SCOPED_TRACE(key);
        CViewHarness h(kTable, 600, 400);
        TextSpot spot;
        const POINT at = PointOnText(h.View(), "beta", 2, spot);
        h.Click(at.x, at.y);
        const std::string before = h.Html();
        const CElementPos caret = h.CaretPos();
        h.Key(key, false, true, true);
        EXPECT_EQ(h.Html(), before);
        EXPECT_EQ(h.CaretPos(), caret);
    }
}

TEST_F(TableElementsCtrlKeys, CtrlHomeAndEndLeaveTheCell)
{
    // A cell of the page's table, and a cell of a table inside a cell: both leave for the page.
    const std::string nested = std::string("<p>before the table</p><table border=1><tr><td>outer<table border=1><tr>"
                                           "<td>gamma three</td></tr></table>outer end</td></tr></table>"
                                           "<p>after the table</p>");
    for (const std::string& html : {std::string(kTable), nested})
        for (bool end : {false, true}) {
            SCOPED_TRACE(std::string(end ? "end " : "home ") + html);
            CViewHarness h(html, 600, 400);
            TextSpot spot;
            const POINT at = PointOnText(h.View(), "gamma", 2, spot);
            h.Click(at.x, at.y);
            ASSERT_NE(h.View().GetActiveCellView(), nullptr);
            h.Key(end ? PageKey::End : PageKey::Home, false, true);
            EXPECT_EQ(h.View().GetActiveCellView(), nullptr);
            CLayoutPosition place;
            ASSERT_TRUE(end ? h.View().GetLines().PlaceAtListEnd(place) : h.View().GetLines().PlaceAtListStart(place));
            EXPECT_EQ(h.CaretPos(), place.GetElementPos());
            // Typing goes where the caret now shows.
            h.Type("Q");
            const std::string html = h.Html();
            if (end)
                EXPECT_LT(html.find("</table>"), html.find("Q")) << html;
            else
                EXPECT_LT(html.find("Q"), html.find("before")) << html;
        }
}

TEST_F(TableElementsCtrlKeys, CtrlWordMovesInACellGoOnIntoTheNextCell)
{
    CViewHarness h(kTable, 600, 400);
    TextSpot spot;
    const POINT at = PointOnText(h.View(), "alpha", 1, spot);
    h.Click(at.x, at.y);
    h.Key(PageKey::Right, false, true);
    EXPECT_EQ(CaretText(h), "alpha |one");
    h.Key(PageKey::Left, false, true);
    EXPECT_EQ(CaretText(h), "|alpha one");
    // No word before the cell's first: the key goes on into the cell before (none here: the
    // caret leaves the table before it).
    h.Key(PageKey::Left, false, true);
    EXPECT_EQ(h.View().GetActiveCellView(), nullptr);
}

} // namespace
