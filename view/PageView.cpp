#include "view/PageView.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "elements/Composite.h"
#include "elements/Page.h"
#include "elements/TString.h"
#include "elements/UndoHistory.h"
#include "elements/UndoRecord.h"
#include "elements/table/Table1.h"
#include "elements/table/TableCell.h"
#include "platform/core/Paths.h"
#include "platform/gfx/Letters.h"
#include "view/EditorState.h"
#include "view/ElementLayout.h"
#include "view/ImageCache.h"
#include "view/ImageRef.h"
#include "view/Relayout.h"
#include "view/ScrollIntoView.h"
#include "view/TableLayout.h"
#include "view/TextMeasure.h"
#include <set>

using namespace ElementType;

namespace {

bool IsEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

RECT Intersect(const RECT& a, const RECT& b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

CTString* RunOf(const CLayoutBox* box)
{
    CHtmlNode* node = box ? box->GetElement() : nullptr;
    return node && node->IsType(TString) ? static_cast<CTString*>(node) : nullptr;
}

bool InsideAnchor(const CHtmlNode* node)
{
    for (const CHtmlNode* p = node ? node->GetParent() : nullptr; p; p = p->GetParent())
        if (p->IsType(Anchor)) return true;
    return false;
}

bool IsAncestorOrSelf(const CHtmlNode* ancestor, const CHtmlNode* node)
{
    for (; node; node = node->GetParent())
        if (node == ancestor) return true;
    return false;
}

bool InPage(const CHtmlNode* node)
{
    for (; node; node = node->GetParent())
        if (node->IsType(HTMLDoc)) return true;
    return false;
}

const CHtmlNode* RootOf(const CHtmlNode* node)
{
    while (node && node->GetParent())
        node = node->GetParent();
    return node;
}

// The cell views alive: a cell view lives with its cell's page, which undo records and table
// edits may free while a host still remembers the view.
std::set<const CPageView*>& LiveCellViews()
{
    static std::set<const CPageView*> views;
    return views;
}

bool IsLive(const CPageView* view)
{
    return view && LiveCellViews().count(view) > 0;
}

// The layout box of an element in a line list (a table is one box on its line).
const CLayoutBox* FindBoxOf(const CLineList& lines, const CHtmlNode* element)
{
    for (const auto& line : lines.GetLines())
        for (const auto& box : line->GetBoxes())
            if (box->GetElement() == element) return box.get();
    return nullptr;
}

} // namespace

bool PointBefore(const POINT& a, const POINT& b)
{
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

bool CPageSelection::IsNonEmpty() const
{
    return m_bActive && m_anchor.IsSet() && m_extent.IsSet() && !m_anchor.m_pos.IsSame(m_extent.m_pos);
}

const CPagePlace& CPageSelection::GetStart() const
{
    return PointBefore(m_extent.m_pt, m_anchor.m_pt) ? m_extent : m_anchor;
}

const CPagePlace& CPageSelection::GetEnd() const
{
    return PointBefore(m_extent.m_pt, m_anchor.m_pt) ? m_anchor : m_extent;
}

// ---------------------------------------------------------------------------------------------
// The edit transaction

CViewEditTransaction::CViewEditTransaction(CPageView& view, bool record, CUndoRecord* outer)
    // A cell's edits are steps of the page that holds the table: Undo there finds the cell again.
    : CEditTransaction(record ? new CPageUndoRecord(view.GetTopLevelView() ? view.GetTopLevelView() : &view) : nullptr),
      m_view(view), m_pRecord(static_cast<CPageUndoRecord*>(GetUndoRecord())), m_record(m_pRecord), m_pOuter(outer)
{
    if (m_pRecord) {
        const CElementPos caret = view.GetCaretElementPos();
        m_pRecord->SetCaretBefore(caret.m_pElement, caret.m_nOffset);
        view.SaveSelectionPos();
        const CPageSelection& sel = view.m_selection;
        const bool has = sel.IsNonEmpty();
        const bool anchorFirst = !PointBefore(sel.m_extent.m_pt, sel.m_anchor.m_pt);
        m_pRecord->SaveSelectionBefore(anchorFirst ? sel.m_anchorPos : sel.m_extentPos,
                                       anchorFirst ? sel.m_extentPos : sel.m_anchorPos, has);
    }
}

CViewEditTransaction::~CViewEditTransaction()
{
    if (!m_record) return;
    const CElementPos caret = m_view.GetCaretElementPos();
    m_pRecord->SetCaretAfter(caret.m_pElement, caret.m_nOffset);
    m_view.SaveSelectionPos();
    const CPageSelection& sel = m_view.m_selection;
    const bool anchorFirst = !PointBefore(sel.m_extent.m_pt, sel.m_anchor.m_pt);
    m_pRecord->SaveSelectionAfter(anchorFirst ? sel.m_anchorPos : sel.m_extentPos,
                                  anchorFirst ? sel.m_extentPos : sel.m_anchorPos, sel.IsNonEmpty());
    if (m_pOuter)
        m_pOuter->AddAction(std::move(m_record));
    else
        CUndoHistory::Get().AddRecord(std::move(m_record)); // an empty record comes back and goes
}

void CViewEditTransaction::NoteChangedElement(CHtmlNode* element)
{
    if (!element || !InPage(element)) return;
    CHtmlNode* candidate = element;
    if (m_pNoted) {
        candidate = m_pNoted;
        while (candidate && !IsAncestorOrSelf(candidate, element))
            candidate = candidate->GetParent();
        if (!candidate) return; // another tree: not expected
    }
    // A link, an applet or a list item is laid out whole.
    while (candidate->IsType(Anchor) && candidate->GetParent())
        candidate = candidate->GetParent();
    while (candidate->IsType(Applet) && candidate->GetParent())
        candidate = candidate->GetParent();
    for (CHtmlNode* p = candidate; p; p = p->GetParent())
        if (p->IsType(ListItem)) {
            candidate = p;
            break;
        }
    m_pNoted = candidate;
}

void CViewEditTransaction::Flush()
{
    m_view.DropCaret();
    if (m_pNoted) m_view.RelayoutChanged(m_pNoted);
    m_pNoted = nullptr;
}

void CViewEditTransaction::End()
{
    m_view.DropCaret();
    if (!m_pNoted) return;
    m_view.RequestRelayout();
    m_view.RelayoutChanged(m_pNoted);
}

// ---------------------------------------------------------------------------------------------
// The view

CPageView::CPageView(int kind)
    : m_nKind(kind), m_ownPage(std::make_unique<CHTMLDoc>()), m_page(m_ownPage.get()), m_lines(m_ownLines)
{
    InstallElementLayout();
}

CPageView::CPageView(CTableCell& cell, CHTMLDoc& page, CLineList& lines, CPageView& host)
    : m_nKind(CellView), m_page(&page), m_lines(lines), m_bLoaded(true), m_pCell(&cell), m_pHost(&host)
{
    InstallElementLayout();
    LiveCellViews().insert(this);
}

CPageView::~CPageView()
{
    // A cell view goes with its cell's page; it touches neither its host nor the page here.
    LiveCellViews().erase(this);
    CUndoHistory::Get().RemoveRecordsOf(this);
    m_lines.RemoveAll();
}

bool CPageView::LoadBuffer(const std::string& html)
{
    auto page = std::make_unique<CHTMLDoc>();
    if (!page->LoadBuffer(html)) return false;
    SetPage(std::move(page));
    return true;
}

namespace {
std::function<CString()>& ServerFolderSource()
{
    static std::function<CString()> source;
    return source;
}
} // namespace

void CPageView::SetServerFolderSource(std::function<CString()> source)
{
    ServerFolderSource() = std::move(source);
}

// While the view lays its page out or paints it, the pictures its page names are looked up from
// the page's own folder (the top-level view's, for a cell's page); a view of a page from text
// leaves the lookup as it is.
class CPageView::ImageSiteScope
{
public:
    explicit ImageSiteScope(CPageView& view)
    {
        const CPageView* top = view.IsHostedCell() ? view.GetTopLevelView() : &view;
        if (!top || top->m_strPageFolder.IsEmpty()) return;
        m_bSet = true;
        m_previousSite = GetImageSite();
        m_previousSize = GetImageSizeResolver();
        CImageSite site;
        site.m_pCache = m_previousSite.m_pCache;
        site.m_resolve = [folder = top->m_strPageFolder](const CString& name) {
            const auto& source = ServerFolderSource();
            return ResolveImageAddress(name, folder, source ? source() : CString());
        };
        SetImageSite(site);
        SetImageSizeResolver([site](const CString& src, SIZE& size) {
            const CString path = site.m_resolve(src);
            if (path.IsEmpty()) return false;
            RECT extent;
            try {
                CImageCache& cache = site.m_pCache ? *site.m_pCache : CImageCache::Global();
                if (!cache.GetImageExtent(path, extent)) return false;
            } catch (const CBmpCacheException&) {
                return false;
            }
            size = SIZE{RectWidth(extent), RectHeight(extent)};
            return true;
        });
    }
    ~ImageSiteScope()
    {
        if (!m_bSet) return;
        SetImageSite(m_previousSite);
        SetImageSizeResolver(m_previousSize);
    }
    ImageSiteScope(const ImageSiteScope&) = delete;
    ImageSiteScope& operator=(const ImageSiteScope&) = delete;

private:
    bool m_bSet = false;
    CImageSite m_previousSite;
    ImageSizeResolver m_previousSize;
};

bool CPageView::LoadFile(const CString& path, CString* error)
{
    // A page that cannot be read leaves the one shown as it was.
    auto page = std::make_unique<CHTMLDoc>();
    if (!page->LoadFile(path, error)) return false;
    m_strPageFolder = FolderOf(path);
    SetPage(std::move(page));
    return true;
}

void CPageView::SetPage(std::unique_ptr<CHTMLDoc> page)
{
    CUndoHistory::Get().RemoveRecordsOf(this);
    m_caret = CPagePlace();
    m_selection = CPageSelection();
    m_pActiveCell = nullptr;
    m_pPendingCell = nullptr;
    m_bMouseInCell = false;
    m_lines.RemoveAll();
    if (m_nKind == CellView && !m_ownPage) return; // a cell's page is its cell's
    m_ownPage = std::move(page);
    m_page = m_ownPage.get();
    m_bLoaded = true;
    m_scroll = {0, 0};
    LayoutWhole();
    RelocateAfterLayout(CElementPos());
}

void CPageView::NewPage()
{
    auto page = std::make_unique<CHTMLDoc>();
    page->InitEmpty();
    SetPage(std::move(page));
}

void CPageView::LayoutWhole()
{
    const ImageSiteScope images(*this);
    const int width = std::max(1, (m_nKind == CellView ? m_client.cx : m_client.cx - RightGap));
    DropCaret(); // its box goes with the old lines
    SaveCellChain();
    if (IsHostedCell()) {
        // Everything the cell shows, laid out at the cell's width.
        InvalidateAll();
        CTableLayout::LayoutCellContent(*m_pCell, m_measure);
        UpdateCellGeometry();
    } else
        LayoutInto(*m_page, m_lines, m_measure, width);
    ++m_nLayouts;
    ScrollTo(m_scroll.x, m_scroll.y);
    InvalidateAll();
    RestoreCellChain();
}

SIZE CPageView::GetScrollSize() const
{
    const int width =
        m_lines.m_nContentWidth ? m_lines.GetMargins().m_nLeftEdge + m_lines.m_nContentWidth + RightGap : 0;
    int height = m_lines.m_nContentHeight;
    if (height && !m_bNoEdit) height += GetLineStep();
    return SIZE{width, height};
}

int CPageView::GetLineStep() const
{
    const CLayoutLine* first = m_lines.FirstLine();
    return first ? std::max(1, first->m_nHeight) : 16;
}

RECT CPageView::PageToClient(const RECT& r) const
{
    const int dx = -m_scroll.x, dy = m_nTopInset - m_scroll.y;
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

void CPageView::ScrollTo(int x, int y)
{
    if (IsHostedCell()) return; // a cell scrolls with the page that shows its table
    const SIZE total = GetScrollSize();
    x = std::clamp(x, 0, std::max(0, static_cast<int>(total.cx) - m_client.cx));
    y = std::clamp(y, 0, std::max(0, static_cast<int>(total.cy) - m_client.cy));
    const int dx = x - m_scroll.x, dy = y - m_scroll.y;
    if (!dx && !dy) return;
    m_scroll = {x, y};
    if (dx) {
        InvalidateAll();
        return;
    }
    // The pixels that stay in sight move; only the band uncovered is painted.
    ScrollStore(-dy, 0, m_client.cy);
}

void CPageView::ScrollStore(int dy, int top, int bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, static_cast<int>(m_client.cy));
    if (bottom <= top || !dy) return;
    m_nLastScrollDy = dy;
    if (std::abs(dy) >= bottom - top || m_store.IsNull()) {
        Invalidate(RECT{0, top, m_client.cx, bottom});
        return;
    }
    // What was still to be painted inside the area moves with its pixels; a rectangle that lies
    // only partly inside keeps its place as well, for the part of it that stayed.
    std::vector<RECT> pending;
    pending.swap(m_pending);
    std::vector<RECT> moved;
    for (const RECT& r : pending) {
        const RECT area{r.left, top, r.right, bottom};
        RECT m = Intersect(r, area);
        if (!(r.top >= top && r.bottom <= bottom)) m_pending.push_back(r);
        if (IsEmptyRect(m)) continue;
        m.top += dy;
        m.bottom += dy;
        moved.push_back(Intersect(m, area));
    }
    for (const RECT& r : moved)
        Invalidate(r);
    const std::size_t bytes = std::size_t(std::min(m_store.Width(), static_cast<int>(m_client.cx))) * 4;
    if (dy < 0) {
        for (int y = top; y < bottom + dy; ++y)
            std::memmove(m_store.Row(y), m_store.Row(y - dy), bytes);
        Invalidate(RECT{0, bottom + dy, m_client.cx, bottom});
    } else {
        for (int y = bottom - 1; y >= top + dy; --y)
            std::memmove(m_store.Row(y), m_store.Row(y - dy), bytes);
        Invalidate(RECT{0, top, m_client.cx, top + dy});
    }
    m_store.MarkDirty();
}

void CPageView::Resize(int cx, int cy)
{
    cx = std::max(cx, 0);
    cy = std::max(cy, 0);
    if (cx == m_client.cx && cy == m_client.cy) return;
    const bool widthChanged = cx != m_client.cx;
    m_client = {cx, cy};
    m_store = CRasterImage(std::max(cx, 1), std::max(cy, 1));
    m_pending.clear();
    if (widthChanged && m_bLoaded)
        RelayoutWhole();
    else
        ScrollTo(m_scroll.x, m_scroll.y);
    InvalidateAll();
}

void CPageView::RelayoutWhole()
{
    if (!m_bLoaded) return;
    const CElementPos caret = GetCaretElementPos();
    SaveSelectionPos();
    // The active cells' lines are made again with the page's: their selections are kept by
    // element and put back on the new lines (a window resize does not lose them).
    struct CellSelection
    {
        CPageView* view;
        CElementPos anchor, extent;
    };
    std::vector<CellSelection> cells;
    for (CPageView* v = GetActiveCellView(); v; v = v->GetActiveCellView())
        if (v->m_selection.IsNonEmpty())
            cells.push_back(
                {v, v->m_selection.m_anchor.m_pos.GetElementPos(), v->m_selection.m_extent.m_pos.GetElementPos()});
    LayoutWhole();
    RelocateAfterLayout(caret);
    for (const CellSelection& kept : cells) {
        bool active = false;
        for (CPageView* v = GetActiveCellView(); v && !active; v = v->GetActiveCellView())
            active = v == kept.view;
        if (active) kept.view->SetSelection(kept.anchor, kept.extent);
    }
}

void CPageView::RelocateAfterLayout(const CElementPos& caret)
{
    m_nLinesSeen = m_lines.GetGeneration();
    CLayoutPosition pos;
    if (caret.IsSet() && pos.FromElementPos(m_lines, caret))
        SetCaret(pos);
    else if (m_lines.PlaceAtListStart(pos))
        SetCaret(pos);
    else
        m_caret = CPagePlace();
    if (m_selection.m_bActive) {
        CLayoutPosition a, e;
        if (a.FromElementPos(m_lines, m_selection.m_anchorPos) && e.FromElementPos(m_lines, m_selection.m_extentPos)) {
            m_selection.m_anchor = CPagePlace{a, PointOf(a)};
            m_selection.m_extent = CPagePlace{e, PointOf(e)};
        } else
            m_selection = CPageSelection();
    }
}

void CPageView::SaveSelectionPos()
{
    if (m_selection.m_anchor.IsSet()) m_selection.m_anchorPos = m_selection.m_anchor.m_pos.GetElementPos();
    if (m_selection.m_extent.IsSet()) m_selection.m_extentPos = m_selection.m_extent.m_pos.GetElementPos();
}

// ---------------------------------------------------------------------------------------------
// Places and the caret

POINT CPageView::PointOf(const CLayoutPosition& pos) const
{
    const CLayoutBox* box = pos.m_pBox;
    if (!box) return POINT{0, 0};
    int x;
    if (RunOf(box))
        x = TextCaretX(m_measure, *box, pos.m_nOffset);
    else
        x = pos.m_nOffset >= box->GetEnd() && box->GetEnd() > box->GetStart() ? box->m_x + box->m_nWidth : box->m_x;
    return POINT{x, box->GetLine() ? box->GetLine()->GetTop() : box->GetTop()};
}

bool CPageView::PlaceAtPoint(POINT page, CPagePlace& place) const
{
    const auto& lines = m_lines.GetLines();
    if (lines.empty()) return false;
    // The line whose bottom lies below y; below every line, the last; then the next ones down
    // when a line holds no place.
    std::size_t index = lines.size() - 1;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i]->GetTop() + lines[i]->m_nHeight > page.y) {
            index = i;
            break;
        }
    for (; index < lines.size(); ++index) {
        CLayoutPosition pos;
        if (LineCaretAtX(m_measure, *lines[index], page.x, pos) && pos.m_pBox) {
            StepBeforeCellEnd(pos);
            place.m_pos = pos;
            place.m_pt = PointOf(pos);
            return true;
        }
    }
    return false;
}

