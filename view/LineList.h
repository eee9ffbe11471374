#pragma once
// The laid-out form of one flow of page content: a CLineList of CLayoutLines, each an ordered
// list of CLayoutBoxes. A box is the visible piece of one element (a whole leaf, or a character
// range of a text run); the element tree owns the content, the list only geometry that points
// back into the tree.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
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
    // {x, top, x + width, top + height}; a box that shows the name marker reaches at least as far
    // right as the marker, so that painting and pointing take the whole marker in.
    RECT GetRect() const;
    // Whether the box shows the name marker above its element, and how much taller that made it.
    bool HasNameMarker() const { return m_nNameMarkerHeight > 0; }
    int GetNameMarkerHeight() const { return m_nNameMarkerHeight; }
    // Where the element itself is drawn: the box below its name marker.
    RECT GetElementRect() const;
    // Same element, place, size, range length and shown characters.
    bool IsSame(const CLayoutBox& other) const;

    int m_x = 0, m_y = 0, m_nWidth = 0, m_nHeight = 0;
    int m_nAscent = 0, m_nExtra = 0;
    int m_nKind = BoxKind::Inline;
    int m_nSequence = 0;

private:
    friend class CLayoutLine;
    friend class CLineList;
    CHtmlNode* m_pElement;
    CLayoutLine* m_pLine = nullptr;
    int m_nStart, m_nEnd;
    int m_nNameMarkerHeight = 0;
    // The characters a text box showed when it was laid out: the run's text changes in place, so
    // the old lines of a relayout cannot read their characters from the run any more.
    std::string m_shown;
};

// Whether a box of the element starting at `start` shows the name marker. Only the screen shows
// it, and only for what carries a name: a named element (a named place only as the first thing
// of a named container, where it stands for that name), or the first box of an element that
// opens, as the first child at every step up, a container with a name.
bool ShowsNameMarker(const CHtmlNode* element, int start);

class CLayoutLine
{
public:
    explicit CLayoutLine(CLineList* owner) : m_pOwner(owner) {}
    void SetOwner(CLineList* owner) { m_pOwner = owner; }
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

    // Top in the flow's coordinates, and where the flow stood when the line began (above its top
    // when the line went down past floats). The lines below a splice keep the values they had
    // until they are read: see CLineList::SpliceLines.
    int GetY() const;
    int GetCreationY() const;
    int GetTop() const;
    int GetAdvance() const { return m_nHeight + m_nSpacingBelow; }
    // Space between the last inline box and the right margin (never negative).
    int GetFreeWidth(int rightMargin) const;

    CLayoutBox* GetNextBox(const CLayoutBox* box) const;
    CLayoutBox* GetPrevBox(const CLayoutBox* box) const;
    CLayoutBox* FindBoxAtOffset(const CHtmlNode* element, int offset) const;
    bool PlaceAtLineStart(CLayoutPosition& pos) const;
    bool PlaceAtLineEnd(CLayoutPosition& pos) const;
    bool IsAtLineStart(const CLayoutPosition& pos) const;
    bool IsAtLineEnd(const CLayoutPosition& pos) const;

    // Comparisons used when a relayout decides what changed.
    bool SameBoxes(const CLayoutLine& other) const;
    bool SameFloats(const CLayoutLine& other) const;
    // The smallest x of the boxes from the first pair that differs on, in both lines; 0 when a
    // line runs out first.
    int FirstDifferentX(const CLayoutLine& other) const;

    int m_nAscent = 0, m_nDescent = 0, m_nExtra = 0;
    int m_nHeight = 16;
    int m_nWidth = 0;
    int m_nBoxHeight = 0;
    int m_x = 0;
    int m_nAlignment = 0;
    bool m_bSoftBreak = false;
    bool m_bRightFloat = false;
    int m_nBoxCounter = 0;
    int m_nSpacingBelow = 0;
    // The open descriptions (tags of a definition list) that indented the flow when the line began.
    int m_nDescriptionIndents = 0;
    // The definition lists open when the line began, each with whether a description of it
    // indents (null: none open). Tags close the open line before they change these, so they hold
    // all through the line; lines between the same tags share one record.
    std::shared_ptr<const std::vector<bool>> m_pDefinitionLists;
    // The "center" tags open when the line began: the alignment outside each, innermost last
    // (null: none open). Like the definition lists, they change only between lines.
    std::shared_ptr<const std::vector<int>> m_pCentres;

private:
    friend class CLineList;
    void Place(std::unique_ptr<CLayoutBox> box, bool straightToTail);
    void AddMetrics(const CLayoutBox& box, int descent);
    // Hands the boxes to `spare` and returns to a new line's state, keeping the room for boxes.
    void Recycle(std::vector<std::unique_ptr<CLayoutBox>>& spare);

