/*
 * Replays edits of the element tree in both directions. An action stores the nodes, index, offset
 * or character of one edit, and its Undo and Redo hand them to operations of the nodes themselves,
 * which do the actual editing. The merge, split, join and replace actions make the call on the
 * node that stands in the tree at that moment, so Undo and Redo start from different members. They
 * rely on the history being replayed in order, with the tree as the neighbouring step left it.
 */
#include "elements/NodeActions.h"

#include "elements/Composite.h"
#include "elements/Element.h"
#include "elements/TString.h"

namespace {
// The cast is unchecked. It holds because the members passed here are filled by constructors that
// take CComposite pointers, although they are stored as CHtmlNode.
CComposite* AsComposite(CHtmlNode* node)
{
    return static_cast<CComposite*>(node);
}
// Also unchecked, but here the constructors accept a plain CHtmlNode, so whoever creates a join or
// split action must pass nodes that really are CElement objects.
CElement* AsElement(CHtmlNode* node)
{
    return static_cast<CElement*>(node);
}
} // namespace

// The child is held by reference, the container only by plain pointer, so the container must
// outlive the action.
CInsertChildAction::CInsertChildAction(CComposite* container, CHtmlNode* child, int index)
    : CNodeAction(child), m_pContainer(container), m_child(child), m_nIndex(index)
{
}

void CInsertChildAction::Undo(CEditTransaction* transaction)
{
    m_pContainer->RemoveChildAtIndex(m_nIndex + 1, transaction);
}

void CInsertChildAction::Redo(CEditTransaction* transaction)
{
    m_pContainer->InsertChildAtIndex(m_nIndex, m_child.get(), transaction);
}

CRemoveChildAction::CRemoveChildAction(CComposite* container, CHtmlNode* child, int index)
    : CNodeAction(child), m_pContainer(container), m_child(child), m_nIndex(index)
{
}

void CRemoveChildAction::Undo(CEditTransaction* transaction)
{
    m_pContainer->InsertChildAtIndex(m_nIndex - 1, m_child.get(), transaction);
}

void CRemoveChildAction::Redo(CEditTransaction* transaction)
{
    m_pContainer->RemoveChildAtIndex(m_nIndex, transaction);
}

// The transaction is ignored and null passed on, so replaying a name change cannot add a further
// action to the history through it.
void CUnregisterNameAction::Undo(CEditTransaction*)
{
    m_pNode->RegisterNameUndoable(nullptr);
}

void CUnregisterNameAction::Redo(CEditTransaction*)
{
    m_pNode->UnregisterNameUndoable(nullptr);
}

void CRegisterNameAction::Undo(CEditTransaction*)
{
    m_pNode->UnregisterNameUndoable(nullptr);
}

void CRegisterNameAction::Redo(CEditTransaction*)
{
    m_pNode->RegisterNameUndoable(nullptr);
}

// The offset counts bytes of the run's UTF-8 text, while the code is a whole character. Deleting
// the two-byte U+00E9 at offset 1 stores 0xE9 and 1, and Undo encodes it again as two bytes at 1.
CDeleteTextAction::CDeleteTextAction(CTString* run, unsigned charCode, int offset)
    : CNodeAction(run), m_nCharCode(charCode), m_nOffset(offset)
{
}

void CDeleteTextAction::Undo(CEditTransaction* transaction)
{
    // InsertText records an action of its own if the transaction is recording, so the caller's
    // transaction decides whether a replay is recorded.
    static_cast<CTString*>(m_pNode)->InsertText(m_nCharCode, m_nOffset, transaction);
}

void CDeleteTextAction::Redo(CEditTransaction* transaction)
{
    static_cast<CTString*>(m_pNode)->DeleteText(m_nOffset, transaction);
}

CInsertTextAction::CInsertTextAction(CTString* run, unsigned charCode, int offset)
    : CNodeAction(run), m_nCharCode(charCode), m_nOffset(offset)
{
}

void CInsertTextAction::Undo(CEditTransaction* transaction)
{
    // DeleteText works out the character's byte length from the text, so the offset alone is
    // enough.
    static_cast<CTString*>(m_pNode)->DeleteText(m_nOffset, transaction);
}

void CInsertTextAction::Redo(CEditTransaction* transaction)
{
    static_cast<CTString*>(m_pNode)->InsertText(m_nCharCode, m_nOffset, transaction);
}

// The sibling must not be null, and its name is copied here, so the action has to be created
// before the merge takes that name away.
CMergeContainersAction::CMergeContainersAction(CComposite* first, CComposite* sibling, CComposite* merged, int index,
                                               bool keepEnds)
    : CNodeAction(first), m_first(first), m_sibling(sibling), m_merged(merged), m_nIndex(index), m_bKeepEnds(keepEnds),
      m_siblingName(sibling->GetName())
{
}

