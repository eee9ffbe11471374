/*
 * Lets the user draw link areas over a picture and give each a link and an alternative text. The
 * canvas turns mouse events into picture coordinates, collects a box or a list of vertices, and
 * adds the finished shape to the model's drawing. It reports to the dialog through callbacks,
 * which pass the event to the model and refresh the controls. Canvas and dialog share one
 * CImageMapEditor by reference, and its drawing mode decides what a press means. Text in the
 * fields reaches the model only through ReadFields, so that runs before a step that ends in
 * ShowFields.
 */
#include "editor/imagelink_ui/ImageMapDlg.h"

#include <algorithm>
#include <cstdlib>

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/xrc/xmlres.h>

#include "editor/imagelink_ui/LinkDialogs.h"
#include "platform/core/Paths.h"
#include "platform/core/wx/WxText.h"

namespace {
constexpr int kMinDrag = 3;       // a smaller drag draws nothing
constexpr int kCloseDistance = 6; // a click this near the first vertex closes a polygon
const wxSize kBlankPicture(400, 300);
} // namespace

// --- The drawing window --------------------------------------------------------------------------------

CMapDrawCtrl::CMapDrawCtrl(wxWindow* parent, int id, CImageMapEditor& model)
    : wxScrolledCanvas(parent, id, wxDefaultPosition, wxSize(420, 300), wxBORDER_SUNKEN | wxWANTS_CHARS), m_model(model)
{
    // wxAutoBufferedPaintDC in OnPaint requires this style; the background is then not erased
    // separately, and PaintTo has to clear it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetScrollRate(10, 10);
    Bind(wxEVT_PAINT, &CMapDrawCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        SetFocus();
        wxPoint p = PicturePoint(e);
        Press(p.x, p.y);
        // Only a box drag captures the mouse, so that its release arrives even outside the window.
        // A polygon is made of separate clicks and needs no capture.
        if (m_dragging) CaptureMouse();
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
        wxPoint p = PicturePoint(e);
        DoubleClick(p.x, p.y);
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        wxPoint p = PicturePoint(e);
        if (m_onMouseMove) m_onMouseMove(p.x, p.y);
        Drag(p.x, p.y);
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        // ReleaseMouse may only be called while the capture is held, and a polygon click or a drag
        // begun by a double click holds none.
        if (HasCapture()) ReleaseMouse();
        wxPoint p = PicturePoint(e);
        Release(p.x, p.y);
    });
    // wxWidgets expects a window that captures the mouse to handle losing it. The unfinished box
    // is dropped without becoming a shape.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_dragging = false;
        Refresh();
    });
    Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_DELETE && m_onDeleteKey) m_onDeleteKey();
        if (e.GetKeyCode() == WXK_ESCAPE && !m_polygon.empty()) {
            m_polygon.clear();
            Refresh();
        }
        e.Skip();
    });
}

// Returns the size of the drawing area: that of the picture, or 400 by 300 when the name is empty
// or loading fails. The virtual size follows it, so the scroll range matches the picture.
wxSize CMapDrawCtrl::LoadPicture(const CString& file)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF) || !wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxInitAllImageHandlers();
    wxImage image;
    wxSize size = kBlankPicture;
    {
        wxLogNull quiet; // an unreadable picture leaves a blank area to draw on
        if (!file.IsEmpty() && image.LoadFile(wxString::FromUTF8(FsPath(file))) && image.IsOk()) {
            m_picture = wxBitmap(image);
            size = image.GetSize();
        }
    }
    SetVirtualSize(size);
    return size;
}

// Adds the scroll offset: a click at 10,20 in a view scrolled 100 pixels right is picture point
// 110,20. The clamp keeps points within the limits that DoubleClick starts its bounding box from.
wxPoint CMapDrawCtrl::PicturePoint(const wxMouseEvent& event) const
{
    wxPoint p = CalcUnscrolledPosition(event.GetPosition());
    return {std::clamp(p.x, -32768, 32767), std::clamp(p.y, -32768, 32767)};
}

// The new shape is made current before the callback runs, because the dialog's handler goes
// straight on to the model.
void CMapDrawCtrl::Finish(const CMapShape& shape)
{
    m_model.m_drawing.m_nCurrent = m_model.m_drawing.Add(shape);
    if (m_onObjectCreated) m_onObjectCreated();
    Refresh();
}

