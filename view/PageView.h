#pragma once
// The page view without a window: the page, its layout at the client's width, the caret, the
// selection, the scroll position and a backing store of the client area. Every change of what
// the view shows goes through Invalidate; Update paints the pending rectangles into the backing
// store and hands them to whoever presents it (the window, or a test that looks at them).
// Mouse, key, character, resize and timer input arrive as calls with client coordinates and a
// time in milliseconds, so the whole view can be driven without a screen.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "elements/CharFormat.h"
#include "elements/EditTransaction.h"
#include "elements/ElementPos.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/RasterImage.h"
#include "view/CellViews.h"
#include "view/EditorState.h"
#include "view/LayoutHost.h"
#include "view/PageCaret.h"
#include "view/PageEditor.h"
#include "view/PagePresenter.h"
#include "view/LayoutPosition.h"
#include "view/LineList.h"
#include "view/Relayout.h"
#include "view/TypingRuns.h"

class CElement;
class CHTMLDoc;
class CHtmlNode;
class CPageUndoRecord;
class CUndoHistory;
class CUndoRecord;
class CPageView;
class CTable1;
class CTableCell;
class CTextBlock;
struct CSplitLines;

// Keys the view handles itself (the window maps its toolkit's key codes onto these).
namespace PageKey {
constexpr int Left = 1, Right = 2, Up = 3, Down = 4, Home = 5, End = 6, PageUp = 7, PageDown = 8, Delete = 9;
} // namespace PageKey

// The view-side edit transaction: records the caret and selection before and after the command
// into one undo step, notes the smallest element that covers every change (never inside a link,
// an applet or a list item: those are laid out whole) and has exactly its lines laid out again
// and repainted at the end.
class CViewEditTransaction : public CEditTransaction
{
public:
    // With `record` the command becomes one undo step, filed into `outer` when given, else into
    // the view's undo history when the transaction goes out of scope.
    CViewEditTransaction(CPageView& view, bool record, CUndoRecord* outer = nullptr);
    ~CViewEditTransaction() override;

    void NoteChangedElement(CHtmlNode* element) override;
    void NoteChangedLeaf(CHtmlNode* leaf) override;
    CHtmlNode* GetNotedElement() const { return m_pNoted; }

    // Lays out what was noted so far and starts a new note.
    void Flush();
    // Drops the note: the caller lays out what changed itself.
    void ForgetNoted() { m_pNoted = m_pLeaf = nullptr; }
    // The command's edits are done: the noted element is laid out again and repainted.
    void End();
    // The step is the character `code` typed: it joins the typing run it continues.
    void FileAsTyping(unsigned code) { m_typed = code; }

private:
    CPageView& m_view;
    CPageUndoRecord* m_pRecord;
    std::unique_ptr<CPageUndoRecord> m_record;
    CUndoRecord* m_pOuter;
    CHtmlNode* m_pNoted = nullptr;
    // The one leaf whose content was all that changed since the note began, if so.
    CHtmlNode* m_pLeaf = nullptr;
    // What the relayout starts from: that leaf, else the noted element.
    CHtmlNode* ChangedForLayout() const { return m_pLeaf ? m_pLeaf : m_pNoted; }
    unsigned m_typed = 0;
};

// The layout host of the page a view shows, set on the page when the page comes into the view, so
// that laying it out and painting it on the screen or for the printer find the same pictures:
// relative addresses from the folder of the page's file, site addresses ("/...") from the folder
// the editor says the program's server serves; the background picture as the editor's switch
// says. A page from text has no folder: its pictures are taken by their names as written.
class CPageViewHost final : public CLayoutHost
{
public:
    explicit CPageViewHost(const CPageView& view) : m_view(view) {}
    CPageViewHost(const CPageViewHost&) = delete;
    CPageViewHost& operator=(const CPageViewHost&) = delete;
    bool ShowsBackgroundPicture() const override;
    void SetFolder(const CString& folder);
    const CString& GetFolder() const { return m_folder; }

private:
    const CPageView& m_view;
    CString m_folder;
};

