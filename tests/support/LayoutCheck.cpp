/*
 * Answers two questions about a window by walking its children: which shown controls are cut off
 * or too small for their text, and whether the focus sits in the first field. CutOffControls
 * passes one fault list by reference through Walk, which compares each child's rectangle with the
 * parent's client area and calls itself only for windows that HoldsControls accepts. Scrolled
 * panels get a looser test and are not entered any deeper. Both results are text built with
 * Describe, empty when nothing is wrong.
 */
#include "tests/support/LayoutCheck.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/spinctrl.h>
#include <wx/splitter.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

namespace {

// Gives text such as wxButton #5100 "OK"; the quoted part is dropped when the label is empty, and
// "?" replaces a missing class name.
std::string Describe(wxWindow* w)
{
    std::string text = w->GetClassInfo() ? std::string(wxString(w->GetClassInfo()->GetClassName()).utf8_str()) : "?";
    text += " #" + std::to_string(w->GetId());
    const wxString label = w->GetLabel();
    if (!label.empty()) text += " \"" + std::string(label.utf8_str()) + "\"";
    return text;
}

std::string Size(const wxSize& s)
{
    return std::to_string(s.x) + "x" + std::to_string(s.y);
}

// Windows whose children are laid out by the program (not the control's own parts).
bool HoldsControls(wxWindow* w)
{
    // Tested before the class list because a scrolled panel is also a wxPanel: its children may
    // lie outside the client area by design, so Walk must not hold them to it.
    if (dynamic_cast<wxScrollHelperBase*>(w)) return false;
    return wxDynamicCast(w, wxPanel) || wxDynamicCast(w, wxDialog) || wxDynamicCast(w, wxFrame) ||
           wxDynamicCast(w, wxBookCtrlBase) || wxDynamicCast(w, wxStaticBox) || wxDynamicCast(w, wxSplitterWindow);
}

bool ShowsItsText(wxWindow* w)
{
    // A button without a label (a colour swatch) has no text to cut.
    if (w->GetLabel().empty()) return false;
    // HasFlag is true when one of the given bits is set, so a single ellipsize style is enough to
    // leave a label out: it is meant to shorten its text. A label that does not resize itself
    // keeps a size the program chose.
    if (auto* label = wxDynamicCast(w, wxStaticText))
        return !label->HasFlag(wxST_ELLIPSIZE_START | wxST_ELLIPSIZE_MIDDLE | wxST_ELLIPSIZE_END) &&
               !label->HasFlag(wxST_NO_AUTORESIZE);
    return wxDynamicCast(w, wxButton) || wxDynamicCast(w, wxCheckBox) || wxDynamicCast(w, wxRadioButton);
}

void CheckListHeadings(wxListCtrl* list, std::vector<std::string>& faults)
{
    if (!list->InReportView()) return;
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
        if (!list->GetColumn(c, column)) continue;
        const int width = list->GetColumnWidth(c);
        // A column of width 0 is hidden on purpose (a key the user never reads).
        if (width <= 0 || column.GetText().empty()) continue;
        // The 8 pixels leave room around the text. A heading 60 pixels wide needs 68, so a column
        // of 67 is reported and one of 68 passes.
        const int needed = list->GetTextExtent(column.GetText()).x + 8;
        if (width < needed)
            faults.push_back(Describe(list) + ": column \"" + std::string(column.GetText().utf8_str()) + "\" is " +
                             std::to_string(width) + " wide, its heading needs " + std::to_string(needed));
    }
}

void WalkScrolled(wxWindow* panel, std::vector<std::string>& faults);

