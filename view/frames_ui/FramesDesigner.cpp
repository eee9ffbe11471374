#include "view/frames_ui/FramesDesigner.h"

#include <algorithm>
#include <filesystem>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "elements/UndoRecord.h"
#include "elements/frames/FrameDesignerRules.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "view/PageView.h"
#include "view/frames_ui/FrameDialogs.h"
#include "view/ui/FormsView.h"

namespace {
constexpr UINT kWarning = 61239;
constexpr UINT kEmptyHint = 63801;
constexpr UINT kNoFramesHint = 63820;

CString Text(UINT id)
{
    return LoadResString(id);
}

// An empty pane must not pass for a white page: the workspace colour where the theme has one of
// its own, else a shade of the bars' colour.
wxColour EmptyPaneColour()
{
    const wxColour workspace = wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE);
    if (workspace != wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)) return workspace;
    return wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE).ChangeLightness(90);
}

bool IsLeaf(const CFramePane* pane)
{
    const CFrameNode::Kind kind = pane->GetContent()->GetKind();
    return kind == CFrameNode::EmptyKind || kind == CFrameNode::PageKind;
}

// The frame set a frame's page holds, when it holds one.
CFramesetElement* NestedFramesetOf(const CFramePane* pane)
{
    if (!pane || pane->GetContent()->GetKind() != CFrameNode::PageKind) return nullptr;
    CFramesetElement* nested = static_cast<CFramePageNode*>(pane->GetContent())->GetNestedFrameset();
    return nested && nested->GetRoot() ? nested : nullptr;
}

// Frame pages cannot load a page being loaded, so nesting ends; this only bounds the layout.
constexpr int kMaxNesting = 8;
} // namespace

// --- The page of a frame, shown in a page window ---------------------------------------------------

class CFramePageHolderUI : public IFramePageHolder
{
public:
    CFramePageHolderUI(CFramesDesigner* designer, CFrameNode& node)
        : m_pDesigner(designer), m_pNode(&node), m_view(std::make_unique<CPageView>(CPageView::TopLevel))
    {
        FileStepsWithFrameset(m_view->GetPage());
    }
    ~CFramePageHolderUI() override
    {
        if (m_pDesigner) m_pDesigner->HolderGone(this);
        DropNestedWindows();
        // The window shows the view: it goes first.
        if (m_pWindow) m_pWindow->Destroy();
    }
    CHTMLDoc& GetPage() const override { return m_view->GetPage(); }
    // The view drops the steps it made on its old page; the steps of the other frames and of the
    // designer stay, also while the history runs one of them (undoing a change of a source).
    void SetPage(std::unique_ptr<CHTMLDoc> page) override
    {
        DropNestedWindows();
        if (page) FileStepsWithFrameset(*page);
        m_view->SetPage(std::move(page));
        if (m_pWindow) {
            m_pWindow->GetView().InvalidateAll();
            m_pWindow->Sync();
        }
        if (m_pDesigner) m_pDesigner->RequestRelayout();
    }
    const void* GetUndoOwner() const override { return m_view.get(); }

    CPageView& GetView() { return *m_view; }
    CPageWindow* GetWindow() const { return m_pWindow; }
    CFrameNode* GetNode() const { return m_pNode; }
    // The page window inside `parent` (made, or moved there).
    CPageWindow* PlaceIn(wxWindow* parent, const wxRect& rect)
    {
        if (!m_pWindow) {
            m_pWindow = new CPageWindow(parent, *m_view);
            if (m_pDesigner && m_pDesigner->m_windowMade) m_pDesigner->m_windowMade(*m_pWindow);
            CFramesDesigner* designer = m_pDesigner;
            CFrameNode* node = m_pNode;
            // Clicking into a frame makes it the current one.
            m_pWindow->Bind(wxEVT_SET_FOCUS, [designer, node](wxFocusEvent& event) {
                event.Skip();
                if (!designer || !designer->GetElement()) return;
                if (CFramePane* pane = designer->PaneOf(node); pane && pane != designer->GetCurrentPane())
                    designer->SetCurrentPane(pane);
            });
        } else if (m_pWindow->GetParent() != parent)
            m_pWindow->Reparent(parent);
        if (m_pNode->GetKind() == CFrameNode::PageKind)
            m_view->SetNoEdit(static_cast<CFramePageNode*>(m_pNode)->HasPageSource());
        m_pWindow->SetSize(rect);
        m_pWindow->Show();
        m_pWindow->Sync();
        return m_pWindow;
    }
    void WindowGone() { m_pWindow = nullptr; }
    void DesignerGone()
    {
        m_pDesigner = nullptr;
        m_pWindow = nullptr; // destroyed with the designer's windows
    }

private:
    // The frame's page is a part of its frame set's page: its steps go into that page's history,
    // beside the designer's and the other frames' steps.
    void FileStepsWithFrameset(CHTMLDoc& page) const
    {
        if (CFramesetElement* element = m_pNode->m_pElement)
            page.SetOuterUndoHistory([element]() -> CUndoHistory& { return element->GetHistory(); });
    }