// The view is a facade over parts with jobs of their own: CPagePresenter (client size, scrolling,
// the backing store, the focus and the timers), CCellViews (the table cells' views, the active
// cell), CPageCaret (the caret, the selection and their moves) and CPageEditor (typing, deleting,
// content in and out). Each part calls the others, and the parts of the views up and down the
// cells, through their interfaces. The view itself lays the page out, paints it, takes the input
// and steps the undo history.
class CPageView
{
public:
    // Kinds: a top-level page view (0) or the view of a table cell (1), which arms the deferred
    // table update on every edit.
    static constexpr int TopLevel = 0, CellView = 1;
    // The deferred table update and the caret blink run on timers of this view.
    static constexpr int RelayoutTimer = 5;
    static constexpr int RelayoutDelay = 500;
    static constexpr int CaretBlink = CPagePresenter::CaretBlink;
    // Space right of the page's text.
    static constexpr int RightGap = 20;
    // How far the pointer moves with the button held before a press in the selection drags it.
    static constexpr int DragDistance = 3;
    // How far a glyph may ink left of its box.
    static constexpr int GlyphOverhang = 3;

    explicit CPageView(int kind = TopLevel);
    // The view of a table cell: a region of `host` (the view that shows the cell's table) that
    // edits the cell's page, laid out in the cell's own line list. It has no backing store of
    // its own: what it invalidates and scrolls goes to its host, which paints it.
    CPageView(CTableCell& cell, CHTMLDoc& page, CLineList& lines, CPageView& host);
    ~CPageView();
    CPageView(const CPageView&) = delete;
    CPageView& operator=(const CPageView&) = delete;

    // Where the page's pictures are found: relative addresses from the folder of the page's file
    // (set when a file is loaded; empty for a page from text), site addresses from the folder
    // the editor's server serves (see CPageViewHost).
    void SetPageFolder(const CString& folder);
    const CString& GetPageFolder() const { return m_host.GetFolder(); }
    // The editor that shows the view, which the view only observes: once the editor is gone the
    // view is shown, nothing blocks and the background picture shows. A cell view answers with
    // the editor of the view that shows its table.
    void SetEditor(std::weak_ptr<const IPageViewEditor> editor) { m_shownBy = std::move(editor); }
    std::shared_ptr<const IPageViewEditor> GetEditor() const;
    // The page: loaded from HTML text or a file, laid out at the client's width.
    bool LoadBuffer(const std::string& html);
    bool LoadFile(const CString& path, CString* error);
    // An empty page: only its end marker.
    void NewPage();
    // Shows the page (laid out at the client's width, the caret at its start).
    void SetPage(std::unique_ptr<CHTMLDoc> page);
    CHTMLDoc& GetPage() { return *m_page; }
    const CHTMLDoc& GetPage() const { return *m_page; }
    CLineList& GetLines() { return m_lines; }
    CCanvas& GetMeasureCanvas() const { return m_measure; }
    int GetKind() const { return m_nKind; }
    int GetLayoutCount() const { return m_nLayouts; }

    // The view's parts, each with the calls the other parts (of this view and of the views up and
    // down its cells) make: how the page is shown, the table cells, the caret and the selection.
    CPagePresenter& Presenter() { return m_presenter; }
    CCellViews& Cells() { return m_cells; }
    const CCellViews& Cells() const { return m_cells; }
    CPageCaret& Caret() { return m_caret; }
    const CPageCaret& Caret() const { return m_caret; }

    // Client area and scrolling.
    SIZE GetClientSize() const { return m_presenter.GetClientSize(); }
    POINT GetScrollPos() const { return m_presenter.GetScrollPos(); }
    int GetTopInset() const { return m_presenter.GetTopInset(); }
    // The scroll range: content size (plus one text line below an editable page).
    SIZE GetScrollSize() const;
    int GetLineStep() const;
    // Scrolls to the position (clamped); moves the backing store and repaints the band uncovered.
    void ScrollTo(int x, int y);
    void ScrollBy(int dx, int dy) { ScrollTo(GetScrollPos().x + dx, GetScrollPos().y + dy); }
    POINT PageToClient(POINT pt) const { return m_presenter.PageToClient(pt); }
    POINT ClientToPage(POINT pt) const { return m_presenter.ClientToPage(pt); }
    RECT PageToClient(const RECT& r) const { return m_presenter.PageToClient(r); }

    // Brings a caret at page point (x, y), on a line of the given top and height, into sight (a
    // cell view scrolls the view that shows its table).
    void ScrollToShow(int x, int y, int lineTop, int lineHeight);

