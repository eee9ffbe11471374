#pragma once
// A place in the laid-out page: a layout box and a character offset in the box's element. The
// caret, the selection ends and the mouse work with it; it is valid until the next relayout,
// across which places are carried as element positions.

#include "elements/ElementPos.h"

class CHtmlNode;
class CLayoutBox;
class CLayoutLine;
class CLineList;

class CLayoutPosition
{
public:
    CLayoutPosition() = default;
    CLayoutPosition(CLayoutBox* box, int offset) : m_pBox(box), m_nOffset(offset) {}

    void Init()
    {
        m_pBox = nullptr;
        m_nOffset = -1;
    }
    void Set(CLayoutBox* box, int offset)
    {
        m_pBox = box;
        m_nOffset = offset;
    }

    CHtmlNode* GetElement() const;
    CLayoutLine* GetLine() const;
    CLineList* GetLineList() const;
    int GetLineHeight() const;

    bool IsSame(const CLayoutPosition& other) const { return m_pBox == other.m_pBox && m_nOffset == other.m_nOffset; }
    // Within the box's range; its end counts only on the last box of a line.
    bool IsInBox() const;
    void IncrementOffset() { ++m_nOffset; }

    bool FromElementPos(const CLineList& list, const CElementPos& pos);
    bool Locate(const CLineList& list, const CHtmlNode* element, int offset);
    // The element position; the end of a line and the start of the next give the same one.
    CElementPos GetElementPos() const;

    bool StepForward();
    bool StepBack();
    bool StepForwardChar();
    bool StepBackChar();
    bool IsAtLineStart() const;
    bool IsAtLineEnd() const;
    bool IsAtListStart() const;
    bool IsAtListEnd() const;

    CLayoutBox* m_pBox = nullptr;
    int m_nOffset = -1;
    bool m_bTrailing = false;
};