    // The panes of a frame set on the page go with the page: their windows go first, since a step
    // that replaces the page may show a warning, and so let windows paint, before the next layout.
    void DropNestedWindows()
    {
        if (!m_pDesigner) return;
        if (auto* nested = dynamic_cast<CFramesetElement*>(m_view->GetPage().GetFrameset()))
            m_pDesigner->DropPaneWindowsOf(nested);
    }

    CFramesDesigner* m_pDesigner;
    CFrameNode* m_pNode;
    std::unique_ptr<CPageView> m_view;
    CPageWindow* m_pWindow = nullptr;
};

// --- Pane windows ----------------------------------------------------------------------------------

CFramePaneWnd::CFramePaneWnd(wxWindow* parent, CFramesDesigner& designer, CFramePane* pane)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      m_designer(designer), m_pPane(pane)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CFramePaneWnd::OnPaint, this);
    Bind(wxEVT_RIGHT_DOWN, &CFramePaneWnd::OnRightDown, this);
    Bind(wxEVT_LEFT_DOWN, &CFramePaneWnd::OnLeftDown, this);
}

void CFramePaneWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    const bool current = m_pPane && m_pPane == m_designer.GetCurrentPane();
    const bool empty = m_pPane && m_pPane->GetContent()->GetKind() == CFrameNode::EmptyKind;
    // A frame's page window covers all but the two-pixel border, which marks the current frame.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(current ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)
                        : empty ? EmptyPaneColour()
                                : wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    if (empty || !m_pPane) {
        if (current) {
            dc.SetBrush(wxBrush(EmptyPaneColour()));
            dc.DrawRectangle(2, 2, size.x - 4, size.y - 4);
        }
        const wxString hint = ToWx(Text(empty ? kEmptyHint : kNoFramesHint));
        dc.SetFont(GetFont());
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
        const wxSize extent = dc.GetTextExtent(hint);
        if (extent.x + 8 <= size.x && extent.y + 8 <= size.y)
            dc.DrawText(hint, (size.x - extent.x) / 2, (size.y - extent.y) / 2);
    }
}

void CFramePaneWnd::OnRightDown(wxMouseEvent& event)
{
    if (m_pPane) m_designer.SetCurrentPane(m_pPane);
    m_designer.ShowContextMenu(m_pPane, this, event.GetPosition());
}

void CFramePaneWnd::OnLeftDown(wxMouseEvent& event)
{
    event.Skip();
    if (m_pPane) m_designer.SetCurrentPane(m_pPane);
}

// --- The designer's window: margin and bars ---------------------------------------------------------

CFramesetWnd::CFramesetWnd(wxWindow* parent, CFramesDesigner& designer)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      m_designer(designer)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CFramesetWnd::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CFramesetWnd::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CFramesetWnd::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CFramesetWnd::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &CFramesetWnd::OnRightDown, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CFramesetWnd::OnCaptureLost, this);
}

void CFramesetWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    // A frame whose page is a frame set shows as a band around that frame set's panes.
    for (const CFramesDesigner::Placed& placed : m_designer.Layout()) {
        if (!placed.host) continue;
        wxRect band = placed.rect;
        band.Deflate(CFramesDesigner::BarWidth / 2);
        const bool current = placed.pane == m_designer.GetCurrentPane();
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(current ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_3DSHADOW)));
        dc.DrawRectangle(band);
        band.Deflate(2);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE)));
        dc.DrawRectangle(band);
    }
    // A grip in the middle of each bar shows that it can be dragged.
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
    for (const CFramesDesigner::Bar& bar : m_designer.GetBars()) {
        const wxPoint mid(bar.rect.x + bar.rect.width / 2, bar.rect.y + bar.rect.height / 2);
        for (int i = -1; i <= 1; ++i) {
            if (bar.columns)
                dc.DrawRectangle(mid.x - 1, mid.y + i * 5 - 1, 2, 2);
            else
                dc.DrawRectangle(mid.x + i * 5 - 1, mid.y - 1, 2, 2);
        }
    }
}

