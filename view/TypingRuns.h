#pragma once
// Typing is undone in runs, as in any editor: the characters typed one after another at the caret
// are one step, until a word ends (a character typed after a space starts the next run), the
// typing pauses, or anything else happens to the page's history (another edit, an undo, a redo, a
// save) or to the caret (a character typed anywhere but where the run ended starts a new one).

#include <functional>
#include <memory>

class CPageUndoRecord;
class CUndoHistory;

class CTypingRuns
{
public:
    // The time in milliseconds: the page view's clock, which its window keeps to the time of
    // each key (a test may give another).
    using Clock = std::function<long()>;
    // A pause this long between two characters ends the run.
    static constexpr long PauseMs = 2000;

    explicit CTypingRuns(Clock clock) : m_clock(std::move(clock)) {}

    // Files the record of one typed character `code` into `history`: joined to the open run it
    // continues, else as a new run.
    void File(CUndoHistory& history, std::unique_ptr<CPageUndoRecord> record, unsigned code);
    // The caret moved by other means than typing (a key, the pointer): the next character
    // starts a run of its own.
    void EndRun() { m_bEnded = true; }
    // The clock the pauses are measured by.
    void SetClock(Clock clock) { m_clock = std::move(clock); }

private:
    Clock m_clock;
    unsigned m_lastCode = 0;
    long m_lastTime = 0;
    bool m_bEnded = false;
};
