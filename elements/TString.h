#pragma once
// A run of the page's text with one set of character attributes and one font (size, colour,
// face). Typing and deleting change the text in place with undo actions; splits replace the
// run by two copies.
//
// Text is Windows-1252, a single-byte code page: no byte is a lead byte, so every character
// is one byte. The character steps still go through IsLeadByte so that the two-byte rules
// stay in one place.

#include "elements/Element.h"
#include "platform/core/WinTypes.h"

class CTString : public CElement
{
public:
    static constexpr COLORREF NoColor = 0xFFFFFFFFu;

    CTString();
    explicit CTString(const CString& text);

    CHtmlNode* Clone() const override { return new CTString(*this); }
    bool CanHaveName() const override { return false; }
    void WriteHtml(CHtmlFormatter& out) override;
    int GetEndOffset() const override { return m_text.GetLength(); }
    int GetTextLength() const override { return m_text.GetLength(); }
    bool HasContentAt(const CElementPos& pos) const override { return pos.m_nOffset < m_text.GetLength(); }
    bool CollectText(CString& text) const override;
    bool IsFlowContent() const override { return true; }
    bool DeleteSelf(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2) override;
    CHtmlNode* SplitAt(CElementPos& pos, int& side, CEditTransaction* transaction, CElementPos* other) override;
    int NextCharOffset(int offset) const override;
    int PrevCharOffset(int offset) const override;
    bool IsWordChar(int offset) const override;
    int AlignToCharBoundary(int offset) const override;

    const CString& GetText() const { return m_text; }
    void SetText(const CString& text) { m_text = text; }

    // One character (a byte, or lead byte * 256 + trail byte) in and out, with undo.
    void InsertText(unsigned charCode, int offset, CEditTransaction* transaction);
    void DeleteText(int offset, CEditTransaction* transaction);
    // Replaces the run by two copies holding the text before and from the offset; answers the
    // first and stores the second.
    CTString* SplitText(int offset, CTString*& second, CEditTransaction* transaction);

    static bool IsLeadByte(unsigned char) { return false; }
    static unsigned GetCharCodeAt(const CString& text, int offset);
    static void AppendCharCode(CString& text, unsigned code);
    static int SpacesToNextTab(int column) { return 8 - column % 8; }
    static CString HtmlColorName(COLORREF color);

    // The text as it goes into a page: encoded, and runs of spaces kept with "&nbsp;".
    CString FormatText(const CString& text) const;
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
    char m_face[CFontAttributes::FaceSize] = {};
};
