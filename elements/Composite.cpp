/*
 * Keeps the child list of container nodes and carries tree-wide questions and marks from a
 * container down to its children. Raw operations change just the list, the parent pointer and the
 * index hint; the undoable edits use or mirror them, tell the transaction which container changes
 * and record an undo action while it is recording. Replace, split and merge move whole runs of
 * children between containers under a single action, then put the result in the old container's
 * cell of the parent. NoteChangedElement comes before the noted container's list changes, and the
 * replaced containers are given up last, because earlier steps still use them.
 */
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
#include <atomic>
#include <cctype>
#include <string>

using namespace ElementType;

CComposite::CComposite()
{
    // The casts to CComposite in this code are made after IsType(Composite) holds, so the type
    // must be set for every container.
    SetType(Composite);
}

// The children are not copied: they stay with the original and the copy starts with an empty list,
// so that no node stands in two containers.
CComposite::CComposite(const CComposite& other) : CHtmlNode(other), m_nExtra(other.m_nExtra) {}

CComposite::~CComposite()
{
    // Finds nothing to do when OnFree has already emptied the list.
    ReleaseChildren();
}

void CComposite::ReleaseChildren()
{
    // The list is swapped out first, so the container is already empty and each child already
    // without a parent when the child is released.
    std::vector<CHtmlNode*> children;
    children.swap(m_children);
    for (CHtmlNode* child : children) {
        child->SetParent(nullptr);
        child->FreeIfUnreferenced();
    }
}

void CComposite::OnFree()
{
    // The children go before the container, while every class of it is still whole.
    ReleaseChildren();
}

// Goes further than ReleaseChildren: a nested container is emptied, down to its leaves, before it
// is released itself. No undo action is recorded for any of it.
void CComposite::DeleteAllChildren()
{
    std::vector<CHtmlNode*> children;
    children.swap(m_children);
    for (CHtmlNode* child : children) {
        child->SetParent(nullptr);
        if (child->IsType(Composite)) static_cast<CComposite*>(child)->DeleteAllChildren();
        child->FreeIfUnreferenced();
    }
}

// --- Root operations ------------------------------------------------------------------------

bool CComposite::DeleteIfMarked(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2)
{
    // Works on a copy because deleted children leave m_children during the loop. The parent test
    // passes over a child that is no longer held here when its turn comes.
    std::vector<CHtmlNode*> children = m_children;
    for (CHtmlNode* child : children)
        if (child->GetParent() == this && child->GetMarkFlag() && child->CanDeleteWithSelection())
            child->DeleteIfMarked(transaction, pos1, pos2);
    // Asked after the children had their turn, so IsMarked sees just what remains. A flagged
    // paragraph left with its CParaBrk alone still goes, as that marker always counts as marked;
    // one unmarked child left keeps the container.
    if (IsMarked() && GetMarkFlag() && GetParent()) {
        // The positions must leave while this container still has its place in the parent; after
        // the removal there is nothing to step past.
        GetParent()->MovePositionPastChild(pos1);
        GetParent()->MovePositionPastChild(pos2);
        ClearMark();
        // Names leave the page while the node is still in it: the page holds the name list.
        UnregisterNameUndoable(transaction);
        GetParent()->RemoveChildAt(this, transaction);
    }
    // True is returned whether or not anything was deleted.
    return true;
}

bool CComposite::IsMarked() const
{
    // The container's own flag and every child's answer must agree. A flagged container with no
    // children counts as marked.
    if (!GetMarkFlag()) return false;
    return std::all_of(m_children.begin(), m_children.end(), [](CHtmlNode* c) { return c->IsMarked(); });
}

bool CComposite::UnmarkFirstMarked()
{
    // Goes in document order and stops at the first child that reports success. Each level clears
    // the flag of the child it went through, so the container's own flag is left to its caller.
    for (CHtmlNode* child : m_children) {
        if (!child->GetMarkFlag()) continue;
        // An element that still has content is passed over, flag and all, and the search goes on
        // with the next child.
        if (child->IsType(Element) && !child->IsEmpty()) continue;
        if (child->UnmarkFirstMarked()) {
            child->SetMark(false);
            return true;
        }
    }
    return false;
}

void CComposite::ClearMark()
{
    SetMark(false);
    for (CHtmlNode* child : m_children)
        child->ClearMark();
}

