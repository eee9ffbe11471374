/*
 * Moves values between a dialog's controls and its members, in the direction m_bSaveAndValidate
 * gives. Once one exchange fails, the DDX functions called later in the same pass do nothing, so
 * the user gets one message and the remaining members keep their values. Text goes through
 * ExchangeToWx and ExchangeFromWx, which a per-thread flag switches between the code page and
 * UTF-8; CUtf8TextExchange holds that flag for its lifetime. TextFieldsFitCodePage is a separate
 * check that walks a whole window tree without touching members.
 */
#include "ui/base/DataExchange.h"

#include <cerrno>
#include <cstdlib>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/core/ActiveCodePage.h"
#include "platform/core/MessageBox.h"
#include "platform/core/NumberText.h"
#include "platform/core/wx/WxText.h"

// The flag is set even when the control does not exist, so the pass still counts as failed.
void CDataExchange::Fail(int id)
{
    m_failed = true;
    if (wxWindow* w = Control(id)) w->SetFocus();
}

namespace {
thread_local bool t_bUtf8Exchange = false;

wxString ExchangeToWx(const CString& text)
{
    return t_bUtf8Exchange ? Utf8ToWx(text) : ToWx(text);
}

// The UTF-8 branch has no loss to report, so `lossless` is preset to true and the caller gets a
// defined answer either way.
CString ExchangeFromWx(const wxString& text, bool* lossless = nullptr)
{
    if (lossless) *lossless = true;
    return t_bUtf8Exchange ? Utf8FromWx(text) : FromWx(text, lossless);
}
} // namespace

// Saving the previous flag lets these objects nest: an inner one restores true when it ends, and
// only the outermost restores false. They must end in reverse order of creation, on the thread
// that made them.
CUtf8TextExchange::CUtf8TextExchange() : m_bPrevious(t_bUtf8Exchange)
{
    t_bUtf8Exchange = true;
}

CUtf8TextExchange::~CUtf8TextExchange()
{
    t_bUtf8Exchange = m_bPrevious;
}

