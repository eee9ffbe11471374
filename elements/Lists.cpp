/*
 * Builds, edits and writes HTML lists as a tree: a list holds items, and an item holds its bullet
 * at index 0 followed by its content. Constructors fill the nodes from parse records, and the list
 * classes pass their attribute text to a shared writer that puts the tags around the children.
 * Edits that start at a bullet or an item are handed up to the list, which joins items or splits
 * itself, moving the caller's positions off nodes before those go away. Bullet text is derived
 * from the item's place in its list, so it has to be updated again after the tree changes.
 */
#include "elements/Lists.h"

#include "elements/CharFormat.h"
#include "elements/EditTransaction.h"
#include "platform/html/HtmlFormatter.h"
#include "elements/HTMLDoc.h"
#include "platform/htmlparse/AttributeReader.h"
#include "platform/htmlparse/ParseNode.h"

#include <climits>
#include <cstdlib>
#include <string>

using namespace ElementType;

// --- Lists -----------------------------------------------------------------------------------------

CGenericList::CGenericList()
{
    SetType(GenericList);
}

bool CGenericList::CanContain(const CHtmlNode* node) const
{
    return node && node->IsType(ListItem);
}

// Returns the composite that took the node, so the caller can go on adding there: the node itself
// if it is a composite item, or the new item wrapped around loose content. Content that even an
// item refuses is offered to the list's parent, and the result is null when there is no parent.
CComposite* CGenericList::AddContent(CHtmlNode* node)
{
    if (CanContain(node)) {
        AddChild(node, nullptr);
        return node->IsType(Composite) ? static_cast<CComposite*>(node) : this;
    }
    auto* item = new CListItem();
    if (item->CanContain(node)) {
        item->AddChild(node, nullptr);
        AddChild(item, nullptr);
        return item;
    }
    // The trial item was never put in the tree, so it is released here before the node goes
    // elsewhere.
    item->FreeIfUnreferenced();
    return GetParent() ? GetParent()->AddContent(node) : nullptr;
}

// The marked-only form leaves out attributes and name and writes only the marked children. The
// attribute text is joined straight to the tag name, so each piece must bring its own leading
// blank.
void CGenericList::WriteList(CHtmlFormatter& out, const char* tag, const CString& attributes, bool markedOnly)
{
    // Inside preformatted text a line break would show, so none is added before either tag there.
    bool pre = IsWritingPreformatted(this);
    CString start = pre ? "<" : "\n<";
    start += tag;
    if (!markedOnly) {
        start += attributes;
        CString name = GetName();
        if (!name.IsEmpty()) start += " name=\"" + EncodeAttributeValue(name, out) + "\"";
    }
    start += ">";
    out.WriteString(start);
    if (markedOnly)
        WriteMarkedChildren(out);
    else
        WriteChildrenHtml(out);
    out.WriteString(CString(pre ? "</" : "\n</") + tag + ">");
}

// Returns 1 after a join and 0 when nothing was changed. An item with a successor takes over that
// item's content: with items A and B, A ends up holding both contents and B is removed. The last
// item instead takes the content that follows the list, if an item can hold it.
int CGenericList::JoinItemWithNext(CHtmlNode* item, CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2)
{
    int index = IndexOfChild(item);
    if (index < 0 || !item->IsType(ListItem)) return 0;
    auto* listItem = static_cast<CListItem*>(item);
    if (index < GetChildCount() - 1) {
        CHtmlNode* next = GetChildAt(index + 1);
        if (!next->IsType(ListItem)) return 0;
        auto* nextItem = static_cast<CListItem*>(next);
        // The next item's content moves in; its bullet and flow start go with it.
        nextItem->MovePositionsOffEnds(pos1);
        nextItem->MovePositionsOffEnds(pos2);
        // The children are gathered first because the moves below change the child list that this
        // loop walks.
        std::vector<CHtmlNode*> content;
        for (CHtmlNode* child : nextItem->GetChildren())
            if (!child->IsStructuralMarker()) content.push_back(child);
        for (CHtmlNode* child : content) {
            nextItem->RemoveChildAt(child, transaction);
            listItem->AddChild(child, transaction);
        }
        RemoveChildAt(nextItem, transaction);
        nextItem->FreeIfDropped(transaction);
        return 1;
    }
    // No item follows, so the candidate is the list's own next sibling, not the item's.
    CHtmlNode* next = GetNextContentSibling();
    if (!next || !listItem->CanContain(next) || next->IsType(FlowStart)) return 0;
    if (CHtmlNode* last = listItem->GetLastChild()) {
        last->MovePositionOff(pos1);
        last->MovePositionOff(pos2);
    }
    next->DetachFromParent(transaction);
    listItem->AddChild(next, transaction);
    return 1;
}

