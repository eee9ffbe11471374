#include "view/formctl_ui/FormControlHost.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include "elements/form/ControlEdits.h"
#include "platform/core/wx/WxText.h"
#include "view/FormControlPaint.h"
#include "view/PageView.h"
#include "view/formctl_ui/ControlProperties.h"
#include "view/insert/InsertCommands.h"
#include "view/ui/FormsView.h"

namespace {

wxFont ControlWxFont()
{
    const LOGFONT font = ControlFont();
    return wxFont(
        wxFontInfo(wxSize(0, static_cast<int>(-font.lfHeight))).Family(wxFONTFAMILY_SWISS).FaceName("Liberation Sans"));
}

wxArrayString ToWxArray(const std::vector<CString>& texts)
{
    wxArrayString items;
    for (const CString& text : texts)
        items.Add(Utf8ToWx(text));
    return items;
}

CFormControlHost::PropertiesHandler& PropertiesHandlerSlot()
{
    static CFormControlHost::PropertiesHandler handler;
    return handler;
}

// The toolkit draws its controls roomy, for dialogs; in a page they have the small boxes the
// page's layout gives them, so their padding and smallest sizes go.
void CompactLook(wxWindow* control)
{
    static GtkCssProvider* provider = [] {
        GtkCssProvider* css = gtk_css_provider_new();
        static const char kRules[] =
            ".tw-formctl, .tw-formctl * { padding: 0px; margin: 0px; min-height: 0px; min-width: 0px; }"
            "entry.tw-formctl, .tw-formctl entry { padding: 0px 3px; }"
            ".tw-formctl textview { padding: 1px 3px; }"
            ".tw-formctl button { padding: 0px 4px; }"
            "button.tw-formctl { padding: 0px 4px; }"
            ".tw-formctl check, .tw-formctl radio { min-width: 12px; min-height: 12px; }"
            ".tw-formctl arrow { min-width: 10px; min-height: 10px; }";
        gtk_css_provider_load_from_data(css, kRules, -1, nullptr);
        gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        return css;
    }();
    (void)provider;
    if (GtkWidget* widget = control->GetHandle())
        gtk_style_context_add_class(gtk_widget_get_style_context(widget), "tw-formctl");
    if (GtkWidget* inner = control->GetConnectWidget(); inner && inner != control->GetHandle())
        gtk_style_context_add_class(gtk_widget_get_style_context(inner), "tw-formctl");
}

bool IsTextKind(int kind)
{
    return kind == KindEditBox || kind == KindMultiEdit;
}

} // namespace

// --- One live control -----------------------------------------------------------------------------

CFormControlWindow::~CFormControlWindow()
{
    if (wxWindow* partner = m_partner.get()) {
        if (wxTheApp)
            wxTheApp->ScheduleForDestruction(partner);
        else
            partner->Destroy();
    }
    wxWindow* control = m_control.get();
    if (!control) return;
    // The control may be the one whose event is being handled now: it goes when the toolkit is idle.
    control->Hide();
    if (wxTheApp)
        wxTheApp->ScheduleForDestruction(control);
    else
        control->Destroy();
}

void CFormControlWindow::Refit()
{
    // A properties edit can turn a text box into a password box or a list into one of several
    // choices: the toolkit fixes both when it makes the control, so the control is made again.
    wxWindow* control = m_control.get();
    auto* window = static_cast<CPageWindow*>(m_page.get());
    if (!control || !window || !m_pOwner) return;
    bool stale = false;
    if (m_nKind == KindEditBox && m_pOwner->IsType(ElementType::FormEditBox))
        stale = control->HasFlag(wxTE_PASSWORD) !=
                (static_cast<CFormEditBox*>(m_pOwner)->m_nInputType == CFormEditBox::TypePassword);
    else if (m_nKind == KindListBox && m_pOwner->IsType(ElementType::FormListBox))
        stale = control->HasFlag(wxLB_MULTIPLE) != (static_cast<CFormListBox*>(m_pOwner)->m_bMultiple != 0);
    if (!stale) return;
    control->Hide();
    wxTheApp->ScheduleForDestruction(control);
    m_control = nullptr;
    Create(*window);
}

