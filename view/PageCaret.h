#pragma once
// The caret and the selection of one page view: places in the view's laid-out page and their
// points, the format the next typed character takes, the caret's blink, moving the caret (by
// characters, words, lines, pages, to the page's ends), extending the selection, the highlighted
// bands between two points, and carrying both across a relayout as element positions. It reaches
// the view it belongs to (its lines, its painting and scrolling) by reference.

#include <functional>
#include <optional>
#include <vector>

#include "elements/CharFormat.h"
#include "elements/ElementPos.h"
#include "platform/gfx/GdiTypes.h"
#include "view/LayoutPosition.h"

class CHtmlNode;
class CPageView;

// One end of the selection, or the caret: a place in the laid-out page and its page point (x at
// the place, y the top of the place's box).
struct CPagePlace
{
    CLayoutPosition m_pos;
    POINT m_pt{0, 0};
    bool IsSet() const { return m_pos.m_pBox != nullptr; }
};

// The selection: the anchor (where the mouse went down) and the extent (where it is now).
class CPageSelection
{
public:
    bool IsActive() const { return m_bActive; }
    // Active with two different ends.
    bool IsNonEmpty() const;
    // The earlier and the later end in reading order.
    const CPagePlace& GetStart() const;
    const CPagePlace& GetEnd() const;

    CPagePlace m_anchor, m_extent;
    bool m_bActive = false;
    bool m_bDragging = false;
    // Carried across a relayout.
    CElementPos m_anchorPos, m_extentPos;
};

// Whether a comes before b in reading order (y first, then x).
bool PointBefore(const POINT& a, const POINT& b);

class CPageCaret
{
public:
    explicit CPageCaret(CPageView& view) : m_view(view) {}
    CPageCaret(const CPageCaret&) = delete;
    CPageCaret& operator=(const CPageCaret&) = delete;

    CPagePlace& Place() { return m_place; }
    const CPagePlace& Place() const { return m_place; }
    CPageSelection& Selection() { return m_selection; }
    const CPageSelection& Selection() const { return m_selection; }
    // The format the next typed character takes, until the caret moves.
    const std::optional<CCharFormat>& GetTypingFormat() const { return m_typingFormat; }
    void SetTypingFormat(const CCharFormat& format) { m_typingFormat = format; }
    void ForgetTypingFormat() { m_typingFormat.reset(); }
    // The blink: whether the caret shows in this half of its period.
    bool IsBlinkOn() const { return m_bBlinkOn; }
    void SetBlinkOn(bool on) { m_bBlinkOn = on; }
    // The caret was put somewhere: it shows at once, for a whole blink period.
    void RestartBlink();
    // No caret and no selection (the lines they pointed into are gone, or another view has them).
    void Forget();
    // The caret's and the selection's places go with the lines they point into; the selection's
    // ends are kept as element positions for RelocateAfterLayout.
    void DetachFromLines();
    // A cell view that becomes active: places from before its lines were last rebuilt go, and
    // the places it gets from now on come from its present lines.
    void StartOnPresentLines();
    // A cell view: the places were made from the lines as they are now.
    void NoteLinesSeen();
    bool SawLines() const;

    // A place and its point: the point of a place, the place at a page point (the line at y,
    // the character at x).
    POINT PointOf(const CLayoutPosition& pos) const;
    bool PlaceAtPoint(POINT page, CPagePlace& place) const;
    // Puts the caret at a place (or an element position: false when no line shows it); it shows
    // at once and the format at it is handed on.
    void SetCaret(const CLayoutPosition& pos);
    bool PlaceCaret(const CElementPos& pos);
    // Repaints the caret's place and forgets it (its box is about to go).
    void DropCaret();
    void InvalidateCaret();
    void ShowCaretScrolled();
    CElementPos GetCaretElementPos() const;
    // The caret's top in page coordinates, and its height.
    int GetCaretTop() const;
    int GetCaretHeight() const;
    // A cell view whose lines were rebuilt since its caret was set forgets its places; true
    // when it did.
    bool DropStalePlaces();

    // The format of the text at the start of a non-empty selection, else before the caret.
    CCharFormat GetTextFormat() const;
    // Tells the format at the caret to the listener of the view's top-level view.
    void NotifyFormat();

    // The selection: cleared, set between element positions, extended to a place; the
    // highlighted rectangles (page coordinates) between two page points in reading order.
    void ClearSelection();
    bool SetSelection(const CElementPos& from, const CElementPos& to);
    void ExtendTo(const CPagePlace& place);
    std::vector<RECT> RangeRects(POINT from, POINT to) const;
    void InvalidateRange(POINT a, POINT b);
    // Whether a click selects the element whole (an image, a rule, a form control).
    static bool IsObject(const CHtmlNode* element);

    // Across a relayout: the selection's ends kept as element positions, then the caret (at
    // `caret`, else the page's first place) and the selection put back on the new lines.
    void SaveSelectionPos();
    void RelocateAfterLayout(const CElementPos& caret);

    // Moves of the caret by a key (with Ctrl, Left and Right by words and Home and End to the
    // page's ends); false when it cannot move.
    bool MoveCaret(int key, bool ctrl = false);
    // Page Up and Page Down: the page scrolls and the caret keeps its place in the client area.
    bool PageMove(bool down);
    // Ctrl+Home and Ctrl+End in a cell: the caret leaves the cell, and the cells around it, for
    // the first or the last place of the page.
    bool PageEnds(bool end);
    // Ctrl+Left and Ctrl+Right: the start of the word before the caret, the start of the next
    // word (a paragraph's end and a picture are stops of their own); false when there is none.
    static bool WordLeft(CLayoutPosition& pos);
    static bool WordRight(CLayoutPosition& pos);

private:
    CPageView& m_view;
    CPagePlace m_place;
    CPageSelection m_selection;
    std::optional<CCharFormat> m_typingFormat;
    bool m_bBlinkOn = true;
    // The generation of the cell's lines the places point into.
    unsigned m_nLinesSeen = 0;
};
