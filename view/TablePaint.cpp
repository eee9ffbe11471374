#include "view/TablePaint.h"

#include <algorithm>

#include "elements/table/Table1.h"
#include "platform/gfx/Canvas.h"
#include "view/ElementLayout.h"
#include "view/LayoutFonts.h"
#include "view/TableLayout.h"

namespace {
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);

void Line(CCanvas& canvas, int x1, int y1, int x2, int y2, COLORREF colour)
{
    canvas.SetPenColor(colour);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

// The cell's frame: with a border, a dark outline and a raised edge inside it, then the sunken
// edge around the content; without one a thin light frame that only the editor shows.
void PaintCellFrame(CCanvas& canvas, const RECT& r, int border, bool printing)
{
    const COLORREF light = printing ? kGrey : kWhite;
    if (border >= 1) {
        canvas.FrameRect(r, RGB(0, 0, 0));
        Line(canvas, r.left + 1, r.top + 1, r.right - 1, r.top + 1, light);
        Line(canvas, r.left + 1, r.top + 1, r.left + 1, r.bottom - 1, light);
        Line(canvas, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2, kGrey);
        Line(canvas, r.right - 2, r.top + 1, r.right - 2, r.bottom - 1, kGrey);
        const int inset = border - 1;
        const RECT in{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
        Line(canvas, in.left, in.top, in.right, in.top, kGrey);
        Line(canvas, in.left, in.top, in.left, in.bottom, kGrey);
        Line(canvas, in.left, in.bottom - 1, in.right, in.bottom - 1, light);
        Line(canvas, in.right - 1, in.top, in.right - 1, in.bottom, light);
    } else
        canvas.FrameRect(r, printing ? kGrey : kLightGrey);
}

} // namespace

void PaintTable(const CTable1& table, CCanvas& canvas, int x, int y, bool printing)
{
    const int border = std::max(table.m_nBorder, 1);
    const int captionAbove = table.GetCaptionHeightAbove();
    if (!table.m_strCaption.IsEmpty() && table.m_nCaptionHeight > 0) {
        const LOGFONT previous = canvas.GetFont();
        LOGFONT font;
        CLayoutFont::FillLogFont(MakeFontKey("Default", 3, TextFormat::Normal, 0), font, CCanvas::kPixelsPerInch);
        canvas.SelectFont(font);
        canvas.SetTextColor(RGB(0, 0, 0));
        canvas.SetBkMode(TRANSPARENT);
        const int top = captionAbove > 0 ? y : y + table.m_nMeasuredHeight - table.m_nCaptionHeight;
        canvas.DrawTextUtf8(table.m_strCaption, RECT{x, top, x + table.m_nMeasuredWidth, top + table.m_nCaptionHeight},
                        DT_CENTER | DT_TOP | DT_NOCLIP);
        canvas.SelectFont(previous);
    }
    const int gridY = y + captionAbove;
    // A repaint of part of the page paints only the cells it reaches: the others would draw
    // nothing, and a cell's lines may have to be laid out before they are drawn.
    RECT paintClip;
    const bool partial = canvas.GetClipRect(paintClip);
    for (int r = 0; r < table.GetRowCount(); ++r)
        for (const CTableCell* cell : table.GetRow(r)->GetCells()) {
            if (cell->IsPlaceholder()) continue;
            const RECT outer{x + cell->m_nOffsetX, gridY + cell->m_nOffsetY,
                             x + cell->m_nOffsetX + cell->m_nSpannedWidth + 2 * border,
                             gridY + cell->m_nOffsetY + cell->m_nSpannedHeight + 2 * border};
            if (partial && (outer.right <= paintClip.left || outer.left >= paintClip.right ||
                            outer.bottom <= paintClip.top || outer.top >= paintClip.bottom))
                continue;
            const int background = cell->GetEffectiveBackground();
            if (background != -1) canvas.FillRect(outer, static_cast<COLORREF>(background));
            PaintCellFrame(canvas, outer, table.m_nBorder, printing);
            const CLineList* lines = CTableLayout::GetCellLines(*cell);
            if (!lines) continue;
            // The content hangs from the top, the bottom or the middle of the cell.
            const int free = std::max(cell->m_nSpannedHeight - cell->m_nLastContentHeight, 0);
            const int shift = cell->m_nVerticalAlign == 0 ? 0 : cell->m_nVerticalAlign == 1 ? free : free / 2;
            const POINT origin = canvas.GetViewportOrg();
            // The cell's content is clipped to the cell inside whatever clip the caller drew with
            // (a repaint of part of the page), and that clip comes back afterwards.
            RECT outerClip;
            const bool clipped = canvas.GetClipRect(outerClip);
            RECT content{0, 0, cell->m_nSpannedWidth, cell->m_nSpannedHeight};
            canvas.SetViewportOrg(origin.x + outer.left + border, origin.y + outer.top + border);
            if (clipped) {
                const int dx = outer.left + border, dy = outer.top + border;
                content.left = std::max<LONG>(content.left, outerClip.left - dx);
                content.top = std::max<LONG>(content.top, outerClip.top - dy);
                content.right = std::min<LONG>(content.right, outerClip.right - dx);
                content.bottom = std::min<LONG>(content.bottom, outerClip.bottom - dy);
            }
            canvas.SetClipRect(&content);
            canvas.SetViewportOrg(origin.x + outer.left + border, origin.y + outer.top + border + shift);
            PaintLines(*lines, canvas, RECT{0, -shift, cell->m_nSpannedWidth, cell->m_nSpannedHeight - shift},
                       printing);
            canvas.SetViewportOrg(origin.x, origin.y);
            canvas.SetClipRect(clipped ? &outerClip : nullptr);
        }
}
