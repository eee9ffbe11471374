// The boxes of a laid-out flow and the list that holds its lines (LayoutLine.cpp: a line):
// lines added and spliced, and the caret's way through them by offset, box and point.

#include "view/LineList.h"

#include <algorithm>
#include <climits>

#include "elements/Composite.h"
#include "elements/Element.h"
#include "elements/TString.h"
#include "view/FormControlPaint.h"
#include "view/LayoutPosition.h"
#include "view/MarkerBitmaps.h"

namespace {
// The element of a box as a leaf (every box shows a leaf).
CElement* LeafOf(const CLayoutBox* box)
{
    CHtmlNode* node = box ? box->GetElement() : nullptr;
    return node && node->IsType(ElementType::Element) ? static_cast<CElement*>(node) : nullptr;
}
} // namespace

// --- CLayoutBox ------------------------------------------------------------------------------

bool ShowsNameMarker(const CHtmlNode* element, int start)
{
    // Paper shows the page as a browser would: the marker is the editor's own.
    if (!element || IsPrintingControls()) return false;
    if (!element->GetName().IsEmpty()) {
        // A named place draws its own flag; it takes the name marker only where it opens a named
        // container and so stands for that container's name as well.
        if (!element->IsType(ElementType::Target)) return true;
        const CComposite* parent = element->GetParent();
        return parent && parent->GetFirstChild() == element && !parent->GetName().IsEmpty();
    }
    // A named container shows its marker over the first thing it holds, found by going down
    // through first children: a text run shows it over its first piece only.
    if (start != 0) return false;
    for (const CHtmlNode* node = element; const CComposite* parent = node->GetParent(); node = parent) {
        if (parent->GetFirstChild() != node) return false;
        if (!parent->GetName().IsEmpty()) return true;
    }
    return false;
}

namespace {
// How much taller a box of the element is for its name marker: the marker's height, or 0.
int NameMarkerHeight(const CHtmlNode* element, int start)
{
    return ShowsNameMarker(element, start) ? static_cast<int>(NameMarker().GetSize().cy) : 0;
}
} // namespace

CLayoutBox::CLayoutBox(CHtmlNode* element, int start, int end, const RECT& rect, int ascent, int extra)
    : m_x(rect.left), m_y(rect.top), m_nWidth(rect.right - rect.left), m_nHeight(rect.bottom - rect.top),
      m_nAscent(ascent), m_nExtra(extra), m_pElement(element), m_nStart(start), m_nEnd(end)
{
    // The marker stands above the element: the box grows upwards by its height, so the line
    // makes room for it above the baseline.
    m_nNameMarkerHeight = NameMarkerHeight(element, start);
    m_nHeight += m_nNameMarkerHeight;
    m_nAscent += m_nNameMarkerHeight;
    if (element && element->IsType(ElementType::TString)) {
        const CString& text = static_cast<const CTString*>(element)->GetText();
        const int from = std::clamp(start, 0, text.GetLength());
        const int to = std::clamp(end, from, text.GetLength());
        m_shown.assign(static_cast<const char*>(text) + from, static_cast<std::size_t>(to - from));
    }
}

int CLayoutBox::GetTop() const
{
    return (m_pLine ? m_pLine->GetTop() : 0) + m_y;
}

RECT CLayoutBox::GetRect() const
{
    const int top = GetTop();
    int right = m_x + m_nWidth;
    if (HasNameMarker()) right = std::max(right, m_x + static_cast<int>(NameMarker().GetSize().cx));
    return RECT{m_x, top, right, top + m_nHeight};
}

RECT CLayoutBox::GetElementRect() const
{
    const int top = GetTop();
    return RECT{m_x, top + GetNameMarkerHeight(), m_x + m_nWidth, top + m_nHeight};
}

bool CLayoutBox::IsSame(const CLayoutBox& other) const
{
    if (m_x != other.m_x || m_y != other.m_y || m_nWidth != other.m_nWidth || m_nHeight != other.m_nHeight)
        return false;
    if (!m_pElement || !other.m_pElement || m_pElement->GetTypeCode() != other.m_pElement->GetTypeCode()) return false;
    if (m_nEnd - m_nStart != other.m_nEnd - other.m_nStart || m_shown != other.m_shown) return false;
    // Another element with the same text may show it in another format (a format change puts a
    // changed copy in each leaf's place): only the same element is the same box.
    if (m_pElement != other.m_pElement) return false;
    const CElement* leaf = LeafOf(this);
    return !leaf || leaf->MatchesAt(other.m_pElement, m_nStart, other.m_nStart, m_nEnd - m_nStart);
}

