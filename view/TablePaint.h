#pragma once
// Drawing a laid-out table: its caption, the cells' backgrounds and raised frames, and each cell's
// page drawn from its laid-out lines (nested tables included). The page painter calls it for the
// box of a table element.

class CCanvas;
class CTable1;

// Paints the table with its top-left corner (caption band included) at (x, y) in the canvas's
// current coordinates. `printing` draws the light edges grey, as on paper white would not show.
void PaintTable(const CTable1& table, CCanvas& canvas, int x, int y, bool printing = false);