    // A new client size: the page is laid out again when the width changed.
    void Resize(int cx, int cy);
    // The request to lay the page out again whatever the size (a table whose columns or cells
    // changed outside the view's edits): caret and selection keep their element positions.
    void RelayoutWhole();
    // Lays the page out whole (a cell's page at the cell's width): the caret's place goes with
    // the old lines, the active cells' carets and selections are kept.
    void LayoutWhole();

    // Mouse (client coordinates).
    void OnLButtonDown(int x, int y, bool shift);
    void OnMouseMove(int x, int y);
    void OnLButtonUp(int x, int y);
    void OnLButtonDblClk(int x, int y);
    // The pointer shape over a client point.
    enum class Pointer { IBeam, Hand, Table };
    Pointer PointerAt(int x, int y) const;

    // Keys and characters. With Ctrl, Left and Right move by words, Home and End to the start
    // and the end of the page (out of a table cell); with Ctrl and Alt in a table cell an arrow
    // goes to the neighbouring cell and every other key is ignored.
    bool OnKeyDown(int key, bool shift, bool ctrl = false, bool alt = false);
    // A typed character (1252 code, or a double-byte code); Backspace is 8, Enter 13.
    void OnChar(unsigned code);
    // The modifier keys held while a character arrives (Shift+Enter breaks the line, Ctrl+Enter
    // in a list item moves the rest of the item below the list).
    void SetModifiers(bool shift, bool ctrl)
    {
        m_bShiftDown = shift;
        m_bCtrlDown = ctrl;
    }
    // Enter: splits the paragraph (or the list item with Ctrl). Answers 1 when the item at the
    // caret is to leave its list next (LeaveList), 0 after a split, -1 when nothing could be done.
    int OnEnter(bool shift, bool ctrl) { return m_editor.OnEnter(shift, ctrl); }
    bool LeaveList() { return m_editor.LeaveList(); }
    // Delete without a selection; false when nothing was deleted.
    bool DeleteForward() { return m_editor.DeleteForward(); }
    // The format the next typed character takes (the Format bar's); until the caret moves.
    // Without one, typing takes the format of the text before the caret.
    void SetTypingFormat(const CCharFormat& format) { m_caret.SetTypingFormat(format); }
    // The format of the text: at the start of a non-empty selection, else before the caret (a
    // format chosen for typing while the caret has not moved since). The view of a header cell
    // shows bold, centred text whatever its runs carry.
    CCharFormat GetTextFormat() const { return m_caret.GetTextFormat(); }
    // Who is told the format at the caret after every move of the caret or the selection of an
    // editable view that has the caret (the Format bar of the editor that shows the view); the
    // caret of a table cell's view tells the listener of the view that shows the table.
    using FormatListener = std::function<void(const CCharFormat&)>;
    void SetFormatListener(FormatListener listener) { m_formatListener = std::move(listener); }
    const FormatListener& GetFormatListener() const { return m_formatListener; }
    void SetNoEdit(bool noEdit) { m_bNoEdit = noEdit; }
    // The view only displays its page (the frame-set designer's panes): no edit reaches it.
    bool IsDisplayOnly() const { return m_bNoEdit; }
    int GetBeepCount() const { return m_nBeeps; }
    // An edit or a command that could not be done (the window sounds the bell).
    void Beep();
    // Deletes the non-empty selection as one undo step; false when there was none.
    bool DeleteSelectedRange() { return m_editor.DeleteSelectedRange(); }

    // The history the view's steps go into: its page's (for a cell view, the page that holds the
    // cell's table), which a frame's page shares with its frameset page.
    CUndoHistory& GetUndoHistory() const;
    // Undo and Redo of this view's page steps: the step next in the view's history, back or
    // forward, when it is this view's (else false: a history shared by a frame set's views holds
    // the other frames' and the designer's steps too). The page, the caret, the selection and the
    // active cell come back as the step left them.
    enum class HistoryStep { Back, Forward };
    bool StepHistory(HistoryStep direction);
    bool Undo() { return StepHistory(HistoryStep::Back); }
    bool Redo() { return StepHistory(HistoryStep::Forward); }
    // Edit > Undo and Edit > Redo: the view takes the focus first; enabled exactly while the
    // view's history has a step to undo or redo.
    void OnUndoCommand();
    void OnRedoCommand();
    bool CanUndo() const;
    bool CanRedo() const;
    // The runs typing is undone in: the page view's, for its cells too.
    CTypingRuns& TypingRuns();

