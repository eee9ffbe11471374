#include <gtest/gtest.h>

#include <string>

#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "platform/gfx/Canvas.h"
#include "view/ElementLayout.h"
#include "view/LayoutPosition.h"
#include "view/LineBreaks.h"
#include "view/LineList.h"
#include "view/TextMeasure.h"

namespace {

struct OneLine
{
    explicit OneLine(const char* html)
    {
        EXPECT_TRUE(page.LoadBuffer(html));
        LayoutInto(page, list, canvas, 1000);
    }
    CLayoutBox* TextBox(int index) const
    {
        int seen = 0;
        for (const auto& box : list.FirstLine()->GetBoxes())
            if (box->GetElement()->IsType(ElementType::TString) && seen++ == index) return box.get();
        return nullptr;
    }
    CHTMLDoc page;
    CCanvas canvas;
    CLineList list;
};

TEST(LayoutText, CaretXAndCaretAtXAgree)
{
    OneLine one("<p>Wavy text, kerned AVAV.</p>");
    for (int i = 0; i < 3; ++i) {
        CLayoutBox* box = one.TextBox(i);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(TextCaretX(one.canvas, *box, box->GetEnd()), box->m_x + box->m_nWidth);
        int previous = -1;
        for (int offset = box->GetStart(); offset < box->GetEnd(); ++offset) {
            const int x = TextCaretX(one.canvas, *box, offset);
            EXPECT_GT(x, previous);
            previous = x;
            // The x where a character begins gives that character back, one pixel before it the
            // character before.
            CLayoutPosition pos;
            TextCaretAtX(one.canvas, *box, x, pos);
            EXPECT_EQ(pos.m_nOffset, offset);
            EXPECT_EQ(pos.m_pBox, box);
            if (offset > box->GetStart()) {
                TextCaretAtX(one.canvas, *box, x - 1, pos);
                EXPECT_EQ(pos.m_nOffset, offset - 1);
            }
        }
    }
    SIZE size;
    const CTString& run = static_cast<const CTString&>(*one.TextBox(0)->GetElement());
    EXPECT_EQ(MeasureTextRange(one.canvas, run, 0, 2, &size), TextCaretX(one.canvas, *one.TextBox(0), 2) - 0);
    EXPECT_GT(size.cx, 0);
    EXPECT_EQ(MeasureTextRange(one.canvas, run, 5, 2), 0);
}

TEST(LayoutText, CaretAtXOnALine)
{
    OneLine one("<p>left right</p>");
    const CLayoutLine& line = *one.list.FirstLine();
    CLayoutPosition pos;
    ASSERT_TRUE(LineCaretAtX(one.canvas, line, -50, pos));
    EXPECT_TRUE(pos.IsAtLineStart());
    ASSERT_TRUE(LineCaretAtX(one.canvas, line, 5000, pos));
    EXPECT_TRUE(pos.IsAtLineEnd());
    const CLayoutBox* right = one.TextBox(1);
    ASSERT_TRUE(LineCaretAtX(one.canvas, line, TextCaretX(one.canvas, *right, 7), pos));
    EXPECT_EQ(pos.m_pBox, right);
    EXPECT_EQ(pos.m_nOffset, 7);
}

TEST(LayoutText, WordBoundsWithinABox)
{
    // One box: the run has no blank before its last word.
    CLineList list;
    CTString run("foo_bar-baz,,qux");
    CLayoutLine* line = list.NewLine(0, 0, 0);
    line->AppendBox(std::make_unique<CLayoutBox>(&run, 0, 16, RECT{0, 0, 100, 16}, 12, 0));
    CLayoutBox& box = *line->FirstBox();
    struct Case
    {
        int offset, start, startAnswer, end, endAnswer;
    } cases[] = {
        {0, 0, 1, 11, 0},                       // the word starts at the box start: it may begin in the box before
        {5, 0, 1, 11, 0},                       // "_" and "-" are word characters
        {11, 0, 1, 11, 0},                      // on a comma: the word before it
        {13, 13, 0, 16, 1}, {15, 13, 0, 16, 1}, // the word reaches the box end: it may go on
    };
    for (const Case& c : cases) {
        CLayoutPosition pos(&box, c.offset);
        EXPECT_EQ(FindWordStart(pos, box), c.startAnswer) << c.offset;
        if (c.startAnswer == 0) {
            EXPECT_EQ(pos.m_nOffset, c.start) << c.offset;
        }
        pos.Set(&box, c.offset);
        EXPECT_EQ(FindWordEnd(pos, box), c.endAnswer) << c.offset;
        if (c.endAnswer == 0) {
            EXPECT_EQ(pos.m_nOffset, c.end) << c.offset;
        }
    }
    EXPECT_TRUE(IsWordByte('a') && IsWordByte('7') && IsWordByte('_') && IsWordByte('-'));
    EXPECT_FALSE(IsWordByte(' ') || IsWordByte(',') || IsWordByte('.'));
}

// Chinese and Japanese text puts no blanks between its words: a line breaks between its characters,
// never before closing punctuation or after opening punctuation. Other text still breaks at blanks.
TEST(LayoutText, IdeographsAndKanaBreakBetweenCharacters)
{
    // Japanese sentences with corner brackets, commas and full stops, repeated past several lines.
    std::string japanese;
    for (int i = 0; i < 6; ++i)
        japanese += "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88\xE3\x82\x92\xE8\xA1\xA8\xE7\xA4\xBA\xE3\x81\x99\xE3\x82\x8B\xE8\x83\xBD\xE5\x8A\x9B\xE3\x81\x8C\xE3\x81\x82\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82\xE3\x80\x8C\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88\xE3\x82\xA6\xE3\x82\xA7\xE3\x82\xA2\xE3\x80\x8D\xE3\x81\xAE\xE6\xA8\xA9\xE5\x88\xA9\xE3\x81\xAF\xE4\xBF\x9D\xE8\xAD\xB7\xE3\x81\x95\xE3\x82\x8C\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x81\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD\xE3\x81\xAE\xE5\xA4\xA9\xE6\xB0\x97\xE3\x81\xAF\xE6\x99\xB4\xE3\x82\x8C\xE3\x81\xA7\xE3\x81\x99\xE3\x80\x82";
    CHTMLDoc page;
    ASSERT_TRUE(page.LoadBuffer("<html><head><meta charset=\"utf-8\"></head><body><p>" + japanese + "</p></body></html>"));
    CCanvas canvas;
    CLineList list;
    const int width = 300;
    LayoutInto(page, list, canvas, width);
    int lines = 0, next = 0;
    for (const auto& line : list.GetLines()) {
        const CLayoutBox* first = nullptr;
        const CLayoutBox* last = nullptr;
        for (const auto& box : line->GetBoxes()) {
            if (!box->GetElement()->IsType(ElementType::TString)) continue;
            // The boxes cover the text in order, every byte once.
            EXPECT_EQ(box->GetStart(), next);
            next = box->GetEnd();
            if (!first) first = box.get();
            last = box.get();
        }
        if (!first) continue;
        ++lines;
        EXPECT_LE(line->m_nWidth, width);
        const std::string& text = japanese;
        // No line starts with a closing mark ("\xE3\x80\x81" ideographic comma, "\xE3\x80\x82" full
        // stop, "\xE3\x80\x8D" closing bracket) nor ends with an opening one ("\xE3\x80\x8C").
        const std::string head = text.substr(static_cast<size_t>(first->GetStart()), 3);
        EXPECT_NE(head, "\xE3\x80\x81");
        EXPECT_NE(head, "\xE3\x80\x82");
        EXPECT_NE(head, "\xE3\x80\x8D");
        EXPECT_NE(text.substr(static_cast<size_t>(last->GetEnd()) - 3, 3), "\xE3\x80\x8C");
    }
    EXPECT_EQ(next, static_cast<int>(japanese.size()));
    EXPECT_GE(lines, 4);

    // Latin text without blanks still stays whole: one box, wider than the line.
    CHTMLDoc latin;
    ASSERT_TRUE(latin.LoadBuffer("<p>" + std::string(80, 'w') + "</p>"));
    CLineList latinLines;
    LayoutInto(latin, latinLines, canvas, width);
    EXPECT_EQ(latinLines.FirstLine()->GetBoxes().front()->GetEnd(), 80);
}

TEST(LayoutText, WhereALineMayBreakBetweenTwoCharacters)
{
    const struct
    {
        char32_t before, after;
        bool breaks;
    } cases[] = {
        {0x6F22, 0x5B57, true},   // two ideographs
        {0x304B, 0x30C6, true},   // hiragana, katakana
        {'a', 0x6F22, true},      // a Latin letter before an ideograph
        {0x6F22, '1', true},      // an ideograph before a digit
        {0x3002, 'E', true},      // after a full stop, before a Latin word
        {'a', 'b', false},        // Latin letters
        {0x00E9, 0x0431, false},  // accented Latin, Cyrillic
        {0x3059, 0x3002, false},  // before a full stop
        {0x3059, 0x3001, false},  // before an ideographic comma
        {0x5B57, 0x300D, false},  // before a closing corner bracket
        {0x300C, 0x304B, false},  // after an opening corner bracket
        {0x30C8, 0x30FB, false},  // before a katakana middle dot
        {0x304B, 0x3099, false},  // before a combining sound mark
        {0x6F22, 0x00A0, false},  // beside a no-break space
        {0x00A0, 0x6F22, false},
        {0x6F22, 0xFF09, false},  // before a full-width closing parenthesis
        {0xFF08, 0x6F22, false},  // after a full-width opening parenthesis
        {0x20B9F, 0x5B57, true},  // an ideograph beyond the Basic Multilingual Plane
    };
    for (const auto& c : cases)
        EXPECT_EQ(MayBreakBetween(c.before, c.after), c.breaks) << std::hex << static_cast<unsigned>(c.before) << " " << static_cast<unsigned>(c.after);
}

} // namespace
