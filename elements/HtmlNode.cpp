/*
 * Gives the nodes of a page tree their shared behaviour: type tests, moves through the tree, dirty
 * marking, name bookkeeping, replacement and text encoding. Nearly everything rests on the parent
 * pointer: ancestors, page, form and depth are found by climbing it, and siblings by asking the
 * parent for the node's index. Range work builds on this by comparing the root-to-node paths of
 * two nodes or by stepping in document order. Names are kept in a list on the page found by that
 * climb, so a node must stand in its page's tree when its name is added or removed. Edits pass an
 * optional transaction, and undo actions are added only while it is recording.
 */
#include "elements/HtmlNode.h"

#include "elements/Composite.h"
#include "elements/EditTransaction.h"
#include "elements/NodeActions.h"
#include "elements/Blocks.h"
#include "elements/HTMLDoc.h"
#include "platform/html/HtmlEntities.h"
#include "platform/html/HtmlFormatter.h"
#include "platform/htmlparse/Entities.h"

#include <algorithm>
#include <vector>

using namespace ElementType;

// The sibling index hint is not copied and starts again at 0. The name is read through the
// source's virtual GetName, so a subclass that keeps it elsewhere still supplies it, while SetName
// called from this constructor is this class's own version.
CHtmlNode::CHtmlNode(const CHtmlNode& other)
    : CRefCounted(other), m_bMark(other.m_bMark), m_bDirty(other.m_bDirty), m_bBlankBefore(other.m_bBlankBefore),
      m_nFlags(other.m_nFlags), m_pParent(other.m_pParent)
{
    m_nType = other.m_nType;
    SetName(other.GetName());
}

bool CHtmlNode::CanHaveName() const
{
    return !IsType(EOD) && !IsType(HorRule) && !IsType(Comment);
}

void CHtmlNode::WriteBlankBefore(CHtmlFormatter& out) const
{
    if (m_bBlankBefore && !out.EndsWithBlank() && !IsWritingPreformatted(this)) out.WriteString("\n");
}

void CHtmlNode::WriteHtml(CHtmlFormatter&) {}
void CHtmlNode::WriteMarkedHtml(CHtmlFormatter&) {}
CHtmlNode::LayoutRoutine CHtmlNode::s_layoutRoutine = nullptr;

void CHtmlNode::Layout(CLayoutContext& context)
{
    // Until a routine is installed, laying out a node does nothing.
    if (s_layoutRoutine) s_layoutRoutine(*this, context);
}

int CHtmlNode::GetAlignment() const
{
    // Alignment is inherited: the question climbs until a class overrides it, and a node without a
    // parent answers 0.
    return m_pParent ? m_pParent->GetAlignment() : 0;
}

bool CHtmlNode::HasContentAt(const CElementPos& pos) const
{
    if (pos.m_nOffset > 0) return false;
    return (m_nFlags & FlagContentAtStart) != 0;
}

bool CHtmlNode::DeleteSelf(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2)
{
    // The positions are moved while the node is still in the tree, because the removal may prune
    // it. The answer is true even when the node refuses deletion or has no parent.
    if (CanDelete() && m_pParent) {
        MovePositionOff(pos1);
        MovePositionOff(pos2);
        m_pParent->RemoveChildAndPrune(this, transaction, pos1, pos2);
    }
    return true;
}

void CHtmlNode::MovePositionOff(CElementPos*) {}

void CHtmlNode::FreeIfDropped(CEditTransaction* transaction)
{
    // A node that still has a parent stays with it. While a transaction records, an undo action
    // may need the node again, so it is left alive here.
    if (!m_pParent && !(transaction && transaction->IsRecording())) FreeIfUnreferenced();
}

CString CHtmlNode::GetName() const
{
    // SetName stores a name for any type, but a type that cannot have one answers empty here,
    // which also keeps it out of the page's name list.
    return CanHaveName() ? m_name : CString();
}

void CHtmlNode::SetName(const CString& name)
{
    m_name = name;
}

// --- Node sets -------------------------------------------------------------------------------

bool CHtmlNode::IsStructuralMarker() const
{
    return IsType(EOD) || IsType(Border) || IsType(FlowStart) || IsType(ParaBrk) || IsType(Bullet);
}

bool CHtmlNode::IsInlineContent() const
{
    return IsType(TString) || IsType(LineBrk) || IsType(ParaBrk) || IsType(Anchor) || IsType(FormControl) ||
           IsType(Image) || IsType(Table1) || IsType(Comment) || IsType(Applet) || IsType(Unknown) || IsType(Target);
}

