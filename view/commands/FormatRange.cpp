#include "view/commands/FormatRange.h"

#include <algorithm>
#include <vector>

#include "elements/Blocks.h"
#include "elements/Composite.h"
#include "elements/Element.h"
#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "view/PageView.h"
#include "view/commands/RangeSplit.h"

using namespace ElementType;

namespace {

// The leaves from first to last.
std::vector<CElement*> LeavesBetween(CElement* first, CElement* last)
{
    std::vector<CElement*> leaves;
    for (CElement* leaf = first; leaf; leaf = leaf->GetNextLeaf()) {
        leaves.push_back(leaf);
        if (leaf == last) break;
    }
    return leaves;
}

// The distinct containers the leaves of the range lie in, found by `pick`, in page order.
template <typename Pick> std::vector<CComposite*> BlocksOf(const std::vector<CElement*>& leaves, Pick pick)
{
    std::vector<CComposite*> blocks;
    for (CElement* leaf : leaves)
        if (CComposite* block = pick(leaf); block && std::find(blocks.begin(), blocks.end(), block) == blocks.end())
            blocks.push_back(block);
    return blocks;
}

CComposite* TextBlockOf(const CHtmlNode* node)
{
    return node->FindAncestor(TextBlock);
}

// The nearest container around the node that an indent wraps and an outdent releases whole.
CComposite* IndentBlockOf(const CHtmlNode* node)
{
    for (CComposite* at = node->GetParent(); at; at = at->GetParent()) {
        if (at->IsType(HTMLDoc)) return nullptr;
        if (IsBlockContent(at) && at->GetParent()) return at;
    }
    return nullptr;
}

// The first element of the line that shows a place.
CElement* LineHead(const CLayoutPosition& place)
{
    const CLayoutLine* line = place.GetLine();
    const CLayoutBox* box = line ? line->FirstBox() : nullptr;
    CHtmlNode* node = box ? box->GetElement() : nullptr;
    return node && node->IsType(Element) ? static_cast<CElement*>(node) : nullptr;
}

bool Indent(CComposite* block, CEditTransaction& transaction)
{
    auto* quote = new CBlockQuote();
    CComposite* parent = block->GetParent();
    if (!parent || !parent->CanContain(quote) || !quote->WrapNode(block, &transaction)) {
        quote->FreeIfUnreferenced();
        return false;
    }
    return true;
}

// Indent at the end marker: a quote holding an empty paragraph goes in before the marker, and
// the caret moves into it, so that what is typed next is indented.
bool IndentAtEnd(CElement* marker, CEditTransaction& transaction, CElementPos& pos)
{
    CComposite* parent = marker->GetParent();
    auto* quote = new CBlockQuote();
    if (!parent || !parent->CanContain(quote)) {
        quote->FreeIfUnreferenced();
        return false;
    }
    // A new paragraph comes with its paragraph break.
    auto* paragraph = new CTextBlock(0);
    quote->AppendChild(paragraph, nullptr);
    quote->WrapAt(marker, &pos, &transaction);
    paragraph->GetFirstPosition(pos);
    return true;
}

} // namespace