void CPageView::SetCaret(const CLayoutPosition& pos)
{
    InvalidateCaret();
    m_caret.m_pos = pos;
    m_caret.m_pt = PointOf(pos);
    if (IsHostedCell()) {
        m_savedCaret = pos.GetElementPos();
        m_nLinesSeen = m_lines.GetGeneration();
    }
    m_bCaretOn = true;
    if (m_bFocus) ArmTimer(m_blinkDue, CaretBlink);
    if (IsHostedCell())
        if (CPageView* top = GetTopLevelView()) {
            // The caret of a cell blinks on the top-level view's timer.
            top->m_bCaretOn = true;
            if (top->m_bFocus) top->ArmTimer(top->m_blinkDue, CaretBlink);
        }
    InvalidateCaret();
    NotifyFormat();
}

namespace {
CPageView::FormatFollower& Follower()
{
    static CPageView::FormatFollower follower;
    return follower;
}

// The format of the leaf at a place, or of the one before it unless the place starts its line.
bool FormatAt(const CLayoutPosition& place, bool before, CCharFormat& format)
{
    CLayoutPosition at = place;
    if (before && !at.IsAtLineStart()) {
        CLayoutPosition back = at;
        if (back.StepBackChar()) at = back;
    }
    const CHtmlNode* node = at.GetElement();
    if (!node || node->IsType(Composite)) return false;
    static_cast<const CElement*>(node)->GetCharFormat(format);
    return true;
}
} // namespace

