#include "elements/UndoHistory.h"

CUndoHistory& CUndoHistory::Get()
{
    static CUndoHistory history;
    return history;
}

std::unique_ptr<CUndoRecord> CUndoHistory::AddRecord(std::unique_ptr<CUndoRecord> record)
{
    if (!record || !record->HasActions()) return record;
    DeleteRedoRecords();
    if (GetCount() >= MaxRecords) DeleteOldest();
    int at = m_nUndo + 1;
    m_records.insert(m_records.begin() + at, std::move(record));
    m_nUndo = at;
    ++m_nChangeCount;
    return nullptr;
}

CUndoRecord* CUndoHistory::StepUndo()
{
    if (m_nUndo < 0) return nullptr;
    CUndoRecord* record = GetRecord(m_nUndo);
    m_nRedo = m_nUndo;
    --m_nUndo;
    --m_nChangeCount;
    return record;
}

CUndoRecord* CUndoHistory::StepRedo()
{
    if (m_nRedo < 0) return nullptr;
    CUndoRecord* record = GetRecord(m_nRedo);
    m_nUndo = m_nRedo;
    m_nRedo = m_nRedo + 1 < GetCount() ? m_nRedo + 1 : -1;
    ++m_nChangeCount;
    return record;
}

void CUndoHistory::Clear()
{
    for (auto& record : m_records)
        record.reset();
    m_records.clear();
    m_nUndo = m_nRedo = -1;
    m_nChangeCount = 0;
}

void CUndoHistory::DeleteOldest()
{
    if (m_records.empty()) return;
    m_records.erase(m_records.begin());
    // The cursors are indexes: they follow the records one place down.
    if (m_nUndo >= 0) --m_nUndo;
    if (m_nRedo >= 0) m_nRedo = m_nRedo > 0 ? m_nRedo - 1 : -1;
}

void CUndoHistory::DeleteRedoRecords()
{
    if (m_nRedo < 0) return;
    while (GetCount() > m_nRedo)
        m_records.pop_back();
    m_nRedo = -1;
}

void CUndoHistory::RemoveRecordsOf(const void* owner)
{
    for (int i = 0; i < GetCount();) {
        if (GetRecord(i)->GetOwner() != owner) {
            ++i;
            continue;
        }
        m_records.erase(m_records.begin() + i);
        // A cursor at the removed record falls back to the latest step before it, so the next
        // Undo reverses a step that is still in effect.
        if (m_nUndo >= i) --m_nUndo;
    }
    // Redo is off afterwards; the undone steps past the undo cursor could never be reached
    // again and would be put back out of order by the next step, so they go too.
    while (GetCount() > m_nUndo + 1)
        m_records.pop_back();
    m_nRedo = -1;
}
