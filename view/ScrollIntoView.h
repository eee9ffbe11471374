#pragma once
// Where the view scrolls to bring the caret into sight. Scroll positions are whole ints: a page
// taller (or wider) than 65535 pixels must scroll to the caret as well, which a position packed
// into a 16-bit message field could not reach.

#include "platform/gfx/GdiTypes.h"

struct CScrollRequest
{
    bool m_bHorizontal = false;
    bool m_bVertical = false;
    int m_x = 0; // the new horizontal scroll position, when m_bHorizontal
    int m_y = 0; // the new vertical scroll position, when m_bVertical
};

// The caret stands at page point (x, y) on a line whose top and height are given; the view shows
// the page from (hScroll, vScroll) with the page's top inset above it in a client of the given
// size. A caret left of or beyond the client width scrolls horizontally to x; a caret above the
// view or a line whose bottom lies below it scrolls vertically to y.
CScrollRequest ScrollToShowCaret(int x, int y, int lineTop, int lineHeight, int hScroll, int vScroll, int topInset,
                                 SIZE client);
