#include "view/ui/FormsView.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "elements/HTMLDoc.h"
#include "platform/core/MessageBox.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/wx/WxText.h"
#include "view/commands/ViewCommandIds.h"

namespace {

int KeyOf(int code)
{
    switch (code) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: return PageKey::Left;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: return PageKey::Right;
    case WXK_UP:
    case WXK_NUMPAD_UP: return PageKey::Up;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: return PageKey::Down;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: return PageKey::Home;
    case WXK_END:
    case WXK_NUMPAD_END: return PageKey::End;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: return PageKey::PageUp;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: return PageKey::PageDown;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: return PageKey::Delete;
    default: return 0;
    }
}

} // namespace

CPageWindow::CPageWindow(wxWindow* parent, CPageView& view, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize,
               wxHSCROLL | wxVSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE),
      m_view(view), m_timer(this, CPageView::RelayoutTimer)
{
    // Every pixel comes from the backing store: the toolkit erases nothing.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_IBEAM));
    Bind(wxEVT_PAINT, &CPageWindow::OnPaint, this);
    Bind(wxEVT_SIZE, &CPageWindow::OnSize, this);
    for (const auto& type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
          wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CPageWindow::OnScroll, this);
    Bind(wxEVT_MOUSEWHEEL, &CPageWindow::OnWheel, this);
    Bind(wxEVT_LEFT_DOWN, &CPageWindow::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CPageWindow::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CPageWindow::OnLeftDClick, this);
    Bind(wxEVT_MOTION, &CPageWindow::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CPageWindow::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CPageWindow::OnKeyDown, this);
    Bind(wxEVT_CHAR, &CPageWindow::OnChar, this);
    Bind(wxEVT_SET_FOCUS, &CPageWindow::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CPageWindow::OnKillFocus, this);
    Bind(wxEVT_TIMER, &CPageWindow::OnTimer, this, CPageView::RelayoutTimer);
    const wxSize size = GetClientSize();
    m_view.Resize(size.x, size.y);
    Sync();
}

CPageWindow::~CPageWindow()
{
    m_timer.Stop();
    if (HasCapture()) ReleaseMouse();
}

void CPageWindow::Sync()
{
    m_view.Tick(m_clock.Time());
    const bool moved = m_view.GetLastScrollDy() != 0;
    const std::vector<RECT> painted = m_view.Update();
    if (moved)
        Refresh(false); // the backing store moved its pixels; the screen follows from it
    else
        for (const RECT& r : painted)
            RefreshRect(wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top), false);
    UpdateScrollBars();
    PlaceInputMethod();
    const long due = m_view.NextTimerDue();
    if (due >= 0)
        m_timer.StartOnce(static_cast<int>(std::max(1L, due - m_clock.Time())));
    else
        m_timer.Stop();
    // What the change read in (HTML pasted or dropped, an order button, a frame's page) may have
    // kept messages of its build: they are told now, once the change is done.
    CUserResult built;
    m_view.GetPage().TellBuildMessages(built);
    ShowUserResult(built);
}

void CPageWindow::PlaceInputMethod()
{
#ifdef __WXGTK__
    // The input method's candidate window opens at the caret (in a table cell too).
    RECT caret;
    if (!m_imContext || !m_view.GetCaretClientRect(caret)) return;
    if (caret.left == m_imCaret.left && caret.top == m_imCaret.top && caret.bottom == m_imCaret.bottom) return;
    m_imCaret = caret;
    GdkRectangle area{caret.left, caret.top, caret.right - caret.left, caret.bottom - caret.top};
    gtk_im_context_set_cursor_location(m_imContext, &area);
#endif
}

void CPageWindow::UpdateScrollBars()
{
    const SIZE range = m_view.GetScrollSize();
    const SIZE client = m_view.GetClientSize();
    const POINT pos = m_view.GetScrollPos();
    if (range.cx == m_scrollRange.cx && range.cy == m_scrollRange.cy && pos.x == m_scrollPos.x &&
        pos.y == m_scrollPos.y && client.cx == m_page.cx && client.cy == m_page.cy)
        return;
    m_scrollRange = range;
    m_scrollPos = pos;
    m_page = client;
    SetScrollbar(wxHORIZONTAL, pos.x, client.cx, range.cx > client.cx ? range.cx : 0);
    SetScrollbar(wxVERTICAL, pos.y, client.cy, range.cy > client.cy ? range.cy : 0);
}

void CPageWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const CRasterImage& store = m_view.GetBackingStore();
    if (store.IsNull()) return;
    const wxRect bounds = GetUpdateRegion().GetBox().Intersect(wxRect(0, 0, store.Width(), store.Height()));
    if (bounds.IsEmpty()) return;
    // The part of the store that the paint asks for, as a bitmap.
    wxImage image(bounds.width, bounds.height, false);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < bounds.height; ++y) {
        const std::uint32_t* row = store.Row(bounds.y + y) + bounds.x;
        for (int x = 0; x < bounds.width; ++x) {
            const std::uint32_t v = row[x];
            *rgb++ = static_cast<unsigned char>(v >> 16);
            *rgb++ = static_cast<unsigned char>(v >> 8);
            *rgb++ = static_cast<unsigned char>(v);
        }
    }
    dc.DrawBitmap(wxBitmap(image), bounds.x, bounds.y);
}