CPageView::FormatFollower CPageView::SetFormatFollower(FormatFollower follower)
{
    FormatFollower previous = std::move(Follower());
    Follower() = std::move(follower);
    return previous;
}

CCharFormat CPageView::GetTextFormat() const
{
    CCharFormat format;
    if (m_selection.IsNonEmpty())
        FormatAt(m_selection.GetStart().m_pos, false, format);
    else if (m_typingFormat)
        format = *m_typingFormat;
    else
        FormatAt(m_caret.m_pos, true, format);
    const auto* cellPage = m_page && m_page->IsTableCellPage() ? dynamic_cast<const CTableCellPage*>(m_page) : nullptr;
    const CTableCell* cell = cellPage ? cellPage->GetCell() : m_pCell;
    if (cell && cell->m_nHeader != 0) {
        format.m_nAttributes = CElement::AttrBold;
        format.m_nAlignment = 3;
    }
    return format;
}

void CPageView::NotifyFormat()
{
    if (!Follower() || !m_caret.IsSet() || !CanEdit()) return;
    // Only the view that has the caret speaks for the page.
    CPageView* top = GetTopLevelView();
    if (top && top->GetActiveView() != this) return;
    Follower()(GetTextFormat());
}

int CPageView::GetCaretTop() const
{
    // A named run's box holds the name marker above its text; the caret stands below it.
    const CLayoutBox* box = m_caret.m_pos.m_pBox;
    return RunOf(box) ? box->GetTop() + box->GetNameMarkerHeight() : m_caret.m_pt.y;
}

int CPageView::GetCaretHeight() const
{
    const CLayoutBox* box = m_caret.m_pos.m_pBox;
    if (!box) return 0;
    // The caret is as tall as the text it stands in; a box without text (a break, an image)
    // takes its line's height.
    // A named run's box also holds the name marker above its text.
    if (RunOf(box) && box->m_nHeight > 0) return box->m_nHeight - box->GetNameMarkerHeight();
    return m_caret.m_pos.GetLineHeight();
}

CElementPos CPageView::GetCaretElementPos() const
{
    if (const_cast<CPageView*>(this)->DropStalePlaces()) return IsHostedCell() ? m_savedCaret : CElementPos();
    return m_caret.IsSet() ? m_caret.m_pos.GetElementPos() : CElementPos();
}

bool CPageView::PlaceCaret(const CElementPos& pos)
{
    CLayoutPosition place;
    if (!place.FromElementPos(m_lines, pos)) return false;
    SetCaret(place);
    return true;
}

void CPageView::DropCaret()
{
    InvalidateCaret();
    m_caret.m_pos.Init();
}

bool CPageView::DropStalePlaces()
{
    // A cell's lines are rebuilt whenever its table is laid out: places kept from before point
    // at boxes that are gone.
    if (!IsHostedCell() || m_nLinesSeen == m_lines.GetGeneration()) return false;
    m_caret = CPagePlace();
    m_selection = CPageSelection();
    return true;
}

void CPageView::InvalidateCaret()
{
    DropStalePlaces();
    if (!m_caret.IsSet()) return;
    const int top = GetCaretTop();
    InvalidatePage(RECT{m_caret.m_pt.x - 1, top, m_caret.m_pt.x + 2, top + GetCaretHeight()});
}

void CPageView::ShowCaretScrolled()
{
    if (!m_caret.IsSet()) return;
    const CLayoutLine* line = m_caret.m_pos.GetLine();
    ScrollToShow(m_caret.m_pt.x, m_caret.m_pt.y, line ? line->GetTop() : m_caret.m_pt.y, line ? line->m_nHeight : 0);
}

void CPageView::ScrollToShow(int x, int y, int lineTop, int lineHeight)
{
    if (IsHostedCell()) {
        // The page that shows the table scrolls; the cell's page points move into it.
        const int dx = m_cellOrigin.x, dy = m_cellOrigin.y + m_nTopInset;
        m_pHost->ScrollToShow(x + dx, y + dy, lineTop + dy, lineHeight);
        return;
    }
    const CScrollRequest request =
        ScrollToShowCaret(x, y, lineTop, lineHeight, m_scroll.x, m_scroll.y, m_nTopInset, m_client);
    if (request.m_bVertical) {
        // A caret below the view brings its line up to the bottom edge rather than the top.
        int top = request.m_y;
        if (lineHeight > 0 && y > m_scroll.y) top = lineTop + lineHeight + m_nTopInset - m_client.cy;
        ScrollTo(m_scroll.x, top);
    }
    if (request.m_bHorizontal) ScrollTo(request.m_x, m_scroll.y);
}

// ---------------------------------------------------------------------------------------------
// The selection

std::vector<RECT> CPageView::RangeRects(POINT from, POINT to) const
{
    std::vector<RECT> rects;
    if (PointBefore(to, from)) std::swap(from, to);
    const CLayoutLine* first = m_lines.FindLineAtY(from.y);
    const CLayoutLine* last = m_lines.FindLineAtY(to.y);
    if (!first || !last) return rects;
    const int left = m_lines.GetMargins().m_nLeftEdge;
    const int clientRight = m_scroll.x + m_client.cx;
    auto lineRight = [](const CLayoutLine* line) {
        const CLayoutBox* b = line->LastBox();
        return b ? b->m_x + b->m_nWidth : line->m_x;
    };
    auto bottomOf = [](const CLayoutLine* line) { return line->GetTop() + line->m_nHeight; };
    if (first == last) {
        if (to.x > from.x) rects.push_back(RECT{from.x, first->GetTop(), to.x, bottomOf(first)});
        return rects;
    }
    rects.push_back(RECT{from.x, first->GetTop(), std::max(lineRight(first), clientRight), bottomOf(first)});
    if (bottomOf(first) < last->GetTop()) {
        int right = clientRight;
        for (const CLayoutLine* l = m_lines.NextLine(first); l && l != last; l = m_lines.NextLine(l))
            right = std::max(right, lineRight(l));
        rects.push_back(RECT{left, bottomOf(first), right, last->GetTop()});
    }
    if (to.x > left) rects.push_back(RECT{left, last->GetTop(), to.x, bottomOf(last)});
    return rects;
}

void CPageView::InvalidateRange(POINT a, POINT b)
{
    for (const RECT& r : RangeRects(a, b))
        InvalidatePage(r);
}

void CPageView::ClearSelection()
{
    if (m_selection.IsNonEmpty()) InvalidateRange(m_selection.m_anchor.m_pt, m_selection.m_extent.m_pt);
    m_selection = CPageSelection();
}

bool CPageView::SetSelection(const CElementPos& from, const CElementPos& to)
{
    CLayoutPosition a, e;
    if (!a.FromElementPos(m_lines, from) || !e.FromElementPos(m_lines, to)) return false;
    ClearSelection();
    m_selection.m_anchor = CPagePlace{a, PointOf(a)};
    m_selection.m_extent = CPagePlace{e, PointOf(e)};
    m_selection.m_bActive = true;
    InvalidateRange(m_selection.m_anchor.m_pt, m_selection.m_extent.m_pt);
    NotifyFormat();
    return true;
}

bool CPageView::IsObject(const CHtmlNode* element) const
{
    // A click selects an image, a rule, a form control and the like whole; not text, not a table.
    return element && !(element->IsType(TString) || element->IsType(Table1) || element->IsType(ParaBrk) ||
                        element->IsType(LineBrk) || element->IsType(EOD));
}

