#include "view/LineList.h"

#include <algorithm>

#include "elements/Element.h"
#include "view/LayoutPosition.h"

namespace {
// The element of a box as a leaf (every box shows a leaf).
CElement* LeafOf(const CLayoutBox* box)
{
    CHtmlNode* node = box ? box->GetElement() : nullptr;
    return node && node->IsType(ElementType::Element) ? static_cast<CElement*>(node) : nullptr;
}
} // namespace

// --- CLayoutBox ------------------------------------------------------------------------------

CLayoutBox::CLayoutBox(CHtmlNode* element, int start, int end, const RECT& rect, int ascent, int extra)
    : m_x(rect.left), m_y(rect.top), m_nWidth(rect.right - rect.left), m_nHeight(rect.bottom - rect.top),
      m_nAscent(ascent), m_nExtra(extra), m_pElement(element), m_nStart(start), m_nEnd(end)
{
}

int CLayoutBox::GetTop() const
{
    return (m_pLine ? m_pLine->GetTop() : 0) + m_y;
}

RECT CLayoutBox::GetRect() const
{
    const int top = GetTop();
    return RECT{m_x, top, m_x + m_nWidth, top + m_nHeight};
}

bool CLayoutBox::IsSame(const CLayoutBox& other) const
{
    if (m_x != other.m_x || m_y != other.m_y || m_nWidth != other.m_nWidth || m_nHeight != other.m_nHeight)
        return false;
    if (!m_pElement || !other.m_pElement || m_pElement->GetTypeCode() != other.m_pElement->GetTypeCode()) return false;
    if (m_nEnd - m_nStart != other.m_nEnd - other.m_nStart) return false;
    const CElement* leaf = LeafOf(this);
    return leaf ? leaf->MatchesAt(other.m_pElement, m_nStart, other.m_nStart, m_nEnd - m_nStart)
                : m_pElement == other.m_pElement;
}

// --- CLayoutLine -----------------------------------------------------------------------------

int CLayoutLine::IndexOf(const CLayoutBox* box) const
{
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i].get() == box) return static_cast<int>(i);
    return -1;
}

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
    CLayoutBox& ref = *box;
    Place(std::move(box), straight);
    m_nBoxHeight = std::max(m_nBoxHeight, ref.m_nHeight);
    AddMetrics(ref, descent);
}

CLayoutBox* CLayoutLine::AddLeftFloatBox(CHtmlNode* element, const RECT& rect, int ascent, int descent, int extra)
{
    auto box = std::make_unique<CLayoutBox>(element, 0, 1, rect, ascent, extra);
    box->m_nKind = BoxKind::LeftFloat;
    box->m_nSequence = m_nBoxCounter++;
    CLayoutBox* raw = box.get();
    AddBox(std::move(box), descent);
    return raw;
}

CLayoutBox* CLayoutLine::AddRightFloatBox(CHtmlNode* element, const RECT& rect, int ascent, int descent, int extra)
{
    auto box = std::make_unique<CLayoutBox>(element, 0, 1, rect, ascent, extra);
    box->m_nKind = BoxKind::RightFloat;
    box->m_nSequence = m_nBoxCounter++;
    m_bRightFloat = true;
    CLayoutBox* raw = box.get();
    AddBox(std::move(box), descent);
    return raw;
}

void CLayoutLine::Finish(bool softBreak, int spacing)
{
    if (m_boxes.empty()) return;
    m_bSoftBreak = softBreak;
    if (m_nAscent > 0 || m_nDescent >= 1) m_nHeight = m_nAscent + m_nDescent + m_nExtra;
    // Floats placed on this line stand on its baseline.
    if (m_pOwner) m_pOwner->GetMargins().MoveLineFloats(m_nAscent + m_nExtra, m_y);
    m_nSpacingBelow += spacing;
}

int CLayoutLine::GetTop() const
{
    return m_y + (m_pOwner ? m_pOwner->m_yOrigin : 0);
}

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

CLayoutBox* CLayoutLine::FindCaretBox() const
{
    for (const auto& box : m_boxes)
        if (box->GetElement() && box->GetElement()->TakesCaret()) return box.get();
    return nullptr;
}

CLayoutBox* CLayoutLine::FindBoxAtOffset(const CHtmlNode* element, int offset) const
{
    for (const auto& box : m_boxes)
        if (box->GetElement() == element && box->GetStart() <= offset && offset < box->GetEnd()) return box.get();
    return nullptr;
}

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
            pos.m_bTrailing = true;
            return true;
        }
    return false;
}

bool CLayoutLine::CaretAtX(CLayoutPosition& pos, int x) const
{
    if (m_boxes.empty()) return false;
    if (x <= m_boxes.front()->m_x) return PlaceAtLineStart(pos);
    const CLayoutBox& last = *m_boxes.back();
    if (x >= last.m_x + last.m_nWidth) return PlaceAtLineEnd(pos);
    for (const auto& box : m_boxes) {
        if (box->m_x + box->m_nWidth < x) continue;
        if (!box->GetElement() || !box->GetElement()->TakesCaret()) continue;
        pos.Set(box.get(), box->GetStart());
        pos.m_bTrailing = false;
        return true;
    }
    return PlaceAtLineEnd(pos);
}

