/*
 * Passes undo actions to a borrowed record and gathers the changed containers without duplicates,
 * in the order they were first noted.
 */
#include "elements/EditTransaction.h"

#include "elements/Composite.h"
#include "elements/UndoRecord.h"

#include <algorithm>

void CEditTransaction::AddUndoAction(std::unique_ptr<CUndoAction> action)
{
    if (m_pRecord) m_pRecord->AddAction(std::move(action));
}

void CEditTransaction::NoteChangedLeaf(CHtmlNode* leaf)
{
    // A leaf without a parent passes null on, which is ignored.
    if (leaf) NoteChangedElement(leaf->GetParent());
}

void CEditTransaction::NoteChangedElement(CHtmlNode* element)
{
    if (element && std::find(m_changed.begin(), m_changed.end(), element) == m_changed.end())
        m_changed.push_back(element);
}
