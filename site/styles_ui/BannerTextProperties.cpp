/*
 * Runs the tabbed dialog that edits the text drawn on one image, with a live preview above the
 * tabs. The sheet owns one model, and its pages and the preview reach it through m_sheet, so an
 * edit is written to the model and then shown by RedrawPreview. A mouse drag on the preview keeps
 * its own temporary rectangle and hands it to the model only on release. The image has to be
 * loaded before the window is built, which is why Open and DoModal both start with LoadImage. With
 * the Image page present, OK and Apply write the image; without it, OK only stores the region.
 */
#include "site/styles_ui/BannerTextProperties.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/wx/WxText.h"
#include "platform/imaging/ImageFile.h"
#include "site/styles/StyleFile.h"
#include "site/styles_ui/StylesUi.h"
#include "ui/base/DialogIds.h"
#include "ui/base/DataExchange.h"

namespace {

constexpr int kPreviewId = 4096;

// A COLORREF keeps red in its low byte, so the channels are taken out by macro and not by shifting
// as for raster pixels: RGB(255, 128, 0) is 0x000080FF.
wxColour ToColour(COLORREF c)
{
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF FromColour(const wxColour& c)
{
    return RGB(c.Red(), c.Green(), c.Blue());
}

// Callers pass the result of GetDlgItem straight in, so a page without the swatch control is
// tolerated here.
void PaintSwatch(wxWindow* swatch, COLORREF colour)
{
    if (!swatch) return;
    swatch->SetBackgroundColour(ToColour(colour));
    swatch->Refresh();
}

// Orders the edges so that left <= right and top <= bottom. A band pulled up and left from (50,
// 40) to (10, 20) becomes {10, 20, 50, 40}; unordered, IsRectEmpty would take it for empty and it
// would not be drawn.
RECT Normalised(const RECT& r)
{
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

} // namespace

// Repacks 32-bit pixels, red in bits 16 to 23 and blue lowest, into the R, G, B byte triples of
// wxImage: 0x00FF8000 becomes 255, 128, 0 and the top byte is dropped. A null raster gives an
// invalid bitmap, which OnPaint tests for with IsOk.
wxBitmap BitmapFromRaster(const CRasterImage& raster)
{
    if (raster.IsNull()) return wxBitmap();
    // The false skips clearing the new image, as the loops below write every pixel of it.
    wxImage image(raster.Width(), raster.Height(), false);
    // wxImage rows have no padding, so one pointer can run on from the end of a row to the start
    // of the next.
    unsigned char* out = image.GetData();
    for (int y = 0; y < raster.Height(); ++y) {
        const std::uint32_t* row = raster.Row(y);
        for (int x = 0; x < raster.Width(); ++x) {
            *out++ = static_cast<unsigned char>((row[x] >> 16) & 0xFF);
            *out++ = static_cast<unsigned char>((row[x] >> 8) & 0xFF);
            *out++ = static_cast<unsigned char>(row[x] & 0xFF);
        }
    }
    return wxBitmap(image);
}

// ---------------------------------------------------------------------------------------------
// Preview

CBannerPreviewWnd::CBannerPreviewWnd(wxWindow* parent, int id, CBannerTextProperties& sheet)
    : wxScrolledCanvas(parent, id, wxDefaultPosition, wxSize(420, 180), wxBORDER_SUNKEN | wxHSCROLL | wxVSCROLL),
      m_sheet(sheet)
{
    // wxAutoBufferedPaintDC needs this style; it also stops the separate background erase that
    // would flicker during a drag.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CBannerPreviewWnd::OnPaint, this);
    Bind(wxEVT_SIZE, &CBannerPreviewWnd::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CBannerPreviewWnd::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CBannerPreviewWnd::OnMouse, this);
    Bind(wxEVT_MOTION, &CBannerPreviewWnd::OnMouse, this);
    // wxWidgets requires a window that captures the mouse to handle losing it. The drag is dropped
    // without touching the model, so the region stays as it was before the press.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_drag = Drag::None;
        Refresh();
    });
    ImageChanged();
}

// Takes a fresh copy of the model's displayed image. The scaled copy has to go too: OnPaint
// rebuilds it only when it is invalid or its width differs, so new text on an image of the same
// size would otherwise not appear.
void CBannerPreviewWnd::ImageChanged()
{
    m_bitmap = BitmapFromRaster(m_sheet.m_model.GetDisplayed());
    m_scaled = wxBitmap();
    LayScrollBars();
    Refresh();
}

void CBannerPreviewWnd::SetMode(int mode)
{
    if (mode == m_nMode) return;
    m_nMode = mode;
    m_scaled = wxBitmap();
    LayScrollBars();
    Refresh();
}

