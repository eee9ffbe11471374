#pragma once
// A run of the page's text with one set of character attributes and one font (size, colour,
// face). Typing and deleting change the text in place with undo actions; splits replace the
// run by two copies.
//
// Text is UTF-8, whatever the page's charset (docs/characters.md): a character is one to four
// bytes, offsets count bytes, and the character steps (NextCharOffset, PrevCharOffset,
// GetCharCodeAt, AppendCharCode) never stop inside a character. Character codes are Unicode
// code points. A run read from a page keeps the entities its text was written with, so that the
// same characters are written back with them.

#include "elements/Element.h"
#include "platform/core/WinTypes.h"

#include <string>
#include <vector>

struct FontAttributes;
struct ParseNode;
struct TextRecord;

class CTString : public CElement
{
public:
    static constexpr COLORREF NoColor = 0xFFFFFFFFu;

    CTString();
    explicit CTString(const CString& text);

    // A run from the parser's text node with the font of the enclosing "font" tag (null:
    // none). The node's style flags become the attribute bits; text of kind 53 takes only the
    // font.
    static CTString* CTStringFromParse(const ParseNode& node, const FontAttributes* font);
    // The same from the text node's record (null: an empty run with the font), for a caller that
    // has looked at the record already.
    static CTString* CTStringFromRecord(const TextRecord* record, const FontAttributes* font);
    // The attribute bits of a parse record's style bytes (phrase, strike, line).
    static std::uint32_t AttributesOfStyles(uint8_t phrase, uint8_t strike, uint8_t line);

    CHtmlNode* Clone() const override { return new CTString(*this); }
    bool CanHaveName() const override { return false; }
    void WriteHtml(CHtmlFormatter& out) override;
    // The run as the last text before a paragraph's end or a line break, where a reader drops a
    // plain blank: when the text ends with several blanks, the last is a non-breaking space.
    void WriteHtmlAtLineEnd(CHtmlFormatter& out);
    int GetEndOffset() const override { return m_text.GetLength(); }
    int GetTextLength() const override { return m_text.GetLength(); }
    bool HasContentAt(const CElementPos& pos) const override { return pos.m_nOffset < m_text.GetLength(); }
    bool CollectText(CString& text) const override;
    bool IsFlowContent() const override { return true; }
    bool DeleteSelf(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2) override;
    CHtmlNode* SplitAt(CElementPos& pos, int& side, CEditTransaction* transaction, CElementPos* other) override;
    // Typing: the character joins this run when the format matches it (and the place is not at
    // an end of a linked run); otherwise a new run in the format goes in at the place.
    void InsertTextAtPosition(unsigned charCode, CElementPos& pos, int delta, CEditTransaction* transaction,
                              const CCharFormat& format) override;
    int NextCharOffset(int offset) const override;
    int PrevCharOffset(int offset) const override;
    bool IsWordChar(int offset) const override;
    // A run hands out its container (marked) as the node a selection works on.
    CHtmlNode* GetNode() override;
    // The same bytes at both places, unless the run is preformatted text or may not be joined.
    bool MatchesAt(const CHtmlNode* other, int offset, int otherOffset, int length) const override;
    int AlignToCharBoundary(int offset) const override;

    const CString& GetText() const { return m_text; }
    // New text: the entity marks of the old one go.
    void SetText(const CString& text)
    {
        m_text = text;
        m_entityMarks.clear();
    }

    // One character (a byte, or lead byte * 256 + trail byte) in and out, with undo.
    void InsertText(unsigned charCode, int offset, CEditTransaction* transaction);
    void DeleteText(int offset, CEditTransaction* transaction);
    // Replaces the run by two copies holding the text before and from the offset; answers the
    // first and stores the second.
    CTString* SplitText(int offset, CTString*& second, CEditTransaction* transaction);

    // A byte that starts a character of more than one byte.
    static bool IsLeadByte(unsigned char byte) { return byte >= 0xC0; }
    // A character of the text that the page wrote as an entity: where it is and how it was
    // written. The writer writes it so again; typing, deleting and splitting move the marks with
    // their characters.
    struct CEntityMark
    {
        int m_nOffset = 0;
        std::string m_spelling; // "&rarr;", "&#8217;", "&nbsp;"
        bool operator==(const CEntityMark&) const = default;
    };
    const std::vector<CEntityMark>& GetEntityMarks() const { return m_entityMarks; }
    void SetEntityMarks(std::vector<CEntityMark> marks) { m_entityMarks = std::move(marks); }
    // Keeps only the text from `start` on, `length` bytes, with the entity marks inside it.
    void KeepPart(int start, int length);
    static unsigned GetCharCodeAt(const CString& text, int offset);
    static void AppendCharCode(CString& text, unsigned code);
    static int SpacesToNextTab(int column) { return 8 - column % 8; }
    static CString HtmlColorName(COLORREF color);

    // The font the run writer has open between runs of a text container.
    struct CFontRun
    {
        int m_nSizeValue = 0;
        COLORREF m_color = 0;
        CString m_face = "Default";
        CString m_extra;
        bool m_bOpen = false;
    };
    // The page colours a run is written against.
    struct CPageColors
    {
        COLORREF m_text = 0;
        COLORREF m_link = 0xFF0000;
    };

    // The size as an offset from the paragraph style's base size (what runs are compared by).
    int GetSizeValue() const;
    // Inside an anchor the page's link colour, else the run's own colour, else the page's text
    // colour.
    COLORREF GetEffectiveColor(const CPageColors& page) const;
    // The tags that take the writer from the current font to this run's: nothing when they
    // agree, else the open tag closed and, unless the run needs no font at all, its own tag
    // opened. Only current.m_bOpen is updated; the writer makes this run's font the current one.
    CString FormatFontChange(CFontRun& current, const CPageColors& page) const;
    // Whether the run's font is the current one (no tag to change), and whether a run whose font
    // is not needs a font tag of its own.
    bool HasFontOf(const CFontRun& current, const CPageColors& page) const;
    bool NeedsFontTag(const CFontRun& current, const CPageColors& page) const;

    // The text as it goes into the stream's page: encoded (unless the page is a script page),
    // and runs of spaces kept with "&nbsp;".
    CString FormatText(const CString& text, const CHtmlFormatter& out) const;
    // The opening font tag of this run with the given size value.
    CString FormatFontOpen(int sizeValue, COLORREF pageTextColor) const;

    COLORREF m_color = NoColor;
    bool m_bSpaceEntity = false;
    bool m_bJoinBlocking = false;
    CString m_extraFontAttributes;
    const char* GetFace() const { return m_face; }
    void SetFace(const char* face);

protected:
    CTString(const CTString& other);

private:
    CString m_text;
    std::vector<CEntityMark> m_entityMarks;
    // FormatText with the entity marks given (their offsets into `text`).
    CString FormatTextWith(const CString& text, const std::vector<CEntityMark>& marks, const CHtmlFormatter& out) const;
    // Moves the marks from `offset` on by `delta` bytes, dropping those in [offset, offset - delta)
    // when bytes were taken out.
    void ShiftEntityMarks(int offset, int delta);
    char m_face[CFontAttributes::FaceSize] = {};
};