namespace {
const CFramesDesigner::Bar* BarAt(const std::vector<CFramesDesigner::Bar>& bars, const wxPoint& at)
{
    // Nested framesets' bars come later in the list and lie inside their pane: the last hit wins.
    const CFramesDesigner::Bar* hit = nullptr;
    for (const CFramesDesigner::Bar& bar : bars)
        if (bar.rect.Contains(at)) hit = &bar;
    return hit;
}
} // namespace

void CFramesetWnd::OnLeftDown(wxMouseEvent& event)
{
    const std::vector<CFramesDesigner::Bar> bars = m_designer.GetBars();
    const CFramesDesigner::Bar* bar = BarAt(bars, event.GetPosition());
    if (!bar) {
        // A click into the band of a frame that holds a frame set makes that frame current.
        if (CFramePane* host = m_designer.MenuPaneAt(event.GetPosition())) m_designer.SetCurrentPane(host);
        return;
    }
    m_designer.m_drag = *bar;
    m_designer.m_bDragging = true;
    m_designer.m_nDragStart = bar->columns ? event.GetX() : event.GetY();
    if (!m_designer.m_pGhost) {
        m_designer.m_pGhost = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
        m_designer.m_pGhost->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    }
    m_designer.m_pGhost->SetSize(bar->rect);
    m_designer.m_pGhost->Show();
    m_designer.m_pGhost->Raise();
    CaptureMouse();
}

void CFramesetWnd::OnMotion(wxMouseEvent& event)
{
    if (m_designer.m_bDragging) {
        wxRect rect = m_designer.m_drag.rect;
        const int delta = (m_designer.m_drag.columns ? event.GetX() : event.GetY()) - m_designer.m_nDragStart;
        if (m_designer.m_drag.columns)
            rect.x += delta;
        else
            rect.y += delta;
        if (m_designer.m_pGhost) m_designer.m_pGhost->SetSize(rect);
        return;
    }
    const std::vector<CFramesDesigner::Bar> bars = m_designer.GetBars();
    const CFramesDesigner::Bar* bar = BarAt(bars, event.GetPosition());
    SetCursor(bar ? wxCursor(bar->columns ? wxCURSOR_SIZEWE : wxCURSOR_SIZENS) : wxNullCursor);
}

void CFramesetWnd::OnLeftUp(wxMouseEvent& event)
{
    if (!m_designer.m_bDragging) return;
    m_designer.m_bDragging = false;
    if (HasCapture()) ReleaseMouse();
    if (m_designer.m_pGhost) m_designer.m_pGhost->Hide();
    const int delta = (m_designer.m_drag.columns ? event.GetX() : event.GetY()) - m_designer.m_nDragStart;
    m_designer.DragBar(m_designer.m_drag, delta);
}

void CFramesetWnd::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_designer.m_bDragging = false;
    if (m_designer.m_pGhost) m_designer.m_pGhost->Hide();
}

void CFramesetWnd::OnRightDown(wxMouseEvent& event)
{
    m_designer.ShowContextMenu(m_designer.MenuPaneAt(event.GetPosition()), this, event.GetPosition());
}

// --- The designer ------------------------------------------------------------------------------------

CFramesDesigner::CFramesDesigner() = default;

CFramesDesigner::~CFramesDesigner()
{
    for (CFramePageHolderUI* holder : m_holders)
        holder->DesignerGone();
    m_holders.clear();
    if (m_pRoot) {
        CFramesetWnd* root = m_pRoot;
        m_pRoot = nullptr;
        root->Destroy();
    }
}

void CFramesDesigner::SetPageWindow(CPageWindow* window)
{
    if (window == m_pPageWindow) return;
    m_pPageWindow = window;
    if (!window) return;
    window->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (m_pElement) Sync();
    });
}

