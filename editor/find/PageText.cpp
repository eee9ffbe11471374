/*
 * Walks an element tree once, on construction, and joins its text into one string, recording where
 * each non-empty run begins and how long the string was when each walked node was reached. The
 * lookups then read only those two lists to turn a tree place into an offset and back.
 */
#include "editor/find/PageText.h"

#include <algorithm>
#include <set>

#include "elements/Composite.h"
#include "elements/TString.h"
#include "elements/table/Table1.h"
#include "elements/table/TableCell.h"
#include "elements/table/TableRow.h"

CPageText::CPageText(CHtmlNode& root)
{
    Walk(&root);
}

void CPageText::Separate()
{
    // Neighbouring blocks share one separator, but an empty string still gets one, so text inside
    // an outermost block begins at offset 1.
    if (m_text.IsEmpty() || m_text[m_text.GetLength() - 1] != Separator) m_text += Separator;
}

void CPageText::Walk(CHtmlNode* node)
{
    if (!node) return;
    m_marks.emplace_back(node, m_text.GetLength());
    if (node->IsType(ElementType::TString)) {
        auto* run = static_cast<CTString*>(node);
        const CString& text = run->GetText();
        // An empty run keeps its mark but gets no segment, so segment lengths are never zero.
        if (text.IsEmpty()) return;
        m_segments.push_back({run, m_text.GetLength(), text.GetLength()});
        m_text += text;
        return;
    }
    if (node->IsType(ElementType::Table1)) {
        auto* table = static_cast<CTable1*>(node);
        std::set<const CTableCell*> seen;
        Separate();
        for (int r = 0; r < table->GetRowCount(); ++r) {
            const CTableRow* row = table->GetRow(r);
            if (!row) continue;
            for (CTableCell* cell : row->GetCells()) {
                // A cell met again in another row or slot is skipped, so its text is joined once.
                if (!cell || cell->IsPlaceholder() || !seen.insert(cell).second) continue;
                Walk(cell->GetPage());
                Separate();
            }
        }
        return;
    }
    if (auto* container = dynamic_cast<CComposite*>(node)) {
        // Inline containers add no separator, so a word can run on through them.
        const bool block = !node->IsInlineContent();
        if (block) Separate();
        for (CHtmlNode* child : container->GetChildren())
            Walk(child);
        if (block) Separate();
        return;
    }
    Separate();
}

int CPageText::OffsetOf(const CElementPos& pos) const
{
    if (!pos.m_pElement) return 0;
    for (const Segment& segment : m_segments)
        if (segment.run == pos.m_pElement)
            return segment.flatStart + std::clamp(pos.m_nOffset, 0, segment.length);
    for (const auto& mark : m_marks)
        if (mark.first == pos.m_pElement) return mark.second;
    return 0;
}

// With "spe" at 1 and "lling" at 4, offset 4 gives index 1, or index 0 with `atEnd`. The earlier
// run is taken only when it touches the offset.
int CPageText::SegmentAt(int offset, bool atEnd) const
{
    // The segments are in text order: the last one starting at or before the offset.
    auto it = std::upper_bound(m_segments.begin(), m_segments.end(), offset,
                               [](int value, const Segment& s) { return value < s.flatStart; });
    if (it == m_segments.begin()) return -1;
    int index = static_cast<int>(it - m_segments.begin()) - 1;
    const Segment& s = m_segments[static_cast<size_t>(index)];
    if (atEnd && offset == s.flatStart && index > 0) {
        const Segment& before = m_segments[static_cast<size_t>(index) - 1];
        if (before.flatStart + before.length == offset) return index - 1;
    }
    if (offset > s.flatStart + s.length || (!atEnd && offset == s.flatStart + s.length)) return -1;
    return index;
}

CElementPos CPageText::PosAt(int offset, bool atEnd) const
{
    const int index = SegmentAt(offset, atEnd);
    if (index < 0) return {};
    const Segment& s = m_segments[static_cast<size_t>(index)];
    return {s.run, offset - s.flatStart};
}

CElementPos CPageText::PlaceOf(int offset) const
{
    CElementPos pos = PosAt(offset, false);
    if (pos.IsSet()) return pos;
    // The end of a run is tried before the next run: with "ab" at 0 and "cd" at 3, offset 2 is the
    // end of "ab".
    pos = PosAt(offset, true);
    if (pos.IsSet()) return pos;
    for (const Segment& s : m_segments)
        if (s.flatStart >= offset) return {s.run, 0};
    return {};
}
