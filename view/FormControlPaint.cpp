/*
 * Sizes form controls for layout and draws them as pictures out of canvas primitives.
 * LayoutFormControl reserves a box in the flow from a control's extent; PaintFormControl later
 * centres the picture from DrawFormControl in that box. A CPrintingControls object sets the
 * printing flag that layout reads and restarts the button memory that printed painting uses, so
 * layout for paper has to run while such an object lives. ForEachLaidOutControl walks finished
 * lines, descending into table cells, to report where the controls landed.
 */
#include "view/FormControlPaint.h"

#include <algorithm>
#include <cmath>

#include "elements/table/Table1.h"
#include "platform/gfx/Canvas.h"
#include "view/ElementLayout.h"
#include "view/LayoutContext.h"
#include "view/LineList.h"
#include "view/TableLayout.h"

using namespace ElementType;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr double kPi = 3.14159265358979323846;

// Read by layout through IsPrintingControls; PaintFormControl goes by its own `printing` argument
// instead.
bool s_bPrinting = false;
CPushButtonPrintMemory s_buttonMemory;

// The font is selected on the first call only, so selecting another one into this canvas would
// change every later measurement.
CCanvas& MeasureCanvas()
{
    static CCanvas canvas;
    static bool selected = false;
    if (!selected) {
        canvas.SelectFont(ControlFont());
        selected = true;
    }
    return canvas;
}

int ControlLineHeight()
{
    TEXTMETRIC metrics;
    MeasureCanvas().GetTextMetrics(metrics);
    return metrics.tmHeight;
}

void Line(CCanvas& canvas, int x1, int y1, int x2, int y2, COLORREF colour)
{
    canvas.SetPenColor(colour);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

// A part of the ellipse in the box, from angle `from` to `to` (degrees, counter-clockwise from
// the right), as a polyline.
void Arc(CCanvas& canvas, const RECT& box, double from, double to, COLORREF colour)
{
    // The box's right and bottom lie just outside it, hence the -1: a box from 0 to 13 has centre
    // 6 and radius 6 and touches pixels 0 to 12.
    const double cx = (box.left + box.right - 1) / 2.0, cy = (box.top + box.bottom - 1) / 2.0;
    const double rx = (box.right - box.left - 1) / 2.0, ry = (box.bottom - box.top - 1) / 2.0;
    // One step per 10 degrees but at least 8: a full circle takes 36, a half 18.
    const int steps = std::max(8, static_cast<int>((to - from) / 10));
    canvas.SetPenColor(colour);
    for (int i = 0; i <= steps; ++i) {
        const double a = (from + (to - from) * i / steps) * kPi / 180.0;
        const int x = static_cast<int>(std::lround(cx + rx * std::cos(a)));
        // Minus, because y grows downwards while the angles run counter-clockwise.
        const int y = static_cast<int>(std::lround(cy - ry * std::sin(a)));
        if (i == 0)
            canvas.MoveTo(x, y);
        else
            canvas.LineTo(x, y);
    }
}

// Fills one-pixel rows, taking each row's half-width from the ellipse equation at the row's
// middle. In a 4 by 4 box row 0 has dy = -0.75 and half = 1.32, so it covers pixels 1 and 2; row 1
// covers all four. The clamp to 0 keeps rounding from handing sqrt a negative number.
void FillEllipse(CCanvas& canvas, const RECT& box, COLORREF colour)
{
    const double cy = (box.top + box.bottom) / 2.0, ry = (box.bottom - box.top) / 2.0;
    const double cx = (box.left + box.right) / 2.0, rx = (box.right - box.left) / 2.0;
    if (ry <= 0 || rx <= 0) return;
    for (int y = box.top; y < box.bottom; ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        const double half = rx * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        const int left = static_cast<int>(std::lround(cx - half)), right = static_cast<int>(std::lround(cx + half));
        if (right > left) canvas.FillRect(RECT{left, y, right, y + 1}, colour);
    }
}

// A text cut to `keep` characters followed by "..." when it is longer than `limit`.
CString Shortened(const CString& text, int limit, int keep)
{
    // With limit 10 and keep 7, ten characters stay whole and eleven become seven plus the dots,
    // ten again.
    return text.GetLength() > limit ? text.Left(keep) + "..." : text;
}

// The options a list prints (from its first) and the frame they print in.
SIZE ListFrame(const CFormSelect& list)
{
    int widest = 0;
    for (const COptionDefinition& option : list.GetOptions())
        widest = std::max(widest, static_cast<int>(MeasureControlText(Shortened(option.m_strText, 10, 7)).cx));
    const int n = static_cast<int>(list.GetOptions().size());
    // DrawFormControl starts the rows 2 below the top and steps them by the bare line height, so
    // the rest of the 2 per option is space at the bottom: three options at line height 15 give
    // 51, and the text ends at 47.
    return SIZE{2 + widest, (ControlLineHeight() + 2) * n};
}

void DrawSunkenBox(CCanvas& canvas, const RECT& r)
{
    canvas.FillRect(r, kWhite);
    Line(canvas, r.left, r.top, r.right - 1, r.top, kGrey);
    Line(canvas, r.left, r.top, r.left, r.bottom - 1, kGrey);
    Line(canvas, r.left + 1, r.top + 1, r.right - 2, r.top + 1, kBlack);
    Line(canvas, r.left + 1, r.top + 1, r.left + 1, r.bottom - 2, kBlack);
    Line(canvas, r.left, r.bottom - 1, r.right, r.bottom - 1, kWhite);
    Line(canvas, r.right - 1, r.top, r.right - 1, r.bottom, kWhite);
    Line(canvas, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2, kLightGrey);
    Line(canvas, r.right - 2, r.top + 1, r.right - 2, r.bottom - 1, kLightGrey);
}

void DrawTextBox(CCanvas& canvas, const RECT& r, const CString& shown, bool more)
{
    canvas.FillRect(r, kWhite);
    canvas.FrameRect(r, kBlack);
    const RECT inside{r.left + 3, r.top + 2, r.right - 1, r.bottom - 1};
    canvas.SetTextColor(kBlack);
    canvas.DrawTextUtf8(shown, inside, DT_LEFT | DT_TOP | DT_SINGLELINE);
    if (more) {
        // The dots start where the text ends as measured in the canvas's current font, so the
        // caller must have selected the control font.
        const int after = inside.left + static_cast<int>(canvas.GetTextExtentUtf8(shown).cx);
        canvas.DrawTextUtf8("...", RECT{after, inside.top, inside.right, inside.bottom}, DT_LEFT | DT_TOP | DT_SINGLELINE);
    }
}

} // namespace

