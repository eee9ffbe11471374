/*
 * Builds a record form's controls at run time and passes each accepted edit on to the owning
 * record editor. CreateControls must run first: it stores the layout that later maps a control id
 * back to its field index, and it binds the handlers. Typed text goes through OnEditChanged, which
 * checks it with the owner and either hands it on or restores the owner's current text. Check
 * boxes, lists and radio buttons report straight to the owner without that check. A Browse button
 * runs PickFieldFile and puts the result in the field's edit, so a picked name takes the same path
 * as typed text.
 */
#include "data/ui/FieldPanelDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

#include "data/RecordValues.h"
#include "data/ui/UpdateRecordsDlg.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "ui/base/DataExchange.h"

// Returned by reference so that PickFieldFile can assign to it; the one string serves all panels
// for the life of the process.
CString& LastPickedFolder()
{
    static CString folder = ".";
    return folder;
}

CFieldPanelDlg::CFieldPanelDlg(CUpdateRecordsDlg* owner, wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxTAB_TRAVERSAL), m_owner(owner)
{
    Bind(wxEVT_CHAR_HOOK, &CFieldPanelDlg::OnCharHook, this);
}

void CFieldPanelDlg::CreateControls(const RecordFormLayout& form, const CRecordFieldArray& fields)
{
    // The copy is kept because the handlers look up ids in it long after this call has returned.
    m_form = form;
    auto rect = [this](const RecordLayoutItem& item) {
        wxPoint topLeft = ConvertDialogToPixels(wxPoint(item.left, item.top));
        wxPoint bottomRight = ConvertDialogToPixels(wxPoint(item.right, item.bottom));
        // Built from two corners, a wxRect includes both of them: pixel columns 10 to 109 give a
        // width of 100.
        return wxRect(topLeft, bottomRight);
    };
    for (const RecordLayoutItem& item : m_form.items) {
        wxRect r = rect(item);
        const wxString text = ToWx(item.text);
        const int id = item.id == -1 ? wxID_ANY : item.id;
        switch (item.kind) {
        case kItemStatic: new wxStaticText(this, id, text, r.GetPosition(), wxDefaultSize); break;
        case kItemEdit:
        case kItemPasswordEdit:
        case kItemMultiLineEdit: {
            long style = item.kind == kItemPasswordEdit ? wxTE_PASSWORD : 0;
            if (item.kind == kItemMultiLineEdit) style = wxTE_MULTILINE | wxVSCROLL;
            // A height of -1 leaves a single-line edit at its natural height for the font; only a
            // multi-line edit takes its height from the layout.
            wxSize size(r.width, item.kind == kItemMultiLineEdit ? r.height : -1);
            auto* edit = new wxTextCtrl(this, id, "", r.GetPosition(), size, style);
            const int limit = FieldTextLimit(fields[static_cast<size_t>(item.field)]);
            // A limit of 0 or less means no cap, and a multi-line edit gets none here whatever its
            // field's limit is.
            if (limit > 0 && item.kind != kItemMultiLineEdit) edit->SetMaxLength(static_cast<unsigned long>(limit));
            edit->Bind(wxEVT_TEXT, [this, id](wxCommandEvent&) { OnEditChanged(id); });
            break;
        }
        case kItemCheckBox: {
            auto* box = new wxCheckBox(this, id, text, r.GetPosition(), wxDefaultSize, wxALIGN_RIGHT);
            const int field = item.field;
            box->Bind(wxEVT_CHECKBOX, [this, box, field](wxCommandEvent&) {
                // A ticked box is stored as "1" and a cleared one as the empty string.
                m_owner->FormatValueForDisplay(box->GetValue() ? "1" : "", field);
            });
            break;
        }
        case kItemDropDown: {
            auto* choice = new wxChoice(this, id, r.GetPosition(), wxSize(r.width, -1));
            const CRecordField& f = fields[static_cast<size_t>(item.field)];
            for (const COptionEntry& option : f.options)
                choice->Append(ToWx(option.strText));
            // A narrow column still shows its longest choice and the drop-down arrow.
            const int best = choice->GetBestSize().x;
            if (best > r.width) choice->SetSize(wxSize(best, -1));
            const int field = item.field;
            choice->Bind(wxEVT_CHOICE, [this, choice, field](wxCommandEvent&) {
                // The value handed on is the choice's text, not its position in the list.
                m_owner->FormatValueForDisplay(FromWx(choice->GetStringSelection()), field);
            });
            break;
        }
        case kItemRadio: {
            // wxRB_GROUP opens a new group and the radio buttons created after it join that group
            // until the next one with the flag, so the order of the layout's items matters.
            auto* radio =
                new wxRadioButton(this, id, text, r.GetPosition(), wxDefaultSize, item.groupStart ? wxRB_GROUP : 0);
            const int field = item.field;
            radio->Bind(wxEVT_RADIOBUTTON, [this, radio, field](wxCommandEvent&) {
                m_owner->FormatValueForDisplay(FromWx(radio->GetLabel()), field);
            });
            break;
        }
        case kItemButton: {
            auto* button = new wxButton(this, id, text, r.GetPosition(), wxSize(r.width, -1));
            // The layout's width is in dialog units; the theme's button may need more for its text.
            const int best = button->GetBestSize().x;
            if (best > r.width) button->SetSize(wxSize(best, -1));
            button->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { OnBrowse(id); });
            break;
        }
        }
    }
    wxPoint extent = ConvertDialogToPixels(wxPoint(190, m_form.height));
    // The panel scrolls up and down only: it is made as wide as its widest row (a field with its
    // Browse button, a label), with room for the scroll bar, so that nothing is cut at its right.
    int right = extent.x;
    for (wxWindow* child : GetChildren()) {
        const wxRect r = child->GetRect();
        // GetRight is the last pixel inside the child, hence the + 1: a child ending at pixel 399
        // needs 400, plus a margin of 4 dialog units.
        right = std::max(right, r.GetRight() + 1 + ConvertDialogToPixels(wxPoint(4, 0)).x);
    }
    SetVirtualSize(right, extent.y);
    SetMinSize(wxSize(right + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this), -1));
    // A horizontal rate of 0 turns sideways scrolling off; vertically one scroll unit is 13
    // pixels.
    SetScrollRate(0, 13);
    if (wxWindow* first = FindWindow(101)) first->SetFocus();
}

