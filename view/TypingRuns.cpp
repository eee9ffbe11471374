/*
 * Decides for a typed character whether its undo record extends the history's open run or opens a
 * new one, by comparing it with the code, time and caret end left before.
 */
#include "view/TypingRuns.h"

#include "elements/UndoHistory.h"
#include "elements/UndoRecord.h"

namespace {

bool IsSpaceCode(unsigned code)
{
    return code == ' ' || code == 0xA0 || code == 0x3000;
}

} // namespace

void CTypingRuns::File(CUndoHistory& history, std::unique_ptr<CPageUndoRecord> record, unsigned code)
{
    if (!record || !record->HasActions()) return;
    const long now = m_clock();
    auto* run = dynamic_cast<CPageUndoRecord*>(history.GetOpenRun());
    // Typing "ab cd" files two runs, "ab " and "cd": a space joins the word before it, and the c
    // after it splits.
    const bool wordStarts = !IsSpaceCode(code) && IsSpaceCode(m_lastCode);
    const bool continues = run && run->GetOwner() == record->GetOwner() && !record->m_bHasSelectionBefore &&
                           run->m_caretAfter == record->m_caretBefore && now - m_lastTime < PauseMs && !wordStarts &&
                           !m_bEnded;
    m_lastCode = code;
    m_lastTime = now;
    m_bEnded = false;
    if (!continues) {
        history.AddRecord(std::move(record), true);
        return;
    }
    history.JoinOpenRun(*record);
    // The run's caret end moves along, or the next character's m_caretBefore would not match and
    // would open a new run.
    run->m_caretAfter = record->m_caretAfter;
    run->SaveSelectionAfter(record->m_selectionAfterStart, record->m_selectionAfterEnd, record->m_bHasSelectionAfter);
}
