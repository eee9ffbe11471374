#pragma once
// The undo record of one table command and the actions the table primitives append to it. An
// action that holds a cell, row or column record holds a reference to it (CRefPtr), so that an
// object the grid let go of lives as long as the record can still put it back. Members go in
// reverse order: a cell's page before the cell, a cell before its row, a row before its table.

#include "elements/UndoRecord.h"
#include "elements/table/Table1.h"

#include <memory>

class CTableUndoRecord : public CUndoRecord
{
public:
    CTableUndoRecord(const void* owner, CTable1* table) : CUndoRecord(owner), m_pTable(table) {}
    CTable1* GetTable() const { return m_pTable.get(); }
    // The actions backwards (forwards), then the table is measured again.
    void Undo(CEditTransaction* transaction) override;
    void Redo(CEditTransaction* transaction) override;

private:
    CRefPtr<CTable1> m_pTable;
};

class CTableUndoAction : public CUndoAction
{
};

class CCellDetachViewAction : public CTableUndoAction
{
public:
    CCellDetachViewAction(CTableCell* cell, std::unique_ptr<CTableCellPage> page);
    void Undo(CEditTransaction*) override;
    void Redo(CEditTransaction*) override;

private:
    CRefPtr<CTableCell> m_pCell;
    // A page still held here belongs to a placeholder: it goes with the action, before the cell.
    std::unique_ptr<CTableCellPage> m_pPage;
};

class CCellAttachViewAction : public CTableUndoAction
{
public:
    explicit CCellAttachViewAction(CTableCell* cell);
    void Undo(CEditTransaction*) override;
    void Redo(CEditTransaction*) override;

private:
    CRefPtr<CTableCell> m_pCell;
    // A page still held here belongs to a placeholder: it goes with the action, before the cell.
    std::unique_ptr<CTableCellPage> m_pPage;
};

class CCellAttributesAction : public CTableUndoAction
{
public:
    CCellAttributesAction(CTableCell* cell, const CCellAttributes& newRecord, const CCellAttributes& oldRecord);
    void Undo(CEditTransaction*) override;
    void Redo(CEditTransaction*) override;

private:
    CRefPtr<CTableCell> m_pCell;
    CCellAttributes m_new, m_old;
};

// The two covered flags of a cell turning into a placeholder or back.
class CCellCoverAction : public CTableUndoAction
{
public:
    CCellCoverAction(CTableCell* cell, int oldLeft, int oldAbove, int newLeft, int newAbove);
    void Undo(CEditTransaction*) override;
    void Redo(CEditTransaction*) override;

private:
    CRefPtr<CTableCell> m_pCell;
    int m_nOldLeft, m_nOldAbove, m_nNewLeft, m_nNewAbove;
};

// Deactivate and reactivate are one class each way round.
class CCellServiceAction : public CTableUndoAction
{
public:
    CCellServiceAction(CTableCell* cell, bool deactivated);
    void Undo(CEditTransaction*) override;
    void Redo(CEditTransaction*) override;

private:
    CRefPtr<CTableCell> m_pCell;
    bool m_bDeactivated;
};
class CCellDeactivateViewAction : public CCellServiceAction
{
public:
    explicit CCellDeactivateViewAction(CTableCell* cell) : CCellServiceAction(cell, true) {}
};
class CCellReactivateViewAction : public CCellServiceAction
{
public:
    explicit CCellReactivateViewAction(CTableCell* cell) : CCellServiceAction(cell, false) {}
};

class CRowServiceAction : public CTableUndoAction
{
public:
    CRowServiceAction(CTableRow* row, bool deactivated);
    void Undo(CEditTransaction*) override;
    void Redo(CEditTransaction*) override;

private:
    CRefPtr<CTableRow> m_pRow;
    bool m_bDeactivated;
};
class CRowDeactivateViewsAction : public CRowServiceAction
{
public:
    explicit CRowDeactivateViewsAction(CTableRow* row) : CRowServiceAction(row, true) {}
};
class CRowReactivateViewsAction : public CRowServiceAction
{
public:
    explicit CRowReactivateViewsAction(CTableRow* row) : CRowServiceAction(row, false) {}
};

