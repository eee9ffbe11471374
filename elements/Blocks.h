#pragma once
// The elements that break the flow of a page and the block containers around text: breaks
// (line break, the paragraph break every text block ends with, the flow start every flow ends
// with), rules and form markers, the flow container, text blocks, definition entries and block
// quotes. Layout and drawing are the layout engine's: it reaches every class through the node's
// Layout operation.

#include "elements/Composite.h"
#include "elements/Element.h"

struct ParseNode;

// The style-table row of a paragraph-format code (0 "p", 1 "address", 2 "pre", 3..8 "h1".."h6",
// 10 no tag); -1 for any other code.
int ParaFormatToStyleRow(int paraFormat);
// The tag of a paragraph-format code ("" for 9, 10 and any other value).
CString FormatParagraphTag(int paraFormat);
// "align = left" / "align = right" / "align = center" for the editor's codes 1, 2, 3, else "".
CString FormatAlignAttribute(int alignment);
// The parser's alignment code as the editor's: left 1, center 3, right 2, anything else 0.
int ConvertAlignCode(int parserCode);
// An alignment word read from a tag as the editor keeps it: left (1), centre (3) and right (4)
// stay; anything else (none, justify, the vertical codes) becomes centre.
void NormalizeAlignCode(std::uint16_t& code);

// Whether every child is a structural marker or a text run that is blank after trimming trailing
// spaces.
bool IsBlank(const CComposite& container);
// What a block quote may hold and what Increase Indent wraps.
bool IsBlockContent(const CHtmlNode* node);

// --- Breaks ------------------------------------------------------------------------------------

class CBreak : public CElement
{
public:
    CBreak();
    bool IsFlowContent() const override { return true; }
    bool GetLastPosition(CElementPos& pos) override;
    CHtmlNode* SplitAt(CElementPos& pos, int& side, CEditTransaction*, CElementPos*) override;
    bool IsCaretSkipped() const override { return true; }

protected:
    CBreak(const CBreak& other) = default;
};

