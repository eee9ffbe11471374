// A line of a laid-out flow: its boxes placed in order (floats to the sides, a line end last),
// its height and baseline from their metrics, and the caret's first and last place on it.

#include "view/LineList.h"

#include <algorithm>
#include <climits>

// Compares addresses and gives -1 for a box that is not on this line.
int CLayoutLine::IndexOf(const CLayoutBox* box) const
{
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i].get() == box) return static_cast<int>(i);
    return -1;
}

// Takes ownership and sets the box's way back to its line. In a line of text, text, right float,
// right float, a further text box goes in at index 2: the search starts at the last box and steps
// back over the right floats before it. With straightToTail the box goes behind them all.
void CLayoutLine::Place(std::unique_ptr<CLayoutBox> box, bool straightToTail)
{
    box->m_pLine = this;
    // Right floats (and a line end) stay at the end of the line in arrival order; everything
    // else goes in front of them.
    std::size_t at = m_boxes.size();
    if (!straightToTail && at > 0) {
        const int tailKind = m_boxes.back()->m_nKind;
        if (tailKind == BoxKind::RightFloat || tailKind == BoxKind::LineEnd) {
            at = m_boxes.size() - 1;
            while (at > 0 && m_boxes[at - 1]->m_nKind == BoxKind::RightFloat)
                --at;
        }
    }
    m_boxes.insert(m_boxes.begin() + static_cast<std::ptrdiff_t>(at), std::move(box));
}

// Once the line has a right float it spans the whole room between the margins, and box widths are
// no longer added up. The extra is taken only from a box that reaches the line's ascent: with
// ascent 12, a box of ascent 15 and extra 2 gives 15 and 2, and a later one of ascent 10 and extra
// 5 leaves both alone.
void CLayoutLine::AddMetrics(const CLayoutBox& box, int descent)
{
    if (m_bRightFloat)
        m_nWidth = m_pOwner ? m_pOwner->GetMargins().m_nRightEdge - m_pOwner->GetMargins().m_nLeftEdge : m_nWidth;
    else
        m_nWidth += box.m_nWidth;
    if (box.m_nAscent >= m_nAscent) {
        m_nAscent = box.m_nAscent;
        if (box.m_nExtra > m_nExtra) m_nExtra = box.m_nExtra;
    }
    m_nDescent = std::max(m_nDescent, descent);
}

// Derives the descent from the box itself: height 16 with ascent 13 leaves 3. Unlike AddBox, it
// does not raise m_nBoxHeight.
void CLayoutLine::AppendBox(std::unique_ptr<CLayoutBox> box)
{
    const int descent = box->m_nHeight - box->m_nAscent;
    CLayoutBox& ref = *box;
    Place(std::move(box), false);
    AddMetrics(ref, descent);
}

void CLayoutLine::AddBox(std::unique_ptr<CLayoutBox> box, int descent)
{
    const bool straight =
        box->m_nKind == BoxKind::LineEnd || (box->GetElement() && box->GetElement()->IsType(ElementType::Break));
    // Stays valid after the move, which hands over the pointer and leaves the box where it is.
    CLayoutBox& ref = *box;
    Place(std::move(box), straight);
    m_nBoxHeight = std::max(m_nBoxHeight, ref.m_nHeight);
    AddMetrics(ref, descent);
}

// Hands the boxes to the caller's spare list and puts the line's fields back for reuse; m_pOwner
// is kept. A new per-line field needs its reset here too, or it leaks into the next use of the
// line.
void CLayoutLine::Recycle(std::vector<std::unique_ptr<CLayoutBox>>& spare)
{
    for (auto& box : m_boxes)
        spare.push_back(std::move(box));
    m_boxes.clear();
    m_nAscent = m_nDescent = m_nExtra = 0;
    m_nHeight = 16;
    m_nWidth = 0;
    m_nBoxHeight = 0;
    m_y = m_nCreationY = 0;
    m_x = 0;
    m_nAlignment = 0;
    m_bSoftBreak = false;
    m_bRightFloat = false;
    m_nBoxCounter = 0;
    m_nDescriptionIndents = 0;
    m_pDefinitionLists.reset();
    m_pCentres.reset();
    m_nSpacingBelow = 0;
}

