#include "editor/find/SearchContext.h"

#include <algorithm>

#include "editor/find/PageText.h"
#include "elements/Composite.h"
#include "elements/Page.h"
#include "elements/TString.h"
#include "view/PageView.h"

void CSearchContext::SelectRange(const CElementPos& anchor, const CElementPos& extent)
{
    CPageView& view = *m_pView;
    if (!view.SetSelection(anchor, extent)) return;
    // Scrolled so that the whole range shows.
    const CPageSelection& sel = view.GetSelection();
    const POINT left = sel.GetStart().m_pt;
    const POINT right = sel.GetEnd().m_pt;
    const POINT scroll = view.GetScrollPos();
    const SIZE client = view.GetClientSize();
    const int bottom = right.y + view.GetLineStep();
    const int visible = client.cy - view.GetTopInset();
    int x = scroll.x, y = scroll.y;
    if (left.x < x)
        x = left.x;
    else if (right.x > x + client.cx)
        x = right.x - client.cx;
    if (left.y < y)
        y = left.y;
    else if (bottom > y + visible)
        y = bottom - visible;
    if (x != scroll.x || y != scroll.y) view.ScrollTo(x, y);
}

int CSearchContext::ReplaceRange(const CPageText& text, int start, int end, const CString& replacement)
{
    CPageView& view = *m_pView;
    const int first = text.SegmentAt(start, false);
    const int last = end > start ? text.SegmentAt(end, true) : first;
    if (first < 0 || last < first) return end;
    const auto& segments = text.Segments();
    {
        CViewEditTransaction transaction(view, true);
        view.ClearSelection();
        // From the last run back, so that the offsets of the earlier runs stay true.
        for (int i = last; i >= first; --i) {
            const CPageText::Segment& s = segments[static_cast<size_t>(i)];
            CTString* run = s.run;
            const int from = std::max(start, s.flatStart) - s.flatStart;
            const int to = std::min(end, s.flatStart + s.length) - s.flatStart;
            const bool keepsText = i == first && !replacement.IsEmpty();
            if (!keepsText && from == 0 && to == s.length && run->GetParent() &&
                run->GetParent()->GetChildCount() > 1) {
                run->CHtmlNode::DeleteSelf(&transaction, nullptr, nullptr);
                continue;
            }
            for (int n = from; n < to; ++n)
                run->DeleteText(from, &transaction);
            if (i == first) {
                int at = from;
                for (int c = 0; c < replacement.GetLength(); ++c)
                    run->InsertText(static_cast<unsigned char>(replacement[c]), at++, &transaction);
            }
        }
        transaction.End();
        const CPageText after(view.GetPage());
        const CElementPos caret = after.PlaceOf(start + replacement.GetLength());
        if (caret.IsSet()) view.PlaceCaret(caret);
    }
    return start + replacement.GetLength();
}