bool CHtmlNode::IsBlockLevel() const
{
    // Tables are tested first because they also count as inline content, and the next line would
    // otherwise answer false for them.
    if (IsType(Table1)) return true;
    if (IsInlineContent()) return false;
    if (IsType(Text) || IsType(GenericList) || IsType(BlockQuote) || IsType(Form)) return true;
    return IsType(HorRule) && !IsType(Border);
}

// --- Tree ------------------------------------------------------------------------------------

CHtmlNode* CHtmlNode::GetNextSibling() const
{
    if (!m_pParent) return nullptr;
    const int index = m_pParent->IndexOfChild(this);
    // An index below 0 means that the parent does not list this node, which can happen with a
    // fresh clone that only points at its source's parent. For the last child, the end of the list
    // is left to GetChildAt.
    return index < 0 ? nullptr : m_pParent->GetChildAt(index + 1);
}

CHtmlNode* CHtmlNode::GetPrevSibling() const
{
    if (!m_pParent) return nullptr;
    const int index = m_pParent->IndexOfChild(this);
    return index <= 0 ? nullptr : m_pParent->GetChildAt(index - 1);
}

CComposite* CHtmlNode::FindAncestor(std::uint32_t code) const
{
    // The search starts at the parent, so a node never finds itself, even when its own type
    // matches.
    for (CComposite* node = m_pParent; node; node = node->GetParent())
        if (node->IsType(code)) return node;
    return nullptr;
}

CComposite* CHtmlNode::GetHtmlDoc()
{
    if (IsType(HTMLDoc)) return static_cast<CComposite*>(this);
    return FindAncestor(HTMLDoc);
}

bool CHtmlNode::GetEnclosingAnchor(CComposite*& anchor) const
{
    anchor = FindAncestor(Anchor);
    return anchor != nullptr;
}

bool CHtmlNode::GetImageAnchor(CComposite*& anchor) const
{
    // The output is set to null for other types, so a caller never keeps an old anchor from an
    // earlier call.
    anchor = IsType(Image) ? FindAncestor(Anchor) : nullptr;
    return anchor != nullptr;
}

bool CHtmlNode::GetTextAnchor(CComposite*& anchor) const
{
    anchor = IsType(TString) ? FindAncestor(Anchor) : nullptr;
    return anchor != nullptr;
}

CComposite* CHtmlNode::GetEnclosingForm() const
{
    // A table cell's page has no parent: the search goes on from the table that owns the cell.
    const CHtmlNode* at = this;
    // Each hop moves from a cell's page to the table owning it, so a form around nested tables is
    // found too. The limit of 64 hops ends the search even if the owner links form a loop.
    for (int hops = 0; at && hops < 64; ++hops) {
        if (CComposite* form = at->FindAncestor(Form)) return form;
        const CHTMLDoc* page = at->GetPage();
        if (!page || !page->IsTableCellPage() || !page->m_pOwningTable || page->m_pOwningTable == at) return nullptr;
        at = page->m_pOwningTable;
    }
    return nullptr;
}

CHTMLDoc* CHtmlNode::GetPage() const
{
    // A node of the page type that does not answer AsPage is passed over and the climb continues.
    for (const CHtmlNode* node = this; node; node = node->GetParent())
        if (node->IsType(HTMLDoc))
            if (CHTMLDoc* page = const_cast<CHtmlNode*>(node)->AsPage()) return page;
    return nullptr;
}

const CStyleSizes& CHtmlNode::GetStyleSizes() const
{
    const CHTMLDoc* page = GetPage();
    return page ? page->GetStyleSizes() : CStyleSizes::Default();
}

void CHtmlNode::IncreaseIndent(CEditTransaction* transaction)
{
    if (!IsBlockContent(this) || !m_pParent) return;
    auto* quote = new CBlockQuote();
    // If the parent cannot contain a quote, or the wrapping fails, the new quote has no owner and
    // is released here.
    if (!m_pParent->CanContain(quote) || !quote->WrapNode(this, transaction)) quote->FreeIfUnreferenced();
}

bool CHtmlNode::DecreaseIndent(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2)
{
    CComposite* quote = FindAncestor(BlockQuote);
    if (!quote) return false;
    CHtmlNode* child = this;
    // Climbs to the quote's direct child that holds this node, since ReleaseChild is given a child
    // of the quote. For text in a paragraph in the quote, that is the paragraph.
    while (child && child->GetParent() != quote)
        child = child->GetParent();
    static_cast<CBlockQuote*>(quote)->ReleaseChild(child, transaction, pos1, pos2);
    return true;
}

