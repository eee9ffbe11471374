// Typing, Enter, Backspace, Delete and deleting the selection in the page view. Every edit turns
// the caret into an element position before the tree changes, lets the element model do the
// change inside one view edit transaction (one undo step, the changed lines laid out again) and
// places the caret again from the element position the model hands back.

#include <optional>

#include "elements/Blocks.h"
#include "elements/CharFormat.h"
#include "elements/Composite.h"
#include "elements/Element.h"
#include "elements/Page.h"
#include "elements/TString.h"
#include "elements/UndoHistory.h"
#include "view/PageView.h"

using namespace ElementType;

namespace {

CElement* LeafOf(const CElementPos& pos)
{
    CHtmlNode* node = pos.m_pElement;
    return node && node->IsType(Element) ? static_cast<CElement*>(node) : nullptr;
}

// Whether the element under a place has something there that Delete removes.
bool CanDeleteAt(const CLayoutPosition& place)
{
    const CElementPos pos = place.GetElementPos();
    CHtmlNode* node = pos.m_pElement;
    return node && node->GetParent() && node->HasContentAt(pos) && node->CanDelete();
}

// The first paragraph break or flow start still marked after a selection's elements went.
CElement* FirstMarkedBreak(CHTMLDoc& page)
{
    CElementPos first;
    if (!page.GetFirstPosition(first)) return nullptr;
    for (CElement* leaf = LeafOf(first); leaf; leaf = leaf->GetNextLeaf())
        if (leaf->GetMarkFlag() && (leaf->IsType(ParaBrk) || leaf->IsType(FlowStart))) return leaf;
    return nullptr;
}

} // namespace

CCharFormat CPageView::TypingFormat(const CElement& at) const
{
    if (m_typingFormat) return *m_typingFormat;
    CCharFormat format;
    at.GetCharFormat(format);
    return format;
}

void CPageView::EndWhole(CViewEditTransaction& transaction)
{
    transaction.End();
    // The selection's places point into the old lines; what is left of it is an empty anchor.
    ClearSelection();
    m_selection = CPageSelection();
    LayoutWhole();
}

bool CPageView::InsertChar(unsigned code)
{
    // A selection the new text replaces goes first, in the same undo step.
    CViewEditTransaction transaction(*this, true);
    if (m_selection.IsNonEmpty()) DeleteSelection(transaction);
    const CElementPos caret = GetCaretElementPos();
    DropCaret();
    transaction.Flush();
    CLayoutPosition pos;
    if (!pos.FromElementPos(m_lines, caret)) return false;
    // The place before the caret: typing continues the text the caret follows.
    CLayoutPosition before = pos;
    bool stepped = !pos.IsAtLineStart() && before.StepBackChar();
    if (!stepped) before = pos;
    CElementPos at = before.GetElementPos();
    CElement* element = LeafOf(at);
    // On a break or a marker with text before it on the same line, the text goes on at the end
    // of that run (a new run there would only repeat its format).
    if (element && !element->IsType(TString) && at.m_nOffset == 0 && before.m_pBox) {
        const CLayoutBox* prev = m_lines.GetPrevBox(before.m_pBox);
        CHtmlNode* prevNode = prev ? prev->GetElement() : nullptr;
        if (prevNode && prevNode->IsType(TString) && prev->GetLine() == before.m_pBox->GetLine() &&
            prev->GetEnd() == prevNode->GetTextLength() && !m_typingFormat) {
            element = static_cast<CElement*>(prevNode);
            at = CElementPos(element, prev->GetEnd());
            stepped = false;
        }
    }
    if (!element || !element->GetParent()) {
        PlaceCaret(caret);
        return false;
    }
    element->InsertTextAtPosition(code, at, stepped ? 1 : 0, &transaction, TypingFormat(*element));
    CElement* target = LeafOf(at);
    if (!target || !target->GetParent()) {
        PlaceCaret(caret);
        return false;
    }
    // A character joining a run changes that run's lines alone; a new run (or a new paragraph)
    // moves elements.
    if (target == element)
        transaction.End();
    else
        EndWhole(transaction);
    // Right after the typed character, even when a table or another object follows.
    if (!PlaceCaret(CElementPos(target, target->NextCharOffset(at.m_nOffset)))) PlaceCaret(at);
    ShowCaretScrolled();
    return true;
}

