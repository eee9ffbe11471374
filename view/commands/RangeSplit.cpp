#include "view/commands/RangeSplit.h"

#include "elements/Element.h"
#include "elements/TString.h"

using namespace ElementType;

namespace {

bool SplitsRun(const CElement* leaf, int offset)
{
    return leaf && leaf->IsType(TString) && offset > 0 && offset < leaf->GetTextLength();
}

// The leaf that ends the range at a position: the character at the position is not in it.
CElement* RangeEnd(const CElementPos& pos, CEditTransaction& transaction)
{
    CElement* leaf = LeafAt(pos);
    if (!leaf) return nullptr;
    if (pos.m_nOffset <= 0) return leaf->GetPrevLeaf();
    if (SplitsRun(leaf, pos.m_nOffset)) {
        CTString* second = nullptr;
        return static_cast<CTString*>(leaf)->SplitText(pos.m_nOffset, second, &transaction);
    }
    return leaf;
}

// The leaf that starts the range at a position.
CElement* RangeStart(const CElementPos& pos, CEditTransaction& transaction)
{
    CElement* leaf = LeafAt(pos);
    if (!leaf) return nullptr;
    if (SplitsRun(leaf, pos.m_nOffset)) {
        CTString* second = nullptr;
        static_cast<CTString*>(leaf)->SplitText(pos.m_nOffset, second, &transaction);
        return second;
    }
    if (pos.m_nOffset > 0 && pos.m_nOffset >= leaf->GetEndOffset()) return leaf->GetNextLeaf();
    return leaf;
}

} // namespace

bool CLeafRange::IsValid() const
{
    if (!first || !last) return false;
    for (CElement* leaf = first; leaf; leaf = leaf->GetNextLeaf())
        if (leaf == last) return true;
    return false;
}

CElement* LeafAt(const CElementPos& pos)
{
    CHtmlNode* node = pos.m_pElement;
    return node && node->IsType(Element) ? static_cast<CElement*>(node) : nullptr;
}

CLeafRange SplitRange(const CElementPos& from, const CElementPos& to, CEditTransaction& transaction)
{
    // The end first: when both ends are in one run, the start's split works on the first part
    // that the end's split left.
    CLeafRange range;
    CElementPos start = from;
    range.last = RangeEnd(to, transaction);
    if (to.m_pElement == from.m_pElement && range.last && range.last != from.m_pElement) start.m_pElement = range.last;
    const bool startSplitsLast = SplitsRun(LeafAt(start), start.m_nOffset) && LeafAt(start) == range.last;
    range.first = RangeStart(start, transaction);
    if (startSplitsLast) range.last = range.first;
    return range;
}
