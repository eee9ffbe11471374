// The page view's presentation: client size, scrolling, the backing store, focus and timers.

#include "view/PagePresenter.h"

#include <algorithm>

#include "view/ScrollIntoView.h"

bool CPagePresenter::Resize(int cx, int cy)
{
    const bool widthChanged = cx != m_client.cx;
    m_client = {cx, cy};
    m_store.Resize(m_client);
    return widthChanged;
}

void CPagePresenter::SetCellArea(SIZE client, int topInset)
{
    m_client = client;
    m_nTopInset = topInset;
}

RECT CPagePresenter::PageToClient(const RECT& r) const
{
    const int dx = -m_scroll.x, dy = m_nTopInset - m_scroll.y;
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

void CPagePresenter::ScrollTo(int x, int y, SIZE page)
{
    x = std::clamp(x, 0, std::max(0, static_cast<int>(page.cx) - m_client.cx));
    y = std::clamp(y, 0, std::max(0, static_cast<int>(page.cy) - m_client.cy));
    const int dx = x - m_scroll.x, dy = y - m_scroll.y;
    if (!dx && !dy) return;
    m_scroll = {x, y};
    if (dx) {
        m_store.InvalidateAll();
        return;
    }
    // The pixels that stay in sight move; only the band uncovered is painted.
    m_store.Scroll(-dy, 0, m_client.cy);
}

void CPagePresenter::ScrollToShow(int x, int y, int lineTop, int lineHeight, SIZE page)
{
    const CScrollRequest request =
        ScrollToShowCaret(x, y, lineTop, lineHeight, m_scroll.x, m_scroll.y, m_nTopInset, m_client);
    if (request.m_bVertical) {
        // A caret below the view brings its line up to the bottom edge rather than the top.
        int top = request.m_y;
        if (lineHeight > 0 && y > m_scroll.y) top = lineTop + lineHeight + m_nTopInset - m_client.cy;
        ScrollTo(m_scroll.x, top, page);
    }
    if (request.m_bHorizontal) ScrollTo(request.m_x, m_scroll.y, page);
}

void CPagePresenter::MoveRowsBelow(int pageTop, int dy)
{
    m_store.Scroll(dy, PageToClient(POINT{0, pageTop}).y, m_client.cy);
}

void CPagePresenter::SetFocus(bool focus)
{
    m_bFocus = focus;
    if (focus)
        m_timers.Arm(CViewTimers::Blink, CaretBlink);
    else
        m_timers.Disarm(CViewTimers::Blink);
}

void CPagePresenter::RestartBlink()
{
    if (m_bFocus) m_timers.Arm(CViewTimers::Blink, CaretBlink);
}
