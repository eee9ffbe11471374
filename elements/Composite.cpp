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

CComposite::CComposite()
{
    SetType(Composite);
}

CComposite::CComposite(const CComposite& other) : CHtmlNode(other), m_nExtra(other.m_nExtra) {}

CComposite::~CComposite()
{
    ReleaseChildren();
}

void CComposite::ReleaseChildren()
{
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
    std::vector<CHtmlNode*> children = m_children;
    for (CHtmlNode* child : children)
        if (child->GetParent() == this && child->GetMarkFlag() && child->CanDeleteWithSelection())
            child->DeleteIfMarked(transaction, pos1, pos2);
    if (IsMarked() && GetMarkFlag() && GetParent()) {
        GetParent()->MovePositionPastChild(pos1);
        GetParent()->MovePositionPastChild(pos2);
        ClearMark();
        // Names leave the page while the node is still in it: the page holds the name list.
        UnregisterNameUndoable(transaction);
        GetParent()->RemoveChildAt(this, transaction);
    }
    return true;
}

bool CComposite::IsMarked() const
{
    if (!GetMarkFlag()) return false;
    return std::all_of(m_children.begin(), m_children.end(), [](CHtmlNode* c) { return c->IsMarked(); });
}

bool CComposite::UnmarkFirstMarked()
{
    for (CHtmlNode* child : m_children) {
        if (!child->GetMarkFlag()) continue;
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
    for (CHtmlNode* child : m_children)
        if (!child->CollectText(text)) return false;
    return true;
}

bool CComposite::CanBeLinked() const
{
    return std::all_of(m_children.begin(), m_children.end(), [](CHtmlNode* c) { return c->CanBeLinked(); });
}

bool CComposite::IsAllFlowContent() const
{
    return std::all_of(m_children.begin(), m_children.end(), [](CHtmlNode* c) { return c->IsAllFlowContent(); });
}

bool CComposite::ContainsNode(const CHtmlNode* node) const
{
    return std::any_of(m_children.begin(), m_children.end(), [&](CHtmlNode* c) { return c->ContainsNode(node); });
}

void CComposite::MarkDirty()
{
    SetDirty(true);
    for (CHtmlNode* child : m_children)
        child->MarkDirty();
}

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
    auto it = std::find(m_children.begin(), m_children.end(), next);
    if (it == m_children.end()) return;
    for (++it; it != m_children.end(); ++it)
        (*it)->MarkDirty();
}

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
    for (CHtmlNode* child : m_children)
        child->UpdateRegisteredName(*child);
}

bool CComposite::GetFirstPosition(CElementPos& pos)
{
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
    if (operation == 8 || operation == 9) return;
    std::vector<CHtmlNode*> children = m_children; // leaves replace themselves as they change
    for (CHtmlNode* child : children)
        if (child->IsDirty()) child->ApplyCharFormat(format, operation, pos1, pos2, transaction);
}

// --- Container operations ---------------------------------------------------------------------

void CComposite::AddChild(CHtmlNode* node, CEditTransaction* transaction)
{
    if (node && CanContain(node)) AppendChild(node, transaction);
}

void CComposite::AddFirstChild(CHtmlNode* node, CEditTransaction* transaction)
{
    if (node && CanContain(node)) InsertFirstChild(node, transaction);
}

CHtmlNode* CComposite::DetachLastChild(CEditTransaction* transaction)
{
    CHtmlNode* child = GetLastChild();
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
    if (CanContain(node)) {
        InsertChildNextTo(node, child, after, pos, transaction);
        return;
    }
    bool wasFirst = child == GetFirstChild();
    CComposite* second = nullptr;
    CComposite* first = SplitAtChildSide(child, second, after ? 1 : 0, transaction);
    if (pos) child->GetFirstPosition(*pos);
    if (CComposite* parent = first->GetParent())
        parent->InsertNodeNextTo(node, first, !(wasFirst && !after), pos, transaction);
}

