// The page view's page and its layout: making the view, loading a page into it, laying the page
// out whole or only where an edit changed it, and a new client size. The view's other jobs live
// in files of their own: the caret and the selection, the backing store, the mouse, the keys,
// the edits, undo, the timers and the table cells' views.

#include "view/PageView.h"

#include <algorithm>
#include <set>

#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "elements/table/TableCell.h"
#include "platform/core/Paths.h"
#include "view/ElementLayout.h"
#include "view/ImageCache.h"
#include "view/ImageRef.h"
#include "view/PageViewDetail.h"
#include "view/Relayout.h"
#include "view/TableLayout.h"

using namespace ElementType;
using namespace PageViewDetail;

namespace {

// The cell views alive.
std::set<const CPageView*>& LiveCellViews()
{
    static std::set<const CPageView*> views;
    return views;
}

} // namespace

bool PageViewDetail::IsLive(const CPageView* view)
{
    return view && LiveCellViews().count(view) > 0;
}

CPageView::CPageView(int kind)
    : m_nKind(kind), m_ownPage(std::make_unique<CHTMLDoc>()), m_page(m_ownPage.get()), m_lines(m_ownLines),
      m_cells(*this), m_caret(*this), m_editor(*this, m_caret)
{
    InstallElementLayout();
    m_page->SetLayoutHost(&m_host);
}

CPageView::CPageView(CTableCell& cell, CHTMLDoc& page, CLineList& lines, CPageView& host)
    : m_nKind(CellView), m_page(&page), m_lines(lines), m_bLoaded(true), m_cells(*this, &cell, &host), m_caret(*this),
      m_editor(*this, m_caret)
{
    InstallElementLayout();
    LiveCellViews().insert(this);
}

CPageView::~CPageView()
{
    // A cell view goes with its cell's page; it touches neither its host nor the page here.
    LiveCellViews().erase(this);
    // The steps on a page of its own go with the page; a frame's steps in its frameset page's
    // history go now.
    if (m_nKind != CellView && !m_page->HasOwnUndoHistory()) m_page->GetUndoHistory().RemoveRecordsOf(this);
    m_lines.RemoveAll();
    // The host goes before the page: nothing may reach it through the page from now on.
    if (m_ownPage) m_ownPage->SetLayoutHost(nullptr);
}

bool CPageView::LoadBuffer(const std::string& html)
{
    auto page = std::make_unique<CHTMLDoc>();
    if (!page->LoadBuffer(html)) return false;
    SetPage(std::move(page));
    return true;
}

bool CPageViewHost::ShowsBackgroundPicture() const
{
    const std::shared_ptr<const IPageViewEditor> editor = m_view.GetEditor();
    return !editor || editor->ShowsBackgroundImage();
}

void CPageViewHost::SetFolder(const CString& folder)
{
    m_folder = folder;
    if (folder.IsEmpty()) {
        m_pictures.m_resolve = nullptr;
        return;
    }
    m_pictures.m_resolve = [this](const CString& name) {
        const std::shared_ptr<const IPageViewEditor> editor = m_view.GetEditor();
        return ResolveImageAddress(name, m_folder, editor ? editor->GetServerFolder() : CString());
    };
}

void CPageView::SetPageFolder(const CString& folder)
{
    m_host.SetFolder(folder);
}

std::shared_ptr<const IPageViewEditor> CPageView::GetEditor() const
{
    const CPageView* top = IsHostedCell() ? m_cells.GetTopLevelView() : this;
    return top ? top->m_shownBy.lock() : nullptr;
}

bool CPageView::LoadFile(const CString& path, CString* error)
{
    // A page that cannot be read leaves the one shown as it was.
    auto page = std::make_unique<CHTMLDoc>();
    if (!page->LoadFile(path, error)) return false;
    SetPageFolder(FolderOf(path));
    SetPage(std::move(page));
    return true;
}

