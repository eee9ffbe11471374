#pragma once
// The page elements that show the author something a browser would not: named places, comments,
// tag-name and form marker bands, and the placeholder of an applet. Each takes a box in the
// layout, so that it can be seen, selected, pressed and double-clicked like any other element.

#include "platform/gfx/GdiTypes.h"

class CCanvas;
class CElement;
class CLayoutContext;
class CLineList;

// The system's font for the labels of the bands (the one icon titles are set in).
LOGFONT IconTitleFont();

// Lays out a named place, a comment, a form marker or an applet's box; false (and nothing added)
// for any other leaf.
bool LayoutMarkerElement(CElement& leaf, CLayoutContext& context);

// Draws such an element in its box (page coordinates); false for any other leaf. `lines` gives
// the float margins that the bands reach to.
bool PaintMarkerElement(const CElement& leaf, CCanvas& canvas, const RECT& box, const CLineList& lines, bool printing);