    // Focus: the caret blinks while the view has it.
    void SetFocus(bool focus);
    bool HasFocus() const { return m_presenter.HasFocus(); }
    // The editor frame shows this view (its view mode is WYSIWYG): only then do the caret, keys
    // and the mouse act.
    bool IsShownForEditing() const;
    // Keys and typed characters change the page: shown for editing, not display-only, and no
    // call into the local server blocking.
    bool AcceptsInput() const;

    // The virtual clock: runs every timer that falls due up to `now` (milliseconds).
    void Tick(long now);
    long Now() const { return m_presenter.Timers().Now(); }
    // The next time a timer falls due; -1 when none is armed.
    long NextTimerDue() const { return m_presenter.Timers().NextDue(); }
    bool IsRelayoutTimerArmed() const { return m_presenter.Timers().IsArmed(CViewTimers::Relayout); }
    // What the deferred update does when it runs (a table re-checks the cell).
    void SetDeferredUpdate(std::function<void()> update) { m_deferredUpdate = std::move(update); }
    // Marks the page as changed; a cell view (re-)arms the deferred update.
    void RequestRelayout();

    // --- Views inside views: a table cell's view is hosted by the view that shows its table ---
    // (the work is the cell-view part's, CCellViews; these are the calls the editor makes)
    // The cell a cell view shows, and the view that hosts it.
    void SetCell(CTableCell* cell, CPageView* host) { m_cells.SetCell(cell, host); }
    // A cell view with its cell and host set.
    bool IsHostedCell() const { return m_cells.IsHostedCell(); }
    CTableCell* GetCell() const { return m_cells.GetCell(); }
    // This view unless it is a cell view; else the first view up its hosts that is not one.
    CPageView* GetTopLevelView() { return m_cells.GetTopLevelView(); }
    // A cell view: the cell's alignment (its own, else 3 for a header cell, else the row's) and
    // whether its lines wrap; other views: 0 and true.
    int GetCellDefaultAlign() const { return m_cells.GetCellDefaultAlign(); }
    bool QueryCellLayoutFlag() const { return m_cells.QueryCellLayoutFlag(); }
    // The nearest view up the hosts that shows a table cell (a cell inside a cell's table), or
    // null when the hosts reach a page view first.
    CPageView* FindCellParentView() const { return m_cells.FindCellParentView(); }
    // Whether edits may reach the page: not a display-only view, nor a cell of one.
    bool CanEdit() const { return m_cells.CanEdit(); }
    // No view of the page keeps a highlight: the selections of the page view and of every
    // active cell view down from it go.
    void ClearOtherSelections() { m_cells.ClearOtherSelections(); }
    // The view loses the activation to another one: a cell view whose deferred update is armed
    // runs it at once, so the pending re-check of its cell is not lost.
    void OnDeactivate();

    // --- The active cell: mouse, keys and typing go to the cell whose page has the caret ---
    // The view whose caret the keys move: down the active cells (a cell inside a cell), else this.
    CPageView* GetActiveView() { return m_cells.GetActiveView(); }
    // This view's active cell view, or null.
    CPageView* GetActiveCellView() const { return m_cells.GetActiveCellView(); }
    // Puts the caret into a cell of a table shown by this view (at the start or the end of its
    // page) and makes it the active cell; false when the cell has no page in service.
    bool ActivateCell(CTableCell* cell, bool atEnd) { return m_cells.ActivateCell(cell, atEnd); }
    // The caret leaves the active cell (nested active cells included) for this view's page.
    void DeactivateCell() { m_cells.DeactivateCell(); }
    // A press at a client point of this view that lies in the content area of a table cell it
    // shows: the cell's view becomes the active one and the point becomes that view's client
    // point, so the press acts in the cell's page. Null (the point untouched) elsewhere, the
    // cells' frames included (they belong to the table).
    CPageView* EnterCellAt(int& x, int& y) { return m_cells.EnterCellAt(x, y); }
    // The view whose page shows at a client point of this view: the innermost table cell whose
    // content area holds it (the point turned into that view's client point), else this view.
    // Unlike EnterCellAt, nothing becomes active.
    CPageView& ViewAtPoint(int& x, int& y) { return m_cells.ViewAtPoint(x, y); }
    // Makes `view` (this view, or a cell view hosted below it) the one with the caret: the cells
    // around it become active and any cell active inside it gives the caret up.
    void ActivateView(CPageView* view) { m_cells.ActivateView(view); }
    // A cell view: takes the cell's place and size from its host's last layout.
    void UpdateCellGeometry() { m_cells.UpdateCellGeometry(); }
    // A point of this view's page in the client area of the top-level view.
    POINT PageToTopClient(POINT pt) const { return m_cells.PageToTopClient(pt); }
    // Where the caret shows (the active cell's, down the nested cells) in this view's client
    // area: the input method puts its candidate window next to it. False without a caret.
    bool GetCaretClientRect(RECT& rect) { return m_cells.GetCaretClientRect(rect); }
    // The view that edits the page holding `element` (this view or one of its cell views, made
    // on demand); null when the element is in no page this view shows.
    CPageView* ViewOfElement(const CHtmlNode* element) { return m_cells.ViewOfElement(element); }