bool CComposite::CollectText(CString& text) const
{
    // The first child to answer false ends the collection; what was gathered before it stays in
    // text.
    for (CHtmlNode* child : m_children)
        if (!child->CollectText(text)) return false;
    return true;
}

bool CComposite::CanBeLinked() const
{
    // One child that refuses is enough to refuse the whole container; an empty one can be linked.
    return std::all_of(m_children.begin(), m_children.end(), [](CHtmlNode* c) { return c->CanBeLinked(); });
}

bool CComposite::IsAllFlowContent() const
{
    return std::all_of(m_children.begin(), m_children.end(), [](CHtmlNode* c) { return c->IsAllFlowContent(); });
}

bool CComposite::ContainsNode(const CHtmlNode* node) const
{
    // The container does not compare itself with the node, so only its descendants can make the
    // answer true.
    return std::any_of(m_children.begin(), m_children.end(), [&](CHtmlNode* c) { return c->ContainsNode(node); });
}

void CComposite::MarkDirty()
{
    SetDirty(true);
    for (CHtmlNode* child : m_children)
        child->MarkDirty();
}

// The path lists the nodes from a child of this container down to the starting node, and is used
// up on the way. Ancestors get only their own flag, while the starting node and all siblings after
// the path get theirs with everything inside. With children A, B, C and the path B, y, where B
// holds x, y, z, the dirty ones are this container, B, y, z and C; A and x stay as they were.
void CComposite::MarkDirtyFrom(Path& path)
{
    if (path.empty()) {
        MarkDirty();
        return;
    }
    SetDirty(true);
    CHtmlNode* next = path.front();
    path.pop_front();
    next->MarkDirtyFrom(path);
    const int index = IndexOfChild(next);
    // Without a place among the children there is no "after", so no sibling is marked.
    if (index < 0) return;
    for (auto it = m_children.begin() + index + 1; it != m_children.end(); ++it)
        (*it)->MarkDirty();
}

// The mirror of MarkDirtyFrom: at each level the siblings before the path are marked instead of
// those after it.
void CComposite::MarkDirtyTo(Path& path)
{
    if (path.empty()) {
        MarkDirty();
        return;
    }
    SetDirty(true);
    CHtmlNode* next = path.front();
    path.pop_front();
    next->MarkDirtyTo(path);
    // Stops at the path's node, which the call above has already marked as far as needed. If that
    // node is not a child here, the loop runs through and marks them all.
    for (CHtmlNode* child : m_children) {
        if (child == next) break;
        child->MarkDirty();
    }
}

void CComposite::RegisterName()
{
    CHtmlNode::RegisterName();
    for (CHtmlNode* child : m_children)
        child->RegisterName();
}

void CComposite::UnregisterName()
{
    CHtmlNode::UnregisterName();
    for (CHtmlNode* child : m_children)
        child->UnregisterName();
}

void CComposite::UpdateRegisteredName(const CHtmlNode& oldNode)
{
    CHtmlNode::UpdateRegisteredName(oldNode);
    // Only the container was exchanged; its children are the same objects as before, so each
    // stands as its own old node.
    for (CHtmlNode* child : m_children)
        child->UpdateRegisteredName(*child);
}

bool CComposite::GetFirstPosition(CElementPos& pos)
{
    // Children without a caret position are skipped, so the answer is the first place in document
    // order. False means that no child has one.
    for (CHtmlNode* child : m_children)
        if (child->GetFirstPosition(pos)) return true;
    return false;
}

bool CComposite::GetLastPosition(CElementPos& pos)
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if ((*it)->GetLastPosition(pos)) return true;
    return false;
}

void CComposite::ApplyCharFormat(const CCharFormat& format, int operation, CElementPos* pos1, CElementPos* pos2,
                                 CEditTransaction* transaction)
{
    // Operations 8 and 9 reach no child through this version of the method; CTextBlock has its own
    // override.
    if (operation == 8 || operation == 9) return;
    std::vector<CHtmlNode*> children = m_children; // leaves replace themselves as they change
    // The dirty flag selects what is formatted: a clean child is skipped with all it holds.
    for (CHtmlNode* child : children)
        if (child->IsDirty()) child->ApplyCharFormat(format, operation, pos1, pos2, transaction);
}