// --- CLineList -------------------------------------------------------------------------------

bool CLineList::IsPending(const CLayoutLine& line) const
{
    if (m_nPendingShift == 0 && m_nPendingCount == 0) return false;
    const int at = line.m_nIndex + m_nPendingCount;
    return at >= m_nPendingFrom && at < GetLineCount() && m_lines[static_cast<std::size_t>(at)].get() == &line;
}

int CLineList::PendingShiftOf(const CLayoutLine& line) const
{
    return m_nPendingShift != 0 && IsPending(line) ? m_nPendingShift : 0;
}

int CLineList::LineIndex(const CLayoutLine& line) const
{
    return IsPending(line) ? line.m_nIndex + m_nPendingCount : line.m_nIndex;
}

void CLineList::SettleLines(int from, int to)
{
    from = std::max(from, m_nPendingFrom);
    to = std::min(to, GetLineCount());
    for (int i = from; i < to; ++i) {
        CLayoutLine& line = *m_lines[static_cast<std::size_t>(i)];
        line.m_y += m_nPendingShift;
        line.m_nCreationY += m_nPendingShift;
        line.m_nIndex = i;
    }
    m_nLinesPlaced += std::max(0, to - from);
}

void CLineList::UnsettleLines(int from, int to)
{
    to = std::min(to, GetLineCount());
    for (int i = from; i < to; ++i) {
        CLayoutLine& line = *m_lines[static_cast<std::size_t>(i)];
        line.m_y -= m_nPendingShift;
        line.m_nCreationY -= m_nPendingShift;
        line.m_nIndex = i - m_nPendingCount;
    }
    m_nLinesPlaced += std::max(0, to - from);
}

void CLineList::SettleAll()
{
    if (m_nPendingShift != 0 || m_nPendingCount != 0) SettleLines(m_nPendingFrom, GetLineCount());
    m_nPendingFrom = GetLineCount();
    m_nPendingShift = 0;
    m_nPendingCount = 0;
}

int CLineList::IndexOf(const CLayoutLine* line) const
{
    if (line && IsPending(*line)) return line->m_nIndex + m_nPendingCount;
    if (line && line->m_nIndex >= 0 && line->m_nIndex < GetLineCount() &&
        m_lines[static_cast<std::size_t>(line->m_nIndex)].get() == line)
        return line->m_nIndex;
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].get() == line) return static_cast<int>(i);
    return -1;
}

void CLineList::ForgetElementIndex() const
{
    if (!m_bElementIndex) return;
    m_elementLines.clear();
    m_bElementIndex = false;
}

void CLineList::IndexLine(CLayoutLine* line) const
{
    // A run's words follow one another on a line: one look-up for each run, not for each word.
    const CHtmlNode* previous = nullptr;
    for (const auto& box : line->GetBoxes()) {
        const CHtmlNode* element = box->GetElement();
        if (!element || element == previous) continue;
        previous = element;
        auto [it, added] = m_elementLines.try_emplace(element, ElementLines{line, line});
        if (added) continue;
        const int index = LineIndex(*line);
        if (index < LineIndex(*it->second.first)) it->second.first = line;
        if (index > LineIndex(*it->second.last)) it->second.last = line;
    }
}

const CLineList::ElementLines* CLineList::LinesShowing(const CHtmlNode* element) const
{
    if (!m_bElementIndex) {
        m_elementLines.clear();
        for (const auto& line : m_lines)
            IndexLine(line.get());
        m_bElementIndex = true;
    }
    auto it = m_elementLines.find(element);
    return it == m_elementLines.end() ? nullptr : &it->second;
}