    CLineList* m_pOwner;
    // Where the line stands in its owner's list and its two y values, as they were when the list
    // last set them: a line below the last splices adds the list's pending moves (see
    // CLineList::IndexOf, GetY).
    int m_nIndex = -1;
    int m_y = 0, m_nCreationY = 0;
    std::vector<std::unique_ptr<CLayoutBox>> m_boxes;
};

// The left and right edges of a flow and the floats (left- and right-aligned pictures and
// tables) that push them in: for any y, how far the margins are pushed, where the next line of a
// given width can start, and how low the floats reach. A float covers y when top <= y < bottom;
// the exclusive queries leave out a float whose top is y.
class CFloatMargins
{
public:
    struct Float
    {
        int top, x, width, height;
        int ref1, ref2;
        int placementY;
        int Bottom() const { return top + height; }
    };

    void SetLeftEdge(int x) { m_nLeftEdge = x; }
    void SetRightEdge(int x) { m_nRightEdge = x; }
    int GetLeftEdge() const { return m_nLeftEdge; }
    int GetRightEdge() const { return m_nRightEdge; }

    void AddLeftFloat(int top, int x, int width, int height, int ref1 = 16, int ref2 = 16);
    void AddRightFloat(int top, int x, int width, int height, int ref1 = 16, int ref2 = 16);
    int GetLeftMargin(int y, bool inclusive = true) const;
    int GetRightMargin(int y, bool inclusive = true) const;
    bool FitsAt(int y, int width) const;
    // The first float top or bottom at or below y where the width fits; y itself when it fits
    // there. When no float edge is found the lowest float bottom, below which nothing narrows.
    int FindYForWidth(int y, int width) const;
    int GetFloatsBottom() const;
    bool HasFloatAt(int y) const;
    void RemoveFloatsAt(int y);
    void RemoveAll();
    // Moves the floats placed on the line at lineY to the line's baseline.
    void MoveLineFloats(int baselineOffset, int lineY);
    // For a relayout of a line range: the floats placed at or below y move by the shift, floats
    // placed on the replaced lines go, the replacement lines' floats come in.
    void ShiftFloatsPlacedFrom(int y, int shift);
    void RemoveFloatsPlacedIn(int fromY, int toY);
    // Adds (shares) the other's floats that the filter takes.
    void AddFloatsFrom(const CFloatMargins& other, const std::function<bool(const Float&)>& take);
    const std::vector<std::shared_ptr<Float>>& GetLeftFloats() const { return m_left; }
    const std::vector<std::shared_ptr<Float>>& GetRightFloats() const { return m_right; }

    int m_nLeftEdge = 10;
    int m_nRightEdge = 0;

private:
    static void InsertSorted(std::vector<std::shared_ptr<Float>>& list, std::shared_ptr<Float> record);

    void Added(const Float& record);

    std::vector<std::shared_ptr<Float>> m_left, m_right; // each sorted by top
    // The tallest float ever added: a float covering y has its top no higher than y - tallest,
    // so a query looks only at the records from there, not at every float above.
    int m_nTallest = 0;
    // Whether some float was placed with two different base offsets (its line is then found
    // by reckoning, not by its top).
    bool m_bMixedRefs = false;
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
    // How far the line's stored y lies above its place: the pending move when the line stands
    // below the last splices, else 0.
    int PendingShiftOf(const CLayoutLine& line) const;
    CLayoutLine* NextLine(const CLayoutLine* line) const;
    CLayoutLine* PrevLine(const CLayoutLine* line) const;

    CFloatMargins& GetMargins() { return m_margins; }
    const CFloatMargins& GetMargins() const { return m_margins; }

    CLayoutLine* NewLine(int alignment, int x, int y);
    // A box for a line of this list. Laying a flow out again makes about as many lines and boxes
    // as the layout before, so the ones RemoveAll threw away are taken again before new ones.
    std::unique_ptr<CLayoutBox> NewBox(CHtmlNode* element, int start, int end, const RECT& rect, int ascent, int extra);
    // Closes the line and adds it to the list's extents; answers its advance.
    int AddFinishedLine(CLayoutLine* line, bool softBreak, int spacing);
    // Takes an empty line off the tail (the flow ended on it).
    void DropEmptyTail();
    // Puts the lines of the other list that hold boxes in place of the lines [first, last] (an
    // empty range when last < first: inserted before first) and moves the lines after them by
    // the shift; the extents follow. The other list is left empty; the old lines are deleted.
    void SpliceLines(int first, int last, CLineList& from, int shift);
    // Puts another element in a box of a line of this list: one a layout gives the same box (a
    // paragraph's break made anew when an edit split or joined its paragraph).
    void ReplaceBoxElement(CLayoutBox& box, CHtmlNode* element);
    // Content width and height from the lines and the floats (a splice keeps them itself).
    void RecomputeExtents();
    // The index of the first line whose top or tallest box may reach down to y or below it (every
    // line before it ends above y).
    int FirstLineReaching(int y) const;
    void RemoveAll();
    // Counts the times lines were thrown away: a place kept from before another count points
    // at boxes that are gone.
    unsigned GetGeneration() const { return m_nGeneration; }
    // Counts the lines whose stored place (y and index) a splice set: those it brought in and
    // those it settled; it stays with the edited lines however long the page is.
    long GetLinesPlaced() const { return m_nLinesPlaced; }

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

