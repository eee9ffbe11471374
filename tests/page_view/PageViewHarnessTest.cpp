/*
 * Drives a page view through the harness with clicks, drags, keys, resizes and a virtual clock,
 * and checks caret, selection, scrolling, repainted areas and timers. Most tests look up a piece
 * of text with FindSpot, send an event at the point it returns, and compare the view's answer with
 * the run, offset or box of that spot. A spot's client point holds only for the scroll position
 * and layout it was found in, so it has to be used before either changes. Events sent straight to
 * the view need an explicit Update before their repaint can be read.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "elements/UndoHistory.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "view/ViewHarness.h"

namespace {

// Three paragraphs, so selections can cross line ends. The second has a larger font for comparing
// caret heights, and the hyphenated word tests where a double click stops.
const char* const kPage = "<p>alpha beta gamma well-known</p>"
                          "<p><font size=6>Large words</font></p>"
                          "<p>last line here</p>";

// Makes a page taller than the view for the scrolling tests. The number in each paragraph, counted
// from 0, lets a test find one of them by its text.
std::string ManyParagraphs(int count)
{
    std::string html;
    for (int i = 0; i < count; ++i)
        html += "<p>paragraph " + std::to_string(i) + " with a few words</p>";
    return html;
}

TEST(PageViewMouse, AClickPutsTheCaretOnTheByteUnderIt)
{
    CViewHarness h(kPage, 500, 300);
    struct Case
    {
        const char* needle;
        // Bytes to go past the start of the needle: {"alpha", 3} is the place between "alp" and
        // "ha".
        int skip;
    } cases[] = {{"alpha", 0}, {"alpha", 3}, {"gamma", 2}, {"well-known", 6}, {"Large", 4}, {"words", 1}, {"here", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.needle) + "+" + std::to_string(c.skip));
        const TextSpot spot = FindSpot(h.View(), c.needle, c.skip);
        ASSERT_NE(spot.run, nullptr);
        h.Click(spot.client.x, spot.client.y);
        // The page has several text runs, and the same offset exists in more than one of them, so
        // the run is compared as well as the offset.
        EXPECT_EQ(h.CaretPos().m_pElement, spot.run);
        EXPECT_EQ(h.CaretPos().m_nOffset, spot.offset);
        EXPECT_FALSE(h.View().GetSelection().IsNonEmpty());
        // The caret's own point is the left edge of that byte.
        EXPECT_EQ(h.CaretPoint().x, spot.client.x - 1 + h.View().GetScrollPos().x);
    }
}

TEST(PageViewMouse, TheCaretIsAsTallAsTheTextItStandsIn)
{
    CViewHarness h(kPage, 500, 300);
    const TextSpot small = FindSpot(h.View(), "beta"), large = FindSpot(h.View(), "Large", 2);
    h.Click(small.client.x, small.client.y);
    const int smallHeight = h.CaretHeight();
    EXPECT_EQ(smallHeight, small.box->m_nHeight);
    h.Click(large.client.x, large.client.y);
    EXPECT_EQ(h.CaretHeight(), large.box->m_nHeight);
    EXPECT_GT(h.CaretHeight(), smallHeight);
    // The caret's repaint follows it: the old and the new caret rectangles are repainted.
    bool coversLarge = false;
    // Only the vertical extent is tested. A rectangle's bottom is exclusive, so covering pixel row
    // y needs a bottom of at least y + 1.
    for (const RECT& r : h.LastInvalidated())
        coversLarge = coversLarge || (r.top <= large.client.y && r.bottom >= large.client.y + 1);
    EXPECT_TRUE(coversLarge);
}

TEST(PageViewSelection, ShiftClickAndDragSelect)
{
    CViewHarness h(kPage, 500, 300);
    const TextSpot beta = FindSpot(h.View(), "beta"), gamma = FindSpot(h.View(), "gamma", 3);
    h.Click(beta.client.x, beta.client.y);
    h.ShiftClick(gamma.client.x, gamma.client.y);
    EXPECT_EQ(h.SelectedText(), "beta gam");
    // A further shift-click moves the same selection's far end.
    const TextSpot alpha = FindSpot(h.View(), "alpha", 1);
    // The anchor stays at the start of "beta" while the far end jumps to its other side. The
    // selection then runs from after the "a" of "alpha" up to "beta", which gives "lpha ".
    h.ShiftClick(alpha.client.x, alpha.client.y);
    EXPECT_EQ(h.SelectedText(), "lpha ");
    // A plain click drops it.
    h.Click(gamma.client.x, gamma.client.y);
    EXPECT_EQ(h.SelectedText(), "");

    // A drag across lines; then back past its anchor.
    const TextSpot large = FindSpot(h.View(), "Large", 3);
    // The drag starts three bytes into "gamma", leaving "ma", and ends three bytes into "Large",
    // giving "Lar". The paragraph break between them reads as one newline in the selected text.
    h.Drag(gamma.client.x, gamma.client.y, large.client.x, large.client.y);
    EXPECT_EQ(h.SelectedText(), "ma well-known\nLar");
    EXPECT_EQ(h.CaretPos().m_nOffset, large.offset);
    h.ClearReport();
    h.View().OnLButtonDown(gamma.client.x, gamma.client.y, true);
    // The pointer now moves to the left of where the button went down. The text must still come
    // out in page order, from "beta" up to the third byte of "gamma".
    h.View().OnMouseMove(beta.client.x, beta.client.y);
    h.View().OnLButtonUp(beta.client.x, beta.client.y);
    h.View().Update();
    EXPECT_EQ(h.SelectedText(), "beta gam");
}

TEST(PageViewSelection, DraggingRepaintsOnlyTheBandThatChanged)
{
    CViewHarness h(kPage, 500, 300);
    const TextSpot a = FindSpot(h.View(), "alpha"), b = FindSpot(h.View(), "beta"), g = FindSpot(h.View(), "gamma");
    h.View().OnLButtonDown(a.client.x, a.client.y, false);
    h.View().OnMouseMove(b.client.x, b.client.y);
    // Collects the repaint of the press and the first move, so that the next Update returns only
    // what the second move changed.
    h.View().Update();
    h.View().OnMouseMove(g.client.x, g.client.y);
    const std::vector<RECT> band = h.View().Update();
    ASSERT_FALSE(band.empty());
    // Between the old extent (beta) and the new one (gamma) only, apart from the caret's bar.
    for (const RECT& r : band) {
        // The two pixels of slack on either side leave room for the caret's bar, which is
        // repainted at both the old and the new end.
        EXPECT_GE(r.left, b.client.x - 2);
        EXPECT_LE(r.right, g.client.x + 2);
    }
    h.View().OnLButtonUp(g.client.x, g.client.y);
    EXPECT_EQ(h.SelectedText(), "alpha beta ");
}

TEST(PageViewSelection, DraggingBelowTheViewScrollsALinePerMove)
{
    CViewHarness h(ManyParagraphs(60), 400, 200);
    // The trailing space in the needle keeps it from matching "paragraph 10" and the other numbers
    // that begin with 1.
    const TextSpot start = FindSpot(h.View(), "paragraph 1 ");
    h.View().OnLButtonDown(start.client.x, start.client.y, false);
    h.View().OnMouseMove(50, 250);
    const int afterOne = h.View().GetScrollPos().y;
    // The same point again, 50 pixels below the 200 pixel view. Scrolling has to follow from the
    // event itself, so a view that ignored moves without a change of position would fail here.
    h.View().OnMouseMove(50, 250);
    EXPECT_EQ(afterOne, h.View().GetLineStep());
    EXPECT_EQ(h.View().GetScrollPos().y, 2 * h.View().GetLineStep());
    h.View().OnLButtonUp(50, 250);
    EXPECT_TRUE(h.View().GetSelection().IsNonEmpty());
}

TEST(PageViewSelection, DoubleClickSelectsTheWord)
{
    CViewHarness h(kPage, 500, 300);
    struct Case
    {
        // The clicks fall at the start, inside and near the end of words. Offset 7 in "well-known"
        // is past the hyphen, and the whole hyphenated word is still expected.
        const char* needle;
        int skip;
        const char* word;
    } cases[] = {{"alpha", 2, "alpha"},
                 {"beta", 0, "beta"},
                 {"gamma", 4, "gamma"},
                 {"well-known", 7, "well-known"},
                 {"words", 2, "words"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const TextSpot spot = FindSpot(h.View(), c.needle, c.skip);
        h.DoubleClick(spot.client.x, spot.client.y);
        EXPECT_EQ(h.SelectedText(), c.word);
    }
}

TEST(PageViewSelection, AClickOnAPictureSelectsIt)
{
    CViewHarness h("<p>before <img src=a.gif width=40 height=30> after</p>", 400, 200);
    const CLayoutBox* picture = nullptr;
    // Searching the first line is enough, because the short paragraph is expected to fit in the
    // 400 pixel view. If the picture wrapped, the check below would stop the test before the
    // pointer is used.
    for (const auto& box : h.View().GetLines().FirstLine()->GetBoxes())
        if (box->GetElement()->IsType(ElementType::Image)) picture = box.get();
    ASSERT_NE(picture, nullptr);
    // Boxes are kept in page coordinates and clicks arrive in client coordinates, so the point ten
    // pixels inside the picture is converted first.
    const POINT c = h.View().PageToClient(POINT{picture->m_x + 10, picture->GetTop() + 10});
    h.Click(c.x, c.y);
    const CPageSelection& sel = h.View().GetSelection();
    ASSERT_TRUE(sel.IsNonEmpty());
    // Selecting a picture means a selection from its left edge to its right edge, so both ends are
    // compared with the box.
    EXPECT_EQ(sel.GetStart().m_pt.x, picture->m_x);
    EXPECT_EQ(sel.GetEnd().m_pt.x, picture->m_x + picture->m_nWidth);
    // Clicking text only places the anchor.
    const TextSpot text = FindSpot(h.View(), "after", 1);
    h.Click(text.client.x, text.client.y);
    EXPECT_FALSE(h.View().GetSelection().IsNonEmpty());
}

TEST(PageViewKeys, PageUpAndDownMoveTheCaretByAScreen)
{
    CViewHarness h(ManyParagraphs(80), 400, 300);
    CPageView& v = h.View();
    const TextSpot start = FindSpot(v, "paragraph 2 ", 4);
    h.Click(start.client.x, start.client.y);
    const POINT clientBefore = v.PageToClient(h.CaretPoint());
    h.Key(PageKey::PageDown);
    // A page is the client height less one line step, so a strip of the previous screen stays
    // visible after the jump.
    EXPECT_EQ(v.GetScrollPos().y, 300 - v.GetLineStep());
    // Same place on the screen, a screen further down the page.
    const POINT clientAfter = v.PageToClient(h.CaretPoint());
    // The caret has to land on a real line and between real characters, so it can miss the old
    // screen position by up to a line step down and a few pixels across.
    EXPECT_NEAR(clientAfter.y, clientBefore.y, v.GetLineStep());
    EXPECT_NEAR(clientAfter.x, clientBefore.x, 12);
    EXPECT_GT(h.CaretPoint().y, 200);
    // The repaint after the scroll is the band uncovered (plus the caret), not the whole client.
    EXPECT_LT(h.LastInvalidatedArea(), 400L * 300);
    h.Key(PageKey::PageUp);
    EXPECT_EQ(v.GetScrollPos().y, 0);
    // Back where it was, give or take the line the screen's edge cut.
    EXPECT_LE(std::abs(h.CaretPoint().y - start.box->GetTop()), start.box->GetLine()->GetAdvance());

    // At the top Page Up goes to the first place; at the bottom Page Down to the last.
    h.Key(PageKey::PageUp);
    EXPECT_TRUE(v.GetLines().IsAtStart(v.GetCaret().m_pos));
    // Forty presses are more than the page has screens, so the later ones arrive when the caret is
    // already at the end. They must leave it there, and the beep count below shows they do so
    // silently.
    for (int i = 0; i < 40; ++i)
        h.Key(PageKey::PageDown);
    EXPECT_TRUE(v.GetLines().IsAtEnd(v.GetCaret().m_pos));
    EXPECT_EQ(v.GetBeepCount(), 0);
}

TEST(PageViewResize, ANewWidthReflowsAndTheSameSizeDoesNot)
{
    std::string text;
    // Forty words make a paragraph that already wraps at width 600 and needs more lines at 250.
    for (int i = 0; i < 40; ++i)
        text += "word" + std::to_string(i) + " ";
    CViewHarness h("<p>" + text + "</p><p>tail</p>", 600, 300);
    CPageView& v = h.View();
    const TextSpot spot = FindSpot(v, "word30", 2);
    h.Click(spot.client.x, spot.client.y);
    const int lines = v.GetLines().GetLineCount();
    const int layouts = v.GetLayoutCount();
    // The same size must cost nothing: no layout and no repaint. Line breaks depend on the width,
    // so the change of height that follows must not lay the page out again either.
    h.Resize(600, 300);
    EXPECT_EQ(v.GetLayoutCount(), layouts);
    EXPECT_TRUE(h.LastInvalidated().empty());
    h.Resize(600, 200); // height only
    EXPECT_EQ(v.GetLayoutCount(), layouts);
    h.Resize(250, 200);
    EXPECT_EQ(v.GetLayoutCount(), layouts + 1);
    EXPECT_GT(v.GetLines().GetLineCount(), lines);
    for (const auto& line : v.GetLines().GetLines())
        EXPECT_LE(line->m_x + line->m_nWidth, 250 - CPageView::RightGap);
    // The caret stays on the same byte.
    EXPECT_EQ(h.CaretPos(), CElementPos(spot.run, spot.offset));
    // After a reflow any line may have moved, so the whole client is repainted as one rectangle of
    // 250 by 200 pixels.
    ASSERT_EQ(h.LastInvalidated().size(), 1u);
    EXPECT_EQ(h.LastInvalidatedArea(), 250L * 200);
}

TEST(PageViewTimers, EditsInACellCollapseIntoOneDeferredUpdate)
{
    CViewHarness h("<p>cell text</p>", 300, 100, CPageView::CellView);
    int updates = 0;
    h.View().SetDeferredUpdate([&] { ++updates; });
    const TextSpot spot = FindSpot(h.View(), "text");
    h.Click(spot.client.x, spot.client.y);
    // Each edit restarts the delay. The loop takes 800 ms in all, longer than the 500 ms delay,
    // yet nothing fires because no pause between edits lasts more than 200 ms.
    for (int i = 0; i < 4; ++i) {
        h.Type("x");
        h.Tick(200);
    }
    EXPECT_EQ(updates, 0);
    // The loop's last tick already used 200 ms since the final edit, so 299 more makes 499 and the
    // single tick after it reaches 500.
    h.Tick(299);
    EXPECT_EQ(updates, 0);
    h.Tick(1);
    EXPECT_EQ(updates, 1);
    // The timer fires once and is not armed again until another edit, however long the clock runs
    // on.
    h.Tick(5000);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(h.View().IsRelayoutTimerArmed());

    // A top-level view arms nothing.
    CViewHarness top("<p>page text</p>", 300, 100);
    top.Type("y");
    EXPECT_FALSE(top.View().IsRelayoutTimerArmed());
}

TEST(PageViewTimers, TheCaretBlinksOnTheVirtualClockWhileFocused)
{
    CViewHarness h("<p>blink</p>", 300, 100);
    CPageView& v = h.View();
    EXPECT_TRUE(v.IsCaretShown());
    // Stopping one tick short of the blink period pins the boundary: still shown and nothing
    // repainted here, hidden one tick later.
    h.Tick(CPageView::CaretBlink - 1);
    EXPECT_TRUE(v.IsCaretShown());
    EXPECT_TRUE(h.LastInvalidated().empty());
    h.Tick(1);
    EXPECT_FALSE(v.IsCaretShown());
    ASSERT_EQ(h.LastInvalidated().size(), 1u);
    // A blink repaints just the caret's narrow bar, not the line or the client.
    EXPECT_LE(h.LastInvalidated()[0].right - h.LastInvalidated()[0].left, 3);
    h.Tick(CPageView::CaretBlink);
    EXPECT_TRUE(v.IsCaretShown());
    v.SetFocus(false);
    h.Tick(10 * CPageView::CaretBlink);
    EXPECT_FALSE(v.IsCaretShown());
    // A result of -1 means no timer is pending. Losing focus has to stop the blink timer, not
    // merely hide the caret.
    EXPECT_EQ(v.NextTimerDue(), -1);
}

TEST(PageViewHarness, AScriptReportsEachEvent)
{
    CViewHarness h(kPage, 500, 300);
    const TextSpot beta = FindSpot(h.View(), "beta");
    // The last two script lines are wrong on purpose, one with an unknown key and one with an
    // unknown command. Both must appear in the report, so a bad line may not end the run.
    const std::string report = h.Run("click " + std::to_string(beta.client.x) + " " + std::to_string(beta.client.y) +
                                     "\nshift-key Right\nshift-key Right\nkey Sideways\nwiggle 3\n");
    EXPECT_NE(report.find("caret " + std::to_string(beta.offset) + "@"), std::string::npos) << report;
    EXPECT_NE(report.find("selection \"be\""), std::string::npos) << report;
    EXPECT_NE(report.find("error: unknown key \"Sideways\""), std::string::npos) << report;
    EXPECT_NE(report.find("error: cannot read \"wiggle 3\""), std::string::npos) << report;
}

// Japanese text wraps between its characters; the caret walks across those line breaks a character
// at a time, a click on a line's first character puts the caret there, and typing there is undone.
TEST(PageViewMouse, CaretClicksAndUndoWorkAcrossLineBreaksInsideJapaneseText)
{
    // Every character here takes three bytes in UTF-8, which lets the test turn a character index
    // into a byte offset by multiplying by 3. Four copies make the text long enough to wrap
    // several times at width 300.
    std::string japanese;
    for (int i = 0; i < 4; ++i)
        japanese +=
            "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88\xE3\x82"
            "\x92\xE8\xA1\xA8\xE7\xA4\xBA\xE3\x81\x99\xE3\x82\x8B\xE8\x83\xBD\xE5\x8A\x9B\xE3\x81\x8C\xE3\x81\x82\xE3"
            "\x82\x8A\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88\xE3\x82\xA6\xE3\x82\xA7"
            "\xE3\x82\xA2\xE3\x81\xAE\xE6\xA8\xA9\xE5\x88\xA9\xE3\x81\xAF\xE4\xBF\x9D\xE8\xAD\xB7\xE3\x81\x95\xE3\x82"
            "\x8C\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x81\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD\xE3"
            "\x81\xAE\xE5\xA4\xA9\xE6\xB0\x97\xE3\x81\xAF\xE6\x99\xB4\xE3\x82\x8C\xE3\x81\xA7\xE3\x81\x99\xE3\x80\x82";
    const std::string page = "<html><head><meta charset=\"utf-8\"></head><body><p>" + japanese + "</p></body></html>";
    CUndoHistory::Get().Clear();
    CViewHarness h(page, 300, 400);
    CPageView& v = h.View();
    // The first text box of each line.
    std::vector<CLayoutBox*> lineStarts;
    // These and the box pointers above are borrowed from the view's layout, so they are good only
    // until the text is laid out again.
    std::vector<const CLayoutLine*> lines;
    for (const auto& line : v.GetLines().GetLines())
        for (const auto& box : line->GetBoxes())
            if (box->GetElement() && box->GetElement()->IsType(ElementType::TString)) {
                lineStarts.push_back(box.get());
                lines.push_back(line.get());
                // Stops at the first text box, so each line adds at most one entry and both
                // vectors keep matching indexes.
                break;
            }
    ASSERT_GE(lineStarts.size(), 3u);
    const std::string original = h.Html();

    const TextSpot first = FindSpot(v, japanese.substr(0, 3));
    ASSERT_NE(first.run, nullptr);
    // The spot is one pixel inside the first character, so going back one pixel clicks on its left
    // edge, offset 0.
    h.Click(first.client.x - 1, first.client.y);
    ASSERT_EQ(h.CaretPos().m_nOffset, 0);
    // Right steps one character (three bytes) at a time, down the lines.
    const int characters = static_cast<int>(japanese.size()) / 3;
    int lastY = h.CaretPoint().y;
    for (int i = 1; i < characters; ++i) {
        h.Key(PageKey::Right);
        // The wrapped lines are slices of a single run, so crossing a line break must change only
        // the offset and not the element.
        ASSERT_EQ(h.CaretPos().m_pElement, first.run);
        ASSERT_EQ(h.CaretPos().m_nOffset, i * 3);
        EXPECT_GE(h.CaretPoint().y, lastY);
        lastY = h.CaretPoint().y;
    }
    EXPECT_GT(lastY, first.client.y + v.GetScrollPos().y);
    // The walk right ended before the last character, index characters - 1, so the first step left
    // lands on characters - 2. The walk must then visit the same offsets back to 0.
    for (int i = characters - 2; i >= 0; --i) {
        h.Key(PageKey::Left);
        ASSERT_EQ(h.CaretPos().m_nOffset, i * 3);
    }

    // A click one pixel into a line's first character puts the caret before it, on that line.
    for (size_t i = 1; i < lineStarts.size(); ++i) {
        const CLayoutBox* box = lineStarts[i];
        const POINT client = v.PageToClient(POINT{box->m_x + 1, box->GetTop() + 2});
        h.Click(client.x, client.y);
        EXPECT_EQ(h.CaretPos().m_nOffset, box->GetStart()) << "line " << i;
        // The offset at a break is both the end of one line and the start of the next, so it
        // cannot tell the two apart. The caret's height on the page shows which line it was put
        // on.
        EXPECT_GE(h.CaretPoint().y, lines[i]->GetTop()) << "line " << i;
        EXPECT_LT(h.CaretPoint().y, lines[i]->GetTop() + lines[i]->m_nHeight) << "line " << i;
    }

    // Typed at the start of the second line, and undone.
    const int at = lineStarts[1]->GetStart();
    const POINT client = v.PageToClient(POINT{lineStarts[1]->m_x + 1, lineStarts[1]->GetTop() + 2});
    h.Click(client.x, client.y);
    h.Type("X");
    std::string typed = japanese;
    // The expected text is built at byte level. The offset is a multiple of three, so the "X" goes
    // between two characters and splits none.
    typed.insert(static_cast<size_t>(at), "X");
    EXPECT_NE(h.Html().find(typed), std::string::npos) << h.Html();
    h.Undo();
    // Undo has to restore the page byte for byte and also put the caret back where the typing
    // began, at the start of the second line.
    EXPECT_EQ(h.Html(), original);
    EXPECT_EQ(h.CaretPos().m_nOffset, at);
    CUndoHistory::Get().Clear();
}

} // namespace