// --- Container operations ---------------------------------------------------------------------

void CComposite::AddChild(CHtmlNode* node, CEditTransaction* transaction)
{
    // A refused node is not reported. It stays without a place here, and the caller still has to
    // look after it.
    if (node && CanContain(node)) AppendChild(node, transaction);
}

void CComposite::AddFirstChild(CHtmlNode* node, CEditTransaction* transaction)
{
    if (node && CanContain(node)) InsertFirstChild(node, transaction);
}

CHtmlNode* CComposite::DetachLastChild(CEditTransaction* transaction)
{
    CHtmlNode* child = GetLastChild();
    // A structural marker at the end is not handed out, and neither is the content in front of it:
    // the result is null. Otherwise the child comes back without a parent and is the caller's.
    if (!child || child->IsStructuralMarker()) return nullptr;
    RemoveChildAtIndex(GetChildCount() - 1, transaction);
    return child;
}

CHtmlNode* CComposite::DetachFirstChild(CEditTransaction* transaction)
{
    CHtmlNode* child = GetFirstChild();
    if (!child || child->IsStructuralMarker()) return nullptr;
    RemoveChildAtIndex(0, transaction);
    return child;
}

void CComposite::InsertNodeNextTo(CHtmlNode* node, CHtmlNode* child, bool after, CElementPos* pos,
                                  CEditTransaction* transaction)
{
    // A node this container may not hold climbs instead: the container is split beside the child
    // and the parent gets the node between the halves, splitting in its turn if it cannot hold the
    // node either.
    if (CanContain(node)) {
        InsertChildNextTo(node, child, after, pos, transaction);
        return;
    }
    // Must be read before the split, which moves the children away.
    bool wasFirst = child == GetFirstChild();
    CComposite* second = nullptr;
    CComposite* first = SplitAtChildSide(child, second, after ? 1 : 0, transaction);
    // A provisional place on the child; a successful insertion further up moves it to the new
    // node.
    if (pos) child->GetFirstPosition(*pos);
    // The node goes after the first half, except when it was wanted in front of the first child:
    // then nothing precedes it and it goes before that half. At a container without a parent the
    // node is not inserted.
    if (CComposite* parent = first->GetParent())
        parent->InsertNodeNextTo(node, first, !(wasFirst && !after), pos, transaction);
}

void CComposite::InsertChildNextToAndRegister(CHtmlNode* node, CHtmlNode*& child, bool after, CElementPos* pos,
                                              CEditTransaction* transaction)
{
    // A node still held by a pasted fragment leaves it first.
    if (CComposite* holder = node->GetParent()) holder->RemoveRawAt(holder->IndexOfChild(node));
    InsertChildNextTo(node, child, after, pos, transaction);
    // The caller's child becomes the new node, so inserting a run of nodes "after" in turn keeps
    // their order.
    child = node;
    // Comes after the insertion, since the name list is found through the page the node now stands
    // in.
    node->RegisterNameUndoable(transaction);
}

void CComposite::MergeOrInsertNextTo(CHtmlNode* node, CHtmlNode*& child, bool after, CElementPos* pos,
                                     CEditTransaction* transaction)
{
    CComposite* nodeParent = node->GetParent();
    bool sameType = (node->GetTypeCode() == GetTypeCode()) && node->IsType(Composite);
    // A container of this same type that comes first in its holder gives up its children to this
    // one instead of being nested in it. Anything else is inserted whole.
    if (sameType && nodeParent && nodeParent->GetFirstChild() == node) {
        MoveChildrenFrom(child, after, static_cast<CComposite*>(node), pos, transaction);
        // Only the emptied shell is left here, and it leaves its holder without an undo action.
        nodeParent->RemoveRawAt(nodeParent->IndexOfChild(node));
        node->FreeIfUnreferenced();
    } else
        InsertChildNextToAndRegister(node, child, after, pos, transaction);
}