bool CPageView::DeleteAt(CViewEditTransaction& transaction, CLayoutPosition place)
{
    if (m_lines.GetLines().empty()) return false;
    const CHtmlNode* start = place.GetElement();
    while (!CanDeleteAt(place)) {
        if (!place.StepForward() || place.GetElement() == start) return false;
    }
    CElementPos pos = place.GetElementPos();
    CElement* element = LeafOf(pos);
    if (!element) return false;
    DropCaret();
    // A character out of a longer run changes the run's lines only; anything else (a merge, an
    // element that goes) may move elements between blocks.
    const bool inRun = element->IsType(TString) && element->GetTextLength() > element->NextCharOffset(0);
    element->DeleteSelf(&transaction, &pos, nullptr);
    if (inRun)
        transaction.End();
    else
        EndWhole(transaction);
    if (!PlaceCaret(pos)) RelocateAfterLayout(pos);
    return true;
}

bool CPageView::DeleteForward()
{
    if (!m_caret.IsSet()) return false;
    CViewEditTransaction transaction(*this, true);
    if (!DeleteAt(transaction, m_caret.m_pos)) return false;
    ShowCaretScrolled();
    return true;
}

bool CPageView::Backspace()
{
    if (!m_caret.IsSet() || m_lines.GetLines().empty() || m_caret.m_pos.IsAtListStart()) return false;
    CLayoutPosition place = m_caret.m_pos;
    if (!place.StepBackChar()) return false;
    const CLayoutPosition first = place;
    while (!CanDeleteAt(place))
        if (!place.StepBack()) {
            SetCaret(first);
            return false;
        }
    CViewEditTransaction transaction(*this, true);
    if (!DeleteAt(transaction, place)) {
        SetCaret(place);
        return false;
    }
    ShowCaretScrolled();
    return true;
}

// The leaf that starts the selected range at a position: a run is split there so that the range
// covers whole elements.
static CElement* RangeStart(CElementPos pos, CEditTransaction& transaction)
{
    CElement* leaf = LeafOf(pos);
    if (!leaf) return nullptr;
    if (leaf->IsType(TString) && pos.m_nOffset > 0 && pos.m_nOffset < leaf->GetTextLength()) {
        CTString* second = nullptr;
        static_cast<CTString*>(leaf)->SplitText(pos.m_nOffset, second, &transaction);
        return second;
    }
    if (pos.m_nOffset > 0 && pos.m_nOffset >= leaf->GetEndOffset()) return leaf->GetNextLeaf();
    return leaf;
}

// The leaf that ends the range at a position (the character at the position is not selected).
static CElement* RangeEnd(CElementPos pos, CEditTransaction& transaction)
{
    CElement* leaf = LeafOf(pos);
    if (!leaf) return nullptr;
    if (pos.m_nOffset <= 0) return leaf->GetPrevLeaf();
    if (leaf->IsType(TString) && pos.m_nOffset < leaf->GetTextLength()) {
        CTString* second = nullptr;
        return static_cast<CTString*>(leaf)->SplitText(pos.m_nOffset, second, &transaction);
    }
    return leaf;
}

bool CPageView::DeleteSelection(CViewEditTransaction& transaction)
{
    if (!m_selection.IsNonEmpty()) return false;
    SaveSelectionPos();
    const bool anchorFirst = !PointBefore(m_selection.m_extent.m_pt, m_selection.m_anchor.m_pt);
    CElementPos from = anchorFirst ? m_selection.m_anchorPos : m_selection.m_extentPos;
    const CElementPos to = anchorFirst ? m_selection.m_extentPos : m_selection.m_anchorPos;
    ClearSelection();
    // Two ends at one element position (a line's end and the next line's start) select nothing.
    if (from == to) return false;
    DropCaret();
    // The end first: when both ends are in one run, the start's run is the end split's first part.
    CElement* last = RangeEnd(to, transaction);
    if (last && to.m_pElement == from.m_pElement && last != from.m_pElement) from.m_pElement = last;
    // When the start splits the run that ends the range, the range ends in the start's second part.
    CElement* startLeaf = LeafOf(from);
    const bool startSplits =
        startLeaf && startLeaf->IsType(TString) && from.m_nOffset > 0 && from.m_nOffset < startLeaf->GetTextLength();
    CElement* first = RangeStart(from, transaction);
    if (startSplits && startLeaf == last) last = first;
    CHTMLDoc& page = *m_page;
    CHtmlNode* common = first && last ? first->MarkPathTo(last) : nullptr;
    if (!common) {
        page.ClearMark();
        EndWhole(transaction);
        if (!PlaceCaret(from)) RelocateAfterLayout(from);
        return false;
    }
    common->MarkAncestorsBelow(&page);
    CElementPos pos(first, 0);
    CElementPos endPos(last, last->GetEndOffset());
    CComposite* parent = common->GetParent();
    common->DeleteIfMarked(&transaction, &pos, &endPos);
    CComposite* holder = parent ? parent : (common->IsType(Element) ? nullptr : static_cast<CComposite*>(common));
    if (holder && holder != &page && holder->IsEmpty() && holder->GetParent())
        holder->GetParent()->RemoveChildAndPrune(holder, &transaction, &pos, &endPos);
    // The marked breaks that are left join what stood before and after the range (two paragraphs
    // become one), recorded like the rest of the deletion.
    for (CElement* mark = FirstMarkedBreak(page); mark; mark = FirstMarkedBreak(page)) {
        mark->SetMark(false);
        if (mark->IsEmpty()) mark->DeleteSelf(&transaction, &pos, &endPos);
    }
    page.ClearMark();
    EndWhole(transaction);
    // The caret goes to the first place after the deleted range that takes it.
    CElement* leaf = LeafOf(pos);
    if (leaf && !leaf->GetParent()) leaf = nullptr;
    while (leaf && !leaf->TakesCaret())
        leaf = leaf->GetNextLeaf();
    if (leaf && leaf != pos.m_pElement) pos = CElementPos(leaf, 0);
    if (!PlaceCaret(pos)) RelocateAfterLayout(pos);
    ShowCaretScrolled();
    return true;
}

