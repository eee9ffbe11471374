#pragma once
// The properties command of a form control (a double click on its live control): the kind's
// properties dialog is filled from the element and, on OK, an edited clone replaces the element
// as one undo step (the clone keeps the live control). A radio button that becomes checked
// unchecks the other buttons of its name in its form in the same step. Anything but OK changes
// nothing. The dialogs are the page view's dialog hooks, so this needs no window of its own.

#include <vector>

#include "platform/core/CString.h"

class CFormControl;
class CPageView;

// Answers whether the dialog was confirmed and the element replaced.
bool EditControlProperties(CPageView& view, CFormControl& control);

// The context menu of a live control: its Properties, then Insert Anchor for a control without a
// name, or Rename Anchor and Delete Anchor for a named one. The command ids are those of the
// control's window class (button, text, list, drop-down).
struct CControlMenuItem
{
    int m_nId;
    CString m_strText;
};
std::vector<CControlMenuItem> ControlMenuItems(const CFormControl& control);
// Runs a command of that menu on the control (the anchor commands name the control's element,
// written as its ID). False for an id the menu does not hold.
bool RunControlCommand(CPageView& view, CFormControl& control, int id);
