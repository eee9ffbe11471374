/*
 * Draws push buttons from bitmaps and puts them in place of a dialog's ordinary controls. The
 * group's CreateButtons takes over each control's id, caption, position and size, and the caption
 * also names the pictures to load. Mouse and focus events change the state and request a repaint,
 * and painting picks the picture from that state. Selection is separate: the group sets it, and it
 * shows as a frame over the picture.
 */
#include "app/ui/ImageButton.h"

#include <wx/dcbuffer.h>
#include <wx/log.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

// The order is the priority, and a state without its picture falls through to the next. A button
// that is pressed and focused but has only a focus picture shows Focus; with neither picture it
// shows Normal.
ImageButtonFace ChooseImageButtonFace(bool pressed, bool hasSelected, bool focused, bool hasFocus, bool disabled,
                                      bool hasDisabled)
{
    if (pressed && hasSelected) return ImageButtonFace::Selected;
    if (focused && hasFocus) return ImageButtonFace::Focus;
    if (disabled && hasDisabled) return ImageButtonFace::Disabled;
    return ImageButtonFace::Normal;
}

CImageButton::CImageButton(CImageButtonGroup* group, wxWindow* parent, wxWindowID id, const wxString& caption,
                           const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS), m_group(group)
{
    SetLabel(caption);
    // wxAutoBufferedPaintDC needs this style. The background is then not erased separately, so
    // OnPaint must fill the whole client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CImageButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CImageButton::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CImageButton::OnMouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &CImageButton::OnMouse, this);
    Bind(wxEVT_SET_FOCUS, &CImageButton::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CImageButton::OnFocus, this);
}

bool CImageButton::AutoLoad()
{
    // Mnemonic marks are stripped first, so the caption "&Home" loads "HomeU", "HomeD", "HomeF"
    // and "HomeX". Only a missing "U" picture makes the result false.
    const wxString name = GetLabelText(GetLabel());
    wxXmlResource* xrc = wxXmlResource::Get();
    const auto load = [&](const char* suffix) {
        // Quietly: a button need not have every picture.
        wxLogNull noLog;
        return xrc->LoadBitmap(name + suffix);
    };
    m_normal = load("U");
    m_pressed = load("D");
    m_focus = load("F");
    m_disabled = load("X");
    return m_normal.IsOk();
}

// Returns true only on a change, which lets SelectButton repaint just the buttons affected.
bool CImageButton::SetSelectedButton(bool selected)
{
    if (m_selected == selected) return false;
    m_selected = selected;
    return true;
}

void CImageButton::RepaintNow()
{
    ++m_repaints;
    Refresh();
    // Update paints at once instead of waiting for the event loop.
    Update();
}

wxSize CImageButton::DoGetBestSize() const
{
    return m_normal.IsOk() ? m_normal.GetSize() : wxSize(32, 32);
}

void CImageButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    const ImageButtonFace face =
        ChooseImageButtonFace(m_down, m_pressed.IsOk(), HasFocus(), m_focus.IsOk(), !IsEnabled(), m_disabled.IsOk());
    const wxBitmap* bitmap = &m_normal;
    if (face == ImageButtonFace::Selected) bitmap = &m_pressed;
    if (face == ImageButtonFace::Focus) bitmap = &m_focus;
    if (face == ImageButtonFace::Disabled) bitmap = &m_disabled;
    // Scaling needs a valid bitmap and a positive size; otherwise only the background is drawn.
    if (bitmap->IsOk() && size.x > 0 && size.y > 0) {
        const wxImage image = bitmap->ConvertToImage().Scale(size.x, size.y, wxIMAGE_QUALITY_NORMAL);
        dc.DrawBitmap(wxBitmap(image), 0, 0, true);
    }
    if (m_selected) {
        wxRendererNative& renderer = wxRendererNative::Get();
        renderer.DrawFocusRect(this, dc, wxRect(size).Deflate(1));
        renderer.DrawFocusRect(this, dc, wxRect(size).Deflate(2));
    }
}

void CImageButton::OnMouse(wxMouseEvent& event)
{
    if (event.LeftDown()) {
        m_down = true;
        SetFocus();
        // With the mouse captured, the release arrives even when the pointer has left the button.
        CaptureMouse();
        Refresh();
    } else if (event.LeftUp() && m_down) {
        m_down = false;
        if (HasCapture()) ReleaseMouse();
        Refresh();
        // Releasing outside the button cancels the click.
        if (wxRect(GetClientSize()).Contains(event.GetPosition())) {
            wxCommandEvent click(wxEVT_BUTTON, GetId());
            click.SetEventObject(this);
            ProcessWindowEvent(click);
        }
    }
    event.Skip();
}

void CImageButton::OnFocus(wxFocusEvent& event)
{
    Refresh();
    event.Skip();
}

CImageButtonGroup::~CImageButtonGroup()
{
    // The group owns its buttons.
    for (auto& button : m_buttons)
        if (button) button->Destroy();
}

void CImageButtonGroup::CreateButtons(const int* ids, int count, wxWindow* owner)
{
    if (!owner) return;
    for (int i = 0; i < count; ++i) {
        wxWindow* control = owner->FindWindow(ids[i]);
        if (!control) continue;
        wxWindow* parent = control->GetParent();
        // The button keeps the size the dialog's layout gave the control.
        auto* button =
            new CImageButton(this, parent, ids[i], control->GetLabel(), control->GetPosition(), control->GetSize());
        button->AutoLoad();
        button->SetSize(control->GetSize());
        // The sizer must take the new button before the old control is destroyed, so that the
        // layout slot is kept.
        if (wxSizer* sizer = control->GetContainingSizer()) sizer->Replace(control, button, true);
        control->Destroy();
        m_buttons.emplace_back(button);
    }
}

// Moving from button 5 to 7 repaints those two only; an id that no button has clears the
// selection.
void CImageButtonGroup::SelectButton(int id)
{
    for (auto& button : m_buttons) {
        if (button && button->SetSelectedButton(button->GetId() == id)) button->RepaintNow();
    }
}

CImageButton* CImageButtonGroup::Find(int id) const
{
    for (const auto& button : m_buttons)
        if (button && button->GetId() == id) return button.get();
    return nullptr;
}
