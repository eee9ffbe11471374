#include "elements/UndoHistory.h"

#include <algorithm>

CUndoHistory& CUndoHistory::Get()
{
    static CUndoHistory history;
    return history;
}

std::unique_ptr<CUndoRecord> CUndoHistory::AddRecord(std::unique_ptr<CUndoRecord> record, bool opensRun)
{
    if (!record || !record->HasActions()) return record;
    DeleteRedoRecords();
    if (GetCount() >= MaxRecords) DeleteOldest();
    int at = m_nUndo + 1;
    m_pOpenRun = opensRun ? record.get() : nullptr;
    m_records.insert(m_records.begin() + at, std::move(record));
    m_nUndo = at;
    m_nRedo = -1;
    ++m_nChangeCount;
    return nullptr;
}

void CUndoHistory::JoinOpenRun(CUndoRecord& record)
{
    if (m_pOpenRun) m_pOpenRun->TakeActionsOf(record);
}

CUndoRecord* CUndoHistory::StepUndo()
{
    m_pOpenRun = nullptr;
    if (m_nUndo < 0) return nullptr;
    CUndoRecord* record = GetRecord(m_nUndo);
    m_nRedo = m_nUndo;
    --m_nUndo;
    --m_nChangeCount;
    return record;
}

CUndoRecord* CUndoHistory::StepRedo()
{
    m_pOpenRun = nullptr;
    if (m_nRedo < 0) return nullptr;
    CUndoRecord* record = GetRecord(m_nRedo);
    m_nUndo = m_nRedo;
    m_nRedo = m_nRedo + 1 < GetCount() ? m_nRedo + 1 : -1;
    ++m_nChangeCount;
    return record;
}

void CUndoHistory::FollowUndoCursor()
{
    // The next Redo re-applies the step right after the one the next Undo reverses.
    m_nRedo = m_nUndo + 1 < GetCount() ? m_nUndo + 1 : -1;
}

void CUndoHistory::Free(std::vector<std::unique_ptr<CUndoRecord>> gone)
{
    // Freeing a record can free a view or an element that removes its own records from this
    // history in turn: the history is whole and consistent by now, and the records freed here are
    // no longer in it. The oldest goes first, as the steps were made.
    for (auto& record : gone)
        record.reset();
}

void CUndoHistory::Clear()
{
    std::vector<std::unique_ptr<CUndoRecord>> gone;
    gone.swap(m_records);
    m_pOpenRun = nullptr;
    m_nUndo = m_nRedo = -1;
    m_nChangeCount = 0;
    Free(std::move(gone));
}

void CUndoHistory::DeleteOldest()
{
    if (m_records.empty()) return;
    std::vector<std::unique_ptr<CUndoRecord>> gone;
    if (m_records.front().get() == m_pOpenRun) m_pOpenRun = nullptr;
    gone.push_back(std::move(m_records.front()));
    m_records.erase(m_records.begin());
    // The cursors are indexes: they follow the records one place down. With everything undone
    // the oldest was the next redo step; the one after it takes its place.
    m_nUndo = std::max(-1, m_nUndo - 1);
    FollowUndoCursor();
    Free(std::move(gone));
}

void CUndoHistory::DeleteRedoRecords()
{
    if (m_nRedo < 0) return;
    std::vector<std::unique_ptr<CUndoRecord>> gone;
    for (int i = m_nRedo; i < GetCount(); ++i)
        gone.push_back(std::move(m_records[static_cast<size_t>(i)]));
    m_records.resize(static_cast<size_t>(m_nRedo));
    m_nUndo = std::min(m_nUndo, GetCount() - 1);
    m_nRedo = -1;
    Free(std::move(gone));
}

void CUndoHistory::RemoveRecordsOf(const void* owner)
{
    // Several views share the history (the frames of a frameset, the frameset's own designer):
    // the steps of the others stay where they were, done or undone, so that Undo and Redo still
    // walk them in their order. The steps of one owner only ever depend on that owner's earlier
    // steps, which go with them.
    std::vector<std::unique_ptr<CUndoRecord>> kept, gone;
    m_pOpenRun = nullptr;
    int undo = -1;
    for (int i = 0; i < GetCount(); ++i) {
        auto& record = m_records[static_cast<size_t>(i)];
        if (record->GetOwner() == owner) {
            gone.push_back(std::move(record));
            continue;
        }
        kept.push_back(std::move(record));
        // The undo cursor falls back to the latest step still in effect.
        if (i <= m_nUndo) undo = static_cast<int>(kept.size()) - 1;
    }
    m_records.swap(kept);
    m_nUndo = undo;
    FollowUndoCursor();
    Free(std::move(gone));
}