// Sets scrolling and m_dScale for the current mode. ToImage, ToWindow and DisplayedImage depend on
// that scale, so this must run after a change of image, mode or window size. With no image or an
// empty client area the previous scale is kept.
void CBannerPreviewWnd::LayScrollBars()
{
    const CBannerTextModel& model = m_sheet.m_model;
    if (m_nMode == kActualSize && model.IsLoaded()) {
        // One scroll unit is one pixel, so the virtual size can be given directly in image pixels.
        SetScrollRate(1, 1);
        SetVirtualSize(model.ImageWidth(), model.ImageHeight());
        m_dScale = 1.0;
    } else {
        SetScrollRate(0, 0);
        SetVirtualSize(GetClientSize());
        // Fit mode draws and converts from the window's corner with no scroll offset, so one left
        // over from actual size is cleared.
        Scroll(0, 0);
        const wxSize client = GetClientSize();
        if (model.IsLoaded() && client.x > 0 && client.y > 0) {
            // The whole width when the window is tall enough for it, else the whole height.
            const double byWidth = double(client.x) / model.ImageWidth();
            // An 800x200 image in a 400x150 window has byWidth 0.5 and needs 100 pixels of height,
            // so 0.5 is used. In a 400x80 window 100 does not fit, and 80 / 200 gives 0.4, a
            // picture 320 wide.
            m_dScale = model.ImageHeight() * byWidth <= client.y ? byWidth : double(client.y) / model.ImageHeight();
        }
    }
}

void CBannerPreviewWnd::OnSize(wxSizeEvent& event)
{
    // Skip lets the scrolled window base class handle the size event as well.
    event.Skip();
    m_scaled = wxBitmap();
    LayScrollBars();
    Refresh();
}

// Where the picture lies in window coordinates. At actual size its origin turns negative once the
// window is scrolled; in fit mode it sits at (0, 0) and may leave part of the window bare.
wxRect CBannerPreviewWnd::DisplayedImage() const
{
    const CBannerTextModel& model = m_sheet.m_model;
    if (!model.IsLoaded()) return wxRect();
    if (m_nMode == kActualSize) return wxRect(ToWindow(wxPoint(0, 0)), wxSize(model.ImageWidth(), model.ImageHeight()));
    return wxRect(0, 0, int(model.ImageWidth() * m_dScale + 0.5), int(model.ImageHeight() * m_dScale + 0.5));
}

// Window position to image pixel, the reverse of ToWindow. Below scale 1 several image pixels
// share a window pixel, so a round trip can shift: at 0.5, image x 203 shows at 102, which reads
// back as 204.
wxPoint CBannerPreviewWnd::ToImage(const wxPoint& window) const
{
    if (m_nMode == kActualSize) return CalcUnscrolledPosition(window);
    return wxPoint(int(window.x / m_dScale + 0.5), int(window.y / m_dScale + 0.5));
}

wxPoint CBannerPreviewWnd::ToWindow(const wxPoint& image) const
{
    if (m_nMode == kActualSize) return CalcScrolledPosition(image);
    return wxPoint(int(image.x * m_dScale + 0.5), int(image.y * m_dScale + 0.5));
}

// A wxRect made from two points contains both, so a region from 10 to 50 at actual size is 41 wide
// here. GetBottomRight therefore returns exactly the converted right and bottom edges, which the
// handles and the hit tests rely on.
wxRect CBannerPreviewWnd::RegionOnWindow(const RECT& region) const
{
    const wxPoint a = ToWindow(wxPoint(region.left, region.top));
    const wxPoint b = ToWindow(wxPoint(region.right, region.bottom));
    return wxRect(a, b);
}

