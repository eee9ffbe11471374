#pragma once
// One user step: the ordered list of actions its edits appended. Undo runs them from the last
// to the first, Redo from the first to the last. Deleting a record deletes its actions, which
// gives back the nodes they held.

#include "elements/ElementPos.h"
#include "elements/UndoAction.h"

#include <memory>
#include <vector>

class CUndoRecord : public CUndoAction
{
public:
    explicit CUndoRecord(const void* owner = nullptr) : m_pOwner(owner) {}
    ~CUndoRecord() override;

    void AddAction(std::unique_ptr<CUndoAction> action);
    bool HasActions() const { return !m_actions.empty(); }
    // Moves the actions of `later` (a step made right after this one) to the end of this one's.
    void TakeActionsOf(CUndoRecord& later);
    int GetActionCount() const { return static_cast<int>(m_actions.size()); }

    // The object whose edits the record holds (the page view, or the frameset designer).
    const void* GetOwner() const { return m_pOwner; }
    void SetOwner(const void* owner) { m_pOwner = owner; }

    // A record as an action of an outer record: its own actions in the undo / redo order.
    void Undo(CEditTransaction* transaction) override;
    void Redo(CEditTransaction* transaction) override;

protected:
    void UndoActions(CEditTransaction* transaction);
    void RedoActions(CEditTransaction* transaction);

private:
    const void* m_pOwner;
    std::vector<std::unique_ptr<CUndoAction>> m_actions;
};

// The record of one page edit: also the caret and selection before and after it, which the page
// view puts back after undoing or redoing the actions.
class CPageUndoRecord : public CUndoRecord
{
public:
    using CUndoRecord::CUndoRecord;

    void SetCaretBefore(CHtmlNode* element, int offset) { m_caretBefore = CElementPos(element, offset); }
    void SetCaretAfter(CHtmlNode* element, int offset) { m_caretAfter = CElementPos(element, offset); }
    void SaveSelectionBefore(const CElementPos& start, const CElementPos& end, bool has);
    void SaveSelectionAfter(const CElementPos& start, const CElementPos& end, bool has);

    CElementPos m_caretBefore{nullptr, 0};
    CElementPos m_caretAfter{nullptr, 0};
    CElementPos m_selectionBeforeStart{nullptr, 0}, m_selectionBeforeEnd{nullptr, 0};
    bool m_bHasSelectionBefore = false;
    CElementPos m_selectionAfterStart{nullptr, 0}, m_selectionAfterEnd{nullptr, 0};
    bool m_bHasSelectionAfter = false;
};

// One step made of several finished page records.
class CCompoundUndoRecord : public CUndoRecord
{
public:
    using CUndoRecord::CUndoRecord;
};
