#pragma once
// How the page's elements lay themselves out into a layout context, and the whole-page entry.
// The element library knows only that its nodes have a Layout operation; this installs the
// routine behind it.

#include "platform/core/CString.h"
#include "platform/gfx/GdiTypes.h"

class CCanvas;
class CElement;
class CHTMLDoc;
class CHtmlNode;
class CLayoutContext;
class CLineList;
class CTString;
class CFontKey;

// Width and height of a byte string in the canvas's current font.
// `utf8`: the text is an element's UTF-8 text, else Windows-1252 (labels, bullets).
SIZE MeasureText(const CCanvas& canvas, const char* text, int length = -1, bool utf8 = false);
// Text longer than a piece is shaped, measured and drawn a piece at a time: shaping costs time and
// memory in step with the text given at once, and one word of a page can be megabytes long.
// Kerning and ligatures are off, so the pieces' widths add up to the width of the whole.
constexpr int kTextPiece = 512;
// Where the piece that begins at `from` ends: kTextPiece bytes on, or sooner so as not to cut a
// UTF-8 character (nor part a character from the accents that follow it).
int TextPieceEnd(const char* text, int from, int length, bool utf8);
// Selects the font unless the canvas has that font selected already (selecting is not cheap).
void SelectFontIfOther(CCanvas& canvas, const LOGFONT& font);

// Installs the layout routine behind every node's Layout (idempotent).
void InstallElementLayout();

// The font key of a leaf: its face (the text format's face for "Default"), its effective HTML
// size, the paragraph style of its text block and its character attributes.
CFontKey LeafFontKey(const CElement& leaf);
// Selects the leaf's font into the canvas (made and kept in the screen font map).
void SelectLeafFont(CCanvas& canvas, const CElement& leaf);

// The size of an image whose size is neither declared nor told by the page's host
// (ILayoutHost::GetPictureSize).
constexpr int kImagePlaceholderSize = 32;

// Adds a picture-like box (an image, an applet's placeholder) by its alignment code: 1 floats
// left, 3 floats right, 5 hangs from the top of the default text, 6 sits on its middle, any
// other on the baseline.
void AddAlignedBox(CHtmlNode* element, int w, int h, int align, CLayoutContext& context);

// Whether a tag the element model keeps as written changes how the lines after it are indented
// or aligned (a definition list's tags, "center").
bool TagShapesFollowingLines(const CElement& leaf);
// Whether it is one of those that centres them ("center").
bool TagCentresFollowingLines(const CElement& leaf);

// Lays the whole page out into the list at the given width, measuring with the canvas.
void LayoutInto(CHTMLDoc& page, CLineList& list, CCanvas& canvas, int width);

// Paints the page's background in the rectangle (page coordinates): its colour, then its
// picture tiled from the page's top left corner while its host shows the picture. A picture that
// cannot be loaded leaves the colour alone.
void PaintPageBackground(const CHTMLDoc& page, CCanvas& canvas, const RECT& rect);

// Draws the lines that meet the rectangle (page coordinates) on the canvas; pictures and faces
// come from the host of the page the lines show.
void PaintLines(const CLineList& list, CCanvas& canvas, const RECT& rect, bool printing = false);
