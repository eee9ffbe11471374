/*
 * Runs the actions of one user step backwards for undo and forwards for redo, so that each action
 * meets the tree in the state it left it in. A call without a transaction gets a temporary one for
 * its duration. The page variant also keeps the selection on both sides of the edit.
 */
#include "elements/UndoRecord.h"

#include "elements/EditTransaction.h"

CUndoRecord::~CUndoRecord()
{
    // From the head, in the order the edits happened.
    for (auto& action : m_actions)
        action.reset();
}

void CUndoRecord::AddAction(std::unique_ptr<CUndoAction> action)
{
    if (action) m_actions.push_back(std::move(action));
}

void CUndoRecord::TakeActionsOf(CUndoRecord& later)
{
    for (auto& action : later.m_actions)
        m_actions.push_back(std::move(action));
    // The moved entries are null by now. Clearing them makes HasActions answer false, so AddRecord
    // hands the emptied record back instead of filing it.
    later.m_actions.clear();
}

void CUndoRecord::UndoActions(CEditTransaction* transaction)
{
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it)
        (*it)->Undo(transaction);
}

void CUndoRecord::RedoActions(CEditTransaction* transaction)
{
    for (auto& action : m_actions)
        action->Redo(transaction);
}

void CUndoRecord::Undo(CEditTransaction* transaction)
{
    if (transaction)
        UndoActions(transaction);
    else {
        // Undoing records nothing.
        CEditTransaction quiet;
        UndoActions(&quiet);
    }
}

void CUndoRecord::Redo(CEditTransaction* transaction)
{
    if (transaction)
        RedoActions(transaction);
    else {
        CEditTransaction quiet;
        RedoActions(&quiet);
    }
}

void CPageUndoRecord::SaveSelectionBefore(const CElementPos& start, const CElementPos& end, bool has)
{
    // A range whose start equals its end counts as no selection. The stored positions then keep
    // their former values, so read them only when the flag is set.
    m_bHasSelectionBefore = has && !(start == end);
    if (m_bHasSelectionBefore) {
        m_selectionBeforeStart = start;
        m_selectionBeforeEnd = end;
    }
}

void CPageUndoRecord::SaveSelectionAfter(const CElementPos& start, const CElementPos& end, bool has)
{
    m_bHasSelectionAfter = has && !(start == end);
    if (m_bHasSelectionAfter) {
        m_selectionAfterStart = start;
        m_selectionAfterEnd = end;
    }
}
