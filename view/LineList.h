#pragma once
// The laid-out form of one flow of page content: a CLineList of CLayoutLines, each an ordered
// list of CLayoutBoxes. A box is the visible piece of one element (a whole leaf, or a character
// range of a text run); the element tree owns the content, the list only geometry that points
// back into the tree.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/GdiTypes.h"

class CHtmlNode;
class CLayoutLine;
class CLineList;
class CLayoutPosition;

// Box kinds.
namespace BoxKind {
constexpr int LeftFloat = 100;
constexpr int RightFloat = 200;
constexpr int Inline = 300;
constexpr int LineEnd = 400;
} // namespace BoxKind

class CLayoutBox
{
public:
    CLayoutBox(CHtmlNode* element, int start, int end, const RECT& rect, int ascent, int extra);
    virtual ~CLayoutBox() = default;

    CHtmlNode* GetElement() const { return m_pElement; }
    CLayoutLine* GetLine() const { return m_pLine; }
    int GetStart() const { return m_nStart; }
    int GetEnd() const { return m_nEnd; }
    bool IsFloat() const { return m_nKind == BoxKind::LeftFloat || m_nKind == BoxKind::RightFloat; }
    // Top in page coordinates: its line's top plus its own y.
    int GetTop() const;
    // {x, top, x + width, top + height}.
    RECT GetRect() const;
    // Same place, size, element type, range length and shown characters.
    bool IsSame(const CLayoutBox& other) const;

    int m_x = 0, m_y = 0, m_nWidth = 0, m_nHeight = 0;
    int m_nAscent = 0, m_nExtra = 0;
    int m_nKind = BoxKind::Inline;
    int m_nSequence = 0;

private:
    friend class CLayoutLine;
    CHtmlNode* m_pElement;
    CLayoutLine* m_pLine = nullptr;
    int m_nStart, m_nEnd;
};

class CLayoutLine
{
public:
    explicit CLayoutLine(CLineList* owner) : m_pOwner(owner) {}
    CLayoutLine(const CLayoutLine&) = delete;
    CLayoutLine& operator=(const CLayoutLine&) = delete;

    CLineList* GetOwner() const { return m_pOwner; }
    const std::vector<std::unique_ptr<CLayoutBox>>& GetBoxes() const { return m_boxes; }
    bool IsEmpty() const { return m_boxes.empty(); }
    CLayoutBox* FirstBox() const { return m_boxes.empty() ? nullptr : m_boxes.front().get(); }
    CLayoutBox* LastBox() const { return m_boxes.empty() ? nullptr : m_boxes.back().get(); }
    int IndexOf(const CLayoutBox* box) const;

    // An inline box or text piece made by the flow; its descent is its height less its ascent.
    void AppendBox(std::unique_ptr<CLayoutBox> box);
    // A float or line-end box; the descent is the one given.
    void AddBox(std::unique_ptr<CLayoutBox> box, int descent);
    CLayoutBox* AddLeftFloatBox(CHtmlNode* element, const RECT& rect, int ascent, int descent, int extra);
    CLayoutBox* AddRightFloatBox(CHtmlNode* element, const RECT& rect, int ascent, int descent, int extra);
    // Closes the line: its height from its metrics, its spacing below.
    void Finish(bool softBreak, int spacing);

    int GetTop() const;
    int GetAdvance() const { return m_nHeight + m_nSpacingBelow; }
    // Space between the last inline box and the right margin (never negative).
    int GetFreeWidth(int rightMargin) const;

    CLayoutBox* GetNextBox(const CLayoutBox* box) const;
    CLayoutBox* GetPrevBox(const CLayoutBox* box) const;
    // The first box whose element takes the caret.
    CLayoutBox* FindCaretBox() const;
    CLayoutBox* FindBoxAtOffset(const CHtmlNode* element, int offset) const;
    bool PlaceAtLineStart(CLayoutPosition& pos) const;
    bool PlaceAtLineEnd(CLayoutPosition& pos) const;
    // The caret at x on this line.
    bool CaretAtX(CLayoutPosition& pos, int x) const;
    bool IsAtLineStart(const CLayoutPosition& pos) const;
    bool IsAtLineEnd(const CLayoutPosition& pos) const;

