/*
 * Moves a virtual clock from one due timer to the next, one timer per call, so an owner repeats
 * RunNext until it answers false.
 */
#include "view/ViewTimers.h"

#include <algorithm>

long CViewTimers::NextDue() const
{
    // An unarmed timer holds -1, which the minimum below would pick.
    if (m_due[Relayout] < 0) return m_due[Blink];
    if (m_due[Blink] < 0) return m_due[Relayout];
    return std::min(m_due[Relayout], m_due[Blink]);
}

bool CViewTimers::RunNext(long until, Timer& timer)
{
    const long due = NextDue();
    if (due < 0 || due > until) {
        m_now = std::max(m_now, until);
        return false;
    }
    m_now = due;
    timer = due == m_due[Relayout] ? Relayout : Blink;
    m_due[timer] = -1;
    return true;
}