bool CPageView::DeleteSelectedRange()
{
    if (m_bNoEdit || !m_selection.IsNonEmpty()) return false;
    CViewEditTransaction transaction(*this, true);
    return DeleteSelection(transaction);
}

int CPageView::OnEnter(bool shift, bool ctrl)
{
    // A selection the new text replaces goes first, in the same undo step.
    CViewEditTransaction transaction(*this, true);
    if (m_selection.IsNonEmpty()) DeleteSelection(transaction);
    CElementPos pos = GetCaretElementPos();
    DropCaret();
    transaction.Flush();
    CElement* element = LeafOf(pos);
    if (!element || !element->GetParent()) {
        PlaceCaret(pos);
        return -1;
    }
    if (shift) {
        element->InsertNodeAtPosition(new CLineBrk(), pos, &transaction);
        EndWhole(transaction);
        CElement* after = LeafOf(pos);
        if (after && after->IsType(LineBrk)) pos = CElementPos(after->GetNextLeaf(), 0);
        if (!PlaceCaret(pos)) RelocateAfterLayout(pos);
        ShowCaretScrolled();
        return 0;
    }
    // A place at the end of a leaf is the place before the leaf that follows it: the split then
    // leaves the text before the caret whole in the first part.
    if (pos.m_nOffset > 0 && pos.m_nOffset >= element->GetEndOffset())
        if (CElement* next = element->GetNextLeaf(); next && next->GetParent() == element->GetParent()) {
            element = next;
            pos = CElementPos(next, 0);
        }
    CComposite* text = element->FindAncestor(Text);
    CComposite* item = element->FindAncestor(ListItem);
    CComposite* form = element->FindAncestor(Form);
    if (form && item && form->FindAncestor(ListItem) == item) item = nullptr;
    CComposite* top = text;
    int result = 0;
    if (item) {
        if (ctrl) {
            top = item;
            result = 1;
        } else if (!text || (text->GetFirstChild() == element && pos.m_nOffset == 0)) {
            PlaceCaret(pos);
            return 1;
        }
    }
    if (!top) {
        // No paragraph around the caret (the end of the page): a new empty paragraph goes in.
        CCharFormat format = TypingFormat(*element);
        auto* block = new CTextBlock(format.m_nParaFormat);
        block->AppendChild(new CParaBrk(), nullptr);
        if (CComposite* parent = element->GetParent())
            parent->InsertNodeNextTo(block, element, false, &pos, &transaction);
        EndWhole(transaction);
        if (!PlaceCaret(pos)) RelocateAfterLayout(pos);
        ShowCaretScrolled();
        return 0;
    }
    element->SplitBranchAt(pos, &transaction, top);
    EndWhole(transaction);
    if (!PlaceCaret(pos)) RelocateAfterLayout(pos);
    ShowCaretScrolled();
    return result;
}

bool CPageView::LeaveList()
{
    CViewEditTransaction transaction(*this, true);
    CElementPos pos = GetCaretElementPos();
    CElement* element = LeafOf(pos);
    if (!element) return false;
    if (element->IsType(Bullet) && pos.m_nOffset == 1) pos.m_nOffset = 0;
    DropCaret();
    if (!element->LeaveList(&pos, nullptr, &transaction)) {
        PlaceCaret(pos);
        return false;
    }
    EndWhole(transaction);
    if (!PlaceCaret(pos)) RelocateAfterLayout(pos);
    ShowCaretScrolled();
    return true;
}

bool CPageView::CanUndo() const
{
    return CUndoHistory::Get().CanUndo();
}

bool CPageView::CanRedo() const
{
    return CUndoHistory::Get().CanRedo();
}

void CPageView::OnUndoCommand()
{
    SetFocus(true);
    Undo();
}

void CPageView::OnRedoCommand()
{
    SetFocus(true);
    Redo();
}
