#pragma once
// The text of a page as a reader sees it, for find and spelling: the text runs in document order
// (table cells in row order, each cell's page in turn) joined into one string, so that a word
// split by formatting is one word. Anything that is not text (a break, an image, a paragraph or
// cell boundary) stands as one separator byte that no search text holds, so no match and no word
// runs across it. Built afresh after every edit: it holds pointers into the tree.

#include <vector>

#include "elements/ElementPos.h"
#include "platform/core/CString.h"

class CHtmlNode;
class CTString;

class CPageText
{
public:
    static constexpr char Separator = '\0';

    struct Segment
    {
        CTString* run;
        int flatStart; // where the run's text begins in the joined text
        int length;
    };

    explicit CPageText(CHtmlNode& root);

    const CString& Text() const { return m_text; }
    int GetLength() const { return m_text.GetLength(); }
    const std::vector<Segment>& Segments() const { return m_segments; }

    // The offset in the joined text of a place in the tree: a place in a text run maps into its
    // segment; any other place to the start of the first text that follows it in document order
    // (the end of the text when none does).
    int OffsetOf(const CElementPos& pos) const;
    // The place of an offset: in the run whose text holds it (`atEnd`: for an offset where one run
    // ends and the next begins, the end of the earlier run). Unset for a separator.
    CElementPos PosAt(int offset, bool atEnd) const;
    // A place for an offset that survives edits elsewhere: a place in a run; an offset on a
    // separator takes the start of the next run; unset past the last run (the end of the text).
    CElementPos PlaceOf(int offset) const;
    // The offset of such a place (unset: the end of the text).
    int OffsetOfPlace(const CElementPos& pos) const { return pos.IsSet() ? OffsetOf(pos) : GetLength(); }
    // The segment index holding the offset (the earlier one at a boundary when `atEnd`), or -1.
    int SegmentAt(int offset, bool atEnd) const;

private:
    void Walk(CHtmlNode* node);
    void Separate();

    CString m_text;
    std::vector<Segment> m_segments;
    // Document-order marks of non-text nodes, for OffsetOf on a place outside text.
    std::vector<std::pair<const CHtmlNode*, int>> m_marks;
};
