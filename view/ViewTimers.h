#pragma once
// The timers of a view on a virtual clock: the deferred update and the caret's blink. Time moves
// only as the owner runs what falls due, so a test can drive it as the window does.

class CViewTimers
{
public:
    enum Timer { Relayout = 0, Blink = 1 };

    long Now() const { return m_now; }
    // The timer falls due `delay` milliseconds from now (later, when it was armed already).
    void Arm(Timer timer, long delay) { m_due[timer] = m_now + delay; }
    void Disarm(Timer timer) { m_due[timer] = -1; }
    bool IsArmed(Timer timer) const { return m_due[timer] >= 0; }
    // The next time a timer falls due; -1 when none is armed.
    long NextDue() const;
    // The timer that falls due next, no later than `until` (the deferred update first when both
    // fall due together): the clock moves to its time and the timer is disarmed. False when none
    // falls due by then; the clock has moved to `until` (it never goes back).
    bool RunNext(long until, Timer& timer);

private:
    long m_now = 0;
    long m_due[2] = {-1, -1};
};
