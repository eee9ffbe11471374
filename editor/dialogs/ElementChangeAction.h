#pragma once
// An in-place change of an element's own values as one undo action: the element stays the same
// node (so caret and selection positions that refer to it stay valid) and the action holds a
// reference to it while the history can still undo.

#include <functional>

#include "elements/NodeActions.h"
#include "elements/UndoAction.h"

class CElementChangeAction : public CUndoAction
{
public:
    CElementChangeAction(CHtmlNode* node, std::function<void()> undo, std::function<void()> redo);
    void Undo(CEditTransaction* transaction) override;
    void Redo(CEditTransaction* transaction) override;

private:
    CRefPtr<CHtmlNode> m_node;
    std::function<void()> m_undo, m_redo;
};

// Runs `redo` on the node now; with a recording transaction the change becomes an action of its
// record. The transaction (when given) notes the node for relayout.
void ChangeElement(CHtmlNode* node, CEditTransaction* transaction, std::function<void()> undo,
                   std::function<void()> redo);