void CPageView::SetPage(std::unique_ptr<CHTMLDoc> page)
{
    // The old page's steps go with it, unless it filed them with another page's history (a
    // frame's page in its frameset page's), where this view's steps are dropped now.
    if (m_nKind != CellView && !m_page->HasOwnUndoHistory()) m_page->GetUndoHistory().RemoveRecordsOf(this);
    m_caret.Place() = CPagePlace();
    m_caret.Selection() = CPageSelection();
    m_cells.Reset();
    m_lines.RemoveAll();
    if (m_nKind == CellView && !m_ownPage) return; // a cell's page is its cell's
    m_ownPage = std::move(page);
    m_page = m_ownPage.get();
    // A cell's page answers with the host of its table's page: only a page of the view's own
    // carries the view's host.
    m_page->SetLayoutHost(&m_host);
    m_bLoaded = true;
    m_presenter.ResetScroll();
    LayoutWhole();
    m_caret.RelocateAfterLayout(CElementPos());
}

void CPageView::NewPage()
{
    auto page = std::make_unique<CHTMLDoc>();
    page->InitEmpty();
    SetPage(std::move(page));
}

void CPageView::LayoutWhole()
{
    const int clientWidth = GetClientSize().cx;
    const int width = std::max(1, (m_nKind == CellView ? clientWidth : clientWidth - RightGap));
    m_caret.DropCaret(); // its box goes with the old lines
    m_cells.SaveCellChain();
    if (IsHostedCell()) {
        // Everything the cell shows, laid out at the cell's width.
        InvalidateAll();
        CTableLayout::LayoutCellContent(*m_cells.GetCell(), m_measure);
        UpdateCellGeometry();
    } else
        LayoutInto(*m_page, m_lines, m_measure, width);
    ++m_nLayouts;
    ScrollTo(GetScrollPos().x, GetScrollPos().y);
    InvalidateAll();
    m_cells.RestoreCellChain();
}

void CPageView::Resize(int cx, int cy)
{
    cx = std::max(cx, 0);
    cy = std::max(cy, 0);
    if (cx == GetClientSize().cx && cy == GetClientSize().cy) return;
    const bool widthChanged = m_presenter.Resize(cx, cy);
    if (widthChanged && m_bLoaded)
        RelayoutWhole();
    else
        ScrollTo(GetScrollPos().x, GetScrollPos().y);
    InvalidateAll();
}

void CPageView::RelayoutWhole()
{
    if (!m_bLoaded) return;
    const CElementPos caret = GetCaretElementPos();
    m_caret.SaveSelectionPos();
    // The active cells' lines are made again with the page's: their selections are kept by
    // element and put back on the new lines (a window resize does not lose them).
    struct CellSelection
    {
        CPageView* view;
        CElementPos anchor, extent;
    };
    std::vector<CellSelection> cells;
    for (CPageView* v = GetActiveCellView(); v; v = v->GetActiveCellView())
        if (v->GetSelection().IsNonEmpty())
            cells.push_back({v, v->GetSelection().m_anchor.m_pos.GetElementPos(),
                             v->GetSelection().m_extent.m_pos.GetElementPos()});
    LayoutWhole();
    m_caret.RelocateAfterLayout(caret);
    for (const CellSelection& kept : cells) {
        bool active = false;
        for (CPageView* v = GetActiveCellView(); v && !active; v = v->GetActiveCellView())
            active = v == kept.view;
        if (active) kept.view->SetSelection(kept.anchor, kept.extent);
    }
}

void CPageView::RelayoutChanged(CHtmlNode* changed, bool wholeLines, const CSplitLines* split)
{
    if (!changed) return;
    RelayoutWith(wholeLines, [&] {
        return std::vector<CRelayoutResult>{RelayoutElement(*m_page, m_lines, m_measure, changed, split)};
    });
}

void CPageView::RelayoutWindow(const CBreakWindow& window)
{
    RelayoutWith(false, [&] { return RelayoutBreakWindow(*m_page, m_lines, m_measure, window); });
}

