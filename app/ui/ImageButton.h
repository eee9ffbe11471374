#pragma once
// Image buttons: owner-drawn buttons whose picture is stretched over the whole button, working
// as a group in which one button is the selected one (drawn with a double focus frame).

#include <vector>

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/weakref.h>

class CImageButtonGroup;

// Which of a button's pictures is drawn.
enum class ImageButtonFace { Normal, Selected, Focus, Disabled };
ImageButtonFace ChooseImageButtonFace(bool pressed, bool hasSelected, bool focused, bool hasFocus, bool disabled,
                                      bool hasDisabled);

class CImageButton : public wxControl
{
public:
    CImageButton(CImageButtonGroup* group, wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                 const wxSize& size);

    // Loads the pictures named after the caption: caption + "U" (normal), "D" (selected),
    // "F" (focus) and "X" (disabled). False when there is no normal picture.
    bool AutoLoad();

    bool IsSelectedButton() const { return m_selected; }
    // True when the flag changed.
    bool SetSelectedButton(bool selected);
    // Repaints at once.
    void RepaintNow();
    int GetRepaintCount() const { return m_repaints; }
    CImageButtonGroup* GetGroup() const { return m_group; }

private:
    void OnPaint(wxPaintEvent&);
    void OnMouse(wxMouseEvent& event);
    void OnFocus(wxFocusEvent& event);
    wxSize DoGetBestSize() const override;

    CImageButtonGroup* m_group;
    wxBitmap m_normal, m_pressed, m_focus, m_disabled;
    bool m_selected = false;
    bool m_down = false;
    int m_repaints = 0;
};

class CImageButtonGroup
{
public:
    CImageButtonGroup() = default;
    ~CImageButtonGroup();
    CImageButtonGroup(const CImageButtonGroup&) = delete;
    CImageButtonGroup& operator=(const CImageButtonGroup&) = delete;

    // Puts an image button in place of each of the owner's controls with these ids, at the
    // control's place and size, and appends it to the group.
    void CreateButtons(const int* ids, int count, wxWindow* owner);
    // The button with this id becomes the selected one; buttons whose flag changed repaint.
    void SelectButton(int id);
    CImageButton* Find(int id) const;
    std::size_t GetCount() const { return m_buttons.size(); }

private:
    std::vector<wxWeakRef<CImageButton>> m_buttons;
};
