/*
 * Edits a form control through the dialog of its kind, and builds and runs its context menu.
 * EditControlProperties takes the element's attributes, AskValues passes them through a dialog
 * hook and writes the answers back, and ApplyControlProperties puts them on the page inside a
 * transaction. The menu half rests on FirstCommandId: ControlMenuItems adds an offset to it for
 * each entry and RunControlCommand subtracts it again, so the offsets in the two must agree.
 */
#include "view/formctl_ui/ControlProperties.h"

#include "elements/form/ControlEdits.h"
#include "view/PageView.h"
#include "platform/core/StringTable.h"
#include "view/insert/ElementCommands.h"
#include "view/insert/InsertCommands.h"
#include "view/insert/ViewDialogHooks.h"

namespace {

int TextBoxType(const CFormControl& control)
{
    // The kind is tested first because the cast below holds only for a single-line edit box.
    if (control.GetKind() == KindMultiEdit) return CTextBoxValues::MultipleLine;
    switch (static_cast<const CFormEditBox&>(control).m_nInputType) {
    case CFormEditBox::TypePassword: return CTextBoxValues::Password;
    case CFormEditBox::TypeFile: return CTextBoxValues::File;
    default: return CTextBoxValues::SingleLine;
    }
}

// Runs the kind's dialog on the element's values; false on anything but OK.
bool AskValues(const CFormControl& control, CControlAttributes& values)
{
    CViewDialogHooks& hooks = ViewDialogHooks();
    switch (control.GetKind()) {
    case KindEditBox:
    case KindMultiEdit: {
        CTextBoxValues box;
        box.m_strName = values.m_strName;
        box.m_strValue = values.m_strValue;
        box.m_nType = TextBoxType(control);
        const bool multi = box.m_nType == CTextBoxValues::MultipleLine;
        // The dialog has one width field for two attributes: the columns of a multi-line box, the
        // size of a single-line one. The same test picks where the answer goes back.
        box.m_nWidth = multi ? values.m_nCols : values.m_nSize;
        box.m_nMaxLength = values.m_nMaxLength;
        box.m_nLines = values.m_nRows;
        // A hook that is not set counts as a cancel. The values are written only after this line,
        // so they stay as they were on either.
        if (!hooks.textBox || !hooks.textBox(box)) return false;
        values.m_strName = box.m_strName;
        values.m_strValue = box.m_strValue;
        // A text box that is emptied loses its value mark, unlike the toggles and buttons below,
        // which keep one they had.
        values.m_bHasValue = !box.m_strValue.IsEmpty();
        if (multi) {
            values.m_nCols = box.m_nWidth;
            values.m_nRows = box.m_nLines;
        } else {
            // The kind of a text box stays what it is; its input type follows the dialog.
            values.m_nSize = box.m_nWidth;
            values.m_nMaxLength = box.m_nMaxLength;
            values.m_nInputType = box.m_nType == CTextBoxValues::Password ? CFormEditBox::TypePassword
                                  : box.m_nType == CTextBoxValues::File   ? CFormEditBox::TypeFile
                                                                          : CFormEditBox::TypeText;
        }
        return true;
    }
    case KindCheckBox:
    case KindRadioButton: {
        CToggleValues toggle;
        toggle.m_strName = values.m_strName;
        toggle.m_strValue = values.m_strValue;
        toggle.m_bChecked = values.m_bChecked != 0;
        const auto& hook = control.GetKind() == KindCheckBox ? hooks.checkBox : hooks.radioButton;
        if (!hook || !hook(toggle)) return false;
        values.m_strName = toggle.m_strName;
        values.m_strValue = toggle.m_strValue;
        // The mark is only ever added: a control with a value keeps the mark when the text is
        // emptied, and one without gets it only when text is entered.
        values.m_bHasValue = values.m_bHasValue || !toggle.m_strValue.IsEmpty();
        values.m_bChecked = toggle.m_bChecked ? 1 : 0;
        return true;
    }
    case KindSubmit:
    case KindReset: {
        CButtonValues button;
        button.m_strName = values.m_strName;
        button.m_strLabel = values.m_strValue;
        button.m_bSubmit = control.GetKind() == KindSubmit;
        if (!hooks.button || !hooks.button(button)) return false;
        values.m_strName = button.m_strName;
        values.m_strValue = button.m_strLabel;
        values.m_bHasValue = values.m_bHasValue || !button.m_strLabel.IsEmpty();
        // Here the input type holds a control kind, not one of the CFormEditBox types used for
        // text boxes, so the dialog can turn a submit button into a reset button.
        values.m_nInputType = button.m_bSubmit ? KindSubmit : KindReset;
        return true;
    }
    case KindComboBox:
    case KindListBox: {
        CListBoxValues list;
        list.m_bListBox = control.GetKind() == KindListBox;
        list.m_strName = values.m_strName;
        // A drop-down is shown to the dialog with a height of 1; its height and multiple choice
        // are not written back below, so the element's own values survive.
        list.m_nHeight = list.m_bListBox ? values.m_nRows : 1;
        list.m_bMultiple = values.m_bMultiple != 0;
        list.m_items = values.m_options;
        if (!hooks.listBox || !hooks.listBox(list)) return false;
        values.m_strName = list.m_strName;
        if (list.m_bListBox) {
            values.m_nRows = list.m_nHeight;
            values.m_bMultiple = list.m_bMultiple ? 1 : 0;
        }
        values.m_options = list.m_items;
        return true;
    }
    default: return false;
    }
}

} // namespace