void CBannerPreviewWnd::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    const CBannerTextModel& model = m_sheet.m_model;
    if (!model.IsLoaded() || !m_bitmap.IsOk()) return;
    const wxRect shown = DisplayedImage();
    if (m_nMode == kActualSize) {
        dc.DrawBitmap(m_bitmap, shown.GetTopLeft());
    } else if (shown.width > 0 && shown.height > 0) {
        // High quality scaling is too costly to repeat for each repaint of a drag, so the result
        // is kept until ImageChanged, SetMode or OnSize discards it.
        if (!m_scaled.IsOk() || m_scaled.GetWidth() != shown.width)
            m_scaled = wxBitmap(m_bitmap.ConvertToImage().Scale(shown.width, shown.height, wxIMAGE_QUALITY_HIGH));
        dc.DrawBitmap(m_scaled, 0, 0);
    }
    // During a drag the outline follows m_band, while the model still holds the old region until
    // the button is released.
    const RECT region = m_drag == Drag::None ? model.GetRegion() : m_band;
    if (!IsRectEmpty(region)) {
        const wxRect r = RegionOnWindow(region);
        // A dotted outline that shows on dark and light images alike, with its corner handles.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // The solid white goes first so that it fills the gaps of the black dashes drawn over it.
        dc.SetPen(wxPen(*wxWHITE, 1));
        dc.DrawRectangle(r);
        dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SHORT_DASH));
        dc.DrawRectangle(r);
        // A band being pulled out has no handles yet. Otherwise each is a 7 pixel square centred
        // on its corner, close to the 4 pixel reach that PressAt accepts.
        if (m_drag != Drag::Band) {
            dc.SetPen(*wxBLACK_PEN);
            dc.SetBrush(*wxWHITE_BRUSH);
            for (const wxPoint& p : {r.GetTopLeft(), r.GetTopRight(), r.GetBottomRight(), r.GetBottomLeft()})
                dc.DrawRectangle(p.x - 3, p.y - 3, 7, 7);
        }
    }
}

// Works out the dragged rectangle in image pixels, from the press point and the region as it was
// then, not from the previous band. Rounding in fit mode therefore does not add up over many mouse
// moves. The result of a move may reach past the image; ReleaseAt hands it to the model in that
// form.
RECT CBannerPreviewWnd::DragRegion(const wxPoint& window) const
{
    const wxPoint p = ToImage(window);
    const int dx = p.x - m_start.x, dy = p.y - m_start.y;
    RECT r = m_startRegion;
    switch (m_drag) {
    case Drag::Band: return Normalised(RECT{m_start.x, m_start.y, p.x, p.y});
    case Drag::Move: return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    case Drag::Resize:
        // Corners count clockwise from the top left, as in PressAt's array: 0 top left, 1 top
        // right, 2 bottom right, 3 bottom left. Dragging corner 1 of {10, 20, 50, 40} by (5, -3)
        // gives {10, 17, 55, 40}.
        if (m_corner == 0 || m_corner == 3) r.left += dx;
        if (m_corner == 1 || m_corner == 2) r.right += dx;
        if (m_corner == 0 || m_corner == 1) r.top += dy;
        if (m_corner == 2 || m_corner == 3) r.bottom += dy;
        // A corner pulled past the opposite side turns the rectangle inside out, so the edges are
        // put in order again.
        return Normalised(r);
    default: return r;
    }
}

// Decides what a drag from this point will do: resize when a corner is within reach, move when the
// press is inside the region, otherwise draw a new band. Nothing starts without a loaded image,
// and m_drag then stays None, which OnMouse checks before capturing the mouse.
void CBannerPreviewWnd::PressAt(const wxPoint& window)
{
    CBannerTextModel& model = m_sheet.m_model;
    if (!model.IsLoaded()) return;
    // In fit mode the picture can leave part of the window bare; a press there only beeps.
    if (m_nMode == kFitToWindow && !DisplayedImage().Contains(window)) {
        wxBell();
        return;
    }
    m_start = ToImage(window);
    m_startRegion = model.GetRegion();
    m_drag = Drag::Band;
    if (!IsRectEmpty(m_startRegion)) {
        const wxRect r = RegionOnWindow(m_startRegion);
        const wxPoint corners[] = {r.GetTopLeft(), r.GetTopRight(), r.GetBottomRight(), r.GetBottomLeft()};
        for (int i = 0; i < 4; ++i) {
            // The reach is measured in window pixels, so handles are equally easy to hit at any
            // scale. The loop does not stop at a match: on a region so small that the reaches
            // overlap, the last matching corner wins.
            if (std::abs(window.x - corners[i].x) <= 4 && std::abs(window.y - corners[i].y) <= 4) {
                m_drag = Drag::Resize;
                m_corner = i;
            }
        }
        // Tested only when no corner matched, because the corners also lie inside r.
        if (m_drag == Drag::Band && r.Contains(window)) m_drag = Drag::Move;
    }
    // A new band starts with no size, which IsRectEmpty reports as empty, so nothing is outlined
    // until the mouse moves.
    m_band = m_drag == Drag::Band ? RECT{m_start.x, m_start.y, m_start.x, m_start.y} : m_startRegion;
}

void CBannerPreviewWnd::DragTo(const wxPoint& window)
{
    if (m_drag == Drag::None) return;
    m_band = DragRegion(window);
    m_sheet.UpdateRegionReadout(m_band, false);
    Refresh();
}