bool CHtmlNode::AppendTo(CComposite*& cursor)
{
    if (!cursor) return false;
    cursor = cursor->AddContent(this);
    return true;
}

CComposite* CHtmlNode::WrapInTextBlock(CHtmlNode* element, int paraFormat)
{
    auto* block = new CTextBlock(paraFormat, 0, 1, 0);
    if (element) block->AddChild(element, nullptr);
    return block;
}

bool CHtmlNode::IsInListOfType(std::uint32_t code) const
{
    // Only the nearest list counts: an item of an inner list is not reported as being in the outer
    // list's type.
    CComposite* list = FindAncestor(GenericList);
    return list && list->IsType(code);
}

int CHtmlNode::GetListDepth() const
{
    // A list counts itself, so a list nested in one other list has depth 2, and so has an item
    // directly in it.
    int depth = IsType(GenericList) ? 1 : 0;
    for (CComposite* node = m_pParent; node; node = node->GetParent())
        if (node->IsType(GenericList)) ++depth;
    return depth;
}

int CHtmlNode::GetUnNumListDepth() const
{
    int depth = IsType(UnNumList) ? 1 : 0;
    for (CComposite* node = m_pParent; node; node = node->GetParent())
        if (node->IsType(UnNumList)) ++depth;
    return depth;
}

void CHtmlNode::MarkAncestorsBelow(const CHtmlNode* top)
{
    // The top node itself is not marked. If it is null or not an ancestor, the marking runs up to
    // the root.
    for (CComposite* node = m_pParent; node && node != top; node = node->GetParent())
        node->SetMark(true);
}

CHtmlNode* CHtmlNode::FindCommonAncestor(CHtmlNode* a, CHtmlNode* b, Path& pathA, Path& pathB)
{
    // Both paths are built from the root down and their shared front is then stripped. For
    // root/B/T1 and root/B/T2 the answer is B, leaving T1 in one path and T2 in the other. If one
    // node holds the other, its own path ends up empty.
    pathA.clear();
    pathB.clear();
    for (CHtmlNode* node = a; node; node = node->GetParent())
        pathA.push_front(node);
    for (CHtmlNode* node = b; node; node = node->GetParent())
        pathB.push_front(node);
    // Different roots mean separate trees. The answer is then null and both paths are left at full
    // length.
    if (pathA.empty() || pathB.empty() || pathA.front() != pathB.front()) return nullptr;
    CHtmlNode* answer = pathA.front();
    pathA.pop_front();
    pathB.pop_front();
    while (!pathA.empty() && !pathB.empty() && pathA.front() == pathB.front()) {
        answer = pathA.front();
        pathA.pop_front();
        pathB.pop_front();
    }
    return answer;
}

CHtmlNode* CHtmlNode::FindCommonContainer(CHtmlNode* a, CHtmlNode* b)
{
    Path pathA, pathB;
    CHtmlNode* common = FindCommonAncestor(a, b, pathA, pathB);
    // When both arguments are the same node, the common ancestor is that node itself. For an
    // element the container is therefore its parent.
    if (common && common->IsType(Element)) return common->GetParent();
    return common;
}

CHtmlNode* CHtmlNode::MarkRangeDirty(CHtmlNode* first, CHtmlNode* last)
{
    Path pathA, pathB;
    CHtmlNode* common = FindCommonAncestor(first, last, pathA, pathB);
    if (!common) return nullptr;
    // The common ancestor gets only its own flag, because its children outside the range must stay
    // as they are.
    common->SetDirty(true);
    CHtmlNode* headA = nullptr;
    CHtmlNode* headB = nullptr;
    // The head is the common ancestor's child on the way to the first node, and the rest of the
    // path tells it where the dirty part begins. An empty path means the first node is the common
    // ancestor itself.
    if (!pathA.empty()) {
        headA = pathA.front();
        pathA.pop_front();
        headA->MarkDirtyFrom(pathA);
    }
    if (!pathB.empty()) {
        headB = pathB.front();
        pathB.pop_front();
        headB->MarkDirtyTo(pathB);
    }
    if (headA && headB && common->IsType(Composite)) {
        const auto& list = static_cast<CComposite*>(common)->GetChildren();
        auto from = std::find(list.begin(), list.end(), headA);
        auto to = std::find(list.begin(), list.end(), headB);
        // Children strictly between the two heads are marked whole. With heads at indexes 1 and 3,
        // only child 2 is marked here. If the nodes were given in reverse order, the loop does not
        // run.
        if (from != list.end() && to != list.end())
            for (auto it = from + 1; it < to; ++it)
                (*it)->MarkDirty();
    }
    return common;
}

