/*
 * Gives childless nodes their default behaviour for selections, caret moves, splitting and
 * formatting. An insertion first splits the leaf at the position, then lets the parent of the
 * resulting part change its child list. The leaf walks climb to an ancestor with a sibling and
 * come down again to an edge leaf. An edit that replaces leaves detaches them and, when the
 * transaction is recording, hands them to an undo action. MarkPathTo sets marks over a range, and
 * writing or deleting a leaf clears its mark again.
 */
#include "elements/Element.h"

#include "elements/CharFormat.h"
#include "elements/Composite.h"
#include "elements/Lists.h"
#include "elements/StyleSizes.h"
#include "elements/TString.h"

#include <algorithm>
#include "elements/EditTransaction.h"
#include "elements/NodeActions.h"

using namespace ElementType;

CElement::CElement()
{
    SetType(Element);
}

CElement::CElement(const CElement& other)
    : CHtmlNode(other), m_nAttributes(other.m_nAttributes), m_nInnerAttributes(other.m_nInnerAttributes),
      m_nReopenedAttributes(other.m_nReopenedAttributes), m_bOutsideFont(other.m_bOutsideFont),
      m_bSizeRelative(other.m_bSizeRelative), m_nSize(other.m_nSize), m_font(other.m_font)
{
}

void CElement::WriteMarkedHtml(CHtmlFormatter& out)
{
    if (!GetMarkFlag()) return;
    WriteHtml(out);
    // Cleared once written, so a second pass over the same range writes nothing for this leaf.
    SetMark(false);
}

bool CElement::CollectText(CString& text) const
{
    // The caller's string is emptied even though there is nothing to collect, so no earlier text
    // stays in it.
    text.Empty();
    return false;
}

bool CElement::IsFlowContent() const
{
    return IsType(TString) || IsType(Image) || IsType(Break) || IsType(LineBrk);
}

bool CElement::GetFirstPosition(CElementPos& pos)
{
    pos = CElementPos(this, 0);
    return true;
}

bool CElement::GetLastPosition(CElementPos& pos)
{
    pos = CElementPos(this, GetEndOffset());
    return true;
}

void CElement::MovePositionOff(CElementPos* pos)
{
    if (!pos || pos->m_pElement != this) return;
    // When no later leaf takes the caret, GetNextCaretNode answers this leaf, and the position
    // then stays here at its first place.
    GetNextCaretNode()->GetFirstPosition(*pos);
}

// True does not mean that the leaf is gone: one that takes part in the selection but cannot be
// deleted is only unmarked, and still answers true.
bool CElement::DeleteIfMarked(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2)
{
    if (!CanDeleteWithSelection()) return false;
    if (!CanDelete()) {
        SetMark(false);
        return true;
    }
    // Both positions move while the leaf is still in the tree, because the search for the next
    // caret leaf goes through its siblings and ancestors.
    MovePositionOff(pos1);
    MovePositionOff(pos2);
    SetMark(false);
    UnregisterNameUndoable(transaction);
    if (CComposite* parent = GetParent()) parent->RemoveChildAt(this, transaction);
    return true;
}

CHtmlNode* CElement::SplitAt(CElementPos& pos, int& side, CEditTransaction*, CElementPos*)
{
    // Offset 0 gives side 0, before the leaf; offset 1 and above gives side 2, after it. Side 1, a
    // real cut in two, does not occur here.
    side = pos.m_nOffset < 1 ? 0 : 2;
    return this;
}

CElement* CElement::GetNextCaretNode()
{
    for (CElement* leaf = GetNextLeaf(); leaf; leaf = leaf->GetNextLeaf())
        if (leaf->TakesCaret()) return leaf;
    // Never null: without a later caret leaf the answer is this leaf itself, so a caller that
    // loops must compare the result with its start.
    return this;
}

CElement* CElement::GetPrevCaretNode()
{
    for (CElement* leaf = GetPrevLeaf(); leaf; leaf = leaf->GetPrevLeaf())
        if (leaf->TakesCaret()) return leaf;
    return this;
}

void CElement::InsertNodeAtPosition(CHtmlNode* node, CElementPos& pos, CEditTransaction* transaction)
{
    int side = 0;
    CHtmlNode* part = SplitAt(pos, side, transaction, nullptr);
    // Sides 1 and 2 both put the node after the part, side 0 before it. If the part has no parent,
    // nothing is inserted and the node stays with the caller.
    if (CComposite* parent = part->GetParent()) parent->InsertNodeNextTo(node, part, side >= 1, &pos, transaction);
}