bool CLayoutLine::IsAtLineStart(const CLayoutPosition& pos) const
{
    return !m_boxes.empty() && pos.m_pBox == m_boxes.front().get() && pos.m_nOffset == pos.m_pBox->GetStart();
}

bool CLayoutLine::IsAtLineEnd(const CLayoutPosition& pos) const
{
    return !m_boxes.empty() && pos.m_pBox == m_boxes.back().get() && pos.m_nOffset >= pos.m_pBox->GetEnd();
}

// --- CFloatMargins ---------------------------------------------------------------------------

void CFloatMargins::InsertSorted(std::vector<std::shared_ptr<Float>>& list, std::shared_ptr<Float> record)
{
    auto at = std::find_if(list.begin(), list.end(), [&](const auto& f) { return f->top > record->top; });
    list.insert(at, std::move(record));
}

void CFloatMargins::AddLeftFloat(int top, int x, int width, int height, int ref1, int ref2)
{
    InsertSorted(m_left, std::make_shared<Float>(Float{top, x, width, height, ref1, ref2, top}));
}

void CFloatMargins::AddRightFloat(int top, int x, int width, int height, int ref1, int ref2)
{
    InsertSorted(m_right, std::make_shared<Float>(Float{top, x, width, height, ref1, ref2, top}));
}

namespace {
bool Covers(const CFloatMargins::Float& f, int y, bool inclusive)
{
    return (inclusive ? f.top <= y : f.top < y) && y < f.Bottom();
}
} // namespace

int CFloatMargins::GetLeftMargin(int y, bool inclusive) const
{
    int margin = m_nLeftEdge;
    for (const auto& f : m_left) {
        if (f->top > y) break;
        if (Covers(*f, y, inclusive)) margin = std::max(margin, f->x + f->width);
    }
    return margin;
}

int CFloatMargins::GetRightMargin(int y, bool inclusive) const
{
    int margin = m_nRightEdge;
    for (const auto& f : m_right) {
        if (f->top > y) break;
        if (Covers(*f, y, inclusive)) margin = std::min(margin, f->x);
    }
    return margin;
}

bool CFloatMargins::FitsAt(int y, int width) const
{
    const int free = GetRightMargin(y) - GetLeftMargin(y);
    return free >= width || free >= m_nRightEdge - m_nLeftEdge;
}

int CFloatMargins::FindYForWidth(int y, int width) const
{
    if (FitsAt(y, width)) return y;
    constexpr int kNone = 0x7FFFFFFF;
    int best = kNone;
    for (const auto* list : {&m_right, &m_left})
        for (const auto& f : *list) {
            if (f->top > y && best > f->top) {
                if (FitsAt(f->top, width)) best = f->top;
                continue;
            }
            const int bottom = f->Bottom();
            if (bottom > y && best > bottom) {
                if (FitsAt(bottom, width)) best = bottom;
                continue;
            }
            if (best < f->top) break;
        }
    // Below the lowest float nothing narrows the line: never send a line further than that.
    if (best == kNone) best = std::max(y, GetFloatsBottom());
    return best;
}

int CFloatMargins::GetFloatsBottom() const
{
    int bottom = 0;
    for (const auto* list : {&m_left, &m_right})
        for (const auto& f : *list)
            bottom = std::max(bottom, f->Bottom());
    return bottom;
}

int CFloatMargins::GetBottomAt(int y) const
{
    int bottom = 0;
    for (const auto* list : {&m_left, &m_right})
        for (const auto& f : *list)
            if (f->top <= y && y <= f->Bottom()) bottom = std::max(bottom, f->Bottom());
    return bottom;
}

int CFloatMargins::GetBottomOfLineFloats(int lineY) const
{
    int bottom = 0;
    for (const auto* list : {&m_left, &m_right})
        for (const auto& f : *list)
            if (f->placementY == lineY) bottom = std::max(bottom, f->Bottom());
    return bottom;
}

bool CFloatMargins::HasFloatAt(int y) const
{
    for (const auto* list : {&m_left, &m_right})
        for (const auto& f : *list)
            if (f->top < y && y <= f->Bottom()) return true;
    return false;
}

void CFloatMargins::CopyFrom(const CFloatMargins& other)
{
    for (const auto& f : other.m_left)
        InsertSorted(m_left, f);
    for (const auto& f : other.m_right)
        InsertSorted(m_right, f);
}

void CFloatMargins::RemoveFloatsAt(int y)
{
    for (auto* list : {&m_left, &m_right})
        std::erase_if(*list, [y](const auto& f) { return f->top <= y && y < f->Bottom(); });
}

void CFloatMargins::RemoveAll()
{
    m_left.clear();
    m_right.clear();
}

void CFloatMargins::MoveLineFloats(int baselineOffset, int lineY)
{
    for (auto* list : {&m_left, &m_right})
        for (const auto& f : *list)
            if (f->ref2 - f->ref1 + f->top == lineY) f->top = baselineOffset - f->ref1 + f->top;
}

// --- CLineList -------------------------------------------------------------------------------