    // Element lookups.
    // The first and last line that show the element or anything inside it; false when none does.
    bool FindLinesInside(const CHtmlNode* container, int& first, int& last) const;
    CLayoutLine* FindLineOfElementBox(const CHtmlNode* element) const;
    CLayoutLine* FindLastLineOfElementBox(const CHtmlNode* element) const;
    // Without `lastOfRun` the first line showing the element (answer 1). With it the last line of
    // the first run of lines that show it: answer 1 when a line that does not show it follows,
    // 0 with the tail when the run reaches the tail. Answer 0 and null when no line shows it.
    int FindLineShowingElement(const CHtmlNode* element, CLayoutLine*& line, bool lastOfRun) const;
    // x of the element's first box and that box's top; false when no line shows it.
    bool GetElementLineX(const CHtmlNode* element, int& x, int& top) const;
    // The caret at a point in page coordinates: the line whose bottom lies below y (the last
    // line below every line); when x lies off that line, the nearest line above it that x is
    // clear of the floats on; then that line's caret at x, clamped to its ends when `clampX`.
    // Answers the element placed, null when none.
    CHtmlNode* CaretFromPoint(int x, int y, CLayoutPosition& pos, bool clampX) const;
    // The end of the line at y; the last line's end below every line; true for an empty list.
    bool PlaceAtLineEndAtY(CLayoutPosition& pos, int y) const;
    // While dragging: a point right of a line's end is pulled back to it; below the line, to its
    // bottom right corner.
    void ClampPointToLine(const CLayoutLine& line, int& x, int& y) const;
    // Whether only blanks of text runs follow the position before the list ends.
    bool OnlySpacesFollow(const CLayoutPosition& pos) const;

    int m_yOrigin = 0;
    int m_nContentHeight = 0;
    int m_nContentWidth = 0;
    int m_nTallestAdvance = 0;
    // The most any line's height or tallest box reaches below its top.
    int m_nTallestReach = 0;
    // Lines were indented or centred by tags (leaves, not containers: definition lists, centre):
    // a relayout of one container cannot know that from its ancestors; it reads what the tags
    // opened from the lines around it.
    bool m_bTagIndents = false;
    // A "center" tag centred lines: the alignment it leaves behind depends on the paragraphs it
    // crossed, which no line records.
    bool m_bTagCentres = false;

private:
    // The first and last line that show an element. A keystroke on a long page asks where the
    // caret's element and the changed paragraph are shown: the answers come from this index, not
    // from a walk over every line. A layout fills it line by line as it closes them (from an empty
    // list), the splices of a relayout keep it, and a list that has none builds it when first asked.
    struct ElementLines
    {
        CLayoutLine* first;
        CLayoutLine* last;
    };
    const ElementLines* LinesShowing(const CHtmlNode* element) const;
    static int Reach(const CLayoutLine& line);
    // The index of a line of this list (its stored index, or that plus the pending change of
    // count when it stands below the last splices).
    int LineIndex(const CLayoutLine& line) const;
    bool IsPending(const CLayoutLine& line) const;
    // Gives the lines [from, to) their place for good (the pending moves added), or takes it
    // back to the stored form of the lines below the splices.
    void SettleLines(int from, int to);
    void UnsettleLines(int from, int to);
    void SettleAll();
    void ForgetElementIndex() const;
    void IndexLine(CLayoutLine* line) const;

    std::vector<std::unique_ptr<CLayoutLine>> m_lines;
    // A splice moves the lines below it, and on a long page those are most of its lines: instead
    // of each line's y and index, the list notes the move. The lines from index m_nPendingFrom on
    // stand m_nPendingShift lower and m_nPendingCount places further down than they record; the
    // next splice settles only the lines between its range and that index.
    int m_nPendingFrom = 0;
    int m_nPendingShift = 0;
    int m_nPendingCount = 0;
    long m_nLinesPlaced = 0;
    mutable std::unordered_map<const CHtmlNode*, ElementLines> m_elementLines;
    mutable bool m_bElementIndex = false;
    std::vector<std::unique_ptr<CLayoutLine>> m_spareLines;
    std::vector<std::unique_ptr<CLayoutBox>> m_spareBoxes;
    unsigned m_nGeneration = 0;
    CFloatMargins m_margins;
};
