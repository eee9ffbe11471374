#include "view/MarkerLayout.h"

#include <algorithm>

#include "elements/Blocks.h"
#include "elements/Inline.h"
#include "elements/HTMLDoc.h"
#include "platform/gfx/Canvas.h"
#include "view/ElementLayout.h"
#include "view/FormControlPaint.h"
#include "view/LayoutContext.h"
#include "view/LineList.h"
#include "view/MarkerBitmaps.h"

using namespace ElementType;

namespace {

constexpr COLORREF kLabelColour = RGB(0, 128, 128);
constexpr COLORREF kShadowColour = RGB(128, 128, 128);
constexpr COLORREF kLightColour = RGB(255, 255, 255);
constexpr COLORREF kAppletColour = RGB(255, 0, 255);

bool IsBand(const CElement& leaf)
{
    if (leaf.IsType(Border)) return true;
    return leaf.IsType(Comment) && static_cast<const CComment&>(leaf).m_nKind != 98;
}

CString BandLabel(const CElement& leaf)
{
    CString label;
    if (leaf.IsType(Border))
        static_cast<const CBorder&>(leaf).GetLabel(label);
    else
        const_cast<CComment&>(static_cast<const CComment&>(leaf)).GetTooltipText(label);
    return label;
}

const CMarkerBitmap& CommentPicture(const CComment& comment)
{
    return comment.IsMarkerComment() ? MarkerCommentImage() : CommentImage();
}

// A band across what is left of the line, at least as wide as its label with a frame around it;
// the line ends after it.
void LayoutBand(CElement& leaf, CLayoutContext& context)
{
    const CString label = BandLabel(leaf);
    SIZE size{0, 0};
    TEXTMETRIC metrics{};
    if (CCanvas* canvas = context.GetCanvas()) {
        const LOGFONT previous = canvas->GetFont();
        SelectFontIfOther(*canvas, IconTitleFont());
        size = MeasureText(*canvas, label, label.GetLength());
        canvas->GetTextMetrics(metrics);
        SelectFontIfOther(*canvas, previous);
    }
    const int x = context.HasOpenLine() ? context.GetX() : context.GetLineStartX();
    const int width = std::max(context.GetRightMargin() - x, static_cast<int>(size.cx) + 4);
    context.AddBox(&leaf, width, size.cy + 4, metrics.tmAscent + 2, metrics.tmDescent + 2,
                   metrics.tmExternalLeading + 1);
    context.EndLine();
}

void LayoutAppletBox(CElement& box, CLayoutContext& context)
{
    const CHtmlNode* parent = box.GetParent();
    if (!parent || !parent->IsType(Applet)) return;
    const auto& applet = static_cast<const CApplet&>(*parent);
    AddAlignedBox(&box, std::max(0, applet.m_nWidth), std::max(0, applet.m_nHeight), applet.m_nAlign, context);
}

void DrawBand(const CElement& leaf, CCanvas& canvas, const RECT& box, const CLineList& lines, bool printing)
{
    const CString label = BandLabel(leaf);
    const CHTMLDoc* page = leaf.GetPage();
    const CBody* body = page ? page->GetTopLevelPage()->GetBody() : nullptr;
    const COLORREF background = body ? body->m_bgColor : CBody::NotSet;
    const int x = box.left, y = box.top;
    const LOGFONT previous = canvas.GetFont();
    const COLORREF previousText = canvas.GetTextColor();
    SelectFontIfOther(canvas, IconTitleFont());
    const SIZE size = canvas.GetTextExtent(label);
    // The band reaches to the right margin at its height, which a float may have moved since.
    const int right = std::max(x + static_cast<int>(size.cx) + 4, lines.GetMargins().GetRightMargin(y));
    canvas.SetTextColor(background == kLabelColour ? RGB(0, 0, 0) : kLabelColour);
    if (!label.IsEmpty()) canvas.TextOut(x + (right - size.cx - x) / 2, y + 3, label);
    // An etched frame: dark above and left, light below and right. Paper gets black lines, and
    // so does a white page, where the light edge would vanish.
    const int bottom = y + size.cy + 3;
    canvas.SetPenColor(printing ? RGB(0, 0, 0) : kShadowColour);
    canvas.MoveTo(x, y);
    canvas.LineTo(right, y);
    canvas.MoveTo(x, y);
    canvas.LineTo(x, bottom);
    canvas.SetPenColor(printing || background == RGB(255, 255, 255) ? RGB(0, 0, 0) : kLightColour);
    canvas.MoveTo(x, bottom);
    canvas.LineTo(right, bottom);
    // The right edge goes inside the band, where a band reaching the margin still shows it.
    canvas.MoveTo(right - 1, y + 1);
    canvas.LineTo(right - 1, bottom);
    canvas.SetTextColor(previousText);
    SelectFontIfOther(canvas, previous);
}

// A magenta placeholder crossed by two white diagonals; paper gets the magenta alone.
void DrawAppletBox(CCanvas& canvas, const RECT& box, bool printing)
{
    canvas.FillRect(box, kAppletColour);
    if (printing) return;
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (w <= 0 || h <= 0) return;
    // Two-pixel lines, kept inside the box.
    RECT clip;
    const bool clipped = canvas.GetClipRect(clip);
    RECT inside = box;
    if (clipped) {
        inside.left = std::max(inside.left, clip.left);
        inside.top = std::max(inside.top, clip.top);
        inside.right = std::min(inside.right, clip.right);
        inside.bottom = std::min(inside.bottom, clip.bottom);
    }
    if (inside.left < inside.right && inside.top < inside.bottom) {
        canvas.SetClipRect(&inside);
        canvas.SetPenColor(kLightColour);
        // The second pixel of each line goes across the line's run: below a flat diagonal,
        // beside a steep one.
        const int dx = w >= h ? 0 : 1, dy = w >= h ? 1 : 0;
        for (int d = 0; d < 2; ++d) {
            canvas.MoveTo(box.left + d * dx, box.top + d * dy);
            canvas.LineTo(box.right + d * dx, box.bottom + d * dy);
            canvas.MoveTo(box.left + d * dx, box.bottom - d * dy);
            canvas.LineTo(box.right + d * dx, box.top - d * dy);
        }
    }
    canvas.SetClipRect(clipped ? &clip : nullptr);
}

} // namespace