bool CLineList::FindLinesInside(const CHtmlNode* container, int& first, int& last) const
{
    first = -1;
    last = -1;
    if (!container) return false;
    std::vector<const CHtmlNode*> pending{container};
    while (!pending.empty()) {
        const CHtmlNode* node = pending.back();
        pending.pop_back();
        if (const ElementLines* lines = LinesShowing(node)) {
            const int from = LineIndex(*lines->first);
            if (first < 0 || from < first) first = from;
            last = std::max(last, LineIndex(*lines->last));
        }
        if (node->IsType(ElementType::Composite))
            for (const CHtmlNode* child : static_cast<const CComposite*>(node)->GetChildren())
                pending.push_back(child);
    }
    return first >= 0;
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
    std::unique_ptr<CLayoutLine> line;
    if (m_spareLines.empty())
        line = std::make_unique<CLayoutLine>(this);
    else {
        line = std::move(m_spareLines.back());
        m_spareLines.pop_back();
    }
    line->m_nAlignment = alignment;
    line->m_x = x;
    // A flow adds lines only to a list laid out anew; the lines already there take their places
    // first all the same.
    SettleAll();
    line->m_y = y;
    line->m_nCreationY = y;
    line->m_nIndex = GetLineCount();
    m_lines.push_back(std::move(line));
    return m_lines.back().get();
}

int CLineList::AddFinishedLine(CLayoutLine* line, bool softBreak, int spacing)
{
    line->Finish(softBreak, spacing);
    // A line gets no boxes once it is finished: the index takes it in now, while the layout
    // walks the page anyway, so that the first keystroke on a long page finds it built.
    if (m_bElementIndex) IndexLine(line);
    const int advance = line->GetAdvance();
    m_nContentWidth = std::max(m_nContentWidth, line->m_x + line->m_nWidth - m_margins.m_nLeftEdge);
    m_nContentHeight += advance;
    m_nTallestAdvance = std::max(m_nTallestAdvance, advance);
    m_nTallestReach = std::max(m_nTallestReach, Reach(*line));
    return advance;
}

void CLineList::ReplaceBoxElement(CLayoutBox& box, CHtmlNode* element)
{
    CLayoutLine* line = box.GetLine();
    if (m_bElementIndex) {
        auto it = m_elementLines.find(box.m_pElement);
        // The index keeps an element's first and last line: one shown elsewhere too is not
        // taken out of it, the index starts again.
        if (it != m_elementLines.end() && (it->second.first != line || it->second.last != line))
            ForgetElementIndex();
        else if (it != m_elementLines.end())
            m_elementLines.erase(it);
    }
    box.m_pElement = element;
    if (m_bElementIndex && line) IndexLine(line);
}

void CLineList::DropEmptyTail()
{
    if (!m_lines.empty() && m_lines.back()->IsEmpty()) m_lines.pop_back();
    if (m_lines.empty()) m_nContentHeight = 0;
}

