/*
 * Moves and tests a place in the laid-out text, held as a box and an offset into that box's
 * element. Locate turns an element and offset into such a place through the line list, the Step
 * methods carry it from box to box, and GetElementPos turns it back. Line and list are reached
 * through the box, so without a box the steps and tests answer false.
 */
#include "view/LayoutPosition.h"

#include <algorithm>

#include "elements/Element.h"
#include "view/LineList.h"

namespace {
// The type test guards the cast. For other nodes NextChar and PrevChar count one offset as one
// character.
const CElement* Leaf(const CLayoutBox* box)
{
    CHtmlNode* node = box ? box->GetElement() : nullptr;
    return node && node->IsType(ElementType::Element) ? static_cast<const CElement*>(node) : nullptr;
}
int NextChar(const CLayoutBox* box, int offset)
{
    const CElement* leaf = Leaf(box);
    return leaf ? leaf->NextCharOffset(offset) : offset + 1;
}
int PrevChar(const CLayoutBox* box, int offset)
{
    const CElement* leaf = Leaf(box);
    return leaf ? leaf->PrevCharOffset(offset) : offset - 1;
}
} // namespace

CHtmlNode* CLayoutPosition::GetElement() const
{
    return m_pBox ? m_pBox->GetElement() : nullptr;
}
CLayoutLine* CLayoutPosition::GetLine() const
{
    return m_pBox ? m_pBox->GetLine() : nullptr;
}
CLineList* CLayoutPosition::GetLineList() const
{
    return GetLine() ? GetLine()->GetOwner() : nullptr;
}
int CLayoutPosition::GetLineHeight() const
{
    return GetLine() ? GetLine()->m_nHeight : 0;
}

// The end offset counts as inside only for the last box of a line; elsewhere it belongs to the box
// that follows.
bool CLayoutPosition::IsInBox() const
{
    if (!m_pBox) return false;
    if (m_pBox->GetStart() <= m_nOffset && m_nOffset < m_pBox->GetEnd()) return true;
    return m_nOffset == m_pBox->GetEnd() && GetLine() && GetLine()->LastBox() == m_pBox;
}

bool CLayoutPosition::FromElementPos(const CLineList& list, const CElementPos& pos)
{
    if (!pos.m_pElement) {
        Init();
        return false;
    }
    return Locate(list, pos.m_pElement, pos.m_nOffset);
}

bool CLayoutPosition::Locate(const CLineList& list, const CHtmlNode* element, int offset)
{
    if (CLayoutBox* box = list.FindBoxAtOffset(element, offset)) {
        Set(box, offset);
        return true;
    }
    // A failed search clears the position, so no earlier box is left in it.
    Init();
    return false;
}

// At the end of a line the place is given as the start of the next box, if there is one. In a last
// box 0..5, offset 5 moves on, but with m_bTrailing set it stays 5.
CElementPos CLayoutPosition::GetElementPos() const
{
    CElementPos pos;
    if (!m_pBox) return pos;
    const bool lastOfLine = GetLine() && GetLine()->LastBox() == m_pBox;
    const bool atEnd = m_bTrailing ? m_nOffset > m_pBox->GetEnd() : m_nOffset >= m_pBox->GetEnd();
    if (lastOfLine && atEnd) {
        CLayoutPosition next = *this;
        if (next.StepForward()) {
            pos.m_pElement = next.GetElement();
            pos.m_nOffset = next.m_nOffset;
            return pos;
        }
    }
    pos.m_pElement = m_pBox->GetElement();
    pos.m_nOffset = m_nOffset;
    return pos;
}

// Moves by one offset, not by one character, and never rests on a box's end: in a box 0..5 it goes
// from 3 to 4, then to the start of the next box.
bool CLayoutPosition::StepForward()
{
    if (!m_pBox) return false;
    if (m_nOffset < m_pBox->GetEnd() - 1) {
        ++m_nOffset;
        return true;
    }
    CLayoutBox* next = GetLine()->GetNextBox(m_pBox);
    if (!next) return false;
    Set(next, next->GetStart());
    return true;
}

// Moves by whole characters: a two-byte character at 3 in a box 0..5 ends at 5, past the last
// offset 4, so the step goes to the next box. At a box's edge the list takes over.
bool CLayoutPosition::StepForwardChar()
{
    if (!m_pBox) return false;
    const int next = NextChar(m_pBox, m_nOffset);
    if (next > m_pBox->GetEnd() - 1) {
        CLineList* list = GetLineList();
        return list && list->StepToNextBox(*this);
    }
    m_nOffset = next;
    return true;
}

bool CLayoutPosition::StepBack()
{
    if (!m_pBox) return false;
    if (m_nOffset <= m_pBox->GetStart()) {
        CLineList* list = GetLineList();
        return list && list->StepToPreviousBox(*this);
    }
    m_nOffset = PrevChar(m_pBox, m_nOffset);
    return true;
}

bool CLayoutPosition::StepBackChar()
{
    if (!m_pBox) return false;
    if (m_pBox->GetStart() < m_nOffset) {
        m_nOffset = PrevChar(m_pBox, m_nOffset);
        return true;
    }
    // Crosses to the earlier box through the line, where StepBack leaves that to the list.
    CLayoutBox* prev = GetLine()->GetPrevBox(m_pBox);
    if (!prev) return false;
    // The start of the box's last character: a box of Chinese or Japanese text may end with a
    // character of several bytes rather than with a blank.
    Set(prev, std::max(prev->GetStart(), PrevChar(prev, prev->GetEnd())));
    return true;
}

bool CLayoutPosition::IsAtLineStart() const
{
    return GetLine() && GetLine()->IsAtLineStart(*this);
}
bool CLayoutPosition::IsAtLineEnd() const
{
    return GetLine() && GetLine()->IsAtLineEnd(*this);
}
bool CLayoutPosition::IsAtListStart() const
{
    return GetLineList() && GetLineList()->IsAtStart(*this);
}
bool CLayoutPosition::IsAtListEnd() const
{
    return GetLineList() && GetLineList()->IsAtEnd(*this);
}
