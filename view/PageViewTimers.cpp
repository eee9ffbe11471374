// The page view's clock and focus: the caret's blink and the deferred re-check of a table cell
// after its edits, both run as timers from the virtual time the window (or a test) hands in.

#include "view/PageView.h"
#include "view/PageViewDetail.h"

using namespace PageViewDetail;

void CPageView::RequestRelayout()
{
    if (m_nKind != CellView) return;
    if (IsHostedCell()) {
        // The timer runs on the top-level view; a burst of edits leads to one re-check of the
        // last cell that asked.
        if (CPageView* top = GetTopLevelView()) top->Cells().DeferRecheckOf(this);
        return;
    }
    m_presenter.Timers().Arm(CViewTimers::Relayout, RelayoutDelay);
}

void CPageView::RunDeferredUpdate()
{
    CPageView* pending = m_cells.TakePendingCell();
    if (IsLive(pending)) CCellViews::RecheckCell(*pending);
    if (m_deferredUpdate) m_deferredUpdate();
}

void CPageView::OnDeactivate()
{
    if (IsHostedCell()) {
        if (CPageView* top = GetTopLevelView()) top->Cells().RecheckNowIfPending(this);
        return;
    }
    if (m_nKind != CellView || !m_presenter.Timers().IsArmed(CViewTimers::Relayout)) return;
    m_presenter.Timers().Disarm(CViewTimers::Relayout);
    if (m_deferredUpdate) m_deferredUpdate();
}

void CPageView::SetFocus(bool focus)
{
    // The window's focus is the page view's: a cell's caret shows while its page view has it.
    if (IsHostedCell()) {
        if (CPageView* top = GetTopLevelView()) top->SetFocus(focus);
        return;
    }
    m_caret.SetBlinkOn(true);
    m_presenter.SetFocus(focus);
    m_cells.InvalidateShownCaret();
}

void CPageView::Tick(long now)
{
    CViewTimers::Timer timer;
    while (m_presenter.Timers().RunNext(now, timer)) {
        if (timer == CViewTimers::Relayout)
            RunDeferredUpdate();
        else {
            m_caret.SetBlinkOn(!m_caret.IsBlinkOn());
            m_presenter.Timers().Arm(CViewTimers::Blink, CaretBlink);
            m_cells.InvalidateShownCaret();
        }
    }
}
