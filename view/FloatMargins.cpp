// The margins a flow's floats push in: the floats kept sorted by top on each side, and for any y
// how far each margin is pushed, where a line of a given width fits and how low the floats reach.

#include "view/LineList.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {
using FloatList = std::vector<std::shared_ptr<CFloatMargins::Float>>;

// The first record whose top is greater than y (the lists are sorted by top).
FloatList::const_iterator FirstBelow(const FloatList& list, int y)
{
    return std::upper_bound(list.begin(), list.end(), y, [](int v, const auto& f) { return v < f->top; });
}

// The first record whose top is at least y.
FloatList::const_iterator FirstFrom(const FloatList& list, int y)
{
    return std::lower_bound(list.begin(), list.end(), y, [](const auto& f, int v) { return f->top < v; });
}

bool Covers(const CFloatMargins::Float& f, int y, bool inclusive)
{
    return (inclusive ? f.top <= y : f.top < y) && y < f.Bottom();
}
} // namespace

void CFloatMargins::InsertSorted(std::vector<std::shared_ptr<Float>>& list, std::shared_ptr<Float> record)
{
    // After the records of the same top: equal tops keep the order they came in.
    const auto at = FirstBelow(list, record->top);
    list.insert(list.begin() + (at - list.cbegin()), std::move(record));
}

void CFloatMargins::Added(const Float& record)
{
    m_nTallest = std::max(m_nTallest, record.height);
    if (record.ref1 != record.ref2) m_bMixedRefs = true;
}

void CFloatMargins::AddLeftFloat(int top, int x, int width, int height, int ref1, int ref2)
{
    auto record = std::make_shared<Float>(Float{top, x, width, height, ref1, ref2, top});
    Added(*record);
    InsertSorted(m_left, std::move(record));
}

void CFloatMargins::AddRightFloat(int top, int x, int width, int height, int ref1, int ref2)
{
    auto record = std::make_shared<Float>(Float{top, x, width, height, ref1, ref2, top});
    Added(*record);
    InsertSorted(m_right, std::move(record));
}

int CFloatMargins::GetLeftMargin(int y, bool inclusive) const
{
    int margin = m_nLeftEdge;
    const auto end = FirstBelow(m_left, y);
    for (auto it = FirstFrom(m_left, y - m_nTallest); it != end; ++it)
        if (Covers(**it, y, inclusive)) margin = std::max(margin, (*it)->x + (*it)->width);
    return margin;
}

int CFloatMargins::GetRightMargin(int y, bool inclusive) const
{
    int margin = m_nRightEdge;
    const auto end = FirstBelow(m_right, y);
    for (auto it = FirstFrom(m_right, y - m_nTallest); it != end; ++it)
        if (Covers(**it, y, inclusive)) margin = std::min(margin, (*it)->x);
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

bool CFloatMargins::HasFloatAt(int y) const
{
    for (const auto* list : {&m_left, &m_right})
        for (const auto& f : *list)
            if (f->top < y && y <= f->Bottom()) return true;
    return false;
}

void CFloatMargins::RemoveFloatsAt(int y)
{
    for (auto* list : {&m_left, &m_right})
        std::erase_if(*list, [y](const auto& f) { return f->top <= y && y < f->Bottom(); });
}

void CFloatMargins::ShiftFloatsPlacedFrom(int y, int shift)
{
    for (auto* list : {&m_left, &m_right})
        for (const auto& f : *list)
            if (f->placementY >= y) {
                f->top += shift;
                f->placementY += shift;
            }
}

void CFloatMargins::RemoveFloatsPlacedIn(int fromY, int toY)
{
    for (auto* list : {&m_left, &m_right})
        std::erase_if(*list, [&](const auto& f) { return f->placementY >= fromY && f->placementY <= toY; });
}

void CFloatMargins::AddFloatsFrom(const CFloatMargins& other, const std::function<bool(const Float&)>& take)
{
    for (const auto& f : other.m_left)
        if (take(*f)) {
            Added(*f);
            InsertSorted(m_left, f);
        }
    for (const auto& f : other.m_right)
        if (take(*f)) {
            Added(*f);
            InsertSorted(m_right, f);
        }
}

void CFloatMargins::RemoveAll()
{
    m_left.clear();
    m_right.clear();
    m_nTallest = 0;
    m_bMixedRefs = false;
}

void CFloatMargins::MoveLineFloats(int baselineOffset, int lineY)
{
    for (auto* list : {&m_left, &m_right}) {
        if (m_bMixedRefs) {
            for (const auto& f : *list)
                if (f->ref2 - f->ref1 + f->top == lineY) f->top = baselineOffset - f->ref1 + f->top;
            continue;
        }
        // With equal base offsets the line's floats are the ones whose top is the line's y.
        const auto from = FirstFrom(*list, lineY), to = FirstBelow(*list, lineY);
        for (auto it = from; it != to; ++it)
            (*it)->top = baselineOffset - (*it)->ref1 + (*it)->top;
    }
}
