#pragma once
// The properties command of a form control (a double click on its live control): the kind's
// properties dialog is filled from the element and, on OK, an edited clone replaces the element
// as one undo step (the clone keeps the live control). A radio button that becomes checked
// unchecks the other buttons of its name in its form in the same step. Anything but OK changes
// nothing. The dialogs are the page view's dialog hooks, so this needs no window of its own.

class CFormControl;
class CPageView;

// Answers whether the dialog was confirmed and the element replaced.
bool EditControlProperties(CPageView& view, CFormControl& control);