    // The caret and the selection (the work is the caret part's, CPageCaret).
    const CPagePlace& GetCaret() const { return m_caret.Place(); }
    int GetCaretHeight() const { return m_caret.GetCaretHeight(); }
    // The caret's top in page coordinates.
    int GetCaretTop() const { return m_caret.GetCaretTop(); }
    bool IsCaretShown() const
    {
        return HasFocus() && m_caret.IsBlinkOn() && m_caret.Place().IsSet() && IsShownForEditing();
    }
    CElementPos GetCaretElementPos() const { return m_caret.GetCaretElementPos(); }
    // Puts the caret at an element position (after an edit or an undo); false when no line shows it.
    bool PlaceCaret(const CElementPos& pos) { return m_caret.PlaceCaret(pos); }
    CPageSelection& GetSelection() { return m_caret.Selection(); }
    const CPageSelection& GetSelection() const { return m_caret.Selection(); }
    void ClearSelection() { m_caret.ClearSelection(); }
    // Selects between two element positions.
    bool SetSelection(const CElementPos& from, const CElementPos& to) { return m_caret.SetSelection(from, to); }
    // The highlighted rectangles (page coordinates) between two page points in reading order.
    std::vector<RECT> RangeRects(POINT from, POINT to) const { return m_caret.RangeRects(from, to); }

    // --- Content as HTML: the selection handed out, content put in (drag and drop, clipboard) ---
    // Whether the client point lies inside the non-empty selection (its ends included).
    bool HitTestSelection(int x, int y) const;
    // Puts the caret at the place under the client point and scrolls it into sight; the
    // selection stays. False when no place is there.
    bool SetCaretFromPoint(int x, int y);
    // The selected part of the page as the page writer writes it (inside a form, wrapped in the
    // form's tags), and as plain text (paragraphs and line breaks as line ends); empty without a
    // selection. The page is left as it was.
    std::string GetSelectionHtml() { return m_editor.GetSelectionHtml(); }
    std::string GetSelectionText() { return m_editor.GetSelectionText(); }
    // Inserts HTML (built as a page is built) or plain text (one paragraph, a line break for each
    // line end) at the caret, replacing a selection, as one undo step, or inside `outer`; false
    // when there was nothing to insert. Plain text merges into the paragraph at the caret, or
    // with `paragraphFormat` >= 0 is a paragraph of its own in that format.
    bool InsertHtml(const std::string& html, CViewEditTransaction* outer = nullptr)
    {
        return m_editor.InsertHtml(html, outer);
    }
    bool InsertPlainText(const std::string& text, CViewEditTransaction* outer = nullptr, int paragraphFormat = -1)
    {
        return m_editor.InsertPlainText(text, outer, paragraphFormat);
    }
    // The one way content comes in at the caret (drops, pastes): the fragment page's nodes, inline
    // content into the text at the caret, blocks between paragraphs; the caret ends after them.
    bool InsertFragment(CHTMLDoc& fragment, CViewEditTransaction* outer)
    {
        return m_editor.InsertFragment(fragment, outer);
    }
    // The paragraph plain text becomes: runs and line breaks (a tab as four spaces, carriage
    // returns and zero bytes skipped) before its paragraph break; null when no text is left.
    static CTextBlock* PlainTextBlock(const std::string& text, int paragraphFormat, bool merge)
    {
        return CPageEditor::PlainTextBlock(text, paragraphFormat, merge);
    }
    // Deletes the selection inside the transaction; `keep`, an element position outside the
    // selection, is carried across the deletion (runs split at the selection's ends).
    bool DeleteSelection(CViewEditTransaction& transaction, CElementPos* keep = nullptr)
    {
        return m_editor.DeleteSelection(transaction, keep);
    }
    // An edit about to change the blocks from the one that holds `from` to the one that holds
    // `to` (joining, pasting into or re-formatting paragraphs): their lines are found now, while
    // they still show them, so that EndBlockEdit lays out only what stands in their place after.
    CBlockRun BeginBlockEdit(CHtmlNode* from, CHtmlNode* to) const { return m_editor.BeginBlockEdit(from, to); }
    // Ends the edit: the blocks between the run's neighbours are laid out in place of its lines
    // (the whole page when the edit reached beyond them); the selection goes, as after any edit
    // that moves elements.
    void EndBlockEdit(CViewEditTransaction& transaction, const CBlockRun& run)
    {
        m_editor.EndBlockEdit(transaction, run);
    }
    // Called when a press inside the selection turns into a drag (the pointer moved away with
    // the button held), with the press point; a press released in place instead clears the
    // selection and puts the caret there.
    void SetDragHandler(std::function<void(int x, int y)> handler) { m_dragHandler = std::move(handler); }