void CComposite::InsertChildNextToAndRegister(CHtmlNode* node, CHtmlNode*& child, bool after, CElementPos* pos,
                                              CEditTransaction* transaction)
{
    // A node still held by a pasted fragment leaves it first.
    if (CComposite* holder = node->GetParent()) holder->RemoveRawAt(holder->IndexOfChild(node));
    InsertChildNextTo(node, child, after, pos, transaction);
    child = node;
    node->RegisterNameUndoable(transaction);
}

void CComposite::MergeOrInsertNextTo(CHtmlNode* node, CHtmlNode*& child, bool after, CElementPos* pos,
                                     CEditTransaction* transaction)
{
    CComposite* nodeParent = node->GetParent();
    bool sameType = (node->GetTypeCode() == GetTypeCode()) && node->IsType(Composite);
    if (sameType && nodeParent && nodeParent->GetFirstChild() == node) {
        MoveChildrenFrom(child, after, static_cast<CComposite*>(node), pos, transaction);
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
    newContainer->DeleteAllChildren();
    std::vector<CHtmlNode*> children;
    children.swap(m_children);
    for (CHtmlNode* child : children)
        newContainer->AppendRaw(child);
    if (transaction && transaction->IsRecording())
        transaction->AddUndoAction(std::make_unique<CReplaceContainerAction>(newContainer, this));
    SetParent(nullptr);
    newContainer->UpdateRegisteredName(*this);
    FreeIfDropped(transaction);
}

void CComposite::SplitInto(CComposite* first, CComposite* second, int index, CEditTransaction* transaction)
{
    CComposite* parent = GetParent();
    if (!parent || !first || !second) return;
    if (transaction) transaction->NoteChangedElement(parent);
    second->SetName(CString());
    std::vector<CHtmlNode*> children;
    children.swap(m_children);
    for (int i = 0; i < static_cast<int>(children.size()); ++i)
        (i < index ? first : second)->AppendRaw(children[static_cast<size_t>(i)]);
    parent->PutInCellOf(this, first);
    parent->InsertRawAt(parent->IndexOfChild(first) + 1, second);
    if (transaction && transaction->IsRecording())
        transaction->AddUndoAction(std::make_unique<CSplitContainerAction>(first, second, this, index, false));
    SetParent(nullptr);
    FreeIfDropped(transaction);
}

void CComposite::MergeWithNextInto(CComposite* newContainer, CEditTransaction* transaction)
{
    CComposite* parent = GetParent();
    CHtmlNode* next = GetNextSibling();
    if (!parent || !newContainer || !next || !next->IsType(Composite)) return;
    CComposite* sibling = static_cast<CComposite*>(next);
    if (transaction) transaction->NoteChangedElement(parent);
    parent->PutInCellOf(this, newContainer);
    parent->m_children.erase(parent->m_children.begin() + parent->IndexOfChild(sibling));
    int index = GetChildCount();
    std::vector<CHtmlNode*> moved;
    moved.swap(m_children);
    for (CHtmlNode* child : moved)
        newContainer->AppendRaw(child);
    moved.clear();
    moved.swap(sibling->m_children);
    for (CHtmlNode* child : moved)
        newContainer->AppendRaw(child);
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
    CHtmlNode* ownEnd = TakeLastRaw();
    CHtmlNode* firstEnd = first->TakeLastRaw();
    CHtmlNode* secondEnd = second->TakeLastRaw();
    CHtmlNode* ownHead = head ? TakeFirstRaw() : nullptr;
    CHtmlNode* firstHead = head ? first->TakeFirstRaw() : nullptr;
    CHtmlNode* secondHead = head ? second->TakeFirstRaw() : nullptr;
    int contentIndex = head ? index - 1 : index;
    if (transaction) transaction->NoteChangedElement(parent);
    second->SetName(CString());
    std::vector<CHtmlNode*> children;
    children.swap(m_children);
    for (int i = 0; i < static_cast<int>(children.size()); ++i)
        (i < contentIndex ? first : second)->AppendRaw(children[static_cast<size_t>(i)]);
    parent->PutInCellOf(this, first);
    parent->InsertRawAt(parent->IndexOfChild(first) + 1, second);
    SetParent(nullptr);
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
    int index = GetChildCount() + (head ? 1 : 0);
    std::vector<CHtmlNode*> moved;
    moved.swap(m_children);
    for (CHtmlNode* child : moved)
        newContainer->AppendRaw(child);
    moved.clear();
    moved.swap(sibling->m_children);
    for (CHtmlNode* child : moved)
        newContainer->AppendRaw(child);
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
    if (index < 0 || index >= GetChildCount()) return nullptr;
    return m_children[static_cast<size_t>(index)];
}

int CComposite::IndexOfChild(const CHtmlNode* position) const
{
    auto it = std::find(m_children.begin(), m_children.end(), position);
    if (it == m_children.end()) return -2;
    return static_cast<int>(it - m_children.begin());
}

void CComposite::PutInCellOf(CHtmlNode* oldChild, CHtmlNode* newChild)
{
    auto it = std::find(m_children.begin(), m_children.end(), oldChild);
    if (it == m_children.end()) return;
    *it = newChild;
    newChild->SetParent(this);
}

namespace {
// Most containers hold a few children: room for them comes with the first, rather than growing
// one by one.
constexpr size_t kFirstChildRoom = 4;
} // namespace

void CComposite::InsertRawAt(int index, CHtmlNode* node)
{
    index = std::clamp(index, 0, GetChildCount());
    if (m_children.capacity() == 0) m_children.reserve(kFirstChildRoom);
    m_children.insert(m_children.begin() + index, node);
    node->SetParent(this);
}

void CComposite::AppendRaw(CHtmlNode* node)
{
    if (m_children.capacity() == 0) m_children.reserve(kFirstChildRoom);
    m_children.push_back(node);
    node->SetParent(this);
}

void CComposite::RemoveRawAt(int index)
{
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
    if (!node) return -1;
    // An index outside the list (a foreign position) goes to the nearer end rather than past it.
    index = std::clamp(index, -1, GetChildCount() - 1);
    if (transaction) transaction->NoteChangedElement(this);
    InsertRawAt(index + 1, node);
    if (transaction && transaction->IsRecording())
        transaction->AddUndoAction(std::make_unique<CInsertChildAction>(this, node, index));
    return index + 1;
}

CHtmlNode* CComposite::RemoveChildAtIndex(int index, CEditTransaction* transaction)
{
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
    if (after)
        InsertChildAfter(child, node, transaction);
    else
        InsertChildBefore(child, node, transaction);
    if (pos) node->GetFirstPosition(*pos);
}

void CComposite::ReplaceChildAt(CHtmlNode* position, CHtmlNode* node)
{
    if (position && position->GetParent() == this) position->ReplaceWith(node, nullptr);
}

// --- Structural edits ---------------------------------------------------------------------------

void CComposite::RemoveChildAndPrune(CHtmlNode* child, CEditTransaction* transaction, CElementPos* pos1,
                                     CElementPos* pos2)
{
    CComposite* container = this;
    while (container) {
        child->UnregisterNameUndoable(transaction);
        container->RemoveChildAt(child, transaction);
        CComposite* parent = container->GetParent();
        if (!container->IsEmpty() || !parent) break;
        parent->MovePositionPastChild(pos1);
        parent->MovePositionPastChild(pos2);
        child = container;
        container = parent;
    }
}

void CComposite::MoveChildrenFrom(CHtmlNode*& child, bool after, CComposite* source, CElementPos* pos,
                                  CEditTransaction* transaction)
{
    CHtmlNode* formerLast = source->GetLastChild();
    CHtmlNode* anchor = child;
    while (!source->IsEmpty()) {
        CHtmlNode* node = after ? source->m_children.front() : source->m_children.back();
        source->m_children.erase(after ? source->m_children.begin() : source->m_children.end() - 1);
        node->SetParent(nullptr);
        InsertChildNextTo(node, anchor, after, pos, transaction);
        node->RegisterNameUndoable(transaction);
        anchor = node;
    }
    child = formerLast;
}

void CComposite::MoveChildrenTo(CComposite* other, CEditTransaction* transaction)
{
    while (CHtmlNode* child = DetachFirstChild(transaction)) {
        if (!other->CanContain(child)) {
            // Refused: it goes back where it was.
            InsertFirstChild(child, transaction);
            break;
        }
        other->AddChild(child, transaction);
    }
}

void CComposite::AbsorbChildrenOf(CComposite* other, CEditTransaction* transaction)
{
    while (CHtmlNode* child = other->DetachFirstChild(transaction)) {
        if (!CanContain(child)) {
            other->InsertFirstChild(child, transaction);
            break;
        }
        AddChild(child, transaction);
    }
    other->AddChild(this, transaction);
}

void CComposite::Dissolve(CEditTransaction* transaction)
{
    CComposite* parent = GetParent();
    if (!parent) return;
    while (CHtmlNode* child = DetachFirstChild(transaction))
        parent->InsertChildBefore(this, child, transaction);
    parent->RemoveChildAt(this, transaction);
    FreeIfDropped(transaction);
}

bool CComposite::WrapNode(CHtmlNode* node, CEditTransaction* transaction)
{
    CHtmlNode* target = node;
    while (target && !CanContain(target))
        target = target->GetParent();
    if (!target || !target->GetParent()) return false;
    CComposite* parent = target->GetParent();
    parent->InsertChildBefore(target, this, transaction);
    parent->RemoveChildAt(target, transaction);
    AddChild(target, transaction);
    return true;
}

CComposite* CComposite::SplitAtChildSide(CHtmlNode* child, CComposite*& second, int side, CEditTransaction* transaction)
{
    second = nullptr;
    CHtmlNode* splitPoint = side == 0 ? child : (child ? child->GetNextSibling() : nullptr);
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
    CComposite* middle = second ? second : part;
    CComposite* rest = nullptr;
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
    middle->SplitAfterChild(lastChild, rest, transaction);
}

// --- Walks and queries ------------------------------------------------------------------------

int CComposite::CountContentChildren() const
{
    return static_cast<int>(
        std::count_if(m_children.begin(), m_children.end(), [](CHtmlNode* c) { return !c->IsStructuralMarker(); }));
}

CHtmlNode* CComposite::GetNextContentSibling() const
{
    const CHtmlNode* at = this;
    while (at && at->GetParent()) {
        CHtmlNode* next = at->GetNextSibling();
        if (next && next->IsType(EOD)) return nullptr;
        if (next && !next->IsStructuralMarker()) return next;
        at = at->GetParent();
    }
    return nullptr;
}

void CComposite::MovePositionPastChild(CElementPos* pos)
{
    if (!pos || !pos->m_pElement || pos->m_pElement->GetParent() != this) return;
    for (CHtmlNode* at = this; at; at = at->GetParent())
        for (CHtmlNode* next = at->GetNextSibling(); next; next = next->GetNextSibling())
            if (next->GetFirstPosition(*pos)) return;
}

CHtmlNode* CComposite::FirstLeafSkipUnknown()
{
    CHtmlNode* node = this;
    while (node->IsType(Composite)) {
        CHtmlNode* first = static_cast<CComposite*>(node)->GetFirstChild();
        if (!first) return node->GetNextLeafSkipUnknown();
        node = first;
    }
    return node->IsType(Unknown) ? node->GetNextLeafSkipUnknown() : node;
}

CHtmlNode* CComposite::LastLeafSkipUnknown()
{
    CHtmlNode* node = this;
    while (node->IsType(Composite)) {
        CHtmlNode* last = static_cast<CComposite*>(node)->GetLastChild();
        if (!last) return node->GetPrevLeafSkipUnknown();
        node = last;
    }
    return node->IsType(Unknown) ? node->GetPrevLeafSkipUnknown() : node;
}

CHtmlNode* CComposite::FirstLeaf()
{
    // An applet's children are its parameters, not content the caret can reach.
    if (IsType(Applet)) return nullptr;
    CHtmlNode* first = GetFirstChild();
    if (!first) return nullptr;
    return first->IsType(Composite) ? static_cast<CComposite*>(first)->FirstLeaf() : first;
}

CHtmlNode* CComposite::LastLeaf()
{
    CHtmlNode* last = GetLastChild();
    if (!last) return nullptr;
    return last->IsType(Composite) ? static_cast<CComposite*>(last)->LastLeaf() : last;
}

namespace {
// Depth-first search below a container for the first form control after `after`.
CHtmlNode* FindFormControlBelow(const CComposite* container, const CHtmlNode* after, bool& passed)
{
    for (CHtmlNode* child : container->GetChildren()) {
        if (child->IsType(FormControl)) {
            if (passed) return child;
            if (child == after) passed = true;
        }
        if (child->IsType(Composite))
            if (CHtmlNode* found = FindFormControlBelow(static_cast<CComposite*>(child), after, passed)) return found;
    }
    return nullptr;
}
} // namespace

CHtmlNode* CComposite::FindNextFormControl(const CHtmlNode* after)
{
    bool passed = after == nullptr;
    return FindFormControlBelow(this, after, passed);
}

CHtmlNode* CComposite::FindChildContaining(const CHtmlNode* node) const
{
    for (CHtmlNode* child : m_children)
        if (child->ContainsNode(node)) return child;
    return nullptr;
}

CComposite* CComposite::FindEnclosingList()
{
    if (IsType(GenericList)) return this;
    return FindAncestor(GenericList);
}

bool CComposite::IsAllTextBlank() const
{
    for (CHtmlNode* child : m_children) {
        if (child->IsStructuralMarker()) continue;
        if (!child->IsType(TString)) return false;
        CString text = static_cast<CTString*>(child)->GetText();
        if (!text.TrimRight().IsEmpty()) return false;
    }
    return true;
}

void CComposite::WriteChildrenHtml(CHtmlFormatter& out)
{
    for (CHtmlNode* child : m_children)
        child->WriteHtml(out);
}

void CComposite::WriteMarkedChildren(CHtmlFormatter& out)
{
    for (CHtmlNode* child : m_children) {
        // A child partly in the range writes its marked part.
        if (!child->GetMarkFlag()) continue;
        child->WriteMarkedHtml(out);
        child->ClearMark();
    }
}

void CComposite::WriteChildrenWithFonts(CHtmlFormatter& out, bool markedOnly)
{
    CComposite* page = GetHtmlDoc();
    CTString::CPageColors colors;
    colors.m_text = page ? page->GetTextColor() : 0;
    colors.m_link = page ? page->GetLinkColor() : colors.m_link;
    CTString::CFontRun current;
    auto resetFont = [&] {
        current = CTString::CFontRun();
        current.m_color = colors.m_text;
    };
    resetFont();
    CFormatTags tags;
    // Writing the marked part clears marks as it goes: it walks a copy of the list. A plain write
    // changes nothing and walks the list itself.
    std::vector<CHtmlNode*> marked;
    if (markedOnly) marked = m_children;
    const std::vector<CHtmlNode*>& children = markedOnly ? marked : m_children;
    // Whether a reader takes the end of a line right after the child of a whole write: a blank
    // there would be dropped. Inside a link, the link's end tag still follows.
    auto endsLine = [&](std::size_t index) {
        if (IsType(Anchor)) return false;
        if (index + 1 >= m_children.size()) return true;
        const CHtmlNode* after = m_children[index + 1];
        return after->IsType(LineBrk) || after->IsType(ParaBrk) || after->IsType(EOD) || after->IsBlockLevel();
    };
    for (std::size_t index = 0; index < children.size(); ++index) {
        CHtmlNode* child = children[index];
        if (markedOnly && !child->GetMarkFlag()) continue;
        if (child->IsType(Element)) {
            auto* leaf = static_cast<CElement*>(child);
            if (leaf->IsType(TString)) {
                // The font and the format tags change together, so that every tag closes inside
                // the one it opened in.
                auto* run = static_cast<CTString*>(leaf);
                CFormatTags::Font font = CFormatTags::Font::None;
                const bool sameFont = run->HasFontOf(current, colors);
                if (sameFont)
                    font = tags.FontOpen() ? CFormatTags::Font::Same : CFormatTags::Font::None;
                else if (run->NeedsFontTag(current, colors))
                    font = CFormatTags::Font::New;
                const CString fontTag = font == CFormatTags::Font::None
                                            ? CString()
                                            : run->FormatFontOpen(run->GetSizeValue(), colors.m_text);
                out.WriteString(tags.MoveTo(leaf->m_nAttributes, leaf->m_nInnerAttributes, leaf->m_nReopenedAttributes,
                                            font, fontTag));
                // A run of the same font leaves the font written as it was.
                if (!sameFont) {
                    current.m_nSizeValue = run->GetSizeValue();
                    current.m_color = run->GetEffectiveColor(colors);
                    if (current.m_face.Compare(run->GetFace()) != 0) current.m_face = run->GetFace();
                    if (current.m_extra.Compare(run->m_extraFontAttributes) != 0)
                        current.m_extra = run->m_extraFontAttributes;
                }
            } else {
                // A leaf the page had outside every font closes the open one.
                out.WriteString(tags.MoveTo(leaf->m_nAttributes, leaf->m_nInnerAttributes, leaf->m_nReopenedAttributes,
                                            leaf->m_bOutsideFont ? CFormatTags::Font::None : CFormatTags::Font::Any,
                                            CString()));
                // A font closed before the leaf is opened again by the next run that has one.
                if (!tags.FontOpen()) resetFont();
            }
            current.m_bOpen = tags.FontOpen();
            // The formats open around a tag the model does not know hold it, as in the page.
            if (leaf->IsType(Unknown)) tags.Hold();
            if (markedOnly) {
                leaf->WriteMarkedHtml(out);
                leaf->SetMark(false);
            } else if (leaf->IsType(TString) && tags.Open() == 0 && !current.m_bOpen && endsLine(index))
                static_cast<CTString*>(leaf)->WriteHtmlAtLineEnd(out);
            else
                leaf->WriteHtml(out);
            continue;
        }
        out.WriteString(tags.CloseAll());
        if (markedOnly)
            child->WriteMarkedHtml(out);
        else
            child->WriteHtml(out);
        resetFont();
    }
    out.WriteString(tags.CloseAll());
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
            if (node->IsType(Anchor) || node->IsType(Applet)) return static_cast<CComposite*>(node);
            return block;
        }
        block->FreeIfUnreferenced();
    } else if (CanContain(node)) {
        AddChild(node, nullptr);
        if (node->GetParent() == this) return node->IsType(Composite) ? static_cast<CComposite*>(node) : this;
    }
    if (GetParent()) return GetParent()->AddContent(node);
    return nullptr;
}

void CComposite::InsertTextBlockNextTo(CHtmlNode* node, CHtmlNode* child, bool after, int paraFormat, CElementPos* pos,
                                       CEditTransaction* transaction)
{
    if (IsType(ListItem)) paraFormat = 10;
    CComposite* block = WrapInTextBlock(node, paraFormat);
    InsertChildNextTo(block, child, after, pos, transaction);
    if (pos) node->GetFirstPosition(*pos);
}

void CComposite::InsertNodeList(CComposite* source, CHtmlNode* child, bool after, CElementPos* pos,
                                CEditTransaction* transaction)
{
    CHtmlNode* reference = child;
    bool place = after;
    std::vector<CHtmlNode*> nodes = source->GetChildren();
    for (CHtmlNode* node : nodes) {
        if (node->GetParent() != source) continue;
        if (node->IsType(Text))
            InsertChildNextToAndRegister(node, reference, place, pos, transaction);
        else
            MergeOrInsertNextTo(node, reference, place, pos, transaction);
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
    bool all = !m_children.empty() &&
               std::all_of(m_children.begin(), m_children.end(), [](CHtmlNode* c) { return c->IsDirty(); });
    if (all) {
        CHtmlNode::IncreaseIndent(transaction);
        return;
    }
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