void CFormControlWindow::SetText(const CString& text)
{
    Refit();
    m_strText = text;
    if (auto* edit = dynamic_cast<wxTextCtrl*>(m_control.get())) {
        // The same text is not set again by the toolkit, which then keeps the modified mark.
        if (edit->GetValue() != Utf8ToWx(text)) edit->ChangeValue(Utf8ToWx(text));
        edit->DiscardEdits();
    } else if (auto* button = dynamic_cast<wxButton*>(m_control.get()))
        button->SetLabel(Utf8ToWx(text));
}

CString CFormControlWindow::GetText() const
{
    if (auto* edit = dynamic_cast<wxTextCtrl*>(m_control.get())) return Utf8FromWx(edit->GetValue());
    return m_strText;
}

bool CFormControlWindow::IsModified() const
{
    auto* edit = dynamic_cast<wxTextCtrl*>(m_control.get());
    return edit && edit->IsModified();
}

void CFormControlWindow::SetTextLimit(int maxLength)
{
    m_nLimit = maxLength;
    if (auto* edit = dynamic_cast<wxTextCtrl*>(m_control.get()); edit && m_nKind == KindEditBox)
        edit->SetMaxLength(static_cast<unsigned long>(std::max(0, maxLength)));
}

void CFormControlWindow::SetCheck(bool checked)
{
    m_bChecked = checked;
    if (auto* box = dynamic_cast<wxCheckBox*>(m_control.get()))
        box->SetValue(checked);
    else if (auto* radio = dynamic_cast<wxRadioButton*>(m_control.get())) {
        if (checked)
            radio->SetValue(true);
        else if (auto* partner = dynamic_cast<wxRadioButton*>(m_partner.get()))
            partner->SetValue(true);
    }
}

void CFormControlWindow::SetItems(const std::vector<CString>& texts, const std::vector<int>& selected)
{
    Refit();
    m_items = texts;
    m_selected = selected;
    if (auto* choice = dynamic_cast<wxChoice*>(m_control.get())) {
        choice->Set(ToWxArray(texts));
        if (!selected.empty()) choice->SetSelection(selected.back());
    } else if (auto* list = dynamic_cast<wxListBox*>(m_control.get())) {
        list->Set(ToWxArray(texts));
        list->DeselectAll();
        for (int index : selected)
            if (index >= 0 && index < static_cast<int>(list->GetCount())) list->Select(index);
    }
}

void CFormControlWindow::Place(int x, int y, int width, int height)
{
    m_rect = wxRect(x, y, width, height);
    if (wxWindow* control = m_control.get()) control->SetSize(m_rect);
}

void CFormControlWindow::Show(bool show)
{
    m_bShown = show;
    if (wxWindow* control = m_control.get(); control && control->IsShown() != show) control->Show(show);
}

void CFormControlWindow::Enable(bool enable)
{
    m_bEnabled = enable;
    if (wxWindow* control = m_control.get()) control->Enable(enable);
}

void CFormControlWindow::Realize(CPageWindow& window)
{
    if (m_control && m_page.get() == &window) return;
    for (wxWindow* old : {m_control.get(), m_partner.get()})
        if (old) {
            old->Hide();
            wxTheApp->ScheduleForDestruction(old);
        }
    Create(window);
}

