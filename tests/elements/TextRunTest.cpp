/*
 * Tests CTString, the element that holds a run of text with one font and style. The fixture puts a
 * run "hello" into a box; tests that edit it call Recording first and pass the transaction along,
 * so that the undo record can take the edits back. Other tests need no transaction: they compare
 * the HTML text and font tags a run produces, or build runs from hand-made parse records. At the
 * end the record is released, the tree is freed, and the count of live test nodes must be zero.
 */
#include "ElementsTestUtil.h"

#include "elements/EditTransaction.h"
#include "elements/MemoryFormatter.h"
#include "elements/UndoRecord.h"
#include "platform/htmlparse/ParseNode.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {
class ElementsTextRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before the box is created, because the box is counted. It also keeps nodes
        // leaked by an earlier test from failing this one.
        g_liveTestNodes = 0;
        box = new TestBox("box");
        run = new CTString("hello");
        box->AppendChild(run, nullptr);
    }
    void TearDown() override
    {
        record.reset();
        FreeTree(box);
        EXPECT_EQ(g_liveTestNodes, 0);
    }
    // The transaction works on a plain pointer to the record, so the fixture keeps both. A further
    // call replaces the pair; undo then covers just the edits made since, and the earlier
    // reference is no longer good.
    CEditTransaction& Recording()
    {
        record = std::make_unique<CPageUndoRecord>();
        transaction = std::make_unique<CEditTransaction>(record.get());
        return *transaction;
    }

    TestBox* box = nullptr;
    // Belongs to the tree under box and is freed with it, so a test must not delete it.
    CTString* run = nullptr;
    std::unique_ptr<CPageUndoRecord> record;
    std::unique_ptr<CEditTransaction> transaction;
};
} // namespace

TEST_F(ElementsTextRun, FreshRun)
{
    EXPECT_EQ(run->GetTypeCode(), 0xD02u);
    EXPECT_STREQ(run->GetClassName(), "CTString");
    EXPECT_EQ(run->m_color, CTString::NoColor);
    EXPECT_STREQ(run->GetFace(), "Default");
    EXPECT_FALSE(run->m_bJoinBlocking);
    EXPECT_FALSE(run->CanHaveName());
    // Offset 5 is a valid end position behind the five characters, but holds no character itself;
    // the last one is at 4.
    EXPECT_EQ(run->GetEndOffset(), 5);
    EXPECT_TRUE(run->HasContentAt(CElementPos(run, 4)));
    EXPECT_FALSE(run->HasContentAt(CElementPos(run, 5)));
    CString text = "<";
    // The text is added behind what the string already holds, hence the "<" put in first.
    EXPECT_TRUE(run->CollectText(text));
    EXPECT_EQ(text, CString("<hello"));
}

// Traced: "hello" becomes "heXllo" by the insertion at 2, then "eXllo" by the deletion at 0. The
// deletion at 99 records no action, so the count stays at 2. One Undo takes back both edits, and
// one Redo brings both back.
TEST_F(ElementsTextRun, InsertAndDeleteWithUndo)
{
    CEditTransaction& t = Recording();
    run->InsertText('X', 2, &t);
    run->DeleteText(0, &t);
    run->DeleteText(99, &t); // beyond the end: nothing
    EXPECT_EQ(run->GetText(), CString("eXllo"));
    EXPECT_EQ(record->GetActionCount(), 2);
    // The changed element is the box around the run, listed once although two edits touched it.
    ASSERT_EQ(t.GetChangedElements().size(), 1u);
    EXPECT_EQ(t.GetChangedElements()[0], box);
    record->Undo(nullptr);
    EXPECT_EQ(run->GetText(), CString("hello"));
    record->Redo(nullptr);
    EXPECT_EQ(run->GetText(), CString("eXllo"));
}