bool EditControlProperties(CPageView& view, CFormControl& control)
{
    // A control outside the page tree has no place where an edited element could be put.
    if (!control.GetParent() || !view.AcceptsInput()) return false;
    const int kind = control.GetKind();
    // The buttons' dialogs come up over a page without a selection.
    if (kind == KindCheckBox || kind == KindRadioButton || kind == KindSubmit || kind == KindReset)
        view.ClearSelection();
    CElementPos caret = view.GetCaretElementPos();
    CControlAttributes values = control.GetAttributes();
    // The transaction is opened only after the dialog is confirmed, so a cancel leaves no edit
    // behind.
    if (!AskValues(control, values)) return false;
    // The caret may stand in the element being replaced. Its pointer is passed by address so that
    // the edit can redirect it, and it must be copied back into caret before EndStructuralEdit
    // uses it.
    CHtmlNode* caretElement = caret.m_pElement;
    CViewEditTransaction transaction(view, true);
    ApplyControlProperties(control, values, &transaction, &caretElement);
    caret.m_pElement = caretElement;
    EndStructuralEdit(view, transaction, caret);
    return true;
}

namespace {

// The first of the four command ids (Properties, Insert, Rename, Delete Anchor) of the control's
// window class.
int FirstCommandId(int kind)
{
    // The blocks lie four apart, so the ids of different classes do not overlap: a list box has
    // 40052 to 40055 and a drop-down starts at 40056.
    switch (kind) {
    case KindEditBox:
    case KindMultiEdit: return 40048;
    case KindListBox: return 40052;
    case KindComboBox: return 40056;
    default: return 40044; // check box, radio button, push button
    }
}

int PropertiesTextId(int kind)
{
    switch (kind) {
    case KindCheckBox: return 15;
    case KindSubmit:
    case KindReset: return 16;
    case KindRadioButton: return 17;
    case KindEditBox: return 18;
    case KindMultiEdit: return 19;
    case KindListBox: return 20;
    case KindComboBox: return 21;
    // Zero stands for no text; ControlMenuItems then leaves the label empty instead of loading a
    // string.
    default: return 0;
    }
}

} // namespace

std::vector<CControlMenuItem> ControlMenuItems(const CFormControl& control)
{
    const int first = FirstCommandId(control.GetKind());
    const int text = PropertiesTextId(control.GetKind());
    std::vector<CControlMenuItem> items{{first, text ? CString(LoadResString(text)) : CString()}};
    // The name decides the rest of the menu: an unnamed list box gets 40052 and 40053, a named one
    // 40052, 40054 and 40055.
    if (control.GetName().IsEmpty())
        items.push_back({first + 1, LoadResString(12)});
    else {
        items.push_back({first + 2, LoadResString(13)});
        items.push_back({first + 3, LoadResString(14)});
    }
    return items;
}

bool RunControlCommand(CPageView& view, CFormControl& control, int id)
{
    // For a list box, 40055 gives 3 and deletes the anchor; the same id on an edit box gives 7 and
    // is refused.
    switch (id - FirstCommandId(control.GetKind())) {
    // True means that the id was known, not that anything changed: a cancelled dialog gives true
    // as well.
    case 0: EditControlProperties(view, control); return true;
    case 1: NameElement(view, &control, false); return true;
    case 2: NameElement(view, &control, true); return true;
    case 3: UnnameElement(view, &control); return true;
    default: return false;
    }
}