int CLineList::IndexOf(const CLayoutLine* line) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].get() == line) return static_cast<int>(i);
    return -1;
}

CLayoutLine* CLineList::NextLine(const CLayoutLine* line) const
{
    const int i = IndexOf(line);
    return i >= 0 && i + 1 < GetLineCount() ? m_lines[static_cast<std::size_t>(i + 1)].get() : nullptr;
}

CLayoutLine* CLineList::PrevLine(const CLayoutLine* line) const
{
    const int i = IndexOf(line);
    return i > 0 ? m_lines[static_cast<std::size_t>(i - 1)].get() : nullptr;
}

CLayoutLine* CLineList::NewLine(int alignment, int x, int y)
{
    auto line = std::make_unique<CLayoutLine>(this);
    line->m_nAlignment = alignment;
    line->m_x = x;
    line->m_y = y;
    line->m_nCreationY = y;
    m_lines.push_back(std::move(line));
    return m_lines.back().get();
}

int CLineList::AddFinishedLine(CLayoutLine* line, bool softBreak, int spacing)
{
    line->Finish(softBreak, spacing);
    const int advance = line->GetAdvance();
    m_nContentWidth = std::max(m_nContentWidth, line->m_x + line->m_nWidth - m_margins.m_nLeftEdge);
    m_nContentHeight += advance;
    m_nTallestAdvance = std::max(m_nTallestAdvance, advance);
    return advance;
}

void CLineList::DropEmptyTail()
{
    if (!m_lines.empty() && m_lines.back()->IsEmpty()) m_lines.pop_back();
    if (m_lines.empty()) m_nContentHeight = 0;
}

void CLineList::RemoveAll()
{
    m_lines.clear();
    m_nContentHeight = 0;
    m_nContentWidth = 0;
    m_nTallestAdvance = 0;
}

CLayoutLine* CLineList::FindLineAtY(int y) const
{
    if (m_lines.empty() || y < m_lines.front()->GetTop()) return nullptr;
    for (const auto& line : m_lines)
        if (line->GetTop() >= y || line->GetTop() + line->m_nHeight > y) return line.get();
    return nullptr;
}

CLayoutBox* CLineList::FindBoxAtOffset(const CHtmlNode* element, int offset) const
{
    // A paragraph break counts as the element's box when only flow starts lie between the two
    // in document order: the flow start shows itself through the break.
    auto counts = [element](const CLayoutBox& box) {
        if (box.GetElement() == element) return true;
        if (!box.GetElement() || !box.GetElement()->IsType(ElementType::ParaBrk)) return false;
        for (CElement* leaf = static_cast<CElement*>(box.GetElement())->GetNextLeaf(); leaf;
             leaf = leaf->GetNextLeaf()) {
            if (!leaf->IsType(ElementType::FlowStart)) return false;
            if (leaf == element) return true;
        }
        return false;
    };
    CLayoutBox* remembered = nullptr;
    for (const auto& line : m_lines)
        for (const auto& box : line->GetBoxes()) {
            if (counts(*box)) {
                if (box->GetStart() <= offset && offset < box->GetEnd()) return box.get();
                remembered = box->GetEnd() == offset ? box.get() : nullptr;
            } else if (remembered)
                return remembered;
        }
    return remembered;
}

CLayoutBox* CLineList::GetNextBox(const CLayoutBox* box) const
{
    return box->GetLine()->GetNextBox(box);
}
CLayoutBox* CLineList::GetPrevBox(const CLayoutBox* box) const
{
    return box->GetLine()->GetPrevBox(box);
}

bool CLineList::StepToNextBox(CLayoutPosition& pos) const
{
    for (CLayoutBox* box = GetNextBox(pos.m_pBox); box; box = GetNextBox(box))
        if (box->GetElement() && box->GetElement()->TakesCaret()) {
            pos.Set(box, box->GetStart());
            return true;
        }
    return false;
}

bool CLineList::StepToPreviousBox(CLayoutPosition& pos) const
{
    for (CLayoutBox* box = GetPrevBox(pos.m_pBox); box; box = GetPrevBox(box))
        if (box->GetElement() && box->GetElement()->TakesCaret()) {
            int offset = box->GetEnd() - 1;
            if (CElement* leaf = LeafOf(box); leaf && leaf->IsType(ElementType::TString))
                offset = leaf->AlignToCharBoundary(offset);
            pos.Set(box, std::max(offset, box->GetStart()));
            return true;
        }
    return false;
}

bool CLineList::PlaceAtListStart(CLayoutPosition& pos) const
{
    return !m_lines.empty() && m_lines.front()->PlaceAtLineStart(pos);
}

bool CLineList::PlaceAtListEnd(CLayoutPosition& pos) const
{
    return !m_lines.empty() && m_lines.back()->PlaceAtLineEnd(pos);
}

bool CLineList::IsAtStart(const CLayoutPosition& pos) const
{
    return !m_lines.empty() && m_lines.front()->IsAtLineStart(pos);
}

bool CLineList::IsAtEnd(const CLayoutPosition& pos) const
{
    return !m_lines.empty() && m_lines.back()->IsAtLineEnd(pos);
}
