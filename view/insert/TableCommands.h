#pragma once
// The Table menu and the table context menu of the page view: insert and delete rows and
// columns of the current table at its current cell, and its properties. The table element does
// the grid work; the view supplies the current table and cell, the undo record and the redraw.

#include "view/commands/PageCommand.h"

class CPageView;

// Makes the view's cell (the caret's) the current cell of its table.
bool MakeCellCurrent(CPageView& view);

// Row and column commands on the current table and cell.
void InsertTableRow(CPageView& view, bool after);
void InsertTableColumn(CPageView& view, bool after);
void DeleteTableRow(CPageView& view);
void DeleteTableColumn(CPageView& view);
void ShowTableProperties(CPageView& view);

CPageCommandList GetTableCommands();