void CFramesDesigner::Attach()
{
    CFramesetElement* element = nullptr;
    if (m_pPageWindow) element = dynamic_cast<CFramesetElement*>(m_pPageWindow->GetView().GetPage().GetFrameset());
    if (element != m_pElement) m_pCurrent = nullptr;
    m_pElement = element;
    if (m_pPageWindow) m_pPageWindow->GetView().SetNoEdit(element != nullptr);
    if (!element) {
        for (auto& [pane, window] : m_paneWindows)
            DestroyPaneWindow(window);
        m_paneWindows.clear();
        if (m_pRoot) m_pRoot->Hide();
        return;
    }
    Sync();
    if (!m_pCurrent) {
        // The first frame whose page can be edited is current.
        CFrameNode* editable = element->GetRoot() ? element->GetRoot()->GetEditableFrame() : nullptr;
        if (CFramePane* pane = editable ? PaneOf(editable) : nullptr) SetCurrentPane(pane);
    }
}

wxSize CFramesDesigner::FramesArea() const
{
    const wxSize client = m_pRoot ? m_pRoot->GetClientSize() : wxSize();
    return wxSize(std::max(0, client.x - 2 * Margin), std::max(0, client.y - 2 * Margin));
}

CFramePageHolderUI* CFramesDesigner::HolderOf(const CFrameNode* node) const
{
    for (CFramePageHolderUI* holder : m_holders)
        if (holder->GetNode() == node) return holder;
    return nullptr;
}

void CFramesDesigner::Sync()
{
    m_bSyncPosted = false;
    if (!m_pPageWindow || m_bSyncing) return;
    if (!m_pElement) {
        if (m_pRoot) m_pRoot->Hide();
        return;
    }
    // The page may have been replaced since (a page closed or loaded).
    auto* onPage = dynamic_cast<CFramesetElement*>(m_pPageWindow->GetView().GetPage().GetFrameset());
    if (onPage != m_pElement) {
        m_pElement = nullptr;
        m_pCurrent = nullptr;
        Attach();
        return;
    }
    m_bSyncing = true;
    if (!m_pRoot) {
        m_pRoot = new CFramesetWnd(m_pPageWindow, *this);
        // The page window may go first (the document closing): its windows go with it.
        m_pRoot->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
            event.Skip();
            if (event.GetEventObject() != m_pRoot) return;
            for (CFramePageHolderUI* holder : m_holders)
                holder->WindowGone();
            m_paneWindows.clear();
            m_pNoFramesWnd = nullptr;
            m_pGhost = nullptr;
            m_pRoot = nullptr;
            m_pPageWindow = nullptr;
            m_pElement = nullptr;
            m_pCurrent = nullptr;
        });
    }
    m_pRoot->SetSize(wxRect(wxPoint(0, 0), m_pPageWindow->GetClientSize()));
    m_pRoot->Show();
    std::set<const CFramePane*> placed;
    std::set<CFramePageHolderUI*> shown;
    bool currentFound = false;
    const int half = BarWidth / 2;
    for (const Placed& p : Layout()) {
        currentFound = currentFound || (p.pane && p.pane == m_pCurrent);
        const bool noFrames = p.pane == nullptr;
        if (p.host) {
            // The frame's own page window stays hidden under its frame set's panes, and takes
            // no edits there.
            if (CFramePageHolderUI* holder = HolderOf(p.pane->GetContent())) holder->GetView().SetNoEdit(true);
            continue;
        }
        if (!noFrames && !IsLeaf(p.pane)) continue;
        wxRect rect = p.rect;
        rect.Deflate(half, half);
        CFramePaneWnd*& window = noFrames ? m_pNoFramesWnd : m_paneWindows[p.pane];
        if (!window) window = new CFramePaneWnd(m_pRoot, *this, const_cast<CFramePane*>(p.pane));
        window->SetSize(rect);
        window->Show();
        window->Refresh(false);
        if (!noFrames) placed.insert(p.pane);
        CFrameNode* content = nullptr;
        if (noFrames)
            content = m_pElement->GetRoot()->GetNoFrames();
        else if (p.pane->GetContent()->GetKind() == CFrameNode::PageKind)
            content = p.pane->GetContent();
        if (CFramePageHolderUI* holder = content ? HolderOf(content) : nullptr) {
            const wxSize inner = rect.GetSize();
            holder->PlaceIn(window, wxRect(2, 2, std::max(1, inner.x - 4), std::max(1, inner.y - 4)));
            shown.insert(holder);
        }
    }
    if (m_pNoFramesWnd && !(m_pElement->GetRoot()->GetNoFrames() && m_pElement->GetRoot()->m_bNoFramesShown))
        m_pNoFramesWnd->Hide();
    // Frames out of the tree (kept by an undo step) keep their views, out of sight; the windows
    // of panes that left the tree go.
    for (CFramePageHolderUI* holder : m_holders)
        if (!shown.count(holder) && holder->GetWindow()) {
            holder->GetWindow()->Hide();
            if (holder->GetWindow()->GetParent() != m_pRoot) holder->GetWindow()->Reparent(m_pRoot);
        }
    for (auto at = m_paneWindows.begin(); at != m_paneWindows.end();) {
        if (placed.count(at->first)) {
            ++at;
            continue;
        }
        DestroyPaneWindow(at->second);
        at = m_paneWindows.erase(at);
    }
    if (!currentFound) m_pCurrent = nullptr;
    m_pRoot->Refresh(false);
    m_bSyncing = false;
}