class CRowAttributesAction : public CTableUndoAction
{
public:
    CRowAttributesAction(CTableRow* row, const CRowAttributes& newRecord, const CRowAttributes& oldRecord);
    void Undo(CEditTransaction*) override;
    void Redo(CEditTransaction*) override;

private:
    CRefPtr<CTableRow> m_pRow;
    CRowAttributes m_new, m_old;
};

// Cell insertion and removal: one class, the two names the direction it was made in.
class CRowCellAction : public CTableUndoAction
{
public:
    CRowCellAction(CTableRow* row, CTableCell* cell, int index, bool removed);
    void Undo(CEditTransaction*) override;
    void Redo(CEditTransaction*) override;

private:
    void Insert();
    void Remove();
    CRefPtr<CTableRow> m_pRow;
    CRefPtr<CTableCell> m_pCell;
    int m_nIndex;
    bool m_bRemoved;
};
class CRowRemoveCellAction : public CRowCellAction
{
public:
    CRowRemoveCellAction(CTableRow* row, CTableCell* cell, int index) : CRowCellAction(row, cell, index, true) {}
};
class CRowInsertCellAction : public CRowCellAction
{
public:
    CRowInsertCellAction(CTableRow* row, CTableCell* cell, int index) : CRowCellAction(row, cell, index, false) {}
};

class CTableRowAction : public CTableUndoAction
{
public:
    CTableRowAction(CTable1* table, CTableRow* row, int index, bool removed);
    void Undo(CEditTransaction*) override;
    void Redo(CEditTransaction*) override;

private:
    void Insert();
    void Remove();
    CRefPtr<CTable1> m_pTable;
    CRefPtr<CTableRow> m_pRow;
    int m_nIndex;
    bool m_bRemoved;
};
class CTableRemoveRowAction : public CTableRowAction
{
public:
    CTableRemoveRowAction(CTable1* table, CTableRow* row, int index) : CTableRowAction(table, row, index, true) {}
};
class CTableInsertRowAction : public CTableRowAction
{
public:
    CTableInsertRowAction(CTable1* table, CTableRow* row, int index) : CTableRowAction(table, row, index, false) {}
};

class CTableColumnAction : public CTableUndoAction
{
public:
    CTableColumnAction(CTable1* table, CTableColumn* column, int index, bool removed);
    void Undo(CEditTransaction*) override;
    void Redo(CEditTransaction*) override;

private:
    void Insert();
    void Remove();
    CRefPtr<CTable1> m_pTable;
    CRefPtr<CTableColumn> m_pColumn;
    int m_nIndex;
    bool m_bRemoved;
};
class CTableInsertColumnAction : public CTableColumnAction
{
public:
    CTableInsertColumnAction(CTable1* table, CTableColumn* column, int index)
        : CTableColumnAction(table, column, index, false)
    {
    }
};
class CTableRemoveColumnAction : public CTableColumnAction
{
public:
    CTableRemoveColumnAction(CTable1* table, CTableColumn* column, int index)
        : CTableColumnAction(table, column, index, true)
    {
    }
};

class CTablePropertiesAction : public CTableUndoAction
{
public:
    CTablePropertiesAction(CTable1* table, const CTableAttributes& newRecord, const CTableAttributes& oldRecord)
        : m_pTable(table), m_new(newRecord), m_old(oldRecord)
    {
    }
    void Undo(CEditTransaction*) override;
    void Redo(CEditTransaction*) override;

private:
    CRefPtr<CTable1> m_pTable;
    CTableAttributes m_new, m_old;
};

// Appends the action to the record when there is one.
void RecordTableAction(CUndoRecord* undo, std::unique_ptr<CUndoAction> action);