namespace {
// Goes through the list when there is one, so that it controls how boxes are made; a line without
// an owner allocates its own.
std::unique_ptr<CLayoutBox> MakeBox(CLineList* list, CHtmlNode* element, int start, int end, const RECT& rect,
                                    int ascent, int extra)
{
    return list ? list->NewBox(element, start, end, rect, ascent, extra)
                : std::make_unique<CLayoutBox>(element, start, end, rect, ascent, extra);
}
} // namespace

// A float covers offsets 0 to 1 of its element. The sequence number records the order of arrival,
// which the index in m_boxes does not, since Place may insert before boxes already there. The
// returned pointer is owned by the line.
CLayoutBox* CLayoutLine::AddLeftFloatBox(CHtmlNode* element, const RECT& rect, int ascent, int descent, int extra)
{
    auto box = MakeBox(m_pOwner, element, 0, 1, rect, ascent, extra);
    box->m_nKind = BoxKind::LeftFloat;
    box->m_nSequence = m_nBoxCounter++;
    CLayoutBox* raw = box.get();
    AddBox(std::move(box), descent);
    return raw;
}

CLayoutBox* CLayoutLine::AddRightFloatBox(CHtmlNode* element, const RECT& rect, int ascent, int descent, int extra)
{
    auto box = MakeBox(m_pOwner, element, 0, 1, rect, ascent, extra);
    box->m_nKind = BoxKind::RightFloat;
    box->m_nSequence = m_nBoxCounter++;
    // Set before AddBox, so that AddMetrics already takes the width between the margins instead of
    // adding this box's width.
    m_bRightFloat = true;
    CLayoutBox* raw = box.get();
    AddBox(std::move(box), descent);
    return raw;
}

// Call it once the boxes are in, as height and float positions come from the final metrics: ascent
// 13, descent 3 and extra 2 make a height of 18. Without metrics the earlier height stays, and an
// empty line is left as it was. The spacing is added to what is there, so a second call counts it
// again.
void CLayoutLine::Finish(bool softBreak, int spacing)
{
    if (m_boxes.empty()) return;
    m_bSoftBreak = softBreak;
    if (m_nAscent > 0 || m_nDescent >= 1) m_nHeight = m_nAscent + m_nDescent + m_nExtra;
    // Floats placed on this line stand on its baseline.
    if (m_pOwner) m_pOwner->GetMargins().MoveLineFloats(m_nAscent + m_nExtra, GetY());
    m_nSpacingBelow += spacing;
}

// The owner may hold a vertical shift not yet written into its lines, so m_y alone can be out of
// date: m_y 100 with 20 pending is really 120.
int CLayoutLine::GetY() const
{
    return m_y + (m_pOwner ? m_pOwner->PendingShiftOf(*this) : 0);
}

int CLayoutLine::GetCreationY() const
{
    return m_nCreationY + (m_pOwner ? m_pOwner->PendingShiftOf(*this) : 0);
}

int CLayoutLine::GetTop() const
{
    return GetY() + (m_pOwner ? m_pOwner->m_yOrigin : 0);
}

// Room after the last box in the flow, floats left out: with the margin at 500 and a last box at
// 300 that is 120 wide, 80 remain. A line without such boxes gives the whole margin, and one that
// starts at or past the margin gives 0.
int CLayoutLine::GetFreeWidth(int rightMargin) const
{
    const CLayoutBox* first = nullptr;
    const CLayoutBox* last = nullptr;
    for (const auto& box : m_boxes) {
        if (box->IsFloat()) continue;
        if (!first) first = box.get();
        last = box.get();
    }
    if (!first) return rightMargin;
    if (rightMargin - first->m_x < 1) return 0;
    return std::max(0, rightMargin - (last->m_x + last->m_nWidth));
}

CLayoutBox* CLayoutLine::GetNextBox(const CLayoutBox* box) const
{
    const int i = IndexOf(box);
    if (i >= 0 && i + 1 < static_cast<int>(m_boxes.size())) return m_boxes[static_cast<std::size_t>(i + 1)].get();
    // Empty lines are passed over. The step can use m_pOwner unchecked, because line is non-null
    // only when there is an owner.
    for (const CLayoutLine* line = m_pOwner ? m_pOwner->NextLine(this) : nullptr; line; line = m_pOwner->NextLine(line))
        if (!line->IsEmpty()) return line->FirstBox();
    return nullptr;
}

