#pragma once
// What the form generators read from a field's data alike: its texts trimmed, its numbers, the
// server reference that shows its value and the kind of control it gets. Private to the form
// generators' files.

#include "platform/core/CString.h"

class CFormFieldData;

namespace FormFields {

CString RightTrimmed(CString text);
// The number a text holds, or `fallback` when it is empty.
int NumberOr(const CString& text, int fallback);
// The server reference "*(NAME)" that shows a field's value.
CString Reference(const CString& name);
// The control's type id of the field's form type.
int TypeOf(const CFormFieldData& field);
// A check box that has no value of its own sends "Y".
CString CheckBoxValue(const CFormFieldData& field);

} // namespace FormFields