    // Painting: pending rectangles (client coordinates) and the backing store.
    void Invalidate(const RECT& clientRect);
    void InvalidateAll();
    void InvalidatePage(const RECT& pageRect);
    // Paints what is pending into the backing store and answers those rectangles.
    std::vector<RECT> Update();
    const std::vector<RECT>& GetPending() const { return m_presenter.GetPending(); }
    const CRasterImage& GetBackingStore() const { return m_presenter.GetImage(); }
    // The rectangle of the last backing-store scroll (client) and its vertical move, for the window
    // to move its own pixels the same way.
    int GetLastScrollDy() const { return m_presenter.GetLastScrollDy(); }

    // For commands that rebuild elements outside an edit transaction's reach (table commands,
    // printing): the whole page laid out again, the selection dropped and the caret kept at its
    // element position; and the caret shown, scrolled into view.
    void RelayoutKeepCaret();
    // Before an insert: a non-empty selection is deleted inside the command's transaction.
    bool PrepareInsert(CViewEditTransaction& transaction)
    {
        return m_caret.Selection().IsNonEmpty() && DeleteSelection(transaction);
    }
    void ShowCaret() { m_caret.ShowCaretScrolled(); }

    // Lays the changed element's lines out again and repaints what changed (with `wholeLines`,
    // every line of the range whether it changed or not).
    // With `split` the siblings a split paragraph became are laid out in place of its lines.
    void RelayoutChanged(CHtmlNode* changed, bool wholeLines = false, const CSplitLines* split = nullptr);
    // Lays out the lines of an edit in preformatted text (see CBreakWindow) and repaints them.
    void RelayoutWindow(const CBreakWindow& window);

private:
    // The common frame of the two: the relayout's splices shown one after the other.
    void RelayoutWith(bool wholeLines, const std::function<std::vector<CRelayoutResult>()>& relayout);
    void ShowRelayout(const CRelayoutResult& result, bool wholeLines);
    void PaintRect(const RECT& clientRect);
    // The drag handler of the page view (a cell's selection is dragged by its page view's).
    const std::function<void(int, int)>& DragHandler();
    void RunDeferredUpdate();

    int m_nKind;
    std::unique_ptr<CHTMLDoc> m_ownPage;
    CHTMLDoc* m_page;
    CLineList m_ownLines;
    CLineList& m_lines;
    mutable CCanvas m_measure;
    int m_nLayouts = 0;
    bool m_bLoaded = false;
    // The page's layout host, and the editor that shows the view.
    CPageViewHost m_host{*this};
    std::weak_ptr<const IPageViewEditor> m_shownBy;
    FormatListener m_formatListener;
    bool m_bNoEdit = false;
    bool m_bShiftDown = false, m_bCtrlDown = false;
    int m_nBeeps = 0;
    // Client size, scrolling, the backing store, the focus and the timers.
    CPagePresenter m_presenter;
    std::function<void()> m_deferredUpdate;
    std::function<void(int, int)> m_dragHandler;
    // The table cells: the cell a cell view shows, its host, the active cell view.
    CCellViews m_cells;
    // The caret, the selection, the typing format and the blink.
    CPageCaret m_caret;
    // The edits: typing, deleting, content in and out.
    CPageEditor m_editor;
    // A press inside the selection waiting to become a drag.
    std::optional<POINT> m_pendingDrag;
    CTypingRuns m_typingRuns{[this] { return Now(); }};
};