void CLineList::SpliceLines(int first, int last, CLineList& from, int shift)
{
    first = std::clamp(first, 0, GetLineCount());
    last = std::clamp(last, first - 1, GetLineCount() - 1);
    // The lines up to the range's end take their places; the lines after it wait for theirs
    // with the ones below, from where the pending moves begin now.
    if (m_nPendingShift == 0 && m_nPendingCount == 0)
        ;
    else if (m_nPendingFrom <= last + 1)
        SettleLines(m_nPendingFrom, last + 1);
    else
        UnsettleLines(last + 1, m_nPendingFrom);
    m_nPendingFrom = last + 1;
    // The extents are widened by the incoming lines; only when a line that goes held one of them
    // and no incoming line reaches it must every line be looked at again.
    const auto widthOf = [this](const CLayoutLine& line) { return line.m_x + line.m_nWidth - m_margins.m_nLeftEdge; };
    int goneWidth = INT_MIN, goneAdvance = INT_MIN, goneReach = INT_MIN;
    for (int i = first; i <= last; ++i) {
        const CLayoutLine& line = *m_lines[static_cast<std::size_t>(i)];
        goneWidth = std::max(goneWidth, widthOf(line));
        goneAdvance = std::max(goneAdvance, line.GetAdvance());
        goneReach = std::max(goneReach, Reach(line));
    }
    // The index forgets the elements of the lines that go; an element shown also outside them
    // (not the case for a relayout's range) makes it start again.
    if (m_bElementIndex)
        for (int i = first; i <= last && m_bElementIndex; ++i)
            for (const auto& box : m_lines[static_cast<std::size_t>(i)]->GetBoxes()) {
                auto it = box->GetElement() ? m_elementLines.find(box->GetElement()) : m_elementLines.end();
                if (it == m_elementLines.end()) continue;
                if (LineIndex(*it->second.first) < first || LineIndex(*it->second.last) > last) {
                    ForgetElementIndex();
                    break;
                }
                m_elementLines.erase(it);
            }
    std::vector<std::unique_ptr<CLayoutLine>> incoming;
    for (auto& line : from.m_lines)
        if (!line->IsEmpty()) {
            line->SetOwner(this);
            incoming.push_back(std::move(line));
        }
    from.m_lines.clear();
    from.RemoveAll();
    ++m_nGeneration;
    // The incoming lines take the old ones' places and only the difference moves the lines
    // below, once: on a long page those are most of its lines.
    const std::size_t gone = static_cast<std::size_t>(last - first + 1);
    const std::size_t kept = std::min(gone, incoming.size());
    const auto at = m_lines.begin() + first;
    std::move(incoming.begin(), incoming.begin() + static_cast<std::ptrdiff_t>(kept), at);
    if (gone > kept)
        m_lines.erase(at + static_cast<std::ptrdiff_t>(kept), at + static_cast<std::ptrdiff_t>(gone));
    else
        m_lines.insert(at + static_cast<std::ptrdiff_t>(kept),
                       std::make_move_iterator(incoming.begin() + static_cast<std::ptrdiff_t>(kept)),
                       std::make_move_iterator(incoming.end()));
    const int after = first + static_cast<int>(incoming.size());
    for (int i = first; i < after; ++i)
        m_lines[static_cast<std::size_t>(i)]->m_nIndex = i;
    m_nLinesPlaced += after - first;
    // The lines after the range move by the shift and by the change of count: noted, not done,
    // so that the list's work stays that of the range however long the page is.
    m_nPendingFrom = after;
    m_nPendingShift += shift;
    m_nPendingCount += static_cast<int>(incoming.size()) - (last - first + 1);
    if (m_bElementIndex)
        for (std::size_t i = 0; i < incoming.size(); ++i)
            IndexLine(m_lines[static_cast<std::size_t>(first) + i].get());
    int newWidth = INT_MIN, newAdvance = INT_MIN, newReach = INT_MIN;
    for (std::size_t i = 0; i < incoming.size(); ++i) {
        const CLayoutLine& line = *m_lines[static_cast<std::size_t>(first) + i];
        newWidth = std::max(newWidth, widthOf(line));
        newAdvance = std::max(newAdvance, line.GetAdvance());
        newReach = std::max(newReach, Reach(line));
    }
    if ((goneWidth >= m_nContentWidth && newWidth < m_nContentWidth) ||
        (goneAdvance >= m_nTallestAdvance && newAdvance < m_nTallestAdvance) ||
        (goneReach >= m_nTallestReach && newReach < m_nTallestReach)) {
        RecomputeExtents();
        return;
    }
    m_nContentWidth = std::max(m_nContentWidth, newWidth);
    m_nTallestAdvance = std::max(m_nTallestAdvance, newAdvance);
    m_nTallestReach = std::max(m_nTallestReach, newReach);
    const CLayoutLine* tail = LastLine();
    m_nContentHeight = tail ? std::max(tail->GetY() + tail->m_nHeight, m_margins.GetFloatsBottom()) : 0;
}

void CLineList::RecomputeExtents()
{
    m_nContentWidth = 0;
    m_nTallestAdvance = 0;
    m_nTallestReach = 0;
    for (const auto& line : m_lines) {
        m_nContentWidth = std::max(m_nContentWidth, line->m_x + line->m_nWidth - m_margins.m_nLeftEdge);
        m_nTallestAdvance = std::max(m_nTallestAdvance, line->GetAdvance());
        m_nTallestReach = std::max(m_nTallestReach, Reach(*line));
    }
    const CLayoutLine* last = LastLine();
    m_nContentHeight = last ? std::max(last->GetY() + last->m_nHeight, m_margins.GetFloatsBottom()) : 0;
}

std::unique_ptr<CLayoutBox> CLineList::NewBox(CHtmlNode* element, int start, int end, const RECT& rect, int ascent,
                                              int extra)
{
    if (m_spareBoxes.empty()) return std::make_unique<CLayoutBox>(element, start, end, rect, ascent, extra);
    std::unique_ptr<CLayoutBox> box = std::move(m_spareBoxes.back());
    m_spareBoxes.pop_back();
    *box = CLayoutBox(element, start, end, rect, ascent, extra);
    return box;
}