namespace {
// The node after this one in document order (pre-order), or null at the end of the tree.
CHtmlNode* NextInDocumentOrder(CHtmlNode* node)
{
    if (node->IsType(Composite))
        if (CHtmlNode* child = static_cast<CComposite*>(node)->GetFirstChild()) return child;
    // With no child to enter, the nearest following sibling of the node or of one of its ancestors
    // comes next.
    for (CHtmlNode* at = node; at; at = at->GetParent())
        if (CHtmlNode* next = at->GetNextSibling()) return next;
    return nullptr;
}
} // namespace

bool CHtmlNode::WalkRange(CHtmlNode* first, CHtmlNode* last, const std::function<bool(CHtmlNode*)>& callback)
{
    for (CHtmlNode* node = first; node; node = NextInDocumentOrder(node)) {
        // The next node is looked up from this one after the callback returns, so the callback
        // must not take the node out of the tree.
        if (!callback(node)) return false;
        if (node == last) return true;
    }
    // Reached when the first node is null or the last one does not follow it. The walk then ran to
    // the end of the tree and still counts as accepted.
    return true;
}

CHtmlNode* CHtmlNode::GetNextLeafSkipUnknown()
{
    CHtmlNode* at = this;
    for (;;) {
        CHtmlNode* next = nullptr;
        // Climbs until some level has a following sibling, so the search leaves the current
        // container when the node is its last child.
        for (CHtmlNode* up = at; up && !next; up = up->GetParent())
            next = up->GetNextSibling();
        if (!next) return nullptr;
        // A container chooses its own first leaf, and its answer is returned as it is.
        if (next->IsType(Composite)) return static_cast<CComposite*>(next)->FirstLeafSkipUnknown();
        if (!next->IsType(Unknown)) return next;
        // An unknown leaf is stepped over by searching again from its place.
        at = next;
    }
}

CHtmlNode* CHtmlNode::GetPrevLeafSkipUnknown()
{
    CHtmlNode* at = this;
    for (;;) {
        CHtmlNode* prev = nullptr;
        for (CHtmlNode* up = at; up && !prev; up = up->GetParent())
            prev = up->GetPrevSibling();
        if (!prev) return nullptr;
        // Mirrors the forward search: going backwards, a container is entered from its last leaf.
        if (prev->IsType(Composite)) return static_cast<CComposite*>(prev)->LastLeafSkipUnknown();
        if (!prev->IsType(Unknown)) return prev;
        at = prev;
    }
}

// --- Anchor names ------------------------------------------------------------------------------

// The names live in the node's own page: a cell page or a frame page is built while another page
// is the one being edited.
void CHtmlNode::RegisterName()
{
    CHTMLDoc* page = GetPage();
    CString name = GetName();
    // Duplicates are not checked for, so two nodes with the same name put two entries in the list.
    if (page && !name.IsEmpty()) page->GetNameList().push_back(name);
}

void CHtmlNode::UnregisterName()
{
    CHTMLDoc* page = GetPage();
    CString name = GetName();
    if (!page || name.IsEmpty()) return;
    std::list<CString>& names = page->GetNameList();
    // Only the first match is erased. With two nodes named alike, the other one's entry remains.
    auto it = std::find_if(names.begin(), names.end(), [&](const CString& s) { return s.Compare(name) == 0; });
    if (it != names.end()) names.erase(it);
}

void CHtmlNode::UpdateRegisteredName(const CHtmlNode& oldNode)
{
    // The page is found from this node but the old name comes from the node it replaced, so this
    // node must already stand in the tree.
    CHTMLDoc* page = GetPage();
    if (!page) return;
    std::list<CString>& names = page->GetNameList();
    CString oldName = oldNode.GetName();
    CString name = GetName();
    // The list holds no empty names: an unnamed node (most of those a container replaced in a
    // split holds) has nothing to look for among a long page's names.
    if (!oldName.IsEmpty()) {
        auto it = std::find_if(names.begin(), names.end(), [&](const CString& s) { return s.Compare(oldName) == 0; });
        if (it != names.end()) names.erase(it);
    }
    if (!name.IsEmpty()) names.push_back(name);
}