// For a list of a, b and c, leaving at b gives a list with a, then b's content as plain blocks,
// then a list with c. Returns false if the element is in no item or if its item belongs to another
// list, such as a nested one.
bool CGenericList::LeaveListAt(CHtmlNode* element, CElementPos* pos1, CElementPos* pos2, CEditTransaction* transaction)
{
    CHtmlNode* itemNode = element->IsType(ListItem) ? element : element->FindAncestor(ListItem);
    if (!itemNode || itemNode->GetParent() != this) return false;
    auto* item = static_cast<CListItem*>(itemNode);
    // Index 0 is the bullet, so index 1 is where the item's content can begin.
    CHtmlNode* second = item->GetChildAt(1);
    if (second && second->IsType(TextBlock) && static_cast<CTextBlock*>(second)->GetParaFormat() != 0) {
        // The item's first paragraph becomes "p", undoably (the block is replaced by a changed copy).
        CCharFormat format;
        format.m_nParaFormat = 0;
        second->ApplyCharFormat(format, 8, pos1, pos2, transaction);
    }
    // The item alone in its own list part.
    SplitAround(item, item, transaction);
    // The split can put the item under a different list node, so the parent is read again instead
    // of using this list.
    CComposite* part = item->GetParent();
    if (!part) return false;
    // In a nested list, the outer item may have content after this part. The outer item is split
    // there first, so that the content leaving the inner list comes last in its outer item.
    if (CComposite* outer = part->GetParent(); outer && outer->IsType(ListItem) && outer->GetLastChild() != part) {
        CComposite* rest = nullptr;
        outer->SplitAfterChild(part, rest, transaction);
    }
    // Looked up only now, because the format change above can have replaced the first block.
    CHtmlNode* firstContent = nullptr;
    for (CHtmlNode* child : item->GetChildren())
        if (!child->IsStructuralMarker()) {
            firstContent = child;
            break;
        }
    for (CElementPos* pos : {pos1, pos2})
        if (pos && pos->m_pElement &&
            (pos->m_pElement == item->GetFirstChild() || pos->m_pElement == item->GetLastChild())) {
            // A position on the item's first or last child moves to the start of the real content,
            // or is cleared when there is none. This has to happen while the item still exists.
            if (!firstContent || !firstContent->GetFirstPosition(*pos)) pos->Clear();
        }
    // The list part goes first, which leaves the item in the part's parent; dissolving the item
    // then leaves its content there.
    part->Dissolve(transaction);
    item->Dissolve(transaction);
    return true;
}

// Skips the bullet of the first item; a list that does not begin with an item uses the ordinary
// first position.
void CGenericList::GetFirstPositionInItem(CElementPos& pos)
{
    CHtmlNode* first = GetFirstChild();
    if (first && first->IsType(ListItem))
        static_cast<CListItem*>(first)->GetFirstPositionAfterBullet(pos);
    else
        GetFirstPosition(pos);
}

CUnNumList::CUnNumList()
{
    SetType(UnNumList);
    AddChild(new CListItem(), nullptr);
}