namespace {
// The first (or last) leaf at or below a node; null for an empty container or an applet.
CElement* EdgeLeaf(CHtmlNode* node, bool first)
{
    if (!node) return nullptr;
    if (node->IsType(Element)) return static_cast<CElement*>(node);
    // Whatever is not an Element is cast to a container unchecked, so a node must be one or the
    // other.
    auto* container = static_cast<CComposite*>(node);
    return static_cast<CElement*>(first ? container->FirstLeaf() : container->LastLeaf());
}
} // namespace

CElement* CElement::GetNextLeaf() const
{
    // The last leaf of a paragraph has no next sibling, so the climb goes on to the paragraph and
    // enters the node after it at that node's first leaf.
    for (const CHtmlNode* at = this; at; at = at->GetParent())
        if (CHtmlNode* next = at->GetNextSibling()) return EdgeLeaf(next, true);
    return nullptr;
}

CElement* CElement::GetPrevLeaf() const
{
    for (const CHtmlNode* at = this; at; at = at->GetParent())
        if (CHtmlNode* prev = at->GetPrevSibling()) return EdgeLeaf(prev, false);
    return nullptr;
}

CElement* CElement::GetPrevLeafInParent() const
{
    // Looks only at the sibling just before and does not climb, so a first child answers null.
    return EdgeLeaf(GetPrevSibling(), false);
}

void CElement::ReplaceWithPair(CHtmlNode* first, CHtmlNode* second, CEditTransaction* transaction)
{
    CComposite* parent = GetParent();
    if (!parent || !first || !second) return;
    if (transaction) transaction->NoteChangedElement(parent);
    // The index is read before the first node takes this leaf's cell, as the leaf cannot be looked
    // up afterwards. With the leaf at index 4, the first node lands at 4 and the second at 5.
    int index = parent->IndexOfChild(this);
    parent->PutInCellOf(this, first);
    parent->InsertRawAt(index + 1, second);
    if (transaction && transaction->IsRecording())
        transaction->AddUndoAction(std::make_unique<CSplitNodeAction>(first, second, this));
    // The leaf is detached but not freed here; an undo action may still refer to it.
    SetParent(nullptr);
}

void CElement::ReplacePairWith(CHtmlNode* node, CEditTransaction* transaction)
{
    CComposite* parent = GetParent();
    // Fetched while this leaf is still in the list; once its cell is taken, the sibling can no
    // longer be reached from it.
    CHtmlNode* next = GetNextSibling();
    if (!parent || !node || !next) return;
    if (transaction) transaction->NoteChangedElement(parent);
    parent->PutInCellOf(this, node);
    parent->RemoveRawAt(parent->IndexOfChild(next));
    if (transaction && transaction->IsRecording())
        transaction->AddUndoAction(std::make_unique<CJoinNodesAction>(this, next, node));
    SetParent(nullptr);
    next->SetParent(nullptr);
}

namespace {
// Marks the node and, for a container, its descendants in order until the target is met;
// true when it was.
bool MarkUntil(CHtmlNode* node, const CHtmlNode* target)
{
    // Marked before the comparison, so the target itself is included. A container on the way to
    // the target is marked too, although the range may cover only part of it.
    node->SetMark(true);
    if (node == target) return true;
    if (node->IsType(Composite))
        for (CHtmlNode* child : static_cast<CComposite*>(node)->GetChildren())
            if (MarkUntil(child, target)) return true;
    return false;
}
} // namespace

CHtmlNode* CElement::MarkPathTo(CHtmlNode* target)
{
    if (target == this) {
        CComposite* anchor = nullptr;
        SetMark(true);
        // An image in a link selected alone takes the link along, so the link is marked and
        // answered in its place.
        if (GetImageAnchor(anchor)) {
            anchor->SetMark(true);
            return anchor;
        }
        return this;
    }
    CHtmlNode* current = this;
    // Only following siblings are searched at each level. From b in a paragraph (a b c) to e in
    // the next one (d e f), this marks b, c, d, e, both paragraphs and their parent, which is
    // answered; a and f stay unmarked. A target that does not follow gives null, with the marks
    // already set left in place.
    while (CComposite* parent = current->GetParent()) {
        parent->SetMark(true);
        current->SetMark(true);
        if (current == target) return parent;
        for (CHtmlNode* next = current->GetNextSibling(); next; next = next->GetNextSibling())
            if (MarkUntil(next, target)) return parent;
        current = parent;
    }
    return nullptr;
}

