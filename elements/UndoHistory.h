#pragma once
// An undo history: the records of the last user steps, oldest first, at most 99. Each page keeps
// its own (CHTMLDoc::GetUndoHistory), which its view, the table commands and the frameset
// designer file their steps in; the program's one (Get) serves what edits no page. The undo
// cursor names the record the next Undo reverses, the redo cursor the one the next Redo
// re-applies (-1: none): always the record right after the undo cursor, when there is one.
// Records leave the list before they are freed, so what a freed record frees in turn may change
// the history safely.

#include "elements/UndoRecord.h"

#include <memory>
#include <vector>

class CUndoHistory
{
public:
    static constexpr int MaxRecords = 99;

    // The history of the program, for steps that belong to no page.
    static CUndoHistory& Get();

    CUndoHistory() = default;
    ~CUndoHistory() { Clear(); }
    CUndoHistory(const CUndoHistory&) = delete;
    CUndoHistory& operator=(const CUndoHistory&) = delete;

    // Takes the record unless it has no actions; then it is given back to the caller. With
    // `opensRun` it is the start of a run (typing) that later records may join while it is open.
    std::unique_ptr<CUndoRecord> AddRecord(std::unique_ptr<CUndoRecord> record, bool opensRun = false);
    // The run still open: the latest record, added as a run, with nothing done to the history
    // since (no other step, undo, redo or save). Null when none is open.
    CUndoRecord* GetOpenRun() const { return m_pOpenRun; }
    // Joins the actions of `record` to the open run: one Undo takes them back together.
    void JoinOpenRun(CUndoRecord& record);
    // The record the caller then undoes / redoes; only called when CanUndo / CanRedo hold.
    CUndoRecord* StepUndo();
    CUndoRecord* StepRedo();
    bool CanUndo() const { return m_nUndo >= 0; }
    bool CanRedo() const { return m_nRedo >= 0; }
    void Clear();
    void DeleteOldest();
    void DeleteRedoRecords();
    void SetChangeCount(bool changed)
    {
        m_nChangeCount = changed ? 1 : 0;
        m_pOpenRun = nullptr;
    }
    int GetChangeCount() const { return m_nChangeCount; }
    // Removes the records of one owner (a frame's view that closes or takes another page, in the
    // history its frameset page shares with the other frames); the other owners' steps keep their
    // order on both sides of the cursors.
    void RemoveRecordsOf(const void* owner);

    int GetCount() const { return static_cast<int>(m_records.size()); }
    CUndoRecord* GetRecord(int index) const { return m_records[static_cast<size_t>(index)].get(); }
    int GetUndoIndex() const { return m_nUndo; }
    int GetRedoIndex() const { return m_nRedo; }

private:
    void FollowUndoCursor();
    static void Free(std::vector<std::unique_ptr<CUndoRecord>> gone);

    std::vector<std::unique_ptr<CUndoRecord>> m_records;
    int m_nUndo = -1;
    int m_nRedo = -1;
    int m_nChangeCount = 0;
    CUndoRecord* m_pOpenRun = nullptr;
};