void CFormControlWindow::Create(CPageWindow& window)
{
    m_page = &window;
    const wxPoint at = m_rect.GetPosition();
    const wxSize size = m_rect.GetSize();
    wxWindow* control = nullptr;
    switch (m_nKind) {
    case KindEditBox: {
        long style = wxTE_PROCESS_ENTER;
        if (m_pOwner && static_cast<CFormEditBox*>(m_pOwner)->m_nInputType == CFormEditBox::TypePassword)
            style |= wxTE_PASSWORD;
        control = new wxTextCtrl(&window, m_nId, wxString(), at, size, style);
        break;
    }
    case KindMultiEdit: control = new wxTextCtrl(&window, m_nId, wxString(), at, size, wxTE_MULTILINE); break;
    case KindCheckBox: control = new wxCheckBox(&window, m_nId, wxString(), at, size); break;
    case KindRadioButton: {
        // Every radio button stands in a group of its own (a form's groups are its elements'
        // business), with a hidden partner that is the group's checked one while the button is
        // not: the toolkit keeps one button of every group checked.
        auto* partner = new wxRadioButton(&window, wxID_ANY, wxString(), wxPoint(-100, -100), wxSize(1, 1), wxRB_GROUP);
        partner->Hide();
        m_partner = partner;
        control = new wxRadioButton(&window, m_nId, wxString(), at, size);
        break;
    }
    case KindSubmit:
    case KindReset: control = new wxButton(&window, m_nId, wxString(), at, size, wxBU_EXACTFIT); break;
    case KindComboBox: control = new wxChoice(&window, m_nId, at, size); break;
    case KindListBox: {
        const bool multiple = m_pOwner && static_cast<CFormListBox*>(m_pOwner)->m_bMultiple;
        control = new wxListBox(&window, m_nId, at, size, 0, nullptr, multiple ? wxLB_MULTIPLE : wxLB_SINGLE);
        break;
    }
    default: return;
    }
    m_control = control;
    control->SetFont(ControlWxFont());
    CompactLook(control);
    // The toolkit's smallest size for a control would push it out of the box layout gave it.
    control->SetMinSize(wxSize(1, 1));
    control->Hide();
    PushState();

    control->Bind(wxEVT_LEFT_DCLICK, &CFormControlWindow::OnDoubleClick, this);
    control->Bind(wxEVT_RIGHT_DOWN, &CFormControlWindow::OnRightDown, this);
    if (IsTextKind(m_nKind)) {
        control->Bind(wxEVT_KILL_FOCUS, &CFormControlWindow::OnKillFocus, this);
        control->Bind(wxEVT_SET_FOCUS, &CFormControlWindow::OnSetFocus, this);
        if (m_nKind == KindEditBox) control->Bind(wxEVT_TEXT_ENTER, &CFormControlWindow::OnEnter, this);
    } else if (m_nKind != KindSubmit && m_nKind != KindReset) {
        // A press changes nothing here and does not take the focus; a push button presses visibly.
        control->Bind(wxEVT_LEFT_DOWN, [](wxMouseEvent&) {});
        control->Bind(wxEVT_LEFT_UP, [](wxMouseEvent&) {});
    }
    control->Bind(wxEVT_CHECKBOX, &CFormControlWindow::OnChanged, this);
    control->Bind(wxEVT_RADIOBUTTON, &CFormControlWindow::OnChanged, this);
    control->Bind(wxEVT_CHOICE, &CFormControlWindow::OnChanged, this);
    control->Bind(wxEVT_LISTBOX, &CFormControlWindow::OnChanged, this);
}

void CFormControlWindow::PushState()
{
    SetText(m_strText);
    SetTextLimit(m_nLimit);
    SetCheck(m_bChecked);
    SetItems(m_items, m_selected);
    Enable(m_bEnabled);
    if (m_rect.width > 0) Place(m_rect.x, m_rect.y, m_rect.width, m_rect.height);
    Show(m_bShown);
}

bool CFormControlWindow::Commit()
{
    auto* window = static_cast<CPageWindow*>(m_page.get());
    CFormControl* owner = m_pOwner;
    if (!window || window->IsBeingDeleted() || !owner || !IsModified() || !owner->GetParent()) return false;
    CPageView& view = window->GetView();
    // With the raw HTML shown (or a page only on display) the page takes no edits.
    if (!view.AcceptsInput()) return false;
    CElementPos caret = view.GetCaretElementPos();
    CHtmlNode* caretElement = caret.m_pElement;
    {
        CViewEditTransaction transaction(view, true);
        CommitEditedText(*owner, &transaction, &caretElement);
        caret.m_pElement = caretElement;
        EndStructuralEdit(view, transaction, caret);
    }
    window->Sync();
    return true;
}