void CMapDrawCtrl::Press(int x, int y)
{
    switch (m_model.m_drawing.m_nMode) {
    case MapMode::Rectangle:
    case MapMode::Ellipse:
        m_dragging = true;
        m_start = m_end = {x, y};
        break;
    case MapMode::Polygon:
        // With three or more vertices, a click near the first closes the outline and is not added
        // itself. For a first vertex at 100,100, a click at 106,94 closes it, while one at 107,100
        // becomes another vertex.
        if (m_polygon.size() >= 3 && std::abs(x - m_polygon.front().x) <= kCloseDistance &&
            std::abs(y - m_polygon.front().y) <= kCloseDistance) {
            DoubleClick(x, y);
            return;
        }
        m_polygon.push_back({x, y});
        // The rubber line starts with no length at the new vertex and follows the pointer from the
        // next Drag on.
        m_end = {x, y};
        break;
    default:
        if (m_onMouseDown) m_onMouseDown(x, y);
        break;
    }
    Refresh();
}

// Serves two cases: a box being dragged, and an open polygon whose rubber line follows the pointer
// with no button held.
void CMapDrawCtrl::Drag(int x, int y)
{
    if (!m_dragging && m_polygon.empty()) return;
    m_end = {x, y};
    if (m_dragging && m_model.m_drawing.m_nMode == MapMode::Ellipse) {
        // A circle: the area a browser reads is the circle of the box's width.
        int side = std::max(std::abs(x - m_start.x), std::abs(y - m_start.y));
        // The longer side is used for both, in the direction of the drag: from 100,100 to a
        // pointer at 130,80 the side is 30 and the end becomes 130,70.
        m_end = {m_start.x + (x < m_start.x ? -side : side), m_start.y + (y < m_start.y ? -side : side)};
    }
    Refresh();
}

void CMapDrawCtrl::Release(int x, int y)
{
    if (!m_dragging) return;
    // Takes in the final position under the same circle rule, so the stored shape equals the one
    // last drawn.
    Drag(x, y);
    m_dragging = false;
    CMapShape shape;
    shape.m_nType = m_model.m_drawing.m_nMode == MapMode::Ellipse ? MapObject::Ellipse : MapObject::Rectangle;
    // A drag may run up or to the left; sorting the corners keeps left <= right and top <= bottom.
    shape.m_rcBox = {std::min(m_start.x, m_end.x), std::min(m_start.y, m_end.y), std::max(m_start.x, m_end.x),
                     std::max(m_start.y, m_end.y)};
    // One short side is enough to discard the box: 40 by 2 is dropped, 3 by 3 is kept.
    if (shape.m_rcBox.right - shape.m_rcBox.left < kMinDrag || shape.m_rcBox.bottom - shape.m_rcBox.top < kMinDrag) {
        Refresh();
        return;
    }
    Finish(shape);
}

// Closes a polygon of at least three vertices; with fewer, the outline stays open for more clicks.
// In the other modes the second press of a double click counts as an ordinary press.
void CMapDrawCtrl::DoubleClick(int x, int y)
{
    if (m_model.m_drawing.m_nMode != MapMode::Polygon) {
        Press(x, y);
        return;
    }
    // The press of a double click has added its point already.
    if (m_polygon.size() < 3) return;
    CMapShape shape;
    shape.m_nType = MapObject::Polygon;
    shape.m_points = m_polygon;
    // The box starts inside out, so the first vertex replaces all four sides. Vertices 10,40,
    // 60,20 and 30,90 give left 10, top 20, right 60, bottom 90.
    RECT box{32767, 32767, -32768, -32768};
    for (const POINT& p : m_polygon) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    shape.m_rcBox = box;
    // Cleared before Finish, whose callback and repaint should no longer find an outline in
    // progress; the shape has its own copy of the points.
    m_polygon.clear();
    Finish(shape);
}

void CMapDrawCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // The origin is where the picture's top left corner lies in the window, for example 0,-50 when
    // scrolled down by 50.
    PaintTo(dc, CalcScrolledPosition(wxPoint(0, 0)));
}