TEST_F(ElementsTextRun, SplitAtSidesAndPositions)
{
    struct Case
    {
        int offset, otherOffset;
        int side;
        const char* tree;
        const char* otherText;
        int otherAfter;
    };
    // Side 0 is a split at the start and 2 one at the end, where the run stays whole. Side 1 is a
    // real split. The second position must stay on its character: after a split at 2, offset 3
    // becomes 1 in "llo" (3 - 2), offset 1 stays in "he", and offset 2, right at the cut, goes to
    // the start of "llo".
    const Case cases[] = {
        {0, 3, 0, "box(\"hello\")", "hello", 3},    {5, 3, 2, "box(\"hello\")", "hello", 3},
        {2, 3, 1, "box(\"he\" \"llo\")", "llo", 1}, {2, 1, 1, "box(\"he\" \"llo\")", "he", 1},
        {2, 2, 1, "box(\"he\" \"llo\")", "llo", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset * 10 + c.otherOffset);
        CEditTransaction& t = Recording();
        CElementPos pos(run, c.offset), other(run, c.otherOffset);
        // Starts at a value that no case expects, so a SplitAt that leaves it unset fails.
        int side = -1;
        run->SplitAt(pos, side, &t, &other);
        EXPECT_EQ(side, c.side);
        EXPECT_EQ(Describe(box), c.tree);
        EXPECT_EQ(static_cast<CTString*>(other.m_pElement)->GetText(), CString(c.otherText));
        EXPECT_EQ(other.m_nOffset, c.otherAfter);
        if (side == 1) {
            // After a real split the given position has moved to the start of the right half,
            // which is the box's second child.
            EXPECT_EQ(pos.m_pElement, box->GetChildAt(1));
            EXPECT_EQ(pos.m_nOffset, 0);
        }
        record->Undo(nullptr);
        EXPECT_EQ(Describe(box), "box(\"hello\")");
        // Undo must leave the same object in place, not an equal copy, since run is used again for
        // the next case.
        EXPECT_EQ(box->GetFirstChild(), run);
        record.reset();
        // The one node left is the box; the CTString in it does not add to this count. Releasing
        // the record must leave the tree alone.
        EXPECT_EQ(g_liveTestNodes, 1);
    }
}

TEST_F(ElementsTextRun, CharacterSteps)
{
    EXPECT_EQ(run->NextCharOffset(0), 1);
    EXPECT_EQ(run->NextCharOffset(5), 5);
    EXPECT_EQ(run->PrevCharOffset(3), 2);
    // An offset past the end comes back as 4, the start of the last character, whereas
    // NextCharOffset stops at the end, 5.
    EXPECT_EQ(run->AlignToCharBoundary(99), 4);
    EXPECT_EQ(run->AlignToCharBoundary(2), 2);
    // Tab stops are 8 columns apart. Column 0 is itself a stop, so a full 8 is needed to reach the
    // next; from column 11 the next stop is 16, which leaves 5.
    EXPECT_EQ(CTString::SpacesToNextTab(0), 8);
    EXPECT_EQ(CTString::SpacesToNextTab(11), 5);
    CString text;
    CTString::AppendCharCode(text, 'a');
    // 0x8182 is split into 4, 6 and 6 bits, 8, 06 and 02, which gives the bytes E8 86 82. The
    // offset 1 in the check below is a byte offset, just behind the "a".
    CTString::AppendCharCode(text, 0x8182);
    EXPECT_EQ(text, CString("a\xE8\x86\x82"));
    EXPECT_EQ(CTString::GetCharCodeAt(text, 1), 0x8182u); // UTF-8: a character of three bytes
}

TEST_F(ElementsTextRun, WordCharacters)
{
    // The bytes of a character beyond ASCII (UTF-8 "e acute") are word bytes.
    run->SetText("a_b-c.d e\xC3\xA9!");
    // One entry per byte, 12 in all, with two for the accented letter. A change to the text needs
    // a matching change here, as the loop runs to the text's length.
    const bool expected[] = {true, true, true, true, true, false, true, false, true, true, true, false};
    for (int i = 0; i < run->GetTextLength(); ++i)
        EXPECT_EQ(run->IsWordChar(i), expected[i]) << i;
    EXPECT_FALSE(run->IsWordChar(-1));
    EXPECT_FALSE(run->IsWordChar(run->GetTextLength()));
}

TEST_F(ElementsTextRun, SpacesInWrittenText)
{
    struct Case
    {
        const char* text;
        bool spaceEntity;
        const char* written;
    };
    // In a row of blanks the last stays a plain space and those before it become entities, so
    // three give two entities and a space. A lone blank is written plain unless the flag is set.
    // The last case shows that the flag leaves blanks between words to the usual rule.
    const Case cases[] = {
        {"a   b", false, "a&nbsp;&nbsp; b"},
        {"a b", false, "a b"},
        {"  ", false, "&nbsp; "},
        {" ", true, "&nbsp;"},
        {" ", false, " "},
        {"a  b  c", true, "a&nbsp; b&nbsp; c"},
    };
    for (const Case& c : cases) {
        run->SetText(c.text);
        run->m_bSpaceEntity = c.spaceEntity;
        EXPECT_EQ(run->FormatText(run->GetText(), CMemoryHtmlFormatter(false)), CString(c.written)) << c.text;
    }
}

