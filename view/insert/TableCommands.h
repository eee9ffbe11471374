#pragma once
// The Table menu and the table context menu of the page view: insert and delete rows and
// columns of the current table at its current cell, and its properties. The table element does
// the grid work; the view supplies the current table and cell, the undo record and the redraw.

#include <memory>

#include "platform/core/UserPrompt.h"
#include "view/commands/PageCommand.h"

class CPageView;
class CTable1;
class CTableUndoRecord;

// The current table when it is part of the page the view belongs to and has a current cell; else null.
CTable1* GetCurrentTable(CPageView& view);
// A table command's record, filed with the page view above the view (which undoes it).
std::unique_ptr<CTableUndoRecord> NewTableStep(CPageView& view, CTable1* table);
// Files a table command's record as one undo step and shows the table again.
void FileTableStep(CPageView& view, std::unique_ptr<CTableUndoRecord> record);
// Makes the view's cell (the caret's) the current cell of its table.
bool MakeCellCurrent(CPageView& view);

// Whether Delete Row or Delete Column takes the contents of the current row or column with it;
// asked first, through ViewDialogHooks().requests (none: nothing is deleted). Unanswered, the
// table is kept.
enum class DeleteTablePart { Delete, Keep };
class CDeleteTablePartRequest final : public CUserDecision<CDeleteTablePartRequest, DeleteTablePart>
{
public:
    enum Part { Row, Column };
    explicit CDeleteTablePartRequest(Part what) : CUserDecision(DeleteTablePart::Keep), part(what) {}
    Part part;
};

// Row and column commands on the current table and cell.
void InsertTableRow(CPageView& view, bool after);
void InsertTableColumn(CPageView& view, bool after);
void DeleteTableRow(CPageView& view);
void DeleteTableColumn(CPageView& view);
void ShowTableProperties(CPageView& view);

CPageCommandList GetTableCommands();