void CFramesDesigner::DestroyPaneWindow(CFramePaneWnd* window)
{
    // A frame's page window lives as long as its frame does: it waits, hidden, in the designer's
    // own window.
    for (CFramePageHolderUI* holder : m_holders)
        if (holder->GetWindow() && holder->GetWindow()->GetParent() == window) {
            holder->GetWindow()->Hide();
            holder->GetWindow()->Reparent(m_pRoot);
        }
    window->Destroy();
}

void CFramesDesigner::RequestRelayout()
{
    if (m_bSyncPosted || !m_pRoot || !m_pElement) return;
    m_bSyncPosted = true;
    m_pRoot->CallAfter([this] {
        if (m_bSyncPosted) Sync();
    });
}

void CFramesDesigner::SetCurrentPane(CFramePane* pane)
{
    if (pane == m_pCurrent) return;
    CFramePane* before = m_pCurrent;
    m_pCurrent = pane;
    for (CFramePane* p : {before, pane})
        if (CFramePaneWnd* window = GetPaneWindow(p)) window->Refresh(false);
    // A frame that holds a frame set is marked on the designer's own window.
    if (m_pRoot && (NestedFramesetOf(before) || NestedFramesetOf(pane))) m_pRoot->Refresh(false);
}

CPageWindow* CFramesDesigner::GetFrameWindow(const CFrameNode* frame) const
{
    CFramePageHolderUI* holder = frame ? HolderOf(frame) : nullptr;
    return holder ? holder->GetWindow() : nullptr;
}

CPageWindow* CFramesDesigner::GetCurrentFrameWindow() const
{
    if (!m_pElement || !m_pCurrent || m_pCurrent->GetContent()->GetKind() != CFrameNode::PageKind) return nullptr;
    // A frame that holds a frame set is edited through that frame set's panes.
    if (NestedFramesetOf(m_pCurrent)) return nullptr;
    return GetFrameWindow(m_pCurrent->GetContent());
}

CFramePaneWnd* CFramesDesigner::GetPaneWindow(const CFramePane* pane) const
{
    auto at = m_paneWindows.find(pane);
    return at == m_paneWindows.end() ? nullptr : at->second;
}

void CFramesDesigner::LayOut(CFramesetElement* element, const wxRect& box, int depth, std::vector<Placed>& out) const
{
    for (const CPaneRect& r : element->ComputePaneLayout(box.width, box.height)) {
        if (!r.pane && element != m_pElement) continue;
        Placed placed;
        placed.pane = r.pane;
        placed.element = element;
        placed.rect = wxRect(box.x + r.x, box.y + r.y, r.width, r.height);
        placed.area = box.GetSize();
        CFramesetElement* nested = depth < kMaxNesting ? NestedFramesetOf(r.pane) : nullptr;
        placed.host = nested != nullptr;
        out.push_back(placed);
        if (!nested) continue;
        // The nested panes keep a band of the frame around them, as wide as the designer's margin.
        wxRect inner = placed.rect;
        inner.Deflate(BarWidth / 2 + Margin);
        inner.width = std::max(0, inner.width);
        inner.height = std::max(0, inner.height);
        LayOut(nested, inner, depth + 1, out);
    }
}