CLayoutBox* CLayoutLine::GetPrevBox(const CLayoutBox* box) const
{
    const int i = IndexOf(box);
    if (i > 0) return m_boxes[static_cast<std::size_t>(i - 1)].get();
    for (const CLayoutLine* line = m_pOwner ? m_pOwner->PrevLine(this) : nullptr; line; line = m_pOwner->PrevLine(line))
        if (!line->IsEmpty()) return line->LastBox();
    return nullptr;
}

// The end is exclusive: between boxes 0..5 and 5..9 of one element, offset 5 belongs to the
// second, and offset 9 finds nothing.
CLayoutBox* CLayoutLine::FindBoxAtOffset(const CHtmlNode* element, int offset) const
{
    for (const auto& box : m_boxes)
        if (box->GetElement() == element && box->GetStart() <= offset && offset < box->GetEnd()) return box.get();
    return nullptr;
}

// Boxes that take no caret are skipped, so the place may lie behind the first box. When no box
// takes it, pos is left as it was.
bool CLayoutLine::PlaceAtLineStart(CLayoutPosition& pos) const
{
    for (const auto& box : m_boxes)
        if (box->GetElement() && box->GetElement()->TakesCaret()) {
            pos.Set(box.get(), box->GetStart());
            pos.m_bTrailing = false;
            return true;
        }
    return false;
}

bool CLayoutLine::PlaceAtLineEnd(CLayoutPosition& pos) const
{
    for (auto it = m_boxes.rbegin(); it != m_boxes.rend(); ++it)
        if ((*it)->GetElement() && (*it)->GetElement()->TakesCaret()) {
            pos.Set(it->get(), (*it)->GetEnd());
            // Marks the offset just past the box as belonging to this line; GetElementPos would
            // otherwise carry it on to the next box.
            pos.m_bTrailing = true;
            return true;
        }
    return false;
}

// Looks at the very first box, whether or not that one takes the caret.
bool CLayoutLine::IsAtLineStart(const CLayoutPosition& pos) const
{
    return !m_boxes.empty() && pos.m_pBox == m_boxes.front().get() && pos.m_nOffset == pos.m_pBox->GetStart();
}

bool CLayoutLine::IsAtLineEnd(const CLayoutPosition& pos) const
{
    return !m_boxes.empty() && pos.m_pBox == m_boxes.back().get() && pos.m_nOffset >= pos.m_pBox->GetEnd();
}

// An empty line matches nothing, not even another empty line.
bool CLayoutLine::SameBoxes(const CLayoutLine& other) const
{
    if (m_boxes.empty() || m_x != other.m_x || m_boxes.size() != other.m_boxes.size()) return false;
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        if (!m_boxes[i]->IsSame(*other.m_boxes[i])) return false;
    return true;
}

// Floats are matched by index, kind and element; where they stand and how big they are is not
// compared.
bool CLayoutLine::SameFloats(const CLayoutLine& other) const
{
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        const CLayoutBox& mine = *m_boxes[i];
        if (!mine.IsFloat()) continue;
        if (i >= other.m_boxes.size()) return false;
        const CLayoutBox& theirs = *other.m_boxes[i];
        if (theirs.m_nKind != mine.m_nKind || theirs.GetElement() != mine.GetElement()) return false;
    }
    for (std::size_t i = m_boxes.size(); i < other.m_boxes.size(); ++i)
        if (other.m_boxes[i]->IsFloat()) return false;
    return true;
}

// Gives the leftmost x from which the two lines differ. Boxes at 0, 40, 90 against 0, 40, 85 part
// at the third, giving 85. The result is also 0 when one line merely continues the other.
int CLayoutLine::FirstDifferentX(const CLayoutLine& other) const
{
    const std::size_t n = std::min(m_boxes.size(), other.m_boxes.size());
    std::size_t i = 0;
    while (i < n && m_boxes[i]->IsSame(*other.m_boxes[i]))
        ++i;
    if (i == n) return 0;
    // The boxes from there on, in both lines: a box placed back at the line's start (after a
    // list item's bullet, say) stands left of the box before it.
    int left = INT_MAX;
    for (const auto* boxes : {&m_boxes, &other.m_boxes})
        for (std::size_t j = i; j < boxes->size(); ++j)
            left = std::min(left, (*boxes)[j]->m_x);
    return left == INT_MAX ? 0 : left;
}