// Ends the drag and gives the result to the model, which has the last word on the region. The
// outline and read-out shown afterwards come from the model, not from the band.
void CBannerPreviewWnd::ReleaseAt(const wxPoint& window)
{
    if (m_drag == Drag::None) return;
    CBannerTextModel& model = m_sheet.m_model;
    const Drag drag = m_drag;
    // Must come before m_drag is reset, since DragRegion chooses its calculation by it.
    const RECT band = DragRegion(window);
    m_drag = Drag::None;
    if (drag == Drag::Band) {
        if (model.TakeBand(band)) {
            // A region now exists, so the Entire Region box is unticked. Setting a wxCheckBox from
            // code sends no event, so the box's own handler does not run and call SetEntireRegion.
            m_sheet.GeneralPage().ShowEntireRegion(false);
            m_sheet.RedrawPreview();
        } else {
            wxBell();
        }
    } else {
        // The text is redrawn only if the region really changed, so a plain click inside it costs
        // no redraw.
        const RECT before = model.GetRegion();
        model.MoveRegion(band, drag == Drag::Move);
        const RECT after = model.GetRegion();
        if (before.left != after.left || before.top != after.top || before.right != after.right ||
            before.bottom != after.bottom)
            m_sheet.RedrawPreview();
    }
    m_sheet.UpdateRegionReadout(model.GetRegion(), model.IsEntireRegion());
    Refresh();
}

void CBannerPreviewWnd::OnMouse(wxMouseEvent& event)
{
    const wxPoint at = event.GetPosition();
    if (event.LeftDown()) {
        PressAt(at);
        // Capturing the mouse brings the moves and the release here even when the pointer leaves
        // the window. It is skipped when PressAt started nothing.
        if (m_drag != Drag::None && !HasCapture()) CaptureMouse();
    } else if (event.Dragging() && m_drag != Drag::None) {
        DragTo(at);
    } else if (event.LeftUp()) {
        if (HasCapture()) ReleaseMouse();
        ReleaseAt(at);
    } else if (event.Moving()) {
        // The cursor tells what a press there would do.
        const RECT region = m_sheet.m_model.GetRegion();
        wxStockCursor cursor = wxCURSOR_CROSS;
        if (!IsRectEmpty(region)) {
            // Uses the same 4 pixel reach as PressAt. The corners are tested after the inside so
            // that they override its cursor; each diagonal pair shares one arrow.
            const wxRect r = RegionOnWindow(region);
            if (r.Contains(at)) cursor = wxCURSOR_SIZING;
            for (const wxPoint& p : {r.GetTopLeft(), r.GetBottomRight()})
                if (std::abs(at.x - p.x) <= 4 && std::abs(at.y - p.y) <= 4) cursor = wxCURSOR_SIZENWSE;
            for (const wxPoint& p : {r.GetTopRight(), r.GetBottomLeft()})
                if (std::abs(at.x - p.x) <= 4 && std::abs(at.y - p.y) <= 4) cursor = wxCURSOR_SIZENESW;
        }
        SetCursor(wxCursor(cursor));
    }
}

// ---------------------------------------------------------------------------------------------
// General

CBTGeneralPage::CBTGeneralPage(CBannerTextProperties& sheet) : CPropertyPage(IDD), m_sheet(sheet)
{
    SetCaption("General");
}

bool CBTGeneralPage::BuildPage(wxWindow* parent)
{
    // The XRC resources have to be registered before a page can be loaded from them.
    InitStylesXrc();
    if (!LoadFromXrc(parent, "IDD_BT_GENERAL")) return false;
    // The text goes into the model on every keystroke, so the preview follows the typing and
    // DoDataExchange has no text to read back.
    m_pWnd->Bind(
        wxEVT_TEXT,
        [this](wxCommandEvent&) {
            if (auto* edit = wxDynamicCast(GetDlgItem(IDC_TEXT), wxTextCtrl)) {
                m_sheet.m_model.m_desc.text = FromWx(edit->GetValue());
                m_sheet.RedrawPreview();
            }
        },
        IDC_TEXT);
    // One handler serves both lists through an id range, so IDC_VERTICAL must not be above
    // IDC_HORIZONTAL and no other choice control may have an id between them. List positions count
    // from 0 and the model's alignments from 1, so the second entry is stored as 2.
    m_pWnd->Bind(
        wxEVT_CHOICE,
        [this](wxCommandEvent& e) {
            (e.GetId() == IDC_HORIZONTAL ? m_sheet.m_model.m_desc.hAlign : m_sheet.m_model.m_desc.vAlign) =
                e.GetSelection() + 1;
            m_sheet.RedrawPreview();
        },
        IDC_VERTICAL, IDC_HORIZONTAL);
    m_pWnd->Bind(
        wxEVT_CHECKBOX,
        [this](wxCommandEvent& e) {
            // The model makes the change first; the read-out then shows the region it ended up
            // with, or goes blank for the whole image.
            m_sheet.m_model.SetEntireRegion(e.IsChecked());
            m_sheet.UpdateRegionReadout(m_sheet.m_model.GetRegion(), m_sheet.m_model.IsEntireRegion());
            m_sheet.RedrawPreview();
        },
        IDC_ENTIRE);
    m_pWnd->Bind(
        wxEVT_RADIOBUTTON,
        [this](wxCommandEvent& e) {
            // The sheet creates the preview in its OnInitDialog, so there may be none yet.
            if (CBannerPreviewWnd* preview = m_sheet.GetPreview())
                preview->SetMode(e.GetId() == IDC_FIT ? CBannerPreviewWnd::kFitToWindow
                                                      : CBannerPreviewWnd::kActualSize);
        },
        IDC_FIT, IDC_ACTUAL);
    return true;
}