LOGFONT ControlFont()
{
    LOGFONT font;
    // A negative height asks for the height of the characters without the internal leading.
    font.lfHeight = -12;
    font.lfWeight = FW_NORMAL;
    font.lfPitchAndFamily = FF_SWISS;
    SetFaceName(font, "Arial");
    return font;
}

CControlSize MeasureControlText(const CString& text)
{
    // An empty text is measured as a space to get a line's height, and its width is then reported
    // as 0.
    const SIZE size = MeasureCanvas().GetTextExtentUtf8(text.IsEmpty() ? CString(" ") : text);
    return CControlSize{text.IsEmpty() ? 0 : static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

void InstallFormControlMeasure()
{
    CFormControl::s_measureRoutine = &MeasureControlText;
}

// The earlier flag is kept, so when objects nest, the end of the inner one leaves printing on for
// the outer one. The button memory is not kept: an inner object restarts it for good.
CPrintingControls::CPrintingControls() : m_bWas(s_bPrinting)
{
    s_bPrinting = true;
    s_buttonMemory = CPushButtonPrintMemory();
}

CPrintingControls::~CPrintingControls()
{
    s_bPrinting = m_bWas;
}

bool IsPrintingControls()
{
    return s_bPrinting;
}

CControlSize GetPrintExtent(const CFormControl& control)
{
    const CControlSize screen = control.GetLayoutExtent();
    if (!control.IsType(FormListBox) || static_cast<const CFormSelect&>(control).GetOptions().empty()) return screen;
    // The frame of both sides together, taken from the width and used for the height too: a
    // control 100 wide with an extent of 104 has 4, so a 60 by 51 list takes 64 by 55.
    const int frame = screen.cx - control.GetWidth();
    const SIZE list = ListFrame(static_cast<const CFormSelect&>(control));
    return CControlSize{static_cast<int>(list.cx) + frame, static_cast<int>(list.cy) + frame};
}

void LayoutFormControl(CFormControl& control, CLayoutContext& context)
{
    const CControlSize size = IsPrintingControls() ? GetPrintExtent(control) : control.GetLayoutExtent();
    // The control stands on the text's baseline with a quarter of it below, about where the text
    // inside a text box has its own baseline.
    const int descent = size.cy / 4;
    // The upper part is what the division leaves, so both parts always add up to the height: 22
    // splits into 17 and 5.
    context.AddBox(&control, size.cx, size.cy, size.cy - descent, descent, 0);
}

int CPushButtonPrintMemory::Place(int x, int y, int width)
{
    // A button 60 wide at x 10 stores 70 as its right edge; the next at the same y and x 65 moves
    // to 70 and stores its own right edge from there. Another y leaves x alone, and the initial
    // INT_MIN never moves the first button.
    if (y == m_nY && x < m_nRight) x = m_nRight;
    m_nY = y;
    m_nRight = x + width;
    return x;
}

void DrawFormControl(const CFormControl& control, CCanvas& canvas, int x, int y, CPushButtonPrintMemory* memory)
{
    // The cases leave by break, so the call after the switch puts this font back; a return inside
    // a case would leave the control font selected. Background mode and text colour are not
    // restored.
    const LOGFONT previous = canvas.GetFont();
    SelectFontIfOther(canvas, ControlFont());
    canvas.SetBkMode(TRANSPARENT);
    const int w = control.GetWidth(), h = control.GetHeight();
    const RECT r{x, y, x + w, y + h};
    switch (control.GetKind()) {
    case KindEditBox: {
        const auto& box = static_cast<const CFormEditBox&>(control);
        CString value = box.m_strValue;
        // A password shows as the browser shows it.
        if (box.m_nInputType == CFormEditBox::TypePassword) value = CString('*', value.GetLength());
        // Five characters show whole; from six on, the first five and the dots.
        const bool more = value.GetLength() >= 6;
        DrawTextBox(canvas, r, more ? value.Left(5) : value, more);
        break;
    }
    case KindMultiEdit: {
        const CString& text = static_cast<const CFormMultiEdit&>(control).m_strText;
        const int lf = text.Find('\n');
        // A text with a line feed shows at most four characters of its first line: a feed at index
        // 2 gives two, at index 9 four. Without one the whole text is passed on.
        const CString shown = lf >= 0 ? text.Left(std::min(lf, 4)) : text;
        DrawTextBox(canvas, r, shown, true);
        break;
    }
    case KindCheckBox: {
        DrawSunkenBox(canvas, r);
        if (static_cast<const CFormToggle&>(control).m_bChecked) {
            // The tick runs down and then up: in a 13 by 13 box at (0, 0) it goes from (2, 2) to
            // (4, 12) to (12, 2).
            canvas.SetPenColor(kBlack);
            canvas.MoveTo(x + 2, y + 2);
            canvas.LineTo((w - 3) / 4 + x + 2, r.bottom - 1);
            canvas.LineTo(r.right - 1, y + 2);
        }
        break;
    }
    case KindRadioButton: {
        FillEllipse(canvas, r, kWhite);
        Arc(canvas, r, 0, 360, kGrey);
        // Black covers the upper left half of the ring and white the lower right. The white arc
        // ends at 405, not 45, because Arc goes straight from one number to the other and would
        // run back over the black half.
        Arc(canvas, r, 45, 225, kBlack);
        Arc(canvas, r, 225, 405, kWhite);
        if (static_cast<const CFormToggle&>(control).m_bChecked)
            FillEllipse(canvas, RECT{x + w / 4, y + h / 4, r.right - w / 4, r.bottom - h / 4}, kBlack);
        break;
    }
    case KindSubmit:
    case KindReset: {
        const auto& button = static_cast<const CFormPushButton&>(control);
        // Only x can move; the label is centred in the moved box and follows it.
        const int left = memory ? memory->Place(x, y, w) : x;
        const RECT b{left, y, left + w, y + h};
        canvas.FillRect(b, kLightGrey);
        Line(canvas, b.left, b.top, b.right - 1, b.top, kWhite);
        Line(canvas, b.left, b.top, b.left, b.bottom - 1, kWhite);
        Line(canvas, b.left, b.bottom - 1, b.right, b.bottom - 1, kBlack);
        Line(canvas, b.right - 1, b.top, b.right - 1, b.bottom, kBlack);
        canvas.SetTextColor(kBlack);
        // The flag decides, not the text: a button that has an empty label stays blank.
        const CString label =
            button.m_bHasLabel ? button.m_strLabel : CString(button.GetKind() == KindSubmit ? "Submit" : "Reset");
        canvas.DrawTextUtf8(label, b, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        break;
    }
    case KindComboBox: {
        canvas.FillRect(r, kWhite);
        canvas.FrameRect(r, kBlack);
        // The option it shows (the last selected, else the first) and its arrow: a bare frame
        // would not tell the reader which option the page chose.
        const auto& options = static_cast<const CFormSelect&>(control).GetOptions();
        const COptionDefinition* shown = options.empty() ? nullptr : &options.front();
        for (const COptionDefinition& option : options)
            if (option.m_bSelected) shown = &option;
        // The arrow is a triangle of one-pixel rows, each a pixel shorter at both ends: a height
        // of 20 gives rows of 8, 6, 4 and 2, starting 8 below the top.
        const int arrow = std::min(h / 2, 8);
        const int ax = r.right - 4 - arrow, ay = y + (h - arrow / 2) / 2;
        for (int i = 0; i < arrow / 2; ++i)
            canvas.FillRect(RECT{ax + i, ay + i, ax + arrow - i, ay + i + 1}, kBlack);
        if (shown) {
            canvas.SetTextColor(kBlack);
            canvas.DrawTextUtf8(shown->m_strText, RECT{x + 3, y + 1, ax - 2, r.bottom - 1},
                            DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
        break;
    }
    case KindListBox: {
        const auto& list = static_cast<const CFormSelect&>(control);
        // Without options the element's own box is drawn, matching GetPrintExtent, which then
        // keeps the screen size.
        if (list.GetOptions().empty()) {
            canvas.FillRect(r, kWhite);
            canvas.FrameRect(r, kBlack);
            break;
        }
        const SIZE frame = ListFrame(list);
        const RECT f{x, y, x + static_cast<int>(frame.cx), y + static_cast<int>(frame.cy)};
        canvas.FillRect(f, kWhite);
        canvas.FrameRect(f, kBlack);
        canvas.SetTextColor(kBlack);
        const int line = ControlLineHeight();
        int i = 0;
        // The limits 10 and 7 must stay those of ListFrame, or the labels no longer match the
        // measured frame.
        for (const COptionDefinition& option : list.GetOptions())
            canvas.TextOutUtf8(x + 2, y + 2 + i++ * line, Shortened(option.m_strText, 10, 7));
        break;
    }
    default: break;
    }
    SelectFontIfOther(canvas, previous);
}

void PaintFormControl(const CFormControl& control, CCanvas& canvas, const RECT& box, bool printing)
{
    if (!printing && control.OwnsWindow()) return;
    const int frame = (box.right - box.left - control.GetWidth()) / 2;
    // The smaller of the two side gaps serves both directions, and never less than 0: a 100 by 22
    // control in a 104 by 26 box starts 2 in and 2 down.
    const int inset = std::max(0, std::min(frame, (box.bottom - box.top - control.GetHeight()) / 2));
    // The memory is for paper only: repainting the same button on screen with it would find its
    // own right edge and shift the button by its width.
    DrawFormControl(control, canvas, box.left + inset, box.top + inset, printing ? &s_buttonMemory : nullptr);
}

void ForEachLaidOutControl(const CLineList& lines, POINT origin,
                           const std::function<void(CFormControl& control, int x, int y)>& visit)
{
    for (const auto& line : lines.GetLines())
        for (const auto& box : line->GetBoxes()) {
            CHtmlNode* node = box->GetElement();
            if (!node) continue;
            const RECT r = box->GetElementRect();
            if (node->IsType(FormControl)) {
                visit(static_cast<CFormControl&>(*node), origin.x + r.left, origin.y + r.top);
                continue;
            }
            if (!node->IsType(Table1)) continue;
            // The cells lie where the table painter puts them.
            const auto& table = static_cast<const CTable1&>(*node);
            const int border = std::max(table.m_nBorder, 1);
            // The element's rectangle includes a caption above the grid, so the rows start below
            // it.
            const int gridY = r.top + table.GetCaptionHeightAbove();
            for (int row = 0; row < table.GetRowCount(); ++row)
                for (const CTableCell* cell : table.GetRow(row)->GetCells()) {
                    if (cell->IsPlaceholder() || !CTableLayout::MayShowControls(*cell)) continue;
                    const CLineList* cellLines = CTableLayout::GetCellLines(*cell);
                    if (!cellLines) continue;
                    // Content taller than the cell leaves no free height rather than a negative
                    // shift. With 40 free, alignment 0 shifts by 0, 1 by 40 to the bottom, and
                    // other values by 20 to the middle.
                    const int free = std::max(cell->m_nSpannedHeight - cell->m_nLastContentHeight, 0);
                    const int shift = cell->m_nVerticalAlign == 0 ? 0 : cell->m_nVerticalAlign == 1 ? free : free / 2;
                    // The cell's content corner becomes the origin of its lines, so tables nested
                    // in cells work at any depth.
                    ForEachLaidOutControl(*cellLines,
                                          POINT{origin.x + r.left + cell->m_nOffsetX + border,
                                                origin.y + gridY + cell->m_nOffsetY + border + shift},
                                          visit);
                }
        }
}