// Adds no item of its own, unlike the default constructor. Without a list record the members keep
// their defaults.
CUnNumList::CUnNumList(const ParseNode& node)
{
    SetType(UnNumList);
    if (auto* record = dynamic_cast<const ListRecord*>(node.record)) {
        if (record->name) SetName(record->name);
        m_nFlags = record->flags;
        if (record->typeText) {
            m_strType = record->typeText;
            m_bHasType = true;
        }
        m_nListWord = record->listWord;
        if (record->extraAttributes) m_strExtra = record->extraAttributes;
    }
}

void CUnNumList::WriteHtml(CHtmlFormatter& out)
{
    CString attributes;
    // Tested by flag and not by text, so a type attribute read with an empty value is still
    // written.
    if (m_bHasType) attributes += " TYPE=" + m_strType;
    if (m_nFlags & LF_COMPACT) attributes += " COMPACT";
    attributes += m_strExtra;
    WriteList(out, "ul", attributes, false);
}

void CUnNumList::WriteMarkedHtml(CHtmlFormatter& out)
{
    WriteList(out, "ul", CString(), true);
}

COrderList::COrderList()
{
    SetType(OrderList);
    AddChild(new CListItem(), nullptr);
}

COrderList::COrderList(const ParseNode& node)
{
    SetType(OrderList);
    if (auto* record = dynamic_cast<const ListRecord*>(node.record)) {
        if (record->name) SetName(record->name);
        m_nFlags = record->flags;
        m_nType = record->numberingType;
        m_nStart = record->start;
        m_nListWord = record->listWord;
        if (record->extraAttributes) m_strExtra = record->extraAttributes;
    }
}

// Only values that differ from the defaults are written. Type 3, start 5 and the compact flag give
// " TYPE=i START=5 COMPACT"; type 0 and start 1 add nothing.
void COrderList::WriteHtml(CHtmlFormatter& out)
{
    CString attributes;
    static const char* const kTypes[] = {"", " TYPE=a", " TYPE=A", " TYPE=i", " TYPE=I"};
    // The range check also guards the table index against a type number outside 1 to 4.
    if (m_nType >= 1 && m_nType <= 4) attributes += kTypes[m_nType];
    if (m_nStart != 1) {
        CString part;
        part.Format(" START=%d", m_nStart);
        attributes += part;
    }
    if (m_nFlags & LF_COMPACT) attributes += " COMPACT";
    attributes += m_strExtra;
    WriteList(out, "ol", attributes, false);
}

void COrderList::WriteMarkedHtml(CHtmlFormatter& out)
{
    WriteList(out, "ol", CString(), true);
}

// Starts empty: the base class's plain list items are not valid children here.
CDefinitionList::CDefinitionList()
{
    SetType(DefinitionList);
}

bool CDefinitionList::CanContain(const CHtmlNode* node) const
{
    return node && (node->IsType(DefDescription) || node->IsType(DefinitionTerm));
}

void CDefinitionList::WriteHtml(CHtmlFormatter& out)
{
    out.WriteString("<dl>");
    WriteChildrenHtml(out);
    out.WriteString("</dl>");
}

void CDefinitionList::WriteMarkedHtml(CHtmlFormatter& out)
{
    out.WriteString("<dl>");
    WriteMarkedChildren(out);
    out.WriteString("</dl>");
}

// --- List items ------------------------------------------------------------------------------------

CListItem::CListItem()
{
    SetType(ListItem);
    AddChild(new CBullet(), nullptr);
}

CListItem::CListItem(const ParseNode& node) : CListItem()
{
    if (auto* record = dynamic_cast<const ListItemRecord*>(node.record)) {
        if (record->name) SetName(record->name);
        if (record->attributeText) {
            m_strAttributes = record->attributeText;
            m_bHasAttributes = true;
        }
        m_bTightEnd = record->tightEnd;
    }
}

CListItem::CListItem(const CListItem& other)
    : CFlow(other), m_strAttributes(other.m_strAttributes), m_bHasAttributes(other.m_bHasAttributes),
      m_bWithoutTag(other.m_bWithoutTag), m_bTightEnd(other.m_bTightEnd)
{
    SetType(ListItem);
    InsertRawAt(0, new CBullet());
}

