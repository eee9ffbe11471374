/*
 * Changes a form control by swapping its element for an edited clone, so that the old element
 * keeps its old values for undo. Both entry points leave a control without a parent alone and
 * otherwise end in ReplaceByClone. Callers must go on with the returned pointer, because the
 * element they passed in may have been freed.
 */
#include "elements/form/ControlEdits.h"

#include "elements/EditTransaction.h"
#include "elements/form/Form.h"

namespace {
CFormControl* ReplaceByClone(CFormControl& control, CFormControl* clone, CEditTransaction* transaction,
                             CHtmlNode** caretElement)
{
    // The caret is moved first, while the control is still alive and its address can be compared.
    if (caretElement && *caretElement == &control) *caretElement = clone;
    control.ReplaceWith(clone, transaction);
    control.FreeIfDropped(transaction);
    return clone;
}
} // namespace

CFormControl* CommitEditedText(CFormControl& control, CEditTransaction* transaction, CHtmlNode** caretElement)
{
    IControlWindow* window = control.GetWindow();
    // The owner test keeps out a window that now serves another element, whose text would
    // otherwise be committed here.
    if (!window || window->GetOwner() != &control || !window->IsModified() || !control.GetParent()) return &control;
    const CString text = window->GetText();
    if (control.IsType(ElementType::FormEditBox)) {
        auto* clone = static_cast<CFormEditBox*>(control.Clone());
        clone->m_strValue = text;
        return ReplaceByClone(control, clone, transaction, caretElement);
    }
    if (control.IsType(ElementType::FormMultiEdit)) {
        auto* clone = static_cast<CFormMultiEdit*>(control.Clone());
        clone->m_strText = text;
        return ReplaceByClone(control, clone, transaction, caretElement);
    }
    return &control;
}

CFormControl* ApplyControlProperties(CFormControl& control, const CControlAttributes& values,
                                     CEditTransaction* transaction, CHtmlNode** caretElement)
{
    if (!control.GetParent()) return &control;
    auto* clone = static_cast<CFormControl*>(control.Clone());
    clone->ApplyAttributes(values);
    CFormControl* result = ReplaceByClone(control, clone, transaction, caretElement);
    // The form is looked up from the replacement, since the old control is out of the tree and may
    // be freed.
    if (result->IsType(ElementType::FormRadioButton) && static_cast<CFormRadioButton*>(result)->m_bChecked)
        if (CForm* form = GetParentForm(result)) form->NotifyFormControlChanged(result, caretElement, transaction);
    return result;
}