LOGFONT IconTitleFont()
{
    LOGFONT font;
    font.lfHeight = -11;
    font.lfWeight = FW_NORMAL;
    font.lfPitchAndFamily = FF_SWISS;
    SetFaceName(font, "Arial");
    return font;
}

bool LayoutMarkerElement(CElement& leaf, CLayoutContext& context)
{
    if (leaf.IsType(Border)) {
        // A form's bounds show on paper too: the form's fields print between them.
        LayoutBand(leaf, context);
        return true;
    }
    if (leaf.IsType(Applet)) {
        LayoutAppletBox(leaf, context);
        return true;
    }
    if (!leaf.IsType(Target) && !leaf.IsType(Comment)) return false;
    // Named places and comments are the editor's own marks: paper shows none of them.
    if (IsPrintingControls()) return true;
    if (leaf.IsType(Target)) {
        const SIZE size = TargetMarker().GetSize();
        context.AddBox(&leaf, size.cx, size.cy, size.cy, 0, 0);
    } else if (IsBand(leaf))
        LayoutBand(leaf, context);
    else {
        const SIZE size = CommentPicture(static_cast<const CComment&>(leaf)).GetSize();
        context.AddBox(&leaf, size.cx, size.cy, size.cy, 2, 1);
    }
    return true;
}

bool PaintMarkerElement(const CElement& leaf, CCanvas& canvas, const RECT& box, const CLineList& lines, bool printing)
{
    if (leaf.IsType(Applet))
        DrawAppletBox(canvas, box, printing);
    else if (IsBand(leaf))
        DrawBand(leaf, canvas, box, lines, printing);
    else if (leaf.IsType(Target))
        TargetMarker().Draw(canvas, box.left, box.top);
    else if (leaf.IsType(Comment))
        CommentPicture(static_cast<const CComment&>(leaf)).Draw(canvas, box.left, box.top);
    else
        return false;
    return true;
}
