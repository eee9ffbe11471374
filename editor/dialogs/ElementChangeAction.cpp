/*
 * Runs an element change at once through its redo closure and, while a transaction is recording,
 * stores both closures as an action that can replay the change in either direction.
 */
#include "editor/dialogs/ElementChangeAction.h"

#include <memory>

#include "elements/EditTransaction.h"

CElementChangeAction::CElementChangeAction(CHtmlNode* node, std::function<void()> undo, std::function<void()> redo)
    : m_node(node), m_undo(std::move(undo)), m_redo(std::move(redo))
{
}

void CElementChangeAction::Undo(CEditTransaction* transaction)
{
    m_undo();
    if (transaction) transaction->NoteChangedElement(m_node.get());
}

void CElementChangeAction::Redo(CEditTransaction* transaction)
{
    m_redo();
    if (transaction) transaction->NoteChangedElement(m_node.get());
}

void ChangeElement(CHtmlNode* node, CEditTransaction* transaction, std::function<void()> undo,
                   std::function<void()> redo)
{
    // Must run before the closures are moved into the action below, which leaves `redo`
    // unspecified.
    redo();
    if (!transaction) return;
    transaction->NoteChangedElement(node);
    if (transaction->IsRecording())
        transaction->AddUndoAction(std::make_unique<CElementChangeAction>(node, std::move(undo), std::move(redo)));
}