TEST_F(ElementsTextRun, FontOpeningTag)
{
    struct Case
    {
        bool relative;
        int sizeValue;
        COLORREF color;
        const char* face;
        const char* extra;
        const char* tag;
    };
    const COLORREF none = CTString::NoColor;
    // A COLORREF keeps red in its lowest byte, so 0x123456 is red 56, green 34, blue 12 and is
    // written "#563412". Size 0, NoColor and the face "Default" leave their attribute out. Extra
    // attributes are added as they stand, so they bring their own leading blank.
    const Case cases[] = {
        {true, 1, 0x0000FF, "Arial", "", "<font size=+1 color=\"RED\" face=\"Arial\">"},
        {true, -2, none, "Default", "", "<font size=-2>"},
        {true, 0, 0x123456, "Default", "", "<font color=\"#563412\">"},
        {false, 4, none, "Default", " class=x", "<font size=4 class=x>"},
        {false, 0, 0x000000, "Default", "", "<font>"}, // the page's own text colour is not written
    };
    for (const Case& c : cases) {
        run->m_bSizeRelative = c.relative;
        run->m_color = c.color;
        run->SetFace(c.face);
        run->m_extraFontAttributes = c.extra;
        EXPECT_EQ(run->FormatFontOpen(c.sizeValue, 0x000000), CString(c.tag)) << c.tag;
    }
}

TEST_F(ElementsTextRun, ColorNames)
{
    EXPECT_EQ(CTString::HtmlColorName(0x0000FF), CString("RED"));
    EXPECT_EQ(CTString::HtmlColorName(0xFF0000), CString("BLUE"));
    EXPECT_EQ(CTString::HtmlColorName(0xC0C0C0), CString("SILVER"));
    // A colour without a name here is written as lower-case hex digits in the order red, green,
    // blue.
    EXPECT_EQ(CTString::HtmlColorName(RGB(0x0A, 0xB0, 0xFE)), CString("#0ab0fe"));
}

TEST_F(ElementsTextRun, DeleteSelfOfOneCharacterRemovesRun)
{
    auto* next = new TestLeaf("next");
    box->AppendChild(next, nullptr);
    run->SetText("ab");
    CElementPos pos1(run, 1), pos2(run, 1);
    CEditTransaction& t = Recording();
    // Takes away the character at the position, here the "b". Offset 1 then lies behind the
    // remaining "a", so the position moves to the start of the next element.
    run->DeleteSelf(&t, &pos1, &pos2);
    EXPECT_EQ(Describe(box), "box(\"a\" next)");
    EXPECT_EQ(pos1, CElementPos(next, 0)); // moved off the run's last character
    CElementPos pos3(run, 0), pos4(run, 0);
    // This takes the last character, and a run left empty is removed from the box. Both deletions
    // went into the same record, so the one Undo below restores "ab" and the run's place before
    // next.
    run->DeleteSelf(&t, &pos3, &pos4);
    EXPECT_EQ(Describe(box), "box(next)");
    EXPECT_EQ(pos3, CElementPos(next, 0));
    record->Undo(nullptr);
    EXPECT_EQ(Describe(box), "box(\"ab\" next)");
}

TEST_F(ElementsTextRun, FontTagsAcrossNeighbouringRuns)
{
    // The writer's part: after each run its font becomes the current one.
    const CTString::CPageColors page;
    CTString::CFontRun current;
    // The state starts as the page's default text, so a run in that font needs no tag.
    current.m_color = page.m_text;
    // Must be called in page order, because each result depends on the run before. The lambda
    // copies the font but not m_bOpen; FormatFontChange itself keeps that through the reference it
    // gets.
    auto write = [&](const CTString& r) {
        CString text = r.FormatFontChange(current, page);
        current.m_nSizeValue = r.GetSizeValue();
        current.m_color = r.GetEffectiveColor(page);
        current.m_face = r.GetFace();
        current.m_extra = r.m_extraFontAttributes;
        return text;
    };
    CTString red1("a"), red2("b"), plain("c"), bigger("d");
    red1.m_color = red2.m_color = 0x0000FF;
    bigger.m_nSize = 1;
    EXPECT_EQ(write(red1), CString("<font color=\"RED\">"));
    EXPECT_EQ(write(red2), CString("")); // one tag around both red runs
    EXPECT_TRUE(current.m_bOpen);
    EXPECT_EQ(write(plain), CString("</font>")); // default font: closed, none opened
    EXPECT_FALSE(current.m_bOpen);
    // No font is open at this point, so the tag comes without a "</font>" in front.
    EXPECT_EQ(write(bigger), CString("<font size=+1>"));

    // A run inside a link takes the page's link colour.
    auto* anchor = new TestBox("a", ElementType::Anchor);
    auto* linked = new CTString("link");
    anchor->AppendChild(linked, nullptr);
    // The link colour comes from the Anchor element around the run. The same kind of run outside a
    // link gets the page's text colour, and a colour set on the run wins over that.
    EXPECT_EQ(linked->GetEffectiveColor(page), page.m_link);
    EXPECT_EQ(plain.GetEffectiveColor(page), page.m_text);
    EXPECT_EQ(red1.GetEffectiveColor(page), 0x0000FFu);
    FreeTree(anchor);
}

