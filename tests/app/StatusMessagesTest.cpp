/*
 * Runs CStatusMessages against a pane whose clock moves only when a test advances it, so the
 * two-second wait for "Ready" takes no real time. SetTimer stores a due time, and AdvanceTo fires
 * what falls due, passing each id to OnTimer.
 */
#include <map>
#include <vector>

#include "app/StatusMessages.h"
#include "tests/support/TestSupport.h"

namespace {

// A window whose one-shot timers run on a clock the test moves by hand.
class FakeClockPane : public IStatusPaneHost
{
public:
    // Setting an id that is already armed overwrites its due time, so the wait starts over.
    void SetTimer(int id, int ms) override { m_due[id] = m_now + ms; }
    void KillTimer(int id) override { m_due.erase(id); }
    void SetMessageText(const CString& text) override { m_text = text; }

    // Moves the clock to `ms`, firing every timer that falls due on the way.
    void AdvanceTo(long long ms, CStatusMessages& messages)
    {
        for (;;) {
            auto next = m_due.end();
            for (auto it = m_due.begin(); it != m_due.end(); ++it)
                if (it->second <= ms && (next == m_due.end() || it->second < next->second)) next = it;
            if (next == m_due.end()) break;
            // The clock stands at the due time during the callback, so a timer set there counts
            // from that moment.
            m_now = next->second;
            const int id = next->first;
            // Erased before OnTimer runs; afterwards, a timer the callback set again under this id
            // would be lost.
            m_due.erase(next); // one-shot
            fired.push_back(id);
            messages.OnTimer(id);
        }
        m_now = ms;
    }
    const CString& Text() const { return m_text; }
    bool Armed(int id) const { return m_due.count(id) != 0; }
    std::vector<int> fired;

private:
    long long m_now = 0;
    std::map<int, long long> m_due;
    CString m_text;
};

} // namespace

TEST(AppStatusMessages, ReadyTwoSecondsAfterTheLastMessage)
{
    FakeClockPane pane;
    CStatusMessages messages(pane);
    EXPECT_EQ(messages.SetStatusMessage("Saving page 1"), 1);
    EXPECT_EQ(pane.Text(), "Saving page 1");

    pane.AdvanceTo(1500, messages);
    messages.SetStatusMessage("Saving page 2");
    // The second message moved the due time from 2000 to 1500 + 2000 = 3500, so nothing has fired
    // at 3499.
    pane.AdvanceTo(3499, messages);
    EXPECT_EQ(pane.Text(), "Saving page 2");
    EXPECT_TRUE(pane.fired.empty());

    pane.AdvanceTo(3500, messages);
    EXPECT_EQ(pane.Text(), "Ready");
    EXPECT_EQ(pane.fired, std::vector<int>{1});
    EXPECT_FALSE(pane.Armed(1));

    pane.AdvanceTo(10000, messages);
    EXPECT_EQ(pane.fired.size(), 1u);
}

TEST(AppStatusMessages, OtherTimersAreNotTheirs)
{
    FakeClockPane pane;
    CStatusMessages messages(pane);
    messages.SetStatusMessage("Working");
    EXPECT_FALSE(messages.OnTimer(2));
    EXPECT_EQ(pane.Text(), "Working");
    EXPECT_TRUE(pane.Armed(1));
}