void CListItem::WriteHtml(CHtmlFormatter& out)
{
    if (m_bWithoutTag) {
        WriteChildrenHtml(out);
        return;
    }
    bool pre = IsWritingPreformatted(this);
    CString start = pre ? "<li" : "\n<li";
    if (m_bHasAttributes) start += m_strAttributes;
    CString name = GetName();
    // The attribute text already carries a name the tag was read with.
    if (!name.IsEmpty() && !m_bHasAttributes) start += " name=\"" + EncodeAttributeValue(name, out) + "\"";
    start += ">";
    out.WriteString(start);
    WriteChildrenHtml(out);
    out.WriteString(pre || m_bTightEnd ? "</li>" : "\n</li>");
}

void CListItem::WriteMarkedHtml(CHtmlFormatter& out)
{
    if (m_bWithoutTag) {
        WriteMarkedChildren(out);
        return;
    }
    bool pre = IsWritingPreformatted(this);
    CString start = pre ? "<li" : "\n<li";
    if (m_bHasAttributes) start += m_strAttributes;
    start += ">";
    out.WriteString(start);
    WriteMarkedChildren(out);
    out.WriteString(pre || m_bTightEnd ? "</li>" : "\n</li>");
}

CHtmlNode* CListItem::GetNode()
{
    if (!GetParent()) return this;
    GetParent()->SetMark(true);
    return GetParent();
}

bool CListItem::CanContain(const CHtmlNode* node) const
{
    return CFlow::CanContain(node) || (node && node->IsType(Bullet));
}

CHtmlNode* CListItem::DetachFirstChild(CEditTransaction* transaction)
{
    CHtmlNode* child = GetChildAt(1);
    if (!child || child == GetLastChild()) return nullptr;
    RemoveChildAtIndex(1, transaction);
    return child;
}

void CListItem::AddFirstChild(CHtmlNode* node, CEditTransaction* transaction)
{
    if (node && CanContain(node)) InsertChildAtIndex(-1, node, transaction);
}

void CListItem::InsertNodeList(CComposite* source, CHtmlNode* child, bool after, CElementPos* pos,
                               CEditTransaction* transaction)
{
    CHtmlNode* first = source->GetFirstChild();
    if (first && first->IsType(ListItem) && GetParent()) {
        GetParent()->InsertNodeList(source, this, after, pos, transaction);
        return;
    }
    CComposite::InsertNodeList(source, child, after, pos, transaction);
}

bool CListItem::CanAbsorbNext() const
{
    CHtmlNode* next = GetNextContentSibling();
    return next && (CanContain(next) || next->IsType(ListItem));
}

bool CListItem::AbsorbNext(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2)
{
    if (!CanAbsorbNext()) return false;
    CComposite* list = GetParent();
    if (list && list->IsType(GenericList))
        return static_cast<CGenericList*>(list)->JoinItemWithNext(this, transaction, pos1, pos2) != 0;
    return CFlow::AbsorbNext(transaction, pos1, pos2);
}

namespace {
// The number an item's "value" attribute gives it, read from the item's attributes as written.
bool ItemValue(const CListItem& item, int& value)
{
    if (!item.m_bHasAttributes || item.m_strAttributes.IsEmpty()) return false;
    const std::string tag = "<li" + std::string(static_cast<const char*>(item.m_strAttributes)) + ">";
    TagToken token;
    size_t end = 0;
    if (!ReadTag(tag, 0, token, end, EntityDecoding::Utf8)) return false;
    AttributeReader attributes(token);
    static constexpr int kAbsent = INT_MIN;
    const int read = attributes.Int("value", kAbsent);
    if (read == kAbsent) return false;
    value = read;
    return true;
}
} // namespace