namespace {

// Returns false only for a null window. The label branch does not set `lossless`, so a caller that
// asks for it must start it as true.
bool readText(wxWindow* w, CString& out, bool* lossless = nullptr)
{
    if (auto* t = wxDynamicCast(w, wxTextCtrl)) {
        out = ExchangeFromWx(t->GetValue(), lossless);
        return true;
    }
    if (auto* c = wxDynamicCast(w, wxComboBox)) {
        out = ExchangeFromWx(c->GetValue(), lossless);
        return true;
    }
    if (w) {
        out = ExchangeFromWx(w->GetLabel());
        return true;
    }
    return false;
}

void writeText(wxWindow* w, const CString& value)
{
    // ChangeValue, unlike SetValue, sends no text event, so filling a dialog does not run its
    // handlers for user edits.
    if (auto* t = wxDynamicCast(w, wxTextCtrl))
        t->ChangeValue(ExchangeToWx(value));
    else if (auto* c = wxDynamicCast(w, wxComboBox))
        c->ChangeValue(ExchangeToWx(value));
    else if (w)
        w->SetLabel(ExchangeToWx(value));
}

// The label a dialog puts just before a field ("&Rate:" reads "Rate"), empty without one.
CString LabelOf(wxWindow* w)
{
    // Sibling order is creation order, so the static text must be created directly before its
    // field to be found.
    auto* label = wxDynamicCast(w->GetPrevSibling(), wxStaticText);
    if (!label) return CString();
    CString text = FromWx(label->GetLabelText());
    text.Trim();
    if (!text.IsEmpty() && text[text.GetLength() - 1] == ':') text = text.Left(text.GetLength() - 1);
    return text;
}

// Shared by the int and double forms of DDX_Text; `format` must suit T. On reading, `value` is
// assigned only after the whole text has parsed, so a refused entry leaves the member as it was.
template <typename T> void exchangeNumber(CDataExchange* pDX, int id, T& value, bool whole, const char* format)
{
    wxWindow* w = pDX->Control(id);
    if (!w || pDX->Failed()) return;
    if (!pDX->m_bSaveAndValidate) {
        CString text;
        text.Format(format, value);
        writeText(w, text);
        return;
    }
    CString text;
    readText(w, text);
    text.Trim();
    char* end = nullptr;
    // strtoll reports overflow through errno and does not clear it on success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    bool ok = !text.IsEmpty();
    if (whole) {
        const long long n = std::strtoll(text, &end, 10);
        // Parsing must reach the terminator: "12" passes, while "12a" stops at the 'a' and "3.5"
        // at the point, and both fail. Empty text needs its own test above, because there too
        // `end` points at a terminator.
        ok = ok && errno == 0 && end && *end == '\0';
        if (ok) value = static_cast<T>(n);
    } else {
        // With the user's decimal comma as well as the point.
        double d = 0;
        ok = ok && ParseUserNumber(text, d);
        if (ok) value = static_cast<T>(d);
    }
    if (!ok) {
        const CString label = LabelOf(w);
        if (!whole && !label.IsEmpty())
            AfxMessageBox(NotANumberMessage(label, text), MB_OK | MB_ICONEXCLAMATION);
        else
            AfxMessageBox(whole ? "Please enter an integer." : "Please enter a number.", MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail(id);
    }
}

} // namespace

namespace {

void RefuseBeyondCodePage(CDataExchange* pDX, int id, wxWindow* w)
{
    TellTextBeyondCodePage(w);
    pDX->Fail(id);
}

} // namespace

void TellTextBeyondCodePage(wxWindow* w)
{
    // The field must be a combo box or a text box. DDX_Text keeps to this because only those two
    // kinds can make readText report a loss.
    const wxString typed = wxDynamicCast(w, wxComboBox) ? wxDynamicCast(w, wxComboBox)->GetValue()
                                                        : wxDynamicCast(w, wxTextCtrl)->GetValue();
    TellTextBeyondCodePage(LabelOf(w), typed);
}

bool EditedLabelFitsCodePage(const CString& field, const wxString& typed)
{
    bool fits = true;
    FromWx(typed, &fits);
    if (!fits) TellTextBeyondCodePage(field, typed);
    return fits;
}

namespace {

// The first editable text box or combo box under `parent` (not inside another top-level
// window) whose text the code page cannot hold.
wxWindow* FirstTextBeyondCodePage(wxWindow* parent)
{
    for (wxWindow* child : parent->GetChildren()) {
        // Skipping a hidden child skips everything inside it as well, such as the fields of a
        // hidden panel.
        if (child->IsTopLevel() || !child->IsShown()) continue;
        wxString text;
        bool editable = false;
        if (auto* t = wxDynamicCast(child, wxTextCtrl)) {
            text = t->GetValue();
            editable = t->IsEditable();
        } else if (auto* c = wxDynamicCast(child, wxComboBox)) {
            text = c->GetValue();
            editable = c->IsEditable();
        }
        bool fits = true;
        // For read-only, disabled or other controls `fits` stays true, so text the user could not
        // correct does not block the dialog.
        if (editable && child->IsEnabled()) FromWx(text, &fits);
        if (!fits) return child;
        if (wxWindow* inside = FirstTextBeyondCodePage(child)) return inside;
    }
    return nullptr;
}

} // namespace

bool TextFieldsFitCodePage(wxWindow* dialog)
{
    // The page editor's dialogs hold the page's text, which is UTF-8 and holds every character.
    if (!dialog || t_bUtf8Exchange) return true;
    wxWindow* beyond = FirstTextBeyondCodePage(dialog);
    if (!beyond) return true;
    TellTextBeyondCodePage(beyond);
    beyond->SetFocus();
    return false;
}

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    wxWindow* w = pDX->Control(id);
    if (!w || pDX->Failed()) return;
    if (!pDX->m_bSaveAndValidate) {
        writeText(w, value);
        return;
    }
    // Starts as true because readText leaves it alone for labels and buttons. The text goes to a
    // local first, so a refusal leaves `value` unchanged.
    bool lossless = true;
    CString text;
    readText(w, text, &lossless);
    if (!lossless) {
        RefuseBeyondCodePage(pDX, id, w);
        return;
    }
    value = text;
}