// The record and node are local objects that point at string literals, which is why the text
// pointer is cleared again before the record is destroyed.
TEST(ElementsTextRunFromParse, StyleFlagsAndFont)
{
    struct Case
    {
        uint8_t phrase, strike, line;
        std::uint32_t attributes;
    };
    const Case cases[] = {
        {TS_BOLD, 0, 0, CElement::AttrBold},
        {TS_ITALIC | TS_STRONG, 0, 0, CElement::AttrItalic | CElement::AttrStrong},
        {TS_EMPHASIS, TS_STRIKE, 0, CElement::AttrEmphasis | CElement::AttrStrike},
        {0, 0, TS_UNDERLINE | TS_TELETYPE, CElement::AttrUnderline | CElement::AttrTeletype},
        {0, 0, TS_SUPER | TS_SUB | TS_BLINK, CElement::AttrSuperscript | CElement::AttrSubscript | CElement::AttrBlink},
    };
    for (const Case& c : cases) {
        TextRecord record;
        record.text = const_cast<char*>("word");
        record.phraseStyle = c.phrase;
        record.strikeStyle = c.strike;
        record.lineStyle = c.line;
        ParseNode node;
        node.record = &record;
        std::unique_ptr<CTString> run(CTString::CTStringFromParse(node, nullptr));
        record.text = nullptr; // the record does not own the literal
        EXPECT_EQ(run->m_nAttributes, c.attributes) << int(c.phrase) << " " << int(c.line);
        EXPECT_EQ(run->GetText(), CString("word"));
        // With no font given, the run gets relative size 0, that is, no change from the page's
        // size.
        EXPECT_TRUE(run->m_bSizeRelative);
        EXPECT_EQ(run->m_nSize, 0);
    }

    TextRecord blank;
    blank.text = const_cast<char*>(" ");
    blank.spaceEntity = 1;
    ParseNode node;
    node.record = &blank;
    FontAttributes font;
    font.size = 5;
    font.color = 0x0000FF;
    std::strcpy(font.face, "Arial");
    font.extraAttributes = " class=x";
    std::unique_ptr<CTString> run(CTString::CTStringFromParse(node, &font));
    blank.text = nullptr;
    EXPECT_TRUE(run->m_bSpaceEntity);
    EXPECT_EQ(run->FormatText(run->GetText(), CMemoryHtmlFormatter(false)), CString("&nbsp;"));
    EXPECT_FALSE(run->m_bSizeRelative);
    EXPECT_EQ(run->m_nSize, 5);
    EXPECT_EQ(run->m_color, 0x0000FFu);
    EXPECT_STREQ(run->GetFace(), "Arial");
    EXPECT_EQ(run->m_extraFontAttributes, CString(" class=x"));
    // A copy keeps the text and font, not the space-entity flag.
    std::unique_ptr<CTString> copy(static_cast<CTString*>(run->Clone()));
    EXPECT_FALSE(copy->m_bSpaceEntity);
    EXPECT_EQ(copy->m_color, 0x0000FFu);

    font.size = 2;
    font.relative = 1;
    // The record's text is already null here, so this also shows that a record without text can be
    // turned into a run.
    std::unique_ptr<CTString> relative(CTString::CTStringFromParse(node, &font));
    blank.text = nullptr;
    EXPECT_TRUE(relative->m_bSizeRelative);
    EXPECT_EQ(relative->m_nSize, 2);
}

TEST_F(ElementsTextRun, MatchesAtComparesBytes)
{
    CTString other("yellow");
    EXPECT_TRUE(run->MatchesAt(&other, 1, 1, 4));  // "ello"
    EXPECT_FALSE(run->MatchesAt(&other, 0, 0, 2)); // "he" / "ye"
    EXPECT_FALSE(run->MatchesAt(&other, 3, 3, 5)); // past the end
    // The bytes still match as in the first check, so the flag alone makes the answer false.
    run->m_bJoinBlocking = true;
    EXPECT_FALSE(run->MatchesAt(&other, 1, 1, 4));
    run->m_bJoinBlocking = false;
    TestLeaf leaf("x");
    // A text run does not match an element of another kind, while the leaf does match itself.
    EXPECT_FALSE(run->MatchesAt(&leaf, 0, 0, 1));
    EXPECT_TRUE(leaf.MatchesAt(&leaf, 0, 0, 1));
    EXPECT_EQ(run->GetNode(), box);
    EXPECT_TRUE(box->GetMarkFlag());
}