void CFieldPanelDlg::ScrollToTop()
{
    Scroll(0, 0);
}

void CFieldPanelDlg::ScrollToBottom()
{
    int x = 0, y = 0;
    GetVirtualSize(&x, &y);
    // Scroll counts in units of 13 pixels while y is in pixels, so this asks for a position past
    // the end and the window stops at its last one.
    Scroll(0, y);
}

void CFieldPanelDlg::OnEditChanged(int id)
{
    if (m_bReentry) {
        m_bReentry = false;
        return;
    }
    auto* edit = wxDynamicCast(FindWindow(id), wxTextCtrl);
    const int field = FieldIndexFromControlId(id);
    if (!edit || field < 1) return;
    bool fits = true;
    const CString typed = FromWx(edit->GetValue(), &fits);
    // A letter the table's code page cannot hold is refused as it is typed, saying why.
    if (!fits) TellTextBeyondCodePage(edit);
    CString text = typed;
    // Text that did not fit the code page skips the field check and goes straight to the refusal
    // below. The check works on a copy, which may come back changed; it is written to the box only
    // if it differs by more than letter case.
    if (fits && m_owner->ValidateFieldText(text, field)) {
        if (text.CompareNoCase(typed) != 0) {
            // ChangeValue sends no text event, unlike SetValue, so correcting the box does not
            // call this handler again.
            edit->ChangeValue(ToWx(text));
            edit->SetInsertionPointEnd();
            edit->ShowPosition(edit->GetLastPosition());
        }
        m_owner->FormatValueForDisplay(text, field);
        return;
    }
    // Refused: the previous text comes back with the caret where it was.
    const long caret = edit->GetInsertionPoint();
    wxBell();
    // The owner still holds the text from before the edit, since refused text is not passed to
    // FormatValueForDisplay.
    const wxString previous = ToWx(m_owner->GetCurrentFieldText(field));
    edit->ChangeValue(previous);
    // The caret already stands after the refused letter, so it steps back one and is kept within
    // the restored text. With "12" and an x typed after the 1, the caret goes from 2 back to 1.
    edit->SetInsertionPoint(std::min(std::max(caret - 1, 0L), static_cast<long>(previous.length())));
}