    int m_nAscent = 0, m_nDescent = 0, m_nExtra = 0;
    int m_nHeight = 16;
    int m_nWidth = 0;
    int m_nBoxHeight = 0;
    int m_y = 0, m_nCreationY = 0;
    int m_x = 0;
    int m_nAlignment = 0;
    bool m_bSoftBreak = false;
    bool m_bRightFloat = false;
    int m_nBoxCounter = 0;
    int m_nSpacingBelow = 0;

private:
    void Place(std::unique_ptr<CLayoutBox> box, bool straightToTail);
    void AddMetrics(const CLayoutBox& box, int descent);

    CLineList* m_pOwner;
    std::vector<std::unique_ptr<CLayoutBox>> m_boxes;
};

// The left and right edges of a flow, and the floats that narrow it. Floats are recorded but do
// not narrow the margins yet.
class CFloatMargins
{
public:
    int m_nLeftEdge = 0;
    int m_nRightEdge = 0;
    int GetLeftMargin(int /*y*/) const { return m_nLeftEdge; }
    int GetRightMargin(int /*y*/) const { return m_nRightEdge; }
    // The first y at or below `y` where a width fits beside the floats.
    int FindYForWidth(int y, int /*width*/) const { return y; }
    void AddFloat(int y, int x, int width, int height, bool left);
    int GetLowestBottom() const;
    void Clear() { m_floats.clear(); }

private:
    struct Float
    {
        int y, x, width, height;
        bool left;
    };
    std::vector<Float> m_floats;
};

class CLineList
{
public:
    CLineList() = default;
    CLineList(const CLineList&) = delete;
    CLineList& operator=(const CLineList&) = delete;

    const std::vector<std::unique_ptr<CLayoutLine>>& GetLines() const { return m_lines; }
    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    CLayoutLine* FirstLine() const { return m_lines.empty() ? nullptr : m_lines.front().get(); }
    CLayoutLine* LastLine() const { return m_lines.empty() ? nullptr : m_lines.back().get(); }
    int IndexOf(const CLayoutLine* line) const;
    CLayoutLine* NextLine(const CLayoutLine* line) const;
    CLayoutLine* PrevLine(const CLayoutLine* line) const;

    CFloatMargins& GetMargins() { return m_margins; }
    const CFloatMargins& GetMargins() const { return m_margins; }

    CLayoutLine* NewLine(int alignment, int x, int y);
    // Closes the line and adds it to the list's extents; answers its advance.
    int AddFinishedLine(CLayoutLine* line, bool softBreak, int spacing);
    // Takes an empty line off the tail (the flow ended on it).
    void DropEmptyTail();
    void RemoveAll();

    CLayoutLine* FindLineAtY(int y) const;
    // The box that shows the element at the offset (see the .cpp for the paragraph rule).
    CLayoutBox* FindBoxAtOffset(const CHtmlNode* element, int offset) const;
    CLayoutBox* GetNextBox(const CLayoutBox* box) const;
    CLayoutBox* GetPrevBox(const CLayoutBox* box) const;
    // Moves the position to the nearest caret-taking box after / before its own.
    bool StepToNextBox(CLayoutPosition& pos) const;
    bool StepToPreviousBox(CLayoutPosition& pos) const;
    bool PlaceAtListStart(CLayoutPosition& pos) const;
    bool PlaceAtListEnd(CLayoutPosition& pos) const;
    bool IsAtStart(const CLayoutPosition& pos) const;
    bool IsAtEnd(const CLayoutPosition& pos) const;

    int m_yOrigin = 0;
    int m_nContentHeight = 0;
    int m_nContentWidth = 0;
    int m_nTallestAdvance = 0;

private:
    std::vector<std::unique_ptr<CLayoutLine>> m_lines;
    CFloatMargins m_margins;
};
