#pragma once
// The base of every element that holds no children: its character attributes and font
// description, the caret's default behaviour at the edges of its layout boxes, the walks from
// leaf to leaf, and the pair replacements that text editing uses.

#include "elements/FontAttributes.h"
#include "elements/HtmlNode.h"

class CElement : public CHtmlNode
{
public:
    // Character attribute bits.
    static constexpr std::uint32_t AttrStrike = 1, AttrUnderline = 2, AttrBold = 4, AttrItalic = 8,
                                   AttrSuperscript = 16, AttrSubscript = 32, AttrBlink = 64, AttrTeletype = 128,
                                   AttrStrong = 0x100, AttrEmphasis = 0x200;

    CElement();

    // --- Root operations ----------------------------------------------------------------------
    bool CanHaveName() const override { return CHtmlNode::CanHaveName(); }
    void WriteMarkedHtml(CHtmlFormatter& out) override;
    bool DeleteIfMarked(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2) override;
    bool UnmarkFirstMarked() override { return false; }
    bool IsEmpty() const override { return true; }
    bool CollectText(CString& text) const override;
    bool CanBeLinked() const override { return IsLinkableLeaf(); }
    bool IsAllFlowContent() const override { return IsFlowContent(); }
    bool IsFlowContent() const override;
    bool ContainsNode(const CHtmlNode* node) const override { return node == this; }
    void MarkDirty() override { SetDirty(true); }
    void MarkDirtyFrom(Path&) override { SetDirty(true); }
    void MarkDirtyTo(Path&) override { SetDirty(true); }
    bool GetFirstPosition(CElementPos& pos) override;
    bool GetLastPosition(CElementPos& pos) override;
    void MovePositionOff(CElementPos* pos) override;
    void ApplyCharFormat(const CCharFormat& format, int operation, CElementPos* pos1, CElementPos* pos2,
                         CEditTransaction* transaction) override;

    // The character format of the leaf as its text block shows it; outside a text block the
    // reset format. The second form keeps the record's size, colour and face for a leaf that is
    // not a text run.
    void GetCharFormat(CCharFormat& format) const;
    // The size the leaf shows: relative sizes over the nearest text's paragraph style.
    int GetEffectiveSize() const;

    // --- Leaf operations ----------------------------------------------------------------------
    // A plain leaf is not split: side 0 puts new content before it (offset below 1), side 2
    // after it. Answers the part new content goes next to.
    virtual CHtmlNode* SplitAt(CElementPos& pos, int& side, CEditTransaction* transaction, CElementPos* other);
    virtual bool CanContain(const CHtmlNode*) const { return false; }
    virtual bool IsCaretSkipped() const { return !TakesCaret(); }
    virtual bool IsAtomic() const { return true; }
    virtual int NextCharOffset(int offset) const { return offset + 1; }
    virtual int PrevCharOffset(int offset) const { return offset - 1; }
    virtual bool IsWordChar(int) const { return false; }
    // Whether this element at the offset shows the same as the other at its offset.
    virtual bool MatchesAt(const CHtmlNode* other, int, int, int) const { return other == this; }
    virtual int AlignToCharBoundary(int) const { return 0; }
    virtual CElement* GetNextCaretNode();
    virtual CElement* GetPrevCaretNode();
    // Puts the node next to the position: split there, then through the parent.
    virtual void InsertNodeAtPosition(CHtmlNode* node, CElementPos& pos, CEditTransaction* transaction);
    // Typing at a leaf that is not text: a new run with the character goes next to the leaf in a
    // new text block (after it when the position is at or past its end).
    virtual void InsertTextAtPosition(unsigned charCode, CElementPos& pos, int delta, CEditTransaction* transaction,
                                      const CCharFormat& format);
    // As InsertNodeAtPosition, wrapping the node into a text block.
    virtual void InsertBlockAtPosition(CHtmlNode* node, CElementPos& pos, CEditTransaction* transaction,
                                       int paraFormat);
    // Takes the list item that holds the leaf out of its list; false when the leaf is in none.
    virtual bool LeaveList(CElementPos* pos1, CElementPos* pos2, CEditTransaction* transaction);
    bool DecreaseIndent(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2) override;

    // --- Walks --------------------------------------------------------------------------------
    CElement* GetNextLeaf() const;
    CElement* GetPrevLeaf() const;
    CElement* GetPrevLeafInParent() const;

    // Marks the range from this leaf to the target in document order (before a selection is
    // copied, written or deleted) and answers the container that holds both ends (a leaf
    // marked alone answers itself, an image in a link the link).
    CHtmlNode* MarkPathTo(CHtmlNode* target);
    // Splits this leaf and every ancestor up to and including `top` at the position; the
    // position ends at the first place after the split.
    CHtmlNode* SplitBranchAt(CElementPos& pos, CEditTransaction* transaction, CComposite* top);

    // --- Pair replacements --------------------------------------------------------------------
    void ReplaceWithPair(CHtmlNode* first, CHtmlNode* second, CEditTransaction* transaction);
    void ReplacePairWith(CHtmlNode* node, CEditTransaction* transaction);

    std::uint32_t m_nAttributes = 0;
    // Of the attribute bits, those the page opened inside the leaf's font tag, and those whose
    // tags the page closed and opened again right before the leaf ("<em>a</em><em>b</em>"): the
    // writer writes them so again.
    std::uint32_t m_nInnerAttributes = 0;
    std::uint32_t m_nReopenedAttributes = 0; // with FontTagReopened for the font tag
    static constexpr std::uint32_t FontTagReopened = 0x80000000u;
    // A leaf that is no text run stood outside every font of the page: a font open before it
    // closes there, as the page closed it.
    bool m_bOutsideFont = false;
    bool m_bSizeRelative = true;
    int m_nSize = 0;
    CFontAttributes m_font;

protected:
    CElement(const CElement& other);
};

// The end-of-document marker: every page ends with one; it is never deleted with a selection.
class CEOD : public CElement
{
public:
    CEOD();
    CHtmlNode* Clone() const override { return new CEOD(); }
    bool CanHaveName() const override { return false; }
    bool IsMarked() const override { return false; }
    bool CanDeleteWithSelection() const override { return false; }
    bool IsEmpty() const override { return false; }
    bool HasContentAt(const CElementPos&) const override { return false; }
    bool IsFlowContent() const override { return true; }
    bool GetLastPosition(CElementPos& pos) override;
};