void CPageView::RelayoutWith(bool wholeLines, const std::function<std::vector<CRelayoutResult>()>& relayout)
{
    // Selection ends are element positions across the relayout.
    m_caret.SaveSelectionPos();
    if (IsHostedCell()) {
        // A cell's page is small: it is laid out whole, and the caller puts the caret back.
        const CElementPos caret = GetCaretElementPos();
        LayoutWhole();
        m_caret.RelocateAfterLayout(caret);
        return;
    }
    m_cells.SaveCellChain();
    for (const CRelayoutResult& result : relayout())
        ShowRelayout(result, wholeLines);
    // The scroll range may have shrunk under the scroll position.
    ScrollTo(GetScrollPos().x, GetScrollPos().y);
    if (m_caret.Selection().m_bActive) {
        // An empty selection (a click's anchor) has nothing to carry over: its two ends could come
        // back apart (a line's end and the next line's start are one element position).
        const bool wasEmpty = m_caret.Selection().m_anchor.m_pos.IsSame(m_caret.Selection().m_extent.m_pos);
        const POINT oldA = m_caret.Selection().m_anchor.m_pt, oldE = m_caret.Selection().m_extent.m_pt;
        CLayoutPosition a, e;
        if (!wasEmpty && a.FromElementPos(m_lines, m_caret.Selection().m_anchorPos) &&
            e.FromElementPos(m_lines, m_caret.Selection().m_extentPos)) {
            m_caret.Selection().m_anchor = CPagePlace{a, m_caret.PointOf(a)};
            m_caret.Selection().m_extent = CPagePlace{e, m_caret.PointOf(e)};
            const auto same = [](POINT p, POINT q) { return p.x == q.x && p.y == q.y; };
            if (!same(oldA, m_caret.Selection().m_anchor.m_pt) || !same(oldE, m_caret.Selection().m_extent.m_pt)) {
                m_caret.InvalidateRange(oldA, oldE);
                m_caret.InvalidateRange(m_caret.Selection().m_anchor.m_pt, m_caret.Selection().m_extent.m_pt);
            }
        } else
            m_caret.Selection() = CPageSelection();
    }
    m_cells.RestoreCellChain();
}

void CPageView::ShowRelayout(const CRelayoutResult& result, bool wholeLines)
{
    if (result.m_bWholePage) {
        ++m_nLayouts;
        InvalidateAll();
    } else if (!IsRectEmpty(result.m_changed)) {
        RECT changedRect = result.m_changed;
        if (result.m_nShift != 0 && result.m_nLineCount > 0) {
            // What follows the range moved: its pixels move too, and only the range's own lines
            // (and the band uncovered at the bottom) are painted.
            const CLayoutLine* lastNew =
                m_lines.GetLines()[static_cast<std::size_t>(result.m_nFirstLine + result.m_nLineCount - 1)].get();
            const int newNext = lastNew->GetY() + lastNew->GetAdvance();
            const int oldNext = newNext - result.m_nShift;
            m_presenter.MoveRowsBelow(std::min(oldNext, newNext), result.m_nShift);
            changedRect.bottom = std::max(oldNext, newNext);
        }
        // Glyphs may ink a little outside their boxes: the row just below (a descender of a line
        // that grew; the painter draws a line into that row too) and a few pixels left of the
        // first changed box (the hook of a "j"). Both are repainted with the range.
        InvalidatePage(RECT{std::max<LONG>(0, changedRect.left - GlyphOverhang), changedRect.top,
                            std::max(changedRect.right, GetScrollPos().x + GetClientSize().cx),
                            changedRect.bottom + 1});
    }
    if (wholeLines && !result.m_bWholePage && result.m_nLineCount > 0) {
        const auto& lines = m_lines.GetLines();
        const CLayoutLine* first = lines[static_cast<std::size_t>(result.m_nFirstLine)].get();
        const CLayoutLine* last = lines[static_cast<std::size_t>(result.m_nFirstLine + result.m_nLineCount - 1)].get();
        InvalidatePage(RECT{GetScrollPos().x, first->GetTop(), GetScrollPos().x + GetClientSize().cx,
                            last->GetTop() + std::max(last->GetAdvance(), last->m_nBoxHeight)});
    }
}

void CPageView::RelayoutKeepCaret()
{
    ClearSelection();
    RelayoutWhole();
}