void CMapDrawCtrl::PaintTo(wxDC& dc, const wxPoint& origin)
{
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
    if (!gc) return;
    gc->Translate(origin.x, origin.y);
    if (m_picture.IsOk()) gc->DrawBitmap(m_picture, 0, 0, m_picture.GetWidth(), m_picture.GetHeight());

    const CMapDrawing& drawing = m_model.m_drawing;
    // Shapes are numbered from 1. A Picture entry is not drawn but still takes up a number, so i
    // can be compared with m_nShown directly.
    for (int i = 1; i <= drawing.GetCount(); ++i) {
        const CMapShape& shape = drawing.GetShape(i);
        if (shape.m_nType == MapObject::Picture) continue;
        const bool shown = i == m_model.m_nShown;
        const wxColour line = shown ? wxColour(200, 30, 30) : wxColour(20, 80, 200);
        gc->SetPen(wxPen(line, 2));
        // An alpha of 48 out of 255 tints the area and leaves the picture visible beneath it.
        gc->SetBrush(wxBrush(wxColour(line.Red(), line.Green(), line.Blue(), 48)));
        const RECT& b = shape.m_rcBox;
        if (shape.m_nType == MapObject::Rectangle)
            gc->DrawRectangle(b.left, b.top, b.right - b.left, b.bottom - b.top);
        else if (shape.m_nType == MapObject::Ellipse)
            gc->DrawEllipse(b.left, b.top, b.right - b.left, b.bottom - b.top);
        else if (shape.m_nType == MapObject::Polygon && !shape.m_points.empty()) {
            std::vector<wxPoint2DDouble> points;
            for (const POINT& p : shape.m_points)
                points.emplace_back(p.x, p.y);
            gc->DrawLines(points.size(), points.data());
            // The point list does not repeat its first vertex, so the closing edge is drawn
            // separately.
            gc->StrokeLine(points.back().m_x, points.back().m_y, points.front().m_x, points.front().m_y);
        }
    }
    // What is being drawn.
    gc->SetPen(wxPen(wxColour(0, 0, 0), 1, wxPENSTYLE_SHORT_DASH));
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    if (m_dragging) {
        const int x = std::min(m_start.x, m_end.x), y = std::min(m_start.y, m_end.y);
        const int w = std::abs(m_end.x - m_start.x), h = std::abs(m_end.y - m_start.y);
        if (m_model.m_drawing.m_nMode == MapMode::Ellipse)
            gc->DrawEllipse(x, y, w, h);
        else
            gc->DrawRectangle(x, y, w, h);
    }
    if (!m_polygon.empty()) {
        std::vector<wxPoint2DDouble> points;
        for (const POINT& p : m_polygon)
            points.emplace_back(p.x, p.y);
        // The pointer position serves as a provisional last point, which also gives a single
        // vertex a line to draw.
        points.emplace_back(m_end.x, m_end.y);
        gc->StrokeLines(points.size(), points.data());
    }
}

// --- The dialog ----------------------------------------------------------------------------------------

CImageMapDlg::CImageMapDlg(wxWindow* parent, CImageMapEditor& model) : CContextHelpDialog(IDD, parent), m_model(model)
{
}

// Fails when the layout cannot be loaded. The canvas is created in code and put in the layout's
// place named "1000"; its callbacks are set here, before OnInitDialog uses it.
bool CImageMapDlg::BuildWindow(wxWindow* parent)
{
    InitImageLinkResources();
    if (!LoadFromXrc(parent, "IDD_IMAGE_MAP")) return false;
    m_pDraw = new CMapDrawCtrl(this, IDC_DRAW, m_model);
    wxXmlResource::Get()->AttachUnknownControl("1000", m_pDraw, this);
    for (int id : {IDC_POINTER, IDC_RECTANGLE, IDC_CIRCLE, IDC_POLYGON})
        Bind(
            wxEVT_TOGGLEBUTTON, [this, id](wxCommandEvent&) { OnCommand(id); }, id);
    m_pDraw->m_onMouseDown = [this](int x, int y) {
        // Typed text is saved before the model handles the click, since ShowFields then overwrites
        // both fields.
        ReadFields();
        m_model.OnMouseDown(x, y);
        ShowFields();
        m_pDraw->Refresh();
    };
    m_pDraw->m_onMouseMove = [this](int x, int y) {
        static_cast<wxStaticText*>(FindWindow(IDC_STATUS))->SetLabel(ToWx(CImageMapEditor::PointerText(x, y)));
    };
    m_pDraw->m_onObjectCreated = [this] {
        ReadFields();
        m_model.OnObjectCreated();
        // Applies whatever mode the model holds after the new shape, so that buttons and cursor
        // agree with it.
        SetMode(m_model.m_drawing.m_nMode);
        ShowFields();
        FindWindow(IDC_LINK)->SetFocus();
    };
    m_pDraw->m_onDeleteKey = [this] { OnCommand(IDC_REMOVE); };
    return true;
}