int ApplyFormatToRange(CPageView& view, const CCharFormat& format, int kind, const CRangeOperation& operation)
{
    if (view.IsDisplayOnly()) return 0;
    const CPageSelection& selection = view.GetSelection();
    const bool hasSelection = selection.IsNonEmpty();
    const CElementPos caret = view.GetCaretElementPos();
    const CElementPos from = hasSelection ? selection.GetStart().m_pos.GetElementPos() : caret;
    const CElementPos to = hasSelection ? selection.GetEnd().m_pos.GetElementPos() : caret;
    // Ends that are not (or no longer) in the page are not edited.
    if (!LeafAt(from) || !LeafAt(to) || !from.m_pElement->GetPage() || !to.m_pElement->GetPage()) return 0;
    const bool caretAtStart = hasSelection && caret == from && !(caret == to);
    CElement* lineStart = hasSelection ? LineHead(selection.GetStart().m_pos) : nullptr;
    CElement* lineEnd = hasSelection ? LineHead(selection.GetEnd().m_pos) : nullptr;

    int result = 1;
    CViewEditTransaction transaction(view, true);
    // A character format changes the runs of the blocks the range touches: their lines, found
    // while they still show the old runs, take the re-formatted blocks.
    const bool characters = hasSelection && FormatKind::IsCharacterLevel(kind) && kind != FormatKind::Link;
    const CBlockRun run = characters ? view.BeginBlockEdit(LeafAt(from), LeafAt(to)) : CBlockRun();
    CElement* first = nullptr;
    CElement* last = nullptr;
    if (hasSelection && FormatKind::IsCharacterLevel(kind)) {
        const CLeafRange range = SplitRange(from, to, transaction);
        first = range.first;
        last = range.last;
    } else if (hasSelection && kind >= FormatKind::ParagraphStyle && kind <= FormatKind::Outdent) {
        first = lineStart;
        last = lineEnd;
    } else {
        first = last = LeafAt(caret);
    }
    if (!CLeafRange{first, last}.IsValid()) {
        transaction.End();
        if (hasSelection) view.SetSelection(from, to);
        view.PlaceCaret(caret);
        return 0;
    }

    CElementPos a(first, 0), b(last, last->GetEndOffset());
    if (!hasSelection) a = b = caret;
    const std::vector<CElement*> leaves = LeavesBetween(first, last);
    switch (kind) {
    case FormatKind::ParagraphStyle:
    case FormatKind::Alignment: {
        // Every paragraph the range touches takes the style (the blocks, not their container:
        // a container passes no paragraph change on).
        const auto blocks = BlocksOf(leaves, TextBlockOf);
        for (CComposite* block : blocks)
            block->ApplyCharFormat(format, kind, &a, &b, &transaction);
        result = blocks.empty() ? 0 : 1;
        break;
    }
    case FormatKind::Indent: {
        const auto blocks = BlocksOf(leaves, IndentBlockOf);
        bool any = false;
        for (CComposite* block : blocks)
            any = Indent(block, transaction) || any;
        result = any ? 1 : 0;
        break;
    }
    case FormatKind::Outdent: {
        const auto blocks = BlocksOf(leaves, IndentBlockOf);
        bool any = false;
        for (CComposite* block : blocks)
            if (block->FindAncestor(BlockQuote)) any = DecreaseIndentAt(block, &transaction, &a, &b) || any;
        result = any ? 1 : 0;
        break;
    }
    case FormatKind::Link: {
        CHtmlNode* common = CHtmlNode::FindCommonContainer(first, last);
        result = common && operation && operation(*common, a, b, transaction) ? 1 : 0;
        break;
    }
    default: {
        CHtmlNode* common = CHtmlNode::MarkRangeDirty(first, last);
        if (common)
            common->ApplyCharFormat(format, kind, &a, &b, &transaction);
        else
            result = 0;
        break;
    }
    }
    // Every kind replaces elements (a format change puts a changed copy in each leaf's place,
    // a paragraph change moves blocks): lines that showed only replaced elements cannot be
    // found from the new ones, so they are found before (the blocks of a character format's
    // range), or the page is laid out whole.
    if (run.IsSet())
        view.EndBlockEdit(transaction, run);
    else {
        transaction.NoteChangedElement(&view.GetPage());
        transaction.End();
    }
    // Character changes replace the leaves of the range: the selection follows the new ones.
    // Paragraph changes keep the leaves, and the selection stays where it was.
    if (!FormatKind::IsCharacterLevel(kind)) {
        a = from;
        b = to;
    }
    if (hasSelection && !view.SetSelection(a, b)) view.ClearSelection();
    const CElementPos caretAfter =
        hasSelection ? (caretAtStart ? a : b) : (FormatKind::IsCharacterLevel(kind) ? a : caret);
    if (!view.PlaceCaret(caretAfter)) view.PlaceCaret(caret);
    view.RequestRelayout();
    return result;
}

bool ApplyFormatToSelection(CPageView& view, const CCharFormat& format, int kind, const CRangeOperation& operation)
{
    if (ApplyFormatToRange(view, format, kind, operation)) return true;
    view.Beep();
    return false;
}

namespace {

// The paragraph change at the caret: the text block around the caret's element is replaced by a
// copy that holds its children and carries the new value.
bool ChangeCaretParagraph(CPageView& view, int kind, const CCharFormat& format)
{
    if (view.IsDisplayOnly()) return false;
    const CElementPos caret = view.GetCaretElementPos();
    CElement* element = LeafAt(caret);
    CComposite* block = element ? element->FindAncestor(TextBlock) : nullptr;
    if (!block || !block->GetParent()) return false;
    CViewEditTransaction transaction(view, true);
    CElementPos pos = caret;
    block->ApplyCharFormat(format, kind, &pos, nullptr, &transaction);
    transaction.NoteChangedElement(&view.GetPage());
    transaction.End();
    view.PlaceCaret(pos);
    view.RequestRelayout();
    return true;
}

} // namespace

bool SetParagraphStyle(CPageView& view, int style)
{
    CCharFormat format;
    format.m_nParaFormat = style;
    return ChangeCaretParagraph(view, FormatKind::ParagraphStyle, format);
}

bool SetParagraphAlignment(CPageView& view, int alignment)
{
    CCharFormat format;
    format.m_nAlignment = alignment;
    return ChangeCaretParagraph(view, FormatKind::Alignment, format);
}

bool ChangeIndent(CPageView& view, int kind)
{
    if (view.IsDisplayOnly()) return false;
    const CElementPos caret = view.GetCaretElementPos();
    CElement* element = LeafAt(caret);
    if (!element) return false;
    CElementPos pos = caret;
    bool changed = false;
    {
        CViewEditTransaction transaction(view, true);
        if (kind == FormatKind::Indent) {
            CComposite* block = element->IsType(EOD) ? nullptr : IndentBlockOf(element);
            if (element->IsType(EOD))
                changed = IndentAtEnd(element, transaction, pos);
            else
                changed = block && Indent(block, transaction);
        } else {
            changed = element->DecreaseIndent(&transaction, &pos, nullptr);
        }
        if (changed) transaction.NoteChangedElement(&view.GetPage());
        transaction.End();
        if (!view.PlaceCaret(pos)) view.PlaceCaret(caret);
    }
    if (changed)
        view.RequestRelayout();
    else if (kind == FormatKind::Outdent)
        view.Beep();
    return changed;
}
