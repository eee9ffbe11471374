#pragma once
// One slot of a table's rows x columns grid. A real cell holds its own page of elements (a
// table-cell page) that is edited like any page; a slot that another cell covers through its row
// or column span holds a span placeholder, a cell without a page. The page is the cell's "view"
// in the model: the page view shows it as a region of its own, and taking a cell out of service
// (a deleted row or column kept for undo) hides that region without freeing the page.

#include "elements/HTMLDoc.h"
#include "platform/core/RefCounted.h"

#include <memory>

class CTable1;
class CTableCell;
class CTableRow;
class CUndoRecord;
struct CellRecord;
struct ParseNode;

// What the layout engine keeps with a cell page between layouts (its line list, and the view that
// edits the page); the element model only owns it. A page nobody shows or edits has none: a
// table of many cells lays most of them out only to size its rows and columns.
class CCellLayoutState
{
public:
    virtual ~CCellLayoutState() = default;
};

// The page of a real cell: written without html, head or body tags, named and aligned by its
// cell, and linked to the table that holds the cell.
class CTableCellPage : public CHTMLDoc
{
public:
    explicit CTableCellPage(CTableCell* cell);
    int GetAlignment() const override;
    CString GetName() const override;
    void SetName(const CString& name) override;

    CTableCell* GetCell() const { return m_pTableCell; }
    void SetCell(CTableCell* cell);

    std::unique_ptr<CCellLayoutState> m_pLayoutState;
    // How the table's layout last laid the page out: 0 not yet, 1 on screen, 2 while printing (its
    // lines, when asked for later, are laid out the same way again).
    int m_nLayoutPass = 0;

private:
    CTableCell* m_pTableCell;
};

// The cell attributes the properties sheet, the setters and the undo actions pass around.
struct CCellAttributes
{
    int m_nHeight = 0, m_nWidth = 0, m_nWidthMode = 2, m_nHeightMode = 1, m_nRowSpan = 1, m_nColumnSpan = 1,
        m_nAlign = 0, m_nVerticalAlign = 3, m_nWrap = 1, m_nHeader = 0;
    CString m_strName;
    int m_nBackground = -1;
};

class CTableCell : public CRefCounted
{
public:
    // Makes the cell with a new, empty page placed at its slot.
    CTableCell(CTableRow* row, int rowIndex, int columnIndex);
    virtual ~CTableCell();
    CTableCell(const CTableCell&) = delete;
    CTableCell& operator=(const CTableCell&) = delete;

    CTable1* GetTable() const;
    CTableRow* GetRow() const { return m_pRow; }
    void SetRow(CTableRow* row) { m_pRow = row; }

    // --- References -------------------------------------------------------------------------
    // The row keeps the cell until it is marked removed; a cell that left its row is freed with
    // its last reference (Release, FreeIfUnreferenced).
    bool IsRemoved() const { return m_bRemoved; }
    void SetRemoved(bool removed) { m_bRemoved = removed; }

    // --- Name and attributes ----------------------------------------------------------------
    // The cell's anchor name; an unnamed first cell of a row answers the row's name.
    CString GetName() const;
    void SetName(const CString& name) { m_strName = name; }
    void GetAttributes(CCellAttributes& record) const;
    // Stores every field (recording the change when a record is given) and keeps the anchor-name
    // list of the table's page current.
    void SetAttributes(const CCellAttributes& record, CUndoRecord* undo);
    void SetRowSpan(int span, CUndoRecord* undo);
    void SetColumnSpan(int span, CUndoRecord* undo);
    void SetWidthMode(int mode, CUndoRecord* undo);
    void SetWidth(int width, CUndoRecord* undo);
    // Names the cell (Insert / Rename / Delete Anchor of the table popup; "" deletes).
    void SetAttributeFromView(const CString& name, CUndoRecord* undo);
    // From a parsed "td" or "th"; a name enters the page's list.
    void SetFromTag(const CellRecord* record, bool header, CHTMLDoc* namePage);
    // SetFromTag, then the cell's page is built from the tag's children with a copy of the
    // builder's state at the table; the messages that build kept go to `namePage`.
    void BuildContentFromTag(const ParseNode& node, const CParseState& state, CHTMLDoc* namePage);