BOOL CImageMapDlg::OnInitDialog()
{
    // The picture comes first because the model starts from its size.
    const wxSize size = m_pDraw->LoadPicture(m_model.m_strPictureFile);
    m_model.Start(size.x, size.y);
    SetMode(MapMode::Select);
    ShowFields();
    // Room for the whole picture, within reason; larger ones scroll.
    m_pDraw->SetMinSize(wxSize(std::clamp(size.x + 4, 300, 900), std::clamp(size.y + 4, 200, 600)));
    GetSizer()->SetSizeHints(this);
    Fit();
    return TRUE;
}

void CImageMapDlg::ReadFields()
{
    m_model.m_strLink = FromWx(static_cast<wxTextCtrl*>(FindWindow(IDC_LINK))->GetValue());
    m_model.m_strAlt = FromWx(static_cast<wxTextCtrl*>(FindWindow(IDC_ALT))->GetValue());
}

void CImageMapDlg::ShowFields()
{
    // ChangeValue, unlike SetValue, sends no text event.
    static_cast<wxTextCtrl*>(FindWindow(IDC_LINK))->ChangeValue(ToWx(m_model.m_strLink));
    static_cast<wxTextCtrl*>(FindWindow(IDC_ALT))->ChangeValue(ToWx(m_model.m_strAlt));
    static_cast<wxStaticText*>(FindWindow(IDC_SHAPE))->SetLabel(ToWx(m_model.m_strShape));
    const bool any = m_model.m_nShown >= 1;
    FindWindow(IDC_LINK)->Enable(any);
    FindWindow(IDC_ALT)->Enable(any);
    FindWindow(IDC_BROWSE)->Enable(any);
    // The picture's own entry can be given a link but not removed. IsValid is tested before
    // GetShape, so a number outside the drawing is never looked up.
    FindWindow(IDC_REMOVE)
        ->Enable(any && m_model.m_drawing.IsValid(m_model.m_nShown) &&
                 m_model.m_drawing.GetShape(m_model.m_nShown).m_nType != MapObject::Picture);
}

// Keeps the model's mode, the four toggle buttons and the cursor in step. Setting the mode
// elsewhere would leave the wrong button pressed.
void CImageMapDlg::SetMode(int mode)
{
    m_model.m_drawing.m_nMode = mode;
    const std::pair<int, int> buttons[] = {{IDC_POINTER, MapMode::Select},
                                           {IDC_RECTANGLE, MapMode::Rectangle},
                                           {IDC_CIRCLE, MapMode::Ellipse},
                                           {IDC_POLYGON, MapMode::Polygon}};
    for (const auto& [id, buttonMode] : buttons)
        static_cast<wxToggleButton*>(FindWindow(id))->SetValue(buttonMode == mode);
    m_pDraw->SetCursor(mode == MapMode::Select ? wxNullCursor : wxCursor(wxCURSOR_CROSS));
}

BOOL CImageMapDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_POINTER:
        SetMode(MapMode::Select);
        static_cast<wxStaticText*>(FindWindow(IDC_STATUS))->SetLabel(wxEmptyString);
        return TRUE;
    case IDC_RECTANGLE: SetMode(MapMode::Rectangle); return TRUE;
    case IDC_CIRCLE: SetMode(MapMode::Ellipse); return TRUE;
    case IDC_POLYGON: SetMode(MapMode::Polygon); return TRUE;
    case IDC_REMOVE:
        // The Delete key arrives here even while the button is disabled, so the result of
        // RemoveShown decides whether anything is redrawn.
        if (m_model.RemoveShown()) {
            ShowFields();
            m_pDraw->Refresh();
        }
        return TRUE;
    case IDC_BROWSE: {
        // The typed link is where the dialog starts, and reading the fields also keeps the typed
        // alternative text through ShowFields. After a cancel the typed link stays.
        ReadFields();
        CHyperlinkModel link;
        link.m_url = m_model.m_strLink;
        if (RunHyperlinkDialog(this, link)) {
            m_model.m_strLink = link.m_url;
            ShowFields();
        }
        return TRUE;
    }
    default: return CContextHelpDialog::OnCommand(id);
    }
}

void CImageMapDlg::OnOK()
{
    // Takes in the last typed text before the map is built. The result is stored in the caller's
    // model, so it outlives the dialog.
    ReadFields();
    m_model.m_pResult = m_model.BuildMap();
    EndDialog(IDOK);
}

bool RunImageMapDialog(wxWindow* parent, CImageMapEditor& model)
{
    CImageMapDlg dlg(parent, model);
    return dlg.DoModal() == IDOK;
}
