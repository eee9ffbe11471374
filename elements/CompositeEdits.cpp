// How a container changes shape: its children moved, wrapped, split and merged, new content
// put in at a place, and its indent.

#include "elements/Composite.h"

#include "elements/Blocks.h"
#include "elements/CharFormat.h"
#include "elements/EditTransaction.h"
#include "elements/Inline.h"
#include "platform/html/HtmlFormatter.h"
#include "elements/NodeActions.h"
#include "elements/TString.h"
#include "platform/htmlparse/HtmlParser.h"

#include <algorithm>
#include <cctype>
#include <string>

using namespace ElementType;

// --- Structural edits ---------------------------------------------------------------------------

void CComposite::RemoveChildAndPrune(CHtmlNode* child, CEditTransaction* transaction, CElementPos* pos1,
                                     CElementPos* pos2)
{
    // Climbs from the child towards the root: a container left empty by the removal is itself the
    // child to remove on the next turn. The climb stops at the first container that still holds
    // something, or at one without a parent, which stays even when empty.
    CComposite* container = this;
    while (container) {
        child->UnregisterNameUndoable(transaction);
        container->RemoveChildAt(child, transaction);
        CComposite* parent = container->GetParent();
        if (!container->IsEmpty() || !parent) break;
        // Both positions are moved while the emptied container still stands in its parent's list,
        // because the next turn takes it out.
        parent->MovePositionPastChild(pos1);
        parent->MovePositionPastChild(pos2);
        child = container;
        container = parent;
    }
}

// Source order survives on either side, because each moved node becomes the anchor for the next.
// With source A B C and child X, after gives X A B C; before takes C, B, A from the back and gives
// A B C X.
void CComposite::MoveChildrenFrom(CHtmlNode*& child, bool after, CComposite* source, CElementPos* pos,
                                  CEditTransaction* transaction)
{
    CHtmlNode* formerLast = source->GetLastChild();
    CHtmlNode* anchor = child;
    while (!source->IsEmpty()) {
        CHtmlNode* node = after ? source->m_children.front() : source->m_children.back();
        // Taken straight off the vector, so the transaction receives the insertion below but not
        // this removal.
        source->m_children.erase(after ? source->m_children.begin() : source->m_children.end() - 1);
        node->SetParent(nullptr);
        InsertChildNextTo(node, anchor, after, pos, transaction);
        node->RegisterNameUndoable(transaction);
        anchor = node;
    }
    // The caller's reference ends on the source's last child whichever side was used, and becomes
    // null when the source was empty.
    child = formerLast;
}

void CComposite::MoveChildrenTo(CComposite* other, CEditTransaction* transaction)
{
    while (CHtmlNode* child = DetachFirstChild(transaction)) {
        if (!other->CanContain(child)) {
            // Refused: it goes back where it was.
            InsertFirstChild(child, transaction);
            // Without this the loop would detach the same refused child forever. The children
            // behind it stay here too.
            break;
        }
        other->AddChild(child, transaction);
    }
}

void CComposite::Dissolve(CEditTransaction* transaction)
{
    CComposite* parent = GetParent();
    if (!parent) return;
    // Inserting each child before this container keeps their order, so the container must stay in
    // the parent's list until it is empty.
    while (CHtmlNode* child = DetachFirstChild(transaction))
        parent->InsertChildBefore(this, child, transaction);
    parent->RemoveChildAt(this, transaction);
    // Comes last, since the container may no longer exist afterwards.
    FreeIfDropped(transaction);
}

bool CComposite::WrapNode(CHtmlNode* node, CEditTransaction* transaction)
{
    // Climbs from the node to the nearest ancestor this container can hold; if there is none, or
    // it has no parent, nothing has changed yet.
    CHtmlNode* target = node;
    while (target && !CanContain(target))
        target = target->GetParent();
    if (!target || !target->GetParent()) return false;
    CComposite* parent = target->GetParent();
    // The target marks the place, so the wrapper goes in before the target comes out: A T B
    // becomes A W T B, then A W B, and T ends up inside W.
    parent->InsertChildBefore(target, this, transaction);
    parent->RemoveChildAt(target, transaction);
    AddChild(target, transaction);
    return true;
}

CComposite* CComposite::SplitAtChildSide(CHtmlNode* child, CComposite*& second, int side, CEditTransaction* transaction)
{
    second = nullptr;
    CHtmlNode* splitPoint = side == 0 ? child : (child ? child->GetNextSibling() : nullptr);
    // No cut is made where one part would be empty, and the caller gets this container back with
    // second null. For A B C, splitting at B passes index 1, while splitting at A or after C
    // changes nothing.
    if (!splitPoint || splitPoint->GetParent() != this || splitPoint == GetFirstChild() || !GetParent()) return this;
    auto* firstClone = static_cast<CComposite*>(Clone());
    auto* secondClone = static_cast<CComposite*>(Clone());
    SplitInto(firstClone, secondClone, IndexOfChild(splitPoint), transaction);
    second = secondClone;
    return firstClone;
}