void Walk(wxWindow* parent, std::vector<std::string>& faults)
{
    const wxSize client = parent->GetClientSize();
    for (wxWindow* child : parent->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel()) continue;
        const wxRect r = child->GetRect();
        // A page of a book is sized by the book; a zero-sized window shows nothing to cut.
        if (r.width > 0 && r.height > 0 && !wxDynamicCast(parent, wxBookCtrlBase)) {
            // GetRight and GetBottom name the last pixel inside the rectangle, hence >=. In a
            // client area 100 wide, a child at x 90 with width 10 ends at 99 and fits; with width
            // 11 it ends at 100 and is reported.
            if (r.x < 0 || r.y < 0 || r.GetRight() >= client.x || r.GetBottom() >= client.y)
                faults.push_back(Describe(child) + " at " + std::to_string(r.x) + "," + std::to_string(r.y) + " size " +
                                 Size(r.GetSize()) + " reaches past " + Describe(parent) + " (client " +
                                 Size(client) + ")");
        }
        if (ShowsItsText(child)) {
            const wxSize best = child->GetBestSize();
            const wxSize now = child->GetSize();
            if (now.x < best.x || now.y < best.y)
                faults.push_back(Describe(child) + " is " + Size(now) + ", its text needs " + Size(best));
        }
        if (auto* list = wxDynamicCast(child, wxListCtrl)) CheckListHeadings(list, faults);
        if (HoldsControls(child)) Walk(child, faults);
        // HoldsControls refuses scrolling windows, so a scrolled panel is handled here only.
        // Scrolling windows that are not panels are not entered at all.
        if (dynamic_cast<wxScrollHelperBase*>(child) && wxDynamicCast(child, wxPanel)) WalkScrolled(child, faults);
    }
}

// A scrolled panel may hold more than it shows, but a control it shows only in part (a field
// whose lower half is missing at the bottom edge) is cut off.
void WalkScrolled(wxWindow* panel, std::vector<std::string>& faults)
{
    const wxSize client = panel->GetClientSize();
    for (wxWindow* child : panel->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel()) continue;
        const wxRect r = child->GetRect();
        // In a client area 100 high, a child at y 80 with height 40 ends at 119: visible but not
        // whole, so a fault. One that starts at y 120 is wholly out of sight and passes.
        const bool visible = r.x < client.x && r.y < client.y && r.GetRight() >= 0 && r.GetBottom() >= 0;
        const bool whole = r.x >= 0 && r.y >= 0 && r.GetRight() < client.x && r.GetBottom() < client.y;
        if (visible && !whole)
            faults.push_back(Describe(child) + " at " + std::to_string(r.x) + "," + std::to_string(r.y) + " size " +
                             Size(r.GetSize()) + " is shown only in part by " + Describe(panel) + " (client " +
                             Size(client) + ")");
    }
}

bool IsField(wxWindow* w)
{
    return wxDynamicCast(w, wxTextCtrl) || wxDynamicCast(w, wxListBox) || wxDynamicCast(w, wxComboBox) ||
           wxDynamicCast(w, wxChoice) || wxDynamicCast(w, wxSpinCtrl) || wxDynamicCast(w, wxListCtrl) ||
           wxDynamicCast(w, wxTreeCtrl);
}

// Searches depth first in child order. A hidden or disabled container is skipped with all it
// holds, and a read-only text box is passed over.
wxWindow* FirstField(wxWindow* parent)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (!child->IsShown() || !child->IsEnabled() || child->IsTopLevel()) continue;
        if (IsField(child)) {
            auto* text = wxDynamicCast(child, wxTextCtrl);
            if (!text || text->IsEditable()) return child;
            continue;
        }
        if (HoldsControls(child))
            if (wxWindow* found = FirstField(child)) return found;
    }
    return nullptr;
}

bool IsSameOrInside(wxWindow* w, wxWindow* outer)
{
    for (; w; w = w->GetParent())
        if (w == outer) return true;
    return false;
}

} // namespace

std::vector<std::string> CutOffControls(wxWindow* top)
{
    std::vector<std::string> faults;
    if (top) Walk(top, faults);
    return faults;
}

std::string FirstFieldFocusFault(wxWindow* top)
{
    wxWindow* first = top ? FirstField(top) : nullptr;
    // Without a field there is nothing to compare, so a null window passes too.
    if (!first) return std::string();
    wxWindow* focus = wxWindow::FindFocus();
    // A composite control (a combo box's entry, a list's inner window) has the focus inside it.
    if (focus && IsSameOrInside(focus, first)) return std::string();
    return "the focus is on " + (focus ? Describe(focus) : std::string("nothing")) + ", the first field is " +
           Describe(first);
}