BOOL CBTGeneralPage::OnInitDialog()
{
    CBannerTextModel& model = m_sheet.m_model;
    // A style graphic's text is a sample: it is never empty.
    if (model.IsStyleMode() && model.m_desc.text.IsEmpty()) model.m_desc.text = "SampleText";
    CPropertyPage::OnInitDialog();
    // DoDataExchange does not cover this box, so it is set separately.
    ShowEntireRegion(model.IsEntireRegion());
    return TRUE;
}

void CBTGeneralPage::ShowEntireRegion(bool ticked)
{
    if (auto* box = wxDynamicCast(GetDlgItem(IDC_ENTIRE), wxCheckBox)) box->SetValue(ticked);
}

// Moves the two alignments in both directions but the text only towards the control. An alignment
// of 2 is shown as list index 1 and becomes 2 again on the way back.
void CBTGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CStyleTextDescription& d = m_sheet.m_model.m_desc;
    if (!pDX->m_bSaveAndValidate) {
        // Shown without the change events, which would draw once per control.
        if (auto* edit = wxDynamicCast(GetDlgItem(IDC_TEXT), wxTextCtrl)) edit->ChangeValue(ToWx(d.text));
    }
    int h = d.hAlign - 1, v = d.vAlign - 1;
    DDX_CBIndex(pDX, IDC_HORIZONTAL, h);
    DDX_CBIndex(pDX, IDC_VERTICAL, v);
    if (pDX->m_bSaveAndValidate) {
        d.hAlign = h + 1;
        d.vAlign = v + 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Font

CBTFontPage::CBTFontPage(CBannerTextProperties& sheet) : CPropertyPage(IDD), m_sheet(sheet)
{
    SetCaption("Font");
}

bool CBTFontPage::BuildPage(wxWindow* parent)
{
    InitStylesXrc();
    if (!LoadFromXrc(parent, "IDD_BT_FONT")) return false;
    m_pWnd->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnFontButton(); }, IDC_FONT);
    return true;
}

// The face and size go through local strings, so showing them cannot alter the description.
void CBTFontPage::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate) return; // shown only: the font dialog sets them
    CStyleTextDescription& d = m_sheet.m_model.m_desc;
    CString face = d.face, size;
    size.Format("%d", d.size);
    DDX_Text(pDX, IDC_FACE, face);
    DDX_Text(pDX, IDC_SIZE, size);
    PaintSwatch(GetDlgItem(IDC_SWATCH), d.colour);
}

// Opens the system font dialog on the current font and colour. Cancel leaves the model untouched;
// OK goes through TakeFont.
void CBTFontPage::OnFontButton()
{
    const CStyleTextDescription& d = m_sheet.m_model.m_desc;
    wxFontInfo info(d.size);
    info.FaceName(ToWx(d.face))
        .Bold((d.flags & kStyleFontBold) != 0)
        .Italic((d.flags & kStyleFontItalic) != 0)
        .Underlined((d.flags & kStyleFontUnderline) != 0)
        .Strikethrough((d.flags & kStyleFontStrikeOut) != 0);
    wxFontData data;
    data.SetInitialFont(wxFont(info));
    data.SetColour(ToColour(d.colour));
    // Effects bring the underline, strikeout and colour choices into the dialog, and TakeFont
    // reads all three back.
    data.EnableEffects(true);
    wxFontDialog dialog(m_pWnd, data);
    if (dialog.ShowModal() != wxID_OK) return;
    TakeFont(dialog.GetFontData().GetChosenFont(), dialog.GetFontData().GetColour());
}