void CPageWindow::OnSize(wxSizeEvent& event)
{
    const wxSize size = GetClientSize();
    m_view.Resize(size.x, size.y);
    Sync();
    Refresh(false);
    event.Skip();
}

void CPageWindow::OnScroll(wxScrollWinEvent& event)
{
    const bool vertical = event.GetOrientation() == wxVERTICAL;
    const POINT pos = m_view.GetScrollPos();
    const int current = vertical ? pos.y : pos.x;
    const int line = m_view.GetLineStep();
    const int page =
        std::max(1, static_cast<int>(vertical ? m_view.GetClientSize().cy : m_view.GetClientSize().cx) - line);
    int target = current;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SCROLLWIN_TOP)
        target = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        target = vertical ? m_view.GetScrollSize().cy : m_view.GetScrollSize().cx;
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        target -= line;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        target += line;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        target -= page;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        target += page;
    else
        target = event.GetPosition();
    if (vertical)
        m_view.ScrollTo(pos.x, target);
    else
        m_view.ScrollTo(target, pos.y);
    Sync();
}

void CPageWindow::OnWheel(wxMouseEvent& event)
{
    const int lines = -event.GetWheelRotation() / std::max(1, event.GetWheelDelta()) * event.GetLinesPerAction();
    m_view.ScrollBy(0, lines * m_view.GetLineStep());
    Sync();
}

void CPageWindow::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    if (!HasCapture()) CaptureMouse();
    m_view.OnLButtonDown(event.GetX(), event.GetY(), event.ShiftDown());
    Sync();
}

void CPageWindow::OnLeftUp(wxMouseEvent& event)
{
    if (HasCapture()) ReleaseMouse();
    m_view.OnLButtonUp(event.GetX(), event.GetY());
    Sync();
}

void CPageWindow::OnLeftDClick(wxMouseEvent& event)
{
    m_view.OnLButtonDblClk(event.GetX(), event.GetY());
    Sync();
}

void CPageWindow::OnMotion(wxMouseEvent& event)
{
    switch (m_view.PointerAt(event.GetX(), event.GetY())) {
    case CPageView::Pointer::Hand: SetCursor(wxCursor(wxCURSOR_HAND)); break;
    case CPageView::Pointer::Table: SetCursor(wxCursor(wxCURSOR_SIZING)); break;
    default: SetCursor(wxCursor(wxCURSOR_IBEAM)); break;
    }
    // A press in a table cell drags in the cell's view: its moves go on through the page view.
    if (event.LeftIsDown() &&
        (m_view.GetSelection().m_bDragging || m_view.GetActiveView()->GetSelection().m_bDragging)) {
        m_view.OnMouseMove(event.GetX(), event.GetY());
        Sync();
    }
}

void CPageWindow::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_view.OnLButtonUp(0, 0);
}

void CPageWindow::OnKeyDown(wxKeyEvent& event)
{
    // The toolkit refuses Tab chords as menu accelerators, so the Format menu's Increase Indent
    // (Ctrl+Tab) and Decrease Indent (Shift+Tab) are the view's own keys, in a table cell too:
    // there Shift+Tab going back a cell would put the caret into the cell before, which on a
    // page of a new web is the layout's area above the ruler.
    if (event.GetKeyCode() == WXK_TAB && !event.AltDown()) {
        int command = 0;
        if (event.ControlDown() && !event.ShiftDown())
            command = ViewCmd::IncreaseIndent;
        else if (event.ShiftDown() && !event.ControlDown())
            command = ViewCmd::DecreaseIndent;
        if (command) {
            wxCommandEvent indent(wxEVT_MENU, command);
            indent.SetEventObject(this);
            GetEventHandler()->ProcessEvent(indent);
            Sync();
            return;
        }
    }
    const int key = KeyOf(event.GetKeyCode());
    // Alt alone belongs to the menus; Ctrl and Ctrl+Alt move by words, pages and cells.
    if (key && (!event.AltDown() || event.ControlDown())) {
        m_view.OnKeyDown(key, event.ShiftDown(), event.ControlDown(), event.AltDown());
        Sync();
        return;
    }
    event.Skip(); // characters arrive as char events
}

