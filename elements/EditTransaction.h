#pragma once
// The scope of one editing command as the element tree sees it: the undo record its edits
// append actions to (none: nothing is recorded) and the containers whose layout the edits
// changed. The page view builds its full transaction (caret, selection, relayout of the noted
// range) on top of this.

#include <memory>
#include <vector>

class CHtmlNode;
class CUndoAction;
class CUndoRecord;

class CEditTransaction
{
public:
    // The record is borrowed; it receives the actions of the edits made in this transaction.
    explicit CEditTransaction(CUndoRecord* record = nullptr) : m_pRecord(record) {}
    virtual ~CEditTransaction() = default;
    CEditTransaction(const CEditTransaction&) = delete;
    CEditTransaction& operator=(const CEditTransaction&) = delete;

    CUndoRecord* GetUndoRecord() const { return m_pRecord; }
    bool IsRecording() const { return m_pRecord != nullptr; }

    // Appends the action to the record; without a record the action is dropped (and with it
    // the references it took).
    void AddUndoAction(std::unique_ptr<CUndoAction> action);

    // Every tree edit given a transaction notes the container whose layout it changed.
    virtual void NoteChangedElement(CHtmlNode* element);
    // An edit of a leaf's own content (a run's text) notes the leaf: where lines end only at line
    // breaks, its line may be all that needs laying out. Notes its container by default.
    virtual void NoteChangedLeaf(CHtmlNode* leaf);
    const std::vector<CHtmlNode*>& GetChangedElements() const { return m_changed; }

private:
    CUndoRecord* m_pRecord;
    std::vector<CHtmlNode*> m_changed;
};
