#pragma once
// Form controls in the layout and on the canvas. Layout gives every control a box of its size
// plus a frame on each side. On screen a live control covers that box; a control without a live
// one (a page laid out without windows, a picture of the page) and every control on paper is
// drawn from its element's state instead.

#include <climits>
#include <functional>

#include "elements/form/FormControl.h"
#include "platform/gfx/GdiTypes.h"

class CCanvas;
class CLayoutContext;
class CLineList;

// The font of the controls: labels, values and options are measured and drawn in it, and the
// live controls show it.
LOGFONT ControlFont();
// A one-line text's size in the control font.
CControlSize MeasureControlText(const CString& text);
// Makes the controls of pages laid out without a control host measure through the canvas.
void InstallFormControlMeasure();

// While one lives, the page is being printed: layout reserves each control's printed size, and
// the push buttons of the job share one print memory.
class CPrintingControls
{
public:
    CPrintingControls();
    ~CPrintingControls();
    CPrintingControls(const CPrintingControls&) = delete;
    CPrintingControls& operator=(const CPrintingControls&) = delete;

private:
    bool m_bWas;
};
bool IsPrintingControls();

// The size printing lays out for the control: its screen size, except that a list with options
// takes the size of the options it prints.
CControlSize GetPrintExtent(const CFormControl& control);
// Adds the control's box to the flow.
void LayoutFormControl(CFormControl& control, CLayoutContext& context);

// Where the last printed push button ended. Layout can let two buttons of one line overlap when
// the printed labels come out wider than measured: a button that would start left of the right
// edge of the previous one at the same height starts at that edge.
struct CPushButtonPrintMemory
{
    int m_nY = INT_MIN;
    int m_nRight = INT_MIN;
    // The x the button printed at (x, y) with the width starts at; remembers its right edge.
    int Place(int x, int y, int width);
};

// Draws the picture of the control with its top-left corner at (x, y): the element's box, not
// its layout box (which has a frame around it).
void DrawFormControl(const CFormControl& control, CCanvas& canvas, int x, int y,
                     CPushButtonPrintMemory* memory = nullptr);
// The control in its layout box: on screen nothing while a live control covers the box, else the
// picture.
void PaintFormControl(const CFormControl& control, CCanvas& canvas, const RECT& box, bool printing);

// Every form control laid out in the lines (table cells included), with the top-left corner of
// its layout box in the coordinates where the lines' origin lies at `origin`.
void ForEachLaidOutControl(const CLineList& lines, POINT origin,
                           const std::function<void(CFormControl& control, int x, int y)>& visit);