void CPageWindow::OnChar(wxKeyEvent& event)
{
    const wxChar unicode = event.GetUnicodeKey();
    const bool enter = unicode == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER;
    if ((event.ControlDown() && !enter) || event.AltDown()) {
        event.Skip();
        return;
    }
    // The view's clock reads the time of the key: a pause in the typing ends its undo step.
    m_view.Tick(m_clock.Time());
    const int beeps = m_view.GetBeepCount();
    // Shift+Enter breaks the line, Ctrl+Enter in a list item moves the rest below the list.
    m_view.SetModifiers(event.ShiftDown(), event.ControlDown());
    if (unicode == WXK_NONE) {
        event.Skip();
        return;
    }
    // Typed and input-method text alike arrives here character by character, as Unicode code
    // points: the page holds any character (its writer puts it into the page's charset).
    if (unicode == 127) {
        m_view.OnChar(static_cast<unsigned>(unicode));
    } else if (static_cast<unsigned long>(unicode) >= 0xD800 && static_cast<unsigned long>(unicode) <= 0xDFFF) {
        wxBell(); // half of a character: nothing the page can hold
    } else
        m_view.OnChar(static_cast<unsigned>(unicode));
    m_view.SetModifiers(false, false);
    if (m_view.GetBeepCount() != beeps) wxBell();
    Sync();
}

void CPageWindow::OnFocus(wxFocusEvent& event)
{
    m_view.SetFocus(true);
    Sync();
    event.Skip();
}

void CPageWindow::OnKillFocus(wxFocusEvent& event)
{
    m_view.SetFocus(false);
    Sync();
    event.Skip();
}

void CPageWindow::OnTimer(wxTimerEvent&)
{
    Sync();
}

// ---------------------------------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(CFormsDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CFormsView, wxView);

CFormsView::~CFormsView()
{
    if (m_window) m_window->Destroy();
}

CFormsView* CFormsView::FromDocument(wxDocument* doc)
{
    if (!doc) return nullptr;
    for (wxView* view : doc->GetViewsVector())
        if (auto* forms = wxDynamicCast(view, CFormsView)) return forms;
    return nullptr;
}

bool CFormsDoc::OnNewDocument()
{
    if (!wxDocument::OnNewDocument()) return false;
    if (CFormsView* view = CFormsView::FromDocument(this)) {
        view->GetPageView().NewPage();
        if (view->GetWindow()) view->GetWindow()->Sync();
    }
    return true;
}

bool CFormsDoc::OnOpenDocument(const wxString& path)
{
    CFormsView* view = CFormsView::FromDocument(this);
    if (!view) return false;
    CString error;
    if (!view->GetPageView().LoadFile(FromWx(path), &error)) {
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CUserResult built;
    view->GetPageView().GetPage().TellBuildMessages(built);
    ShowUserResult(built);
    SetFilename(path, true);
    Modify(false);
    if (view->GetWindow()) view->GetWindow()->Sync();
    return true;
}

bool CFormsDoc::OnSaveModified()
{
    return !m_closeQuestion || !CFormsView::FromDocument(this) || m_closeQuestion();
}

CHTMLDoc* CFormsDoc::GetPage()
{
    CFormsView* view = CFormsView::FromDocument(this);
    return view ? &view->GetPageView().GetPage() : nullptr;
}

namespace {
CFormsView::FrameMaker& frameMaker()
{
    static CFormsView::FrameMaker maker;
    return maker;
}

CFormsView::WindowMade& windowMade()
{
    static CFormsView::WindowMade made;
    return made;
}
} // namespace

CFormsView::WindowMade CFormsView::SetWindowMade(WindowMade made)
{
    WindowMade previous = std::move(windowMade());
    windowMade() = std::move(made);
    return previous;
}

CFormsView::FrameMaker CFormsView::SetFrameMaker(FrameMaker maker)
{
    FrameMaker previous = std::move(frameMaker());
    frameMaker() = std::move(maker);
    return previous;
}

bool CFormsView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags)) return false;
    if (frameMaker() && !GetFrame()) {
        wxWindow* parent = frameMaker()(doc, this);
        if (!parent) return false;
        m_window = new CPageWindow(parent, *m_view);
        if (wxSizer* sizer = parent->GetSizer()) sizer->Add(m_window, 1, wxEXPAND);
        parent->Layout();
        if (windowMade()) windowMade()(*m_window);
        return true;
    }
    // The editor's template gives the view its frame; without one the view gets a frame of its own.
    wxWindow* frame = GetFrame();
    if (!frame) {
        auto* own = new wxFrame(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, doc->GetUserReadableName());
        SetFrame(own);
        m_bOwnFrame = true;
        Create(own);
        own->Show();
        return true;
    }
    return Create(frame);
}

bool CFormsView::Create(wxWindow* parent)
{
    m_window = new CPageWindow(parent, *m_view);
    return true;
}

bool CFormsView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow)) return false;
    if (!deleteWindow) return true;
    // The page window goes at once (a child window is deleted immediately), before the page view
    // it shows; a frame of the view's own follows it.
    if (m_window) m_window->Destroy();
    m_window = nullptr;
    if (m_bOwnFrame && GetFrame()) {
        wxWindow* frame = GetFrame();
        SetFrame(nullptr);
        frame->Destroy();
    }
    return true;
}