void CMergeContainersAction::Undo(CEditTransaction* transaction)
{
    CComposite* merged = AsComposite(m_merged.get());
    CComposite* first = AsComposite(m_first.get());
    CComposite* sibling = AsComposite(m_sibling.get());
    if (m_bKeepEnds)
        merged->SplitIntoKeepingEnds(first, sibling, m_nIndex, transaction);
    else
        merged->SplitInto(first, sibling, m_nIndex, transaction);
    // Splitting empties the second half's name (a clone would repeat it); the sibling is the
    // original element, so its own name comes back.
    sibling->SetName(m_siblingName);
}

void CMergeContainersAction::Redo(CEditTransaction* transaction)
{
    CComposite* first = AsComposite(m_first.get());
    CComposite* merged = AsComposite(m_merged.get());
    // Only the target is passed: the sibling is found as the node after first, so it must stand
    // there again. The flag picks the same variant as in Undo, to keep the two directions matched.
    if (m_bKeepEnds)
        first->MergeWithNextKeepingEnds(merged, transaction);
    else
        first->MergeWithNextInto(merged, transaction);
}

CSplitContainerAction::CSplitContainerAction(CComposite* first, CComposite* second, CComposite* old, int index,
                                             bool keepEnds)
    : CNodeAction(old), m_first(first), m_second(second), m_old(old), m_nIndex(index), m_bKeepEnds(keepEnds)
{
}

// The second half is not named in the call; it must still directly follow the first. m_second
// keeps it alive for Redo.
void CSplitContainerAction::Undo(CEditTransaction* transaction)
{
    CComposite* first = AsComposite(m_first.get());
    CComposite* old = AsComposite(m_old.get());
    if (m_bKeepEnds)
        first->MergeWithNextKeepingEnds(old, transaction);
    else
        first->MergeWithNextInto(old, transaction);
}

void CSplitContainerAction::Redo(CEditTransaction* transaction)
{
    // Redo fills the same two halves again instead of making new ones, so later actions that point
    // to them stay valid.
    CComposite* old = AsComposite(m_old.get());
    CComposite* first = AsComposite(m_first.get());
    CComposite* second = AsComposite(m_second.get());
    if (m_bKeepEnds)
        old->SplitIntoKeepingEnds(first, second, m_nIndex, transaction);
    else
        old->SplitInto(first, second, m_nIndex, transaction);
}

CJoinNodesAction::CJoinNodesAction(CHtmlNode* oldFirst, CHtmlNode* oldSecond, CHtmlNode* joined)
    : CNodeAction(joined), m_oldFirst(oldFirst), m_oldSecond(oldSecond), m_joined(joined)
{
}

void CJoinNodesAction::Undo(CEditTransaction* transaction)
{
    // The joined node is the one in the tree now, so it is the one that gives way to the pair.
    AsElement(m_joined.get())->ReplaceWithPair(m_oldFirst.get(), m_oldSecond.get(), transaction);
}

void CJoinNodesAction::Redo(CEditTransaction* transaction)
{
    AsElement(m_oldFirst.get())->ReplacePairWith(m_joined.get(), transaction);
}

CSplitNodeAction::CSplitNodeAction(CHtmlNode* first, CHtmlNode* second, CHtmlNode* old)
    : CNodeAction(old), m_first(first), m_second(second), m_old(old)
{
}

void CSplitNodeAction::Undo(CEditTransaction* transaction)
{
    // Called on the first of the pair, which must still have its partner beside it.
    AsElement(m_first.get())->ReplacePairWith(m_old.get(), transaction);
}

void CSplitNodeAction::Redo(CEditTransaction* transaction)
{
    AsElement(m_old.get())->ReplaceWithPair(m_first.get(), m_second.get(), transaction);
}

CReplaceChildAction::CReplaceChildAction(CHtmlNode* newNode, CHtmlNode* oldNode)
    : CNodeAction(newNode), m_new(newNode), m_old(oldNode)
{
}

void CReplaceChildAction::Undo(CEditTransaction* transaction)
{
    // The node being replaced makes the call and the argument takes its place, so Undo and Redo
    // swap the two roles.
    m_new.get()->ReplaceWith(m_old.get(), transaction);
}

void CReplaceChildAction::Redo(CEditTransaction* transaction)
{
    m_old.get()->ReplaceWith(m_new.get(), transaction);
}

CReplaceContainerAction::CReplaceContainerAction(CComposite* newContainer, CComposite* oldContainer)
    : CNodeAction(newContainer), m_new(newContainer), m_old(oldContainer)
{
}

void CReplaceContainerAction::Undo(CEditTransaction* transaction)
{
    AsComposite(m_new.get())->ReplaceWithContainer(AsComposite(m_old.get()), transaction);
}

void CReplaceContainerAction::Redo(CEditTransaction* transaction)
{
    AsComposite(m_old.get())->ReplaceWithContainer(AsComposite(m_new.get()), transaction);
}
