#include "editor/find/SearchContext.h"

#include "platform/core/CodePage.h"

#include <algorithm>

#include "editor/find/PageText.h"
#include "elements/Composite.h"
#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "view/PageView.h"

CPageView& CSearchContext::GetView() const
{
    CPageView* top = m_pView->GetTopLevelView();
    return top ? *top : *m_pView;
}

CPageView& CSearchContext::GetOriginView() const
{
    return *GetView().GetActiveView();
}

CPageView* CSearchContext::ActivateViewOf(const CHtmlNode* element)
{
    CPageView& page = GetView();
    CPageView* view = element ? page.ViewOfElement(element) : nullptr;
    if (view) page.ActivateView(view);
    return view;
}

void CSearchContext::ClearSelections()
{
    GetView().ClearOtherSelections();
}

bool CSearchContext::SelectRange(const CElementPos& anchor, const CElementPos& extent)
{
    CPageView& page = GetView();
    CPageView* view = ActivateViewOf(anchor.m_pElement);
    if (!view || page.ViewOfElement(extent.m_pElement) != view) return false;
    if (!view->SetSelection(anchor, extent)) return false;
    // The caret stands at the extent, so that keys and typing go on from the range in its view.
    view->PlaceCaret(extent);
    // Scrolled so that the whole range shows: the page view scrolls, also for a range in a cell.
    const CPageSelection& sel = view->GetSelection();
    auto onPage = [&](POINT pt) { return page.ClientToPage(view->PageToTopClient(pt)); };
    const POINT left = onPage(sel.GetStart().m_pt);
    const POINT right = onPage(sel.GetEnd().m_pt);
    const POINT scroll = page.GetScrollPos();
    const SIZE client = page.GetClientSize();
    const int bottom = right.y + view->GetLineStep();
    const int visible = client.cy - page.GetTopInset();
    int x = scroll.x, y = scroll.y;
    if (left.x < x)
        x = left.x;
    else if (right.x > x + client.cx)
        x = right.x - client.cx;
    if (left.y < y)
        y = left.y;
    else if (bottom > y + visible)
        y = bottom - visible;
    if (x != scroll.x || y != scroll.y) page.ScrollTo(x, y);
    return true;
}

int CSearchContext::ReplaceRange(const CPageText& text, int start, int end, const CString& replacement)
{
    CPageView& page = GetView();
    const int first = text.SegmentAt(start, false);
    const int last = end > start ? text.SegmentAt(end, true) : first;
    if (first < 0 || last < first) return end;
    const auto& segments = text.Segments();
    // The range lies in one page (the page view's or a cell's): that page's view makes the edit,
    // so that its lines are laid out again and a cell's table follows its new size.
    CPageView* view = ActivateViewOf(segments[static_cast<size_t>(first)].run);
    if (!view) return end;
    for (int i = first + 1; i <= last; ++i)
        if (page.ViewOfElement(segments[static_cast<size_t>(i)].run) != view) return end;
    {
        CViewEditTransaction transaction(*view, true);
        view->ClearSelection();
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
            // Offsets count bytes and a step deletes or inserts one character (one to four
            // bytes of UTF-8).
            for (int left = to - from; left > 0;) {
                const int before = run->GetTextLength();
                run->DeleteText(from, &transaction);
                const int gone = before - run->GetTextLength();
                if (gone <= 0) break;
                left -= gone;
            }
            if (i == first) {
                int at = from;
                const std::string_view with = replacement.view();
                for (size_t c = 0; c < with.size();) {
                    char32_t code = 0;
                    c += DecodeUtf8Or1252At(with, c, code);
                    const int before = run->GetTextLength();
                    run->InsertText(code, at, &transaction);
                    at += run->GetTextLength() - before;
                }
            }
        }
        transaction.End();
        const CPageText after(page.GetPage());
        const CElementPos caret = after.PlaceOf(start + replacement.GetLength());
        if (caret.IsSet() && page.ViewOfElement(caret.m_pElement) == view) view->PlaceCaret(caret);
    }
    return start + replacement.GetLength();
}