void CLineList::RemoveAll()
{
    ++m_nGeneration;
    // An empty list's index is complete; the lines laid out from here on are added as they close.
    m_elementLines.clear();
    m_bElementIndex = true;
    for (auto& line : m_lines) {
        if (!line) continue;
        line->Recycle(m_spareBoxes);
        m_spareLines.push_back(std::move(line));
    }
    m_lines.clear();
    m_nContentHeight = 0;
    m_nContentWidth = 0;
    m_nTallestAdvance = 0;
    m_nTallestReach = 0;
    m_bTagIndents = false;
    m_bTagCentres = false;
    m_nPendingFrom = 0;
    m_nPendingShift = 0;
    m_nPendingCount = 0;
}

int CLineList::Reach(const CLayoutLine& line)
{
    return std::max(line.m_nHeight, line.m_nBoxHeight);
}

int CLineList::FirstLineReaching(int y) const
{
    // Lines stand in the order of their tops; none reaches further down than the tallest reach.
    const int from = y - m_nTallestReach;
    const auto it =
        std::partition_point(m_lines.begin(), m_lines.end(),
                             [from](const std::unique_ptr<CLayoutLine>& line) { return line->GetTop() < from; });
    return static_cast<int>(it - m_lines.begin());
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
    const bool flowStart = element && element->IsType(ElementType::FlowStart);
    auto counts = [element, flowStart](const CLayoutBox& box) {
        if (box.GetElement() == element) return true;
        if (!flowStart || !box.GetElement() || !box.GetElement()->IsType(ElementType::ParaBrk)) return false;
        for (CElement* leaf = static_cast<CElement*>(box.GetElement())->GetNextLeaf(); leaf;
             leaf = leaf->GetNextLeaf()) {
            if (!leaf->IsType(ElementType::FlowStart)) return false;
            if (leaf == element) return true;
        }
        return false;
    };
    // Only the lines from the first box that counts to the last one can hold the answer: the
    // element's own and, for a flow start, those of the break before it.
    int from = -1, to = -1;
    const auto take = [&](const CHtmlNode* node) {
        if (const ElementLines* lines = node ? LinesShowing(node) : nullptr) {
            from = from < 0 ? LineIndex(*lines->first) : std::min(from, LineIndex(*lines->first));
            to = std::max(to, LineIndex(*lines->last));
        }
    };
    take(element);
    if (element && element->IsType(ElementType::FlowStart)) {
        const CElement* before = static_cast<const CElement*>(element)->GetPrevLeaf();
        while (before && before->IsType(ElementType::FlowStart))
            before = before->GetPrevLeaf();
        if (before && before->IsType(ElementType::ParaBrk)) take(before);
    }
    if (from < 0) return nullptr;
    CLayoutBox* remembered = nullptr;
    for (int i = from; i <= to; ++i)
        for (const auto& box : m_lines[static_cast<std::size_t>(i)]->GetBoxes()) {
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

CLayoutLine* CLineList::FindLineOfElementBox(const CHtmlNode* element) const
{
    const ElementLines* lines = element ? LinesShowing(element) : nullptr;
    return lines ? lines->first : nullptr;
}

CLayoutLine* CLineList::FindLastLineOfElementBox(const CHtmlNode* element) const
{
    const ElementLines* lines = element ? LinesShowing(element) : nullptr;
    return lines ? lines->last : nullptr;
}

namespace {
bool Shows(const CLayoutLine& line, const CHtmlNode* element)
{
    for (const auto& box : line.GetBoxes())
        if (box->GetElement() == element) return true;
    return false;
}
} // namespace

int CLineList::FindLineShowingElement(const CHtmlNode* element, CLayoutLine*& found, bool lastOfRun) const
{
    found = nullptr;
    const ElementLines* lines = element ? LinesShowing(element) : nullptr;
    if (!lines) return 0;
    for (std::size_t i = static_cast<std::size_t>(LineIndex(*lines->first)); i < m_lines.size(); ++i) {
        if (!Shows(*m_lines[i], element)) continue;
        if (!lastOfRun) {
            found = m_lines[i].get();
            return 1;
        }
        while (i + 1 < m_lines.size() && Shows(*m_lines[i + 1], element))
            ++i;
        found = m_lines[i].get();
        return i + 1 < m_lines.size() ? 1 : 0;
    }
    return 0;
}

bool CLineList::GetElementLineX(const CHtmlNode* element, int& x, int& top) const
{
    CLayoutLine* line = FindLineOfElementBox(element);
    if (!line || line->IsEmpty()) return false;
    x = line->FirstBox()->m_x;
    top = line->FirstBox()->GetTop();
    return true;
}

CHtmlNode* CLineList::CaretFromPoint(int x, int y, CLayoutPosition& pos, bool clampX) const
{
    if (m_lines.empty()) return nullptr;
    std::size_t index = m_lines.size() - 1;
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i]->GetTop() + m_lines[i]->m_nHeight > y) {
            index = i;
            break;
        }
    const CLayoutLine* line = m_lines[index].get();
    if (!(line->m_x <= x && x <= line->m_x + line->m_nWidth)) {
        // Off the line: the nearest line at or above whose floats leave x clear.
        std::size_t i = index;
        for (;; --i) {
            const int lineY = m_lines[i]->GetY();
            const bool clearLeft = x < m_margins.m_nLeftEdge || x >= m_margins.GetLeftMargin(lineY, false);
            const bool clearRight = x < m_margins.GetRightMargin(lineY, false) || x >= m_margins.m_nRightEdge;
            if ((clearLeft && clearRight) || i == 0) break;
        }
        line = m_lines[i].get();
    }
    if (line->IsEmpty()) return nullptr;
    if (!clampX && (x < line->m_x || x > line->m_x + line->m_nWidth)) return nullptr;
    x = std::clamp(x, line->m_x, line->m_x + line->m_nWidth);
    const CLayoutBox* hit = line->LastBox();
    for (const auto& box : line->GetBoxes())
        if (box->m_x + box->m_nWidth > x) {
            hit = box.get();
            break;
        }
    if (hit == line->LastBox() &&
        (x == hit->m_x + hit->m_nWidth || (hit->GetElement() && hit->GetElement()->IsType(ElementType::EOD)))) {
        if (!line->PlaceAtLineEnd(pos)) return nullptr;
        return pos.GetElement();
    }
    // The box takes the caret at its start, or the boxes after it in turn.
    for (int i = line->IndexOf(hit); i < static_cast<int>(line->GetBoxes().size()); ++i) {
        CLayoutBox* box = line->GetBoxes()[static_cast<std::size_t>(i)].get();
        if (box->GetElement() && box->GetElement()->TakesCaret()) {
            pos.Set(box, box->GetStart());
            pos.m_bTrailing = false;
            return box->GetElement();
        }
    }
    return nullptr;
}