std::vector<CFramesDesigner::Placed> CFramesDesigner::Layout() const
{
    std::vector<Placed> layout;
    if (!m_pElement || !m_pElement->GetRoot()) return layout;
    const wxSize area = FramesArea();
    LayOut(m_pElement, wxRect(wxPoint(Margin, Margin), area), 0, layout);
    return layout;
}

CFramePane* CFramesDesigner::PaneOf(const CFrameNode* node) const
{
    if (!node) return nullptr;
    for (const Placed& placed : Layout())
        if (placed.pane && placed.pane->GetContent() == node) return const_cast<CFramePane*>(placed.pane);
    return nullptr;
}

CFramePane* CFramesDesigner::PaneOfWindow(const CPageWindow* window) const
{
    if (!window) return nullptr;
    for (const CFramePageHolderUI* holder : m_holders)
        if (holder->GetWindow() == window) return PaneOf(holder->GetNode());
    return nullptr;
}

CFramePane* CFramesDesigner::MenuPaneAt(const wxPoint& at) const
{
    const std::vector<Placed> layout = Layout();
    // A nested frame set's bar stands for that frame set's pane, the bar of a frame's frame set
    // for that frame; the margin and the top frame set's bars for the frameset page as a whole.
    const std::vector<Bar> bars = GetBars();
    if (const Bar* bar = BarAt(bars, at)) {
        if (bar->frameset->m_pParentPane) return bar->frameset->m_pParentPane;
        for (const Placed& placed : layout)
            if (placed.host && NestedFramesetOf(placed.pane) == bar->element)
                return const_cast<CFramePane*>(placed.pane);
        return nullptr;
    }
    // The band around a frame's frame set is the frame's; the innermost one comes last.
    CFramePane* hit = nullptr;
    for (const Placed& placed : layout)
        if (placed.host && placed.rect.Contains(at)) hit = const_cast<CFramePane*>(placed.pane);
    return hit;
}

std::vector<CFramesDesigner::Bar> CFramesDesigner::GetBars() const
{
    std::vector<Bar> bars;
    const std::vector<Placed> layout = Layout();
    auto rectOf = [&layout](const CFramePane* pane) {
        for (const Placed& placed : layout)
            if (placed.pane == pane) return &placed.rect;
        return static_cast<const wxRect*>(nullptr);
    };
    // Each element's top frame set, then the frame sets nested in its panes, in layout order.
    std::vector<std::pair<CFramesetNode*, const Placed*>> framesets;
    std::set<const CFramesetElement*> seen;
    for (const Placed& placed : layout) {
        if (seen.insert(placed.element).second) framesets.emplace_back(placed.element->GetRoot()->GetTop(), &placed);
        if (placed.pane && placed.pane->GetContent()->GetKind() == CFrameNode::FramesetKind)
            framesets.emplace_back(static_cast<CFramesetNode*>(placed.pane->GetContent()), &placed);
    }
    const int half = BarWidth / 2;
    for (const auto& [frameset, placed] : framesets) {
        const auto& panes = frameset->GetPanes();
        for (size_t i = 0; i + 1 < panes.size(); ++i) {
            const wxRect* r = rectOf(panes[i]);
            if (!r) continue;
            Bar bar;
            bar.frameset = frameset;
            bar.index = static_cast<int>(i);
            bar.columns = frameset->m_nOrientation == 1;
            bar.element = placed->element;
            bar.area = placed->area;
            if (bar.columns)
                bar.rect = wxRect(r->x + r->width - half, r->y, BarWidth, r->height);
            else
                bar.rect = wxRect(r->x, r->y + r->height - half, r->width, BarWidth);
            bars.push_back(bar);
        }
    }
    return bars;
}

bool CFramesDesigner::DragBar(const Bar& bar, int delta)
{
    if (!m_pElement || !bar.element) return false;
    const bool moved = bar.element->MoveBar(bar.frameset, bar.index, delta, bar.area.x, bar.area.y);
    Sync();
    return moved;
}

// --- Undo --------------------------------------------------------------------------------------------

CUndoHistory& CFramesDesigner::History() const
{
    return m_pElement ? m_pElement->GetHistory() : CUndoHistory::Get();
}