void CHtmlNode::UnregisterNameUndoable(CEditTransaction* transaction)
{
    if (transaction && transaction->IsRecording())
        transaction->AddUndoAction(std::make_unique<CUnregisterNameAction>(this));
    // The name leaves the list at once whether or not the edit is recorded, unlike registering,
    // which waits when a transaction is given.
    UnregisterName();
}

void CHtmlNode::RegisterNameUndoable(CEditTransaction* transaction)
{
    // An undoable edit's names enter the list when it is redone or the page's list is rebuilt.
    if (transaction) {
        if (transaction->IsRecording()) transaction->AddUndoAction(std::make_unique<CRegisterNameAction>(this));
        return;
    }
    RegisterName();
}

// --- Edits -----------------------------------------------------------------------------------

void CHtmlNode::ReplaceWith(CHtmlNode* newNode, CEditTransaction* transaction)
{
    // The parent is kept in a local because it is needed until the swap is done, and the member is
    // cleared at the end.
    CComposite* parent = m_pParent;
    if (!parent || !newNode) return;
    if (transaction) transaction->NoteChangedElement(parent);
    parent->PutInCellOf(this, newNode);
    if (transaction && transaction->IsRecording())
        transaction->AddUndoAction(std::make_unique<CReplaceChildAction>(newNode, this));
    // This has to follow the swap, since the page is found through the new node's parents.
    newNode->UpdateRegisteredName(*this);
    // Cleared last: while the parent is set, the node counts as kept by its owner and could not be
    // freed.
    m_pParent = nullptr;
}

void CHtmlNode::DetachFromParent(CEditTransaction* transaction)
{
    if (m_pParent) m_pParent->RemoveChildAt(this, transaction);
}

bool CHtmlNode::IsScriptPagePath(const CString& path)
{
    const int length = path.GetLength();
    if (length < 4) return false;
    const char* end = path.c_str() + length - 4;
    // Setting bit 0x20 turns an upper-case letter into lower case, so "page.QUIB" matches. No dot
    // is asked for: a path that is just "quib" matches too.
    for (int i = 0; i < 4; ++i)
        if ((end[i] | 0x20) != "quib"[i]) return false;
    return true;
}

CString CHtmlNode::EncodeAttributeValue(const CString& value, const CHtmlFormatter& out)
{
    CString text = EncodeForScriptPage(value, out);
    // Off a script page the quotes have already been encoded by the call above. On one, only
    // quotes change: a "b" <c> becomes a &quot;b&quot; <c>.
    if (out.m_bScriptPage) text.Replace("\"", "&quot;");
    return text;
}

CString CHtmlNode::EncodeForScriptPage(const CString& text, const CHtmlFormatter& out)
{
    if (out.m_bScriptPage) return text;
    // The element model's text is UTF-8: only the markup characters are encoded, an "&" only
    // where a reader would take it for the start of an entity, and the no-break space (which a
    // page writes as "&nbsp;" nearly always) as "&nbsp;". Every other byte (those of UTF-8
    // characters included) goes out as it stands.
    const std::string_view in = text.view();
    // Text with nothing to encode is returned without building a copy byte by byte. The bytes C2
    // A0 are the no-break space in UTF-8.
    if (in.find_first_of("\"<>&") == std::string_view::npos && in.find("\xC2\xA0") == std::string_view::npos)
        return text;
    std::string encoded;
    encoded.reserve(in.size() + 16);
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        switch (c) {
        case '"': encoded += "&quot;"; break;
        case '<': encoded += "&lt;"; break;
        case '>': encoded += "&gt;"; break;
        // An "&" is escaped only if an entity can be decoded at that place: the text "&lt;"
        // becomes "&amp;lt;", so it reads back as the same text, while "a & b" is unchanged.
        case '&': encoded += DecodeEntityAt(in, i, EntityDecoding::Utf8).length ? "&amp;" : "&"; break;
        case '\xC2':
            // The bound is checked first because C2 may be the last byte. The extra step skips the
            // A0 already covered by the entity. Any other character starting with C2 goes out byte
            // by byte, unchanged.
            if (i + 1 < in.size() && in[i + 1] == '\xA0') {
                encoded += "&nbsp;";
                ++i;
            } else
                encoded += c;
            break;
        default: encoded += c; break;
        }
    }
    return CString(std::move(encoded));
}