void CComposite::ReplaceWithContainer(CComposite* newContainer, CEditTransaction* transaction)
{
    CComposite* parent = GetParent();
    if (!parent || !newContainer) return;
    if (transaction) transaction->NoteChangedElement(parent);
    parent->PutInCellOf(this, newContainer);
    // The new container's own children must go first: the old list moves over whole, end marker
    // included, and would otherwise leave two markers.
    newContainer->DeleteAllChildren();
    std::vector<CHtmlNode*> children;
    children.swap(m_children);
    for (CHtmlNode* child : children)
        newContainer->AppendRaw(child);
    if (transaction && transaction->IsRecording())
        transaction->AddUndoAction(std::make_unique<CReplaceContainerAction>(newContainer, this));
    SetParent(nullptr);
    newContainer->UpdateRegisteredName(*this);
    // Comes last because the name update above still reads this container.
    FreeIfDropped(transaction);
}

void CComposite::SplitInto(CComposite* first, CComposite* second, int index, CEditTransaction* transaction)
{
    // The index is the number of children that go to the first part. Of five children, index 2
    // puts 0 and 1 in first and 2 to 4 in second; a negative index gives all to second, one past
    // the end all to first.
    CComposite* parent = GetParent();
    if (!parent || !first || !second) return;
    if (transaction) transaction->NoteChangedElement(parent);
    // The first part stands for the original, so the name must not appear a second time on the
    // second part.
    second->SetName(CString());
    std::vector<CHtmlNode*> children;
    children.swap(m_children);
    const std::size_t at = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), 0, children.size());
    first->AppendRawRange(children, 0, at);
    second->AppendRawRange(children, at, children.size());
    parent->PutInCellOf(this, first);
    parent->InsertRawAt(parent->IndexOfChild(first) + 1, second);
    // The last argument tells the action that no markers were set aside; SplitIntoKeepingEnds
    // passes true.
    if (transaction && transaction->IsRecording())
        transaction->AddUndoAction(std::make_unique<CSplitContainerAction>(first, second, this, index, false));
    SetParent(nullptr);
    FreeIfDropped(transaction);
}

void CComposite::MergeWithNextInto(CComposite* newContainer, CEditTransaction* transaction)
{
    CComposite* parent = GetParent();
    CHtmlNode* next = GetNextSibling();
    // All refusals come before the first change, so a failed merge leaves both containers as they
    // were.
    if (!parent || !newContainer || !next || !next->IsType(Composite)) return;
    CComposite* sibling = static_cast<CComposite*>(next);
    if (transaction) transaction->NoteChangedElement(parent);
    parent->PutInCellOf(this, newContainer);
    parent->m_children.erase(parent->m_children.begin() + parent->IndexOfChild(sibling));
    // Read before the children move out: this is where the sibling's children start in the joined
    // list, and the place to split it again.
    int index = GetChildCount();
    std::vector<CHtmlNode*> moved;
    moved.swap(m_children);
    newContainer->m_children.reserve(newContainer->m_children.size() + moved.size() + sibling->m_children.size() + 2);
    newContainer->AppendRawRange(moved, 0, moved.size());
    moved.clear();
    moved.swap(sibling->m_children);
    newContainer->AppendRawRange(moved, 0, moved.size());
    if (transaction && transaction->IsRecording())
        transaction->AddUndoAction(std::make_unique<CMergeContainersAction>(this, sibling, newContainer, index, false));
    SetParent(nullptr);
    sibling->SetParent(nullptr);
    sibling->FreeIfDropped(transaction);
    FreeIfDropped(transaction);
}

void CComposite::SplitIntoKeepingEnds(CComposite* first, CComposite* second, int index, CEditTransaction* transaction)
{
    CComposite* parent = GetParent();
    if (!parent || !first || !second) return;
    // Each of the three keeps its own end marker (and its own head marker, for a container that
    // has one) out of the split.
    bool head = KeepsHeadMarker();
    // TakeLastRaw does not look at what it takes, so all three containers must come here ending
    // with their marker.
    CHtmlNode* ownEnd = TakeLastRaw();
    CHtmlNode* firstEnd = first->TakeLastRaw();
    CHtmlNode* secondEnd = second->TakeLastRaw();
    CHtmlNode* ownHead = head ? TakeFirstRaw() : nullptr;
    CHtmlNode* firstHead = head ? first->TakeFirstRaw() : nullptr;
    CHtmlNode* secondHead = head ? second->TakeFirstRaw() : nullptr;
    // The caller's index counts the head marker, but the list no longer holds it. For head, a, b,
    // c, end and index 3, the content index is 2: a and b go to first, c to second.
    int contentIndex = head ? index - 1 : index;
    if (transaction) transaction->NoteChangedElement(parent);
    second->SetName(CString());
    std::vector<CHtmlNode*> children;
    children.swap(m_children);
    const std::size_t at =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max(contentIndex, 0)), 0, children.size());
    first->AppendRawRange(children, 0, at);
    second->AppendRawRange(children, at, children.size());
    parent->PutInCellOf(this, first);
    parent->InsertRawAt(parent->IndexOfChild(first) + 1, second);
    SetParent(nullptr);
    // The markers return only after the content is in place, so that heads stand first and ends
    // last. This container gets its own back too and is left holding nothing else.
    if (ownHead) InsertRawAt(0, ownHead);
    if (firstHead) first->InsertRawAt(0, firstHead);
    if (secondHead) second->InsertRawAt(0, secondHead);
    if (ownEnd) AppendRaw(ownEnd);
    if (firstEnd) first->AppendRaw(firstEnd);
    if (secondEnd) second->AppendRaw(secondEnd);
    if (transaction && transaction->IsRecording())
        transaction->AddUndoAction(std::make_unique<CSplitContainerAction>(first, second, this, index, true));
    FreeIfDropped(transaction);
}

