#pragma once
// One dialog's change of the page as one step of the undo history.

#include <functional>

class CEditTransaction;
class CUndoHistory;

// Runs `edit` with a recording transaction and files what it recorded as one record of the
// history (owner: the page view). True when a step was filed; an edit that recorded nothing
// files nothing.
bool RunAsUndoStep(CUndoHistory& history, const void* owner, const std::function<void(CEditTransaction&)>& edit);
