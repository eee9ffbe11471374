#include "view/DragDrop.h"

#include "elements/table/Table1.h"
#include "elements/table/TableCell.h"
#include "view/PageView.h"

namespace {

// The one view of the page that shows a selection (the page view or an active cell's view);
// null when none does.
CPageView* SelectionView(CPageView& page)
{
    for (CPageView* view = &page; view; view = view->GetActiveCellView())
        if (view->GetSelection().IsNonEmpty()) return view;
    return nullptr;
}

// The view that shows the table of a cell view; null for the page view.
CPageView* HostOf(CPageView& page, CPageView& view)
{
    if (&view == &page) return nullptr;
    CTable1* table = view.GetCell() ? view.GetCell()->GetTable() : nullptr;
    return table ? page.ViewOfElement(table) : nullptr;
}

// A client point of the page view as a client point of `view` (the page view or a cell's view).
POINT ClientPointIn(CPageView& view, POINT client)
{
    const POINT origin = view.PageToTopClient(POINT{0, 0});
    return view.PageToClient(POINT{client.x - origin.x, client.y - origin.y});
}

// Whether the point lies inside a selection: the target's own, or one that holds the table
// around the target (content is never dropped onto itself, nor into a cell it carries).
bool OntoSelection(CPageView& page, CPageView& target, POINT client)
{
    int depth = 0;
    for (CPageView* view = &target; view && depth < 100; view = HostOf(page, *view), ++depth) {
        const POINT at = ClientPointIn(*view, client);
        if (view->HitTestSelection(at.x, at.y)) return true;
    }
    return false;
}

} // namespace

DropEffect PageDragOver(CPageView& view, int x, int y, bool ctrl, bool shift)
{
    if (!view.AcceptsInput()) return DropEffect::None;
    // The caret follows the pointer into the table cell under it; the cell is not made active
    // yet, so the dragged selection stays where it is.
    CPageView& target = view.ViewAtPoint(x, y);
    if (!target.SetCaretFromPoint(x, y)) return DropEffect::None;
    if (ctrl && shift) return DropEffect::Link;
    return ctrl ? DropEffect::Copy : DropEffect::Move;
}

bool PageAcceptsDropAt(CPageView& view, int x, int y)
{
    if (!view.AcceptsInput()) return false;
    int tx = x, ty = y;
    return !OntoSelection(view, view.ViewAtPoint(tx, ty), POINT{x, y});
}

bool PageDrop(CPageView& view, int x, int y, DropEffect effect, const CDropData& data)
{
    if (!PageAcceptsDropAt(view, x, y)) return false;
    if (data.IsEmpty() || effect == DropEffect::None) return false;
    // The content goes into the page under the point: a table cell's page when the point lies in
    // the cell's content.
    int tx = x, ty = y;
    CPageView& target = view.ViewAtPoint(tx, ty);
    if (!target.SetCaretFromPoint(tx, ty)) return false;
    CElementPos drop = target.GetCaretElementPos();
    CPageView* source = effect == DropEffect::Move ? SelectionView(view) : nullptr;
    // One undo step of the page, whichever pages the source and the drop place are in.
    CViewEditTransaction transaction(target, true);
    if (source == &target) {
        // The source goes in the same step; the drop place is carried across its deletion.
        target.DeleteSelection(transaction, &drop);
    } else if (source) {
        // The source lies in another page (another cell, or the page around the table): its
        // deletion is a part of the drop's step, made by the view that shows it.
        CViewEditTransaction sourceStep(*source, true, transaction.GetUndoRecord());
        source->DeleteSelection(sourceStep);
    }
    // The drop place's view takes the caret (the cells around it active) and the content.
    view.ActivateView(&target);
    if (!target.PlaceCaret(drop)) return false;
    target.ClearSelection();
    if (data.m_bHasHtml) return target.InsertHtml(data.m_html, &transaction);
    return target.InsertPlainText(data.m_text, &transaction);
}

bool BeginDragSelection(CPageView& view, int x, int y, const DragRunner& run)
{
    // The selection may be a table cell's: the press point is taken in that cell's view.
    CPageView* source = SelectionView(view);
    if (!source) return false;
    const POINT press = ClientPointIn(*source, POINT{x, y});
    CDropData data;
    data.m_html = source->GetSelectionHtml();
    data.m_bHasHtml = !data.m_html.empty();
    data.m_text = source->GetSelectionText();
    data.m_bHasText = true;
    const DropEffect result = run ? run(data) : DropEffect::None;
    if (result == DropEffect::None) {
        if (source->HitTestSelection(press.x, press.y)) source->ClearSelection();
    } else if (result == DropEffect::Move && source->GetSelection().IsNonEmpty() && source->AcceptsInput()) {
        // Moved to another program: the source goes here, as a step of its own.
        CViewEditTransaction transaction(*source, true);
        CElementPos caret = source->GetCaretElementPos();
        source->DeleteSelection(transaction, &caret);
        source->PlaceCaret(caret);
    }
    // A copy leaves the selection as it was. The caret goes to the press point, unless the drop
    // put it into another view of the page.
    if (view.GetActiveView() != source) return true;
    return source->SetCaretFromPoint(press.x, press.y);
}
