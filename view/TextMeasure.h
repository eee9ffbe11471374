#pragma once
// Measuring inside a text run's boxes: the x of an offset, the offset at an x (the caret from a
// mouse click or an up/down key) and the word around an offset (double-click selection).

#include "platform/gfx/GdiTypes.h"

class CCanvas;
class CLayoutBox;
class CLayoutLine;
class CLayoutPosition;
class CTString;

// Width of the run's text between two offsets in the run's font, and the size of the character
// at the end offset (zero past the text's end).
int MeasureTextRange(CCanvas& canvas, const CTString& run, int from, int to, SIZE* charSize = nullptr);

// The x (page coordinates) of an offset inside a text box.
int TextCaretX(CCanvas& canvas, const CLayoutBox& box, int offset);

// Places the position at the first character of the text box whose right edge lies beyond x
// (the box end when none does).
void TextCaretAtX(CCanvas& canvas, CLayoutBox& box, int x, CLayoutPosition& pos);

// The caret at x on a line: at or left of the first box the line start, at or right of the last
// box's right edge the line end, otherwise inside the first box that reaches x and takes the
// caret (a text box by its characters).
bool LineCaretAtX(CCanvas& canvas, const CLayoutLine& line, int x, CLayoutPosition& pos);

// Word characters: letters, digits, "_", "-" and the bytes of characters beyond ASCII.
bool IsWordByte(char c);
// Word bounds within one text box. Each answers 0 when the position was set inside the box and
// 1 when the word runs on into the previous (FindWordStart) or next (FindWordEnd) box.
int FindWordStart(CLayoutPosition& pos, CLayoutBox& box);
int FindWordEnd(CLayoutPosition& pos, CLayoutBox& box);
