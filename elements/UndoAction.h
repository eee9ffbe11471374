#pragma once
// One reversible change. Records are actions too, so a finished record can be one action of an
// outer record.

class CEditTransaction;
class CHtmlNode;

class CUndoAction
{
public:
    CUndoAction() = default;
    virtual ~CUndoAction() = default;
    CUndoAction(const CUndoAction&) = delete;
    CUndoAction& operator=(const CUndoAction&) = delete;

    // The transaction is the one the undoing record opened; it holds no undo record, so nothing
    // is recorded while undoing, but the edits note the containers they change.
    virtual void Undo(CEditTransaction* transaction) = 0;
    virtual void Redo(CEditTransaction* transaction) = 0;
};

// An action about one node of the element tree.
class CNodeAction : public CUndoAction
{
public:
    explicit CNodeAction(CHtmlNode* node) : m_pNode(node) {}
    CHtmlNode* GetNode() const { return m_pNode; }

protected:
    CHtmlNode* m_pNode;
};
