#pragma once
// The live form controls of a page view: real toolkit controls, children of the page window,
// each showing one form-control element where layout put it. They behave as the editor wants,
// not as a form does: a click does not change a check mark or open a list, a double click opens
// the control's properties, and the text typed into a text box or text area is committed to its
// element as one undoable edit when the control loses the focus (or Enter is pressed in a text
// box).
//
// One host serves every page window. Elements keep a pointer to it for as long as they live
// (in the undo history too), so it is never destroyed; the toolkit controls are made when the
// window first places them and go with the window or with their element, whichever goes first.

#include <functional>
#include <memory>
#include <vector>

#include <wx/tracker.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "elements/form/FormControl.h"

class CPageWindow;
class CPageView;

class CFormControlWindow : public IControlWindow
{
public:
    CFormControlWindow(int kind, int id) : m_nKind(kind), m_nId(id) {}
    ~CFormControlWindow() override;
    CFormControlWindow(const CFormControlWindow&) = delete;
    CFormControlWindow& operator=(const CFormControlWindow&) = delete;

    void SetOwner(CFormControl* element) override { m_pOwner = element; }
    CFormControl* GetOwner() const override { return m_pOwner; }
    void SetText(const CString& text) override;
    CString GetText() const override;
    bool IsModified() const override;
    void SetTextLimit(int maxLength) override;
    void SetCheck(bool checked) override;
    void SetItems(const std::vector<CString>& texts, const std::vector<int>& selected) override;
    void Place(int x, int y, int width, int height) override;
    void Show(bool show) override;
    void Enable(bool enable) override;

    // Makes the toolkit control inside the page window (again, when it went or the window is
    // another one).
    void Realize(CPageWindow& window);
    wxWindow* GetControl() const { return m_control.get(); }
    int GetKind() const { return m_nKind; }
    // The typed text goes to the element as one undo step (nothing when it was not changed, or
    // the page view does not take edits now). Answers whether it did.
    bool Commit();

private:
    void Create(CPageWindow& window);
    void PushState();
    void Refit();
    void OnKillFocus(wxFocusEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnEnter(wxCommandEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    // A check mark or choice the user changed anyway (by keyboard) goes back to the element's.
    void OnChanged(wxCommandEvent& event);

    int m_nKind, m_nId;
    CFormControl* m_pOwner = nullptr;
    CString m_strText;
    int m_nLimit = 0;
    bool m_bChecked = false;
    std::vector<CString> m_items;
    std::vector<int> m_selected;
    wxRect m_rect{0, 0, 0, 0};
    bool m_bShown = false, m_bEnabled = true;
    wxWeakRef<wxWindow> m_control;
    wxWeakRef<wxWindow> m_partner; // a radio button's hidden group partner
    wxWeakRef<wxWindow> m_page;    // the CPageWindow
};

class CFormControlHost : public IControlHost
{
public:
    // The one host.
    static CFormControlHost& Get();

    std::unique_ptr<IControlWindow> CreateControlWindow(CFormControl& element, int kind, int id) override;
    CControlMetrics GetMetrics() const override;
    CControlSize MeasureText(const CString& text) const override;

    // Gives the page window live controls: from now on, whenever the window has settled, every
    // control laid out in its page is shown where layout put it, less the scroll position.
    static void Attach(CPageWindow& window);
    // Places the controls of the window's page now; answers how many are shown.
    static int PlaceControls(CPageWindow& window);

    // What a double click on a live control does instead of its properties command (none set:
    // the properties command).
    using PropertiesHandler = std::function<void(CPageView& view, CFormControl& control)>;
    static void SetPropertiesHandler(PropertiesHandler handler);
    static const PropertiesHandler& GetPropertiesHandler();

private:
    CFormControlHost() = default;
};