// Stores a chosen font in the model, then refreshes the page and the preview from it. An invalid
// colour keeps the present one. It needs no dialog, only the font and colour.
void CBTFontPage::TakeFont(const wxFont& font, const wxColour& colour)
{
    m_sheet.m_model.SetFont(FromWx(font.GetFaceName()), font.GetPointSize(), font.GetNumericWeight(),
                            font.GetStyle() == wxFONTSTYLE_ITALIC, font.GetUnderlined(), font.GetStrikethrough(),
                            colour.IsOk() ? FromColour(colour) : m_sheet.m_model.m_desc.colour);
    UpdateData(FALSE);
    m_sheet.RedrawPreview();
}

// ---------------------------------------------------------------------------------------------
// Shadow

CBTShadowPage::CBTShadowPage(CBannerTextProperties& sheet) : CPropertyPage(IDD), m_sheet(sheet)
{
    SetCaption("Shadow");
}

bool CBTShadowPage::BuildPage(wxWindow* parent)
{
    InitStylesXrc();
    if (!LoadFromXrc(parent, "IDD_BT_SHADOW")) return false;
    m_pWnd->Bind(
        wxEVT_CHOICE,
        [this](wxCommandEvent& e) {
            // The list position is the shadow size itself, so the first entry means 0; unlike the
            // alignments there is no offset.
            m_sheet.m_model.m_desc.shadowSize = e.GetSelection();
            m_sheet.RedrawPreview();
        },
        IDC_SIZE);
    m_pWnd->Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            wxColourData data;
            data.SetColour(ToColour(m_sheet.m_model.m_desc.shadowColour));
            wxColourDialog dialog(m_pWnd, &data);
            if (dialog.ShowModal() != wxID_OK) return;
            m_sheet.m_model.m_desc.shadowColour = FromColour(dialog.GetColourData().GetColour());
            PaintSwatch(GetDlgItem(IDC_SWATCH), m_sheet.m_model.m_desc.shadowColour);
            m_sheet.RedrawPreview();
        },
        IDC_COLOR);
    return true;
}

// Runs in both directions: the size is shown or read back by the same call, and the swatch is
// simply repainted from the model each time.
void CBTShadowPage::DoDataExchange(CDataExchange* pDX)
{
    CStyleTextDescription& d = m_sheet.m_model.m_desc;
    DDX_CBIndex(pDX, IDC_SIZE, d.shadowSize);
    PaintSwatch(GetDlgItem(IDC_SWATCH), d.shadowColour);
}

// ---------------------------------------------------------------------------------------------
// Image

CBTImagePage::CBTImagePage(CBannerTextProperties& sheet) : CPropertyPage(IDD), m_sheet(sheet)
{
    SetCaption("Image");
}

bool CBTImagePage::BuildPage(wxWindow* parent)
{
    InitStylesXrc();
    if (!LoadFromXrc(parent, "IDD_BT_IMAGE")) return false;
    // The sheet's output follows the name edit on every change.
    m_pWnd->Bind(
        wxEVT_TEXT, [this](wxCommandEvent& e) { m_sheet.m_model.m_strOutputPath = FromWx(e.GetString()); }, IDC_NAME);
    m_pWnd->Bind(
        wxEVT_RADIOBUTTON,
        [this](wxCommandEvent& e) {
            ChooseType(e.GetId() == IDC_JPEG ? CBannerTextModel::kOutputJpeg : CBannerTextModel::kOutputGif);
        },
        IDC_GIF, IDC_JPEG);
    return true;
}

// Fills the page once from the loaded image. The name is set last, after the type button, and its
// change event gives the model its output path.
BOOL CBTImagePage::OnInitDialog()
{
    CBannerTextModel& model = m_sheet.m_model;
    auto show = [this](int id, const CString& text) {
        if (wxWindow* w = GetDlgItem(id)) w->SetLabel(ToWx(text));
    };
    CString text;
    text.Format("%d", model.ImageWidth());
    show(IDC_WIDTH, text);
    text.Format("%d", model.ImageHeight());
    show(IDC_HEIGHT, text);
    text.Format("%d Bits/Pixel", model.ImageFormat() == kImageFormatGif ? 8 : 24);
    show(IDC_COLORS, text);
    // Starting from 0 gives the label a defined value if the call does not fill in the size.
    long long size = 0, mtime = 0;
    GetFileInfo(model.GetImagePath(), size, mtime);
    text.Format("%lld", size);
    show(IDC_BYTES, text);
    if (auto* radio = wxDynamicCast(
            GetDlgItem(model.m_nOutputType == CBannerTextModel::kOutputJpeg ? IDC_JPEG : IDC_GIF), wxRadioButton))
        radio->SetValue(true);
    // SetValue sends the change: the output becomes this name.
    if (auto* edit = wxDynamicCast(GetDlgItem(IDC_NAME), wxTextCtrl)) edit->SetValue(ToWx(model.DefaultOutputName()));
    return TRUE;
}

