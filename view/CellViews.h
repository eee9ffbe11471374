#pragma once
// The table cells of one page view: a cell's page is edited in a view of its own, hosted by the
// view that shows its table. This part of a view knows the cell it shows (for a cell view) and its
// host, which cell view down from it is active, where the cell sits in the host's page, and
// carries the caret into, out of and between cells; after a cell's content changed it has the
// cell's table checked again. It reaches the view it belongs to by reference; what has to happen
// to a view up or down the chain (hand its active cell on, give its caret up, keep the caret across
// a relayout, lay a table out again) it asks of that view's own cell part, which does it there.

#include "elements/ElementPos.h"
#include "platform/gfx/GdiTypes.h"

class CHtmlNode;
class CLayoutPosition;
class CPageView;
class CTable1;
class CTableCell;

class CCellViews
{
public:
    // The part of `view`; for the view of a table cell, the cell it shows and the host that shows
    // the cell's table.
    explicit CCellViews(CPageView& view, CTableCell* cell = nullptr, CPageView* host = nullptr);
    CCellViews(const CCellViews&) = delete;
    CCellViews& operator=(const CCellViews&) = delete;

    void SetCell(CTableCell* cell, CPageView* host)
    {
        m_pCell = cell;
        m_pHost = host;
    }
    CTableCell* GetCell() const { return m_pCell; }
    CPageView* GetHost() const { return m_pHost; }
    // A cell view with its cell and host set.
    bool IsHostedCell() const;
    // A new page: no cell is active or waiting, and no press went into one.
    void Reset();

    // The view unless it is a cell view; else the first view up its hosts that is not one.
    CPageView* GetTopLevelView() const;
    // The nearest view up the hosts that shows a table cell, or null.
    CPageView* FindCellParentView() const;
    // A cell view: its cell's alignment and whether its lines wrap; other views: 0 and true.
    int GetCellDefaultAlign() const;
    bool QueryCellLayoutFlag() const;
    // Whether edits may reach the page: not a display-only view, nor a cell of one.
    bool CanEdit() const;
    // The selections of the page view and of every active cell view down from it go.
    void ClearOtherSelections();

    // The active cell view (its caret put back when its lines were rebuilt elsewhere), or null;
    // and the view whose caret the keys move, down the active cells.
    CPageView* GetActiveCellView() const;
    CPageView* GetActiveView();
    // The cell view, once its cell's page was laid out elsewhere, puts its caret back on the
    // present lines (a selection goes).
    void CatchUpWithLines();
    // Makes `cellView` (hosted somewhere below the view) the active one down the chain.
    void MakeActiveChain(CPageView* cellView);
    // The view's active cell becomes `cellView`, a cell view it hosts: the view's own caret and
    // selection, and any cell active before, give way.
    void HandActiveTo(CPageView* cellView);
    // The cell view stops being active: its caret, selection and active cell go.
    void GiveUpCaret();
    // The view's active cell left its page (its row, column or table went).
    void LoseActiveCell();
    // `view` (the view, or a cell view below it) gets the caret.
    void ActivateView(CPageView* view);
    bool ActivateCell(CTableCell* cell, bool atEnd);
    // The cell view's caret goes to the first or the last place of its page, in sight.
    void PutCaretAtEdge(bool atEnd);
    // The caret leaves the active cells, the innermost first, for the view's page.
    void DeactivateCell();
    bool MoveOutOfCell(CTableCell* cell, int key);
    CPageView* ViewOfElement(const CHtmlNode* element);
    // After a cell's content changed: its table is measured again, and when the cell's size
    // changed the host lays the table out again (and so on up the hosts).
    static void RecheckCell(CPageView& cellView);
    void Recheck();
    // The view lays the table out again, its own caret kept.
    void RelayoutTable(CTable1* table);

    // Points: the cell view at a page point; the one whose content area holds a client point
    // (which becomes its client point), made active or not.
    CPageView* CellViewAt(POINT page);
    CPageView* CellContentAt(int& x, int& y);
    CPageView* EnterCellAt(int& x, int& y);
    CPageView& ViewAtPoint(int& x, int& y);
    // A cell view: where its content area sits in its host's page, as the host's last layout
    // placed the cell; UpdateCellGeometry takes it (and the view's size) from there.
    POINT GetCellOrigin() const { return m_cellOrigin; }
    void UpdateCellGeometry();
    POINT PageToTopClient(POINT pt) const;
    bool GetCaretClientRect(RECT& rect);
    void InvalidateShownCaret();

    // A cell's page ends in a marker below what the cell shows: the caret stops before it.
    bool IsCellEnd(const CLayoutPosition& pos) const;
    void StepBeforeCellEnd(CLayoutPosition& pos) const;
    // Around a layout that rebuilds cells' lines: the active cells keep their carets and
    // selections as element positions.
    void SaveCellChain();
    void RestoreCellChain();
    // The cell view's side of those: its caret and selection kept as element positions, and
    // put back on its new lines.
    void DetachCaret();
    void ReattachCaret();

    // The caret a cell view had, as an element position (kept while its lines are rebuilt).
    const CElementPos& GetSavedCaret() const { return m_savedCaret; }
    void SetSavedCaret(const CElementPos& pos) { m_savedCaret = pos; }
    // A press that went into a cell: the cell has the mouse until the button comes up.
    bool IsMouseInCell() const { return m_bMouseInCell; }
    void SetMouseInCell(bool in) { m_bMouseInCell = in; }
    // The top-level view's cell view waiting for its deferred re-check, which runs on the view's
    // timer: a burst of edits leads to one re-check of the last cell that asked. A cell that
    // loses the activation while it waits is checked at once.
    void DeferRecheckOf(CPageView* cellView);
    void RecheckNowIfPending(CPageView* cellView);
    CPageView* TakePendingCell();

private:
    CPageView& m_view;
    CTableCell* m_pCell;
    CPageView* m_pHost;
    CPageView* m_pActiveCell = nullptr;
    POINT m_cellOrigin{0, 0};
    CPageView* m_pPendingCell = nullptr;
    bool m_bMouseInCell = false;
    CElementPos m_savedCaret;
};