void CFormControlWindow::OnSetFocus(wxFocusEvent& event)
{
    if (auto* edit = dynamic_cast<wxTextCtrl*>(m_control.get())) edit->SelectAll();
    event.Skip();
}

void CFormControlWindow::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    Commit();
    if (auto* edit = dynamic_cast<wxTextCtrl*>(m_control.get())) edit->SetSelection(0, 0);
}

void CFormControlWindow::OnEnter(wxCommandEvent&)
{
    Commit();
}

void CFormControlWindow::OnDoubleClick(wxMouseEvent&)
{
    auto* window = static_cast<CPageWindow*>(m_page.get());
    if (!window || window->IsBeingDeleted() || !m_pOwner) return;
    Commit();
    if (!m_pOwner || !window->GetView().AcceptsInput()) return;
    const auto& handler = CFormControlHost::GetPropertiesHandler();
    if (handler)
        handler(window->GetView(), *m_pOwner);
    else
        EditControlProperties(window->GetView(), *m_pOwner);
    window->Sync();
}

void CFormControlWindow::OnRightDown(wxMouseEvent& event)
{
    auto* window = static_cast<CPageWindow*>(m_page.get());
    wxWindow* control = m_control.get();
    if (!window || window->IsBeingDeleted() || !control || !m_pOwner) return;
    // Typed text first becomes the element's, so the menu acts on the element that holds it.
    Commit();
    if (!m_pOwner || !window->GetView().AcceptsInput()) return;
    wxMenu menu;
    for (const CControlMenuItem& item : ControlMenuItems(*m_pOwner))
        menu.Append(item.m_nId, ToWx(item.m_strText));
    const int chosen = control->GetPopupMenuSelectionFromUser(menu, event.GetPosition());
    if (chosen == wxID_NONE || !m_pOwner) return;
    RunControlCommand(window->GetView(), *m_pOwner, chosen);
    window->Sync();
}

void CFormControlWindow::OnChanged(wxCommandEvent&)
{
    // The element's state is what the page holds: the control shows it again.
    PushState();
}

// --- The host -------------------------------------------------------------------------------------

CFormControlHost& CFormControlHost::Get()
{
    // Never destroyed: elements in the undo history point at it until the very end.
    static CFormControlHost* host = new CFormControlHost;
    return *host;
}

std::unique_ptr<IControlWindow> CFormControlHost::CreateControlWindow(CFormControl&, int kind, int id)
{
    return std::make_unique<CFormControlWindow>(kind, id);
}

CControlMetrics CFormControlHost::GetMetrics() const
{
    // The sizes of the page's layout come from the canvas, the same on screen, in tests and on
    // paper: the live controls fit themselves into them.
    return CControlMetrics();
}

CControlSize CFormControlHost::MeasureText(const CString& text) const
{
    return MeasureControlText(text);
}

int CFormControlHost::PlaceControls(CPageWindow& window)
{
    CPageView& view = window.GetView();
    int shown = 0;
    bool adopted = false;
    ForEachLaidOutControl(view.GetLines(), view.PageToClient(POINT{0, 0}), [&](CFormControl& control, int x, int y) {
        if (control.AdoptHost(&Get())) {
            // The picture drawn while the control had no live one goes from under it.
            const CControlSize extent = control.GetLayoutExtent();
            view.Invalidate(RECT{x, y, x + extent.cx, y + extent.cy});
            adopted = true;
        }
        if (!control.OwnsWindow()) return;
        if (auto* live = dynamic_cast<CFormControlWindow*>(control.GetWindow())) live->Realize(window);
        if (control.PlaceWindow(x, y)) ++shown;
    });
    if (adopted) window.Sync();
    return shown;
}

void CFormControlHost::Attach(CPageWindow& window)
{
    window.Bind(wxEVT_IDLE, [&window](wxIdleEvent& event) {
        PlaceControls(window);
        event.Skip();
    });
}

void CFormControlHost::SetPropertiesHandler(PropertiesHandler handler)
{
    PropertiesHandlerSlot() = std::move(handler);
}

const CFormControlHost::PropertiesHandler& CFormControlHost::GetPropertiesHandler()
{
    return PropertiesHandlerSlot();
}