void CFieldPanelDlg::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Returning without Skip swallows the key, so it does not reach the window around the panel.
    if (key == WXK_ESCAPE) return;
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        wxWindow* focus = wxWindow::FindFocus();
        if (focus && focus->GetParent() == this) {
            // Shift+Enter moves back. The hook runs before the control sees the key, so Enter adds
            // no line in a multi-line edit and does not press a focused button.
            focus->Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
            return;
        }
    }
    event.Skip();
}

void CFieldPanelDlg::OnBrowse(int id)
{
    const int field = FieldIndexFromControlId(id);
    if (field < 1) return;
    CString path;
    if (!PickFieldFile(m_owner->FieldKind(field), path)) return;
    // SetValue is used here because it raises the text event, and through it OnEditChanged checks
    // the name and passes it to the owner.
    if (auto* edit = wxDynamicCast(FindWindow(100 + field), wxTextCtrl)) edit->SetValue(ToWx(path));
}

bool CFieldPanelDlg::PickFieldFile(int kind, CString& path)
{
    CString defaultExt, filter, title;
    if (kind == kFieldImageName) {
        defaultExt = "*.GIF;*.JPG;*.JPEG";
        filter = "(Image File Types)(*.gif;*.jpg;*.jpeg)|*.GIF;*.JPG;*.JPEG;*.gif;*.jpg;*.jpeg|(GIF "
                 "Files)(*.gif)|*.GIF;*.gif|(JPEG files)(*.jpg;*.jpeg)|*.JPG;*.JPEG;*.jpg;*.jpeg";
        title = "Image Selection";
    } else if (kind == kFieldFileName) {
        defaultExt = "*.*";
        filter = "(Any File)(*.*)|*";
        title = "File Selection";
    } else {
        return false;
    }
    wxFileDialog dialog(this, ToWx(title), ToWx(LastPickedFolder()), "", ToWx(filter),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return false;
    const CString chosen = PathFromWx(dialog.GetPath());
    if (kind == kFieldImageName) {
        const int dot = chosen.ReverseFind('.');
        CString ext = dot >= 0 ? chosen.Mid(dot + 1) : CString();
        ext.MakeUpper();
        CString list = defaultExt;
        list.MakeUpper();
        // Each pattern but the last ends in ";", so the last needs its own test: JPG is found as
        // "*.JPG;", JPEG matches the final six characters, and GI matches neither. A name without
        // an extension is refused.
        if (ext.IsEmpty() || (list.Find("*." + ext + ";") < 0 && list.Right(ext.GetLength() + 2) != "*." + ext)) {
            AfxMessageBox(LoadResString(61734), MB_OK);
            return false;
        }
    }
    // Set only after the extension check, so a refused image leaves the starting folder as it was.
    LastPickedFolder() = FolderOf(chosen);
    // With no web folder set, nothing is copied and the bare file name is the result.
    if (m_strWebFolder.IsEmpty()) {
        path = FileNameOf(chosen);
        return true;
    }
    const auto replace = [](const CString& name) {
        CString question;
        question.Format("A different file named %s is already in the web.\nReplace it with the file chosen?",
                        name.c_str());
        return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    // Only a taken file counts as success; declining the replacement ends quietly, while a failed
    // copy is reported.
    switch (TakeFieldFile(m_strWebFolder, chosen, replace, path)) {
    case FieldFileTake::kTaken: return true;
    case FieldFileTake::kDeclined: return false;
    case FieldFileTake::kFailed:
        AfxMessageBox(CString("The file could not be copied into the web: ") + chosen, MB_OK);
        return false;
    }
    return false;
}
