// The page view's clock and focus: the caret's blink and the deferred re-check of a table cell
// after its edits, both run as timers from the virtual time the window (or a test) hands in.

#include <algorithm>

#include "view/PageView.h"
#include "view/PageViewDetail.h"

using namespace ElementType;
using namespace PageViewDetail;

void CPageView::RequestRelayout()
{
    if (m_nKind != CellView) return;
    if (IsHostedCell()) {
        // The timer runs on the top-level view; a burst of edits leads to one re-check of the
        // last cell that asked.
        if (CPageView* top = GetTopLevelView()) {
            top->m_pPendingCell = this;
            top->ArmTimer(top->m_relayoutDue, RelayoutDelay);
        }
        return;
    }
    ArmTimer(m_relayoutDue, RelayoutDelay);
}

void CPageView::RunDeferredUpdate()
{
    CPageView* pending = m_pPendingCell;
    m_pPendingCell = nullptr;
    if (IsLive(pending)) RecheckCell(*pending);
    if (m_deferredUpdate) m_deferredUpdate();
}

void CPageView::OnDeactivate()
{
    if (IsHostedCell()) {
        CPageView* top = GetTopLevelView();
        if (!top || top->m_pPendingCell != this || top->m_relayoutDue < 0) return;
        top->m_relayoutDue = -1;
        top->m_pPendingCell = nullptr;
        RecheckCell(*this);
        return;
    }
    if (m_nKind != CellView || m_relayoutDue < 0) return;
    m_relayoutDue = -1;
    if (m_deferredUpdate) m_deferredUpdate();
}

void CPageView::SetFocus(bool focus)
{
    // The window's focus is the page view's: a cell's caret shows while its page view has it.
    if (IsHostedCell()) {
        if (CPageView* top = GetTopLevelView()) top->SetFocus(focus);
        return;
    }
    m_bFocus = focus;
    m_bCaretOn = true;
    m_blinkDue = focus ? m_now + CaretBlink : -1;
    InvalidateShownCaret();
}

long CPageView::NextTimerDue() const
{
    if (m_relayoutDue < 0) return m_blinkDue;
    if (m_blinkDue < 0) return m_relayoutDue;
    return std::min(m_relayoutDue, m_blinkDue);
}

void CPageView::Tick(long now)
{
    for (long due = NextTimerDue(); due >= 0 && due <= now; due = NextTimerDue()) {
        m_now = due;
        if (due == m_relayoutDue) {
            m_relayoutDue = -1;
            RunDeferredUpdate();
        } else {
            m_bCaretOn = !m_bCaretOn;
            m_blinkDue = due + CaretBlink;
            InvalidateShownCaret();
        }
    }
    m_now = std::max(m_now, now);
}
