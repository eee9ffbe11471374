#include "view/DragDrop.h"

#include "view/PageView.h"

DropEffect PageDragOver(CPageView& view, int x, int y, bool ctrl, bool shift)
{
    if (!view.AcceptsInput() || !view.SetCaretFromPoint(x, y)) return DropEffect::None;
    if (ctrl && shift) return DropEffect::Link;
    return ctrl ? DropEffect::Copy : DropEffect::Move;
}

bool PageDrop(CPageView& view, int x, int y, DropEffect effect, const CDropData& data)
{
    if (!view.AcceptsInput()) return false;
    // Content is never dropped onto itself.
    if (view.HitTestSelection(x, y)) return false;
    if (data.IsEmpty() || effect == DropEffect::None) return false;
    if (!view.SetCaretFromPoint(x, y)) return false;
    CViewEditTransaction transaction(view, true);
    if (effect == DropEffect::Move && view.GetSelection().IsNonEmpty()) {
        // The source goes in the same step; the drop place is carried across its deletion.
        CElementPos drop = view.GetCaretElementPos();
        view.DeleteSelection(transaction, &drop);
        view.PlaceCaret(drop);
    }
    view.ClearSelection();
    if (data.m_bHasHtml) return view.InsertHtml(data.m_html, &transaction);
    return view.InsertPlainText(data.m_text, &transaction);
}

bool BeginDragSelection(CPageView& view, int x, int y, const DragRunner& run)
{
    if (!view.GetSelection().IsNonEmpty()) return false;
    CDropData data;
    data.m_html = view.GetSelectionHtml();
    data.m_bHasHtml = !data.m_html.empty();
    data.m_text = view.GetSelectionText();
    data.m_bHasText = true;
    const DropEffect result = run ? run(data) : DropEffect::None;
    if (result == DropEffect::None) {
        if (view.HitTestSelection(x, y)) view.ClearSelection();
    } else if (result == DropEffect::Move && view.GetSelection().IsNonEmpty() && view.AcceptsInput()) {
        // Moved to another program: the source goes here, as a step of its own.
        CViewEditTransaction transaction(view, true);
        CElementPos caret = view.GetCaretElementPos();
        view.DeleteSelection(transaction, &caret);
        view.PlaceCaret(caret);
    }
    // A copy leaves the selection as it was.
    return view.SetCaretFromPoint(x, y);
}