    // --- Derived values ---------------------------------------------------------------------
    bool IsPlaceholder() const { return !m_pPage; }
    // A slot the page's row did not fill (a short row): not written while it stays empty, so that
    // a browser shows the row as short as the page had it.
    bool m_bAbsentFromPage = false;
    bool IsWrapEnabled() const;
    int GetEffectiveAlign() const;
    int GetEffectiveBackground() const;
    // The table's border as the cell frames use it (at least 1).
    int GetBorderPitch() const;
    int GetWindowOuterWidth() const;
    int GetWindowOuterHeight() const;

    // --- The cell's page ("view") -----------------------------------------------------------
    CTableCellPage* GetPage() const { return m_pPage.get(); }
    bool IsInService() const { return m_pPage && m_bInService; }
    void CreateView();
    // Takes the page out of the cell; with a record the record keeps it for undo, else it is
    // handed back to the caller.
    std::unique_ptr<CTableCellPage> DetachView(CUndoRecord* undo);
    // Puts a page back (with a record only the change is recorded: the page given is already
    // the cell's).
    void AttachView(std::unique_ptr<CTableCellPage> page, CUndoRecord* undo);
    void DeactivateView(CUndoRecord* undo);
    void ReactivateView(CUndoRecord* undo);
    // Turns a real cell into a placeholder covered from the given sides; without a record the
    // page is freed at once.
    void MakePlaceholder(bool fromLeft, bool fromAbove, CUndoRecord* undo);
    void RestoreFromPlaceholder(int rowIndex, int columnIndex, CUndoRecord* undo);
    void SetCoveredFlags(int fromLeft, int fromAbove, CUndoRecord* undo);

    // --- HTML -------------------------------------------------------------------------------
    // "<td ...>", the page's children, "</td>"; a placeholder writes nothing.
    void WriteHtml(CHtmlFormatter& out);

    // Fields (the layout engine and the grid code read and set the geometry directly).
    int m_nHeight = 0;
    int m_nRowSpan = 1;
    int m_nColumnSpan = 1;
    int m_nWrap = 1;
    int m_nHeader = 0;
    int m_nAlign = 0;
    int m_nVerticalAlign = 3;
    int m_nWidth = 0;
    int m_nWidthMode = 2;
    int m_nHeightMode = 1;
    int m_nMinWidth = 10, m_nMaxWidth = 10;
    int m_nLastContentWidth = 0, m_nLastContentHeight = 0;
    int m_nBackground = -1;
    int m_nContentWidth = 10;
    int m_nContentHeight = 10;
    int m_nSpannedWidth = 10;
    int m_nSpannedHeight = 10;
    int m_nOffsetX = 0, m_nOffsetY = 0;
    int m_bSelected = 0;
    int m_bCoveredFromLeft = 1;
    int m_bCoveredFromAbove = 1;
    // Attributes of the parsed tag the model does not know, written back unchanged.
    CString m_strExtra;

protected:
    bool IsKeptByOwner() const override { return !m_bRemoved; }

private:
    bool m_bRemoved = false;
    bool m_bInService = true;
    CTableRow* m_pRow;
    std::unique_ptr<CTableCellPage> m_pPage;
    CString m_strName;
};

// The editor's vertical alignment of a parser's code: 0 top, 1 bottom, 2 center, 3 none.
int ConvertVAlignCode(int parserCode);

// The anchor-name list of a page: the old name out (exact comparison) when present, the new one
// in when not empty.
void ReplaceRegisteredName(CHTMLDoc* page, const CString& oldName, const CString& newName);

// Whether the cell's page holds anything besides its end marker.
bool CellHoldsContent(const CTableCell& cell);