void CComposite::UnwrapRange(CHtmlNode* firstChild, CHtmlNode* lastChild, CEditTransaction* transaction)
{
    if (!firstChild || !lastChild || firstChild->GetParent() != this || lastChild->GetParent() != this) return;
    CComposite* second = nullptr;
    CComposite* part = SplitAtChild(firstChild, second, transaction);
    // A null second means firstChild already led the list, so the range starts in the unsplit
    // container.
    CComposite* middle = second ? second : part;
    CComposite* rest = nullptr;
    // Unwrapping B to C in A B C D cuts [A] [B C D], then [B C] [D], and dissolves the middle.
    // lastChild must not precede firstChild, or this cut would not find it in the middle part.
    middle = middle->SplitAfterChild(lastChild, rest, transaction);
    middle->Dissolve(transaction);
}

void CComposite::SplitAround(CHtmlNode* firstChild, CHtmlNode* lastChild, CEditTransaction* transaction)
{
    if (!firstChild || !lastChild || firstChild->GetParent() != this || lastChild->GetParent() != this) return;
    CComposite* second = nullptr;
    CComposite* part = SplitAtChild(firstChild, second, transaction);
    CComposite* middle = second ? second : part;
    CComposite* rest = nullptr;
    // The same two cuts as UnwrapRange, but the middle part remains a container.
    middle->SplitAfterChild(lastChild, rest, transaction);
}

// --- Tree building and insertion -------------------------------------------------------------

CComposite* CComposite::AddContent(CHtmlNode* node)
{
    if (!node) return this;
    if (node->IsInlineContent() && !CanContain(node)) {
        // Loose inline content goes into a new plain block made in this container.
        auto* block = new CTextBlock(10, 0, 1, 1);
        if (CanContain(block)) {
            AddChild(block, nullptr);
            block->AddChild(node, nullptr);
            // These two hold content themselves, so they become the cursor instead of the block
            // around them.
            if (node->IsType(Anchor) || node->IsType(Applet)) return static_cast<CComposite*>(node);
            return block;
        }
        block->FreeIfUnreferenced();
    } else if (CanContain(node)) {
        AddChild(node, nullptr);
        // The cursor moves only if AddChild, which subclasses override, really left the node here.
        if (node->GetParent() == this) return node->IsType(Composite) ? static_cast<CComposite*>(node) : this;
    }
    if (GetParent()) return GetParent()->AddContent(node);
    // No container up to the root took the node; it is not freed here.
    return nullptr;
}

void CComposite::InsertTextBlockNextTo(CHtmlNode* node, CHtmlNode* child, bool after, int paraFormat, CElementPos* pos,
                                       CEditTransaction* transaction)
{
    if (IsType(ListItem)) paraFormat = 10;
    CComposite* block = WrapInTextBlock(node, paraFormat);
    InsertChildNextTo(block, child, after, pos, transaction);
    // Overrides whatever position the insertion set, so it lies in the node itself.
    if (pos) node->GetFirstPosition(*pos);
}

void CComposite::InsertNodeList(CComposite* source, CHtmlNode* child, bool after, CElementPos* pos,
                                CEditTransaction* transaction)
{
    CHtmlNode* reference = child;
    bool place = after;
    // A copy, because the insertions change the source's list during the walk.
    std::vector<CHtmlNode*> nodes = source->GetChildren();
    for (CHtmlNode* node : nodes) {
        if (node->GetParent() != source) continue;
        if (node->IsType(Text))
            InsertChildNextToAndRegister(node, reference, place, pos, transaction);
        else
            MergeOrInsertNextTo(node, reference, place, pos, transaction);
        // Only the first node uses the caller's side. A B put before X places A before X, then B
        // after A.
        place = true;
    }
    // The nodes keep their new places; whatever the fragment still holds goes with it.
    while (!source->IsEmpty()) {
        CHtmlNode* rest = source->GetFirstChild();
        source->RemoveRawAt(0);
        rest->FreeIfUnreferenced();
    }
}

void CComposite::IncreaseIndent(CEditTransaction* transaction)
{
    if (!IsBlockContent(this)) {
        IncreaseIndentChildren(this, transaction);
        return;
    }
    // The emptiness test matters because all_of is true for an empty list.
    bool all = !m_children.empty() &&
               std::all_of(m_children.begin(), m_children.end(), [](CHtmlNode* c) { return c->IsDirty(); });
    if (all) {
        CHtmlNode::IncreaseIndent(transaction);
        return;
    }
    // Indenting a child can restructure this list, hence the copy and the parent check.
    std::vector<CHtmlNode*> children = m_children;
    for (CHtmlNode* child : children)
        if (child->IsDirty() && child->GetParent() == this) child->IncreaseIndent(transaction);
}

bool CComposite::DecreaseIndent(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2)
{
    bool any = false;
    std::vector<CHtmlNode*> children = m_children;
    for (CHtmlNode* child : children)
        if (child->IsDirty() && child->DecreaseIndent(transaction, pos1, pos2)) any = true;
    return any;
}