// Numbered as a browser numbers: from the list's start (which may be 0 or below), an item's own
// value restarts the count, and only items count.
int CListItem::GetItemNumber() const
{
    CComposite* list = GetParent();
    if (!list) return -1;
    int number = list->IsType(OrderList) ? static_cast<COrderList*>(list)->m_nStart : 1;
    for (CHtmlNode* child : list->GetChildren()) {
        if (!child->IsType(ListItem)) continue;
        // The holder of a list that stood directly in this one is no item a browser counts.
        if (static_cast<const CListItem*>(child)->m_bWithoutTag) {
            if (child == this) return -1;
            continue;
        }
        ItemValue(*static_cast<const CListItem*>(child), number);
        if (child == this) return number;
        if (number < INT_MAX) ++number;
    }
    return -1;
}

bool CListItem::GetFirstPositionAfterBullet(CElementPos& pos)
{
    const auto& children = GetChildren();
    for (size_t i = 1; i < children.size(); ++i)
        if (children[i]->GetFirstPosition(pos)) return true;
    return false;
}

void CListItem::MovePositionsOffEnds(CElementPos* pos)
{
    if (!pos) return;
    if (CHtmlNode* first = GetFirstChild()) first->MovePositionOff(pos);
    if (CHtmlNode* last = GetLastChild()) last->MovePositionOff(pos);
}

// --- Bullets ---------------------------------------------------------------------------------------

CBullet::CBullet()
{
    SetType(Bullet);
    SetFlags(31);
}

CBullet::CBullet(const CBullet& other) : CElement(other), m_strText(other.m_strText) {}

CHtmlNode* CBullet::GetNode()
{
    CComposite* item = GetParent();
    if (item && item->GetParent()) return item->GetParent();
    return this;
}

char CBullet::BulletCharacter(int depth)
{
    static const unsigned char kChars[] = {0xA7, 0xA8, 0xA9, 0xAA, 0xB7};
    int index = depth % 5;
    if (index < 0) index += 5;
    return static_cast<char>(kChars[index]);
}

void CBullet::UpdateText()
{
    CComposite* list = FindAncestor(GenericList);
    if (!list) return;
    // A list that stood directly in a list has no item of its own: a browser shows no bullet
    // or number before it.
    if (CComposite* holder = GetParent();
        holder && holder->IsType(ListItem) && static_cast<CListItem*>(holder)->m_bWithoutTag) {
        m_strPrevious = m_strText;
        m_strText = CString();
        return;
    }
    if (list->IsType(OrderList)) {
        m_strPrevious = m_strText;
        CComposite* item = GetParent();
        int number = item && item->IsType(ListItem) ? static_cast<CListItem*>(item)->GetItemNumber() : -1;
        m_strText.Format(number < 10 ? "%d.  " : "%d. ", number);
    } else if (list->IsType(UnNumList)) {
        m_strPrevious = m_strText;
        m_strText = CString(BulletCharacter(GetUnNumListDepth())) + "  ";
    }
}

bool CBullet::DeleteSelf(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2)
{
    CComposite* item = GetParent();
    CComposite* list = item ? item->GetParent() : nullptr;
    if (!item || !list || !list->IsType(GenericList)) return true;
    CHtmlNode* previous = item->GetPrevSibling();
    if (previous) return static_cast<CGenericList*>(list)->JoinItemWithNext(previous, transaction, pos1, pos2), true;
    // The list's first item: Backspace at its start takes the list formatting off.
    return static_cast<CGenericList*>(list)->LeaveListAt(item, pos1, pos2, transaction), true;
}

void CBullet::InsertNodeAtPosition(CHtmlNode* node, CElementPos& pos, CEditTransaction* transaction)
{
    CComposite* item = GetParent();
    CComposite* list = item ? item->GetParent() : nullptr;
    if (!item || !list) return;
    CHtmlNode* previous = item->GetPrevSibling();
    if (!previous) {
        if (CComposite* parent = list->GetParent()) parent->InsertNodeNextTo(node, list, false, &pos, transaction);
        return;
    }
    if (previous->IsType(ListItem)) {
        CElementPos last;
        if (previous->GetLastPosition(last) && last.m_pElement && last.m_pElement->IsType(Element))
            static_cast<CElement*>(last.m_pElement)->InsertNodeAtPosition(node, last, transaction);
        pos = last;
    }
}
