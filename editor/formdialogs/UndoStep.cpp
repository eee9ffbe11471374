/*
 * Records one edit and files it in the undo history.
 */
#include "editor/formdialogs/UndoStep.h"

#include <memory>

#include "elements/EditTransaction.h"
#include "elements/UndoHistory.h"

bool RunAsUndoStep(CUndoHistory& history, const void* owner, const std::function<void(CEditTransaction&)>& edit)
{
    auto record = std::make_unique<CPageUndoRecord>(owner);
    {
        // The scope ends the transaction before its record is handed over.
        CEditTransaction transaction(record.get());
        edit(transaction);
    }
    return history.AddRecord(std::move(record)) == nullptr;
}
