#pragma once
// A place in the element tree: an element and a character offset in it. It survives relayout,
// which is why undo records and tree edits keep places this way.

class CHtmlNode;

struct CElementPos
{
    CElementPos() = default;
    CElementPos(CHtmlNode* element, int offset) : m_pElement(element), m_nOffset(offset) {}

    // No position: a null element and offset -1.
    void Clear()
    {
        m_pElement = nullptr;
        m_nOffset = -1;
    }
    bool IsSet() const { return m_pElement != nullptr; }
    bool operator==(const CElementPos& other) const
    {
        return m_pElement == other.m_pElement && m_nOffset == other.m_nOffset;
    }

    CHtmlNode* m_pElement = nullptr;
    int m_nOffset = -1;
};