class CLineBrk : public CBreak
{
public:
    CLineBrk();
    // From the "br" node: the clear mode from its record.
    explicit CLineBrk(const ParseNode& node);
    CHtmlNode* Clone() const override { return new CLineBrk(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    bool HasContentAt(const CElementPos&) const override { return true; }

    // The parser's code of the clear attribute: 1 left, 4 right, 14 all, other none.
    int m_nClear = 0;
    CString m_strExtra; // attributes not modelled, as the page wrote them
    // A "br" tag of the page: in preformatted text it stays a tag. A line end of the text, or one
    // typed there, is written as the line end it is.
    bool m_bTag = false;

protected:
    CLineBrk(const CLineBrk& other) = default;
};

// The end marker of every paragraph container. Deleting it joins its paragraph with the next.
class CParaBrk : public CBreak
{
public:
    CParaBrk();
    CHtmlNode* Clone() const override { return new CParaBrk(); }
    bool IsMarked() const override { return true; }
    bool UnmarkFirstMarked() override;
    bool CanDeleteWithSelection() const override { return false; }
    bool IsEmpty() const override;
    bool HasContentAt(const CElementPos& pos) const override;
    bool DeleteSelf(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2) override;
    void InsertNodeAtPosition(CHtmlNode* node, CElementPos& pos, CEditTransaction* transaction) override;

    // While set, emptiness and deletion are the delegate's (the layout links a flow start).
    CHtmlNode* m_pDelegate = nullptr;
};

// The end marker of every flow container: the caret's place in an empty flow.
class CFlowStart : public CBreak
{
public:
    CFlowStart();
    CHtmlNode* Clone() const override { return new CFlowStart(); }
    bool UnmarkFirstMarked() override;
    bool CanDeleteWithSelection() const override { return false; }
    bool IsEmpty() const override;
    bool DeleteSelf(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2) override;

    CHtmlNode* m_pInner = nullptr;
};

class CHorRule : public CElement
{
public:
    CHorRule();
    // From the "hr" node; the extra word is kept but never written.
    CHorRule(const ParseNode& node, int extra);
    CHtmlNode* Clone() const override { return new CHorRule(*this); }
    bool CanHaveName() const override { return false; }
    void WriteHtml(CHtmlFormatter& out) override;

    int m_nExtra = 0;
    int m_nSize = 0;      // pixels, 0 not given
    int m_nNoShade = 0;   // non-zero: NOSHADE
    int m_nWidthKind = 0; // 1 pixels, 2 percent, other not given
    int m_nWidth = 0;
    int m_nAlign = 0;   // parser code: 1 left, 3 center, 4 right
    CString m_strExtra; // attributes not modelled, as the page wrote them

protected:
    CHorRule(const CHorRule& other) = default;
};

// The labelled bar where a form begins (mode 1) or ends (mode 2); never written.
class CBorder : public CHorRule
{
public:
    explicit CBorder(int mode);
    CHtmlNode* Clone() const override { return new CBorder(*this); }
    void WriteHtml(CHtmlFormatter&) override {}
    bool IsMarked() const override { return true; }
    bool UnmarkFirstMarked() override;
    bool CanDeleteWithSelection() const override { return false; }
    bool IsEmpty() const override;
    bool HasContentAt(const CElementPos&) const override { return IsEmpty(); }
    bool DeleteSelf(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2) override;
    // The bars take the caret, but nothing can stand beside them in the form: what is inserted
    // at the end bar goes at the end of the form's content, at the begin bar in front of the form.
    void InsertNodeAtPosition(CHtmlNode* node, CElementPos& pos, CEditTransaction* transaction) override;
    void GetLabel(CString& text) const;

    int m_nMode;

protected:
    CBorder(const CBorder& other) = default;
};

// --- Flow containers ---------------------------------------------------------------------------

// A container of blocks whose last child is its own flow start.
class CFlow : public CComposite
{
public:
    CFlow();
    CHtmlNode* Clone() const override { return new CFlow(*this); }
    void WriteHtml(CHtmlFormatter& out) override { WriteChildrenHtml(out); }
    void WriteMarkedHtml(CHtmlFormatter& out) override { WriteMarkedChildren(out); }
    bool CanContain(const CHtmlNode* node) const override;
    void AddChild(CHtmlNode* node, CEditTransaction* transaction) override;
    void SplitInto(CComposite* first, CComposite* second, int index, CEditTransaction* transaction) override
    {
        SplitIntoKeepingEnds(first, second, index, transaction);
    }
    void MergeWithNextInto(CComposite* newContainer, CEditTransaction* transaction) override
    {
        MergeWithNextKeepingEnds(newContainer, transaction);
    }
    virtual bool CanAbsorbNext() const;
    virtual bool AbsorbNext(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2);
    // Deleting the flow start is the flow's decision: it takes in what follows it.
    virtual bool DeleteMarker(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2);
    // Whether the flow holds nothing but its markers.
    bool IsFlowEmpty() const;

protected:
    CFlow(const CFlow& other);
};

// --- Text containers ---------------------------------------------------------------------------

// A paragraph container: inline content, always ending with its paragraph break.
class CText : public CComposite
{
public:
    CText();
    void WriteHtml(CHtmlFormatter& out) override { WriteChildrenWithFonts(out, false); }
    void WriteMarkedHtml(CHtmlFormatter& out) override { WriteChildrenWithFonts(out, true); }
    bool IsEmpty() const override { return IsBlank(*this); }
    bool CanContain(const CHtmlNode* node) const override;
    void AddChild(CHtmlNode* node, CEditTransaction* transaction) override;
    CHtmlNode* DetachLastChild(CEditTransaction* transaction) override;
    CComposite* AddContent(CHtmlNode* node) override;
    void SplitInto(CComposite* first, CComposite* second, int index, CEditTransaction* transaction) override
    {
        SplitIntoKeepingEnds(first, second, index, transaction);
    }
    void MergeWithNextInto(CComposite* newContainer, CEditTransaction* transaction) override
    {
        MergeWithNextKeepingEnds(newContainer, transaction);
    }
    CHtmlNode* GetOwningForm() override { return GetEnclosingForm(); }
    int GetParagraphStyle() const override { return ParaFormatToStyleRow(GetParaFormat()); }
    virtual int GetWrapFlag() const { return 1; }

protected:
    CText(const CText& other);
};

class CTextBlock : public CText
{
public:
    CTextBlock(int paraFormat = 10, int alignment = 0, int wrap = 1, int merge = 0);
    // From a parsed paragraph, heading, address or "pre" tag.
    explicit CTextBlock(const ParseNode& node);
    CHtmlNode* Clone() const override { return new CTextBlock(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    void WriteMarkedHtml(CHtmlFormatter& out) override;
    bool IsFlowContent() const override { return true; }
    int GetAlignment() const override;
    int GetParaFormat() const override { return m_nParaFormat; }
    int GetWrapFlag() const override { return m_nWrap; }
    void ApplyCharFormat(const CCharFormat& format, int operation, CElementPos* pos1, CElementPos* pos2,
                         CEditTransaction* transaction) override;
    void InsertTextBlockNextTo(CHtmlNode* node, CHtmlNode* child, bool after, int paraFormat, CElementPos* pos,
                               CEditTransaction* transaction) override;
    void MergeOrInsertNextTo(CHtmlNode* node, CHtmlNode*& child, bool after, CElementPos* pos,
                             CEditTransaction* transaction) override;
    void InsertChildNextToAndRegister(CHtmlNode* node, CHtmlNode*& child, bool after, CElementPos* pos,
                                      CEditTransaction* transaction) override;

    int m_nParaFormat;
    int m_nAlignment; // 0 none, 1 left, 2 right, 3 center
    int m_nWrap;
    int m_nMerge;       // set on blocks made around loose content: pasted, they merge into the paragraph
    CString m_strExtra; // attributes of the tag the block does not model, written back as read
    // Set on a paragraph the page held with nothing in it ("<p></p>"): a browser gives it no line,
    // only its margins, so it is written empty while it stays empty. Copies are the user's blocks.
    bool m_bReadEmpty = false;
    // Set on a paragraph read from a "p" the page never closed. When it holds the start of a
    // block a browser closes paragraphs at (a "div", a "dl"), the browser has closed it there: an
    // end tag of ours would stand alone and make a second, empty paragraph.
    bool m_bOpenEnded = false;

protected:
    CTextBlock(const CTextBlock& other);
    bool HoldsParagraphClosingStart() const;

private:
    void WriteBlock(CHtmlFormatter& out, bool markedOnly);
    // Whether what the block writes first is a line feed (a line break, or text that starts with one).
    bool StartsWithLineFeed();
};

// A definition-list term ("dt").
class CDefinitionTerm : public CText
{
public:
    CDefinitionTerm();
    CHtmlNode* Clone() const override { return new CDefinitionTerm(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    int GetParaFormat() const override { return 0; }
    int GetWrapFlag() const override { return m_nWord2; }
    void InsertTextBlockNextTo(CHtmlNode*, CHtmlNode*, bool, int, CElementPos*, CEditTransaction*) override {}
    void InsertNodeNextTo(CHtmlNode*, CHtmlNode*, bool, CElementPos*, CEditTransaction*) override {}

    CString m_strText;
    int m_nWord1 = 0;
    int m_nWord2 = 0;

protected:
    CDefinitionTerm(const CDefinitionTerm& other) = default;
};

// A definition-list description ("dd").
class CDefDescription : public CFlow
{
public:
    CDefDescription();
    CHtmlNode* Clone() const override { return new CDefDescription(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    virtual int GetWrapWord() const { return m_nWrap; }

    int m_nWrap = 1;

protected:
    CDefDescription(const CDefDescription& other) = default;
};

// An indented run of blocks ("blockquote"), also what Increase Indent wraps around blocks.
class CBlockQuote : public CFlow
{
public:
    CBlockQuote();
    CHtmlNode* Clone() const override { return new CBlockQuote(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    void WriteMarkedHtml(CHtmlFormatter& out) override;
    bool IsEmpty() const override { return IsBlank(*this); }
    bool IsFlowContent() const override { return true; }
    int GetNestingLevel() const override { return 1; }
    int GetIndent() const override { return m_nIndent; }
    bool CanContain(const CHtmlNode* node) const override;
    bool DecreaseIndent(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2) override;

    // Takes the child out of the quote: the quote goes when the child is its only content, else
    // it is split around the child.
    void ReleaseChild(CHtmlNode* child, CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2);
    // Puts the children in the quote's place; the positions move to the next node's first place.
    void DissolveQuote(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2);
    // Moves the run of children from first to last out into the parent between two quote parts.
    void SplitQuoteAround(CHtmlNode* first, CHtmlNode* last, CEditTransaction* transaction);
    // Increase Indent at an element: the quote goes before a page end marker, or wraps the
    // element's nearest block it can hold.
    int WrapAt(CHtmlNode* element, CElementPos* pos, CEditTransaction* transaction);

    int m_nIndent = 30;
    // The start tag as the page wrote it with its attributes ("blockquote class=x"); empty: a
    // plain "<blockquote>".
    CString m_strTag;

protected:
    CBlockQuote(const CBlockQuote& other) = default;
};

// Increase Indent over a container's flagged children: one new quote for all when every child is
// flagged block content, else each flagged child on its own.
void IncreaseIndentChildren(CComposite* container, CEditTransaction* transaction);
// Decrease Indent of an element inside a block quote: the quote releases the child that leads
// to it; elsewhere the flagged children are asked.
bool DecreaseIndentAt(CHtmlNode* element, CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2);