CHtmlNode* CElement::SplitBranchAt(CElementPos& pos, CEditTransaction* transaction, CComposite* top)
{
    int side = 0;
    CHtmlNode* part = SplitAt(pos, side, transaction, nullptr);
    // Side 1 means the leaf was cut in two, so the second half, the next sibling, starts the new
    // branch. Any other side keeps the part itself as the split point.
    CHtmlNode* splitPoint = side == 1 ? part->GetNextSibling() : part;
    if (!splitPoint) return nullptr;
    for (CComposite* ancestor = splitPoint->GetParent(); ancestor;) {
        CComposite* second = nullptr;
        // Read before the split, so that the climb goes on from the tree as it stood.
        CComposite* parentBefore = ancestor->GetParent();
        ancestor->SplitAtChildSide(splitPoint, second, 0, transaction);
        bool atTop = ancestor == top;
        if (second)
            splitPoint = second;
        else if (atTop) {
            // Nothing to split at the top: an empty copy of the container that starts there
            // stands for the first half. A leaf is not copied, which would repeat its content.
            if (splitPoint->IsType(Composite) && splitPoint->GetParent()) {
                CHtmlNode* copy = splitPoint->Clone();
                copy->SetParent(nullptr);
                splitPoint->GetParent()->InsertChildBefore(splitPoint, copy, transaction);
            }
        } else
            splitPoint = ancestor; // the split point stood at the start of the ancestor
        // With a null top, or one that is no ancestor, the climb splits every level up to the
        // root.
        if (atTop || !parentBefore) break;
        ancestor = parentBefore;
    }
    splitPoint->GetFirstPosition(pos);
    return splitPoint;
}

void CElement::GetCharFormat(CCharFormat& format) const
{
    format.Reset();
    CComposite* block = FindAncestor(TextBlock);
    if (!block) return;
    // A relative size is an offset from the paragraph style's base: base 3 with an offset of 2
    // shows as 5. Results outside 1 to 7 are clamped, so base 6 with an offset of 3 gives 7.
    int size = m_bSizeRelative ? GetStyleSizes().BaseSize(block->GetParagraphStyle()) + m_nSize : m_nSize;
    format.m_nSize = std::clamp(size, 1, 7);
    format.m_nAttributes = m_nAttributes;
    format.m_nParaFormat = block->GetParaFormat();
    format.m_nAlignment = block->GetAlignment();
    const CComposite* page = const_cast<CElement*>(this)->GetHtmlDoc();
    COLORREF pageText = page ? page->GetTextColor() : 0;
    // The page's text colour and the default face stand unless the leaf is a text run; a run
    // without a colour of its own keeps the page's colour as well.
    format.m_color = pageText;
    format.m_face = "Default";
    if (IsType(TString)) {
        auto* run = static_cast<const CTString*>(this);
        if (run->m_color != CTString::NoColor) format.m_color = run->m_color;
        format.m_face = run->GetFace();
    }
}

// The result is not clamped, and a leaf outside a text asks for the base size with style -1.
int CElement::GetEffectiveSize() const
{
    if (!m_bSizeRelative) return m_nSize;
    CComposite* text = FindAncestor(Text);
    return GetStyleSizes().BaseSize(text ? text->GetParagraphStyle() : -1) + m_nSize;
}