void CComposite::MergeWithNextKeepingEnds(CComposite* newContainer, CEditTransaction* transaction)
{
    CComposite* parent = GetParent();
    CHtmlNode* next = GetNextSibling();
    // Must be decided before any marker is taken, because an early return later would leave the
    // containers without theirs.
    if (!parent || !newContainer || !next || !next->IsType(Composite)) return;
    CComposite* sibling = static_cast<CComposite*>(next);
    bool head = KeepsHeadMarker();
    CHtmlNode* ownEnd = TakeLastRaw();
    CHtmlNode* siblingEnd = sibling->TakeLastRaw();
    CHtmlNode* newEnd = newContainer->TakeLastRaw();
    CHtmlNode* ownHead = head ? TakeFirstRaw() : nullptr;
    CHtmlNode* siblingHead = head ? sibling->TakeFirstRaw() : nullptr;
    CHtmlNode* newHead = head ? newContainer->TakeFirstRaw() : nullptr;
    if (transaction) transaction->NoteChangedElement(parent);
    parent->PutInCellOf(this, newContainer);
    parent->m_children.erase(parent->m_children.begin() + parent->IndexOfChild(sibling));
    // Counted without the markers, then raised by one for the head, as in the split's index: head,
    // a, b, end gives 3, the place in the joined container where the sibling's content begins.
    int index = GetChildCount() + (head ? 1 : 0);
    std::vector<CHtmlNode*> moved;
    moved.swap(m_children);
    // The two extra cells are for the head and end markers put back below.
    newContainer->m_children.reserve(newContainer->m_children.size() + moved.size() + sibling->m_children.size() + 2);
    newContainer->AppendRawRange(moved, 0, moved.size());
    moved.clear();
    moved.swap(sibling->m_children);
    newContainer->AppendRawRange(moved, 0, moved.size());
    SetParent(nullptr);
    sibling->SetParent(nullptr);
    if (ownHead) InsertRawAt(0, ownHead);
    if (siblingHead) sibling->InsertRawAt(0, siblingHead);
    if (newHead) newContainer->InsertRawAt(0, newHead);
    if (ownEnd) AppendRaw(ownEnd);
    if (siblingEnd) sibling->AppendRaw(siblingEnd);
    if (newEnd) newContainer->AppendRaw(newEnd);
    if (transaction && transaction->IsRecording())
        transaction->AddUndoAction(std::make_unique<CMergeContainersAction>(this, sibling, newContainer, index, true));
    sibling->FreeIfDropped(transaction);
    FreeIfDropped(transaction);
}

// The caller gets the node without a parent and must place or release it. The hints of the
// remaining children are now one too high, which IndexOfChild tolerates.
CHtmlNode* CComposite::TakeFirstRaw()
{
    if (m_children.empty()) return nullptr;
    CHtmlNode* first = m_children.front();
    m_children.erase(m_children.begin());
    first->SetParent(nullptr);
    return first;
}

// --- Children ----------------------------------------------------------------------------------

CHtmlNode* CComposite::GetChildAt(int index) const
{
    // Out-of-range indexes give null, and callers count on it: the last child of an empty
    // container is asked for as index -1.
    if (index < 0 || index >= GetChildCount()) return nullptr;
    return m_children[static_cast<size_t>(index)];
}