// Switches the output type and gives the typed name the matching extension. SetValue raises the
// text event, and its handler in BuildPage copies the new name to the model's output path.
void CBTImagePage::ChooseType(int type)
{
    m_sheet.m_model.m_nOutputType = type;
    if (auto* edit = wxDynamicCast(GetDlgItem(IDC_NAME), wxTextCtrl))
        edit->SetValue(ToWx(CBannerTextModel::WithTypeExtension(FromWx(edit->GetValue()), type)));
}

// ---------------------------------------------------------------------------------------------
// The sheet

CBannerTextProperties::CBannerTextProperties(const char* caption, const CString& imagePath, BOOL noImagePage,
                                             wxWindow* parent, UINT selectPage)
    : CNoApplyPropertySheet(caption, parent, selectPage), m_model(imagePath, noImagePage != FALSE),
      m_bNoImagePage(noImagePage), m_general(*this), m_font(*this), m_shadow(*this), m_image(*this)
{
    // The order of the AddPage calls fixes the tab order. The Image page is left out for a style
    // graphic, and the same flag is passed to the model's constructor.
    m_bOkOnly = 0;
    AddPage(&m_general);
    AddPage(&m_font);
    AddPage(&m_shadow);
    if (!noImagePage) AddPage(&m_image);
}