// The last step may free this leaf, so a caller must go on with the positions or the tree and not
// with the leaf.
void CElement::ApplyCharFormat(const CCharFormat& format, int operation, CElementPos* pos1, CElementPos* pos2,
                               CEditTransaction* transaction)
{
    if (!IsInlineContent()) return;
    // These two operations go to the container, before any copy is made, so the leaf itself stays
    // in place.
    if (operation == 8 || operation == 9) {
        if (GetParent()) GetParent()->ApplyCharFormat(format, operation, pos1, pos2, transaction);
        return;
    }
    // The change is made on a copy that takes the leaf's place, so that undo puts the leaf back.
    auto* clone = static_cast<CElement*>(Clone());
    clone->SetParent(nullptr);
    // Only the element changes; the offset stays valid because the copy has the same content.
    for (CElementPos* pos : {pos1, pos2})
        if (pos && pos->m_pElement == this) pos->m_pElement = clone;
    // The copy has to be in the tree before the switch, since the size cases find the base size
    // through its ancestors.
    ReplaceWith(clone, transaction);

    auto takeBits = [&](std::uint32_t mask) {
        // Bits under the mask come from the format, the others stay. With mask 0x104, attributes
        // 0x10C and format 0x004 the result is 0x00C: strong goes, bold and italic remain.
        clone->m_nAttributes = (clone->m_nAttributes & ~mask) | (format.m_nAttributes & mask);
    };
    switch (operation) {
    case 0: takeBits(AttrBold | AttrStrong); break;
    case 1: takeBits(AttrItalic | AttrEmphasis); break;
    case 2: takeBits(AttrUnderline); break;
    case 3: takeBits(AttrStrike); break;
    case 4: takeBits(AttrSuperscript); break;
    case 5: takeBits(AttrSubscript); break;
    case 6: takeBits(AttrBlink); break;
    case 7: takeBits(AttrTeletype); break;
    case 13:
        // The limit is tested on the shown size but the stored one moves: with base 3 and offset 3
        // the size grows from 6 to 7, and a further call changes nothing.
        if (clone->GetEffectiveSize() < 7) ++clone->m_nSize;
        break;
    case 14:
        if (clone->GetEffectiveSize() > 1) --clone->m_nSize;
        break;
    case 15: {
        // The mask covers all ten attribute bits, so this case replaces the whole set, unlike the
        // single toggles above.
        std::uint32_t bits = format.m_nAttributes & 0x3FF;
        if (!(bits & AttrBold)) bits &= ~AttrStrong;
        clone->m_nAttributes = bits;
        if (clone->m_bSizeRelative) {
            CComposite* block = clone->FindAncestor(TextBlock);
            // The reverse of the sum in GetCharFormat: a wanted size of 5 over base 3 is stored as
            // 2, so the leaf keeps following its paragraph style.
            clone->m_nSize = format.m_nSize - GetStyleSizes().BaseSize(block ? block->GetParagraphStyle() : -1);
        } else
            clone->m_nSize = format.m_nSize;
        if (clone->IsType(TString)) {
            auto* run = static_cast<CTString*>(clone);
            run->m_color = format.m_color;
            run->SetFace(format.m_face);
        }
        break;
    }
    default: break;
    }
    // Unrecorded, nothing holds the replaced leaf any more.
    FreeIfUnreferenced();
}

CEOD::CEOD()
{
    SetType(EOD);
}

bool CEOD::GetLastPosition(CElementPos& pos)
{
    // First and last position are the same place, so the caret has a single stop at the marker.
    pos = CElementPos(this, 0);
    return true;
}

// --- Insertion next to a leaf --------------------------------------------------------------------

void CElement::InsertTextAtPosition(unsigned charCode, CElementPos& pos, int delta, CEditTransaction* transaction,
                                    const CCharFormat& format)
{
    CComposite* parent = GetParent();
    if (!parent) return;
    auto* run = new CTString();
    CString text;
    CTString::AppendCharCode(text, charCode);
    run->SetText(text);
    run->m_nAttributes = format.m_nAttributes;
    if (format.m_color != CCharFormat::NoColor) run->m_color = format.m_color;
    run->SetFace(format.m_face);
    // With an end offset of 1, offset 0 and delta 0 put the run before the leaf, while delta 1
    // puts it after.
    bool after = pos.m_nOffset + delta >= GetEndOffset();
    parent->InsertTextBlockNextTo(run, this, after, format.m_nParaFormat, &pos, transaction);
    // Overrides whatever the insertion left in the position: it now stands before the typed
    // character in the new run.
    pos = CElementPos(run, 0);
}

void CElement::InsertBlockAtPosition(CHtmlNode* node, CElementPos& pos, CEditTransaction* transaction, int paraFormat)
{
    int side = 0;
    CHtmlNode* part = SplitAt(pos, side, transaction, nullptr);
    if (CComposite* parent = part->GetParent())
        parent->InsertTextBlockNextTo(node, part, side >= 1, paraFormat, &pos, transaction);
}

bool CElement::LeaveList(CElementPos* pos1, CElementPos* pos2, CEditTransaction* transaction)
{
    CComposite* list = FindAncestor(GenericList);
    if (!list) return false;
    static_cast<CGenericList*>(list)->LeaveListAt(this, pos1, pos2, transaction);
    // True says only that a list was found; the outcome of the list's own work is not passed on.
    return true;
}

bool CElement::DecreaseIndent(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2)
{
    return CHtmlNode::DecreaseIndent(transaction, pos1, pos2);
}