int CComposite::IndexOfChild(const CHtmlNode* position) const
{
    // Not found is -2 rather than -1, since -1 means "in front of the first child" to
    // InsertChildAtIndex.
    if (!position) return -2;
    const int count = GetChildCount();
    // The hint is read and written through atomic_ref: threads that only read one tree (a build's
    // workers) may look up the same node's siblings at once.
    std::atomic_ref<int> hint(position->m_nIndexHint);
    // A hint may be stale or come from another container, so it is brought into range: 9 among
    // four children starts at 3.
    const int start = std::clamp(hint.load(std::memory_order_relaxed), 0, std::max(0, count - 1));
    // Outward from where it stood: an edit before it moved it by the few nodes it added or took.
    int distance = 0;
    // From a start of 5 the order is 5, 6, 4, 7, 3 and so on, so a child now at 7 is found at
    // distance 2.
    for (; distance < count; ++distance) {
        const int after = start + distance, before = start - distance;
        if (after >= count && before < 0) break;
        for (const int at : {after, before})
            if (at >= 0 && at < count && m_children[static_cast<size_t>(at)] == position) {
                // Relaxed order is enough: the hint only chooses where to start, and a place
                // counts only when the node itself is found there.
                hint.store(at, std::memory_order_relaxed);
                // Counts rounds of the search, each looking at up to two children.
                s_nChildrenCompared += static_cast<std::uint64_t>(distance) + 1;
                return at;
            }
    }
    s_nChildrenCompared += static_cast<std::uint64_t>(distance);
    return -2;
}

void CComposite::PutInCellOf(CHtmlNode* oldChild, CHtmlNode* newChild)
{
    // An old child that is not in this list changes nothing. Its parent pointer is left alone even
    // on success; the callers here clear it themselves.
    const int index = IndexOfChild(oldChild);
    if (index < 0) return;
    m_children[static_cast<size_t>(index)] = newChild;
    newChild->m_nIndexHint = index;
    newChild->SetParent(this);
}

namespace {
// Most containers hold a few children: room for them comes with the first, rather than growing
// one by one.
constexpr size_t kFirstChildRoom = 4;
} // namespace

void CComposite::InsertRawAt(int index, CHtmlNode* node)
{
    // The index is the place the node will have, from 0 to the child count. Later children move up
    // without new hints; their next lookup corrects them.
    index = std::clamp(index, 0, GetChildCount());
    if (m_children.capacity() == 0) m_children.reserve(kFirstChildRoom);
    m_children.insert(m_children.begin() + index, node);
    node->m_nIndexHint = index;
    node->SetParent(this);
}

void CComposite::AppendRaw(CHtmlNode* node)
{
    if (m_children.capacity() == 0) m_children.reserve(kFirstChildRoom);
    m_children.push_back(node);
    node->m_nIndexHint = GetChildCount() - 1;
    node->SetParent(this);
}

// The nodes must not be this container's own list, which grows during the loop; callers swap the
// children out into a separate vector first.
void CComposite::AppendRawRange(const std::vector<CHtmlNode*>& nodes, std::size_t from, std::size_t to)
{
    if (from >= to) return;
    // A split or a join of a long paragraph (a code sample of thousands of lines) moves every
    // child, and they lie all over memory: each is asked for a few turns before its own, so the
    // moves do not wait for them one by one.
    constexpr std::size_t ahead = 16;
    // One cell more than the range needs leaves room for an end marker appended afterwards.
    m_children.reserve(std::max(m_children.size() + (to - from) + 1, kFirstChildRoom));
    for (std::size_t i = from; i < to; ++i) {
        if (i + ahead < to) __builtin_prefetch(nodes[i + ahead], 1);
        CHtmlNode* node = nodes[i];
        m_children.push_back(node);
        node->m_nIndexHint = static_cast<int>(m_children.size()) - 1;
        node->SetParent(this);
    }
}

void CComposite::RemoveRawAt(int index)
{
    // An index outside the list, such as the -2 of a failed lookup, does nothing. The node is
    // neither freed nor recorded for undo.
    if (CHtmlNode* child = GetChildAt(index)) {
        m_children.erase(m_children.begin() + index);
        child->SetParent(nullptr);
    }
}

