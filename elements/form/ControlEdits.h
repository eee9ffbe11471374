#pragma once
// The edits the in-place controls make on their elements: committing text typed into a text box
// or text area, and taking the values of a control's properties dialog. Each replaces the element
// by an edited clone (which takes the live control over) inside the caller's transaction, so that
// one undo step gives back the old element and shows its state in the control again.

#include "elements/form/FormControl.h"

class CEditTransaction;

// Commits what the user typed into the control of a text box or text area. Nothing changes (and
// the control itself is answered) when nothing was typed, or the element has no live control.
// Answers the element that owns the control now; the caret element follows it.
CFormControl* CommitEditedText(CFormControl& control, CEditTransaction* transaction,
                               CHtmlNode** caretElement = nullptr);

// Takes a properties dialog's values: a clone with them replaces the control. A radio button that
// becomes checked unchecks the other checked radio buttons of its name in its form, in the same
// transaction. Answers the replacement.
CFormControl* ApplyControlProperties(CFormControl& control, const CControlAttributes& values,
                                     CEditTransaction* transaction, CHtmlNode** caretElement = nullptr);