// Loads the image once; later calls return at once, so the notes are not shown twice. An error
// stops the sheet from opening, while notes are only shown and the load still counts.
bool CBannerTextProperties::LoadImage()
{
    if (m_loaded) return true;
    CString error;
    std::vector<CString> notes;
    if (!m_model.Load(error, &notes)) {
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    for (const CString& note : notes)
        AfxMessageBox(note, MB_OK | MB_ICONINFORMATION);
    m_loaded = true;
    return true;
}

bool CBannerTextProperties::Open()
{
    if (!LoadImage()) return false;
    return CreateSheetWindow();
}

// An image that cannot be loaded is reported by LoadImage and then looks like a cancelled dialog
// to the caller.
int CBannerTextProperties::DoModal()
{
    if (!LoadImage()) return IDCANCEL;
    return CNoApplyPropertySheet::DoModal();
}

BOOL CBannerTextProperties::OnInitDialog()
{
    CNoApplyPropertySheet::OnInitDialog();
    // Apply saves the image without closing; a style graphic has nothing to save.
    if (!m_bNoImagePage) {
        wxButton* apply = GetButton(ID_APPLY_NOW);
        wxButton* help = GetButton(IDHELP);
        // Help is taken out of its row and added again after Apply, which puts Apply to its left.
        // Detach does not destroy the button.
        if (apply && help && help->GetContainingSizer()) {
            apply->Show();
            apply->Enable();
            wxSizer* row = help->GetContainingSizer();
            row->Detach(help);
            row->Add(apply, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
            row->Add(help, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
        }
    }

    // The preview and its instructions above the pages, the region read-outs beneath it.
    wxSizer* top = GetSizer();
    auto* head = new wxBoxSizer(wxVERTICAL);
    auto* instructions = new wxStaticText(this, wxID_ANY,
                                          "Preview :\n\tClick and drag mouse on image to create region.\n"
                                          "\tCheck Alignment:Entire Region in General Page to remove region.");
    head->Add(instructions, 0, wxBOTTOM, 6);
    m_pPreview = new CBannerPreviewWnd(this, kPreviewId, *this);
    // Wide enough to show a banner at a useful size; as high as the image needs at that width.
    const int width = std::max(460, std::min(m_model.ImageWidth(), 760));
    // The width is kept between 460 and 760 and the height follows the image's proportions. A
    // 1000x200 image gives 760 and 152, so a minimum height of 156; a 100x400 one gives 460 and
    // 1840, cut to 320.
    const int height = m_model.ImageWidth() > 0 ? width * m_model.ImageHeight() / m_model.ImageWidth() : 120;
    m_pPreview->SetMinSize(wxSize(width, std::clamp(height + 4, 60, 320)));
    head->Add(m_pPreview, 1, wxEXPAND);
    auto* readouts = new wxBoxSizer(wxHORIZONTAL);
    m_pPosition = new wxStaticText(this, wxID_ANY, "X, Y (000, 000)");
    m_pSize = new wxStaticText(this, wxID_ANY, "W,H (000, 000)");
    readouts->Add(m_pPosition, 0, wxRIGHT, 18);
    readouts->Add(m_pSize, 0);
    head->Add(readouts, 0, wxTOP, 4);
    top->Insert(0, head, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    // The page area gives up its share of spare height, so enlarging the sheet enlarges the
    // preview inserted above.
    if (wxWindow* book = FindWindow(AFX_IDC_TAB_CONTROL)) {
        if (wxSizerItem* item = top->GetItem(book)) item->SetProportion(0);
    }
    UpdateRegionReadout(m_model.GetRegion(), m_model.IsEntireRegion());
    return TRUE;
}

// Call this after each change to the model that affects the drawing. The model must redraw first,
// because the preview copies the finished image.
void CBannerTextProperties::RedrawPreview()
{
    m_model.Redraw();
    if (m_pPreview) m_pPreview->ImageChanged();
}

// Shows a region in image pixels, or blanks both labels when clear is set. {10, 20, 110, 60} reads
// "X , Y (010, 020)" and "W,H (100, 040)". Before the labels exist the call does nothing.
void CBannerTextProperties::UpdateRegionReadout(const RECT& rect, bool clear)
{
    if (!m_pPosition || !m_pSize) return;
    if (clear) {
        m_pPosition->SetLabel(wxString());
        m_pSize->SetLabel(wxString());
        Layout();
        return;
    }
    CString position, size;
    position.Format("X , Y (%03d, %03d)", int(rect.left), int(rect.top));
    size.Format("W,H (%03d, %03d)", int(RectWidth(rect)), int(RectHeight(rect)));
    m_pPosition->SetLabel(ToWx(position));
    m_pSize->SetLabel(ToWx(size));
    // The labels change width with their text, so the row is laid out again.
    Layout();
}

wxString CBannerTextProperties::GetPositionReadout() const
{
    return m_pPosition ? m_pPosition->GetLabel() : wxString();
}

bool CBannerTextProperties::SaveImage()
{
    CString error;
    if (!m_model.SaveImage(error)) {
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// Handles OK and Apply before the base class sees them. Returning TRUE without calling the base
// keeps the sheet open, which is how a refused page or a failed save lets the user correct it.
BOOL CBannerTextProperties::OnCommand(int id)
{
    if (id == IDOK) {
        if (!m_model.IsLoaded()) return TRUE;
        CPropertyPage* active = GetActivePage();
        // The active page gets the chance to check and store its fields before anything is saved.
        if (active && !active->OnKillActive()) return TRUE;
        if (m_bNoImagePage) {
            m_model.StoreRegion();
        } else if (!SaveImage()) {
            return TRUE;
        }
        return CNoApplyPropertySheet::OnCommand(IDOK);
    }
    if (id == ID_APPLY_NOW && !m_bNoImagePage) {
        // The banner's text as typed, which the preview draws as it goes: text the code page
        // cannot hold is refused, as OK refuses it when it leaves the page, not drawn with "?".
        if (!TextFieldsFitCodePage(this)) return TRUE;
        if (SaveImage()) {
            // The file is already written at this point, so leaving the sheet no longer cancels
            // that work and the button is renamed.
            if (wxButton* cancel = GetButton(IDCANCEL)) cancel->SetLabel("Close");
        }
        return TRUE;
    }
    return CNoApplyPropertySheet::OnCommand(id);
}

// Edits the text of one image file with the Image page shown. The text goes in before the sheet
// runs and comes back only on IDOK; any other result leaves the caller's string as it was.
int RunBannerTextProperties(wxWindow* parent, const char* caption, const CString& imagePath, CString& text)
{
    CBannerTextProperties sheet(caption, imagePath, FALSE, parent, 0);
    sheet.m_model.m_desc.text = text;
    const int result = sheet.DoModal();
    if (result == IDOK) text = sheet.m_model.m_desc.text;
    return result;
}

// Lets the user pick an image, starting in the styles folder, and opens the sheet on it with empty
// text. The folder name is appended directly, so installFolder must end in a separator. The edited
// text is not passed on; the result is the saved image.
int RunEditBannerText(wxWindow* owner, const CString& installFolder)
{
    wxFileDialog dialog(owner, wxString(), ToWx(installFolder + "styles"), wxString(), wxFileSelectorDefaultWildcardStr,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return IDCANCEL;
    CString text;
    return RunBannerTextProperties(owner, "Banner Text Properties", PathFromWx(dialog.GetPath()), text);
}
