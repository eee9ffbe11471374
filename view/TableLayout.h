#pragma once
// The layout of table elements: column widths from the cells' measured content and the declared
// pixel and percentage widths, each cell's page laid out through the layout engine at its
// column's width, row heights, cell positions and the table's extent. A table reports its width
// range while its line is measured and places itself as one box (or a float) when the line is
// laid out.

#include "view/LineList.h"

class CCanvas;
class CLayoutContext;
class CPageView;
class CTable1;
class CTableCell;

// Installs the table layout behind the table element's Layout (idempotent).
void InstallTableLayout();

// What the layout keeps with a cell's page: its laid-out lines.
class CCellLines;

class CTableLayout
{
public:
    CTableLayout(CTable1& table, CCanvas* canvas) : m_table(table), m_pCanvas(canvas) {}

    // The whole layout for an available line width; answers the table's width and height.
    SIZE Relayout(int available);
    // The narrowest and widest the table can be laid out (the columns' measured sums).
    void GetWidthRange(int& minimum, int& maximum);

    // The steps, in the order Relayout runs them.
    void ComputeEffectiveColumnWidths();
    bool ColumnsAllowAutoLayout() const;
    void NormalizePercentages();
    void MeasureColumns();
    void LayoutColumnsAuto(int available);
    void LayoutColumnsProportional(int available);
    void LayoutCellPages();
    void ComputeRowHeights();
    void PositionCells();
    SIZE GetExtent() const;

    // A cell's measured narrowest and widest content width (its two borders included).
    void MeasureCell(CTableCell& cell);
    // The lines of a cell's page as last laid out (null before the table's layout reached it).
    // The layout keeps lines only for the pages that had them: the others are laid out again
    // here, at their cell's width, on first asking.
    static const CLineList* GetCellLines(const CTableCell& cell);
    // False when the cell's page can show no form control: it keeps no lines and holds neither
    // a control nor a table, so its lines need not be made to look for one.
    static bool MayShowControls(const CTableCell& cell);
    // The view that edits a real cell's page inside `host`, made on first use and kept with the
    // page (it goes when the page goes); null for a placeholder.
    static CPageView* GetCellView(CTableCell& cell, CPageView& host);
    // Lays the cell's page out again at the cell's present width, alone (the table stays as it is).
    static void LayoutCellContent(CTableCell& cell, CCanvas& canvas);
    // The height of what a cell page's lines show.
    static int ContentHeight(const CLineList& lines);

private:
    int Border() const;
    int CaptionHeight() const;

    CTable1& m_table;
    CCanvas* m_pCanvas;
};

// The table's layout as an element of a flow: the width range while measuring, else the box.
void LayoutTableElement(CTable1& table, CLayoutContext& context);