void DDX_Text(CDataExchange* pDX, int id, int& value)
{
    exchangeNumber(pDX, id, value, true, "%d");
}

void DDX_Text(CDataExchange* pDX, int id, double& value)
{
    // Fifteen significant digits show 0.1 as "0.1"; seventeen would show 0.10000000000000001.
    exchangeNumber(pDX, id, value, false, "%.15g");
}

void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    auto* box = wxDynamicCast(pDX->Control(id), wxCheckBox);
    if (!box || pDX->Failed()) return;
    if (pDX->m_bSaveAndValidate) {
        const wxCheckBoxState s = box->Get3StateValue();
        value = s == wxCHK_CHECKED ? 1 : s == wxCHK_UNDETERMINED ? 2 : 0;
    } else if (box->Is3State()) {
        box->Set3StateValue(value == 1 ? wxCHK_CHECKED : value == 2 ? wxCHK_UNDETERMINED : wxCHK_UNCHECKED);
    } else {
        // A two-state box cannot show 2, so that value appears as clear.
        box->SetValue(value == 1);
    }
}

void DDX_Radio(CDataExchange* pDX, int firstId, int& value)
{
    if (pDX->Failed()) return;
    // Set before the loop so that a group with nothing checked, or no button at firstId, reads as
    // -1.
    if (pDX->m_bSaveAndValidate) value = -1;
    for (int i = 0;; ++i) {
        auto* r = wxDynamicCast(pDX->Control(firstId + i), wxRadioButton);
        // The first button may carry wxRB_GROUP itself, so the flag ends the loop only from the
        // second on. With ids 100 to 103 and the flag on 100 and 103, the group is 100 to 102 and
        // the indexes are 0 to 2.
        if (!r || (i > 0 && r->HasFlag(wxRB_GROUP))) break;
        if (pDX->m_bSaveAndValidate) {
            if (r->GetValue()) value = i;
        } else if (i == value) {
            r->SetValue(true);
        }
    }
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index)
{
    wxWindow* w = pDX->Control(id);
    if (!w || pDX->Failed()) return;
    // List boxes, combo boxes and choices share this base, which is not a wxObject, so
    // wxDynamicCast cannot be used here.
    auto* items = dynamic_cast<wxItemContainerImmutable*>(w);
    if (!items) return;
    if (pDX->m_bSaveAndValidate)
        index = items->GetSelection();
    else
        items->SetSelection(index >= 0 && static_cast<unsigned>(index) < items->GetCount() ? index : wxNOT_FOUND);
}

void DDX_CBString(CDataExchange* pDX, int id, CString& value)
{
    wxWindow* w = pDX->Control(id);
    if (!w || pDX->Failed()) return;
    if (pDX->m_bSaveAndValidate) {
        if (auto* c = wxDynamicCast(w, wxComboBox)) {
            bool lossless = true;
            const CString text = ExchangeFromWx(c->GetValue(), &lossless);
            if (!lossless) {
                RefuseBeyondCodePage(pDX, id, w);
                return;
            }
            value = text;
        } else if (auto* ch = wxDynamicCast(w, wxChoice))
            value = ch->GetSelection() == wxNOT_FOUND ? CString() : ExchangeFromWx(ch->GetStringSelection());
        return;
    }
    auto* items = dynamic_cast<wxItemContainer*>(w);
    if (!items) return;
    const wxString wanted = ExchangeToWx(value).Lower();
    // The first match in list order wins, so "ar" selects whichever entry beginning with those
    // letters comes first.
    for (unsigned i = 0; i < items->GetCount(); ++i) {
        if (items->GetString(i).Lower().StartsWith(wanted)) {
            items->SetSelection(static_cast<int>(i));
            return;
        }
    }
    // Reached only when no entry matched; a list or choice then keeps its current selection.
    if (auto* c = wxDynamicCast(w, wxComboBox)) c->ChangeValue(ExchangeToWx(value));
}