CHtmlNode* CComposite::TakeLastRaw()
{
    if (m_children.empty()) return nullptr;
    CHtmlNode* last = m_children.back();
    m_children.pop_back();
    last->SetParent(nullptr);
    return last;
}

// --- Undoable child-list edits ----------------------------------------------------------------

int CComposite::InsertChildAtIndex(int index, CHtmlNode* node, CEditTransaction* transaction)
{
    // The index names the child the node goes after, with -1 for the front, and the result is the
    // node's own place. Among three children, index 2 appends the node and returns 3.
    if (!node) return -1;
    // An index outside the list (a foreign position) goes to the nearer end rather than past it.
    index = std::clamp(index, -1, GetChildCount() - 1);
    if (transaction) transaction->NoteChangedElement(this);
    InsertRawAt(index + 1, node);
    // The action keeps the index after clamping, so it matches where the node really went.
    if (transaction && transaction->IsRecording())
        transaction->AddUndoAction(std::make_unique<CInsertChildAction>(this, node, index));
    return index + 1;
}

CHtmlNode* CComposite::RemoveChildAtIndex(int index, CEditTransaction* transaction)
{
    // The child is detached but not freed: it is returned, and the undo action refers to it along
    // with its index.
    CHtmlNode* child = GetChildAt(index);
    if (!child) return nullptr;
    if (transaction) transaction->NoteChangedElement(this);
    child->SetParent(nullptr);
    m_children.erase(m_children.begin() + index);
    if (transaction && transaction->IsRecording())
        transaction->AddUndoAction(std::make_unique<CRemoveChildAction>(this, child, index));
    return child;
}

void CComposite::InsertChildAfter(CHtmlNode* position, CHtmlNode* node, CEditTransaction* transaction)
{
    // A null position puts the node first. So does a position that is not a child here, as its -2
    // is raised to -1.
    InsertChildAtIndex(position ? IndexOfChild(position) : -1, node, transaction);
}

void CComposite::AppendChild(CHtmlNode* node, CEditTransaction* transaction)
{
    InsertChildAtIndex(GetChildCount() - 1, node, transaction);
}

void CComposite::InsertFirstChild(CHtmlNode* node, CEditTransaction* transaction)
{
    InsertChildAtIndex(-1, node, transaction);
}

void CComposite::InsertChildBefore(CHtmlNode* position, CHtmlNode* node, CEditTransaction* transaction)
{
    // A null position means the front: 0 becomes -1 below. In front of child 2 the index passed on
    // is 1, which makes the node the new child 2.
    int index = position ? IndexOfChild(position) : 0;
    if (index < 0) index = GetChildCount(); // a foreign position: the node goes to the end
    InsertChildAtIndex(index - 1, node, transaction);
}

void CComposite::RemoveChildAt(CHtmlNode* position, CEditTransaction* transaction)
{
    int index = IndexOfChild(position);
    if (index >= 0) RemoveChildAtIndex(index, transaction);
}

CHtmlNode* CComposite::RemoveFirstChild(CEditTransaction* transaction)
{
    return RemoveChildAtIndex(0, transaction);
}

CHtmlNode* CComposite::RemoveLastChild(CEditTransaction* transaction)
{
    return RemoveChildAtIndex(GetChildCount() - 1, transaction);
}

void CComposite::RemoveAllChildren(CEditTransaction* transaction)
{
    // Each removal is an undo action of its own, unlike DeleteAllChildren, which records nothing,
    // and the removed children are not released here.
    for (int count = GetChildCount(); count > 0; --count)
        RemoveChildAtIndex(0, transaction);
}

void CComposite::InsertChildAfterNode(CHtmlNode* existingChild, CHtmlNode* node, CEditTransaction* transaction)
{
    InsertChildAfter(existingChild, node, transaction);
}

void CComposite::InsertChildNextTo(CHtmlNode* node, CHtmlNode* child, bool after, CElementPos* pos,
                                   CEditTransaction* transaction)
{
    CanContain(node);
    // With a null child both branches put the node first. With a child from elsewhere they differ:
    // "after" puts it first, "before" puts it last.
    if (after)
        InsertChildAfter(child, node, transaction);
    else
        InsertChildBefore(child, node, transaction);
    if (pos) node->GetFirstPosition(*pos);
}