const void* CFramesDesigner::OwnerOfNext(bool undo) const
{
    // The frame set page's history holds the designer's steps and its frames' page steps.
    const CUndoHistory& history = History();
    if (undo ? !history.CanUndo() : !history.CanRedo()) return nullptr;
    const CUndoRecord* record = history.GetRecord(undo ? history.GetUndoIndex() : history.GetRedoIndex());
    return record ? record->GetOwner() : nullptr;
}

bool CFramesDesigner::CanUndo() const
{
    return OwnerOfNext(true) != nullptr;
}

bool CFramesDesigner::CanRedo() const
{
    return OwnerOfNext(false) != nullptr;
}

bool CFramesDesigner::RunStep(bool undo)
{
    const void* owner = OwnerOfNext(undo);
    if (!owner || !m_pElement) return false;
    // A frame's page step goes to the frame's view, which puts its caret back.
    for (CFramePageHolderUI* holder : m_holders)
        if (holder->GetUndoOwner() == owner) {
            const bool done = undo ? holder->GetView().Undo() : holder->GetView().Redo();
            if (holder->GetWindow()) holder->GetWindow()->Sync();
            return done;
        }
    // Any other step is the designer's own (the frameset element owns it).
    CUndoHistory& history = History();
    CUndoRecord* record = undo ? history.StepUndo() : history.StepRedo();
    if (!record) return false;
    if (undo)
        record->Undo(nullptr);
    else
        record->Redo(nullptr);
    m_pCurrent = nullptr;
    Sync();
    if (m_pPageWindow) m_pPageWindow->Sync();
    return true;
}

bool CFramesDesigner::Undo()
{
    return RunStep(true);
}

bool CFramesDesigner::Redo()
{
    return RunStep(false);
}

// --- Host ----------------------------------------------------------------------------------------------

void CFramesDesigner::Warn(const CString& text)
{
    ShowMessageBox(text, Text(kWarning), MB_OK | MB_ICONEXCLAMATION);
}

int CFramesDesigner::AskSaveChanges(const CString& location)
{
    CSaveChangesDlg dialog(m_pRoot ? static_cast<wxWindow*>(m_pRoot) : m_pPageWindow, location);
    dialog.DoModal();
    return dialog.GetResult();
}

bool CFramesDesigner::ChooseLocation(CString& source)
{
    // A frame's new page is saved beside the frameset page (in the web while that has no file).
    const CString pagePath = m_pElement ? m_pElement->GetPagePath() : CString();
    const CString folder = pagePath.IsEmpty() ? m_strWebFolder : FolderOf(pagePath);
    wxFileDialog dialog(m_pRoot, "Save Frame Page As", ToWx(folder), wxString(),
                        "HTML pages (*.htm;*.html)|*.htm;*.html", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return false;
    CString chosen = PathFromWx(dialog.GetPath());
    if (FileNameOf(chosen).Find('.') < 0) chosen += ".htm";
    if (!folder.IsEmpty()) {
        const auto relative =
            std::filesystem::path(FsPath(chosen)).lexically_relative(std::filesystem::path(FsPath(folder)));
        if (!relative.empty() && relative.begin()->string() != "..") chosen = PathFromFs(relative.generic_string());
    }
    source = chosen;
    return true;
}

std::unique_ptr<IFramePageHolder> CFramesDesigner::MakePageHolder(CFrameNode& node)
{
    auto holder = std::make_unique<CFramePageHolderUI>(this, node);
    m_holders.insert(holder.get());
    return holder;
}

void CFramesDesigner::HolderGone(CFramePageHolderUI* holder)
{
    m_holders.erase(holder);
}

void CFramesDesigner::DropPaneWindowsOf(const CFramesetElement* element)
{
    if (!element->GetRoot()) return;
    for (const CPaneRect& r : element->ComputePaneLayout(1, 1)) {
        if (!r.pane) continue;
        if (const CFramesetElement* nested = NestedFramesetOf(r.pane)) DropPaneWindowsOf(nested);
        if (r.pane == m_pCurrent) m_pCurrent = nullptr;
        auto at = m_paneWindows.find(r.pane);
        if (at == m_paneWindows.end()) continue;
        CFramePaneWnd* window = at->second;
        m_paneWindows.erase(at);
        DestroyPaneWindow(window);
    }
}
