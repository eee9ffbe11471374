#pragma once
// Turning a selection into a range of whole leaves: a run is split where the range begins and
// where it ends, so that formatting and copying work on whole elements.

#include "elements/ElementPos.h"

class CEditTransaction;
class CElement;

struct CLeafRange
{
    CElement* first = nullptr;
    CElement* last = nullptr;
    // Both set, and last is first or a leaf after it.
    bool IsValid() const;
};

// The leaf at a position, or null.
CElement* LeafAt(const CElementPos& pos);
// Splits the runs at the two ends (the end first) and answers the leaves from the first to the
// last selected one. The splits are recorded in the transaction.
CLeafRange SplitRange(const CElementPos& from, const CElementPos& to, CEditTransaction& transaction);