bool CLineList::PlaceAtLineEndAtY(CLayoutPosition& pos, int y) const
{
    if (m_lines.empty()) return true;
    if (const CLayoutLine* line = FindLineAtY(y)) return line->PlaceAtLineEnd(pos);
    if (y >= m_lines.back()->GetTop()) return m_lines.back()->PlaceAtLineEnd(pos);
    return false;
}

void CLineList::ClampPointToLine(const CLayoutLine& line, int& x, int& y) const
{
    const int top = line.GetTop();
    const int right = line.m_x + line.m_nWidth;
    if (y >= top && y < top + line.m_nHeight) {
        if (x > right) x = right;
    } else if (y >= top + line.m_nHeight) {
        y = top + line.m_nHeight - 1;
        x = right;
    }
}

bool CLineList::OnlySpacesFollow(const CLayoutPosition& from) const
{
    CLayoutPosition pos = from;
    while (pos.m_pBox) {
        const CHtmlNode* node = pos.GetElement();
        if (pos.m_nOffset < pos.m_pBox->GetEnd()) {
            if (!node || !node->IsType(ElementType::TString)) {
                if (!node || !node->IsType(ElementType::EOD)) return false;
            } else if (static_cast<const char*>(static_cast<const CTString*>(node)->GetText())[pos.m_nOffset] != ' ')
                return false;
        }
        if (!pos.StepForward()) break;
    }
    return true;
}
