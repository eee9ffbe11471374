// The cursor's containers as the builder and the table, form and frame builders move it, and the
// text of a parsed subtree as they take it.

#include "elements/TreeBuilder.h"

#include "elements/TreeBuilderImpl.h"

#include <string>
#include <vector>

#include "elements/Blocks.h"
#include "elements/Inline.h"
#include "elements/Lists.h"
#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "platform/htmlparse/ParseNode.h"

using namespace ElementType;

namespace treebuilder {

bool IsListCursor(const CComposite* cursor)
{
    return cursor->IsType(UnNumList) || cursor->IsType(OrderList);
}

} // namespace treebuilder

namespace {

// Whether the container holds a leaf other than its markers (an empty link it holds is none).
bool HoldsLeaf(const CComposite& container)
{
    for (const CHtmlNode* child : container.GetChildren()) {
        if (child->IsStructuralMarker()) continue;
        if (!child->IsType(Composite) || HoldsLeaf(*static_cast<const CComposite*>(child))) return true;
    }
    return false;
}

} // namespace

CComposite* EnsureInlineContainer(CComposite*& cursor, CParseState& state, bool keepListCursor)
{
    if (cursor->IsType(Text)) {
        if (!cursor->IsType(TextBlock)) return cursor;
        if (!state.m_bInCenter || cursor->GetAlignment() == 3) return cursor;
    } else if (cursor->IsType(Anchor))
        return cursor;
    else if (keepListCursor && treebuilder::IsListCursor(cursor))
        return cursor;
    auto* block = new CTextBlock(10, state.m_bInCenter ? 3 : 0, 1, 1);
    if (cursor->IsType(TextBlock) && cursor->GetParent()) cursor = cursor->GetParent();
    const CComposite* list = treebuilder::IsListCursor(cursor) ? cursor : nullptr;
    CComposite* next = cursor->AddContent(block);
    // Text directly in a list, outside its items, stands in an item of its own that writes no
    // tags: a browser shows it with no bullet or number, and counts no item for it.
    if (CComposite* holder = block->GetParent();
        list && holder && holder->IsType(ElementType::ListItem) && holder->GetParent() == list)
        static_cast<CListItem*>(holder)->m_bWithoutTag = true;
    if (!next || block->GetParent() == nullptr) {
        // Nothing took the block (a container that holds no blocks): it goes to the page.
        if (!block->GetParent()) {
            CComposite* page = cursor->GetPage();
            if (page) page->AppendChild(block, nullptr);
        }
    }
    cursor = block;
    return block;
}

void KeepBlankBeforeInline(CComposite& container, CTString* run)
{
    CComposite* block = container.IsType(TextBlock) ? &container : container.FindAncestor(TextBlock);
    if (block && !HoldsLeaf(*block)) {
        block->SetBlankBefore(true);
        return;
    }
    if (!run) return;
    std::vector<CTString::CEntityMark> marks = run->GetEntityMarks();
    for (CTString::CEntityMark& mark : marks)
        ++mark.m_nOffset;
    run->SetText(CString(" ") + run->GetText());
    run->SetEntityMarks(std::move(marks));
}

CHtmlNode* TakeEmptyListAsTags(CComposite*& cursor, std::uint32_t type)
{
    CComposite* parent = cursor->GetParent();
    if (!cursor->IsType(type) || !treebuilder::IsListCursor(cursor) || !parent || cursor->GetChildCount() != 0 ||
        !cursor->GetName().IsEmpty() || static_cast<const CGenericList*>(cursor)->m_strExtra.IsEmpty())
        return nullptr;
    CMemoryHtmlFormatter text(false);
    cursor->WriteHtml(text);
    auto* tags = new CUnknown(CString(text.Take()), false);
    tags->m_bRaw = 1;
    parent->RemoveChildAt(cursor, nullptr);
    cursor->FreeIfUnreferenced();
    cursor = parent;
    return tags;
}

void CloseCurrentContainer(CComposite*& cursor)
{
    if (!cursor->GetParent()) return;
    bool pruned = false;
    // An empty container goes, unless it carries a name or is a link: an empty "<a id=x></a>"
    // is the target of links from other pages and must stay.
    while (cursor->GetParent() && cursor->GetChildCount() == 0 && !cursor->IsType(HTMLDoc) &&
           cursor->GetName().IsEmpty() && !cursor->IsType(Anchor)) {
        CComposite* parent = cursor->GetParent();
        parent->RemoveChildAt(cursor, nullptr);
        cursor->FreeIfUnreferenced();
        cursor = parent;
        pruned = true;
    }
    if (!pruned && cursor->GetParent()) cursor = cursor->GetParent();
}

CString CollectParsedText(const ParseNode* subtree)
{
    std::string text;
    // Depth first over the subtree, without recursion.
    std::vector<const ParseNode*> stack;
    if (subtree) stack.push_back(subtree);
    while (!stack.empty()) {
        const ParseNode* node = stack.back();
        stack.pop_back();
        if (node->code == HC_TEXT)
            if (auto* record = dynamic_cast<const TextRecord*>(node->record); record && record->text)
                text += record->text;
        if (node->next && node != subtree) stack.push_back(node->next);
        if (node->firstChild) stack.push_back(node->firstChild);
    }
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return CString(out);
}
