// Undo steps of the page view: the edit transaction that records one command (the caret and the
// selection before and after, the smallest element that changed) and stepping the history back
// and forth, which puts the page, the caret and the active table cell back as they were.

#include <set>
#include <utility>

#include "elements/Composite.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "elements/UndoRecord.h"
#include "view/PageView.h"
#include "view/PageViewDetail.h"

using namespace ElementType;
using namespace PageViewDetail;

namespace {

bool IsAncestorOrSelf(const CHtmlNode* ancestor, const CHtmlNode* node)
{
    for (; node; node = node->GetParent())
        if (node == ancestor) return true;
    return false;
}

bool InPage(const CHtmlNode* node)
{
    for (; node; node = node->GetParent())
        if (node->IsType(HTMLDoc)) return true;
    return false;
}

// The nearest node up from `node` (itself included) that holds `element`; null when none does.
CHtmlNode* HolderOfBoth(CHtmlNode* node, const CHtmlNode* element)
{
    while (node && !IsAncestorOrSelf(node, element))
        node = node->GetParent();
    return node;
}

// The selection's saved ends in reading order.
std::pair<CElementPos, CElementPos> OrderedEnds(const CPageSelection& sel)
{
    if (PointBefore(sel.m_extent.m_pt, sel.m_anchor.m_pt)) return {sel.m_extentPos, sel.m_anchorPos};
    return {sel.m_anchorPos, sel.m_extentPos};
}

} // namespace

CViewEditTransaction::CViewEditTransaction(CPageView& view, bool record, CUndoRecord* outer)
    // A cell's edits are steps of the page that holds the table: Undo there finds the cell again.
    : CEditTransaction(record ? new CPageUndoRecord(view.GetTopLevelView() ? view.GetTopLevelView() : &view) : nullptr),
      m_view(view), m_pRecord(static_cast<CPageUndoRecord*>(GetUndoRecord())), m_record(m_pRecord), m_pOuter(outer)
{
    if (m_pRecord) {
        const CElementPos caret = view.GetCaretElementPos();
        m_pRecord->SetCaretBefore(caret.m_pElement, caret.m_nOffset);
        view.Caret().SaveSelectionPos();
        const auto [start, end] = OrderedEnds(view.GetSelection());
        m_pRecord->SaveSelectionBefore(start, end, view.GetSelection().IsNonEmpty());
    }
}

CViewEditTransaction::~CViewEditTransaction()
{
    if (!m_record) return;
    const CElementPos caret = m_view.GetCaretElementPos();
    m_pRecord->SetCaretAfter(caret.m_pElement, caret.m_nOffset);
    m_view.Caret().SaveSelectionPos();
    const auto [start, end] = OrderedEnds(m_view.GetSelection());
    m_pRecord->SaveSelectionAfter(start, end, m_view.GetSelection().IsNonEmpty());
    if (m_pOuter)
        m_pOuter->AddAction(std::move(m_record));
    else if (m_typed)
        m_view.TypingRuns().File(m_view.GetUndoHistory(), std::move(m_record), m_typed);
    else
        m_view.GetUndoHistory().AddRecord(std::move(m_record)); // an empty record comes back and goes
}

void CViewEditTransaction::NoteChangedLeaf(CHtmlNode* leaf)
{
    if (!leaf) return;
    const bool alone = !m_pNoted || m_pLeaf == leaf;
    NoteChangedElement(leaf->GetParent());
    if (alone && m_pNoted && m_pNoted == leaf->GetParent()) m_pLeaf = leaf;
}

void CViewEditTransaction::NoteChangedElement(CHtmlNode* element)
{
    m_pLeaf = nullptr;
    if (!element || !InPage(element)) return;
    CHtmlNode* candidate = element;
    if (m_pNoted) {
        candidate = HolderOfBoth(m_pNoted, element);
        if (!candidate) return; // another tree: not expected
    }
    // A link, an applet or a list item is laid out whole.
    while (candidate->IsType(Anchor) && candidate->GetParent())
        candidate = candidate->GetParent();
    while (candidate->IsType(Applet) && candidate->GetParent())
        candidate = candidate->GetParent();
    for (CHtmlNode* p = candidate; p; p = p->GetParent())
        if (p->IsType(ListItem)) {
            candidate = p;
            break;
        }
    m_pNoted = candidate;
}

void CViewEditTransaction::Flush()
{
    m_view.Caret().DropCaret();
    if (m_pNoted) m_view.RelayoutChanged(ChangedForLayout());
    m_pNoted = m_pLeaf = nullptr;
}