void CPageView::ExtendTo(const CPagePlace& place)
{
    CPagePlace p = place;
    const CHtmlNode* element = p.m_pos.GetElement();
    if (p.m_pt.x == m_selection.m_anchor.m_pt.x && p.m_pt.y == m_selection.m_anchor.m_pt.y && IsObject(element) &&
        !InsideAnchor(element)) {
        // A drag that ends where it began selects the whole object.
        CLayoutBox* box = p.m_pos.m_pBox;
        p.m_pos.Set(box, box->GetEnd());
        p.m_pt.x = box->m_x + box->m_nWidth;
    }
    // Only the band between the old and the new extent looks different, unless the highlight
    // appears or goes as a whole (two ends at one place count as no selection).
    const bool shown = m_selection.IsNonEmpty();
    InvalidateRange(m_selection.m_extent.m_pt, p.m_pt);
    m_selection.m_extent = p;
    if (shown != m_selection.IsNonEmpty()) InvalidateRange(m_selection.m_anchor.m_pt, p.m_pt);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void CPageView::OnLButtonDown(int x, int y, bool shift)
{
    if (!IsShownForEditing()) return;
    m_pendingDrag.reset();
    m_bMouseInCell = false;
    if (CPageView* cell = CellViewAt(ClientToPage(POINT{x, y}))) {
        // A press in a table cell goes to the cell's page; a selection never spans cells. The
        // point is taken in the cell as it showed: the cell left may re-lay the table out.
        cell->UpdateCellGeometry();
        const POINT page = ClientToPage(POINT{x, y});
        const POINT at{page.x - cell->m_cellOrigin.x, page.y - cell->m_cellOrigin.y};
        if (cell != GetActiveCellView()) {
            MakeActiveChain(cell);
            shift = false;
        }
        m_bMouseInCell = true;
        cell->OnLButtonDown(at.x, at.y, shift);
        return;
    }
    DeactivateCell();
    if (!shift && DragHandler() && HitTestSelection(x, y)) {
        // The window passes the moves of a press that drags on to the view.
        m_pendingDrag = POINT{x, y};
        m_selection.m_bDragging = true;
        return;
    }
    m_typingFormat.reset();
    POINT page = ClientToPage(POINT{x, y});
    if (const CLayoutLine* last = m_lines.LastLine()) m_lines.ClampPointToLine(*last, page.x, page.y);
    CPagePlace place;
    if (!PlaceAtPoint(page, place)) return;
    if (!shift) ClearSelection();
    m_selection.m_bDragging = true;
    if (shift && m_selection.m_bActive) {
        ExtendTo(place);
    } else {
        m_selection.m_anchor = place;
        m_selection.m_extent = place;
        m_selection.m_bActive = true;
        const CHtmlNode* element = place.m_pos.GetElement();
        if (IsObject(element) && !(element->IsType(TString) && InsideAnchor(element))) {
            // A press on an object selects it whole.
            CLayoutBox* box = place.m_pos.m_pBox;
            m_selection.m_anchor.m_pos.Set(box, box->GetStart());
            m_selection.m_anchor.m_pt.x = box->m_x;
            CPagePlace end = place;
            end.m_pos.Set(box, box->GetEnd());
            end.m_pt.x = box->m_x + box->m_nWidth;
            ExtendTo(end);
            // The anchor moved back to the object's start: its whole band is highlighted now.
            InvalidateRange(m_selection.m_anchor.m_pt, m_selection.m_extent.m_pt);
        }
    }
    SetCaret(place.m_pos);
    const CHtmlNode* hit = place.m_pos.GetElement();
    if (!(hit && hit->IsType(Table1))) ShowCaretScrolled();
}

void CPageView::OnMouseMove(int x, int y)
{
    if (m_bMouseInCell) {
        // The press went into a cell: the cell has the mouse until the button comes up.
        if (CPageView* cell = GetActiveCellView()) {
            const POINT page = ClientToPage(POINT{x, y});
            cell->OnMouseMove(page.x - cell->m_cellOrigin.x, page.y - cell->m_cellOrigin.y);
        }
        return;
    }
    if (m_pendingDrag && IsShownForEditing()) {
        // A few pixels away with the button held: the selection is dragged.
        const POINT press = *m_pendingDrag;
        if (std::abs(x - press.x) > DragDistance || std::abs(y - press.y) > DragDistance) {
            m_pendingDrag.reset();
            m_selection.m_bDragging = false;
            // A cell's selection is dragged by the page view's handler, from the point as the
            // page view's client shows it.
            const POINT at = IsHostedCell() ? PageToTopClient(ClientToPage(press)) : press;
            DragHandler()(at.x, at.y);
        }
        return;
    }
    if (!m_selection.m_bDragging || !IsShownForEditing()) return;
    // Past the bottom or the top edge the page scrolls a line per move and the point stays at
    // the edge.
    if (y > m_client.cy) {
        ScrollBy(0, GetLineStep());
        y = m_client.cy;
    } else if (y < 0) {
        ScrollBy(0, -GetLineStep());
        y = 0;
    }
    POINT page = ClientToPage(POINT{x, y});
    if (const CLayoutLine* last = m_lines.LastLine()) {
        if (page.y >= last->GetTop()) m_lines.ClampPointToLine(*last, page.x, page.y);
    }
    CPagePlace place;
    if (!PlaceAtPoint(page, place)) return;
    if (m_selection.m_bActive)
        ExtendTo(place);
    else {
        m_selection.m_anchor = m_selection.m_extent = place;
        m_selection.m_bActive = true;
    }
    SetCaret(place.m_pos);
}

void CPageView::OnLButtonUp(int x, int y)
{
    if (m_bMouseInCell) {
        m_bMouseInCell = false;
        if (CPageView* cell = GetActiveCellView()) {
            const POINT page = ClientToPage(POINT{x, y});
            cell->OnLButtonUp(page.x - cell->m_cellOrigin.x, page.y - cell->m_cellOrigin.y);
        }
        return;
    }
    m_selection.m_bDragging = false;
    if (m_pendingDrag) {
        // Released where it was pressed: the selection goes and the caret stands there.
        const POINT press = *m_pendingDrag;
        m_pendingDrag.reset();
        ClearSelection();
        SetCaretFromPoint(press.x, press.y);
    }
}

bool CPageView::HitTestSelection(int x, int y) const
{
    if (!m_selection.IsNonEmpty()) return false;
    CPagePlace place;
    const POINT page = ClientToPage(POINT{x, y});
    if (!PlaceAtPoint(page, place)) return false;
    // Between the two ends in reading order, the ends included; the point's line decides y.
    const POINT at{page.x, place.m_pt.y};
    const POINT& start = m_selection.GetStart().m_pt;
    const POINT& end = m_selection.GetEnd().m_pt;
    return !PointBefore(at, start) && !PointBefore(end, at);
}

const std::function<void(int, int)>& CPageView::DragHandler()
{
    CPageView* top = IsHostedCell() ? GetTopLevelView() : nullptr;
    return top ? top->m_dragHandler : m_dragHandler;
}

bool CPageView::SetCaretFromPoint(int x, int y)
{
    CPagePlace place;
    if (!PlaceAtPoint(ClientToPage(POINT{x, y}), place)) return false;
    SetCaret(place.m_pos);
    ShowCaretScrolled();
    return true;
}

void CPageView::OnLButtonDblClk(int x, int y)
{
    if (!IsShownForEditing()) return;
    const POINT page = ClientToPage(POINT{x, y});
    if (CPageView* cell = CellViewAt(page)) {
        cell->UpdateCellGeometry();
        const POINT at{page.x - cell->m_cellOrigin.x, page.y - cell->m_cellOrigin.y};
        if (cell != GetActiveCellView()) MakeActiveChain(cell);
        cell->OnLButtonDblClk(at.x, at.y);
        return;
    }
    CPagePlace place;
    if (!PlaceAtPoint(page, place)) return;
    CLayoutBox* box = place.m_pos.m_pBox;
    if (!RunOf(box)) return;
    ClearSelection();
    // The word's start, across the boxes of its run before it when it begins in one of them.
    CLayoutPosition start = place.m_pos;
    CLayoutBox* b = box;
    while (FindWordStart(start, *b) == 1) {
        CLayoutBox* prev = m_lines.GetPrevBox(b);
        if (!prev || !RunOf(prev) || !b->GetStart() || b->GetStart() != prev->GetEnd() ||
            !IsWordByte(RunOf(prev)->GetText()[prev->GetEnd() - 1]) ||
            !IsWordByte(RunOf(b)->GetText()[b->GetStart()])) {
            start.Set(b, b->GetStart());
            break;
        }
        b = prev;
        start.Set(b, b->GetEnd());
    }
    CLayoutPosition end = place.m_pos;
    b = box;
    while (FindWordEnd(end, *b) == 1) {
        CLayoutBox* next = m_lines.GetNextBox(b);
        if (!next || !RunOf(next) || next->GetStart() != b->GetEnd() || next->GetElement() != b->GetElement() ||
            !IsWordByte(RunOf(b)->GetText()[b->GetEnd() - 1]) ||
            !IsWordByte(RunOf(next)->GetText()[next->GetStart()])) {
            end.Set(b, b->GetEnd());
            break;
        }
        b = next;
        end.Set(b, b->GetStart());
    }
    m_selection.m_anchor = CPagePlace{start, PointOf(start)};
    m_selection.m_extent = CPagePlace{end, PointOf(end)};
    m_selection.m_bActive = true;
    m_selection.m_bDragging = false;
    InvalidateRange(m_selection.m_anchor.m_pt, m_selection.m_extent.m_pt);
    SetCaret(end);
    ShowCaretScrolled();
}

CPageView* CPageView::CellContentAt(int& x, int& y)
{
    const POINT page = ClientToPage(POINT{x, y});
    CPageView* cell = CellViewAt(page);
    if (!cell) return nullptr;
    // The point is taken in the cell as it showed: leaving another cell may re-lay the table out.
    cell->UpdateCellGeometry();
    const POINT at{page.x - cell->m_cellOrigin.x, page.y - cell->m_cellOrigin.y};
    // The cell's frame is the table's, not the cell page's.
    if (at.x < 0 || at.y < 0 || at.x >= cell->m_client.cx || at.y >= cell->m_client.cy) return nullptr;
    x = at.x;
    y = at.y;
    return cell;
}

CPageView* CPageView::EnterCellAt(int& x, int& y)
{
    CPageView* cell = CellContentAt(x, y);
    if (cell && cell != GetActiveCellView()) MakeActiveChain(cell);
    return cell;
}

CPageView& CPageView::ViewAtPoint(int& x, int& y)
{
    CPageView* view = this;
    // Bounded: cells nest only as deep as the page's tables do.
    for (int depth = 0; depth < 100; ++depth) {
        CPageView* cell = view->CellContentAt(x, y);
        if (!cell) break;
        view = cell;
    }
    return *view;
}

void CPageView::ActivateView(CPageView* view)
{
    if (view == this)
        DeactivateCell();
    else
        MakeActiveChain(view);
}

CPageView::Pointer CPageView::PointerAt(int x, int y) const
{
    const POINT page = ClientToPage(POINT{x, y});
    if (CPageView* cell = const_cast<CPageView*>(this)->CellViewAt(page))
        return cell->PointerAt(page.x - cell->m_cellOrigin.x, page.y - cell->m_cellOrigin.y);
    const CLayoutLine* line = m_lines.FindLineAtY(page.y);
    if (!line) return Pointer::IBeam;
    for (const auto& box : line->GetBoxes()) {
        const RECT r = box->GetRect();
        if (page.x < r.left || page.x >= r.right) continue;
        const CHtmlNode* e = box->GetElement();
        if (!e) break;
        if (InsideAnchor(e) || e->IsType(Target)) return Pointer::Hand;
        if (e->IsType(Table1) && page.y >= box->GetElementRect().top) return Pointer::Table;
        break;
    }
    return Pointer::IBeam;
}

// ---------------------------------------------------------------------------------------------
// Keys and characters

bool CPageView::IsShownForEditing() const
{
    return GetEditorViewMode() == EditorViewMode::Wysiwyg;
}

bool CPageView::AcceptsInput() const
{
    // A cell is as editable as the page that shows its table.
    const CPageView* top = IsHostedCell() ? const_cast<CPageView*>(this)->GetTopLevelView() : this;
    return IsShownForEditing() && !m_bNoEdit && !(top && top->m_bNoEdit) && !IsServerCallBlocking();
}

void CPageView::Beep()
{
    CPageView* top = IsHostedCell() ? GetTopLevelView() : nullptr;
    ++(top ? top->m_nBeeps : m_nBeeps);
}

bool CPageView::OnKeyDown(int key, bool shift, bool ctrl, bool alt)
{
    if (!AcceptsInput()) return false;
    if (CPageView* cell = GetActiveCellView()) return cell->OnKeyDown(key, shift, ctrl, alt);
    if (!m_caret.IsSet()) return false;
    const bool arrow = key == PageKey::Left || key == PageKey::Right || key == PageKey::Up || key == PageKey::Down;
    if (ctrl && alt && IsHostedCell()) {
        // Ctrl+Alt+arrow goes straight to the neighbouring cell; no other key acts with both.
        if (!arrow) return false;
        m_typingFormat.reset();
        if (!shift) ClearSelection();
        return m_pHost->MoveOutOfCell(m_pCell, key);
    }
    m_typingFormat.reset();
    if (key == PageKey::Delete) {
        bool deleted;
        const CElementPos before = GetCaretElementPos();
        if (m_selection.IsNonEmpty()) {
            CViewEditTransaction transaction(*this, true);
            deleted = DeleteSelection(transaction);
        } else
            deleted = DeleteForward();
        RequestRelayout();
        if (!deleted) {
            Beep();
            // Nothing follows in the cell: the caret stays in its text, not on the end marker.
            if (IsHostedCell() && before.IsSet()) PlaceCaret(before);
        }
        return deleted;
    }
    if (ctrl && (key == PageKey::Home || key == PageKey::End) && IsHostedCell()) {
        ClearSelection();
        return PageEnds(key == PageKey::End);
    }
    const CPagePlace before = m_caret;
    bool moved;
    if (key == PageKey::PageUp || key == PageKey::PageDown)
        moved = PageMove(key == PageKey::PageDown);
    else
        moved = MoveCaret(key, ctrl);
    if (!moved) {
        // At the edge of a cell an arrow goes on into the neighbouring cell (a cell never beeps).
        if (IsHostedCell()) {
            if (!shift) ClearSelection();
            return arrow && m_pHost->MoveOutOfCell(m_pCell, key);
        }
        // A word move that finds no further word stays quiet.
        if (!(ctrl && (key == PageKey::Left || key == PageKey::Right))) Beep();
        return false;
    }
    if (shift) {
        if (!m_selection.m_bActive) {
            m_selection.m_anchor = m_selection.m_extent = before;
            m_selection.m_bActive = true;
        }
        ExtendTo(m_caret);
    } else
        ClearSelection();
    ShowCaretScrolled();
    return true;
}

namespace {

// Word characters: letters and digits of any script (accented ones too), the marks that combine
// with them, '_' and '-'. The no-break space, symbols and punctuation end a word.
bool IsWordCharacter(int c)
{
    if (c < 0) return false;
    if (c < 0x80) return std::isalnum(c) || c == '_' || c == '-';
    return IsLetterOrDigit(static_cast<char32_t>(c));
}

// The character at a place (the one after the caret standing there) of a text run, as a code
// point: the run's text is UTF-8.
int CharAt(const CLayoutPosition& pos)
{
    const CTString* run = RunOf(pos.m_pBox);
    if (!run || pos.m_nOffset < 0 || pos.m_nOffset >= run->GetText().GetLength()) return -1;
    return static_cast<int>(CTString::GetCharCodeAt(run->GetText(), pos.m_nOffset));
}

} // namespace

bool CPageView::WordLeft(CLayoutPosition& pos) const
{
    if (pos.IsAtListStart()) return false;
    // Back over what is no word, then over the word: the place after the last character that is
    // no word character.
    CLayoutPosition at = pos;
    bool inWord = false;
    for (;;) {
        CLayoutPosition back = at;
        if (!back.StepBackChar()) break;
        const int c = CharAt(back);
        const bool word = IsWordCharacter(c);
        if (!word && inWord) break;
        inWord = inWord || word;
        at = back;
    }
    if (!inWord) return false;
    pos = at;
    return true;
}

bool CPageView::WordRight(CLayoutPosition& pos) const
{
    if (pos.IsAtListEnd()) return false;
    CLayoutPosition at = pos;
    auto step = [&at] {
        CLayoutPosition next = at;
        if (!next.StepForwardChar() || next.IsSame(at)) return false;
        at = next;
        return true;
    };
    auto isWord = [](int c) { return IsWordCharacter(c); };
    bool moved = false;
    int c = CharAt(at);
    if (isWord(c)) {
        // Over the rest of the word the caret is in.
        while (isWord(CharAt(at)) && step())
            moved = true;
    } else if (c < 0) {
        // Past a picture, a break or the end of a paragraph.
        if (!step()) return false;
        moved = true;
    }
    // Over the blanks and the punctuation up to the next word (not past anything but text).
    while ((c = CharAt(at)) >= 0 && !isWord(c) && step())
        moved = true;
    if (!moved) return false;
    pos = at;
    return true;
}

bool CPageView::PageEnds(bool end)
{
    // The caret leaves the cell (and every cell around it) for the page itself.
    CPageView* page = GetTopLevelView();
    if (!IsHostedCell() || !page) return false;
    DropCaret();
    page->DeactivateCell();
    page->ScrollTo(page->m_scroll.x, end ? page->GetScrollSize().cy : 0);
    CLayoutPosition pos;
    if (!(end ? page->m_lines.PlaceAtListEnd(pos) : page->m_lines.PlaceAtListStart(pos)) || !pos.m_pBox) return false;
    page->ClearSelection();
    page->SetCaret(pos);
    page->ShowCaretScrolled();
    return true;
}

bool CPageView::MoveCaret(int key, bool ctrl)
{
    CLayoutPosition pos = m_caret.m_pos;
    bool ok = false;
    switch (key) {
    case PageKey::Left: ok = ctrl ? WordLeft(pos) : pos.StepBackChar(); break;
    case PageKey::Right: ok = ctrl ? WordRight(pos) : pos.StepForwardChar(); break;
    case PageKey::Home:
    case PageKey::End:
        if (ctrl) {
            // The page's first or last place, its top or bottom scrolled into the view.
            const bool end = key == PageKey::End;
            ScrollTo(m_scroll.x, end ? GetScrollSize().cy : 0);
            ok = end ? m_lines.PlaceAtListEnd(pos) : m_lines.PlaceAtListStart(pos);
        } else if (key == PageKey::Home)
            ok = pos.GetLine() && pos.GetLine()->PlaceAtLineStart(pos);
        else
            ok = pos.GetLine() && pos.GetLine()->PlaceAtLineEnd(pos);
        break;
    case PageKey::Up:
    case PageKey::Down: {
        // The nearest line above or below that places the caret at the caret's x.
        const CLayoutLine* line = pos.GetLine();
        while (line && !ok) {
            line = key == PageKey::Up ? m_lines.PrevLine(line) : m_lines.NextLine(line);
            ok = line && LineCaretAtX(m_measure, *line, m_caret.m_pt.x, pos) && !IsCellEnd(pos);
        }
        break;
    }
    default: return false;
    }
    if (ok && IsCellEnd(pos)) {
        // The cell's text ends before its end marker: going on leaves the cell.
        if (key == PageKey::Right || key == PageKey::Down)
            ok = false;
        else
            StepBeforeCellEnd(pos);
    }
    if (!ok || !pos.m_pBox) return false;
    SetCaret(pos);
    return true;
}

bool CPageView::PageMove(bool down)
{
    // The middle of the caret's line, so that paging down and back up returns to the same line.
    const CLayoutLine* caretLine = m_caret.m_pos.GetLine();
    const POINT client = PageToClient(
        POINT{m_caret.m_pt.x, caretLine ? caretLine->GetTop() + caretLine->m_nHeight / 2 : m_caret.m_pt.y});
    const CLayoutPosition old = m_caret.m_pos;
    const int page = std::max(1, static_cast<int>(m_client.cy) - GetLineStep());
    ScrollBy(0, down ? page : -page);
    // The caret goes to the place that now shows at its old client point, or the nearest line
    // beyond it that has one.
    POINT pt = ClientToPage(client);
    CLayoutPosition pos;
    const CLayoutLine* line = m_lines.FindLineAtY(pt.y);
    if (!line) line = down ? m_lines.LastLine() : m_lines.FirstLine();
    while (line && !LineCaretAtX(m_measure, *line, pt.x, pos))
        line = down ? m_lines.NextLine(line) : m_lines.PrevLine(line);
    // No move: the first place of the page (Page Up) or the last (Page Down).
    if (!pos.m_pBox || pos.IsSame(old)) {
        if (down)
            m_lines.PlaceAtListEnd(pos);
        else
            m_lines.PlaceAtListStart(pos);
    }
    if (pos.m_pBox) SetCaret(pos);
    return true;
}

void CPageView::OnText(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        OnChar(static_cast<unsigned char>(text[i]));
}

void CPageView::OnChar(unsigned code)
{
    // Nothing types into a page the frame does not show (the raw HTML view holds the page then).
    if (!AcceptsInput()) return;
    if (CPageView* cell = GetActiveCellView()) {
        cell->SetModifiers(m_bShiftDown, m_bCtrlDown);
        cell->OnChar(code);
        return;
    }
    if (code == 9 && IsHostedCell()) {
        // Tab goes on to the next cell (Shift+Tab back), past the last one out of the table.
        ClearSelection();
        m_pHost->MoveOutOfCell(m_pCell, m_bShiftDown ? PageKey::Left : PageKey::Right);
        return;
    }
    if (code == 8 && m_selection.IsNonEmpty()) {
        CViewEditTransaction transaction(*this, true);
        DeleteSelection(transaction);
        return;
    }
    RequestRelayout();
    switch (code) {
    case 8:
        if (!Backspace()) Beep();
        return;
    case 9:
    case 27: return; // indenting is a command of its own; Escape types nothing
    case 10:
    case 13: {
        const int result = OnEnter(m_bShiftDown, m_bCtrlDown);
        if (result < 0) Beep();
        if (result == 1) {
            LeaveList();
            RequestRelayout();
        }
        return;
    }
    default:
        if (code < 32) return;
        if (!InsertChar(code)) Beep();
    }
}

// ---------------------------------------------------------------------------------------------
// Undo

namespace {

// Notes the elements an undo or redo changes, without recording anything.
class UndoNotes : public CEditTransaction
{
public:
    void NoteChangedElement(CHtmlNode* element) override
    {
        if (!element || !InPage(element)) return;
        m_pages.insert(RootOf(element));
        if (!m_pNoted) {
            m_pNoted = element;
            return;
        }
        CHtmlNode* c = m_pNoted;
        while (c && !IsAncestorOrSelf(c, element))
            c = c->GetParent();
        if (c) m_pNoted = c;
    }
    CHtmlNode* m_pNoted = nullptr;
    // The pages the step changed: the page's own and its cells'.
    std::set<const CHtmlNode*> m_pages;
};

// A step that changed the pages of several cells (a drop moved content from one cell into
// another) has each of them checked again now, not only the one that gets the caret (which is
// checked when its deferred update runs), so that their table takes its size from all of them.
void RecheckChangedCells(CPageView& view, const UndoNotes& notes, const CPageView* target)
{
    for (const CHtmlNode* page : notes.m_pages) {
        CPageView* cell = view.ViewOfElement(page);
        if (cell && cell != &view && cell != target && cell->GetKind() == CPageView::CellView && cell->GetCell())
            CPageView::RecheckCell(*cell);
    }
}

} // namespace

bool CPageView::Undo()
{
    CUndoHistory& history = CUndoHistory::Get();
    if (!history.CanUndo() || history.GetRecord(history.GetUndoIndex())->GetOwner() != this) return false;
    CUndoRecord* step = history.StepUndo();
    if (!step) return false;
    // A table command's record carries no caret of its own: the caret stays where it was.
    auto* record = dynamic_cast<CPageUndoRecord*>(step);
    const CElementPos caret = GetCaretElementPos();
    ClearSelection();
    DropCaret();
    if (CPageView* cell = GetActiveView(); cell != this) {
        cell->ClearSelection();
        cell->DropCaret();
    }
    UndoNotes notes;
    step->Undo(&notes);
    // A step may have moved whole elements (a split or a merge): the page is laid out whole.
    LayoutWhole();
    // A step typed in a table cell puts the caret back into that cell.
    CPageView* target = record ? ViewOfElement(record->m_caretBefore.m_pElement) : nullptr;
    RecheckChangedCells(*this, notes, target);
    if (target && target != this)
        MakeActiveChain(target);
    else {
        DeactivateCell();
        target = this;
    }
    if (record && record->m_bHasSelectionBefore)
        target->SetSelection(record->m_selectionBeforeStart, record->m_selectionBeforeEnd);
    if (!target->PlaceCaret(record ? record->m_caretBefore : caret)) target->RelocateAfterLayout(CElementPos());
    target->ShowCaretScrolled();
    if (target != this) target->RequestRelayout();
    return true;
}

bool CPageView::Redo()
{
    CUndoHistory& history = CUndoHistory::Get();
    if (!history.CanRedo() || history.GetRecord(history.GetRedoIndex())->GetOwner() != this) return false;
    CUndoRecord* step = history.StepRedo();
    if (!step) return false;
    auto* record = dynamic_cast<CPageUndoRecord*>(step);
    const CElementPos caret = GetCaretElementPos();
    ClearSelection();
    DropCaret();
    if (CPageView* cell = GetActiveView(); cell != this) {
        cell->ClearSelection();
        cell->DropCaret();
    }
    UndoNotes notes;
    step->Redo(&notes);
    LayoutWhole();
    // A step typed in a table cell puts the caret back into that cell.
    CPageView* target = record ? ViewOfElement(record->m_caretAfter.m_pElement) : nullptr;
    RecheckChangedCells(*this, notes, target);
    if (target && target != this)
        MakeActiveChain(target);
    else {
        DeactivateCell();
        target = this;
    }
    if (record && record->m_bHasSelectionAfter)
        target->SetSelection(record->m_selectionAfterStart, record->m_selectionAfterEnd);
    if (!target->PlaceCaret(record ? record->m_caretAfter : caret)) target->RelocateAfterLayout(CElementPos());
    target->ShowCaretScrolled();
    if (target != this) target->RequestRelayout();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Relayout and timers

void CPageView::RelayoutChanged(CHtmlNode* changed, bool wholeLines, const CSplitLines* split)
{
    if (!changed) return;
    const ImageSiteScope images(*this);
    // Selection ends are element positions across the relayout.
    SaveSelectionPos();
    if (IsHostedCell()) {
        // A cell's page is small: it is laid out whole, and the caller puts the caret back.
        const CElementPos caret = GetCaretElementPos();
        LayoutWhole();
        RelocateAfterLayout(caret);
        return;
    }
    SaveCellChain();
    const CRelayoutResult result = RelayoutElement(*m_page, m_lines, m_measure, changed, split);
    if (result.m_bWholePage) {
        ++m_nLayouts;
        InvalidateAll();
    } else if (!IsEmptyRect(result.m_changed)) {
        RECT changedRect = result.m_changed;
        if (result.m_nShift != 0 && result.m_nLineCount > 0) {
            // What follows the range moved: its pixels move too, and only the range's own lines
            // (and the band uncovered at the bottom) are painted.
            const CLayoutLine* lastNew =
                m_lines.GetLines()[static_cast<std::size_t>(result.m_nFirstLine + result.m_nLineCount - 1)].get();
            const int newNext = lastNew->m_y + lastNew->GetAdvance();
            const int oldNext = newNext - result.m_nShift;
            const RECT client = PageToClient(RECT{0, std::min(oldNext, newNext), 0, 0});
            ScrollStore(result.m_nShift, client.top, m_client.cy);
            changedRect.bottom = std::max(oldNext, newNext);
        }
        // Glyphs may ink a little outside their boxes: the row just below (a descender of a line
        // that grew; the painter draws a line into that row too) and a few pixels left of the
        // first changed box (the hook of a "j"). Both are repainted with the range.
        InvalidatePage(RECT{std::max<LONG>(0, changedRect.left - GlyphOverhang), changedRect.top,
                            std::max(changedRect.right, m_scroll.x + m_client.cx), changedRect.bottom + 1});
    }
    if (wholeLines && !result.m_bWholePage && result.m_nLineCount > 0) {
        const auto& lines = m_lines.GetLines();
        const CLayoutLine* first = lines[static_cast<std::size_t>(result.m_nFirstLine)].get();
        const CLayoutLine* last = lines[static_cast<std::size_t>(result.m_nFirstLine + result.m_nLineCount - 1)].get();
        InvalidatePage(RECT{m_scroll.x, first->GetTop(), m_scroll.x + m_client.cx,
                            last->GetTop() + std::max(last->GetAdvance(), last->m_nBoxHeight)});
    }
    // The scroll range may have shrunk under the scroll position.
    ScrollTo(m_scroll.x, m_scroll.y);
    if (m_selection.m_bActive) {
        // An empty selection (a click's anchor) has nothing to carry over: its two ends could come
        // back apart (a line's end and the next line's start are one element position).
        const bool wasEmpty = m_selection.m_anchor.m_pos.IsSame(m_selection.m_extent.m_pos);
        const POINT oldA = m_selection.m_anchor.m_pt, oldE = m_selection.m_extent.m_pt;
        CLayoutPosition a, e;
        if (!wasEmpty && a.FromElementPos(m_lines, m_selection.m_anchorPos) &&
            e.FromElementPos(m_lines, m_selection.m_extentPos)) {
            m_selection.m_anchor = CPagePlace{a, PointOf(a)};
            m_selection.m_extent = CPagePlace{e, PointOf(e)};
            const auto same = [](POINT p, POINT q) { return p.x == q.x && p.y == q.y; };
            if (!same(oldA, m_selection.m_anchor.m_pt) || !same(oldE, m_selection.m_extent.m_pt)) {
                InvalidateRange(oldA, oldE);
                InvalidateRange(m_selection.m_anchor.m_pt, m_selection.m_extent.m_pt);
            }
        } else
            m_selection = CPageSelection();
    }
    RestoreCellChain();
}

void CPageView::RelayoutKeepCaret()
{
    ClearSelection();
    RelayoutWhole();
}

void CPageView::RequestRelayout()
{
    if (m_nKind != CellView) return;
    if (IsHostedCell()) {
        // The timer runs on the top-level view; a burst of edits leads to one re-check of the
        // last cell that asked.
        if (CPageView* top = GetTopLevelView()) {
            top->m_pPendingCell = this;
            top->ArmTimer(top->m_relayoutDue, RelayoutDelay);
        }
        return;
    }
    ArmTimer(m_relayoutDue, RelayoutDelay);
}

void CPageView::RunDeferredUpdate()
{
    CPageView* pending = m_pPendingCell;
    m_pPendingCell = nullptr;
    if (IsLive(pending)) RecheckCell(*pending);
    if (m_deferredUpdate) m_deferredUpdate();
}

void CPageView::RecheckCell(CPageView& cellView)
{
    if (!IsLive(&cellView) || !cellView.IsHostedCell()) return;
    CTableCell* cell = cellView.m_pCell;
    CPageView* host = cellView.m_pHost;
    CTable1* table = cell->GetTable();
    if (!table || !cell->GetPage() || !FindBoxOf(host->m_lines, table)) return;
    const int height = CTableLayout::ContentHeight(cellView.m_lines);
    const int minimum = cell->m_nMinWidth, maximum = cell->m_nMaxWidth;
    CTableLayout(*table, &host->m_measure).MeasureCell(*cell);
    if (height == cell->m_nLastContentHeight && minimum == cell->m_nMinWidth && maximum == cell->m_nMaxWidth) return;
    // The table is laid out again around the cell's new content, and what follows it moves.
    // The host's own caret (not shown while the cell is active) may stand in the lines that go.
    const CElementPos hostCaret = host->GetCaretElementPos();
    host->DropCaret();
    host->RelayoutChanged(table, true);
    if (!(hostCaret.IsSet() && host->PlaceCaret(hostCaret)) && !host->m_caret.IsSet())
        host->RelocateAfterLayout(CElementPos());
    if (host->IsHostedCell()) RecheckCell(*host);
}

CPageView* CPageView::GetTopLevelView()
{
    CPageView* view = this;
    // Bounded: a host chain never loops back, but a wrong one must not hang the editor.
    for (int depth = 0; view && view->m_nKind == CellView && depth < 1000; ++depth)
        view = view->m_pHost;
    return view && view->m_nKind != CellView ? view : nullptr;
}

int CPageView::GetCellDefaultAlign() const
{
    return m_nKind == CellView && m_pCell ? m_pCell->GetEffectiveAlign() : 0;
}

bool CPageView::QueryCellLayoutFlag() const
{
    return m_nKind == CellView && m_pCell ? m_pCell->IsWrapEnabled() : true;
}

CPageView* CPageView::FindCellParentView() const
{
    int depth = 0;
    for (CPageView* view = m_pHost; view && depth < 1000; view = view->m_pHost, ++depth)
        if (view->m_nKind == CellView) return view;
    return nullptr;
}

bool CPageView::CanEdit() const
{
    const CPageView* top = IsHostedCell() ? const_cast<CPageView*>(this)->GetTopLevelView() : this;
    return !m_bNoEdit && !(top && top->m_bNoEdit);
}

void CPageView::ClearOtherSelections()
{
    CPageView* top = GetTopLevelView();
    for (CPageView* view = top ? top : this; view; view = view->GetActiveCellView())
        view->ClearSelection();
}

void CPageView::OnDeactivate()
{
    if (IsHostedCell()) {
        CPageView* top = GetTopLevelView();
        if (!top || top->m_pPendingCell != this || top->m_relayoutDue < 0) return;
        top->m_relayoutDue = -1;
        top->m_pPendingCell = nullptr;
        RecheckCell(*this);
        return;
    }
    if (m_nKind != CellView || m_relayoutDue < 0) return;
    m_relayoutDue = -1;
    if (m_deferredUpdate) m_deferredUpdate();
}

void CPageView::SetFocus(bool focus)
{
    // The window's focus is the page view's: a cell's caret shows while its page view has it.
    if (IsHostedCell()) {
        if (CPageView* top = GetTopLevelView()) top->SetFocus(focus);
        return;
    }
    m_bFocus = focus;
    m_bCaretOn = true;
    m_blinkDue = focus ? m_now + CaretBlink : -1;
    InvalidateShownCaret();
}

long CPageView::NextTimerDue() const
{
    if (m_relayoutDue < 0) return m_blinkDue;
    if (m_blinkDue < 0) return m_relayoutDue;
    return std::min(m_relayoutDue, m_blinkDue);
}

void CPageView::Tick(long now)
{
    for (long due = NextTimerDue(); due >= 0 && due <= now; due = NextTimerDue()) {
        m_now = due;
        if (due == m_relayoutDue) {
            m_relayoutDue = -1;
            RunDeferredUpdate();
        } else {
            m_bCaretOn = !m_bCaretOn;
            m_blinkDue = due + CaretBlink;
            InvalidateShownCaret();
        }
    }
    m_now = std::max(m_now, now);
}

// ---------------------------------------------------------------------------------------------
// Painting

void CPageView::Invalidate(const RECT& clientRect)
{
    if (IsHostedCell()) {
        // A cell paints through its host, inside the cell's content area.
        const RECT r = Intersect(clientRect, RECT{0, 0, m_client.cx, m_client.cy});
        if (IsEmptyRect(r)) return;
        m_pHost->InvalidatePage(
            RECT{r.left + m_cellOrigin.x, r.top + m_cellOrigin.y, r.right + m_cellOrigin.x, r.bottom + m_cellOrigin.y});
        return;
    }
    const RECT r = Intersect(clientRect, RECT{0, 0, m_client.cx, m_client.cy});
    if (IsEmptyRect(r)) return;
    for (RECT& p : m_pending) {
        if (r.left >= p.left && r.right <= p.right && r.top >= p.top && r.bottom <= p.bottom) return;
        // Bands of the same width merge when they touch.
        if (r.left == p.left && r.right == p.right && r.top <= p.bottom && r.bottom >= p.top) {
            p.top = std::min(p.top, r.top);
            p.bottom = std::max(p.bottom, r.bottom);
            return;
        }
    }
    m_pending.push_back(r);
}

void CPageView::InvalidateAll()
{
    m_pending.clear();
    Invalidate(RECT{0, 0, m_client.cx, m_client.cy});
}

void CPageView::InvalidatePage(const RECT& pageRect)
{
    Invalidate(PageToClient(pageRect));
}

std::vector<RECT> CPageView::Update()
{
    std::vector<RECT> painted;
    painted.swap(m_pending);
    for (const RECT& r : painted)
        PaintRect(r);
    m_nLastScrollDy = 0;
    return painted;
}

void CPageView::PaintRect(const RECT& clientRect)
{
    if (m_store.IsNull() || IsEmptyRect(clientRect)) return;
    {
        const ImageSiteScope images(*this);
        CCanvas canvas(m_store);
        canvas.SetClipRect(&clientRect);
        const int dx = -m_scroll.x, dy = m_nTopInset - m_scroll.y;
        canvas.SetViewportOrg(dx, dy);
        const RECT page{clientRect.left - dx, clientRect.top - dy, clientRect.right - dx, clientRect.bottom - dy};
        PaintPageBackground(*m_page, canvas, page);
        PaintLines(m_lines, canvas, page);
    }
    // The highlight inverts the pixels of the selected band; the caret is a two-pixel bar.
    auto invert = [this](const RECT& r) {
        const RECT c = Intersect(r, RECT{0, 0, m_store.Width(), m_store.Height()});
        for (int y = c.top; y < c.bottom; ++y) {
            std::uint32_t* row = m_store.Row(y);
            for (int x = c.left; x < c.right; ++x)
                row[x] = (row[x] & 0xFF000000u) | (~row[x] & 0x00FFFFFFu);
        }
    };
    if (m_selection.IsNonEmpty())
        for (const RECT& r : RangeRects(m_selection.m_anchor.m_pt, m_selection.m_extent.m_pt))
            invert(Intersect(PageToClient(r), clientRect));
    if (IsCaretShown() && !GetActiveCellView()) {
        const int top = GetCaretTop();
        const POINT c = PageToClient(POINT{m_caret.m_pt.x, top});
        invert(Intersect(RECT{c.x, c.y, c.x + 2, c.y + GetCaretHeight()}, clientRect));
    }
    // The active cells' selections and the caret of the innermost one, each inside its cell.
    RECT clip = clientRect;
    for (const CPageView* v = GetActiveCellView(); v; v = v->GetActiveCellView()) {
        const POINT o = v->PageToTopClient(POINT{0, -v->m_nTopInset});
        clip = Intersect(clip, RECT{o.x, o.y, o.x + v->m_client.cx, o.y + v->m_client.cy});
        auto toClient = [v](const RECT& r) {
            const POINT a = v->PageToTopClient(POINT{r.left, r.top});
            return RECT{a.x, a.y, a.x + (r.right - r.left), a.y + (r.bottom - r.top)};
        };
        if (v->m_selection.IsNonEmpty())
            for (const RECT& r : v->RangeRects(v->m_selection.m_anchor.m_pt, v->m_selection.m_extent.m_pt))
                invert(Intersect(toClient(r), clip));
        if (!v->GetActiveCellView() && m_bFocus && m_bCaretOn && v->m_caret.IsSet() && IsShownForEditing()) {
            const int top = v->GetCaretTop();
            invert(Intersect(toClient(RECT{v->m_caret.m_pt.x, top, v->m_caret.m_pt.x + 2, top + v->GetCaretHeight()}),
                             clip));
        }
    }
    m_store.MarkDirty();
}

// ---------------------------------------------------------------------------------------------
// Table cells

bool CPageView::IsCellEnd(const CLayoutPosition& pos) const
{
    // A cell's page ends in an end marker on a line of its own, below what the cell shows; the
    // caret stops before it unless the page holds nothing else.
    if (!IsHostedCell() || !pos.m_pBox) return false;
    const CHtmlNode* element = pos.GetElement();
    if (element && element->IsType(EOD)) return m_lines.GetPrevBox(pos.m_pBox) != nullptr;
    // The place behind the last box before the marker is the marker's place too.
    const CLayoutBox* next = m_lines.GetNextBox(pos.m_pBox);
    return pos.m_nOffset >= pos.m_pBox->GetEnd() && next && next->GetElement() && next->GetElement()->IsType(EOD);
}

void CPageView::StepBeforeCellEnd(CLayoutPosition& pos) const
{
    if (!IsCellEnd(pos)) return;
    CLayoutBox* box = pos.m_pBox;
    if (box->GetElement() && box->GetElement()->IsType(EOD)) box = m_lines.GetPrevBox(box);
    pos.Set(box, std::max(box->GetStart(), box->GetEnd() - 1));
}

CPageView* CPageView::GetActiveCellView() const
{
    CPageView* cell = IsLive(m_pActiveCell) ? m_pActiveCell : nullptr;
    if (cell && cell->m_nLinesSeen != cell->m_lines.GetGeneration()) {
        // The cell's page was laid out elsewhere (printing, a fresh layout of the whole page):
        // its caret goes back to its element position; a selection is dropped.
        cell->m_caret = CPagePlace();
        cell->m_selection = CPageSelection();
        cell->UpdateCellGeometry();
        cell->RelocateAfterLayout(cell->m_savedCaret);
    }
    return cell;
}

CPageView* CPageView::GetActiveView()
{
    CPageView* view = this;
    while (CPageView* cell = view->GetActiveCellView())
        view = cell;
    return view;
}

POINT CPageView::PageToTopClient(POINT pt) const
{
    if (IsHostedCell())
        return m_pHost->PageToTopClient(POINT{pt.x + m_cellOrigin.x, pt.y + m_nTopInset + m_cellOrigin.y});
    return PageToClient(pt);
}

bool CPageView::GetCaretClientRect(RECT& rect)
{
    const CPageView* view = GetActiveView();
    if (!view->m_caret.IsSet()) return false;
    const int top = view->GetCaretTop();
    const POINT at = view->PageToTopClient(POINT{view->m_caret.m_pt.x, top});
    rect = RECT{at.x, at.y, at.x + 2, at.y + view->GetCaretHeight()};
    return true;
}

void CPageView::InvalidateShownCaret()
{
    GetActiveView()->InvalidateCaret();
}

void CPageView::UpdateCellGeometry()
{
    if (!IsHostedCell()) return;
    const CTable1* table = m_pCell->GetTable();
    const CLayoutBox* box = table ? FindBoxOf(m_pHost->m_lines, table) : nullptr;
    if (!box) return;
    // A named table's box also holds its name marker above the grid.
    const RECT r = box->GetElementRect();
    const int border = std::max(table->m_nBorder, 1);
    m_cellOrigin = POINT{r.left + m_pCell->m_nOffsetX + border,
                         r.top + table->GetCaptionHeightAbove() + m_pCell->m_nOffsetY + border};
    m_client = SIZE{std::max(m_pCell->m_nSpannedWidth, 1), std::max(m_pCell->m_nSpannedHeight, 1)};
    // The content hangs from the top, the bottom or the middle of the cell, as the table paints it.
    const int free = std::max(m_pCell->m_nSpannedHeight - m_pCell->m_nLastContentHeight, 0);
    const int align = m_pCell->m_nVerticalAlign;
    m_nTopInset = align == 0 ? 0 : align == 1 ? free : free / 2;
}

CPageView* CPageView::CellViewAt(POINT page)
{
    const CLayoutLine* line = m_lines.FindLineAtY(page.y);
    if (!line) return nullptr;
    for (const auto& box : line->GetBoxes()) {
        const CHtmlNode* element = box->GetElement();
        const RECT r = box->GetRect();
        if (!element || !element->IsType(Table1) || page.x < r.left || page.x >= r.right || page.y < r.top ||
            page.y >= r.bottom)
            continue;
        const auto& table = static_cast<const CTable1&>(*element);
        const int border = std::max(table.m_nBorder, 1);
        const int gridTop = box->GetElementRect().top + table.GetCaptionHeightAbove();
        for (int row = 0; row < table.GetRowCount(); ++row)
            for (CTableCell* cell : table.GetRow(row)->GetCells()) {
                if (!cell->IsInService()) continue;
                const int left = r.left + cell->m_nOffsetX, top = gridTop + cell->m_nOffsetY;
                if (page.x >= left && page.x < left + cell->m_nSpannedWidth + 2 * border && page.y >= top &&
                    page.y < top + cell->m_nSpannedHeight + 2 * border)
                    return CTableLayout::GetCellView(*cell, *this);
            }
    }
    return nullptr;
}

void CPageView::SaveCellChain()
{
    for (CPageView* v = GetActiveCellView(); v; v = v->GetActiveCellView()) {
        if (!v->m_caret.IsSet()) continue; // saved already
        v->m_savedCaret = v->GetCaretElementPos();
        v->SaveSelectionPos();
        v->m_caret = CPagePlace();
        v->m_selection.m_anchor = CPagePlace();
        v->m_selection.m_extent = CPagePlace();
    }
}

void CPageView::RestoreCellChain()
{
    CPageView* host = this;
    for (CPageView* v = GetActiveCellView(); v; host = v, v = v->GetActiveCellView()) {
        CTableCell* cell = v->m_pCell;
        // A cell whose row or column went, or whose table left the page, is no longer active.
        if (!cell->IsInService() || cell->IsRemoved() || !cell->GetTable() ||
            !FindBoxOf(host->m_lines, cell->GetTable())) {
            host->m_pActiveCell = nullptr;
            host->InvalidateCaret();
            return;
        }
        v->UpdateCellGeometry();
        if (!v->m_caret.IsSet()) v->RelocateAfterLayout(v->m_savedCaret);
    }
}

void CPageView::MakeActiveChain(CPageView* cellView)
{
    if (!cellView || !IsLive(cellView)) return;
    std::vector<CPageView*> chain;
    for (CPageView* v = cellView; v && v != this && v->IsHostedCell(); v = v->m_pHost)
        chain.push_back(v);
    cellView->DeactivateCell();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        CPageView* cell = *it;
        CPageView* host = cell->m_pHost;
        if (host->GetActiveCellView() != cell) {
            // Only one view of the page shows a selection: the others lose theirs.
            host->DeactivateCell();
            host->ClearSelection();
            host->InvalidateCaret();
            host->m_pActiveCell = cell;
            // Places the cell kept from before its lines were last rebuilt go; what it is given
            // from now on comes from its present lines.
            cell->DropStalePlaces();
            cell->m_nLinesSeen = cell->m_lines.GetGeneration();
        }
        cell->UpdateCellGeometry();
    }
    if (CTable1* table = cellView->m_pCell ? cellView->m_pCell->GetTable() : nullptr)
        table->SetCurrentCell(cellView->m_pCell);
}

void CPageView::DeactivateCell()
{
    CPageView* cell = GetActiveCellView();
    m_pActiveCell = nullptr;
    m_bMouseInCell = false;
    if (!cell) return;
    // Every cell down the chain loses its marks before anything is laid out again; an inactive
    // cell keeps no places, as its lines may be rebuilt while it waits.
    std::vector<CPageView*> chain;
    for (CPageView* v = cell; v; v = v->GetActiveCellView())
        chain.push_back(v);
    for (CPageView* v : chain) {
        v->ClearSelection();
        v->InvalidateCaret();
        v->m_caret = CPagePlace();
        v->m_selection = CPageSelection();
        v->m_pActiveCell = nullptr;
        v->m_bMouseInCell = false;
    }
    InvalidateCaret();
    // Then the pending re-checks run, the innermost cell first (they may lay this page out).
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->OnDeactivate();
}

bool CPageView::ActivateCell(CTableCell* cell, bool atEnd)
{
    if (!cell || !cell->IsInService()) return false;
    CPageView* view = CTableLayout::GetCellView(*cell, *this);
    if (!view) return false;
    if (IsHostedCell() && m_pHost->GetActiveView() != this) m_pHost->MakeActiveChain(this);
    MakeActiveChain(view);
    CLayoutPosition pos;
    view->ClearSelection();
    if (atEnd ? view->m_lines.PlaceAtListEnd(pos) : view->m_lines.PlaceAtListStart(pos)) {
        view->StepBeforeCellEnd(pos);
        view->SetCaret(pos);
    }
    view->ShowCaretScrolled();
    return true;
}

bool CPageView::MoveOutOfCell(CTableCell* cell, int key)
{
    CTable1* table = cell ? cell->GetTable() : nullptr;
    int row, column;
    if (!table || !table->FindCell(cell, row, column)) return false;
    CTableCell* target = nullptr;
    switch (key) {
    case PageKey::Left: target = table->GetPreviousRealCell(cell); break;
    case PageKey::Right: target = table->GetNextRealCell(cell); break;
    case PageKey::Up:
    case PageKey::Down: {
        // The nearest cell above or below in the column (the cell that covers a spanned slot).
        const int step = key == PageKey::Up ? -1 : 1;
        for (int r = row + step; r >= 0 && r < table->GetRowCount() && !target; r += step) {
            CTableCell* found = table->GetCell(r, column);
            if (found && found->IsPlaceholder()) found = table->FindCoveringCell(r, column);
            if (found && found != cell && found->IsInService()) target = found;
        }
        break;
    }
    default: return false;
    }
    if (target) return ActivateCell(target, key == PageKey::Left || key == PageKey::Up);
    if (key == PageKey::Up || key == PageKey::Down) return false;
    // Past the first or the last cell: before or after the table in this view's page (found
    // after the cell's pending re-check, which may lay the page out again).
    DeactivateCell();
    if (IsHostedCell() && m_pHost->GetActiveView() != this) m_pHost->MakeActiveChain(this);
    const CLayoutBox* box = FindBoxOf(m_lines, table);
    if (!box) return false;
    CLayoutPosition pos;
    auto* tableBox = const_cast<CLayoutBox*>(box);
    pos.Set(tableBox, key == PageKey::Left ? tableBox->GetStart() : tableBox->GetEnd());
    ClearSelection();
    SetCaret(pos);
    ShowCaretScrolled();
    return true;
}

CPageView* CPageView::ViewOfElement(const CHtmlNode* element)
{
    const CHtmlNode* root = RootOf(element);
    if (!root) return nullptr;
    if (root == m_page) return this;
    const auto* page = dynamic_cast<const CTableCellPage*>(root);
    CTableCell* cell = page ? page->GetCell() : nullptr;
    CTable1* table = cell ? cell->GetTable() : nullptr;
    if (!table || cell->GetPage() != page) return nullptr;
    CPageView* host = ViewOfElement(table);
    return host ? CTableLayout::GetCellView(*cell, *host) : nullptr;
}