void CViewEditTransaction::End()
{
    m_view.Caret().DropCaret();
    if (!m_pNoted) return;
    m_view.RequestRelayout();
    m_view.RelayoutChanged(ChangedForLayout());
}

namespace {

// Notes the elements an undo or redo changes, without recording anything.
class UndoNotes : public CEditTransaction
{
public:
    void NoteChangedElement(CHtmlNode* element) override
    {
        if (!element || !InPage(element)) return;
        m_pages.insert(RootOf(element));
        if (!m_pNoted) {
            m_pNoted = element;
            return;
        }
        if (CHtmlNode* holder = HolderOfBoth(m_pNoted, element)) m_pNoted = holder;
    }
    CHtmlNode* m_pNoted = nullptr;
    // The pages the step changed: the page's own and its cells'.
    std::set<const CHtmlNode*> m_pages;
};

// A step that changed the pages of several cells (a drop moved content from one cell into
// another) has each of them checked again now, not only the one that gets the caret (which is
// checked when its deferred update runs), so that their table takes its size from all of them.
void RecheckChangedCells(CPageView& view, const UndoNotes& notes, const CPageView* target)
{
    for (const CHtmlNode* page : notes.m_pages) {
        CPageView* cell = view.ViewOfElement(page);
        if (cell && cell != &view && cell != target && cell->GetKind() == CPageView::CellView && cell->GetCell())
            CCellViews::RecheckCell(*cell);
    }
}

// The caret and the selection a page step leaves: those from before the command when it is
// undone, those from after it when it is done again.
struct StepEnd
{
    CElementPos caret;
    bool hasSelection = false;
    CElementPos selectionStart, selectionEnd;
};

StepEnd EndOf(const CPageUndoRecord& record, bool back)
{
    if (back)
        return {record.m_caretBefore, record.m_bHasSelectionBefore, record.m_selectionBeforeStart,
                record.m_selectionBeforeEnd};
    return {record.m_caretAfter, record.m_bHasSelectionAfter, record.m_selectionAfterStart, record.m_selectionAfterEnd};
}

} // namespace

CUndoHistory& CPageView::GetUndoHistory() const
{
    // A cell's steps are steps of the page that holds its table: Undo there finds the cell again.
    CPageView* top = IsHostedCell() ? const_cast<CPageView*>(this)->GetTopLevelView() : nullptr;
    return top ? top->GetPage().GetUndoHistory() : m_page->GetUndoHistory();
}

bool CPageView::StepHistory(HistoryStep direction)
{
    const bool back = direction == HistoryStep::Back;
    CUndoHistory& history = GetUndoHistory();
    if (!(back ? history.CanUndo() : history.CanRedo())) return false;
    // A frame's page shares its frameset page's history: the step may be another frame's.
    if (history.GetRecord(back ? history.GetUndoIndex() : history.GetRedoIndex())->GetOwner() != this) return false;
    CUndoRecord* step = back ? history.StepUndo() : history.StepRedo();
    if (!step) return false;
    // A table command's record carries no caret of its own: the caret stays where it was.
    auto* record = dynamic_cast<CPageUndoRecord*>(step);
    const CElementPos caret = GetCaretElementPos();
    const StepEnd end = record ? EndOf(*record, back) : StepEnd{caret, false, CElementPos(), CElementPos()};
    ClearSelection();
    m_caret.DropCaret();
    if (CPageView* cell = GetActiveView(); cell != this) {
        cell->ClearSelection();
        cell->Caret().DropCaret();
    }
    UndoNotes notes;
    if (back)
        step->Undo(&notes);
    else
        step->Redo(&notes);
    // A step may have moved whole elements (a split or a merge): the page is laid out whole.
    LayoutWhole();
    // A step typed in a table cell puts the caret back into that cell.
    CPageView* target = record ? ViewOfElement(end.caret.m_pElement) : nullptr;
    RecheckChangedCells(*this, notes, target);
    if (target && target != this)
        m_cells.MakeActiveChain(target);
    else {
        DeactivateCell();
        target = this;
    }
    if (end.hasSelection) target->SetSelection(end.selectionStart, end.selectionEnd);
    if (!target->PlaceCaret(end.caret)) target->Caret().RelocateAfterLayout(CElementPos());
    target->ShowCaret();
    if (target != this) target->RequestRelayout();
    return true;
}

CTypingRuns& CPageView::TypingRuns()
{
    CPageView* top = IsHostedCell() ? GetTopLevelView() : nullptr;
    return top ? top->m_typingRuns : m_typingRuns;
}

bool CPageView::CanUndo() const
{
    return GetUndoHistory().CanUndo();
}

bool CPageView::CanRedo() const
{
    return GetUndoHistory().CanRedo();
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
